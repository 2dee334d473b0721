// A database made by the program itself with a few employees and courses,
// connected as the program's one connection.
#pragma once

#include "dbfixture.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace afix {

using dbfix::count;
using dbfix::exec;

inline void employee(const QString& code, const QString& name, int office = 1)
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES (?, ?, ?)"), {code, name, office});
}

// Names and times are ";"-joined lists matched by position: by default 가 has 0600 and 나 has 0700.
// The returned key is the row's seq, which attend() takes as cosseq.
inline qint64 course(const QString& startdate, qint64 cos, const QString& names = QStringLiteral("가;나;"),
                     const QString& times = QStringLiteral("0600;0700;"))
{
    exec(QStringLiteral("INSERT INTO tvcourse (startdate, cos, stnames, sttimes) VALUES (?, ?, ?, ?)"),
         {startdate, cos, names, times});
    // Must directly follow the insert, since another insert on the same connection would change
    // the identity.
    return GetIdentity();
}

// Passing a course's seq and its cos marks that course version as used, so the register refuses to
// delete or renumber it.
inline qint64 attend(const QString& date, qint64 cosseq, qint64 cosno, const QString& car, double days,
                     const QString& dv1, const QString& dv2 = {}, const QString& bigo = {}, qint64 office = 1)
{
    exec(QStringLiteral("INSERT INTO tvattend (dealdate, cosseq, cosno, carno, days, dvcode1, dvcode2, bigo, tvocode)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {date, cosseq, cosno, car, days, dv1, dv2, bigo, office});
    return GetIdentity();
}

// Numbers come back as text, so a seq can be compared directly with a grid cell.
inline QString value(const QString& sql, const SqlParams& params = {}) { return GetDBValue(sql, params).toString(); }

// Employees 0001 김가 (workplace 1), 0002 이나 (1), 0003 박다 (2); no course.
inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    // Tests count rows and expect an empty register, so no course may remain from the new
    // database.
    exec(QStringLiteral("DELETE FROM tvcourse"));
    LoadOfficeNames();
    LoadInsaBaseCode();
    employee(QStringLiteral("0001"), QStringLiteral("김가"), 1);
    employee(QStringLiteral("0002"), QStringLiteral("이나"), 1);
    employee(QStringLiteral("0003"), QStringLiteral("박다"), 2);
}

// Call it before the TestEnv given to open() is deleted, as both cleanups do.
inline void close() { DBTerminate(); }

}  // namespace afix
