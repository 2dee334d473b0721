// A database made by the program itself (three workplaces), connected as the
// program's one connection, with repairers, vehicles and repair lines written
// straight into it.
#pragma once

#include "appglobals.h"
#include "dbfixture.h"
#include "mdbfunc.h"

#include <QtTest>

namespace rfix {

using dbfix::count;
using dbfix::exec;

inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
}

inline void close() { DBTerminate(); }

// A supplier (purchase side) with its VAT mode.
inline void repairer(const QString& code, const QString& alias, int taxmode, const QString& name = {})
{
    exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part, taxmode) VALUES (?, ?, ?, 0, ?)"),
         {code, name.isEmpty() ? alias : name, alias, taxmode});
}

// A vehicle of the firm; its key.
inline qint64 car(const QString& carno, const QString& carcode, int office = 1)
{
    exec(QStringLiteral("INSERT INTO delcar (carno, carcode, tvocode, ocode) VALUES (?, ?, ?, 1)"),
         {carno, carcode, office});
    return GetIdentity();
}

// A repair line; its seq.
inline qint64 line(const QString& ccode, qint64 cacode, const QString& date, double qnt, double total,
                   const QString& details = {}, const QString& bigo = {})
{
    exec(QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details, qnt, total, bigo)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?)"),
         {date, ccode, cacode, details, qnt, total, bigo});
    return GetIdentity();
}

// Blanks may come out of a printed PDF as other characters: texts are compared without them.
inline QString squeeze(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isLetterOrNumber() || (c.isPunct() && c.unicode() < 0x2000) || c == QLatin1Char('~')) out += c;
    return out;
}

inline QVariant value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params); }

}  // namespace rfix
