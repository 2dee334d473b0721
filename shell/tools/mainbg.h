// The main window's background: colour, and a logo tiled or centred. The logo
// is decoded once; each repaint composes one image at the area's size.
#pragma once

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QVector>

class QMdiArea;

constexpr int kDefaultBGColor = 15856113;  // RGB(241,241,241)

// Layouts of the logo.
enum MainBGLayout { mbTile = 0, mbCenter = 1 };

// Settings: application 오르벨공통, section 메인배경.
QString MainBGDefaultLogoPath();
QColor ColorFromWinValue(qint64 v);
qint64 WinValueFromColor(const QColor& c);

// Where the logo is drawn in a client area of the given size (pixels). A logo
// of zero width or height gives nothing.
QVector<QPoint> MainBGPlacements(const QSize& client, const QSize& logo, int nLayout);
// The composed background image.
QImage ComposeMainBG(const QSize& client, const QColor& color, const QImage& logo, int nLayout);

void RefreshMainBG(int nLayout, QMdiArea* area);

// The module's state, for the main window's tests.
bool MainBGLogoReady();
int MainBGLayout();
QColor MainBGColor();
