/*
 * Drives the login window, its set-password dialog and the functions behind them against a test
 * installation, with message boxes, dialogs, secret store and clock replaced by fakes in one
 * shared TestEnv. Tests queue the answers first, act on the window, then read the recorded
 * messages, the settings, the database and the program's globals. The database and the fakes
 * outlive the single test, so init() puts back what an earlier test may have changed. A new start
 * of the program is played by resetProgramState() followed by InitApp(), which keeps what was
 * stored.
 */
#include "shellfixture.h"

#include "login.h"
#include "mainwindow.h"
#include "otherpclock.h"
#include "programfolder.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

class LoginTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs initTestCase() and cleanupTestCase() once, but init() and cleanup() around
    // every test, and around every row of a test with data.
    void initTestCase();
    void init();
    void cleanup() { resetProgramState(); }
    void cleanupTestCase();

    void formatMsg_data();
    void formatMsg();
    void checkLoginIgnoresIdCase();
    void threeFailuresEndProgram();
    void emptyIdIsNotCounted();
    void successOnThirdAttempt();
    void hintIsEmptyPassword();
    void recentIdOnlyWhenChanged();
    void rememberPasswordInSecretStore();
    void rememberRefusedWithoutSecretStore();
    void oldBase64ValueMovedOnce();
    void escapeAsksAndNoKeepsWindow();
    void closeBoxEndsWithoutQuestion();
    void emptyPasswordMustBeSet();
    void setPasswordCancelledEndsLogin();
    void loginDelays_data();
    void loginDelays();
    void failuresCountAcrossStarts();
    void readRefusedIsNoWrongPassword();
    void checkReadRefusedIsNoWrongPassword();
    void unreadPasswordShowsNoHint();

private:
    // The window returned belongs to itself: it is deleted after it closes, so a test that looks
    // at it afterwards needs a QPointer.
    FrmLogin* openLogin();
    std::unique_ptr<TestEnv> env;
    QString dbFile;
};

void LoginTest::initTestCase()
{
    // The environment comes first, because the installation is made in its home folder.
    env = std::make_unique<TestEnv>();
    QVERIFY(makeInstallation(env->home()));
}

// Brings the program, the database and the fakes to the same starting point for each test.
// InitApp() has to come first, as the lines after it use the connection and the settings.
void LoginTest::init()
{
    QVERIFY(InitApp());
    // Cleared after InitApp(), so that tests counting messages see only their own.
    env->messages.shown.clear();
    // One user with a password besides ADMIN (no password yet).
    if (GetRecordCount(QStringLiteral("local_user"), QStringLiteral("code = '01'")) == 0)
        addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("김기사"), QStringLiteral("s3cret"));
    // RecentID, SavePWD and passwd decide what the login window shows as it opens; without them it
    // starts with ADMIN.
    for (const QString& k : SettingsStore::GetKeys(g_sAppName, QStringLiteral("Config")))
        SettingsStore::DeleteSetting(g_sAppName, QStringLiteral("Config"), k);
    env->secrets.values.clear();
    // rememberRefusedWithoutSecretStore() turns the store off, and the fake lives on after it.
    env->secrets.isAvailable = true;
    // An answer left unused by one test would otherwise be given to the next test's dialog.
    env->modal.scripts.clear();
    env->modal.opened.clear();
    // Every test starts with ADMIN still without a password and no failures kept.
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = '' WHERE loginid = 'ADMIN'"));
    LoginFailCount(QStringLiteral("ADMIN"));  // makes the table when it is not there yet
    // Needs the call above: on a database without the table this statement would throw.
    Conn().execOrThrow(QStringLiteral("DELETE FROM tvlogin_fail"));
    // A fixed time lets the tests compare waits to the second; the ones that need time to pass
    // move it themselves.
    env->clock.current = QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0));
}

namespace {
// Answers the set-password dialog with the new password twice.
fake::Modal::Script setPassword(const QString& pwd)
{
    // The password is captured by value, since the script runs only when the dialog opens, long
    // after this function has returned.
    return [pwd](QDialog* d) {
        auto* dlg = qobject_cast<FrmSetPassword*>(d);
        // Any other dialog is cancelled rather than filled in, so a wrong window shows up as a
        // login that failed.
        if (!dlg) return int(QDialog::Rejected);
        dlg->txtNew()->setText(pwd);
        dlg->txtConfirm()->setText(pwd);
        dlg->btnOK()->click();
        // Hands back what the OK button decided; if the dialog refused the entries, its result is
        // not Accepted and the login does not go on.
        return dlg->result();
    };
}
}  // namespace

void LoginTest::cleanupTestCase() { env.reset(); }

FrmLogin* LoginTest::openLogin()
{
    auto* w = new FrmLogin;
    // Closing then deletes the window through a deferred delete, which is carried out only when
    // events are processed; until then the pointer stays usable.
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    return w;
}

void LoginTest::formatMsg_data()
{
    QTest::addColumn<QString>("msg");
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    QStringList eleven;
    // Gives v0 to v10, eleven values, so that index 10 exists.
    for (int i = 0; i <= 10; ++i) eleven << QStringLiteral("v") + QString::number(i);
    QTest::newRow("every occurrence") << QStringLiteral("%0 전화 %0") << QStringList{QStringLiteral("02-123")}
                                      << QStringLiteral("02-123 전화 02-123");
    QTest::newRow("ten is not one") << QStringLiteral("%1/%10") << eleven << QStringLiteral("v1/v10");
    // The list has indexes 0 and 1 only: %1 becomes b, and %10 stays whole. Read as %1 followed by
    // a zero it would come out as b0.
    QTest::newRow("no element stays") << QStringLiteral("%1 %10") << QStringList{QStringLiteral("a"), QStringLiteral("b")}
                                      << QStringLiteral("b %10");
    // A percent sign with no digit behind it is plain text, even though the list has a value to
    // offer.
    QTest::newRow("bare percent") << QStringLiteral("100% 완료 %") << QStringList{QStringLiteral("x")}
                                  << QStringLiteral("100% 완료 %");
    // Values put in are not searched again: the %1 that comes from element 0 stays, where a second
    // pass would turn the result into "B B".
    QTest::newRow("value with placeholder") << QStringLiteral("%0 %1")
                                            << QStringList{QStringLiteral("%1"), QStringLiteral("B")}
                                            << QStringLiteral("%1 B");
}

void LoginTest::formatMsg()
{
    QFETCH(QString, msg);
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    QCOMPARE(FormatMsg(msg, args), expected);
}

// The id matches in any case, the password only exactly. An unknown id is refused whatever the
// password.
void LoginTest::checkLoginIgnoresIdCase()
{
    QVERIFY(CheckLogin(QStringLiteral("kim"), QStringLiteral("s3cret")));
    QVERIFY(CheckLogin(QStringLiteral("Kim"), QStringLiteral("s3cret")));
    QVERIFY(!CheckLogin(QStringLiteral("KIM"), QStringLiteral("S3CRET")));
    QVERIFY(!CheckLogin(QStringLiteral("KIM"), QString()));
    QVERIFY(!CheckLogin(QStringLiteral("NOBODY"), QString()));
    // Quotes are part of the value looked for. Pasted into the SQL text, the OR would hold for
    // every row and the login would pass.
    QVERIFY(!CheckLogin(QStringLiteral("KIM' OR '1'='1"), QStringLiteral("x' OR '1'='1")));
    QVERIFY(CheckLogin(QStringLiteral("admin"), QString()));
    QVERIFY(HasEmptyPassword(QStringLiteral("admin")));
    // An unknown id also reports an empty password, so a true answer here does not say that the
    // user exists; CheckLogin() above refuses the same id.
    QVERIFY(HasEmptyPassword(QStringLiteral("NOBODY")));
    QVERIFY(!HasEmptyPassword(QStringLiteral("kim")));
}

void LoginTest::threeFailuresEndProgram()
{
    FrmLogin* w = openLogin();
    // Becomes null when the window is deleted, which the last check relies on.
    QPointer<FrmLogin> guard(w);
    w->txtUser()->setText(QStringLiteral("KIM"));
    for (int i = 0; i < 3; ++i) {
        w->txtPass()->setText(QStringLiteral("wrong"));
        w->DoLogin();
    }
    // One message for each attempt: the third failure shows the limit message in place of the
    // mismatch, not in addition to it.
    QCOMPARE(env->messages.shown.size(), 3);
    const QString mismatch = QStringLiteral(
        "유저명과 암호가 일치하지 않습니다.\r\n\r\n존재하지 않는 유저명이거나,\r\n암호가 잘못 입력되었습니다.\r\n\r\n"
        "※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요.");
    QCOMPARE(env->messages.shown[0].text, mismatch);
    QCOMPARE(env->messages.shown[1].text, mismatch);
    QCOMPARE(env->messages.shown[2].text, QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."));
    QCOMPARE(env->messages.shown[2].style, seam::kOkOnly | seam::kInformation);
    QCOMPARE(env->messages.shown[2].title, AppTitle());
    QVERIFY(ProgramEndRequested());
    // Ending the program also closes the connection, so nothing may query the database from here
    // on without a new InitApp().
    QCOMPARE(g_oConn, nullptr);
    QCOMPARE(MainWindow(), nullptr);
    // No event loop runs inside the test, so the pending deletion has to be carried out by hand
    // before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
}

void LoginTest::emptyIdIsNotCounted()
{
    FrmLogin* w = openLogin();
    // Spaces alone count as no id: the user is told so, and the attempt does not bring the end of
    // the program nearer.
    w->txtUser()->setText(QStringLiteral("   "));
    w->DoLogin();
    QCOMPARE(w->tryCount(), 0);
    QCOMPARE(env->messages.last(), QStringLiteral("사용자 ID를 입력하세요."));
    QCOMPARE(env->messages.shown.last().title, g_sAppName);
    QVERIFY(!ProgramEndRequested());
}

void LoginTest::successOnThirdAttempt()
{
    FrmLogin* w = openLogin();
    w->txtUser()->setText(QStringLiteral("kim"));
    // The box turns the id into capitals as soon as the text is set, before any login.
    QCOMPARE(w->txtUser()->text(), QStringLiteral("KIM"));
    w->txtPass()->setText(QStringLiteral("bad"));
    w->DoLogin();
    // The second failure, one short of the three that end the program, so the next attempt still
    // counts.
    w->DoLogin();
    w->txtPass()->setText(QStringLiteral("s3cret"));
    w->DoLogin();
    QVERIFY(w->loginOK());
    QVERIFY(!ProgramEndRequested());
    QCOMPARE(g_sLoginID, QStringLiteral("KIM"));
    QCOMPARE(g_sUserCode, QStringLiteral("01"));
    QCOMPARE(g_sUserName, QStringLiteral("김기사"));
    QVERIFY(MainWindow());
    QVERIFY(MainWindow()->isVisible());
    QVERIFY(g_oConn);
}

// ADMIN has no password here, so the password box opens with a readable hint in it. Logging in
// with the hint untouched must act as an empty password, not as the hint's own text.
void LoginTest::hintIsEmptyPassword()
{
    FrmLogin* w = openLogin();
    QCOMPARE(w->txtUser()->text(), QStringLiteral("ADMIN"));
    QCOMPARE(w->txtPass()->text(), FrmLogin::hintText());
    // Queued before the key press, because the dialog opens and is answered while keyClick() is
    // still running.
    env->modal.push(setPassword(QStringLiteral("new-pw")));
    QTest::keyClick(w->txtPass(), Qt::Key_Return);
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(g_sUserCode, QStringLiteral("00"));
    QVERIFY(MainWindow());
}

// RecentID is written when the id box is left with another id than it opened with, not at each
// login. Two starts show both cases.
void LoginTest::recentIdOnlyWhenChanged()
{
    // Unchanged id: nothing written.
    {
        FrmLogin* w = openLogin();
        w->activateWindow();
        // Focus enters the id box and leaves it with the text unchanged, which must not count as a
        // new id.
        w->txtUser()->setFocus();
        w->txtPass()->setFocus();
        env->modal.push(setPassword(QStringLiteral("new-pw")));
        w->DoLogin();
        QVERIFY(w->loginOK());
        // The default tells a key that was never written from one stored as empty.
        QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID"),
                                           QStringLiteral("<none>")),
                 QStringLiteral("<none>"));
    }
    resetProgramState();
    QVERIFY(InitApp());
    // The first part gave ADMIN a password; without this reset the window would open with no hint
    // to take away.
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = '' WHERE loginid = 'ADMIN'"));
    // The hint goes when the id changes; leaving the id box stores the new id.
    FrmLogin* w = openLogin();
    // Focus events reach the boxes only in the active window, and the id is stored on such an
    // event.
    QApplication::setActiveWindow(w);
    w->txtUser()->setFocus();
    // The hint is shown as readable text; as soon as the id changes, the box is emptied and hides
    // what is typed.
    QCOMPARE(w->txtPass()->echoMode(), QLineEdit::Normal);
    w->txtUser()->setText(QStringLiteral("KIM"));
    QCOMPARE(w->txtPass()->echoMode(), QLineEdit::Password);
    QCOMPARE(w->txtPass()->text(), QString());
    w->txtPass()->setFocus();
    QTest::keyClicks(w->txtPass(), QStringLiteral("s3cret"));
    w->DoLogin();
    QVERIFY(w->loginOK());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID")),
             QStringLiteral("KIM"));
}

void LoginTest::rememberPasswordInSecretStore()
{
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID"), QStringLiteral("KIM"));
    FrmLogin* w = openLogin();
    w->txtPass()->setText(QStringLiteral("s3cret"));
    // Ticking the box stores the password at once, with no login needed.
    w->chkSavePwd()->setChecked(true);
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("SavePWD")),
             QStringLiteral("1"));
    const QString stored = SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("passwd"));
    // The settings keep a value that is neither the password nor its Base64 form; the password
    // itself is found only in the secret store.
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("s3cret")));
    QVERIFY(!stored.contains(QString::fromLatin1(QByteArray("s3cret").toBase64())));
    QCOMPARE(env->secrets.values.size(), 1);
    QCOMPARE(env->secrets.values.begin().value(), QStringLiteral("s3cret"));
    w->close();
    // A restart: the settings and the fake secret store keep their contents, and the new window
    // has to find the password through them.
    resetProgramState();
    QVERIFY(InitApp());

    // The next start fills the password box; unticking forgets it at once.
    FrmLogin* again = openLogin();
    QCOMPARE(again->txtUser()->text(), QStringLiteral("KIM"));
    QCOMPARE(again->txtPass()->text(), QStringLiteral("s3cret"));
    again->chkSavePwd()->setChecked(false);
    QVERIFY(env->secrets.values.isEmpty());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("passwd")), QString());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("SavePWD")),
             QStringLiteral("0"));
}

void LoginTest::rememberRefusedWithoutSecretStore()
{
    env->secrets.isAvailable = false;
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID"), QStringLiteral("KIM"));
    FrmLogin* w = openLogin();
    w->txtPass()->setText(QStringLiteral("s3cret"));
    w->chkSavePwd()->setChecked(true);
    // The refusal is told once, the tick is taken back and SavePWD is written as 0, so the next
    // start does not look for a password that was never kept.
    QCOMPARE(env->messages.shown.size(), 1);
    QVERIFY(!w->chkSavePwd()->isChecked());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("passwd")), QString());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("SavePWD")),
             QStringLiteral("0"));
}

void LoginTest::oldBase64ValueMovedOnce()
{
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID"), QStringLiteral("KIM"));
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("SavePWD"), QStringLiteral("1"));
    // The earlier form of the setting: the password itself in Base64. Opening the window is enough
    // to move it to the secret store.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("passwd"),
                               QString::fromLatin1(QByteArray("s3cret").toBase64()));
    FrmLogin* w = openLogin();
    QCOMPARE(w->txtPass()->text(), QStringLiteral("s3cret"));
    const QString after = SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("passwd"));
    QVERIFY(after != QString::fromLatin1(QByteArray("s3cret").toBase64()));
    QCOMPARE(env->secrets.values.begin().value(), QStringLiteral("s3cret"));
    // Reads once more through the new value in the settings, to show that the move left a password
    // that can still be found.
    QCOMPARE(ReadRememberedPassword(), QStringLiteral("s3cret"));
}

void LoginTest::escapeAsksAndNoKeepsWindow()
{
    FrmLogin* w = openLogin();
    // The answer is queued first, since the question is asked and answered within the key press.
    // Escape is tried in both boxes: No in the id box keeps everything, Yes in the password box
    // ends the program.
    env->messages.answer(seam::kResNo);
    QTest::keyClick(w->txtUser(), Qt::Key_Escape);
    QCOMPARE(env->messages.last(), QStringLiteral("프로그램을 종료하시겠습니까?"));
    QCOMPARE(env->messages.shown.last().style, seam::kYesNo | seam::kQuestion);
    QVERIFY(w->isVisible());
    QVERIFY(!ProgramEndRequested());
    env->messages.answer(seam::kResYes);
    QTest::keyClick(w->txtPass(), Qt::Key_Escape);
    QVERIFY(ProgramEndRequested());
    QCOMPARE(g_oConn, nullptr);
}

void LoginTest::closeBoxEndsWithoutQuestion()
{
    FrmLogin* w = openLogin();
    // Unlike Escape, closing the window asks nothing and ends the program directly.
    w->close();
    QVERIFY(env->messages.shown.isEmpty());
    QVERIFY(ProgramEndRequested());
    QCOMPARE(g_oConn, nullptr);
    QCOMPARE(MainWindow(), nullptr);
}

void LoginTest::emptyPasswordMustBeSet()
{
    FrmLogin* w = openLogin();
    QCOMPARE(w->txtUser()->text(), QStringLiteral("ADMIN"));
    int rounds = 0;
    // Starts as true so that the check below also fails if the script never ran.
    bool mainBefore = true;
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FrmSetPassword*>(d);
        if (!dlg) return int(QDialog::Rejected);
        mainBefore = MainWindow() != nullptr;
        // Two different entries: told so, the dialog stays.
        dlg->txtNew()->setText(QStringLiteral("abc123"));
        dlg->txtConfirm()->setText(QStringLiteral("abc124"));
        dlg->btnOK()->click();
        ++rounds;
        // Accepting two different entries would leave here after one round, and the count of
        // rounds below would show it.
        if (dlg->result() == QDialog::Accepted) return int(QDialog::Accepted);
        // Empty: refused as well.
        dlg->txtNew()->clear();
        // The empty entry gets its own message, not the one about two different entries.
        dlg->btnOK()->click();
        ++rounds;
        dlg->txtNew()->setText(QStringLiteral("abc123"));
        dlg->txtConfirm()->setText(QStringLiteral("abc123"));
        dlg->btnOK()->click();
        return dlg->result();
    });
    w->DoLogin();
    QVERIFY2(!mainBefore, "nothing opens before the password is set");
    QCOMPARE(rounds, 2);
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FrmSetPassword")});
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown[0].text, QStringLiteral("두 번 입력한 암호가 서로 다릅니다. 다시 입력하세요."));
    QCOMPARE(env->messages.shown[1].text, QStringLiteral("새 암호를 입력하세요."));
    QVERIFY(w->loginOK());
    QVERIFY(MainWindow());
    // Stored as its hash; the empty password no longer opens the account.
    const QString stored =
        GetDBValue(QStringLiteral("SELECT loginpwd FROM local_user WHERE loginid = 'ADMIN'")).toString();
    QVERIFY(!stored.isEmpty());
    QVERIFY(!stored.contains(QStringLiteral("abc123")));
    QVERIFY(CheckLogin(QStringLiteral("ADMIN"), QStringLiteral("abc123")));
    QVERIFY(!CheckLogin(QStringLiteral("ADMIN"), QString()));
    QVERIFY(!HasEmptyPassword(QStringLiteral("ADMIN")));
}

void LoginTest::setPasswordCancelledEndsLogin()
{
    FrmLogin* w = openLogin();
    QPointer<FrmLogin> guard(w);
    // Cancelling must not open the main window on an empty password: the program ends instead.
    w->DoLogin();  // no script: the dialog is cancelled
    QCOMPARE(env->modal.opened.size(), 1);
    QVERIFY(!w->loginOK());
    QCOMPARE(MainWindow(), nullptr);
    QVERIFY(ProgramEndRequested());
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!guard);
    // The cancelled login closed the connection, so a new start is needed to see that the stored
    // password is still empty.
    QVERIFY(InitApp());
    QVERIFY(HasEmptyPassword(QStringLiteral("ADMIN")));
}

// No wait up to the third failure, then 2 seconds, doubled with each further one: 4 gives 2, 5
// gives 4, 8 gives 32. The ninth would give 64 and is held at 60. The row with 500 failures makes
// sure the doubling does not overflow.
void LoginTest::loginDelays_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("seconds");
    QTest::newRow("none") << 0 << 0;
    QTest::newRow("third") << 3 << 0;
    QTest::newRow("fourth") << 4 << 2;
    QTest::newRow("fifth") << 5 << 4;
    QTest::newRow("eighth") << 8 << 32;
    QTest::newRow("ninth") << 9 << 60;
    QTest::newRow("many") << 500 << 60;
}

void LoginTest::loginDelays()
{
    QFETCH(int, failures);
    QFETCH(int, seconds);
    QCOMPARE(LoginDelaySeconds(failures), seconds);
}

// Two counts are at work: tryCount() belongs to one window and starts at 0 again, while
// LoginFailCount() is kept in the database for the id and survives the restart.
void LoginTest::failuresCountAcrossStarts()
{
    // First start: three wrong passwords end the program.
    {
        FrmLogin* w = openLogin();
        w->txtUser()->setText(QStringLiteral("KIM"));
        for (int i = 0; i < 3; ++i) {
            w->txtPass()->setText(QStringLiteral("wrong"));
            w->DoLogin();
        }
        QVERIFY(ProgramEndRequested());
    }
    resetProgramState();
    QVERIFY(InitApp());
    // Asked in small letters although the window used KIM: the count is found in any case.
    QCOMPARE(LoginFailCount(QStringLiteral("kim")), 3);
    env->messages.shown.clear();
    // Second start: the fourth failure is checked at once, then a wait.
    FrmLogin* w = openLogin();
    w->txtUser()->setText(QStringLiteral("KIM"));
    w->txtPass()->setText(QStringLiteral("wrong"));
    // Three stored failures ask for no wait, so this attempt is checked; as the fourth it sets a
    // wait of 2 seconds.
    w->DoLogin();
    QCOMPARE(w->tryCount(), 1);
    QCOMPARE(LoginFailCount(QStringLiteral("KIM")), 4);
    w->txtPass()->setText(QStringLiteral("s3cret"));
    w->DoLogin();  // too early: not checked, not counted
    QCOMPARE(w->tryCount(), 1);
    QVERIFY(!w->loginOK());
    QCOMPARE(env->messages.last(), QStringLiteral("로그인 실패가 여러 번 반복되었습니다.\r\n2초 후에 다시 시도하세요."));
    QCOMPARE(env->messages.shown.last().title, AppTitle());
    // Only the fake clock moves. One of the 2 seconds remains after the first step, none after the
    // second, and the login is then checked again.
    env->clock.current = env->clock.current.addSecs(1);
    QCOMPARE(LoginWaitLeft(QStringLiteral("KIM")), 1);
    env->clock.current = env->clock.current.addSecs(1);
    QCOMPARE(LoginWaitLeft(QStringLiteral("KIM")), 0);
    // The password box still holds the right password from the refused attempt. Success sets the
    // stored count back to 0.
    w->DoLogin();
    QVERIFY(w->loginOK());
    QCOMPARE(LoginFailCount(QStringLiteral("KIM")), 0);
    QVERIFY(MainWindow());
}

// Another PC holds the database while logging in: a read given up answers
// nothing about the password. No attempt is counted (three of them would end
// the program) and no password is called wrong; once the other PC is done,
// the right password logs in.
void LoginTest::readRefusedIsNoWrongPassword()
{
    FrmLogin* w = openLogin();
    QPointer<FrmLogin> guard(w);
    w->txtUser()->setText(QStringLiteral("KIM"));
    w->txtPass()->setText(QStringLiteral("s3cret"));
    {
        // Held only within this block: the checks after it read the database and need the lock
        // gone.
        OtherPcLock other(kTestDBPassword);
        QVERIFY(other.held());
        for (int i = 0; i < 3; ++i) {
            env->messages.shown.clear();
            // Cancel gives up the wait for the other PC; the second message then says that the
            // data could not be read.
            env->messages.answer(seam::kResCancel);
            w->DoLogin();
            QCOMPARE(env->messages.shown.size(), 2);
            QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(true));
            QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
        }
        QCOMPARE(w->tryCount(), 0);
        QVERIFY(!w->loginOK());
        QVERIFY(!ProgramEndRequested());
        QVERIFY(guard && w->isVisible());
        QVERIFY(!env->messages.saw(QStringLiteral("유저명과 암호가 일치하지 않습니다.")));
    }
    QCOMPARE(LoginFailCount(QStringLiteral("KIM")), 0);
    env->messages.shown.clear();
    // Nothing is typed again: the refused attempts left id and password in place.
    w->DoLogin();
    QVERIFY(w->loginOK());
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(g_sUserCode, QStringLiteral("01"));
}

namespace {
// A clock that runs a step when it is first read (another PC starting to save).
class SteppingClock : public fake::Clock {
public:
    QDateTime now() const override
    {
        // The step is taken out before it runs, so it happens once, even if the step itself reads
        // the clock. The time returned is not changed by it.
        if (onRead) std::exchange(onRead, {})();
        return current;
    }
    // Mutable because now() is const and still has to empty it.
    mutable std::function<void()> onRead;
};
}  // namespace

// Another PC starts saving after the wait before the check has been read (the
// id's earlier failures, their wait over) and before the password's own read:
// that read given up answers nothing either. No attempt is counted and no
// password is called wrong.
void LoginTest::checkReadRefusedIsNoWrongPassword()
{
    // Four failures ask for 2 seconds and the last one is an hour old, so the wait is over.
    // Working that out still needs the clock, and this is the moment the test uses to step in.
    const QString lastFail = env->clock.current.addSecs(-3600).toString(Qt::ISODate);
    Conn().execOrThrow(QStringLiteral("INSERT INTO tvlogin_fail (loginid, failcount, lastfail) VALUES ('KIM', 4, ?)"),
                       {lastFail});
    SteppingClock clock;
    clock.current = env->clock.current;
    // Puts the stepping clock in place until the test ends. Declared after the clock, the binding
    // is undone before the clock goes.
    seam::ScopedBindings bind{[&clock] {
        seam::Bindings b;
        b.clock = &clock;
        return b;
    }()};
    FrmLogin* w = openLogin();
    QPointer<FrmLogin> guard(w);
    w->txtUser()->setText(QStringLiteral("KIM"));
    w->txtPass()->setText(QStringLiteral("s3cret"));
    // Empty at first: the lock is taken inside the clock's step and given back from the message
    // callback.
    std::optional<OtherPcLock> other;
    bool lockedAfterWait = false;
    // Set only after the window is open, so that a clock read while opening cannot take the lock
    // too early.
    clock.onRead = [&] {
        other.emplace(kTestDBPassword);
        lockedAfterWait = other->held();
    };
    // The other PC is done by the time the wait is given up.
    env->messages.onShow = [&](const fake::ShownMessage&) { other.reset(); };
    env->messages.answer(seam::kResCancel);
    QTest::mouseClick(w->btnLogin(), Qt::LeftButton);
    // The callback refers to locals of this test, while env lives on to the next one.
    env->messages.onShow = nullptr;
    // Shows that the clock was read and the lock obtained; otherwise the checks below would prove
    // nothing.
    QVERIFY(lockedAfterWait);
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    QCOMPARE(w->tryCount(), 0);
    QVERIFY(!w->loginOK());
    QVERIFY(guard && w->isVisible());
    QVERIFY(!env->messages.saw(QStringLiteral("유저명과 암호가 일치하지 않습니다.")));
    // The whole table in one text: still one row, with the same count and the same time, so no
    // failure was added and none was cleared.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(loginid || ' ' || failcount || ' ' || lastfail) FROM tvlogin_fail"))
                 .toString(),
             QStringLiteral("KIM 4 ") + lastFail);
    w->close();
}

// The window opening while another PC saves: a password that could not be
// read is not taken for an empty one (no hint, no empty login offered).
void LoginTest::unreadPasswordShowsNoHint()
{
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("RecentID"), QStringLiteral("KIM"));
    // KIM's password really is empty here, so a successful read would bring up the hint. Only the
    // failed read can keep it away.
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = '' WHERE loginid = 'KIM'"));
    OtherPcLock other(kTestDBPassword);
    QVERIFY(other.held());
    // Queued before the window opens, because the read that meets the lock happens during opening.
    env->messages.answer(seam::kResCancel);
    FrmLogin* w = openLogin();
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    QVERIFY(w->txtPass()->text().isEmpty());
    QCOMPARE(w->txtPass()->echoMode(), QLineEdit::Password);
    // The update below writes to the same database and needs the lock gone.
    other.release();
    // Gives KIM the password back: init() adds the user only when the record is missing and does
    // not renew a changed password.
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE loginid = 'KIM'"),
                       {HashPassword(QStringLiteral("s3cret"))});
    w->close();
}

QTEST_MAIN(LoginTest)
#include "test_login.moc"
