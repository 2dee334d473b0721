// The main window's tools: painted background, backup, network setup and drive
// mapping, reinstall launcher, home page and remote support. The main window and
// start-up call these; their implementations live in this folder.
#pragma once

#include <QString>

#include <functional>

class QMdiArea;
class QWidget;

// Background of the main window's MDI area.
void LoadMainBG(QMdiArea* area);
void ReDrawMainBG(QMdiArea* area);
void FreeMainBG(QMdiArea* area);
// The seven background commands (1 tile, 2 centre, 3 change logo, 4 no logo,
// 5 default logo, 6 change colour, 7 default colour).
void SetMainBackground(int nCmd, QMdiArea* area);

// Backup kinds.
enum BackupKind { bkDisk = 0, bkServer = 1, bkAS = 2, bkDiskAuto = 3 };
// The backup command: true when a backup was made (the main window then closes).
bool ExecBackUp(int nKind, bool bAsk, const QString& sKeepForm, const QString& sBackupPath);
// The exit-time backup dialog: false when the user cancels the exit. A choice
// that allowChoice refuses (it has said why) brings the dialog back.
bool ExecBackUpAuto(const QString& sKeepForm, const QString& sBackupPath,
                    const std::function<bool(int nChoice)>& allowChoice = {});

// Reinstall launcher: true when the updater was started (the main window then closes).
bool GoReInst(const QString& sDBFoldName, const QString& sExeName);
void GoHomePage();
void GoRemoteSupport();
// Asks sPrompt (unless bNoAsk), then opens the address with the desktop.
void GoURL(const QString& sURL, const QString& sPrompt, bool bNoAsk);
// Opens the address with the desktop; when no program opened it (the answer
// may come later), a box says so and shows the address.
void OpenURL(const QString& sURL);
// The addresses from install.ini: HomePage (the host, opened as http:// when it
// names no scheme) and RemoteSupportBase followed by "/orvel"; "" when unset.
QString HomePageURL();
QString RemoteSupportURL();

// FrmTool_NTSetup, shown modally.
void ShowNetworkSetup(QWidget* parent);

// Drive mapping through the network seam: the drive mapped, or "" after its own message.
// A drive is a folder named like a drive letter ("H:") in DrivesRoot(); the
// network backend makes it stand for the mounted share. sDrive may be a drive
// letter ("K:", "K:\data"), a drive folder or any folder below one.
QString MapNetworkDrive(const QString& sServerPath, const QString& sPassword, const QString& sDrive,
                        bool bRetry);
bool AddDriveConnection(const QString& sDrive, const QString& sRemotePath, const QString& sPassword,
                        const QString& sUserName, QString* sError = nullptr);
bool CancelDriveConnection(const QString& sDrive);
// The user's folder of drives (beside the settings store) and an override for tests.
QString DrivesRoot();
void SetDrivesRoot(const QString& dir);
// The drive a folder lies on; "" when it lies on none.
QString DriveOfFolder(const QString& sFolder);
// A folder given with a drive letter ("H:", "H:\\DBS") as the path it stands
// for in the drives folder; any other text unchanged.
QString DriveFolderPath(const QString& sFolder);

// Binds the SMB backend (GVfs, or a CIFS mount point named in the settings) as
// seam::network(); the application calls it once at start.
void BindProductionNetwork();
