// A real temporary database made by the program's own schema code, connected
// as the program's one connection. For the tests of the registers.
#pragma once

#include "fakeseams.h"
#include "sqlitedb.h"

#include <QString>

namespace dbfix {

// Creates "dbMain.mdb" in the test's program folder, unencrypted to keep the
// tests fast, and connects it; the test stops when either fails.
void openNew(TestEnv& env);

// Runs a set-up statement; the test stops, naming the statement, when it fails.
void exec(const QString& sql, const SqlParams& params = {});

// The rows of the table (that meet the condition).
qint64 count(const QString& table, const QString& where = {}, const SqlParams& params = {});

}  // namespace dbfix
