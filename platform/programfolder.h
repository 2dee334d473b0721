// The program folder: DBS/, FormIni/, ExpExcel/, Image/, 사원사진/, dbs/, install.ini.
// Chosen at start: --home DIR, else $TOVAN_INSA_HOME, else $XDG_DATA_HOME/tovan_insa.
#pragma once

#include <QFileDevice>
#include <QString>
#include <QStringList>

namespace ProgramFolder {

// Picks the folder from the command line and the environment (does not create it).
QString resolve(const QStringList& args);
// The folder in use, without a trailing separator.
QString path();
void setPath(const QString& path);
// A path below the program folder.
QString file(const QString& relative);
// Folder of the read-only assets installed with the program (logo, pictures).
QString assetsDir();
// The same for a program in programDir (the folder of its executable).
QString assetsDirFor(const QString& programDir);
// An asset: the program folder's copy when it has one, else the installed one.
QString asset(const QString& relative);

// A path as a shell takes it as one word: quoted where it holds more than
// plain path letters.
QString shellWord(QString path);
// The admin tool's command line for a program folder (by default this one),
// as a user types it ("tovan_insa_admin init"; "--home DIR" added where the
// folder is not the one the tool finds by itself).
QString adminCommand(const QString& command, const QString& folder = {});

// The folders the program makes in the program folder (ExpExcel/, FormIni/,
// Backup/) and the files it writes there are its user's alone: the exports
// hold resident numbers, and a home other accounts may enter is common.
constexpr QFileDevice::Permissions kPrivateFolderMode =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;  // 0700
constexpr QFileDevice::Permissions kPrivateFileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;  // 0600
// Makes such a folder when missing, given 0700 (also when an earlier version
// made it open); false when it cannot be made, errno telling why. Where the
// file system keeps no modes (Windows, some shares) the folder is only made.
bool makePrivateFolder(const QString& dir);

}  // namespace ProgramFolder

// The per-user settings store (the platform's registry): one INI file per
// application name, sections and keys as the callers name them.
namespace SettingsStore {

// Folder holding the files; tests point it at a temporary folder.
QString root();
void setRoot(const QString& dir);
// The INI file of an application name (for messages that tell where to set a key).
QString filePath(const QString& app);
// The user's folder of drives (links named "H:" to mounted shares), beside
// the files; tests point it elsewhere.
QString drivesFolder();
void setDrivesFolder(const QString& dir);

QString GetSetting(const QString& app, const QString& section, const QString& key,
                   const QString& def = {});
void SaveSetting(const QString& app, const QString& section, const QString& key,
                 const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key = {});
QStringList GetSections(const QString& app);
QStringList GetKeys(const QString& app, const QString& section);

}  // namespace SettingsStore
