/*
 * Registers the vehicle screens by name, each with a lambda that builds a new instance per call;
 * the picker and the dialog are handed over in a unique_ptr.
 */
#include "vehicleforms.h"

#include "fbcar_admin.h"
#include "fbcar_save.h"
#include "fbcar_sel.h"
#include "formregistry.h"
#include "lookup.h"
#include "vehiclereports.h"

#include <memory>

void RegisterVehicleForms()
{
    RegisterForm(QStringLiteral("FBCar_admin"), [] { return new FBCar_admin; }, FormKind::MdiChild);
    RegisterPicker(QStringLiteral("FBCar_sel"), [] { return std::unique_ptr<IPicker>(new FBCar_sel); });
    RegisterRecordDialog(QStringLiteral("FBCar_save"), [] { return std::unique_ptr<IRecordDialog>(new FBCar_save); });
    RegisterVehicleReports();
}
