/*
 * Runs ShellCopyFiles on a 4 MiB file in a TestEnv home folder, once to the end and once cancelled
 * from the progress window. The first test gets its window through the installed factory and
 * copies into an existing folder; the second passes its own window and names the target file.
 */
#include "copyprogress.h"
#include "fakeseams.h"

#include <QFile>
#include <QProgressDialog>
#include <QtTest>

class TestCopyProgress : public QObject {
    Q_OBJECT
private slots:
    void installedWindowShowsAndCloses();
    void cancelAborts();
};

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QString bigFile(const QString& dir)
{
    const QString path = dir + S("/dbMain.mdb");
    QFile f(path);
    // 4 << 20 is 4 * 1,048,576 = 4,194,304 bytes, the size the first test expects of the copy.
    if (f.open(QIODevice::WriteOnly)) f.write(QByteArray(4 << 20, 'z'));
    return path;
}

// Cancels from the window as the user's click would.
class CancellingWindow : public CopyProgressWindow {
public:
    bool progress(qint64 done, qint64 total, const QString& file) override
    {
        // Cancelled before the base call, so that the result of this same report can already
        // reflect it.
        if (dialog()) dialog()->cancel();
        return CopyProgressWindow::progress(done, total, file);
    }
};

}  // namespace

void TestCopyProgress::installedWindowShowsAndCloses()
{
    TestEnv env;
    const QString src = bigFile(env.home());
    QVERIFY(QDir().mkpath(env.home() + S("/OldDB/20240304_101010")));
    InstallCopyProgressWindow();
    QVERIFY(ShellCopyFiles(src, env.home() + S("/OldDB/20240304_101010")));
    // Emptied ahead of the checks below, since a failing one returns at once and would leave the
    // factory set for the next test.
    SetCopyProgressFactory({});
    QCOMPARE(QFileInfo(env.home() + S("/OldDB/20240304_101010/dbMain.mdb")).size(), qint64(4 << 20));
    QVERIFY(env.messages.shown.isEmpty());
    QVERIFY(QApplication::topLevelWidgets().isEmpty()
            || std::none_of(QApplication::topLevelWidgets().cbegin(), QApplication::topLevelWidgets().cend(),
                            [](QWidget* w) { return qobject_cast<QProgressDialog*>(w) != nullptr; }));
}

void TestCopyProgress::cancelAborts()
{
    TestEnv env;
    const QString src = bigFile(env.home());
    CancellingWindow w;
    QVERIFY(!ShellCopyFiles(src, env.home() + S("/copy.mdb"), &w));
    QCOMPARE(env.messages.last(), S("Operation Failed"));
    QVERIFY(!QFile::exists(env.home() + S("/copy.mdb")));
}

QTEST_MAIN(TestCopyProgress)
#include "test_copyprogress.moc"
