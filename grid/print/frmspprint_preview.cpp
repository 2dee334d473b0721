/*
 * Shows a paginated report on screen and runs the toolbar around it. Rebind() makes a Paginator
 * from the grid in PrintState() and hands it to the scroll area, which works out a scale, sizes
 * its canvas to fit and lets the canvas paint the visible pages. Page changes by button, key or
 * wheel go through setCurrentPage(), whose signal makes the window refresh its counter and paging
 * buttons. Changes of paginator or view send no such signal, so the window calls UpdatePageCount()
 * itself after them. The print and setup dialogs change the grid's settings, and the pages are
 * rebuilt when they return without having printed.
 */
#include "frmspprint_preview.h"

#include "fppreview.h"
#include "formhelpers.h"
#include "frmspprint_pagesetup.h"
#include "frmspprint_printdlg.h"
#include "seams.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {
constexpr double kGap = 12.0;  // pixels around and between pages
}

// Draws the pages and keeps no state of its own: page, view and scale are read from the owning
// control at each paint. Its size is set by the owner's relayout().
class PreviewCanvas : public QWidget {
public:
    explicit PreviewCanvas(FpPreviewControl* owner) : QWidget(nullptr), owner_(owner) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(128, 128, 128));
        const Paginator* pg = owner_->pg_.get();
        if (!pg) return;
        const double f = owner_->pixelsPerPoint();
        const QSizeF ps = pg->pageSize() * f;
        // Has to be the same test as in relayout() and pagesPerScreen(); otherwise the canvas size
        // and the paging step would not match what is drawn.
        const bool multi = owner_->view_ == FpPreviewControl::ViewMultiplePages && !owner_->zoomedIn_;
        const int across = multi ? owner_->across_ : 1;
        const int down = multi ? owner_->down_ : 1;
        const double totalW = across * ps.width() + (across - 1) * kGap;
        // Centres the row but keeps the gap at the left. Two pages of 300 pixels take 612 with the
        // gap between them, so on an 800 pixel canvas the row starts at 94.
        const double x0 = std::max(kGap, (width() - totalW) / 2);
        for (int d = 0; d < down; ++d)
            for (int a = 0; a < across; ++a) {
                // page_ counts from 1 and index from 0. With page_ = 3 and two pages across, the
                // first page of the second row has index 4, the fifth page.
                const int index = owner_->page_ - 1 + d * across + a;
                // Places after the last page stay grey. Index 0 is let through even when there are
                // no pages, so an empty report still shows a sheet.
                if (index >= pg->pageCount() && !(index == 0)) continue;
                const QPointF origin(x0 + a * (ps.width() + kGap), kGap + d * (ps.height() + kGap));
                p.save();
                p.fillRect(QRectF(origin + QPointF(3, 3), ps), QColor(64, 64, 64));
                p.translate(origin);
                // Set after the move to the page's corner, so the clip is in page coordinates and
                // keeps a page from painting over its neighbours.
                p.setClipRect(QRectF(QPointF(0, 0), ps));
                // f contains the screen resolution as well as the zoom; dividing by dpi leaves the
                // zoom alone. At 96 dpi and 50 %, f is 0.667 and dpi 1.333, which gives a scale of
                // 0.5.
                const double dpi = logicalDpiX() / 72.0;
                p.scale(f / dpi, f / dpi);
                BeginPointPainter(p);
                pg->renderPage(p, index);
                p.restore();
            }
    }

private:
    FpPreviewControl* owner_;
};

FpPreviewControl::FpPreviewControl(QWidget* parent) : QScrollArea(parent)
{
    canvas_ = new PreviewCanvas(this);
    setWidget(canvas_);
    // relayout() alone decides the canvas size; a resizable widget would be resized by the scroll
    // area as well.
    setWidgetResizable(false);
    setAlignment(Qt::AlignCenter);
    setFocusPolicy(Qt::StrongFocus);
}

void FpPreviewControl::setPaginator(std::shared_ptr<Paginator> pg)
{
    pg_ = std::move(pg);
    // The page number survives a rebuild where it can: page 8 of a report that shrinks to 5 pages
    // becomes page 5, and no pages at all give 1. No pageChanged is sent, so the caller has to
    // refresh what depends on it.
    if (page_ > std::max(1, pageCount())) page_ = std::max(1, pageCount());
    relayout();
}

void FpPreviewControl::setViewType(ViewType t)
{
    view_ = t;
    // Choosing a view ends the zoomed-in state, which would otherwise hide the choice.
    zoomedIn_ = false;
    relayout();
}

void FpPreviewControl::setZoomPercent(int pct)
{
    // Only the percentage view uses this value; the other views keep it for later.
    pct_ = std::clamp(pct, 5, 800);
    relayout();
}

void FpPreviewControl::setPagesAcross(int n)
{
    // At least 1, because pixelsPerPoint() divides by the number of pages.
    across_ = std::clamp(n, 1, 10);
    relayout();
}

void FpPreviewControl::setPagesDown(int n)
{
    down_ = std::clamp(n, 1, 10);
    relayout();
}

int FpPreviewControl::pagesPerScreen() const
{
    return view_ == ViewMultiplePages && !zoomedIn_ ? across_ * down_ : 1;
}

void FpPreviewControl::toggleZoomState()
{
    // page_ stays as it is, so zooming in from a multiple-page view shows the first page of that
    // group.
    zoomedIn_ = !zoomedIn_;
    relayout();
}

void FpPreviewControl::setCurrentPage(int page)
{
    page = std::clamp(page, 1, std::max(1, pageCount()));
    // No signal unless the page really changes, so paging against either end stays silent. A
    // repaint is enough here because one page size serves the whole paginator and the canvas keeps
    // its size.
    if (page == page_) return;
    page_ = page;
    canvas_->update();
    emit pageChanged(page_);
}

double FpPreviewControl::pixelsPerPoint() const
{
    // A point is 1/72 inch, so this is the scale at 100 %: 1.333 pixels per point at 96 dpi.
    const double dpiScale = logicalDpiX() / 72.0;
    if (!pg_) return dpiScale;
    const QSizeF ps = pg_->pageSize();
    const QSize vp = viewport()->size();
    // The floor of 50 pixels keeps the fitted scales positive when the window is smaller than the
    // margins around the page.
    const double vw = std::max(50.0, vp.width() - 2 * kGap);
    const double vh = std::max(50.0, vp.height() - 2 * kGap);
    if (zoomedIn_) return dpiScale;
    switch (view_) {
    case ViewPercentage: return dpiScale * pct_ / 100.0;
    // A page 595 points wide in a viewport of 619 pixels has 595 left between the gaps, which
    // gives 1.0.
    case ViewPageWidth: return vw / ps.width();
    case ViewPageHeight: return vh / ps.height();
    case ViewMultiplePages:
        // The outer gaps are already off vw and vh; only those between pages are taken off here.
        // The smaller of the two scales lets the whole group fit both ways.
        return std::min((vw - (across_ - 1) * kGap) / (across_ * ps.width()),
                        (vh - (down_ - 1) * kGap) / (down_ * ps.height()));
    case ViewWholePage:
    default: return std::min(vw / ps.width(), vh / ps.height());
    }
}

void FpPreviewControl::relayout()
{
    QSize size = viewport()->size();
    if (pg_) {
        const double f = pixelsPerPoint();
        const bool multi = view_ == ViewMultiplePages && !zoomedIn_;
        const int a = multi ? across_ : 1, d = multi ? down_ : 1;
        const QSizeF ps = pg_->pageSize() * f;
        // Never smaller than the viewport, so the grey fills it and small pages can be centred.
        // Two pages of 300 pixels need 636 across, counting three gaps.
        size = size.expandedTo(QSize(int(a * ps.width() + (a + 1) * kGap), int(d * ps.height() + (d + 1) * kGap)));
        // This view is meant to scroll only vertically, so the canvas keeps the viewport's width
        // even where the 50 pixel floor would make the page wider.
        if (view_ == ViewPageWidth && !zoomedIn_) size.setWidth(viewport()->width());
    }
    canvas_->resize(size);
    canvas_->update();
}

void FpPreviewControl::resizeEvent(QResizeEvent* e)
{
    QScrollArea::resizeEvent(e);
    // The fitted scales depend on the viewport, which also changes when a scroll bar appears or
    // goes.
    relayout();
}

void FpPreviewControl::keyPressEvent(QKeyEvent* e)
{
    // Steps by whole screens and leaves the limits to setCurrentPage(). End goes to the start of
    // the last full screen: with 10 pages, 4 at a time, that is page 7.
    if (e->key() == Qt::Key_PageDown) setCurrentPage(page_ + pagesPerScreen());
    else if (e->key() == Qt::Key_PageUp) setCurrentPage(page_ - pagesPerScreen());
    else if (e->key() == Qt::Key_Home) setCurrentPage(1);
    else if (e->key() == Qt::Key_End) setCurrentPage(pageCount() - pagesPerScreen() + 1);
    else QScrollArea::keyPressEvent(e);
}

void FpPreviewControl::wheelEvent(QWheelEvent* e)
{
    // Scrolling on past the end of the pages shown turns to the next ones.
    QScrollBar* bar = verticalScrollBar();
    const int dy = e->angleDelta().y();
    // When everything fits, the bar's minimum and maximum are equal and each downward step turns
    // the page. The last condition stops the turn when no page follows those shown.
    if (dy < 0 && bar->value() >= bar->maximum() && page_ + pagesPerScreen() <= pageCount()) {
        setCurrentPage(page_ + pagesPerScreen());
        bar->setValue(bar->minimum());
        e->accept();
        return;
    }
    if (dy > 0 && bar->value() <= bar->minimum() && page_ > 1) {
        setCurrentPage(page_ - pagesPerScreen());
        // Going back lands at the foot of the earlier page, so scrolling up continues without a
        // jump.
        bar->setValue(bar->maximum());
        e->accept();
        return;
    }
    QScrollArea::wheelEvent(e);
}

// ---- the window -----------------------------------------------------------

FrmSPPrint_Preview::FrmSPPrint_Preview(cFpPreview* service, QWidget* parent)
    : QDialog(parent), service_(service)
{
    setObjectName(QStringLiteral("FrmSPPrint_Preview"));
    setWindowTitle(QStringLiteral("스프레드 인쇄 미리보기"));
    setWindowFlags((windowFlags() | Qt::WindowMaximizeButtonHint) & ~Qt::WindowMinimizeButtonHint);
    // The size the window returns to when it is no longer maximized.
    resize(606, 501);  // 9090 × 7515 twips
    setWindowState(Qt::WindowMaximized);
    LoadedPrintForms().preview = this;

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("fpSpread1"));
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(192, 192, 192));
    bar->setPalette(pal);
    bar->setFixedHeight(29);  // 435 twips
    auto* barLay = new QHBoxLayout(bar);
    barLay->setContentsMargins(4, 1, 4, 1);
    barLay->setSpacing(6);
    view_ = new FpPreviewControl(this);
    view_->setObjectName(QStringLiteral("fpSpreadPreview1"));
    lay->addWidget(bar);
    lay->addWidget(view_, 1);

    // Has to come before the layout lines below, because it creates the buttons and the counter
    // they add.
    SetupToolbar();
    for (int col : {BtnNext, BtnPrevious, BtnZoom, BtnPrint, BtnSetup}) barLay->addWidget(buttons_[col]);
    barLay->addStretch(1);
    barLay->addWidget(counter_);
    barLay->addWidget(buttons_[BtnClose]);
    // However the page changes (buttons, keys, scrolling), the counter and the paging
    // buttons follow it.
    connect(view_, &FpPreviewControl::pageChanged, this, [this] { UpdatePageCount(); });

    // Load.
    DisableButton(BtnPrevious, 4);
    SetPreviewZoom(PrintState().m_nZoomType);
    // Nothing further to show (one page, or none): "Next" starts greyed (Rebind sets it).
    Rebind();
}

// Fills buttons_ by toolbar column number; columns without a button stay null.
void FrmSPPrint_Preview::SetupToolbar()
{
    struct Def { int col; const char* text; QStyle::StandardPixmap icon; };
    static const Def defs[] = {
        {BtnNext, "Next", QStyle::SP_ArrowRight},     {BtnPrevious, "Previous", QStyle::SP_ArrowLeft},
        {BtnZoom, "Zoom", QStyle::SP_FileDialogContentsView}, {BtnPrint, "Print", QStyle::SP_DialogSaveButton},
        {BtnSetup, "Setup", QStyle::SP_FileDialogDetailedView}, {BtnClose, "Close", QStyle::SP_DialogCloseButton},
    };
    QFont f(QStringLiteral("MS Sans Serif"));
    f.setPointSize(8);
    for (const Def& d : defs) {
        auto* b = new QToolButton(this);
        b->setText(QString::fromLatin1(d.text));
        b->setToolTip(b->text());
        b->setIcon(style()->standardIcon(d.icon));
        b->setFont(f);
        b->setAutoRaise(true);
        // A greyed button keeps its caption readable on the grey bar.
        QPalette bp = b->palette();
        for (auto role : {QPalette::ButtonText, QPalette::WindowText, QPalette::Text})
            bp.setColor(QPalette::Disabled, role, QColor(128, 128, 128));
        b->setPalette(bp);
        // "Next" puts its text on the other side of its picture.
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        if (d.col == BtnNext) b->setLayoutDirection(Qt::RightToLeft);
        const int col = d.col;
        connect(b, &QToolButton::clicked, this, [this, col] { ToolbarClick(col); });
        buttons_[d.col] = b;
    }
    counter_ = new QLabel(this);
    counter_->setFont(f);
    counter_->setMinimumWidth(100);
}

QToolButton* FrmSPPrint_Preview::button(int col) const
{
    // Null for a column outside 0 to 16 or one without a button. The enable and disable methods
    // test for it, so they accept any number.
    return col >= 0 && col < 17 ? buttons_[col] : nullptr;
}

bool FrmSPPrint_Preview::buttonEnabled(int col) const
{
    QToolButton* b = button(col);
    return b && b->isEnabled();
}

QString FrmSPPrint_Preview::pageCounterText() const { return counter_->text(); }

void FrmSPPrint_Preview::DisableButton(int col, int)
{
    if (QToolButton* b = button(col)) b->setEnabled(false);
}

void FrmSPPrint_Preview::EnableButton(int col, int)
{
    if (QToolButton* b = button(col)) b->setEnabled(true);
}

void FrmSPPrint_Preview::Rebind()
{
    IPrintGrid* grid = PrintState().m_oPrintGrid;
    if (grid) {
        // A copy, so forcing all pages here leaves the range that the print dialog stored in the
        // grid's settings alone.
        GridPrintSettings s = grid->printSettings();
        s.rangeKind = 0;  // the preview always shows every page
        const WaitCursor wait;  // a year's report makes thousands of pages
        view_->setPaginator(std::make_shared<Paginator>(*grid, s, PrintPaperPoints(service_)));
    } else {
        view_->setPaginator(nullptr);
    }
    // The page count may have changed (page setup): the counter and buttons follow it.
    UpdatePageCount();
}

void FrmSPPrint_Preview::UpdatePageCount()
{
    const int count = view_->pageCount(), per = view_->pagesPerScreen();
    // An empty report has no page to be on.
    const int page = count > 0 ? view_->currentPage() : 0;
    counter_->setText(QStringLiteral("Page ") + QString::number(page) + QStringLiteral(" of ")
                      + QString::number(count));
    counter_->setToolTip(counter_->text());
    // Greyed as soon as the last page is on the screen, not only when it is the current one: with
    // 10 pages, 4 at a time, from page 7 on.
    if (count == 0 || page >= count - per + 1) DisableButton(BtnNext, 8);
    else EnableButton(BtnNext, 7);
    if (page <= 1) DisableButton(BtnPrevious, 4);
    else EnableButton(BtnPrevious, 3);
}

void FrmSPPrint_Preview::ToolbarClick(int col)
{
    const int count = view_->pageCount();
    const int per = view_->pagesPerScreen();
    switch (col) {
    case BtnNext:  // the buttons follow through pageChanged
        // This method can also be called without a real click, so the button state is tested
        // again. A step past the end is held to the last page by setCurrentPage().
        if (buttonEnabled(BtnNext) && view_->currentPage() < count) view_->setCurrentPage(view_->currentPage() + per);
        break;
    case BtnPrevious:
        if (buttonEnabled(BtnPrevious) && view_->currentPage() > 1) view_->setCurrentPage(view_->currentPage() - per);
        break;
    case BtnZoom:
        view_->toggleZoomState();
        UpdatePageCount();  // pages per screen may have changed
        break;
    case BtnPrint: {
        auto* dlg = new FrmSPPrint_PrintDlg(service_, this);
        const int r = seam::modal().exec(dlg);
        delete dlg;
        if (r == QDialog::Accepted) {
            done(QDialog::Accepted);  // printed: the preview closes too
            return;
        }
        // Without a print, the options or page setup reached from that dialog may still have
        // changed the grid's settings, so the pages are made anew.
        Rebind();
        break;
    }
    case BtnSetup: {
        auto* dlg = new FrmSPPrint_PageSetup(this);
        seam::modal().exec(dlg);
        delete dlg;
        // The dialog's result is not needed: Rebind() reads whatever settings the grid has now.
        Rebind();
        break;
    }
    case BtnClose:
        // Rejected marks a plain close, so the caller can tell it from the Accepted given after a
        // print.
        done(QDialog::Rejected);
        break;
    default: break;
    }
}

