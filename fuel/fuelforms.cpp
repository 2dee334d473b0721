#include "fuelforms.h"

#include "formregistry.h"
#include "fscaroil_save.h"

void RegisterFuelForms()
{
    RegisterForm(QStringLiteral("FSCarOil_save"), [] { return new FSCarOil_save; }, FormKind::MdiChild);
}
