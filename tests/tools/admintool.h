// The admin tool run as a process, as an installer runs it, and the files a
// restore is checked by.
#pragma once

#include "installsettings.h"
#include "sqlitedb.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct Run {
    int code = -1;
    QString out;
    QString err;
};

// inChild runs in the child before the tool starts (another account's uid).
// env: the tool's environment, when not this process's own.
inline Run admin(const QString& home, const QStringList& args, const QByteArray& input = {},
                 const std::function<void()>& inChild = {}, const std::optional<QProcessEnvironment>& env = {})
{
    QProcess p;
    if (env) p.setProcessEnvironment(*env);
    if (inChild) p.setChildProcessModifier(inChild);
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForStarted()) return {};
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

inline QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// A backup of a second installation: the copy and its key file.
struct Backup {
    QString file;
    QString key;
};

// The copy holds users 00 and 07 (LEE); it lies in folder with its key file.
inline Backup makeBackup(const QString& folder, const QString& sourceHome)
{
    Backup b;
    if (admin(sourceHome, {QStringLiteral("init")}).code != 0) return b;
    admin(sourceHome, {QStringLiteral("add-user"), QStringLiteral("07"), QStringLiteral("lee"), QStringLiteral("이백업")});
    InstallSettings inst;
    InstallSettings::load(sourceHome, &inst);
    QDir().mkpath(folder);
    b.file = folder + QStringLiteral("/dbMain_20261214_093000.mdb");
    b.key = inst.dbPassword;
    if (!QFile::copy(sourceHome + QStringLiteral("/DBS/dbMain.mdb"), b.file)) return {};
    if (!InstallSettings::saveKeyFile(b.file + QStringLiteral(".key"), b.key)) return {};
    return b;
}

// The users of a database file opened with key ("00,07"); empty when it does
// not open whole with it.
inline QString usersOf(const QString& db, const QString& key)
{
    SqliteDb c;
    DbError e;
    Recordset rs;
    if (!c.open(db, key, false, false, &e) || !c.query(QStringLiteral("PRAGMA quick_check"), {}, &rs, &e)
        || rs.eof() || rs.field(0).toString() != QLatin1String("ok")
        || !c.query(QStringLiteral("SELECT group_concat(code) FROM (SELECT code FROM local_user ORDER BY code)"), {}, &rs, &e)
        || rs.eof())
        return {};
    return rs.field(0).toString();
}

// The Latin words of a message once its paths and the names it may give
// (files, commands) are taken out: an engine's English text would stay.
inline QStringList latinWords(QString message, const QStringList& paths)
{
    for (const QString& p : paths) message.remove(p);
    static const QRegularExpression allowed(QStringLiteral(
        "tovan_insa_admin|--home|install\\.ini|\\[Install\\]|DBPassword|\\.?dbMain(_\\w+)?\\.mdb(\\.restore|\\.key)?(\\.kept)?(\\.part)?|\\.key|\\binit\\b|\\brestore\\b|"
        "\\bsync\\b|\\bMB\\b|\\bUSB\\b|\\bDBS\\b|\\bBackup\\b|\\bPC\\b"));
    message.remove(allowed);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    QStringList words;
    for (auto it = word.globalMatch(message); it.hasNext();) words << it.next().captured();
    return words;
}
