/*
 * Holds one print state for the whole program, copies a report's saved settings into its grid and
 * runs the preview window. SpreadPreview puts the grid and the report's key into PrintState first,
 * because GetPrintSetting builds its lookup from that state; ApplyPrintSetting then fills the
 * grid's margins, header, footer and options, and the window runs until it is closed.
 * CreateGlobalPreview has to come before g_oPreview is used, and ReleaseGlobalPreview destroys the
 * service along with the loaded print windows.
 */
#include "fppreview.h"

#include "frmspprint_preview.h"
#include "appglobals.h"
#include "headercode.h"
#include "msgbox.h"
#include "printhooks.h"
#include "programfolder.h"
#include "seams.h"

#include <QPageSize>
#include <QPageLayout>
#include <QPrinter>

cFpPreview* g_oPreview = nullptr;

SpreadPrintState& PrintState()
{
    static SpreadPrintState s;
    return s;
}

PrintForms& LoadedPrintForms()
{
    static PrintForms f;
    return f;
}

QString HeaderFontDefs()
{
    // The number after /fs is the one /f1 to /f4 pick in ApplyPrintSetting: 1 for the title, 2 for
    // the left text, 3 for the page line, 4 for the centre text. Renumbering here restyles those
    // parts.
    return QStringLiteral("/fn\"굴림체\"/fz\"16\"/fb1/fu0/fs1"
                          "/fn\"굴림체\"/fz\"10\"/fb1/fu0/fs2"
                          "/fn\"굴림체\"/fz\"10\"/fb0/fu0/fs3"
                          "/fn\"굴림체\"/fz\"10\"/fb1/fu0/fs4"
                          "/fn\"굴림체\"/fz\"9\"/fb0/fu0/fs5");
}

namespace {
QString printApp() { return PrintState().m_sPrintAppName + QStringLiteral("_PritSetUp"); }

// A stored number, or the default when the text is not a number.
double storedNumber(const QString& key, double def)
{
    bool ok = false;
    // The whole text must be a number: "0.5" is taken, "0.5in" gives the default.
    // PrintSettingNumber is the lenient reader.
    const double v = GetPrintSetting(key, ShortestNumber(def)).trimmed().toDouble(&ok);
    return ok ? v : def;
}
}  // namespace

QString GetPrintSetting(const QString& key, const QString& def)
{
    return SettingsStore::GetSetting(printApp(), PrintState().m_sPrintRegKey, key, def);
}

void SavePrintSetting(const QString& key, const QString& value)
{
    SettingsStore::SaveSetting(printApp(), PrintState().m_sPrintRegKey, key, value);
}

double PrintSettingNumber(const QString& text)
{
    // Cuts off a sign and the digits and dots after it, so "8 abc" gives 8; "abc" and "1.2.3" both
    // give 0.
    const QString t = text.trimmed();
    int n = 0;
    if (n < t.size() && (t.at(n) == QLatin1Char('-') || t.at(n) == QLatin1Char('+'))) ++n;
    while (n < t.size() && (t.at(n).isDigit() || t.at(n) == QLatin1Char('.'))) ++n;
    bool ok = false;
    const double v = t.left(n).toDouble(&ok);
    return ok ? v : 0.0;
}

void ApplyPrintSetting(IPrintGrid* grid, const QString& sTitle, const QString& sHeadLeft,
                       const QString& sHeadCenter, int printOT, double fLeft, double fRight,
                       double fTop, double fBottom, bool bPrintFoot, const QString& sPrintFootText)
{
    if (!grid) return;
    GridPrintSettings& g = grid->printSettings();
    // The arguments are only defaults: a saved margin wins. A value of 0.5 is stored in the grid
    // as 720.
    g.marginTop = qRound(storedNumber(QStringLiteral("PrintMarginTop"), fTop) * 1440);
    g.marginBottom = qRound(storedNumber(QStringLiteral("PrintMarginBottom"), fBottom) * 1440);
    g.marginLeft = qRound(storedNumber(QStringLiteral("PrintMarginLeft"), fLeft) * 1440);
    g.marginRight = qRound(storedNumber(QStringLiteral("PrintMarginRight"), fRight) * 1440);
    // Only 2 is kept; every other stored value falls back to 1, so the grid never gets a third
    // orientation.
    g.orientation = int(storedNumber(QStringLiteral("PrintOrientation"), printOT)) == 2 ? 2 : 1;

    const QString f = HeaderFontDefs();
    // Title and centre text are plain text: a "/" in them must print as a slash.
    g.header = f + QStringLiteral("/f1/c") + EscapeHeaderText(sTitle) + QStringLiteral("/n/n/f2/l") + sHeadLeft
               + QStringLiteral("/f4/c") + EscapeHeaderText(sHeadCenter) + QStringLiteral("/n");
    // Escape first, then turn line breaks into /n: the other way round the slash of each new /n
    // would be escaped and print as text.
    QString foot = EscapeHeaderText(sPrintFootText);
    foot.replace(QStringLiteral("\r\n"), QStringLiteral("/n"));
    if (bPrintFoot) foot += f + QStringLiteral("/n/f3/lPage:/p///pc");
    g.footer = foot;

    // A box that was never saved counts as ticked. The box numbers do not follow the order of the
    // fields below: 2 is the grid lines, 3 the border.
    int opt[7];
    for (int i = 0; i < 7; ++i)
        opt[i] = int(storedNumber(QStringLiteral("CheckBox_") + QString::number(i), 1));
    // With a scaling of 0 the method set by SpreadPreview stays. Any other value hands the choice
    // to CheckBox_7, which gives 1 or 0, and 0 when nothing is saved.
    if (PrintState().m_nPrintScaling != 0)
        g.scalingMethod = int(storedNumber(QStringLiteral("CheckBox_7"), 0)) != 0 ? 1 : 0;
    g.rangeKind = 0;
    g.colHeaders = opt[0] != 0;
    g.rowHeaders = opt[1] != 0;
    g.border = opt[3] != 0;
    g.color = opt[5] != 0;
    g.gridLines = opt[2] != 0;
    g.shadows = opt[6] != 0;
    g.useDataMax = false;
}

void SetPreviewZoom(qint16 nZoomType)
{
    // The QPointer is null once the window is gone, so a late call ends here.
    auto* w = qobject_cast<FrmSPPrint_Preview*>(LoadedPrintForms().preview.data());
    if (!w) return;
    FpPreviewControl* c = w->previewControl();
    static const int pct[] = {200, 150, 100, 75, 50, 25, 10};
    static const int across[] = {2, 3, 2, 3};
    static const int down[] = {1, 1, 2, 2};
    if (nZoomType >= 0 && nZoomType <= 6) {
        c->setViewType(FpPreviewControl::ViewPercentage);
        c->setZoomPercent(pct[nZoomType]);
    } else if (nZoomType == 7) {
        c->setViewType(FpPreviewControl::ViewPageWidth);
    } else if (nZoomType == 8) {
        c->setViewType(FpPreviewControl::ViewPageHeight);
    } else if (nZoomType == 9) {
        c->setViewType(FpPreviewControl::ViewWholePage);
    } else if (nZoomType >= 10 && nZoomType <= 13) {
        // Choices 10 to 13 index the two page tables from 0: 13 gives 3 pages across and 2 down.
        c->setViewType(FpPreviewControl::ViewMultiplePages);
        c->setPagesAcross(across[nZoomType - 10]);
        c->setPagesDown(down[nZoomType - 10]);
    }
}

cFpPreview::cFpPreview() = default;

cFpPreview::~cFpPreview()
{
    PrintForms& f = LoadedPrintForms();
    // Each QPointer is read just before its delete, so a window already destroyed, alone or with
    // its parent, is null by then and is not deleted twice.
    delete f.headerFooter.data();
    delete f.pageSetup.data();
    delete f.printDlg.data();
    delete f.preview.data();
}

void cFpPreview::SetAppName(const QString& sName)
{
    PrintState().m_sPrintAppName = sName;
}

QPageSize cFpPreview::paper() const
{
    return QPageSize(QPageSize::A4);
}

void cFpPreview::SpreadPreview(IPrintGrid* obj, const QString& sRegKey, const QString& sTitle,
                               const QString& sHeadLeft, const QString& sHeadCenter, int printOT,
                               double fLeft, double fRight, double fTop, double fBottom, bool bPrintFoot,
                               qint16 iPrintScalingMethod, const QString& sPrintFootText)
{
    SpreadPrintState& st = PrintState();
    // The grid is borrowed, not owned: it must live at least until the window has closed.
    st.m_oPrintGrid = obj;
    st.m_nPrintScaling = iPrintScalingMethod;
    if (obj) obj->printSettings().scalingMethod = iPrintScalingMethod;
    // The message does not stop the preview.
    if (st.m_sPrintAppName.isEmpty())
        seam::messages().show(QStringLiteral("사용 프로그램이 설정되지 않았습니다."), AppTitle(), seam::kOkOnly);
    st.m_sPrintRegKey = sRegKey;
    st.m_sPrintTitle = sTitle;
    ApplyPrintSetting(obj, sTitle, sHeadLeft, sHeadCenter, printOT, fLeft, fRight, fTop, fBottom, bPrintFoot,
                      sPrintFootText);
    // Read after the report key is set, since the lookup depends on it. Nothing saved means 8, the
    // page-height view; a text without a number means 0, which is 200%.
    st.m_nZoomType = qint16(PrintSettingNumber(GetPrintSetting(QStringLiteral("PrintZoomType"), QStringLiteral("8"))));

    auto* w = new FrmSPPrint_Preview(this);
    seam::modal().exec(w);
    delete w;
}

QSizeF PrintPaperPoints(QPrinter* printer)
{
    QSizeF s = printer ? printer->pageLayout().pageSize().size(QPageSize::Point)
                       : QPageSize(QPageSize::A4).size(QPageSize::Point);
    // A landscape size is turned: 842 x 595 becomes 595 x 842. Callers apply the orientation
    // themselves.
    if (s.width() > s.height()) s.transpose();
    return s;
}

QSizeF PrintPaperPoints(cFpPreview* service)
{
    QSizeF s = (service ? service->paper() : QPageSize(QPageSize::A4)).size(QPageSize::Point);
    if (s.width() > s.height()) s.transpose();
    return s;
}

void CreateGlobalPreview()
{
    CreateGlobalPreview(g_sAppName);
}

void CreateGlobalPreview(const QString& sAppName)
{
    // A second call keeps the existing service and changes only its application name, so pointers
    // to it stay valid.
    if (!g_oPreview) g_oPreview = new cFpPreview;
    g_oPreview->SetAppName(sAppName);
    // The grid's own menu reaches printing and export from now on.
    RegisterPrintHooks();
}

void ReleaseGlobalPreview()
{
    // Deletes widgets through the destructor, so it must run while the QApplication still exists.
    // The null afterwards makes a repeated call harmless.
    delete g_oPreview;
    g_oPreview = nullptr;
}
