// A database made by the program itself with a small register of employees,
// vehicles and accidents whose counts are worked out by hand in the tests.
// The test clock stands at 2026-12-14.
#pragma once

#include "dbfixture.h"
#include "globals.h"
#include "mdbfunc.h"

#include <QtTest>

namespace sfix {

using dbfix::exec;

// Values are bound by position and must follow the column list. Without an outdate a null string
// is bound, and the person counts as still employed.
inline void employee(const QString& code, int office, const QString& sex, const QString& birthday, const QString& school,
                     const QString& krdate, const QString& outdate = {})
{
    exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode, sex, birthday, school, krdate, outdate)"
                        " VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
         {code, QStringLiteral("사원") + code, office, sex, birthday, school, krdate, outdate});
}

// An empty endDate or one after the test day keeps the vehicle in the counts; on the end day
// itself it is already out.
inline void vehicle(const QString& model, const QString& makeYear, const QString& endDate, int office)
{
    exec(QStringLiteral("INSERT INTO delcar (carmodel, carmakeyear, enddate, tvocode) VALUES (?, ?, ?, ?)"),
         {model, makeYear, endDate, office});
}

// Filled by position in braces. Nearly all fields are QString, so two swapped values still compile
// and show up as wrong counts.
struct Accident {
    QString date, time, driver;
    int office;
    QString type1, type2, type3, jong, roaddesc, weather, roadtype, law, cargroup, carmaker, caryear;
};

// The key is read right after the INSERT, before another insert can replace it; person() takes it
// as mno to tie people to this accident.
inline qint64 accident(const Accident& a)
{
    exec(QStringLiteral("INSERT INTO tvsago_mast (dealdate, dealtime, ucode, tvocode, type1, type2, type3, jong, roaddesc,"
                        " weather, roadtype, law, cargroup, carmaker, caryear) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
         {a.date, a.time, a.driver, a.office, a.type1, a.type2, a.type3, a.jong, a.roaddesc, a.weather, a.roadtype, a.law,
          a.cargroup, a.carmaker, a.caryear});
    return GetIdentity();
}

inline void person(qint64 mno, const QString& injury, const QString& sex, int age, double dm = 0, double di = 0)
{
    exec(QStringLiteral("INSERT INTO tvsago_people (mno, injury, sex, age, dmtotmoney, ditotmoney) VALUES (?, ?, ?, ?, ?, ?)"),
         {mno, injury, sex, age, dm, di});
}

// openNew() comes first because the inserts need its database. The rows are tied to exact numbers
// in the tests, so changing one can shift several expected counts.
inline void open(TestEnv& env)
{
    dbfix::openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();

    // code, workplace, sex, birthday, school, krdate (outdate)
    employee(QStringLiteral("0001"), 1, QStringLiteral("1"), QStringLiteral("1970-05-01"), QStringLiteral("4"), QStringLiteral("2020-03-01"));
    // Ages and service count the first year as one: birth year 1990 gives 2026 - 1990 + 1 = 37,
    // and a krdate in 2026 gives 1.
    employee(QStringLiteral("0002"), 1, QStringLiteral("2"), QStringLiteral("1990-01-01"), QStringLiteral("6"), QStringLiteral("2026-01-01"));
    employee(QStringLiteral("0003"), 2, QStringLiteral("1"), QStringLiteral("2000-07-07"), QString(), QString());
    // Two gaps in one person: no birthday, and schooling 9 where the tests pass eight names.
    employee(QStringLiteral("0004"), 1, QStringLiteral("1"), QString(), QStringLiteral("9"), QStringLiteral("2010-01-01"));
    // Sex 3 fits neither the male nor the female row, so this person appears in notes instead of
    // cells.
    employee(QStringLiteral("0005"), 1, QStringLiteral("3"), QStringLiteral("1980-01-01"), QStringLiteral("1"), QStringLiteral("2000-01-01"));
    // The outdate lies before the test day, so the employee counts skip this row without a note.
    employee(QStringLiteral("0006"), 1, QStringLiteral("1"), QStringLiteral("1960-01-01"), QStringLiteral("2"), QStringLiteral("1990-01-01"),
             QStringLiteral("2020-01-01"));
    employee(QStringLiteral("0007"), 2, QStringLiteral("2"), QStringLiteral("2006-03-03"), QStringLiteral("8"), QStringLiteral("2024-01-01"));

    vehicle(QStringLiteral("유니버스"), QStringLiteral("2020-01-01"), QString(), 1);
    vehicle(QStringLiteral("유니버스"), QStringLiteral("2018-05-05"), QStringLiteral("2026-12-15"), 1);  // ends tomorrow
    vehicle(QStringLiteral("에어로"), QStringLiteral("2020-03-03"), QString(), 2);
    vehicle(QStringLiteral("에어로"), QStringLiteral("2015-01-01"), QStringLiteral("2026-12-14"), 1);    // ended today
    vehicle(QString(), QString(), QString(), 1);
    vehicle(QStringLiteral("그린시티"), QStringLiteral("2019-01-01"), QStringLiteral("2025-01-01"), 1);

    const QString s1 = QStringLiteral("1"), s2 = QStringLiteral("2"), s3 = QStringLiteral("3");
    const qint64 m1 = accident({QStringLiteral("2026-03-01"), QStringLiteral("07:45"), QStringLiteral("0001"), 1, s1, s1, s2,
                                QStringLiteral("차대차"), QStringLiteral("교차로"), QStringLiteral("맑음"), s1,
                                QStringLiteral("신호위반"), QStringLiteral("대형"), QStringLiteral("현대"), QStringLiteral("2021-01-01")});
    person(m1, s1, s1, 30, 1234567);
    person(m1, s2, s2, 45, 0, 500);
    // The blanks after the cause and the maker must merge with the same names in the first
    // accident; the missing time, place and vehicle type go under "미결".
    const qint64 m2 = accident({QStringLiteral("2026-03-15"), QString(), QStringLiteral("0002"), 1, s2, s2, s1,
                                QStringLiteral("차대사람"), QString(), QStringLiteral("비"), s2, QStringLiteral("신호위반  "),
                                QString(), QStringLiteral("현대 "), QStringLiteral("2020-06-01")});
    person(m2, s3, s1, 0);
    person(m2, QStringLiteral("0"), s2, 20, 1000);
    const qint64 m3 = accident({QStringLiteral("2026-07-04"), QStringLiteral("23:10"), QStringLiteral("0004"), 2, s1, s1, s3,
                                QStringLiteral("차대차"), QStringLiteral("교차로"), QStringLiteral("맑음"), s3, QString(),
                                QStringLiteral("대형"), QString(), QString()});
    person(m3, s2, s3, 50);
    person(m3, s1, s1, 30);
    // Hour 24 counts under "미결" and model year 2027 drops out of the maker table. Nobody is
    // attached to this accident, so its key is not kept.
    accident({QStringLiteral("2026-12-01"), QStringLiteral("24:00"), QStringLiteral("0007"), 1, s1, s2, s1,
              QStringLiteral("차량단독"), QStringLiteral("직선"), QStringLiteral("흐림"), s1, QStringLiteral("과속"),
              QStringLiteral("중형"), QStringLiteral("대우"), QStringLiteral("2027-01-01")});
    // Must stay out of the counts for 2026; it is the one accident found for 2025.
    const qint64 m5 = accident({QStringLiteral("2025-05-05"), QStringLiteral("10:00"), QStringLiteral("0001"), 1, s1, s1, s1,
                                QStringLiteral("차대차"), QStringLiteral("직선"), QStringLiteral("맑음"), s1, QStringLiteral("과속"),
                                QStringLiteral("대형"), QStringLiteral("현대"), QStringLiteral("2025-01-01")});
    person(m5, s1, s1, 40);
    // Month 13 passes the year condition, which reads just the first four characters, so the cause
    // and the maker count while the month and weekday cannot.
    accident({QStringLiteral("2026-13-01"), QStringLiteral("08:00"), QStringLiteral("0005"), 1, s1, s1, s2, QString(), QString(),
              QString(), QString(), QStringLiteral("과속"), QString(), QStringLiteral("현대"), QStringLiteral("2026-01-01")});
}

inline void close() { DBTerminate(); }

}  // namespace sfix
