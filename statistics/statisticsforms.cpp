/*
 * Ties the seven statistics screen codes to factories, one per screen class; a factory makes a new
 * screen object whenever it is called and hands it over as a raw pointer, and the seven share the
 * MDI child kind.
 */
#include "statisticsforms.h"

#include "formregistry.h"
#include "fr71005.h"
#include "statreport.h"

void RegisterStatisticsForms()
{
    RegisterForm(QStringLiteral("FR71005"), [] { return new FR71005; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72010"), [] { return new FR72010; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72015"), [] { return new FR72015; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72020"), [] { return new FR72020; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72025"), [] { return new FR72025; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72030"), [] { return new FR72030; }, FormKind::MdiChild);
    RegisterForm(QStringLiteral("FR72035"), [] { return new FR72035; }, FormKind::MdiChild);
}
