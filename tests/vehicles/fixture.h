// The vehicle forms on the shared test database (dbfixture.h: the database,
// its vehicles and values), and a vehicle record as the dialog hands it over.
#pragma once

#include "carlogic.h"
#include "dbfixture.h"
#include "formregistry.h"
#include "globals.h"
#include "lookup.h"
#include "vehicleforms.h"

#include <QtTest>

namespace carfix {

// The database, user "00" and the vehicle forms registered as the menus find them.
inline void openForms(TestEnv& env)
{
    dbfix::open(env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    ClearLookupRegistry();
    ClearFormRegistry();
    RegisterVehicleForms();
}

inline void closeForms()
{
    ClearLookupRegistry();
    ClearFormRegistry();
    dbfix::close();
}

// Every field empty ("0" for numbers), workplace 1.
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

}  // namespace carfix
