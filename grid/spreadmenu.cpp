/*
 * Runs the pop-up menu of a grid and restores the layout it saved. The command picked in the menu
 * goes to RunSpreadMenuCommand, which asks for a number where one is needed, changes the sheet and
 * stores the answer under the names of the form and the grid. ApplySpreadIni later takes the
 * stored values the same way to the sheet, and RegisterGridServices hands it out as a callback.
 * The sub-total view lives as a property on the grid itself, and the print hooks in one static
 * shared by the whole program.
 */
#include "spreadmenu.h"

#include "formhelpers.h"
#include "formlayout.h"
#include "frmsprrptcol.h"
#include "msgbox.h"
#include "seams.h"
#include "spreadservices.h"

#include <QFontMetricsF>
#include <QImage>
#include <QInputDialog>
#include <cmath>
#include <QWidget>

using namespace grid;

namespace {
GridPrintHooks& hooks()
{
    // Built on first use, so hooks can be set during static start-up as well. GridPrintHooksInUse
    // returns a reference to this object and therefore sees later replacements.
    static GridPrintHooks h;
    return h;
}
const char* kViewProperty = "tovanSubTotalView";
}  // namespace

void SetGridPrintHooks(const GridPrintHooks& h) { hooks() = h; }

double RowHeightForFont(const QFont& font)
{
    // Measured at 72 dpi, so the line height comes out in points.
    static QImage img = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        // 2835 dots per metre times 0.0254 is about 72 dots per inch, so one pixel equals one
        // point.
        i.setDotsPerMeterX(2835);
        i.setDotsPerMeterY(2835);
        return i;
    }();
    return std::ceil(QFontMetricsF(font, &img).height() + 2.0);
}

// Only ever raises the height: a font needing 16 points changes nothing when the default is 18.
// The font must be set on the cells beforehand, because cell (1,1) is what gets measured; a sheet
// without cells falls back to the look's font name and the style's size.
void FitRowHeightToFont(SpreadGrid* sp)
{
    SpreadSheet* s = sp->sheet();
    QFont f = s->maxCols() >= 1 && s->maxRows() >= 1 ? s->cellFont(1, 1) : QFont(s->look().fontName);
    if (s->maxCols() < 1 || s->maxRows() < 1) f.setPointSizeF(s->style(1, 1).fontSize);
    const double need = RowHeightForFont(f);
    if (need > s->look().defaultRowHeight) s->setRowHeight(-1, need);
}
const GridPrintHooks& GridPrintHooksInUse() { return hooks(); }

// Reads an optional sign, digits and one decimal point, then stops: "12.5pt" gives 12.5, "1,000"
// gives 1, and "abc" or an empty text gives 0.
double LeadingNumber(const QString& s)
{
    const QString t = s.trimmed();
    int i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) ++i;
    while (i < t.size() && t[i].isDigit()) ++i;
    if (i < t.size() && t[i] == QLatin1Char('.')) {
        ++i;
        while (i < t.size() && t[i].isDigit()) ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    return ok ? v : 0;
}

QString InputBox(QWidget* parent, const QString& sPrompt, const QString& sTitle, const QString& sDefault)
{
    QInputDialog dlg(parent);
    dlg.setObjectName(QStringLiteral("InputBox"));
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(sTitle);
    dlg.setLabelText(sPrompt);
    dlg.setTextValue(sDefault);
    // Cancel gives an empty text, which callers cannot tell from OK on an emptied field; both
    // count as no answer.
    if (seam::modal().exec(&dlg) != QDialog::Accepted) return {};
    return dlg.textValue();
}

QStringList SpreadMenuItems(bool bReportCols, bool bShortcuts, bool bSubTotals)
{
    QStringList items{QStringLiteral("01그리드 【줄높이】변경"), QStringLiteral("02【글자크기】       변경"),
                      QStringLiteral("-"), QStringLiteral("03폼 및 그리드 설정【초기화】")};
    if (bReportCols) {
        items << QStringLiteral("-") << QStringLiteral("04【보고서】용 칼럼 설정");
        // The shortcut entry sits inside the report-column branch, so bShortcuts has no effect
        // when bReportCols is false.
        if (bShortcuts) items << QStringLiteral("-") << QStringLiteral("05시트내 【단축키】 목록");
    }
    if (bSubTotals)
        items << QStringLiteral("-") << QStringLiteral("06【소계】숨김/보기") << QStringLiteral("07【소계만】보기/해제");
    items << QStringLiteral("-") << QStringLiteral("00메    뉴      닫    기");
    return items;
}

void ShowSpreadMenu(QWidget* Frm, SpreadGrid* sp, bool bReportCols, const QString& sSuffix, bool bShortcuts,
                    bool bSubTotals)
{
    const int cmd = ShowPopupMenu(Frm, SpreadMenuItems(bReportCols, bShortcuts, bSubTotals));
    RunSpreadMenuCommand(cmd, Frm, sp, sSuffix);
}

SubTotalView GetSubTotalView(SpreadGrid* sp) { return SubTotalView(sp->property(kViewProperty).toInt()); }

void SetSubTotalView(SpreadGrid* sp, SubTotalView v)
{
    sp->setProperty(kViewProperty, int(v));
    SpreadSheet* s = sp->sheet();
    s->setRedraw(false);
    // Each row gets its flag set outright, so switching to a view also shows rows that were hidden
    // by other means, unless that view hides them.
    for (int r = 1; r <= s->maxRows(); ++r) {
        const bool sub = IsSubTotalRow(sp, r);
        bool hide = false;
        if (v == SubTotalView::WithoutSubTotals) hide = sub;
        else if (v == SubTotalView::SubTotalsOnly) hide = !sub;
        s->setRowHidden(r, hide);
    }
    s->setRedraw(true);
}

namespace {
// Asks until the answer is empty, 0 or within lo..hi; returns the answer text.
QString AskNumber(QWidget* Frm, const QString& prompt, const QString& title, int start, int lo, int hi)
{
    for (;;) {
        const QString ans = InputBox(Frm, prompt, title, QString::number(start));
        const double n = LeadingNumber(ans);
        // With the range 8 to 100, an answer of 7 asks again, with the field back at the start
        // value.
        if (ans.isEmpty() || n == 0 || (n >= lo && n <= hi)) return ans;
    }
}

QString FormName(QWidget* Frm, const QString& sSuffix) { return (Frm ? Frm->objectName() : QString()) + sSuffix; }
}  // namespace

void RunSpreadMenuCommand(int nCmd, QWidget* Frm, SpreadGrid* sp, const QString& sSuffix)
{
    SpreadSheet* s = sp->sheet();
    const QString form = Frm ? Frm->objectName() : QString();
    switch (nCmd) {
    case smRowHeight: {
        const int start = int(s->look().defaultRowHeight);
        const QString ans = AskNumber(Frm, QStringLiteral("변경할 그리드의 줄높이를 입력하세요.(입력범위: 8~100, 0:기본값)"),
                                      QStringLiteral("그리드의 줄높이 변경"), start, 8, 100);
        const double n = LeadingNumber(ans);
        // The start value is cut to a whole number, so with a height of 13.5 the answer 13 counts
        // as unchanged. An answer of 0 passes on and is stored, but leaves the open sheet alone.
        if (ans.isEmpty() || n == start) return;
        if (n != 0) {
            s->setRowHeight(-1, n);
            // The header row is 2 higher than the others up to a limit of 20: 12 gives 14, 17
            // gives 19, and 18 or more gives 20.
            s->setRowHeight(0, n >= 18 ? 20 : n + 2);
        }
        SaveSpreadIni_Gn(form, sp->objectName(), QStringLiteral("RowHeight"), ans, sSuffix);
        return;
    }
    case smFontSize: {
        const int start = int(s->style(1, 1).fontSize);
        const QString ans = AskNumber(Frm, QStringLiteral("변경할 글자의 크기를 입력하세요.(입력범위: 8~20, 0:기본값)"),
                                      QStringLiteral("그리드내 글자크기 변경"), start, 8, 20);
        const double n = LeadingNumber(ans);
        if (ans.isEmpty() || n == start) return;
        if (n != 0) {
            s->applyStyle(-1, -1, StyleFontSize(n));
            s->applyStyle(-1, 0, StyleFontSize(10));
            // Must follow the style change, since it measures the new font. The raised height is
            // not stored; ApplySpreadIni works it out again from the font size.
            FitRowHeightToFont(sp);
        }
        SaveSpreadIni_Gn(form, sp->objectName(), QStringLiteral("FontSize"), ans, sSuffix);
        return;
    }
    case smResetLayout: {
        const QString msg = QStringLiteral("해당폼의 폼의 위치 및 크기, 그리드의 각 칸의 넓이\r\n\r\n"
                                           ", 줄높이, 글자크기등이 모두 초기화 됩니다.\r\n\r\n초기화 하시겠습니까?");
        if (AskYesNo(msg, {}, true) != seam::kResYes) return;
        // Drops only the stored settings; the open form and grid keep their present look.
        DelFormIni(FormName(Frm, sSuffix));
        ShowInfoMsg(QStringLiteral("초기화를 완료하였습니다.\r\n\r\n현재창을 닫고 다시 열어 주셔야 초기화된 형태가 제대로 보여집니다."));
        return;
    }
    case smReportCols: {
        FrmSprRPTCol dlg(Frm);
        dlg.SetParam(Frm, sp);
        seam::modal().exec(&dlg);
        return;
    }
    case smShortcuts: ShowSpreadShortcutKeys(sp); return;
    case smToggleSubTotals:
        // From the sub-totals-only view this goes to the view without sub-totals, not to all rows;
        // a second call then shows all.
        SetSubTotalView(sp, GetSubTotalView(sp) == SubTotalView::WithoutSubTotals ? SubTotalView::AllRows
                                                                                 : SubTotalView::WithoutSubTotals);
        return;
    case smSubTotalsOnly:
        SetSubTotalView(sp, GetSubTotalView(sp) == SubTotalView::SubTotalsOnly ? SubTotalView::AllRows
                                                                              : SubTotalView::SubTotalsOnly);
        return;
    default: return;
    }
}

void ShowSpreadShortcutKeys(SpreadGrid* sp)
{
    ShowInfoMsg(QStringLiteral(" - Ctrl + H : 단축키 목록보기\r\n\r\n - Ctrl + F : 찾기\r\n\r\n - Ctrl + E : 행숨김\r\n\r\n"
                               " - Ctrl + W : 행숨김 취소(아래/위행)"),
                QStringLiteral("시트내 단축키 목록"));
    sp->setFocus();
}

void ApplySpreadIni(SpreadGrid* sp, const QString& sFile)
{
    SpreadSheet* s = sp->sheet();
    const FormIni::GridLayout l = LoadSpreadIni(sp->objectName(), s->maxCols(), sFile);
    for (auto it = l.colWidths.cbegin(); it != l.colWidths.cend(); ++it) s->setColWidth(it.key(), it.value());
    // Font size and row height are each optional; a missing one leaves the sheet's own value.
    if (l.fontSize) {
        s->applyStyle(-1, -1, StyleFontSize(*l.fontSize));
        s->applyStyle(-1, 0, StyleFontSize(FormIni::kHeaderFontSize));
    }
    if (l.rowHeight) {
        s->setRowHeight(-1, *l.rowHeight);
        // A stored header height wins; otherwise it is derived from the row height.
        s->setRowHeight(0, l.headerRowHeight ? *l.headerRowHeight : FormIni::HeaderRowHeightFor(*l.rowHeight));
    }
    // A saved larger font brings the row height it needs, as the menu gave it.
    if (l.fontSize) FitRowHeightToFont(sp);
}

void RegisterGridServices()
{
    SetSpreadIniLoader([](QWidget* w, const QString& file) {
        // Widgets that are not a SpreadGrid give a null cast and are passed over.
        if (auto* sp = qobject_cast<SpreadGrid*>(w)) ApplySpreadIni(sp, file);
    });
}
