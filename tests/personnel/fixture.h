// A database made by the program itself, with two workplaces and the
// default base codes, connected as the program's one connection.
#pragma once

#include "dbfixture.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace pfix {

using dbfix::count;
using dbfix::exec;

// The database is connected before the two loads, which fill their lists from it. A test that
// changes tvoffice or tvcode and needs the change in those lists calls the loader again, as
// workplaceRequired does.
inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
}

inline void close() { DBTerminate(); }

// extraCols is a comma-separated column list and extra holds one value for each, in the same
// order: "working, sex" with two values gives six columns and six marks. A differing count makes
// the INSERT fail.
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

inline QString value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params).toString(); }

}  // namespace pfix
