// Where the program finds its read-only assets: the build tree, an install under
// any prefix, or the configured prefix.
#include "programfolder.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Checks which asset folder ProgramFolder::assetsDirFor picks for a given program folder. Each
// data row names the folders to make, the program folder and the answer expected; the one test
// function builds that tree, asks and compares the paths as text. A new QTemporaryDir for every
// row keeps the rows independent, and its destructor removes the tree.
class TestAssets : public QObject {
    Q_OBJECT
private slots:
    void lookup_data();
    void lookup();
};

void TestAssets::lookup_data()
{
    QTest::addColumn<QStringList>("folders");  // made below the temporary root
    QTest::addColumn<QString>("programDir");
    QTest::addColumn<QString>("expected");     // below the root; empty = configured prefix

    QTest::newRow("build tree") << QStringList{QStringLiteral("build/app/assets")} << QStringLiteral("build/app")
                                << QStringLiteral("build/app/assets");
    QTest::newRow("installed under a prefix")
        << QStringList{QStringLiteral("opt/x/bin"), QStringLiteral("opt/x/share/tovan_insa")} << QStringLiteral("opt/x/bin")
        << QStringLiteral("opt/x/share/tovan_insa");
    // Both candidates exist here, p/bin/assets and p/share/tovan_insa, so this row fixes their
    // order: the folder beside the program wins.
    QTest::newRow("build tree before prefix")
        << QStringList{QStringLiteral("p/bin/assets"), QStringLiteral("p/share/tovan_insa")} << QStringLiteral("p/bin") << QStringLiteral("p/bin/assets");
    QTest::newRow("neither") << QStringList{QStringLiteral("q/bin")} << QStringLiteral("q/bin") << QString();
}

void TestAssets::lookup()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, programDir);
    QFETCH(QString, expected);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    for (const QString& f : folders) QVERIFY(QDir(root.path()).mkpath(f));
    const QString want = expected.isEmpty() ? QStringLiteral(TOVAN_CONFIGURED_ASSETS)
                                            : QDir::cleanPath(root.filePath(expected));
    QCOMPARE(ProgramFolder::assetsDirFor(root.filePath(programDir)), want);
}

QTEST_GUILESS_MAIN(TestAssets)
#include "test_assets.moc"
