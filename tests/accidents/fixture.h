// A database made by the program itself, with two workplaces, the default
// base codes and a few drivers, connected as the program's one connection.
#pragma once

#include "dbfixture.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace afix {

using dbfix::count;
using dbfix::exec;

// The office number lands in tvocode, the column accident() fills too, so a test can let a
// driver's workplace differ from that of his accident.
inline void employee(const QString& code, const QString& name, int office = 1)
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES (?, ?, ?)"), {code, name, office});
}

// Opens the new database before the loads and inserts that need its connection. The two drivers
// get different offices, so a test can tell whose workplace a form took.
inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
    // Set again at each open, so a test that switches the user, as reportRowNeedsRight does,
    // leaves the next one unaffected.
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    employee(QStringLiteral("0001"), QStringLiteral("김운전"), 1);
    employee(QStringLiteral("0002"), QStringLiteral("이기사"), 2);
}

inline void close() { DBTerminate(); }

// An accident row; the columns not given keep their defaults.
inline qint64 accident(const QString& ucode, const QString& date, const QString& type1 = QStringLiteral("1"),
                       const QString& type2 = QStringLiteral("1"), const QString& type3 = QStringLiteral("1"),
                       int office = 1, const QString& time = {})
{
    // The place is built from the date: an accident of 2026-01-02 gets "장소2026-01-02".
    exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, dealdate, dealtime, type1, type2, type3, tvocode, place)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {ucode, date, time, type1, type2, type3, office, QStringLiteral("장소") + date});
    // Must directly follow the insert, since another insert in between would change the identity
    // that is returned.
    return GetIdentity();
}

// One half of a person's expenses. person() writes dir and indir to dmdirmoney and dmindirmoney
// for the dm half, but to diagreemoney and dicaremoney for the di half.
struct Block {
    Block() = default;
    // The total is taken as given and not checked against dir plus indir; expenseView relies on
    // that with a total of 0 beside 9 and 9.
    Block(QString e, double t, double d, double i, QString det = {}, QString b = {})
        : end(std::move(e)), tot(t), dir(d), indir(i), detail(std::move(det)), bigo(std::move(b))
    {
    }
    QString end;
    double tot = 0, dir = 0, indir = 0;
    QString detail, bigo;
};

// By default type2 is '2', the opposite of the '1' that accident() gives.
inline qint64 person(qint64 mno, const QString& name, const Block& dm = {}, const Block& di = {},
                     const QString& type1 = QStringLiteral("1"), const QString& type2 = QStringLiteral("2"))
{
    exec(QStringLiteral("INSERT INTO tvsago_people (mno, name, type1, type2, telno1, dmenddate, dmtotmoney, dmdirmoney,"
                        " dmindirmoney, dmthing, dmsuri, dienddate, ditotmoney, diagreemoney, dicaremoney, dijindan,"
                        " dihospital) VALUES (?, ?, ?, ?, '010', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {mno, name, type1, type2, dm.end, dm.tot, dm.dir, dm.indir, dm.detail, dm.bigo, di.end, di.tot, di.dir, di.indir,
          di.detail, di.bigo});
    return GetIdentity();
}

// Results are compared as text, so a stored number 9 reads back as "9".
inline QString value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params).toString(); }

}  // namespace afix
