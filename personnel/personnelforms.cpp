/*
 * Registers the personnel screens under their names, each with a function that creates it, so no
 * window is built during registration itself. The name strings are the keys by which the screens
 * are asked for, so renaming one means changing its callers too.
 */
#include "personnelforms.h"

#include "fbinsa_admin.h"
#include "fbinsa_save.h"
#include "fbinsa_sel.h"
#include "formregistry.h"
#include "lookup.h"
#include "personnelreports.h"

#include <memory>

void RegisterPersonnelForms()
{
    RegisterForm(QStringLiteral("FBInsa_admin"), [] { return new FBInsa_admin; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR22005"), [] { return new FR22005; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR22010"), [] { return new FR22010; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR22015"), [] { return new FR22015; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR22030"), [] { return new FR22030; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR22045"), [] { return new FR22045; }, FormKind::MdiChild);
    // Picker and record dialog are handed over as unique_ptr, so whoever calls the function owns
    // the object.
    RegisterPicker(QStringLiteral("FBInsa_sel"), [] { return std::unique_ptr<IPicker>(new FBInsa_sel); });
    RegisterRecordDialog(QStringLiteral("FBInsa_save"), [] { return std::unique_ptr<IRecordDialog>(new FBInsa_save); });
}
