// A benchmark's database: a new one in the test environment's home, connected,
// with the program name and user the screens expect.
#pragma once

#include "fakeseams.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"

#include <cstdio>

namespace bench {

// False, after printing why, when the database cannot be made or opened.
inline bool OpenFreshDatabase(const TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString err;
    if (!CreateNewDatabase(path, QString(), &err) || !DBConnect(path, QString())) {
        std::fprintf(stderr, "database: %s\n", qPrintable(err));
        return false;
    }
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    return true;
}

}  // namespace bench
