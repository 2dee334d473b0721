// The window area the forms' tests open their forms in: every subsystem's
// forms registered, and the main window's client area on a 1280 x 1024
// screen. The database and codes are each test's own.
#pragma once

#include "attendanceforms.h"
#include "basedataforms.h"
#include "formregistry.h"
#include "fuelforms.h"
#include "personnelforms.h"
#include "repairforms.h"
#include "sagoforms.h"
#include "statisticsforms.h"
#include "vehicleforms.h"

#include <QCoreApplication>
#include <QMdiArea>

namespace formsarea {

inline QMdiArea* open(bool shown = true)
{
    ClearFormRegistry();
    RegisterAttendanceForms();
    RegisterRepairForms();
    RegisterFuelForms();
    RegisterPersonnelForms();
    RegisterVehicleForms();
    RegisterAccidentForms();
    RegisterBaseDataForms();
    RegisterStatisticsForms();
    auto* area = new QMdiArea;
    area->resize(1280, 900);
    if (shown) area->show();
    SetMdiArea(area);
    return area;
}

inline void close(QMdiArea*& area)
{
    area->closeAllSubWindows();
    QCoreApplication::processEvents();
    delete area;
    area = nullptr;
    SetMdiArea(nullptr);
    ClearFormRegistry();
}

}  // namespace formsarea
