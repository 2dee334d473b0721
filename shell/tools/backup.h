// The backup: a consistent snapshot of the open database written in-process
// into a dated file, from the menu or when the program closes.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>
#include <functional>

class SqliteDb;

// Choices of the exit dialog (its Result).
enum BackupChoice { bcServer = 0, bcDisk = 1, bcNoBackup = 2, bcCancel = 3 };

// The kind's word in the question's title ("하드", "서버", "AS").
QString BackupTitleWord(int nKind);
// Folder of the server backups (kept on this PC, below the program folder).
QString ServerBackupFolder();

// Copies the open database page by page under a read lock (the engine's
// backup), so the copy is one consistent state even while other PCs write.
// The new file is keyed with sPassword, private (0600) and checked before it
// takes its name; its key goes beside it in sTargetFile + ".key" (0600),
// which the admin tool's restore reads. Both are written whole under hidden
// names first; a failure leaves no file behind, a cut (power, a crash) no key
// without its copy, and the next backup into the folder clears what a cut
// left. A database file replaced under the program (a restore) is not copied.
// sError gets the reason in Korean (the folder refuses the file, the disk is
// full, the database's own fault with its file and what to do).
bool BackupDatabase(SqliteDb& src, const QString& sPassword, const QString& sTargetFile, QString* sError);

// Tests: called with its name before each file call a backup makes ("make
// key", "write key", "make copy", "copy", "sync copy", "rename copy", "rename key", "sync
// folder"; "remove" and "rename key" for what a cut left). False fails the
// call as a refusing disk would; a throw cuts the backup off there, its
// files left as they are. An empty hook lets every call go.
using BackupFileCallHook = std::function<bool(const QString& call)>;
void SetBackupFileCallHook(BackupFileCallHook hook);

// A backup was made in this run: no further backup is offered.
bool BackupDone();
void ResetBackupDone();  // tests

// The exit dialog "데이터 백업".
class FrmMsgBackUp final : public QDialog {
    Q_OBJECT
public:
    explicit FrmMsgBackUp(QWidget* parent = nullptr);
    int Result() const { return m_nResult; }

private:
    int m_nResult = bcCancel;
};
