// The name lookups a find box shows beside a code. Like the other value
// helpers they have no error trap of their own: a fault throws DbError to
// the caller, and nothing is shown here.
#pragma once

#include <QString>

// "" when nothing is found.
QString GetName_Insa(const QString& sCode);
QString GetName_Car(const QString& sCode);  // number plate from the vehicle register delcar
QString GetName_User(const QString& sCode);
QString GetName_Cust(const QString& sCode, bool bAlias);
// "name(norm)", or the name alone when the product has no norm.
QString GetName_Prod(const QString& sCode);
