// The print preview window and its page view (one page at a zoom, page width,
// page height, whole page, or 2×1, 3×1, 2×2, 3×2 pages at once).
#pragma once

#include "paginator.h"

#include <QDialog>
#include <QScrollArea>
#include <memory>

class QLabel;
class QToolButton;
class cFpPreview;

class FpPreviewControl : public QScrollArea {
    Q_OBJECT
public:
    // View types as the preview control numbers them.
    enum ViewType { ViewWholePage = 0, ViewPercentage = 2, ViewPageWidth = 3, ViewPageHeight = 4,
                    ViewMultiplePages = 5 };
    explicit FpPreviewControl(QWidget* parent = nullptr);

    void setPaginator(std::shared_ptr<Paginator> pg);
    const Paginator* paginator() const { return pg_.get(); }
    int pageCount() const { return pg_ ? pg_->pageCount() : 0; }

    void setViewType(ViewType t);
    ViewType viewType() const { return view_; }
    void setZoomPercent(int pct);
    int zoomPercent() const { return pct_; }
    void setPagesAcross(int n);
    void setPagesDown(int n);
    int pagesAcross() const { return across_; }
    int pagesDown() const { return down_; }
    // Pages shown per screen: 1, or across × down in the multiple-pages view.
    int pagesPerScreen() const;
    // Toggles between the zoomed-in (100 %) and the chosen display.
    void toggleZoomState();
    bool zoomedIn() const { return zoomedIn_; }

    int currentPage() const { return page_; }
    void setCurrentPage(int page);

    // Pixels per point of the current display.
    double pixelsPerPoint() const;

signals:
    void pageChanged(int page);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class PreviewCanvas;
    void relayout();
    QWidget* canvas_ = nullptr;
    std::shared_ptr<Paginator> pg_;
    ViewType view_ = ViewWholePage;
    int pct_ = 100;
    int across_ = 1;
    int down_ = 1;
    bool zoomedIn_ = false;
    int page_ = 1;
};

class FrmSPPrint_Preview : public QDialog {
    Q_OBJECT
public:
    // Toolbar identities (the column numbers of the toolbar).
    enum Button { BtnNext = 2, BtnPrevious = 4, BtnZoom = 6, BtnPrint = 8, BtnSetup = 10, BtnClose = 16 };

    explicit FrmSPPrint_Preview(cFpPreview* service, QWidget* parent = nullptr);

    FpPreviewControl* previewControl() const { return view_; }
    QToolButton* button(int col) const;
    bool buttonEnabled(int col) const;
    QString pageCounterText() const;

    // Rebuilds the pages from the grid of the current preview and refreshes the counter.
    void Rebind();
    // The counter and the paging buttons, from the page shown.
    void UpdatePageCount();
    void DisableButton(int col, int picture);
    void EnableButton(int col, int picture);
    // A click on a toolbar cell.
    void ToolbarClick(int col);

private:
    void SetupToolbar();
    cFpPreview* service_;
    FpPreviewControl* view_ = nullptr;
    QLabel* counter_ = nullptr;
    QToolButton* buttons_[17] = {};
};
