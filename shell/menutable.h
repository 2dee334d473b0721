// The data menus of the main window: each item's menu, control array and
// index, caption, rights key, title (the app_menu text) and the form it opens.
#pragma once

#include <QList>
#include <QString>

struct MenuItemDef {
    QString menu;     // top-level menu caption
    QString array;    // control array name (mnu2_2 ...)
    int index = 0;    // index in the array
    QString caption;  // empty: a separator
    QString key;      // rights key
    QString title;    // "[토반]..." registered and shown in the refusal
    QString form;     // form opened
    bool hidden = false;
    QString about;    // what the screen lists or edits, without its title (docs/screens.md)
    bool isSeparator() const { return caption.isEmpty(); }
};

// Every item in menu order, separators and hidden items included.
const QList<MenuItemDef>& MainMenuItems();
// The tools-menu items that carry the data off this PC or decide where it is
// taken from, each held by a right as a data menu is: the backups to a folder
// the user chooses (자료백업 in the menu and on the toolbar, 하드백업 at exit;
// key kBackupMenuKey) and network setup (kNetworkSetupMenuKey). The server
// backup into the program folder's private Backup/ needs none.
const QList<MenuItemDef>& ToolMenuItems();
inline const QString kBackupMenuKey = QStringLiteral("mnuBackup");
inline const QString kNetworkSetupMenuKey = QStringLiteral("FrmTool_NTSetup");
// The item with this rights key (any letter case), data menus and tools
// alike, or nullptr.
const MenuItemDef* FindMenuItemByKey(const QString& sKey);

// Toolbar buttons ("인사등록" ...) with the rights key of the menu item each
// runs; "자료백업" (the backup command, which checks its own right) and
// "종료" have none.
struct ToolbarButtonDef {
    QString key;
    QString menuKey;
};
const QList<ToolbarButtonDef>& MainToolbarButtons();
