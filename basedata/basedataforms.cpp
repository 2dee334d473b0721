/*
 * Registers factory lambdas by name, so no window is built here: workplaces open as an MDI child,
 * base codes as a modal window, and pickers pass to their receiver as unique_ptr.
 */
#include "basedataforms.h"

#include "fbcode_admin.h"
#include "fbcust_sel.h"
#include "fboffice_admin.h"
#include "fbprod_sel.h"
#include "formregistry.h"
#include "lookup.h"

void RegisterBaseDataForms()
{
    RegisterForm(QStringLiteral("FBOffice_admin"), [] { return new FBOffice_admin; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FBCode_admin"), [] { return new FBCode_admin; }, FormKind::Modal);
    RegisterPicker(QStringLiteral("FBCust_sel"), [] { return std::unique_ptr<IPicker>(new FBCust_sel); });
    RegisterPicker(QStringLiteral("FBProd_sel"), [] { return std::unique_ptr<IPicker>(new FBProd_sel); });
}
