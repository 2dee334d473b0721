/*
 * Paints the main window's MDI area with a colour and an optional logo, and carries out the user's
 * commands that change them. One state for the whole process holds the decoded logo, layout and
 * colour, while the settings hold what lasts between runs. LoadMainBG fills the state from the
 * settings and must run before a logo can be drawn; ReDrawMainBG then composes an image from the
 * state alone, on request and at each resize. SetMainBackground saves a change and either updates
 * the state directly or, for a new logo, loads it all again.
 */
#include "mainbg.h"

#include "appglobals.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "programfolder.h"
#include "toolcommands.h"

#include <QBrush>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QMdiArea>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <cmath>

namespace {

const QString kApp = QStringLiteral("오르벨공통");
const QString kSection = QStringLiteral("메인배경");
const QString kKeyColor = QStringLiteral("배경색상");
const QString kKeyLogo = QStringLiteral("로고파일경로");
const QString kKeyLayout = QStringLiteral("로고배치형태");
const QString kModule = QStringLiteral("modCompileEnv");

// logoReady is true only while logo holds a decoded image; code that clears one clears the other.
struct BGState {
    QImage logo;  // decoded once by LoadMainBG
    bool logoReady = false;
    int layout = mbTile;
    QColor color = ColorFromWinValue(kDefaultBGColor);
};

BGState& st()
{
    // Built on first use and shared by every caller, whichever area it passes.
    static BGState s;
    return s;
}

QString setting(const QString& key, const QString& def)
{
    return SettingsStore::GetSetting(kApp, kSection, key, def);
}

void save(const QString& key, const QString& value) { SettingsStore::SaveSetting(kApp, kSection, key, value); }

void fault(int number, const QString& description, const QString& proc)
{
    ShowFaultBox(number, description, proc, QStringLiteral("Module"), kModule);
}

// A number as the settings hold it, rounded; false when the text is no number.
bool roundedNumber(const QString& text, qint64* out)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    *out = qint64(std::llround(v));
    return true;
}

// Repaints whenever the area's viewport changes size.
class ResizeWatcher final : public QObject {
public:
    // Owned by the area it watches, so it needs no deletion of its own.
    explicit ResizeWatcher(QMdiArea* area) : QObject(area), area_(area) {}
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Resize && area_) ReDrawMainBG(area_);
        // False lets the viewport handle the resize as usual.
        return false;
    }

private:
    QPointer<QMdiArea> area_;
};

void watchResize(QMdiArea* area)
{
    // LoadMainBG comes here on every reload; the mark on the area keeps a second watcher from
    // composing the image twice for each resize.
    if (area->property("tovanBGWatch").toBool()) return;
    area->setProperty("tovanBGWatch", true);
    area->viewport()->installEventFilter(new ResizeWatcher(area));
}

}  // namespace

QString MainBGDefaultLogoPath() { return ProgramFolder::asset(QStringLiteral("Image/mainbg.jpg")); }

// Red is in the lowest byte: 255 is pure red and 16711680 (0xFF0000) pure blue. Bits above the
// 24th are ignored.
QColor ColorFromWinValue(qint64 v)
{
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

// The inverse of ColorFromWinValue, without alpha. The result lies between 0 and 0xFFFFFF, so it
// is never negative.
qint64 WinValueFromColor(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

QVector<QPoint> MainBGPlacements(const QSize& client, const QSize& logo, int nLayout)
{
    QVector<QPoint> out;
    // A logo of no width or height must stop here: the tiling loops step by its size and would
    // never end.
    if (logo.width() <= 0 || logo.height() <= 0 || client.isEmpty()) return out;
    if (nLayout == mbCenter) {
        // Truncating halves: a logo larger than the area is cut evenly.
        out << QPoint((client.width() - logo.width()) / 2, (client.height() - logo.height()) / 2);
        return out;
    }
    // Any layout but mbCenter tiles, column by column. An 800x600 area and a 400x300 logo give x =
    // 0, 400, 800 and y = 0, 300, 600; the points on the far edges fall outside the canvas and
    // draw nothing.
    for (int x = 0; x <= client.width(); x += logo.width())
        for (int y = 0; y <= client.height(); y += logo.height()) out << QPoint(x, y);
    return out;
}

QImage ComposeMainBG(const QSize& client, const QColor& color, const QImage& logo, int nLayout)
{
    QImage canvas(client, QImage::Format_RGB32);
    // The fill comes first: the colour shows around a centred logo and through its transparent
    // parts, and is the whole picture when there is no logo.
    canvas.fill(color);
    QPainter p(&canvas);
    for (const QPoint& pt : MainBGPlacements(client, logo.size(), nLayout)) p.drawImage(pt, logo);
    p.end();
    return canvas;
}

bool MainBGLogoReady() { return st().logoReady; }
int MainBGLayout() { return st().layout; }
QColor MainBGColor() { return st().color; }

// May be called again at any time. An unreadable colour is reported and the colour in use stays.
void LoadMainBG(QMdiArea* area)
{
    BGState& s = st();
    // 1. colour
    qint64 colorValue = 0;
    if (roundedNumber(setting(kKeyColor, QString::number(kDefaultBGColor)), &colorValue))
        s.color = ColorFromWinValue(colorValue);
    else
        fault(13, QStringLiteral("Type mismatch"), QStringLiteral("LoadMainBG"));
    // 2-4. the logo, when a file is there
    s.logoReady = false;
    // Dropped before the file is looked at, so a missing or broken file leaves the plain colour,
    // not the former logo.
    s.logo = QImage();
    if (area) {
        area->setBackground(QBrush(s.color));
        watchResize(area);
    }
    const QString path = setting(kKeyLogo, MainBGDefaultLogoPath());
    // An empty path is how command 4 of SetMainBackground stores "no logo". Leaving here also
    // keeps the layout as it is.
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    // 5-6. decode once
    QImageReader reader(path);
    QImage img = reader.read();
    if (img.isNull()) {
        fault(481, QStringLiteral("Invalid picture"), QStringLiteral("LoadMainBG"));
    } else if (img.width() > 0 && img.height() > 0) {
        // Premultiplied alpha keeps the logo's transparency and is quick for QPainter to blend at
        // each repaint.
        s.logo = img.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        s.logoReady = true;
    }
    // 7. layout
    qint64 layout = 0;
    if (!roundedNumber(setting(kKeyLayout, QStringLiteral("0")), &layout)) {
        fault(13, QStringLiteral("Type mismatch"), QStringLiteral("LoadMainBG"));
        layout = 0;
    }
    // Only the two known layouts pass: "1.4" rounds to 1 and centres, while "2" falls back to
    // tiling.
    s.layout = (layout == 0 || layout == 1) ? int(layout) : 0;
}

void ReDrawMainBG(QMdiArea* area)
{
    if (!area) return;
    QWidget* win = area->window();
    // A minimized window shows no background, so composing one would be wasted.
    if (win && win->isMinimized()) return;
    const BGState& s = st();
    if (!s.logoReady) {
        area->setBackground(QBrush(s.color));
        return;
    }
    const QSize client = area->viewport()->size();
    if (client.isEmpty()) return;
    // A brush repeats its image, so the image is made exactly as large as the viewport and shows
    // once.
    area->setBackground(QBrush(QPixmap::fromImage(ComposeMainBG(client, s.color, s.logo, s.layout))));
    area->viewport()->update();
}

// Drops the logo only; colour and layout stay, and nothing is repainted until ReDrawMainBG runs.
void FreeMainBG(QMdiArea*)
{
    BGState& s = st();
    if (!s.logoReady) return;
    s.logoReady = false;
    s.logo = QImage();
}

// Changes the layout for this run without saving it; a hidden area just keeps the new value for
// its next redraw.
void RefreshMainBG(int nLayout, QMdiArea* area)
{
    st().layout = nLayout;
    if (area && area->isVisible()) ReDrawMainBG(area);
}

// Commands: 1 tile, 2 centre, 3 choose a logo, 4 no logo, 5 default logo, 6 choose a colour, 7
// default colour. Others do nothing, and so does one that would change nothing or is cancelled.
void SetMainBackground(int nCmd, QMdiArea* area)
{
    BGState& s = st();
    QWidget* owner = area ? area->window() : nullptr;
    switch (nCmd) {
    case 1:
    case 2: {
        const int want = nCmd == 1 ? mbTile : mbCenter;
        if (s.layout == want) return;
        RefreshMainBG(want, area);
        save(kKeyLayout, QString::number(want));
        return;
    }
    case 3: {
        const QString current = setting(kKeyLogo, MainBGDefaultLogoPath());
        const QString chosen = ShowOpenDialog(owner, QStringLiteral("메인 Logo이미지 선택"), current);
        if (chosen.isEmpty()) return;
        save(kKeyLogo, chosen);
        break;
    }
    case 4:
        if (setting(kKeyLogo, MainBGDefaultLogoPath()).isEmpty()) return;
        save(kKeyLogo, QString());
        break;
    case 5:
        if (setting(kKeyLogo, MainBGDefaultLogoPath()) == MainBGDefaultLogoPath()) return;
        save(kKeyLogo, MainBGDefaultLogoPath());
        break;
    case 6:
    case 7: {
        int chosen = kDefaultBGColor;
        if (nCmd == 6) {
            chosen = ShowColorDialog(owner, QStringLiteral("배경색상 선택"), int(WinValueFromColor(s.color)));
            if (chosen < 0) return;
        } else {
            qint64 stored = 0;
            // A stored text that is no number does not return here, so command 7 also replaces an
            // unreadable colour with the default.
            if (roundedNumber(setting(kKeyColor, QString::number(kDefaultBGColor)), &stored)
                && stored == kDefaultBGColor)
                return;
        }
        save(kKeyColor, QString::number(chosen));
        if (s.layout == mbTile)
            ShowInfoMsg(QStringLiteral("로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.\r\n\r\n"
                                       "가운데 배치 또는 로고를 없앨 경우만 적용됩니다."),
                        AppTitle());
        // The colour goes straight into the state, which spares decoding the logo again.
        s.color = ColorFromWinValue(chosen);
        ReDrawMainBG(area);
        return;
    }
    default:
        return;
    }
    // 3, 4 and 5: reload the logo.
    FreeMainBG(area);
    LoadMainBG(area);
    // LoadMainBG itself sets only the plain colour; the new logo appears with this call.
    ReDrawMainBG(area);
}
