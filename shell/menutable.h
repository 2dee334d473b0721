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
// The item with this rights key (any letter case), or nullptr.
const MenuItemDef* FindMenuItemByKey(const QString& sKey);

// Toolbar buttons ("인사등록" ...) with the rights key of the menu item each
// runs; "자료백업" and "종료" have no key.
struct ToolbarButtonDef {
    QString key;
    QString menuKey;
};
const QList<ToolbarButtonDef>& MainToolbarButtons();
