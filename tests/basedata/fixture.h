// A real temporary database of the program's schema, emptied of the default
// base codes and of every workplace but 1.
#pragma once

#include "fakeseams.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"

#include <QtTest>

namespace fixture {

// Creates and connects a fresh database in the test's program folder.
inline void open(TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString why;
    // The real schema, unencrypted to keep the tests fast.
    if (!CreateNewDatabase(path, QString(), &why)) qFatal("cannot create the fixture database: %s", qPrintable(why));
    if (!DBConnect(path, QString())) qFatal("cannot connect the fixture database");
    // The tests set the rows they need; workplace 1 stays for the registers' defaults.
    Conn().execOrThrow(QStringLiteral("DELETE FROM tvcode"));
    Conn().execOrThrow(QStringLiteral("DELETE FROM tvoffice WHERE code <> 1"));
    g_sUserCode = QStringLiteral("00");
}

inline void exec(const QString& sql, const SqlParams& params = {})
{
    try {
        Conn().execOrThrow(sql, params);
    } catch (const DbError& e) {
        qFatal("fixture statement failed: %s\n%s", qPrintable(e.description), qPrintable(sql));
    }
}

inline qint64 count(const QString& table, const QString& where = {}, const SqlParams& params = {})
{
    return GetRecordCount(table, where, params);
}

}  // namespace fixture
