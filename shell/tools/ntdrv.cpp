// Drive mapping over the network seam. On this platform a "drive" is a folder
// named like a drive letter ("H:") in the user's drives folder; the network
// backend makes it stand for the mounted share.
#include "toolcommands.h"

#include "appglobals.h"
#include "programfolder.h"
#include "seams.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

void showBox(const QString& text)
{
    seam::messages().show(text, AppTitle(), seam::kOkOnly);
}

// How a message names a drive: its letter ("H:"), as the user knows it.
QString driveLetter(const QString& drive)
{
    const QString d = DriveOfFolder(drive);
    return d.isEmpty() ? drive : QFileInfo(d).fileName();
}

// A drive folder is in use when anything is there, a dangling link included
// (a remembered connection whose share is gone still holds its letter).
bool driveInUse(const QString& drive)
{
    const QFileInfo fi(drive);
    return fi.exists() || fi.isSymLink();
}

}  // namespace

QString DrivesRoot() { return SettingsStore::drivesFolder(); }

void SetDrivesRoot(const QString& dir) { SettingsStore::setDrivesFolder(dir); }

QString DriveOfFolder(const QString& sFolder)
{
    QString folder = sFolder.trimmed();
    static const QRegularExpression letter(QStringLiteral("^([A-Za-z]):"));
    const auto m = letter.match(folder);
    if (m.hasMatch()) return DrivesRoot() + QLatin1Char('/') + m.captured(1).toUpper() + QLatin1Char(':');
    const QString root = DrivesRoot() + QLatin1Char('/');
    folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (!folder.startsWith(root)) return {};
    const QString rest = folder.mid(root.size());
    const QString name = rest.section(QLatin1Char('/'), 0, 0);
    static const QRegularExpression driveName(QStringLiteral("^[A-Z]:$"));
    if (!driveName.match(name).hasMatch()) return {};
    return root + name;
}

QString DriveFolderPath(const QString& sFolder)
{
    static const QRegularExpression letter(QStringLiteral("^([A-Za-z]):([\\\\/].*)?$"));
    const auto m = letter.match(sFolder.trimmed());
    if (!m.hasMatch()) return sFolder;
    QString rest = m.captured(2);
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (rest.endsWith(QLatin1Char('/'))) rest.chop(1);
    return DrivesRoot() + QLatin1Char('/') + m.captured(1).toUpper() + QLatin1Char(':') + rest;
}

bool AddDriveConnection(const QString& sDrive, const QString& sRemotePath, const QString& sPassword,
                        const QString& sUserName, QString* sError)
{
    // The seam mounts with the user's own credentials; a password or a user
    // name other than the session's is not passed on.
    Q_UNUSED(sPassword);
    Q_UNUSED(sUserName);
    QDir().mkpath(DrivesRoot());
    QString err;
    const bool ok = seam::network().map(sDrive, sRemotePath, &err);
    if (sError) *sError = err;
    return ok;
}

bool CancelDriveConnection(const QString& sDrive)
{
    const QString drive = DriveOfFolder(sDrive);
    if (drive.isEmpty()) return false;
    QString err;
    return seam::network().unmap(drive, &err);
}

QString MapNetworkDrive(const QString& sServerPath, const QString& sPassword, const QString& sDrive,
                        bool bRetry)
{
    // 1. the drive: the one given, else the first free letter from H on
    QString drive;
    if (!sDrive.isEmpty()) {
        drive = DriveOfFolder(sDrive);
        if (drive.isEmpty()) {
            showBox(driveLetter(sDrive) + QStringLiteral("드라이브 연결이 실패되었습니다."));
            return {};
        }
    } else {
        for (char c = 'H'; c <= 'Z'; ++c) {
            const QString d = DrivesRoot() + QLatin1Char('/') + QLatin1Char(c) + QLatin1Char(':');
            if (!driveInUse(d)) {
                drive = d;
                break;
            }
        }
        if (drive.isEmpty()) {
            showBox(QStringLiteral("연결할 수 있는 네트워크 드라이브(H: ~ Z:)가 없습니다."));
            return {};
        }
    }
    // 2. map; 3. on failure, when asked, cancel the letter and try once more
    QString err;
    if (AddDriveConnection(drive, sServerPath, sPassword, QString(), &err)) return drive;
    if (bRetry) {
        CancelDriveConnection(drive);
        if (AddDriveConnection(drive, sServerPath, sPassword, QString(), &err)) return drive;
    }
    // 4: with the reason the mount tool or the backend gave
    QString text = driveLetter(drive) + QStringLiteral("드라이브 연결이 실패되었습니다.");
    if (!err.trimmed().isEmpty()) text += QStringLiteral("\r\n\r\n") + err.trimmed();
    showBox(text);
    return {};
}
