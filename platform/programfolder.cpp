#include "programfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

namespace ProgramFolder {
namespace {
QString& current()
{
    static QString p;
    return p;
}
}  // namespace

QString resolve(const QStringList& args)
{
    for (int i = 0; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--home")) return QDir::cleanPath(QDir(args[i + 1]).absolutePath());
    for (const QString& a : args)
        if (a.startsWith(QLatin1String("--home=")))
            return QDir::cleanPath(QDir(a.mid(7)).absolutePath());
    const QString env = qEnvironmentVariable("TOVAN_INSA_HOME");
    if (!env.isEmpty()) return QDir::cleanPath(QDir(env).absolutePath());
    QString xdg = qEnvironmentVariable("XDG_DATA_HOME");
    if (xdg.isEmpty()) xdg = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(xdg + QStringLiteral("/tovan_insa"));
}

QString path() { return current(); }

void setPath(const QString& p) { current() = QDir::cleanPath(p); }

QString file(const QString& relative) { return current() + QLatin1Char('/') + relative; }

QString assetsDirFor(const QString& programDir)
{
#ifdef TOVAN_ASSETS_DIR
    const QString installed = QStringLiteral(TOVAN_ASSETS_DIR);
#else
    const QString installed;
#endif
    // Next to the executable first (build tree), then share/ beside its bin/ (an
    // install or package placed under any prefix), then the configured prefix.
    const QString besides = programDir + QStringLiteral("/assets");
    if (QFileInfo(besides).isDir()) return besides;
    const QString underPrefix = QDir::cleanPath(programDir + QStringLiteral("/../share/tovan_insa"));
    if (QFileInfo(underPrefix).isDir()) return underPrefix;
    return installed;
}

QString assetsDir() { return assetsDirFor(QCoreApplication::applicationDirPath()); }

QString asset(const QString& relative)
{
    const QString own = file(relative);
    if (QFileInfo::exists(own)) return own;
    return assetsDir() + QLatin1Char('/') + relative;
}

QString shellWord(QString path)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_./+-]+$"));
    if (plain.match(path).hasMatch()) return path;
    return QLatin1Char('\'') + path.replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\'');
}

QString adminCommand(const QString& command, const QString& folder)
{
    QString line = QStringLiteral("tovan_insa_admin ");
    const QString dir = folder.isEmpty() ? current() : QDir::cleanPath(folder);
    if (dir != resolve({})) line += QStringLiteral("--home ") + shellWord(dir) + QLatin1Char(' ');
    return line + command;
}

bool makePrivateFolder(const QString& dir)
{
    if (!QDir().mkpath(dir)) return false;
    QFile::setPermissions(dir, kPrivateFolderMode);
    return true;
}

}  // namespace ProgramFolder

namespace SettingsStore {
namespace {
QString& rootRef()
{
    static QString r;
    return r;
}
QString fileFor(const QString& app)
{
    QString dir = rootRef();
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
              + QStringLiteral("/tovan_insa");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + app + QStringLiteral(".ini");
}
QString keyPath(const QString& section, const QString& key)
{
    return section + QLatin1Char('/') + key;
}
}  // namespace

QString root() { return rootRef(); }
QString filePath(const QString& app) { return fileFor(app); }
void setRoot(const QString& dir) { rootRef() = dir; }

namespace {
QString& drivesOverride()
{
    static QString d;
    return d;
}
}  // namespace

QString drivesFolder()
{
    if (!drivesOverride().isEmpty()) return drivesOverride();
    QString base = rootRef();
    if (base.isEmpty())
        base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/tovan_insa");
    return base + QStringLiteral("/drives");
}

void setDrivesFolder(const QString& dir) { drivesOverride() = dir; }

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& def)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    return s.value(keyPath(section, key), def).toString();
}

void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    s.setValue(keyPath(section, key), value);
    s.sync();
}

void DeleteSetting(const QString& app, const QString& section, const QString& key)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    if (key.isEmpty())
        s.remove(section);
    else
        s.remove(keyPath(section, key));
    s.sync();
}

QStringList GetSections(const QString& app)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    return s.childGroups();
}

QStringList GetKeys(const QString& app, const QString& section)
{
    QSettings s(fileFor(app), QSettings::IniFormat);
    s.beginGroup(section);
    return s.childKeys();
}

}  // namespace SettingsStore
