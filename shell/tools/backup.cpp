#include "backup.h"

#include "appglobals.h"
#include "filecopy.h"
#include "globals.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"
#include "startup.h"
#include "toolcommands.h"

#include <sqlcipher/sqlite3.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <cerrno>

namespace {

bool& backupDone()
{
    static bool b = false;
    return b;
}

QString errText(sqlite3* db, int rc)
{
    const QString msg = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
    return QStringLiteral("(") + QString::number(rc) + QStringLiteral(") ") + msg;
}

// A backup file that could not be written says why as any other file the
// program writes (the folder cannot be written, the disk is full); other
// faults keep the engine's text.
QString writeFailure(const QString& folder, int rc, int systemErrno, const QString& engineText)
{
    switch (rc & 0xff) {
    case SQLITE_FULL: return FileWriteFailureReason(folder, ENOSPC);
    case SQLITE_CANTOPEN:
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_IOERR: return FileWriteFailureReason(folder, systemErrno);
    default: return engineText;
    }
}

// The first free name for a backup in the folder (two backups in one second
// do not overwrite each other).
QString freeTarget(const QString& folder, const QDateTime& when)
{
    const QString base = BackupFileName(when);
    QString path = QDir(folder).filePath(base);
    const QString stem = base.left(base.size() - 4);
    for (int n = 2; QFileInfo::exists(path) || QFileInfo::exists(InstallSettings::keyFileOf(path)); ++n)
        path = QDir(folder).filePath(stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".mdb"));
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

}  // namespace

QString BackupTitleWord(int nKind)
{
    switch (nKind) {
    case bkServer: return QStringLiteral("서버");
    case bkAS: return QStringLiteral("AS");
    default: return QStringLiteral("하드");
    }
}

QString BackupFileName(const QDateTime& when)
{
    return QStringLiteral("dbMain_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss")) + QStringLiteral(".mdb");
}

QString ServerBackupFolder() { return ProgramFolder::file(QStringLiteral("Backup")); }

bool BackupDone() { return backupDone(); }
void ResetBackupDone() { backupDone() = false; }

bool BackupDatabase(SqliteDb& src, const QString& sPassword, const QString& sTargetFile, QString* sError)
{
    auto failWith = [sError](const QString& why) {
        if (sError) *sError = why;
        return false;
    };
    if (!src.isOpen()) return failWith(QStringLiteral("열려 있는 데이터베이스가 없습니다."));
    const QFileInfo target(sTargetFile);
    if (!target.absoluteDir().exists())
        return failWith(QStringLiteral("백업할 폴더가 없습니다: ") + target.absolutePath());
    if (target.exists()) return failWith(QStringLiteral("같은 이름의 파일이 이미 있습니다: ") + sTargetFile);
    const QString keyFile = InstallSettings::keyFileOf(sTargetFile);
    if (QFileInfo::exists(keyFile)) return failWith(QStringLiteral("같은 이름의 파일이 이미 있습니다: ") + keyFile);

    // Written under a temporary name, renamed only when complete and sound.
    const QString part = target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part");
    auto cleanup = [&part]() {
        QFile::remove(part);
        QFile::remove(part + QStringLiteral("-journal"));
    };
    cleanup();
    // Made here, where the failure tells why the folder refuses a file (the
    // engine's open retries read-only and loses it); the engine takes the
    // empty file for a new database.
    {
        QFile made(part);
        errno = 0;
        if (!made.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return failWith(FileWriteFailureReason(target.absolutePath(), WriteErrnoOf(made.errorString(), errno)));
    }

    {
        SqliteDb dest;
        DbError e;
        if (!dest.open(part, sPassword, false, true, &e)) {
            cleanup();
            return failWith(writeFailure(target.absolutePath(), e.number, 0,
                                         QStringLiteral("백업 파일을 만들 수 없습니다: ") + e.description));
        }
        sqlite3_backup* b = sqlite3_backup_init(dest.handle(), "main", src.handle(), "main");
        if (!b) {
            const QString why = errText(dest.handle(), sqlite3_errcode(dest.handle()));
            dest.close();
            cleanup();
            return failWith(why);
        }
        // All pages in one step under one read lock: one consistent state.
        // A writer of another PC holding its commit lock makes us wait.
        const QDeadlineTimer deadline(SqliteDb::kBusyTimeoutMs);
        int rc = SQLITE_OK;
        for (;;) {
            rc = sqlite3_backup_step(b, -1);
            if (rc == SQLITE_DONE) break;
            if ((rc == SQLITE_BUSY || rc == SQLITE_LOCKED) && !deadline.hasExpired()) {
                QThread::msleep(50);
                continue;
            }
            break;
        }
        const int rcFinish = sqlite3_backup_finish(b);
        if (rc != SQLITE_DONE || rcFinish != SQLITE_OK) {
            const int failed = rc != SQLITE_DONE ? rc : rcFinish;
            const QString why = writeFailure(target.absolutePath(), failed, sqlite3_system_errno(dest.handle()),
                                             errText(dest.handle(), failed));
            dest.close();
            cleanup();
            return failWith(why);
        }
        Recordset rs;
        if (!dest.query(QStringLiteral("PRAGMA quick_check"), {}, &rs, &e) || rs.eof()
            || rs.field(0).toString() != QLatin1String("ok")) {
            dest.close();
            cleanup();
            return failWith(QStringLiteral("백업 파일 검사에 실패했습니다. ") + e.description);
        }
        dest.close();
    }
    // The key goes with the copy, so that a new installation can open it.
    if (!InstallSettings::saveKeyFile(keyFile, sPassword)) {
        cleanup();
        return failWith(QStringLiteral("백업의 암호 파일을 쓸 수 없습니다: ") + keyFile);
    }
    if (!QFile::rename(part, sTargetFile)) {
        cleanup();
        QFile::remove(keyFile);
        return failWith(QStringLiteral("백업 파일의 이름을 정할 수 없습니다: ") + sTargetFile);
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
    InstallSettings install;
    InstallSettings::load(ProgramFolder::path(), &install);
    const QString target = freeTarget(folder, seam::clock().now());
    QString why;
    if (!BackupDatabase(*g_oConn, install.dbPassword, target, &why)) {
        ShowWarnMsg(QStringLiteral("데이터 백업이 실패되었습니다.\r\n") + why, AppTitle());
        return false;
    }
    // A backup in the program folder is its user's alone; one on a chosen disk keeps the user's umask.
    // Its key file is its user's alone wherever it lies.
    if (inProgramFolder(nKind)) QFile::setPermissions(target, ProgramFolder::kPrivateFileMode);
    backupDone() = true;
    ShowInfoMsg(QStringLiteral("데이터 백업이 완료되었습니다.\r\n") + target + QStringLiteral("\r\n")
                    + InstallSettings::keyFileOf(target) + QStringLiteral(" (암호 파일: 복원할 때 함께 필요합니다)"),
                AppTitle());
    return true;
}

bool ExecBackUpAuto(const QString& sKeepForm, const QString& sBackupPath)
{
    if (backupDone()) return true;
    int choice = bcCancel;
    {
        FrmMsgBackUp dlg;
        seam::modal().exec(&dlg);
        choice = dlg.Result();
    }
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
