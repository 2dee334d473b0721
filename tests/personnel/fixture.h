// A database made by the program itself, with two workplaces and the
// default base codes, connected as the program's one connection.
#pragma once

#include "fakeseams.h"
#include "globals.h"
#include "mdbfunc.h"
#include "schema.h"

#include <QtTest>

namespace pfix {

inline void open(TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString err;
    if (!CreateNewDatabase(path, QString(), &err)) qFatal("cannot create the database: %s", qPrintable(err));
    if (!DBConnect(path, QString())) qFatal("cannot connect the database");
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
}

inline void close() { DBTerminate(); }

inline void exec(const QString& sql, const SqlParams& params = {}) { Conn().execOrThrow(sql, params); }

inline void employee(const QString& code, const QString& name, int office = 1, const QString& indate = {},
                     const QString& extraCols = {}, const SqlParams& extra = {})
{
    QString cols = QStringLiteral("code, name, tvocode, indate");
    QString marks = QStringLiteral("?, ?, ?, ?");
    SqlParams p = {code, name, office, indate};
    if (!extraCols.isEmpty()) {
        cols += QStringLiteral(", ") + extraCols;
        for (int i = 0; i < extra.size(); ++i) marks += QStringLiteral(", ?");
        p += extra;
    }
    exec(QStringLiteral("INSERT INTO tvinsa_mast (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'), p);
}

inline qint64 count(const QString& table, const QString& where = {}, const SqlParams& params = {})
{
    return GetRecordCount(table, where, params);
}

inline QString value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params).toString(); }

}  // namespace pfix
