/*
 * Ties five form names to factory functions that create the matching fuel screen as an MDI child.
 * Registering builds no window; each factory call makes a new one.
 */
#include "fuelforms.h"

#include "formregistry.h"
#include "fr61015.h"
#include "fr61020.h"
#include "fr61030.h"
#include "fscaroil_save.h"

void RegisterFuelForms()
{
    RegisterForm(QStringLiteral("FSCarOil_save"), [] { return new FSCarOil_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR61015"), [] { return new FR61015; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR61020"), [] { return new FR61020; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR61030"), [] { return new FR61030; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR61035"), [] { return new FR61035; }, FormKind::MdiChild);
}
