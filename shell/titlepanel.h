// The title style of a panel (the main window's company-name panel).
#pragma once

class QWidget;

// Back colour RGB(234,233,233), fore colour RGB(87,159,174), bold 16 points.
void SetTitlePanelStyle(QWidget* panel);
