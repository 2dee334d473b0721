// The backup: a consistent snapshot of the open database written in-process
// into a dated file, from the menu or when the program closes.
#pragma once

#include <QDateTime>
#include <QDialog>
#include <QString>

class SqliteDb;

// Choices of the exit dialog (its Result).
enum BackupChoice { bcServer = 0, bcDisk = 1, bcNoBackup = 2, bcCancel = 3 };

// The kind's word in the question's title ("하드", "서버", "AS").
QString BackupTitleWord(int nKind);
// "dbMain_YYYYMMDD_HHMMSS.mdb"
QString BackupFileName(const QDateTime& when);
// Folder of the server backups (kept on this PC, below the program folder).
QString ServerBackupFolder();

// Copies the open database page by page under a read lock (the engine's
// backup), so the copy is one consistent state even while other PCs write.
// The new file is keyed with sPassword and checked before it takes its name;
// its key goes beside it in sTargetFile + ".key" (0600), which the admin
// tool's restore reads; a failure leaves no file behind. sError gets the reason (in Korean where
// the file could not be written: the folder refuses it, the disk is full).
bool BackupDatabase(SqliteDb& src, const QString& sPassword, const QString& sTargetFile, QString* sError);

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
