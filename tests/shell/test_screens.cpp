// docs/screens.md is the menu table written out; it must not drift from it.
// TOVAN_WRITE_SCREENS=1 rewrites the file instead of comparing.
#include "menutable.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

QString ScreensText()
{
    QString s = QStringLiteral(
        "# Screens\n"
        "\n"
        "Every form the menus open, in menu order: its code, its menu path and what it\n"
        "is (its menu title, with a word more where the caption does not say).\n"
        "Written from the menu table (`shell/menutable.cpp`, `MenuItemDef::about` for\n"
        "the words more); the test `shell_screens` fails when this file differs.\n"
        "After changing the menu table, rewrite it with\n"
        "\n"
        "    TOVAN_WRITE_SCREENS=1 build/tests/shell/shell_screens\n"
        "\n"
        "| form | menu | what it is |\n"
        "|---|---|---|\n");
    const QString brand = QStringLiteral("[토반]");
    for (const MenuItemDef& d : MainMenuItems()) {
        if (d.isSeparator() || d.hidden || d.form.isEmpty()) continue;
        QString code = QStringLiteral("`%1`").arg(d.form);
        if (d.form != d.key) code += QStringLiteral(" (menu right `%1`)").arg(d.key);
        QString what = d.title.startsWith(brand) ? d.title.mid(brand.size()) : d.title;
        if (!d.about.isEmpty()) what += QStringLiteral(" — ") + d.about;
        s += QStringLiteral("| %1 | %2 › %3 | %4 |\n").arg(code, d.menu, d.caption, what);
    }
    return s;
}

}  // namespace

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void screensListMatchesMenuTable()
    {
        // TOVAN_TEST_DATA is tests/shell/data, which need not exist.
        QFile f(QDir::cleanPath(QString::fromUtf8(TOVAN_TEST_DATA) + QStringLiteral("/../../../docs/screens.md")));
        const QString expected = ScreensText();
        if (qEnvironmentVariableIsSet("TOVAN_WRITE_SCREENS")) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(expected.toUtf8());
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), "docs/screens.md missing: run with TOVAN_WRITE_SCREENS=1");
        QCOMPARE(QString::fromUtf8(f.readAll()), expected);
    }
};

QTEST_GUILESS_MAIN(ScreensTest)
#include "test_screens.moc"
