/*
 * Registers the accident forms by name, each with a factory that creates a new instance when
 * called, so registering builds no window; the name given is the one to open the form by.
 */
#include "sagoforms.h"

#include "fbsago_admin.h"
#include "formregistry.h"
#include "sagoreports.h"

void RegisterAccidentForms()
{
    RegisterForm(QStringLiteral("FBSaGo_admin"), [] { return new FBSaGo_admin; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR41015"), [] { return new FR41015; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR41020"), [] { return new FR41020; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR41025"), [] { return new FR41025; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR41033"), [] { return new FR41033; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR41035"), [] { return new FR41035; }, FormKind::MdiChild);
}
