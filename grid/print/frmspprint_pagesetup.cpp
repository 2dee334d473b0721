/*
 * Builds the page setup dialog from the settings of the grid held in PrintState() and writes the
 * choices back when the user confirms. The constructor makes the widgets and then loads them from
 * a copy of the settings, so closing with Cancel writes none of the dialog's own values. Ok() is
 * the way back: it completes the margin boxes, then updates the preview zoom, the grid and the
 * stored settings. Margins are inches on screen and in the stored settings but twips (1440 to the
 * inch) in the grid, so both directions convert.
 */
#include "frmspprint_pagesetup.h"

#include "formhelpers.h"
#include "inputfirst.h"
#include "fppreview.h"
#include "frmspprint_headerfooter.h"
#include "headercode.h"
#include "seams.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {
// Margin box that completes its own text when the focus leaves it. It passes its index to the
// dialog, which holds the boxes in the order left, right, top, bottom.
class MarginEdit : public QLineEdit {
public:
    MarginEdit(FrmSPPrint_PageSetup* owner, int index, QWidget* parent)
        : QLineEdit(parent), owner_(owner), index_(index) {}

protected:
    void focusOutEvent(QFocusEvent* e) override
    {
        // Runs before the base handler, so whatever QLineEdit does on losing focus already sees
        // the completed number.
        owner_->FixMarginBox(index_);
        QLineEdit::focusOutEvent(e);
    }

private:
    FrmSPPrint_PageSetup* owner_;
    int index_;
};
}  // namespace

FrmSPPrint_PageSetup::FrmSPPrint_PageSetup(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPPrint_PageSetup"));
    setWindowTitle(QStringLiteral("Setup"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(297, 324);  // 4455 × 4860 twips
    LoadedPrintForms().pageSetup = this;

    auto* orientBox = new QGroupBox(QStringLiteral("출력 방향 - 페이지 맞춤시 적용안됨"), this);
    auto* ol = new QHBoxLayout(orientBox);
    orient_[0] = new QRadioButton(QStringLiteral("세로"), orientBox);
    orient_[1] = new QRadioButton(QStringLiteral("가로"), orientBox);
    orient_[0]->setIcon(style()->standardIcon(QStyle::SP_FileIcon));
    orient_[1]->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    orient_[0]->setChecked(true);
    ol->addWidget(orient_[0]);
    ol->addWidget(orient_[1]);

    auto* marginBox = new QGroupBox(QStringLiteral("여백 설정 (inch) - 페이지 맞춤시 적용안됨"), this);
    auto* ml = new QGridLayout(marginBox);
    const char* labels[] = {"Left:", "Right:", "Top:", "Bottom:"};
    for (int i = 0; i < 4; ++i) {
        margin_[i] = new MarginEdit(this, i, marginBox);
        // One digit, a point and two digits, so 9.99 is the largest margin that can be typed;
        // positions not filled in show "_".
        margin_[i]->setInputMask(QStringLiteral("0.00;_"));
        GuardDrops(margin_[i]);
        // Two label and box pairs to a row: i = 1 (Right) goes to row 0, columns 2 and 3, and i =
        // 2 (Top) starts row 1.
        ml->addWidget(new QLabel(QString::fromLatin1(labels[i]), marginBox), i / 2, (i % 2) * 2);
        ml->addWidget(margin_[i], i / 2, (i % 2) * 2 + 1);
    }

    auto* hfBox = new QGroupBox(QStringLiteral("머릿말/꼬릿말 설정"), this);
    auto* hl = new QHBoxLayout(hfBox);
    headerFooter_ = new QPushButton(QStringLiteral("머릿말/꼬릿말 변경"), hfBox);
    hl->addWidget(headerFooter_);

    auto* zoomBox = new QGroupBox(QStringLiteral("미리보기 확대 설정"), this);
    auto* zl = new QHBoxLayout(zoomBox);
    zl->addWidget(new QLabel(QStringLiteral("Zoom:"), zoomBox));
    zoom_ = new QComboBox(zoomBox);
    zoom_->setEditable(false);
    zl->addWidget(zoom_, 1);

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    auto* bl = new QHBoxLayout;
    bl->addStretch(1);
    bl->addWidget(ok_);
    bl->addWidget(cancel_);

    auto* lay = new QVBoxLayout(this);
    for (QWidget* w : {static_cast<QWidget*>(orientBox), static_cast<QWidget*>(marginBox),
                       static_cast<QWidget*>(hfBox), static_cast<QWidget*>(zoomBox)})
        lay->addWidget(w);
    lay->addLayout(bl);

    connect(headerFooter_, &QPushButton::clicked, this, [this] {
        auto* dlg = new FrmSPPrint_HeaderFooter(this);
        seam::modal().exec(dlg);
        delete dlg;
    });
    connect(ok_, &QPushButton::clicked, this, [this] { Ok(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    // Load.
    IPrintGrid* grid = PrintState().m_oPrintGrid;
    // This is a copy, so loading cannot change the grid; without a grid the default settings fill
    // the boxes.
    GridPrintSettings g = grid ? grid->printSettings() : GridPrintSettings{};
    // The fit-to-page option of the print dialog sets scalingMethod to 1. Orientation and margins
    // do not apply then, so they are shown but locked.
    if (g.scalingMethod != 0) {
        orient_[0]->setEnabled(false);
        orient_[1]->setEnabled(false);
        for (QLineEdit* m : margin_) m->setEnabled(false);
    }
    // Same order as margin_[]. 1080 twips show as "0.75"; 20000 twips would be 13.89 and are held
    // to 9.99, because the mask has room for one digit before the point.
    const int twips[] = {g.marginLeft, g.marginRight, g.marginTop, g.marginBottom};
    for (int i = 0; i < 4; ++i)
        margin_[i]->setText(QString::number(std::clamp(twips[i] / 1440.0, 0.0, 9.99), 'f', 2));
    (g.orientation == 2 ? orient_[1] : orient_[0])->setChecked(true);
    // The position in this list is the zoom type itself: Ok() stores currentIndex() as
    // m_nZoomType, so reordering the entries would change the meaning of stored values.
    const char* zooms[] = {"200%", "150%", "100%", "75%", "50%", "25%", "10%", "Page Width", "Page Height",
                           "Whole Page", "Two Pages", "Three Pages", "Four Pages", "Six Pages"};
    for (const char* z : zooms) zoom_->addItem(QString::fromLatin1(z));
    // A choice outside the list (changed outside the program) shows "Page Height".
    const int zt = PrintState().m_nZoomType;
    zoom_->setCurrentIndex(zt >= 0 && zt <= 13 ? zt : 8);
}

double FrmSPPrint_PageSetup::MarginValue(const QString& shown)
{
    QString t = shown;
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    t.replace(QLatin1Char(' '), QLatin1Char('0'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    return ok ? v : 0.0;
}

void FrmSPPrint_PageSetup::FixMarginBox(int i)
{
    // displayText() keeps the "_" prompts that text() leaves out, so "1.__" becomes "1.00". A
    // second call changes nothing.
    QString t = margin_[i]->displayText();
    t.replace(QLatin1Char('_'), QLatin1Char('0'));
    margin_[i]->setText(t);
}

void FrmSPPrint_PageSetup::Ok()
{
    // Pressing Enter triggers the default button without moving the focus, so the box being edited
    // may not have been completed yet.
    for (int i = 0; i < 4; ++i) FixMarginBox(i);
    SpreadPrintState& st = PrintState();
    const qint16 zoom = qint16(zoom_->currentIndex());
    SetPreviewZoom(zoom);
    st.m_nZoomType = zoom;
    double v[4];
    for (int i = 0; i < 4; ++i) v[i] = MarginValue(margin_[i]->displayText());
    const int orientation = orient_[0]->isChecked() ? 1 : 2;
    if (IPrintGrid* grid = st.m_oPrintGrid) {
        // A reference this time, so the assignments reach the grid itself. The preview shows them
        // at its next Rebind(), and the print dialog picks them up when it paginates.
        GridPrintSettings& g = grid->printSettings();
        g.marginTop = qRound(v[2] * 1440);
        g.marginBottom = qRound(v[3] * 1440);
        g.marginLeft = qRound(v[0] * 1440);
        g.marginRight = qRound(v[1] * 1440);
        g.orientation = orientation;
    }
    // Stored even when there is no grid, and in inches: 0.75 is saved here while the grid receives
    // 1080.
    SavePrintSetting(QStringLiteral("PrintMarginTop"), ShortestNumber(v[2]));
    SavePrintSetting(QStringLiteral("PrintMarginBottom"), ShortestNumber(v[3]));
    SavePrintSetting(QStringLiteral("PrintMarginLeft"), ShortestNumber(v[0]));
    SavePrintSetting(QStringLiteral("PrintMarginRight"), ShortestNumber(v[1]));
    SavePrintSetting(QStringLiteral("PrintOrientation"), QString::number(orientation));
    SavePrintSetting(QStringLiteral("PrintZoomType"), QString::number(zoom));
    done(QDialog::Accepted);
}
