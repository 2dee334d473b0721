#include "attendanceforms.h"

#include "fbcos_save.h"
#include "formregistry.h"
#include "fsattend_save.h"
#include "fsattend_save_sub1.h"

void RegisterAttendanceForms()
{
    RegisterForm(QStringLiteral("FBCos_save"), [] { return new FBCos_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FSAttend_save"), [] { return new FSAttend_save; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FSAttend_save_sub1"), [] { return new FSAttend_save_sub1; }, FormKind::Modal);
}
