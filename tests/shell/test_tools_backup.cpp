// The in-process backup: a consistent snapshot while another connection
// writes, failures reported, and the backup command and exit dialog flows.
#include "shellfixture.h"

#include "backup.h"
#include "backupfolder.h"
#include "failingsync.h"
#include "filemode.h"
#include "login.h"
#include "otherpclock.h"
#include "programfolder.h"
#include "refusedcauses.h"
#include "smalldisk.h"
#include "toolcommands.h"

#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <atomic>
#include <climits>
#include <sys/stat.h>
#include <optional>

namespace {

const QString kPw = QStringLiteral("bk-0123456789abcdef");

// Writes batches of ten rows, one transaction each, until told to stop.
class Writer : public QThread {
public:
    Writer(QString path) : path_(std::move(path)) {}
    std::atomic<bool> stop{false};
    std::atomic<int> batches{0};
    QString error;

protected:
    void run() override
    {
        SqliteDb db;
        DbError e;
        if (!db.open(path_, kPw, false, false, &e)) {
            error = e.description;
            return;
        }
        const QByteArray filler(200, 'x');
        for (int batch = 1; !stop; ++batch) {
            Transaction t(db);
            if (!t.ok()) {
                error = t.error().description;
                return;
            }
            for (int i = 0; i < 10; ++i)
                if (!db.exec(QStringLiteral("INSERT INTO t(batch, pad) VALUES (?, ?)"),
                             {batch, QString::fromLatin1(filler)}, nullptr, &e)) {
                    error = e.description;
                    return;
                }
            if (!t.commit()) {
                error = t.error().description;
                return;
            }
            ++batches;
        }
    }

private:
    QString path_;
};

QPushButton* resultButton(QDialog* d, int i)
{
    return d->findChild<QPushButton*>(QStringLiteral("cmdResult") + QString::number(i));
}

fake::Modal::Script choose(int i)
{
    return [i](QDialog* d) {
        resultButton(d, i)->click();
        return d->result();
    };
}

QStringList backups(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("dbMain_*.mdb")}, QDir::Files | QDir::Hidden);
}

// The key file that goes with a copy: beside it, its user's alone, holding
// the key that opens it.
void checkKeyBeside(const QString& copy, const QString& key)
{
    const QString keyFile = copy + QStringLiteral(".key");
    QCOMPARE(FileMode(keyFile), 0600);
    QString stored;
    QVERIFY(InstallSettings::loadKeyFile(keyFile, &stored));
    QCOMPARE(stored, key);
    SqliteDb db;
    DbError e;
    QVERIFY2(db.open(copy, stored, true, false, &e), qPrintable(e.description));
}

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// The admin tool, run as the README tells the user to run it.
Run admin(const QString& home, const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForStarted()) return {};
    p.closeWriteChannel();
    p.waitForFinished(60000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

FrmLogin* shownLogin()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<FrmLogin*>(w); l && l->isVisible()) return l;
    return nullptr;
}

// The program's own installation with its database open, as a server.
void openInstallation(TestEnv& env)
{
    QVERIFY(makeInstallation(env.home()));
    QVERIFY(DBConnect(env.home() + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, false, false));
    g_nCSType = 0;
    g_sDBPath = env.home() + QStringLiteral("/DBS");
}

}  // namespace

class ToolsBackupTest : public QObject {
    Q_OBJECT
private slots:
    void cleanup()
    {
        ResetBackupDone();
        resetProgramState();
    }

    void snapshotWhileAnotherConnectionWrites();
    void failingTargetReportsFailure();
    void unwritableTargetSaysWhy_data();
    void unwritableTargetSaysWhy();
    void diskFaultSaidAsOne();
    void backupCommand();
    void refusedOnAnyClient();
    void exitDialog_data();
    void exitDialog();
    void exitDialogKeys();
    void exitDialogFocusedButton_data();
    void exitDialogFocusedButton();
    void keyFileInTheWayRefused();
    void backupRestoredOnNewInstallation();
    void cutAtEachFileCall_data();
    void cutAtEachFileCall();
    void replacedDatabaseNotBackedUp();
    void engineFaultsSaidInKorean_data();
    void engineFaultsSaidInKorean();
    void folderSyncedAfterTheKeyTakesItsName();
    void restoredWhileCopied();
    void cutRestoreLeftoversNamedOrCleared();
    void restoredDatabaseBacksUp_data();
    void restoredDatabaseBacksUp();
};

void ToolsBackupTest::snapshotWhileAnotherConnectionWrites()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/live.db");
    SqliteDb src;
    DbError e;
    QVERIFY(src.open(path, kPw, false, true, &e));
    QVERIFY(src.execScript(QStringLiteral("CREATE TABLE t(id INTEGER PRIMARY KEY, batch INTEGER, pad TEXT);"), &e));
    // A few megabytes, so the copy takes a while.
    {
        Transaction t(src);
        for (int i = 0; i < 20000; ++i)
            QVERIFY(src.exec(QStringLiteral("INSERT INTO t(batch, pad) VALUES (0, ?)"),
                             {QString(200, QLatin1Char('y'))}, nullptr, &e));
        QVERIFY(t.commit());
    }

    // The clerk goes on waiting whenever asked while the writer commits.
    dbBusyHooks().askRetry = [](const QString&) { return true; };
    const auto unhook = qScopeGuard([] { dbBusyHooks().askRetry = nullptr; });
    Writer writer(path);
    writer.start();
    QTRY_VERIFY_WITH_TIMEOUT(writer.batches >= 3 || !writer.error.isEmpty(), 10000);
    QStringList copies;
    for (int n = 0; n < 3; ++n) {
        const QString target = env.home() + QStringLiteral("/copy") + QString::number(n) + QStringLiteral(".mdb");
        QString why;
        QVERIFY2(BackupDatabase(src, kPw, target, &why), qPrintable(why));
        copies << target;
    }
    writer.stop = true;
    writer.wait();
    QVERIFY2(writer.error.isEmpty(), qPrintable(writer.error));
    QVERIFY(writer.batches > 3);

    for (const QString& c : copies) {
        checkKeyBeside(c, kPw);
        SqliteDb copy;
        QVERIFY2(copy.open(c, kPw, true, false, &e), qPrintable(e.description));
        Recordset rs;
        QVERIFY(copy.query(QStringLiteral("PRAGMA integrity_check"), {}, &rs, &e));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        // Every batch is there whole or not at all.
        QVERIFY(copy.query(QStringLiteral("SELECT count(*) FROM (SELECT batch FROM t WHERE batch > 0 GROUP BY batch "
                                          "HAVING count(*) <> 10)"),
                           {}, &rs, &e));
        QCOMPARE(rs.field(0).toInt(), 0);
        QVERIFY(copy.query(QStringLiteral("SELECT count(*) FROM t WHERE batch = 0"), {}, &rs, &e));
        QCOMPARE(rs.field(0).toInt(), 20000);
        copy.close();
        // Keyed: a wrong password does not open it, nor is it plain text.
        QVERIFY(!copy.open(c, QStringLiteral("wrong-password-xyz"), true, false, &e));
        QVERIFY(!copy.open(c, QString(), true, false, &e));
    }
    QCOMPARE(backups(env.home()), QStringList());  // no leftovers under other names
    QCOMPARE(QDir(env.home()).entryList({QStringLiteral(".*part*")}, QDir::Files | QDir::Hidden), QStringList());
}

void ToolsBackupTest::failingTargetReportsFailure()
{
    TestEnv env;
    openInstallation(env);
    // The folder chosen does not exist.
    env.fileDialogs.answers = {env.home() + QStringLiteral("/gone")};
    QVERIFY(!ExecBackUp(bkDisk, false, QString(), QString()));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("데이터 백업이 실패되었습니다.\r\n")));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("인사관리"));
    QVERIFY(!BackupDone());

    // The file cannot be written there: nothing is left behind.
    const QString folder = env.home() + QStringLiteral("/usb");
    QDir().mkpath(folder + QStringLiteral("/.dbMain_20261214_093000.mdb.part"));
    env.fileDialogs.answers = {folder};
    QVERIFY(!ExecBackUp(bkDisk, false, QString(), QString()));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("데이터 백업이 실패되었습니다.\r\n")));
    QCOMPARE(QDir(folder).entryList({QStringLiteral("dbMain_*")}, QDir::Files), QStringList());  // nor its key
    QVERIFY(!BackupDone());
}

void ToolsBackupTest::unwritableTargetSaysWhy_data()
{
    QTest::addColumn<bool>("readOnly");  // else a disk too small for the copy
    QTest::addColumn<QString>("cause");  // "@" the folder
    QTest::newRow("folder that cannot be written") << true << QStringLiteral("폴더에 쓸 권한이 없습니다.\r\n@");
    QTest::newRow("full disk") << false
                               << QStringLiteral("디스크 공간이 부족합니다.\r\n@\r\n디스크의 빈 공간을 확보한 뒤 다시 백업하세요.");
}

// A backup the chosen folder cannot take says why in Korean, never in the
// engine's words, and leaves nothing there.
void ToolsBackupTest::unwritableTargetSaysWhy()
{
    QFETCH(bool, readOnly);
    QFETCH(QString, cause);
    TestEnv env;
    openInstallation(env);
    const QString folder = env.home() + QStringLiteral("/usb");
    SmallDisk disk(folder, QStringLiteral("64k"), readOnly);
    if (!disk.mounted()) {
        if (!readOnly) QSKIP("mounting a small tmpfs needs root");
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    }
    QVERIFY(QFileInfo(g_sDBPath + QStringLiteral("/dbMain.mdb")).size() > 64 * 1024);
    env.fileDialogs.answers = {folder};
    QVERIFY(!ExecBackUp(bkDisk, false, QString(), QString()));
    // The disk mounted read-only is said as a read-only disk, a folder without its write bits as a missing right.
    if (readOnly && disk.mounted())
        cause.replace(refusedCause(EACCES), refusedCause(EROFS));
    QCOMPARE(env.messages.last(), QStringLiteral("데이터 백업이 실패되었습니다.\r\n") + cause.replace(QLatin1Char('@'), folder));
    QCOMPARE(env.messages.shown.last().style, seam::kOkOnly | seam::kExclamation);
    QCOMPARE(disk.files(), QStringList());
    QVERIFY(!BackupDone());
}

// A disk that fails a write of the backup (an input/output error) is said as
// a disk fault with what to do, not only as a file that cannot be written.
void ToolsBackupTest::diskFaultSaidAsOne()
{
    TestEnv env;
    openInstallation(env);
    const QString folder = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(folder));
    env.fileDialogs.answers = {folder};
    {
        const failingsync::Refusal refusal(EIO);
        QVERIFY(!ExecBackUp(bkDisk, false, QString(), QString()));
        QVERIFY(failingsync::refused() >= 1);
    }
    const QString said = env.messages.last();
    QVERIFY2(said.startsWith(QStringLiteral("데이터 백업이 실패되었습니다.\r\n")), qPrintable(said));
    QVERIFY2(said.endsWith(QStringLiteral("\r\n") + refusedCause(EIO) + QStringLiteral("\r\n") + folder), qPrintable(said));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    QVERIFY(!BackupDone());
}

void ToolsBackupTest::backupCommand()
{
    TestEnv env;
    openInstallation(env);
    const QString folder = env.home() + QStringLiteral("/usb");
    QDir().mkpath(folder);

    // Declined: nothing happens.
    env.messages.answer(seam::kResNo);
    QVERIFY(!ExecBackUp(bkDisk, true, QString(), g_sDBPath + QLatin1Char('/')));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("데이터 백업(하드)"));
    QCOMPARE(env.messages.last(),
             QStringLiteral("안전한 백업을 위하여 현재 사용중인 로벤장부II 프로그램을 종료합니다.\r\n계속하시겠습니까?"));
    QCOMPARE(env.messages.shown.last().style, seam::kYesNo | seam::kQuestion);
    QVERIFY(backups(folder).isEmpty());

    env.messages.answer(seam::kResYes);
    env.fileDialogs.answers = {folder};
    QVERIFY(ExecBackUp(bkDisk, true, QString(), g_sDBPath + QLatin1Char('/')));
    QCOMPARE(backups(folder), QStringList{QStringLiteral("dbMain_20261214_093000.mdb")});
    // The message names the key file the copy needs.
    QCOMPARE(env.messages.last(), QStringLiteral("데이터 백업이 완료되었습니다.\r\n") + folder
                                      + QStringLiteral("/dbMain_20261214_093000.mdb\r\n") + folder
                                      + QStringLiteral("/dbMain_20261214_093000.mdb.key (암호 파일: 복원할 때 함께 필요합니다)"));
    checkKeyBeside(folder + QStringLiteral("/dbMain_20261214_093000.mdb"), kTestDBPassword);
    QCOMPARE(SettingsStore::GetSetting(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로")),
             g_sDBPath + QLatin1Char('/'));
    SqliteDb copy;
    DbError e;
    QVERIFY(copy.open(folder + QStringLiteral("/dbMain_20261214_093000.mdb"), kTestDBPassword, true, false, &e));
    copy.close();

    // Once made, no second backup is offered in this run.
    const int shown = int(env.messages.shown.size());
    QVERIFY(!ExecBackUp(bkDisk, true, QString(), QString()));
    QVERIFY(ExecBackUpAuto(QString(), QString()));
    QCOMPARE(int(env.messages.shown.size()), shown);
    QVERIFY(env.modal.opened.isEmpty());
}

void ToolsBackupTest::refusedOnAnyClient()
{
    TestEnv env;
    openInstallation(env);
    g_nCSType = 2;
    QVERIFY(!ExecBackUp(bkDisk, true, QString(), QString()));
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("이기능은 서버에서만 가능합니다."));
}

void ToolsBackupTest::exitDialog_data()
{
    QTest::addColumn<int>("choice");      // button pressed, -1: none (closed)
    QTest::addColumn<int>("csType");
    QTest::addColumn<bool>("pickFolder");  // answer the folder dialog
    QTest::addColumn<int>("exitAnyway");   // answer to the question after a failed backup, 0: not asked
    QTest::addColumn<bool>("exits");
    QTest::addColumn<QString>("madeIn");   // "" none, "usb" or "server"
    QTest::newRow("closed") << -1 << 0 << false << 0 << false << QString();
    QTest::newRow("cancel") << int(bcCancel) << 0 << false << 0 << false << QString();
    QTest::newRow("exit without backup") << int(bcNoBackup) << 0 << false << 0 << true << QString();
    QTest::newRow("disk backup") << int(bcDisk) << 0 << true << 0 << true << QStringLiteral("usb");
    QTest::newRow("server backup") << int(bcServer) << 0 << false << 0 << true << QStringLiteral("server");
    QTest::newRow("disk cancelled, exit anyway") << int(bcDisk) << 0 << false << int(seam::kResYes) << true << QString();
    QTest::newRow("disk cancelled, stay") << int(bcDisk) << 0 << false << int(seam::kResNo) << false << QString();
    QTest::newRow("client, stay") << int(bcServer) << 1 << false << int(seam::kResNo) << false << QString();
}

void ToolsBackupTest::exitDialog()
{
    QFETCH(int, choice);
    QFETCH(int, csType);
    QFETCH(bool, pickFolder);
    QFETCH(int, exitAnyway);
    QFETCH(bool, exits);
    QFETCH(QString, madeIn);
    TestEnv env;
    openInstallation(env);
    g_nCSType = csType;
    const QString usb = env.home() + QStringLiteral("/usb");
    QDir().mkpath(usb);
    if (choice >= 0) env.modal.push(choose(choice));
    if (pickFolder) env.fileDialogs.answers = {usb};
    if (exitAnyway) env.messages.answer(exitAnyway);

    QCOMPARE(ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/')), exits);
    QCOMPARE(env.modal.opened, QStringList{QStringLiteral("frmMsgBackUp")});
    const QString asked = QStringLiteral("데이터 백업이 되지 않았습니다.\r\n그래도 프로그램을 종료하시겠습니까?");
    QCOMPARE(env.messages.saw(asked), exitAnyway != 0);
    QCOMPARE(backups(usb).size(), madeIn == QLatin1String("usb") ? 1 : 0);
    QCOMPARE(backups(ServerBackupFolder()).size(), madeIn == QLatin1String("server") ? 1 : 0);
    // A copy is its user's alone wherever it lies, as its key is.
    if (madeIn == QLatin1String("server")) {
        QCOMPARE(FileMode(ServerBackupFolder()), 0700);
        QCOMPARE(FileMode(ServerBackupFolder() + QLatin1Char('/') + backups(ServerBackupFolder()).value(0)), 0600);
        checkKeyBeside(ServerBackupFolder() + QLatin1Char('/') + backups(ServerBackupFolder()).value(0), kTestDBPassword);
    } else if (madeIn == QLatin1String("usb")) {
        QCOMPARE(FileMode(usb + QLatin1Char('/') + backups(usb).value(0)), 0600);
        checkKeyBeside(usb + QLatin1Char('/') + backups(usb).value(0), kTestDBPassword);
    }
    QCOMPARE(BackupDone(), !madeIn.isEmpty());
    if (csType != 0) QVERIFY(env.messages.saw(QStringLiteral("이기능은 서버에서만 가능합니다.")));
}

void ToolsBackupTest::exitDialogKeys()
{
    FrmMsgBackUp dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("데이터 백업"));
    QCOMPARE(dlg.Result(), int(bcCancel));
    dlg.show();
    QTest::keyClick(&dlg, Qt::Key_Return);
    QCOMPARE(dlg.Result(), int(bcDisk));
    FrmMsgBackUp esc;
    esc.show();
    QTest::keyClick(&esc, Qt::Key_Escape);
    QCOMPARE(esc.Result(), int(bcCancel));
    QVERIFY(!esc.isVisible());
}

void ToolsBackupTest::exitDialogFocusedButton_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("key");
    const struct {
        int key;
        const char* name;
    } keys[] = {{Qt::Key_Return, "Enter"}, {Qt::Key_Enter, "keypad Enter"}, {Qt::Key_Space, "Space"}};
    for (int b : {int(bcServer), int(bcDisk), int(bcNoBackup), int(bcCancel)})
        for (const auto& k : keys) QTest::addRow("button %d, %s", b, k.name) << b << k.key;
}

void ToolsBackupTest::exitDialogFocusedButton()
{
    // Enter presses the focused button, as Space does; the default one only
    // answers while no other button has the focus.
    QFETCH(int, button);
    QFETCH(int, key);
    FrmMsgBackUp dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    auto* b = dlg.findChild<QPushButton*>(QStringLiteral("cmdResult") + QString::number(button));
    QVERIFY(b);
    b->setFocus();
    QVERIFY(b->hasFocus());
    QTest::keyClick(b, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(dlg.Result(), button);
    QVERIFY(!dlg.isVisible());
}

// A file in the key's place is neither replaced nor taken: no copy is made,
// and the next backup takes the next free name with its key.
void ToolsBackupTest::keyFileInTheWayRefused()
{
    TestEnv env;
    openInstallation(env);
    const QString folder = env.home() + QStringLiteral("/usb");
    QDir().mkpath(folder);
    const QString target = folder + QStringLiteral("/dbMain_20261214_093000.mdb");
    QFile other(target + QStringLiteral(".key"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("someone else's");
    other.close();
    QString why;
    QVERIFY(!BackupDatabase(*g_oConn, kTestDBPassword, target, &why));
    QCOMPARE(why, QStringLiteral("같은 이름의 파일이 이미 있습니다: ") + target + QStringLiteral(".key"));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("someone else's"));
    other.close();

    env.fileDialogs.answers = {folder};
    QVERIFY(ExecBackUp(bkDisk, false, QString(), QString()));
    QCOMPARE(backups(folder), QStringList{QStringLiteral("dbMain_20261214_093000_2.mdb")});
    checkKeyBeside(folder + QStringLiteral("/dbMain_20261214_093000_2.mdb"), kTestDBPassword);
}

// The server's disk is lost: a new installation in an empty folder brings
// the data back from a disk backup by the README's restore, and the users
// log in to their records.
void ToolsBackupTest::backupRestoredOnNewInstallation()
{
    TestEnv env;
    openInstallation(env);
    addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("김기사"), QStringLiteral("s3cret"));
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvoffice (code, name, bigo) VALUES (?, ?, ?)"),
                        {7, QStringLiteral("한빛차고지"), QStringLiteral("복원 확인")}),
             qint64(1));
    const QString usb = env.home() + QStringLiteral("/usb");
    QDir().mkpath(usb);
    env.fileDialogs.answers = {usb};
    QVERIFY(ExecBackUp(bkDisk, false, QString(), QString()));
    const QString copy = usb + QLatin1Char('/') + backups(usb).value(0);
    resetProgramState();
    ResetBackupDone();

    QTemporaryDir newDisk;
    const QString home = newDisk.path() + QStringLiteral("/tovan_insa");
    const Run init = admin(home, {QStringLiteral("init")});
    QCOMPARE(init.code, 0);
    InstallSettings made;
    QVERIFY(InstallSettings::load(home, &made));
    QVERIFY(made.dbPassword != kTestDBPassword);
    const Run restore = admin(home, {QStringLiteral("restore"), copy});
    QVERIFY2(restore.code == 0, qPrintable(restore.err));
    QCOMPARE(restore.err, QString());
    // The installation keeps its own key: the copy was re-keyed to it.
    InstallSettings after;
    QVERIFY(InstallSettings::load(home, &after));
    QCOMPARE(after.dbPassword, made.dbPassword);
    QCOMPARE(FileMode(InstallSettings::filePath(home)), 0600);
    QCOMPARE(QDir(home + QStringLiteral("/DBS")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("dbMain.mdb")});

    // The program on the new installation: start, log in by typing, the records there.
    ProgramFolder::setPath(home);
    QVERIFY(StartApp());
    QVERIFY(env.messages.shown.size() == 1);  // the backup's completion only
    FrmLogin* login = shownLogin();
    QVERIFY(login);
    login->txtUser()->setFocus();
    login->txtUser()->selectAll();
    QTest::keyClicks(login->txtUser(), QStringLiteral("kim"));
    login->txtPass()->setFocus();
    QTest::keyClicks(login->txtPass(), QStringLiteral("s3cret"));
    QTest::keyClick(login->txtPass(), Qt::Key_Return);
    QVERIFY(login->loginOK());
    QCOMPARE(g_sUserCode, QStringLiteral("01"));
    QCOMPARE(g_sUserName, QStringLiteral("김기사"));
    QCOMPARE(g_sDBFile, home + QStringLiteral("/DBS/dbMain.mdb"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name || '/' || bigo FROM tvoffice WHERE code = 7")).toString(),
             QStringLiteral("한빛차고지/복원 확인"));
}

namespace {
// A backup cut off at a file call, as a power failure would end it.
struct Cut {};

// The folder as a cut or a failure may leave it: every key file lies beside
// its copy and opens it; none is empty.
void checkNoKeyAlone(const QString& folder)
{
    const QStringList keys = QDir(folder).entryList({QStringLiteral("*.key")}, QDir::Files);
    for (const QString& key : keys) {
        const QString copy = folder + QLatin1Char('/') + key.chopped(4);
        QVERIFY2(QFileInfo(copy).isFile(), qPrintable(key + QStringLiteral(" without its copy")));
        checkKeyBeside(copy, kTestDBPassword);
    }
}
}  // namespace

void ToolsBackupTest::cutAtEachFileCall_data()
{
    QTest::addColumn<bool>("cut");  // else the call fails and the backup goes on to its failure
    QTest::newRow("a file call fails") << false;
    QTest::newRow("cut off at a file call") << true;
}

// At every file call in turn a backup fails or is cut off: no key file lies
// without its copy, none is empty, a failure leaves nothing, and the next
// backup into the folder clears what a cut left and gives a copy its key.
void ToolsBackupTest::cutAtEachFileCall()
{
    QFETCH(bool, cut);
    TestEnv env;
    openInstallation(env);
    const QString target = InstallSettings::backupFileName(env.clock.now());
    int n = 1;
    for (;; ++n) {
        const QString folder = env.home() + QStringLiteral("/usb") + QString::number(n);
        QDir().mkpath(folder);
        int calls = 0;
        QString at;
        SetBackupFileCallHook([&](const QString& call) {
            if (++calls != n) return true;
            at = call;
            if (cut) throw Cut{};
            return false;
        });
        QString why;
        bool made = false;
        try {
            made = BackupDatabase(*g_oConn, kTestDBPassword, folder + QLatin1Char('/') + target, &why);
        } catch (const Cut&) {
        }
        SetBackupFileCallHook({});
        if (at.isEmpty()) {  // the backup ran past its last file call
            QVERIFY(made);
            break;
        }
        const QByteArray where = QStringLiteral("call %1, %2").arg(n).arg(at).toUtf8();
        QVERIFY2(!made, where.constData());
        checkNoKeyAlone(folder);
        if (!cut) {
            QVERIFY2(!why.isEmpty() && !why.contains(QStringLiteral(") ")), qPrintable(why));
            QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
            continue;
        }
        // The next backup into the folder.
        ResetBackupDone();
        env.fileDialogs.answers = {folder};
        QVERIFY2(ExecBackUp(bkDisk, false, QString(), QString()), where.constData());
        QCOMPARE(QDir(folder).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden), QStringList());
        checkNoKeyAlone(folder);
        for (const QString& copy : backups(folder)) checkKeyBeside(folder + QLatin1Char('/') + copy, kTestDBPassword);
    }
    QVERIFY(n >= 8);
}

// A restore replaced the database while the program stayed open: the exit's
// 서버백업 makes no backup of the old file and says why.
void ToolsBackupTest::replacedDatabaseNotBackedUp()
{
    TestEnv env;
    openInstallation(env);
    const QString usb = env.home() + QStringLiteral("/usb");
    QDir().mkpath(usb);
    QString why;
    const QString copy = usb + QStringLiteral("/dbMain_20261201_180000.mdb");
    QVERIFY2(BackupDatabase(*g_oConn, kTestDBPassword, copy, &why), qPrintable(why));
    const Run restore = admin(env.home(), {QStringLiteral("restore"), copy});
    QVERIFY2(restore.code == 0, qPrintable(restore.err));
    const QStringList before = QDir(ServerBackupFolder()).entryList(QDir::Files | QDir::Hidden);

    env.modal.push(choose(bcServer));
    env.messages.answer(seam::kResOk);
    env.messages.answer(seam::kResYes);  // leave without a backup
    QVERIFY(ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/')));
    QCOMPARE(QDir(ServerBackupFolder()).entryList(QDir::Files | QDir::Hidden), before);
    QVERIFY(!BackupDone());
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, QStringLiteral("데이터 백업이 실패되었습니다.\r\n")
                                                  + ReplacedDatabaseText(g_sDBPath + QStringLiteral("/dbMain.mdb")));
    QVERIFY(!env.messages.saw(QStringLiteral("데이터 백업이 완료되었습니다.")));
}

void ToolsBackupTest::engineFaultsSaidInKorean_data()
{
    QTest::addColumn<bool>("damaged");  // else another PC holds the database and the wait is given up
    QTest::addColumn<QString>("cause");
    QTest::newRow("server backup of a damaged database") << true << QStringLiteral("데이터베이스 파일이 손상되어");
    QTest::newRow("backup after 취소 on the wait question")
        << false << QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.\r\n잠시 후 다시 시도하세요.");
}

// A backup the database's own fault stops says it in Korean with the
// database's file and what to do, never in the engine's words.
void ToolsBackupTest::engineFaultsSaidInKorean()
{
    QFETCH(bool, damaged);
    QFETCH(QString, cause);
    TestEnv env;
    openInstallation(env);
    const QString file = g_sDBPath + QStringLiteral("/dbMain.mdb");
    std::optional<OtherPcLock> other;
    if (damaged) {
        // A page of the data overwritten behind the open connection.
        DBTerminate();
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(f.size() - 4096 * 2 + 100));
        f.write(QByteArray(64, 'Z'));
        f.close();
        QVERIFY(DBConnect(file, kTestDBPassword, false, false));
        env.modal.push(choose(bcServer));
    } else {
        other.emplace(kTestDBPassword);
        QVERIFY(other->held());
        env.messages.answer(seam::kResCancel);
        env.fileDialogs.answers = {env.home()};
    }
    env.messages.answer(seam::kResOk);
    env.messages.answer(seam::kResNo);  // stay after the failed exit backup
    if (damaged)
        QVERIFY(!ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/')));
    else
        QVERIFY(!ExecBackUp(bkDisk, false, QString(), QString()));
    QStringList failures;
    for (const fake::ShownMessage& m : std::as_const(env.messages.shown))
        if (m.text.startsWith(QStringLiteral("데이터 백업이 실패되었습니다.\r\n"))) failures << m.text;
    QCOMPARE(failures.size(), 1);
    const QString box = failures.first();
    QVERIFY2(box.contains(cause), qPrintable(box));
    QVERIFY2(box.contains(QStringLiteral("\r\n") + QDir::toNativeSeparators(file)), qPrintable(box));
    if (damaged) QVERIFY(box.contains(QStringLiteral(" restore <백업 파일>")));
    for (const char* english : {"SQL logic error", "database is locked", "malformed", "(1)", "(5)", "(11)"})
        QVERIFY2(!box.contains(QLatin1String(english)), qPrintable(box));
    // Asked once whether to wait; 취소 ends the backup.
    int asked = 0;
    for (const fake::ShownMessage& m : std::as_const(env.messages.shown)) asked += m.text == DbBusyQuestion(true);
    QCOMPARE(asked, damaged ? 0 : 1);
    QVERIFY(!BackupDone());
    QCOMPARE(backups(ServerBackupFolder()), QStringList());
    QCOMPARE(QDir(env.home()).entryList({QStringLiteral("*dbMain_*")}, QDir::Files | QDir::Hidden), QStringList());
}

// The renames are on the disk only once the folder is synced, after the
// key, the last one, took its name.
void ToolsBackupTest::folderSyncedAfterTheKeyTakesItsName()
{
    TestEnv env;
    openInstallation(env);
    const QString folder = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(folder));
    const QString target = folder + QStringLiteral("/dbMain_20261214_093000.mdb");
    size_t keyNamedAt = SIZE_MAX;
    SetBackupFileCallHook([&](const QString& call) {
        if (call == QLatin1String("rename key")) keyNamedAt = failingsync::synced().size();
        return true;
    });
    failingsync::record(true);
    QString why;
    const bool made = BackupDatabase(*g_oConn, kTestDBPassword, target, &why);
    failingsync::record(false);
    SetBackupFileCallHook({});
    QVERIFY2(made, qPrintable(why));
    QVERIFY(keyNamedAt != SIZE_MAX);
    const std::vector<std::string> synced = failingsync::synced();
    const std::string dir = QFile::encodeName(QFileInfo(folder).canonicalFilePath()).toStdString();
    QVERIFY(std::find(synced.begin() + std::ptrdiff_t(keyNamedAt), synced.end(), dir) != synced.end());
}

// A restore puts another file in the database's place while the backup
// copies it: what was copied is the old file, and no copy of it is named the
// newest backup.
void ToolsBackupTest::restoredWhileCopied()
{
    TestEnv env;
    openInstallation(env);
    const QString db = g_sDBPath + QStringLiteral("/dbMain.mdb");
    const QString other = g_sDBPath + QStringLiteral("/.restored.mdb");
    QVERIFY(QFile::copy(db, other));
    const QString folder = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(folder));
    bool replaced = false;
    SetBackupFileCallHook([&](const QString& call) {
        if (call == QLatin1String("sync copy"))
            replaced = ::rename(QFile::encodeName(other).constData(), QFile::encodeName(db).constData()) == 0;
        return true;
    });
    QString why;
    const bool made = BackupDatabase(*g_oConn, kTestDBPassword, folder + QStringLiteral("/dbMain_20261214_093000.mdb"), &why);
    SetBackupFileCallHook({});
    QVERIFY(replaced);
    QVERIFY(!made);
    QVERIFY2(why.contains(ReplacedDatabaseText(QDir::toNativeSeparators(db))), qPrintable(why));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// What a restore cut off left in Backup/ as the exit's 서버백업 finds it: the
// kept copy of the old data (and a copy whose key waits) take their final
// names with their keys, 0600; a second name of the live database, half
// copies, empty and lone keys go, and so does the restore's staging copy
// beside the database with its journal.
void ToolsBackupTest::cutRestoreLeftoversNamedOrCleared()
{
    TestEnv env;
    openInstallation(env);
    const QString db = g_sDBPath + QStringLiteral("/dbMain.mdb");
    const QString dir = ServerBackupFolder();
    QVERIFY(ProgramFolder::makePrivateFolder(dir));
    auto at = [&](const char* time) { return dir + QStringLiteral("/dbMain_20261201_") + QLatin1String(time) + QStringLiteral(".mdb"); };
    // The old data, cut after the switch (its mode still the database's).
    const QString old = at("100000");
    QVERIFY(QFile::copy(db, BackupFolder::keptOf(old)));
    QVERIFY(SetFileMode(BackupFolder::keptOf(old), 0644));
    QVERIFY(InstallSettings::saveKeyFile(BackupFolder::keptKeyOf(old), kTestDBPassword));
    // Cut before the switch: the live database under a hidden name.
    const QString live = at("110000");
    QVERIFY(::link(QFile::encodeName(db).constData(), QFile::encodeName(BackupFolder::keptOf(live)).constData()) == 0);
    QVERIFY(InstallSettings::saveKeyFile(BackupFolder::keptKeyOf(live), kTestDBPassword));
    // Cut while the copy and the key were written.
    const QString half = at("120000");
    QFile db8k(db);
    QVERIFY(db8k.open(QIODevice::ReadOnly));
    QFile part(BackupFolder::keptPartOf(half));
    QVERIFY(part.open(QIODevice::WriteOnly));
    part.write(db8k.read(8192));
    part.close();
    QFile emptyKey(BackupFolder::keptKeyPartOf(half));
    QVERIFY(emptyKey.open(QIODevice::WriteOnly));
    emptyKey.close();
    // A key alone, and a named copy whose key waits.
    QVERIFY(InstallSettings::saveKeyFile(BackupFolder::keptKeyOf(at("130000")), kTestDBPassword));
    const QString waiting = at("140000");
    QVERIFY(QFile::copy(db, waiting));
    QVERIFY(SetFileMode(waiting, 0600));
    QVERIFY(InstallSettings::saveKeyFile(BackupFolder::keptKeyOf(waiting), kTestDBPassword));
    // An earlier version's cut: the live database under a backup's name, an
    // empty key, the key's writer's temporary file.
    const QString named = at("150000");
    QVERIFY(::link(QFile::encodeName(db).constData(), QFile::encodeName(named).constData()) == 0);
    QFile empty(named + QStringLiteral(".key"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(InstallSettings::saveKeyFile(named + QStringLiteral(".key.RswMfH"), kTestDBPassword));
    const QString staging = g_sDBPath + QStringLiteral("/.dbMain.mdb.restore");
    QVERIFY(QFile::copy(db, staging));
    QVERIFY(QFile::copy(db, staging + QStringLiteral("-journal")));

    env.modal.push(choose(bcServer));
    env.messages.answer(seam::kResOk);
    QVERIFY(ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/')));
    QVERIFY(BackupDone());
    const QString made = dir + QStringLiteral("/dbMain_20261214_093000.mdb");
    QStringList expected;
    for (const QString& copy : {old, waiting, made})
        expected << QFileInfo(copy).fileName() << QFileInfo(copy).fileName() + QStringLiteral(".key");
    expected.sort();
    QCOMPARE(QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
    struct stat liveSt {};
    QVERIFY(::stat(QFile::encodeName(db).constData(), &liveSt) == 0);
    for (const QString& copy : {old, waiting, made}) {
        QCOMPARE(FileMode(copy), 0600);
        checkKeyBeside(copy, kTestDBPassword);
        struct stat st {};
        QVERIFY(::stat(QFile::encodeName(copy).constData(), &st) == 0);
        QVERIFY(st.st_ino != liveSt.st_ino);
    }
    QCOMPARE(GetDBValue(QStringLiteral("SELECT count(*) FROM local_user")).toInt() > 0, true);
    QCOMPARE(QDir(g_sDBPath).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("dbMain.mdb")});
}

void ToolsBackupTest::restoredDatabaseBacksUp_data()
{
    QTest::addColumn<bool>("restored");  // else a database whose restore mark was set to 1 by hand
    QTest::newRow("program started again after a restore") << true;
    QTest::newRow("database with PRAGMA user_version = 1") << false;
}

// The program started on a database that carries a restore mark (restored by
// the admin tool, or marked by hand): the exit's 서버백업 and 자료백업 each
// make a whole copy with its key. The copy takes the mark with the pages, and
// the connection that wrote it is told of no replaced file.
void ToolsBackupTest::restoredDatabaseBacksUp()
{
    QFETCH(bool, restored);
    TestEnv env;
    openInstallation(env);
    const QString db = g_sDBPath + QStringLiteral("/dbMain.mdb");
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvoffice (code, name, bigo) VALUES (?, ?, ?)"),
                        {7, QStringLiteral("한빛차고지"), QStringLiteral("백업 확인")}),
             qint64(1));
    const QString usb = env.home() + QStringLiteral("/usb");
    QVERIFY(QDir().mkpath(usb));
    DbError e;
    if (restored) {
        const QString copy = env.home() + QStringLiteral("/dbMain_20261201_180000.mdb");
        QString why;
        QVERIFY2(BackupDatabase(*g_oConn, kTestDBPassword, copy, &why), qPrintable(why));
        DBTerminate();
        const Run restore = admin(env.home(), {QStringLiteral("restore"), copy});
        QVERIFY2(restore.code == 0, qPrintable(restore.err));
    } else {
        DBTerminate();
        SqliteDb marking;
        QVERIFY(marking.open(db, kTestDBPassword, false, false, &e));
        QVERIFY(marking.execScript(QStringLiteral("PRAGMA user_version = 1"), &e));
    }
    // Started again on it.
    QVERIFY(DBConnect(db, kTestDBPassword, false, false));
    QVERIFY(GetDBValue(QStringLiteral("PRAGMA user_version")).toInt() >= 1);
    auto whole = [&](const QString& copy) {
        checkKeyBeside(copy, kTestDBPassword);
        SqliteDb c;
        Recordset rs;
        QVERIFY(c.open(copy, kTestDBPassword, true, false, &e));
        QVERIFY(c.query(QStringLiteral("PRAGMA integrity_check"), {}, &rs, &e));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("ok"));
        QVERIFY(c.query(QStringLiteral("SELECT name || '/' || bigo FROM tvoffice WHERE code = 7"), {}, &rs, &e));
        QCOMPARE(rs.field(0).toString(), QStringLiteral("한빛차고지/백업 확인"));
    };

    const QStringList before = backups(ServerBackupFolder());
    env.modal.push(choose(bcServer));
    QVERIFY(ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/')));
    QVERIFY2(BackupDone(), qPrintable(env.messages.last()));
    QStringList made = backups(ServerBackupFolder());
    for (const QString& old : before) made.removeOne(old);
    QCOMPARE(made.size(), 1);
    whole(ServerBackupFolder() + QLatin1Char('/') + made[0]);

    // 자료백업 in the same run after the program was started again.
    ResetBackupDone();
    env.messages.answer(seam::kResYes);
    env.fileDialogs.answers = {usb};
    QVERIFY2(ExecBackUp(bkDisk, true, QString(), g_sDBPath + QLatin1Char('/')), qPrintable(env.messages.last()));
    QCOMPARE(backups(usb).size(), 1);
    whole(usb + QLatin1Char('/') + backups(usb).value(0));
    QVERIFY(!env.messages.saw(QStringLiteral("데이터 백업이 실패되었습니다.")));
}

QTEST_MAIN(ToolsBackupTest)
#include "test_tools_backup.moc"
