// A real temporary database of the program's schema, emptied of the default
// base codes and of every workplace but 1.
#pragma once

#include "dbfixture.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace fixture {

using dbfix::count;
using dbfix::exec;

// Creates and connects a fresh database in the test's program folder.
inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    // The tests set the rows they need; workplace 1 stays for the registers' defaults.
    exec(QStringLiteral("DELETE FROM tvcode"));
    exec(QStringLiteral("DELETE FROM tvoffice WHERE code <> 1"));
    g_sUserCode = QStringLiteral("00");
}

}  // namespace fixture
