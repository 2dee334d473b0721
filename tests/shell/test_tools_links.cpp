// Home page, remote support and the reinstall launcher.
#include "fakeseams.h"

#include "installsettings.h"
#include "programfolder.h"
#include "toolcommands.h"

#include <QCoreApplication>
#include <QtTest>

namespace {
// Must run before the command under test, which finds its addresses and updater through these
// settings. QVERIFY leaves just this helper when the save fails: the test is marked as failed, but
// the calling test function goes on.
void install(const QString& home, const QString& homePage, const QString& remote, const QString& updater)
{
    InstallSettings s;
    s.dbPassword = QStringLiteral("x-0123456789abcdef");
    s.homePage = homePage;
    s.remoteSupportBase = remote;
    s.updater = updater;
    QVERIFY(s.save(home));
}

// Writes over the stack below the caller, where the frames of the calls it
// made have been: what they left there is gone, as it would be by the time
// the desktop answers.
Q_NEVER_INLINE void overwriteReturnedFrames()
{
    // 1 << 16 is 65536 bytes, meant to reach deeper than the frames of the returned command.
    // volatile keeps the compiler from dropping writes nobody reads.
    volatile char scratch[1 << 16];
    for (auto& c : scratch) c = 0;
}
}  // namespace

// Qt Test runs links() and reinstall() once for each row of the matching _data slot. Every run
// builds its own TestEnv, so queued answers and recorded calls don't carry over.
class ToolsLinksTest : public QObject {
    Q_OBJECT
private slots:
    void links_data();
    void links();
    void reinstall_data();
    void reinstall();
};

void ToolsLinksTest::links_data()
{
    // Chooses the command: true runs GoRemoteSupport, false GoHomePage. The setting column then
    // goes into that command's key.
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QString>("setting");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("opened");  // "" nothing
    QTest::addColumn<bool>("opens");      // a program of the desktop opens it
    QTest::addColumn<bool>("later");      // the desktop answers after the command returned
    QTest::newRow("home page") << false << QStringLiteral("www.tovan.example") << int(seam::kResYes)
                               << QStringLiteral("http://www.tovan.example") << true << false;
    QTest::newRow("home page with its scheme") << false << QStringLiteral("https://www.tovan.example")
                                               << int(seam::kResYes) << QStringLiteral("https://www.tovan.example") << true
                                               << false;
    QTest::newRow("home page declined") << false << QStringLiteral("www.tovan.example") << int(seam::kResNo) << QString()
                                        << true << false;
    QTest::newRow("remote support") << true << QStringLiteral("https://rs.tovan.example") << int(seam::kResYes)
                                    << QStringLiteral("https://rs.tovan.example/orvel") << true << false;
    QTest::newRow("remote support declined") << true << QStringLiteral("https://rs.tovan.example") << int(seam::kResNo)
                                             << QString() << true << false;
    // No program for the address: the user is told, with the address to open by hand.
    QTest::newRow("home page, no program") << false << QStringLiteral("www.tovan.example") << int(seam::kResYes)
                                           << QStringLiteral("http://www.tovan.example") << false << false;
    QTest::newRow("remote support, no program") << true << QStringLiteral("https://rs.tovan.example") << int(seam::kResYes)
                                                << QStringLiteral("https://rs.tovan.example/orvel") << false << false;
    // The opener answers once it ends, when the menu command has long returned:
    // the box still names the address.
    QTest::newRow("home page, no program, answered later")
        << false << QStringLiteral("www.tovan.example") << int(seam::kResYes) << QStringLiteral("http://www.tovan.example")
        << false << true;
    QTest::newRow("remote support, no program, answered later")
        << true << QStringLiteral("https://rs.tovan.example") << int(seam::kResYes)
        << QStringLiteral("https://rs.tovan.example/orvel") << false << true;
    // No address: nothing is asked, the box says the address is missing.
    QTest::newRow("remote support not set") << true << QString() << int(seam::kResYes) << QString() << true << false;
    // Two blanks count as not set, just like an empty value.
    QTest::newRow("home page not set") << false << QStringLiteral("  ") << int(seam::kResYes) << QString() << true << false;
}

void ToolsLinksTest::links()
{
    QFETCH(bool, remote);
    QFETCH(QString, setting);
    QFETCH(int, answer);
    QFETCH(QString, opened);
    QFETCH(bool, opens);
    QFETCH(bool, later);
    TestEnv env;
    env.shell.result = opens;
    env.shell.answerLater = later;
    // The other command's address stays empty, so a command that read the wrong key would end in
    // the box for a missing address.
    install(env.home(), remote ? QString() : setting, remote ? setting : QString(), QString());
    // Queued before the call, because the question is put and answered while the command is still
    // running.
    env.messages.answer(answer);
    remote ? GoRemoteSupport() : GoHomePage();
    if (later) {
        // So far there is just the question; the failure box may come only once the shell's answer
        // is delivered.
        QCOMPARE(env.messages.shown.size(), 1);
        // If the pending answer still pointed at locals of the returned command, the address would
        // now be overwritten and the comparison of the failure text below would fail.
        overwriteReturnedFrames();
        env.shell.answerPending();
    }
    // Where the address can be opened there is one box, the question or the notice of a missing
    // address. Without a program the failure box follows the question, which makes two.
    QCOMPARE(env.messages.shown.size(), opens ? 1 : 2);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("인사관리"));
    if (!opens) {
        QCOMPARE(env.shell.opened, QStringList{opened});
        QCOMPARE(env.messages.last(), QStringLiteral("주소를 열 프로그램을 찾지 못했습니다.\r\n")
                                          + QStringLiteral("웹 브라우저에서 아래 주소를 직접 여십시오.\r\n\r\n") + opened);
        QCOMPARE(env.messages.shown.last().style, seam::kOkOnly | seam::kExclamation);
        return;
    }
    if (setting.trimmed().isEmpty()) {
        QCOMPARE(env.messages.last(),
                 remote ? QStringLiteral("원격지원서비스 주소가 설정되어 있지 않습니다.\r\n"
                                         "프로그램 폴더의 install.ini에 RemoteSupportBase 항목을 설정하세요.")
                        : QStringLiteral("고객지원센터 홈페이지 주소가 설정되어 있지 않습니다.\r\n"
                                         "프로그램 폴더의 install.ini에 HomePage 항목을 설정하세요."));
        QCOMPARE(env.messages.shown.last().style, seam::kOkOnly | seam::kInformation);
        QVERIFY(env.shell.opened.isEmpty());
        return;
    }
    QCOMPARE(env.messages.last(), remote ? QStringLiteral("원격지원서비스를 실행하시겠습니까?")
                                         : QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?"));
    QCOMPARE(env.messages.shown.last().style, seam::kYesNo | seam::kQuestion);
    // A declined row has an empty "opened", so the list must be empty too: after No, nothing may
    // reach the shell.
    QCOMPARE(env.shell.opened, opened.isEmpty() ? QStringList() : QStringList{opened});
}

void ToolsLinksTest::reinstall_data()
{
    QTest::addColumn<QString>("updater");  // "@" this test program
    // 0 means that no question is expected, so no answer is queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("startable");
    QTest::addColumn<bool>("started");
    QTest::addColumn<QString>("lastMessage");
    QTest::newRow("no updater named") << QString() << 0 << true << false
                                      << QStringLiteral("재설치관리자(Updater)를 찾을 수 없습니다.");
    QTest::newRow("updater missing") << QStringLiteral("/nonexistent/updater") << 0 << true << false
                                     << QStringLiteral("재설치관리자(/nonexistent/updater)를 찾을 수 없습니다.");
    // Refused before any question, like a missing file: the updater has to be named by an absolute
    // path.
    QTest::newRow("relative path refused") << QStringLiteral("bin/updater") << 0 << true << false
                                           << QStringLiteral("재설치관리자(bin/updater)를 찾을 수 없습니다.");
    // "?" skips the check of the last message, since here the last box is the question itself,
    // which is compared separately.
    QTest::newRow("declined") << QStringLiteral("@") << int(seam::kResNo) << true << false << QStringLiteral("?");
    QTest::newRow("started") << QStringLiteral("@") << int(seam::kResYes) << true << true << QStringLiteral("?");
    QTest::newRow("start fails") << QStringLiteral("@") << int(seam::kResYes) << false << false
                                 << QStringLiteral("재설치관리자(@)를 실행할 수 없습니다.");
}

void ToolsLinksTest::reinstall()
{
    QFETCH(QString, updater);
    QFETCH(int, answer);
    QFETCH(bool, startable);
    QFETCH(bool, started);
    QFETCH(QString, lastMessage);
    TestEnv env;
    // The test program serves as the updater because its path is absolute and the file surely
    // exists. Nothing starts it: the fake shell just records the command line.
    const QString self = QCoreApplication::applicationFilePath();
    updater.replace(QLatin1Char('@'), self);
    lastMessage.replace(QLatin1Char('@'), self);
    install(env.home(), QString(), QString(), updater);
    if (answer) env.messages.answer(answer);
    env.shell.result = startable;

    QCOMPARE(GoReInst(QStringLiteral("DBS"), QStringLiteral("tovan_insa")), started);
    const QString question = QStringLiteral("정말 재설치 하시겠습니까?\r\n[") + env.home()
                             + QStringLiteral("]경로내 모든 파일 삭제됨(DB제외)\r\n\r\n※ 개발자는 소스삭제 주의요함");
    // The question may appear only once the updater has been found; in the three rows with answer
    // 0 it must not be shown.
    QCOMPARE(env.messages.saw(question), answer != 0);
    if (answer) {
        // The first box, not the last: in the "start fails" row a failure message follows the
        // question.
        const auto& q = env.messages.shown.first();
        QCOMPARE(q.title, QStringLiteral("인사관리"));
        // The second button, No, is the default, so pressing Enter by reflex doesn't agree to
        // deleting the files.
        QCOMPARE(q.style, seam::kYesNo | seam::kQuestion | seam::kDefaultButton2);
    }
    if (lastMessage != QLatin1String("?")) QCOMPARE(env.messages.last(), lastMessage);
    // Depends on the answer, not on a successful start: in the "start fails" row the settings are
    // written and the attempt is recorded, though GoReInst returns false.
    const bool wrote = answer == seam::kResYes;
    QCOMPARE(SettingsStore::GetSetting(QStringLiteral("SetupKeeper"), QStringLiteral("Config"), QStringLiteral("DestAppPath")),
             wrote ? env.home() : QString());
    if (wrote) {
        QCOMPARE(SettingsStore::GetSetting(QStringLiteral("SetupKeeper"), QStringLiteral("Config"), QStringLiteral("FileURL")),
                 QStringLiteral("tovan_insa"));
        QCOMPARE(SettingsStore::GetSetting(QStringLiteral("SetupKeeper"), QStringLiteral("Config"), QStringLiteral("DBFoldName")),
                 QStringLiteral("DBS"));
        QCOMPARE(env.shell.started, QStringList{self + QStringLiteral(" 0")});
    } else {
        QVERIFY(env.shell.started.isEmpty());
    }
}

// The Q_OBJECT class is defined in this .cpp file, so its generated moc code has to be included
// after it.
QTEST_MAIN(ToolsLinksTest)
#include "test_tools_links.moc"
