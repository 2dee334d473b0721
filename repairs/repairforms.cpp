/*
 * Gives the form registry a name and a factory for the repair register and four reports, so that a
 * screen is built when its factory is called, not at registration.
 */
#include "repairforms.h"

#include "formregistry.h"
#include "fsrepair_save.h"
#include "repairreports.h"

void RegisterRepairForms()
{
    RegisterForm(QStringLiteral("FSRepair_save"), [] { return new FSRepair_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR32015"), [] { return new FR32015; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR32020"), [] { return new FR32020; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR32025"), [] { return new FR32025; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR33010"), [] { return new FR33010; }, FormKind::MdiChild);
}
