/*
 * Gives a panel its title look by editing copies of its palette and font and setting them back;
 * null is ignored.
 */
#include "titlepanel.h"

#include <QFont>
#include <QPalette>
#include <QWidget>

void SetTitlePanelStyle(QWidget* panel)
{
    if (!panel) return;
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, QColor(234, 233, 233));
    pal.setColor(QPalette::WindowText, QColor(87, 159, 174));
    panel->setPalette(pal);
    panel->setAutoFillBackground(true);
    QFont f = panel->font();
    f.setBold(true);
    f.setPointSize(16);
    panel->setFont(f);
}
