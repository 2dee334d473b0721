#include "backup.h"

#include "appglobals.h"
#include "backupfolder.h"
#include "filecopy.h"
#include "globals.h"
#include "dbplace.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"
#include "startup.h"
#include "toolcommands.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cerrno>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

bool& backupDone()
{
    static bool b = false;
    return b;
}

BackupFileCallHook& fileCallHook()
{
    static BackupFileCallHook h;
    return h;
}

// Every file call of a backup passes here first; false: the call fails as a
// refusing disk would make it fail.
bool allowed(const char* call)
{
    return !fileCallHook() || fileCallHook()(QString::fromLatin1(call));
}

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

// One rename, never the copy QFile::rename falls back to (a copy cut short
// would stand under the final name). The names were free when the backup began.
bool renameFile(const QString& from, const QString& to, int* savedErrno)
{
    errno = 0;
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return true;
    *savedErrno = errno;
    return false;
}

// The file's data on the disk before its name is given to it.
bool syncFile(const QString& path, int* savedErrno)
{
#ifdef Q_OS_WIN
    QFile f(path);
    if (f.open(QIODevice::ReadWrite) && ::_commit(f.handle()) == 0) return true;
#else
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0 && ::fsync(fd) == 0) {
        ::close(fd);
        return true;
    }
    if (fd >= 0) ::close(fd);
#endif
    *savedErrno = errno;
    return false;
}

// The renames on the disk. A file system that cannot sync a folder (it keeps
// no such order, or refuses the call) is no failure of the backup.
bool syncFolder(const QString& folder, int* savedErrno)
{
#ifdef Q_OS_WIN
    Q_UNUSED(folder);
    Q_UNUSED(savedErrno);
    return allowed("sync folder");
#else
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return allowed("sync folder");
    if (!allowed("sync folder")) {
        ::close(fd);
        *savedErrno = EIO;
        return false;
    }
    const int rc = ::fsync(fd);
    const int saved = errno;
    ::close(fd);
    if (rc == 0 || saved == EINVAL || saved == ENOTSUP || saved == EBADF) return true;
    *savedErrno = saved;
    return false;
#endif
}

// The hidden files a backup writes before they take their names.
QString copyPartOf(const QString& target) { return BackupFolder::copyPartOf(target); }
QString keyPartOf(const QString& target) { return BackupFolder::keyPartOf(target); }

void removeParts(const QString& target)
{
    const QString part = copyPartOf(target);
    QFile::remove(part);
    QFile::remove(part + QStringLiteral("-journal"));
    QFile::remove(keyPartOf(target));
}

// A fault of the database being copied, said in Korean with its file and
// what to do, whatever the engine called it.
QString sourceFailure(const DbError& e)
{
    const QString file = nativePath(e.file);
    const QString known = DbFaultText(e);
    if (!known.isEmpty()) return known.contains(file) ? known : known + QStringLiteral("\r\n") + file;
    return QStringLiteral("데이터베이스를 읽는 중 오류(") + QString::number(e.number) + QStringLiteral(")가 발생하여 백업하지 못했습니다.\r\n")
           + file + QStringLiteral("\r\n프로그램을 다시 시작한 뒤 다시 백업하세요.");
}

// A file of the backup that could not be written, said as for any file the
// program writes; a full disk also says what to do.
QString backupWriteFailure(const QString& folder, int errnoValue)
{
    const QString why = FileWriteFailureReason(folder, errnoValue);
    if (errnoValue != ENOSPC && errnoValue != EDQUOT) return why;
    return why + QStringLiteral("\r\n디스크의 빈 공간을 확보한 뒤 다시 백업하세요.");
}

// Why the copy could not be made when the folder or disk of the copy is at
// fault, said as for any file the program writes; "" for a fault of the
// database being copied.
QString copyFailure(const QString& folder, int rc, int systemErrno)
{
    switch (rc & 0xff) {
    case SQLITE_FULL: return backupWriteFailure(folder, ENOSPC);
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM: return backupWriteFailure(folder, systemErrno);
    case SQLITE_IOERR:
        if (rc != SQLITE_IOERR_READ && rc != SQLITE_IOERR_SHORT_READ) return backupWriteFailure(folder, systemErrno);
        return {};
    default: return {};
    }
}

// A fault of the copy's own file, in Korean whatever the engine called it.
QString destFailure(const QString& folder, int rc, int systemErrno)
{
    const QString why = copyFailure(folder, rc, systemErrno);
    if (!why.isEmpty()) return why;
    return QStringLiteral("백업 파일을 만드는 중 오류(") + QString::number(rc) + QStringLiteral(")가 발생했습니다.\r\n") + folder
           + QStringLiteral("\r\n다른 폴더에 다시 백업해 보세요.");
}

// The first free name for a backup in the folder (two backups in one second
// do not overwrite each other).
QString freeTarget(const QString& folder, const QDateTime& when)
{
    QString path = QDir(folder).filePath(InstallSettings::backupFileName(when));
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(InstallSettings::keyFileOf(path)); ++n)
        path = QDir(folder).filePath(InstallSettings::backupFileName(when, n));
    return path;
}

// The server and AS backups go into the program folder; the disk backup where the user chooses.
bool inProgramFolder(int nKind) { return nKind == bkServer || nKind == bkAS; }

QString chooseFolder(int nKind)
{
    if (inProgramFolder(nKind)) {
        const QString f = ServerBackupFolder();
        ProgramFolder::makePrivateFolder(f);
        return f;
    }
    return seam::fileDialogs().folder(nullptr, QStringLiteral("백업할 폴더 선택"), QDir::homePath());
}

// Whether src itself is damaged (its own quick check), and the fault to say.
bool sourceDamaged(SqliteDb& src, DbError* out)
{
    Recordset rs;
    if (!src.query(QStringLiteral("PRAGMA quick_check(1)"), {}, &rs, out)) return true;
    if (!rs.eof() && rs.field(0).toString() == QLatin1String("ok")) return false;
    *out = DbError(SQLITE_CORRUPT, rs.eof() ? QString() : rs.field(0).toString());
    out->engine = true;
    out->file = src.path();
    out->reading = true;
    return true;
}

// A copy failed in a way the engine names no better (SQLCipher's page check
// fails a copy as a plain error): the source's damage when it is damaged.
DbError damageOf(SqliteDb& src, const DbError& fault)
{
    const int primary = fault.number & 0xff;
    if (primary != SQLITE_ERROR && primary != SQLITE_CORRUPT && primary != SQLITE_NOTADB) return fault;
    DbError damaged;
    return sourceDamaged(src, &damaged) ? damaged : fault;
}

// The engine's copy of src into the (empty, private) file part, checked;
// "" when it is sound, else why not.
QString copyInto(SqliteDb& src, const QString& sPassword, const QString& part, const QString& folder)
{
    // The read lock first, through a statement of the connection: a wait on
    // another PC's lock asks as any read does, and a 취소 ends the backup.
    DbError e;
    const bool ownRead = !src.inTransaction();
    if (ownRead && !src.execScript(QStringLiteral("BEGIN"), &e)) return sourceFailure(e);
    struct EndRead {
        SqliteDb& db;
        bool own;
        ~EndRead()
        {
            DbError ignored;
            if (own && db.inTransaction()) db.execScript(QStringLiteral("ROLLBACK"), &ignored);
        }
    } endRead{src, ownRead};
    Recordset rs;
    if (!src.query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &rs, &e))
        return sourceFailure(damageOf(src, e));

    SqliteDb dest;
    if (!dest.open(part, sPassword, false, true, &e)) return destFailure(folder, e.number, 0);
    sqlite3_backup* b = sqlite3_backup_init(dest.handle(), "main", src.handle(), "main");
    if (!b) return destFailure(folder, sqlite3_extended_errcode(dest.handle()), sqlite3_system_errno(dest.handle()));
    // All pages in one step under the one read lock: one consistent state.
    const int rc = sqlite3_backup_step(b, -1);
    const int rcFinish = sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE || rcFinish != SQLITE_OK) {
        const int failed = rc != SQLITE_DONE ? rc : rcFinish;
        const int extended = (sqlite3_extended_errcode(dest.handle()) & 0xff) == (failed & 0xff)
                                 ? sqlite3_extended_errcode(dest.handle())
                                 : failed;
        const QString why = copyFailure(folder, extended, sqlite3_system_errno(dest.handle()));
        if (!why.isEmpty()) return why;
        DbError fault(extended, QString::fromUtf8(sqlite3_errstr(extended)));
        fault.engine = true;
        fault.file = src.path();
        fault.reading = true;
        return sourceFailure(damageOf(src, fault));
    }
    if (!dest.query(QStringLiteral("PRAGMA quick_check"), {}, &rs, &e))
        return destFailure(folder, e.number, sqlite3_system_errno(dest.handle()));
    if (rs.eof() || rs.field(0).toString() != QLatin1String("ok")) {
        DbError damaged;
        if (sourceDamaged(src, &damaged)) return sourceFailure(damaged);
        return QStringLiteral("백업한 사본을 검사하니 온전하지 않아 지웠습니다.\r\n") + folder
               + QStringLiteral("\r\n백업할 디스크를 확인하고 다른 폴더에 다시 백업해 보세요.");
    }
    return {};
}

}  // namespace

QString BackupTitleWord(int nKind)
{
    switch (nKind) {
    case bkServer: return QStringLiteral("서버");
    case bkAS: return QStringLiteral("AS");
    default: return QStringLiteral("하드");
    }
}

QString ServerBackupFolder() { return ProgramFolder::file(QStringLiteral("Backup")); }

bool BackupDone() { return backupDone(); }
void ResetBackupDone() { backupDone() = false; }

void SetBackupFileCallHook(BackupFileCallHook hook) { fileCallHook() = std::move(hook); }

bool BackupDatabase(SqliteDb& src, const QString& sPassword, const QString& sTargetFile, QString* sError)
{
    auto failWith = [sError](const QString& why) {
        if (sError) *sError = why;
        return false;
    };
    if (!src.isOpen()) return failWith(QStringLiteral("열려 있는 데이터베이스가 없습니다."));
    const QFileInfo target(sTargetFile);
    const QString folder = target.absolutePath();
    if (!target.absoluteDir().exists()) return failWith(QStringLiteral("백업할 폴더가 없습니다: ") + folder);
    // What a cut backup or restore left there (a restore's kept copy of the
    // replaced database takes its name and key).
    BackupFolder::clearLeftovers(folder, src.path(), /*restoreHeld=*/false, [](const char* call) { return allowed(call); });
    if (target.exists()) return failWith(QStringLiteral("같은 이름의 파일이 이미 있습니다: ") + sTargetFile);
    const QString keyFile = InstallSettings::keyFileOf(sTargetFile);
    if (QFileInfo::exists(keyFile)) return failWith(QStringLiteral("같은 이름의 파일이 이미 있습니다: ") + keyFile);
    // A file a restore has put in the database's place is not the one this
    // program works on: neither is backed up as the newest state.
    DbError replaced;
    if (!src.checkFile(&replaced)) return failWith(sourceFailure(replaced));

    // The order keeps every cut sound: the key, then the copy, written whole
    // under hidden names; the copy takes its name, then the key. A cut leaves
    // hidden files (cleared by the next backup) or a copy whose key waits
    // under its hidden name (given its name by the next backup), never a key
    // without its copy.
    const QString part = copyPartOf(sTargetFile);
    const QString keyPart = keyPartOf(sTargetFile);
    removeParts(sTargetFile);
    auto dropWith = [&](const QString& why) {
        removeParts(sTargetFile);
        return failWith(why);
    };
    // Each file is made here first, private from its first byte (the copy is
    // personal data wherever it lies), where the failure tells why the folder
    // refuses a file (the engine's open retries read-only and loses it).
    auto makePrivate = [&](const char* call, const QString& path) {
        QFile made(path);
        errno = 0;
        if (allowed(call) && made.open(QIODevice::WriteOnly | QIODevice::NewOnly, ProgramFolder::kPrivateFileMode))
            return QString();
        return backupWriteFailure(folder, WriteErrnoOf(made.errorString(), errno));
    };
    int why = 0;
    QString refused = makePrivate("make key", keyPart);
    if (!refused.isEmpty()) return dropWith(refused);
    if (!allowed("write key") || !InstallSettings::saveKeyFile(keyPart, sPassword))
        return dropWith(QStringLiteral("백업의 암호 파일을 쓸 수 없습니다: ") + keyFile + QStringLiteral("\r\n")
                        + backupWriteFailure(folder, errno));
    // The engine takes the empty file for a new database.
    refused = makePrivate("make copy", part);
    if (!refused.isEmpty()) return dropWith(refused);
    if (!allowed("copy")) return dropWith(backupWriteFailure(folder, EIO));
    const QString copyFault = copyInto(src, sPassword, part, folder);
    if (!copyFault.isEmpty()) return dropWith(copyFault);
    if (!allowed("sync copy") || !syncFile(part, &why)) return dropWith(backupWriteFailure(folder, why));
    // Replaced while it was copied: what was copied is the old file.
    if (!src.checkFile(&replaced)) return dropWith(sourceFailure(replaced));
    if (!allowed("rename copy") || !renameFile(part, sTargetFile, &why))
        return dropWith(QStringLiteral("백업 파일의 이름을 정할 수 없습니다: ") + sTargetFile + QStringLiteral("\r\n")
                        + backupWriteFailure(folder, why));
    if (!allowed("rename key") || !renameFile(keyPart, keyFile, &why)) {
        // The copy goes first: a cut between leaves a hidden key, never a key alone.
        QFile::remove(sTargetFile);
        return dropWith(QStringLiteral("백업의 암호 파일의 이름을 정할 수 없습니다: ") + keyFile + QStringLiteral("\r\n")
                        + backupWriteFailure(folder, why));
    }
    if (!syncFolder(folder, &why)) {
        // The key goes first: a cut between leaves a copy without its key, never a key alone.
        QFile::remove(keyFile);
        QFile::remove(sTargetFile);
        return failWith(backupWriteFailure(folder, why));
    }
    return true;
}

bool ExecBackUp(int nKind, bool bAsk, const QString& sKeepForm, const QString& sBackupPath)
{
    if (backupDone()) return false;
    // Only the server (or a PC working alone) holds the database itself.
    if (g_nCSType != 0) {
        ShowInfoMsg(QStringLiteral("이기능은 서버에서만 가능합니다."), AppTitle());
        return false;
    }
    if (!g_oConn || !g_oConn->isOpen()) {
        ShowWarnMsg(QStringLiteral("데이터 백업이 실패되었습니다.\r\n열려 있는 데이터베이스가 없습니다."), AppTitle());
        return false;
    }
    if (bAsk) {
        const int r = seam::messages().show(
            QStringLiteral("안전한 백업을 위하여 현재 사용중인 ") + g_sAppName
                + QStringLiteral(" 프로그램을 종료합니다.\r\n계속하시겠습니까?"),
            QStringLiteral("데이터 백업(") + BackupTitleWord(nKind) + QLatin1Char(')'),
            seam::kYesNo | seam::kQuestion);
        if (r != seam::kResYes) return false;
    }
    if (!sKeepForm.isEmpty()) UnloadFormsExcept(sKeepForm);
    if (!sBackupPath.isEmpty())
        SettingsStore::SaveSetting(QStringLiteral("Backup"), QStringLiteral("DB경로"), QStringLiteral("경로"),
                                   sBackupPath);

    const QString folder = chooseFolder(nKind);
    if (folder.isEmpty()) return false;  // the folder choice was cancelled
    const QString target = freeTarget(folder, seam::clock().now());
    QString why;
    // The key of the database copied (a client's is its server's), never install.ini's own.
    if (!BackupDatabase(*g_oConn, ConnectedDatabaseKey(), target, &why)) {
        ShowWarnMsg(QStringLiteral("데이터 백업이 실패되었습니다.\r\n") + why, AppTitle());
        return false;
    }
    backupDone() = true;
    ShowInfoMsg(QStringLiteral("데이터 백업이 완료되었습니다.\r\n") + target + QStringLiteral("\r\n")
                    + InstallSettings::keyFileOf(target) + QStringLiteral(" (암호 파일: 복원할 때 함께 필요합니다)"),
                AppTitle());
    return true;
}

bool ExecBackUpAuto(const QString& sKeepForm, const QString& sBackupPath,
                    const std::function<bool(int nChoice)>& allowChoice)
{
    if (backupDone()) return true;
    int choice = bcCancel;
    do {
        FrmMsgBackUp dlg;
        seam::modal().exec(&dlg);
        choice = dlg.Result();
    } while (allowChoice && !allowChoice(choice));
    switch (choice) {
    case bcServer:
    case bcDisk: {
        if (ExecBackUp(choice == bcServer ? bkServer : bkDisk, false, sKeepForm, sBackupPath)) return true;
        // No backup was made: the user decides whether to leave anyway.
        const int r = seam::messages().show(
            QStringLiteral("데이터 백업이 되지 않았습니다.\r\n그래도 프로그램을 종료하시겠습니까?"), AppTitle(),
            seam::kYesNo | seam::kQuestion | seam::kDefaultButton2);
        return r == seam::kResYes;
    }
    case bcNoBackup: return true;
    default: return false;
    }
}

// --- the exit dialog ---

FrmMsgBackUp::FrmMsgBackUp(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmMsgBackUp"));
    setWindowTitle(QStringLiteral("데이터 백업"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);

    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(QStringLiteral("데이터 백업"), this);
    QFont hf = heading->font();
    hf.setPointSizeF(hf.pointSizeF() * 1.6);
    hf.setBold(true);
    heading->setFont(hf);
    layout->addWidget(heading);
    auto* body = new QLabel(QStringLiteral("프로그램의 안전한 사용을 위하여\n"
                                           "현재까지 작업한 데이터를 보관하십시오.\n"
                                           "데이터 문제 발생 시 보관한 파일로 복구가 가능합니다."),
                            this);
    layout->addWidget(body);
    layout->addSpacing(12);

    auto* row = new QHBoxLayout;
    const QString captions[4] = {QStringLiteral("서버백업"), QStringLiteral("하드백업"), QStringLiteral("종 료"),
                                 QStringLiteral("취 소")};
    for (int i = 0; i < 4; ++i) {
        auto* btn = new QPushButton(captions[i], this);
        btn->setObjectName(QStringLiteral("cmdResult") + QString::number(i));
        btn->setAutoDefault(i == bcDisk);
        btn->setDefault(i == bcDisk);
        connect(btn, &QPushButton::clicked, this, [this, i]() {
            m_nResult = i;
            if (i == bcCancel)
                reject();
            else
                accept();
        });
        row->addWidget(btn);
    }
    layout->addLayout(row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
