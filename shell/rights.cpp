/*
 * Decides from app_menu and priv_menu whether a user may open a menu. PassAuthority finds or
 * registers the menu's row, then hands its menuid to CheckMenuPriv, which looks for a priv_menu
 * row pairing that id with the user. HasAuthority makes the same lookup for g_sUserCode, but only
 * reads and stays silent.
 */
#include "rights.h"

#include "globals.h"
#include "mdbfunc.h"
#include "msgbox.h"

namespace {

const QString kModule = QStringLiteral("modMain_SQL");
const QString kAdminCode = QStringLiteral("00");

}  // namespace

bool CheckMenuPriv(const QString& sUCode, qint64 nMenuID, const QString& sMenuTitle)
{
    if (sUCode == kAdminCode) return true;
    if (GetRecordCount(QStringLiteral("priv_menu"), QStringLiteral("menuid = ? AND ucode = ?"), {nMenuID, sUCode}) > 0)
        return true;
    ShowInfoMsg(QStringLiteral("해당메뉴[") + sMenuTitle + QStringLiteral("] 사용권한이 없습니다."));
    return false;
}

bool PassAuthority(const QString& sMenuKey, const QString& sMenuTitle)
{
    // HasAuthority upper-cases the key too, so mnuBackup is stored and found as MNUBACKUP by both.
    const QString key = sMenuKey.toUpper();
    try {
        Recordset rs;
        const int n = OpenRecordset(
            rs, QStringLiteral("SELECT menuid, menuname, bigo FROM app_menu WHERE menuname = ?"), {key});
        if (n < 0) return false;  // its box has said why (another PC saving, ...)
        if (n == 0) {
            const ExecResult r = ExecuteSQLEx(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES (?, ?)"),
                                              {key, sMenuTitle});
            if (!r.ok || r.affected < 1) return false;
            // The new row's menuid comes from GetIdentity, so no other insert may come between the
            // two calls.
            return CheckMenuPriv(g_sUserCode, GetIdentity(), sMenuTitle);
        }
        const qint64 menuId = rs.toInt(QStringLiteral("menuid"));
        // Written only when the title differs, so an ordinary opening does not write to the shared
        // database.
        if (rs.text(QStringLiteral("bigo")) != sMenuTitle)
            Conn().execOrThrow(QStringLiteral("UPDATE app_menu SET bigo = ? WHERE menuid = ?"), {sMenuTitle, menuId});
        return CheckMenuPriv(g_sUserCode, menuId, sMenuTitle);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("PassAuthority"), QStringLiteral("Module"), kModule);
        return false;
    }
}

bool HasAuthority(const QString& sMenuKey)
{
    if (g_sUserCode == kAdminCode) return true;
    try {
        const QVariant id = GetDBValue(QStringLiteral("SELECT menuid FROM app_menu WHERE menuname = ?"),
                                       {sMenuKey.toUpper()});
        // A menu without an app_menu row counts as refused here; PassAuthority is what registers
        // it.
        if (!id.isValid() || id.isNull() || id.toString().isEmpty()) return false;
        return GetRecordCount(QStringLiteral("priv_menu"), QStringLiteral("menuid = ? AND ucode = ?"),
                              {id.toLongLong(), g_sUserCode})
               > 0;
    } catch (const DbError&) {
        // A database error counts as no right, without a box.
        return false;
    }
}
