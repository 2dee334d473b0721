// The admin tool run with its file calls at one path counted, and the Nth of
// them failed as a faulty disk's or raced by a link swapped in at the name
// (the shim preloaded into it, tests/support/fileshim.c).
#pragma once

#include "admintool.h"

#include <QFile>
#include <QProcessEnvironment>

#include <functional>
#include <sys/stat.h>

struct FileCalls {
    QString at;                              // the path, as the file lies ("...*": every path it begins)
    QString calls = QStringLiteral("open");  // "open", "mkdir", "stat", comma separated
    int when = 0;                            // the counted call acted at; 0: only counted
    QString what;                            // "eio", or "link:TARGET"
    QString owner;                           // "UID:GID" the swapped-in link is given to
    QString log;                             // a line per counted call
};

inline Run adminWithCalls(const FileCalls& f, const QString& home, const QStringList& args, const QByteArray& input = {},
                          const std::function<void()>& inChild = {})
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(TOVAN_FILESHIM));
    // Under the sanitizers the shim is loaded before their runtime.
    if (env.contains(QStringLiteral("ASAN_OPTIONS")))
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
    env.insert(QStringLiteral("TOVAN_SHIM_AT"), f.at);
    env.insert(QStringLiteral("TOVAN_SHIM_CALLS"), f.calls);
    if (f.when > 0) env.insert(QStringLiteral("TOVAN_SHIM_WHEN"), QString::number(f.when));
    if (!f.what.isEmpty()) env.insert(QStringLiteral("TOVAN_SHIM_DO"), f.what);
    if (!f.owner.isEmpty()) env.insert(QStringLiteral("TOVAN_SHIM_OWNER"), f.owner);
    if (!f.log.isEmpty()) env.insert(QStringLiteral("TOVAN_SHIM_LOG"), f.log);
    return admin(home, args, input, inChild, env);
}

// A log any account the tool becomes may write to, empty.
inline bool freshCallLog(const QString& log)
{
    QFile f(log);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && (f.close(), ::chmod(QFile::encodeName(log).constData(), 0666) == 0);
}

// The calls a run counted.
inline int countedCalls(const QString& log)
{
    QFile f(log);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    return int(f.readAll().count('\n'));
}
