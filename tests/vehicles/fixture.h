// A database made by the program itself (three workplaces), connected as the
// program's one connection, and vehicles written straight into it.
#pragma once

#include "appglobals.h"
#include "carlogic.h"
#include "dbfixture.h"
#include "mdbfunc.h"

#include <QtTest>

namespace carfix {

using dbfix::count;
using dbfix::exec;

inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
}

inline void close() { DBTerminate(); }

// A vehicle row as the accounting product or an earlier save left it; the
// key it got.
inline qint64 car(const QString& carno, const QString& carcode, int office = 1, const QString& extraCols = {},
                  const SqlParams& extra = {}, int ocode = 1)
{
    QString cols = QStringLiteral("carno, carcode, tvocode, ocode");
    QString marks = QStringLiteral("?, ?, ?, ?");
    SqlParams p = {carno, carcode, office, ocode};
    if (!extraCols.isEmpty()) {
        cols += QStringLiteral(", ") + extraCols;
        for (int i = 0; i < extra.size(); ++i) marks += QStringLiteral(", ?");
        p += extra;
    }
    exec(QStringLiteral("INSERT INTO delcar (") + cols + QStringLiteral(") VALUES (") + marks + QLatin1Char(')'), p);
    return GetIdentity();
}

// A record as the dialog hands it over: every field empty ("0" for numbers),
// workplace 1.
inline carlogic::CarRecord record(const QString& carno, const QString& carcode)
{
    carlogic::CarRecord r;
    for (const carlogic::CarField& f : carlogic::CarFields())
        r.set(f.column, f.kind == carlogic::FieldKind::Number ? QStringLiteral("0") : QString());
    r.set(QStringLiteral("tvocode"), QStringLiteral("1"));
    r.set(QStringLiteral("carno"), carno);
    r.set(QStringLiteral("carcode"), carcode);
    return r;
}

inline QString value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params).toString(); }

}  // namespace carfix
