/*
 * Shared helpers for windows built around one grid: first placement, the empty-result notice, menu
 * and column-width wiring, print, export and the row of a saved record. PlaceForm sizes the form
 * at once and leaves a FirstPlacement filter on it, which waits for the Show event, places the
 * window, runs the callback and deletes itself. After a save, SavedRow gives the row to fill and
 * ShowSavedRow makes it active.
 */
#include "listform.h"

#include "formlayout.h"
#include "gridprintsource.h"
#include "popnotice.h"
#include "recorddialog.h"
#include "spreadgrid.h"
#include "spreadmenu.h"
#include "znbase.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace listform {

namespace {

// Waits for the form's first showing, when its frame inside the main window exists.
class FirstPlacement : public QObject {
public:
    // The form is also the QObject parent, so a form destroyed without ever being shown takes this
    // object with it.
    FirstPlacement(QWidget* form, QRect twips, std::function<void()> after)
        : QObject(form), form_(form), twips_(twips), after_(std::move(after))
    {
        form->installEventFilter(this);
    }

    void place()
    {
        const QSize size = TwipsToPixels(twips_.width(), twips_.height());
        // Inside an MDI area the frame is resized and moved; without a frame the form itself is
        // resized and its position left alone.
        auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
        QWidget* w = sub ? static_cast<QWidget*>(sub) : form_;
        w->resize(size.expandedTo(w->minimumSizeHint()));
        if (sub && sub->mdiArea()) {
            const int areaWidth = sub->mdiArea()->viewport()->width();
            // An area 800 wide and a window 1000 wide would centre at -100; qMax holds the left
            // edge at 0 so the title's start stays visible.
            const int left = twips_.left() < 0 ? qMax(0, (areaWidth - w->width()) / 2) : zn::TwipsToPxX(twips_.left());
            w->move(left, zn::TwipsToPxY(twips_.top()));
        }
        if (after_) after_();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == form_ && e->type() == QEvent::Show) {
            // Removed before placing, so a further show caused by the callback cannot place the
            // window twice. Deletion is deferred because this handler is still running.
            form_->removeEventFilter(this);
            place();
            deleteLater();
        }
        return false;
    }

private:
    QWidget* form_;
    QRect twips_;
    std::function<void()> after_;
};

}  // namespace

QSize TwipsToPixels(int nWidth, int nHeight) { return QSize(zn::TwipsToPxX(nWidth), zn::TwipsToPxY(nHeight)); }

void PlaceForm(QWidget* form, int nLeft, int nTop, int nWidth, int nHeight, std::function<void()> afterPlaced)
{
    // Until it is shown the form itself carries the design size.
    form->resize(TwipsToPixels(nWidth, nHeight));
    new FirstPlacement(form, QRect(nLeft, nTop, nWidth, nHeight), std::move(afterPlaced));
}

void ShowNoRowsNotice() { ShowPopNotice(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00); }

void AddWhenEmpty(QWidget* form, grid::SpreadGrid* sp, std::function<void()> add)
{
    if (sp->maxRows() != 0) return;
    ShowNoRowsNotice();
    // Queued, so add runs from the event loop after the current handler has returned; it is
    // dropped if the form is destroyed first.
    QMetaObject::invokeMethod(form, std::move(add), Qt::QueuedConnection);
}

void AddGridMenu(QWidget* form, grid::SpreadGrid* sp)
{
    QObject::connect(sp, &grid::SpreadGrid::mouseUp, form, [form, sp](int button, int, int) {
        if (button == 2) ShowSpreadMenu(form, sp, false, QString(), false, true);
    });
}

void KeepColWidths(QWidget* form, grid::SpreadGrid* sp)
{
    QObject::connect(sp, &grid::SpreadGrid::colWidthChange, form, [form, sp](int c1, int c2) {
        for (int c = c1; c <= c2; ++c)
            SaveSpreadColWidth(form->objectName(), sp->objectName(), sp->isVisible(), c, sp->sheet()->colWidth(c));
    });
}

void PrintList(grid::SpreadGrid* sp, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft)
{
    SpreadPreview(sp, sRegKey, sTitle, sHeadLeft, QString(), 1, 0.3, 0.3, 0.5, 0.5, true, 1, QString());
}

QString ExportList(grid::SpreadGrid* sp)
{
    return ExportToExcelFile(sp, QStringLiteral("Sheet1"), true, false, false, true, true);
}

int SavedRow(grid::SpreadGrid* sp, int eUpdateMode)
{
    if (eUpdateMode != fmNew) return sp->activeRow();
    // With 12 rows a new record makes it 13, and 13 is returned.
    sp->setMaxRows(sp->maxRows() + 1);
    return sp->maxRows();
}

void ShowSavedRow(grid::SpreadGrid* sp, int row) { sp->setActiveCell(sp->activeCol() > 0 ? sp->activeCol() : 1, row); }

}  // namespace listform
