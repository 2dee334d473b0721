// Repairers and repair lines written straight into the shared test database
// (dbfixture.h: the database, its vehicles and values).
#pragma once

#include "dbfixture.h"
#include "mdbfunc.h"

#include <QtTest>

namespace rfix {

// A supplier (purchase side) with its VAT mode.
inline void repairer(const QString& code, const QString& alias, int taxmode, const QString& name = {})
{
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part, taxmode) VALUES (?, ?, ?, 0, ?)"),
                {code, name.isEmpty() ? alias : name, alias, taxmode});
}

// A repair line; its seq.
inline qint64 line(const QString& ccode, qint64 cacode, const QString& date, double qnt, double total,
                   const QString& details = {}, const QString& bigo = {})
{
    dbfix::exec(QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details, qnt, total, bigo)"
                               " VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {date, ccode, cacode, details, qnt, total, bigo});
    return GetIdentity();
}

}  // namespace rfix
