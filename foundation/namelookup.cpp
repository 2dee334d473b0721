/*
 * Turns a code into display text with one parameterised query per lookup. The single-column
 * lookups convert GetDBValue's result to text, while the product lookup opens a recordset because
 * it needs two columns of the same row.
 */
#include "namelookup.h"

#include "mdbfunc.h"

QString GetName_Insa(const QString& sCode)
{
    return GetDBValue(QStringLiteral("SELECT name FROM tvinsa_mast WHERE code = ?"), {sCode}).toString();
}

QString GetName_Car(const QString& sCode)
{
    return GetDBValue(QStringLiteral("SELECT carno FROM delcar WHERE code = ?"), {sCode}).toString();
}

QString GetName_User(const QString& sCode)
{
    return GetDBValue(QStringLiteral("SELECT name FROM local_user WHERE code = ?"), {sCode}).toString();
}

QString GetName_Cust(const QString& sCode, bool bAlias)
{
    const QString sql = bAlias ? QStringLiteral("SELECT compalias FROM customer WHERE code = ?")
                               : QStringLiteral("SELECT compname FROM customer WHERE code = ?");
    return GetDBValue(sql, {sCode}).toString();
}

QString GetName_Prod(const QString& sCode)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT name, norm FROM product_m WHERE code = ?"), {sCode});
    if (rs.eof()) return {};
    const QString name = rs.text(QStringLiteral("name"));
    const QString norm = rs.text(QStringLiteral("norm"));
    // Name "Bolt" with norm "M8" gives "Bolt(M8)"; an empty norm leaves "Bolt", without brackets.
    return norm.isEmpty() ? name : name + QLatin1Char('(') + norm + QLatin1Char(')');
}
