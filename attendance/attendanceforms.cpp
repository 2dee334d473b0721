/*
 * Registers a factory for each attendance and course screen under its name, so a form is built
 * only when its factory is called; adding a screen takes one more line here.
 */
#include "attendanceforms.h"

#include "attendreports.h"
#include "fbcos_save.h"
#include "formregistry.h"
#include "fsattend_save.h"
#include "fsattend_save_sub1.h"

void RegisterAttendanceForms()
{
    RegisterForm(QStringLiteral("FBCos_save"), [] { return new FBCos_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FSAttend_save"), [] { return new FSAttend_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR51020"), [] { return new FR51020; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR51027"), [] { return new FR51027; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR51032"), [] { return new FR51032; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR51040"), [] { return new FR51040; }, FormKind::MdiChild);
    // The only screen here registered as modal; the others are MDI children.
    RegisterForm(QStringLiteral("FSAttend_save_sub1"), [] { return new FSAttend_save_sub1; }, FormKind::Modal);
}
