// docs/screens.md is the menu table written out; it must not drift from it.
// TOVAN_WRITE_SCREENS=1 rewrites the file instead of comparing.
#include "menutable.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

// Keeps table order and drops separators, hidden items and items that open no form. Both the list
// and the tests use this selection, so they cover the same screens.
QList<MenuItemDef> ShownItems()
{
    QList<MenuItemDef> out;
    for (const MenuItemDef& d : MainMenuItems())
        if (!d.isSeparator() && !d.hidden && !d.form.isEmpty()) out << d;
    return out;
}

QString ScreensText()
{
    QString s = QStringLiteral(
        "# Screens\n"
        "\n"
        "Every form the menus open, in menu order: its code, its menu path and what it\n"
        "lists or edits. Written from the menu table (`shell/menutable.cpp`,\n"
        "`MenuItemDef::about`); the test `shell_screens` fails when this file differs.\n"
        "After changing the menu table, rewrite it with\n"
        "\n"
        "    TOVAN_WRITE_SCREENS=1 build/tests/shell/shell_screens\n"
        "\n"
        "| form | menu | what it lists or edits |\n"
        "|---|---|---|\n");
    for (const MenuItemDef& d : ShownItems()) {
        QString code = QStringLiteral("`%1`").arg(d.form);
        // The right is named only where its key differs from the form code.
        if (d.form != d.key) code += QStringLiteral(" (menu right `%1`)").arg(d.key);
        // The arg call with several strings fills the places in one pass, so a percent sign with a
        // digit inside a caption or description is not replaced.
        s += QStringLiteral("| %1 | %2 › %3 | %4 |\n").arg(code, d.menu, d.caption, d.about);
    }
    return s;
}

}  // namespace

class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Each row says what the screen lists or edits, not its title again.
    void everyScreenSaysWhatItHolds()
    {
        for (const MenuItemDef& d : ShownItems()) {
            QVERIFY2(!d.about.isEmpty(), qPrintable(d.form));
            // Spaces are removed on both sides, so "근태 조회" in a description still matches the
            // title "[토반]근태조회". A title left empty here fails as well, since any string contains
            // an empty one.
            const QString title = QString(d.title).remove(QStringLiteral("[토반]")).remove(QLatin1Char(' '));
            QVERIFY2(!QString(d.about).remove(QLatin1Char(' ')).contains(title), qPrintable(d.form));
        }
    }

    void screensListMatchesMenuTable()
    {
        // TOVAN_TEST_DATA is tests/shell/data, which need not exist.
        QFile f(QDir::cleanPath(QString::fromUtf8(TOVAN_TEST_DATA) + QStringLiteral("/../../../docs/screens.md")));
        const QString expected = ScreensText();
        // Only the variable's presence counts: setting it to 0 rewrites the file too. The test
        // then ends without comparing.
        if (qEnvironmentVariableIsSet("TOVAN_WRITE_SCREENS")) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(expected.toUtf8());
            return;
        }
        QVERIFY2(f.open(QIODevice::ReadOnly), "docs/screens.md missing: run with TOVAN_WRITE_SCREENS=1");
        // The whole text is compared, so a change in the heading text or the row order fails as
        // well.
        QCOMPARE(QString::fromUtf8(f.readAll()), expected);
    }
};

// Needs no display, since only the table and a file are read.
QTEST_GUILESS_MAIN(ScreensTest)
#include "test_screens.moc"
