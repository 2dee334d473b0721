// Where a child window's title bar draws one of its controls (the close box,
// the minimise box), for a click as the window system delivers it there.
#pragma once

#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>

inline QRect titleBarControlRect(QMdiSubWindow* sub, QStyle::SubControl control)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(4, 4, sub->width() - 8, height);
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, control, sub);
}
