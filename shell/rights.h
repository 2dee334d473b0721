// Menu rights (app_menu / priv_menu of the shared database).
#pragma once

#include <QString>

// The check every menu command runs before it opens a screen: registers the
// key (upper-cased) with its title, keeps the title current, and asks whether
// the logged-in user may open it; the administrator ("00") always may.
// A refusal shows "해당메뉴[<title>] 사용권한이 없습니다.".
bool PassAuthority(const QString& sMenuKey, const QString& sMenuTitle);
// The same test without any message and without writing anything: for
// screens opened from elsewhere that need to know whether the user may.
bool HasAuthority(const QString& sMenuKey);
// The right test for one user and one registered menu (refusal message included).
bool CheckMenuPriv(const QString& sUCode, qint64 nMenuID, const QString& sMenuTitle);
