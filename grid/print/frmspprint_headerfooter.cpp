/*
 * Edits the header or footer code string of the current grid as lines of left, centre and right
 * text. GetHeaderDetail parses the string into model_ and showCell draws each cell from it; typing
 * flows back into model_ through itemChanged, and SaveConfiguration turns model_ into codes again
 * for whichever of header and footer is chosen. Table columns come in pairs, text in the even ones
 * and a font button in the odd ones. While filling_ is set, changes made by the program itself are
 * not taken for typing.
 */
#include "frmspprint_headerfooter.h"

#include "fppreview.h"
#include "paginator.h"
#include "seams.h"

#include <QFontDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

// A subclass is needed because commitData and closeEditor are protected in Qt's item views.
class HeaderEditTable : public QTableWidget {
public:
    using QTableWidget::QTableWidget;
    // Finishes an edit in progress, keeping what was typed.
    void endEdit()
    {
        const QList<QWidget*> editors = viewport()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        for (QWidget* w : editors) {
            // An editor already closed can linger as a hidden child until Qt deletes it;
            // committing it again could bring back old text.
            if (!w->isVisible()) continue;
            // Commit before closing: this writes the typed text into the item, and itemChanged
            // then carries it into model_.
            commitData(w);
            closeEditor(w, QAbstractItemDelegate::NoHint);
        }
    }
};

namespace {
// Display text only: a marker cell keeps its text in model_ empty and is known by its marker flag.
QString kMarkerText() { return QStringLiteral("<Page Number>"); }
}  // namespace

FrmSPPrint_HeaderFooter::FrmSPPrint_HeaderFooter(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSPPrint_HeaderFooter"));
    setWindowTitle(QStringLiteral("Change Header/Footer Attributes"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    resize(644, 391);  // 9660 × 5865 twips
    // Registers the window so that the preview service can unload it; the QPointer clears itself
    // when the dialog is destroyed.
    LoadedPrintForms().headerFooter = this;
    QFont bold(QStringLiteral("MS Sans Serif"));
    bold.setPointSizeF(8.25);
    bold.setBold(true);
    QFont regular = bold;
    regular.setBold(false);
    setFont(bold);

    auto* lay = new QVBoxLayout(this);
    auto label = [&](const char* text, bool isBold, Qt::Alignment al = Qt::AlignLeft) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setFont(isBold ? bold : regular);
        l->setAlignment(al);
        l->setWordWrap(true);
        return l;
    };
    lay->addWidget(label("  To customize header or footer text:", true));
    lay->addWidget(label("1. Choose to apply text to the Header or Footer", false));
    lay->addWidget(label("2. Enter your text below and press the OK button to save your changes", false));
    lay->addWidget(label("- Text in the first column will be left justified, center column will be centered, "
                         "and the right column will be right justified", false));
    lay->addWidget(label("- You can change the font characteristics by pressing the button next to the selected cell",
                         false));

    auto* apply = new QGroupBox(QStringLiteral("Apply to"), this);
    auto* al = new QHBoxLayout(apply);
    optHeader_ = new QRadioButton(QStringLiteral("Header Text"), apply);
    optFooter_ = new QRadioButton(QStringLiteral("FooterText"), apply);
    optHeader_->setFont(bold);
    optFooter_->setFont(regular);
    optHeader_->setChecked(true);
    save_ = new QPushButton(QStringLiteral("Save Header Text"), apply);
    save_->setFont(regular);
    save_->setEnabled(false);
    al->addWidget(optHeader_);
    al->addWidget(optFooter_);
    al->addWidget(save_);
    lay->addWidget(apply);
    auto* resetRow = new QHBoxLayout;
    resetRow->addWidget(label("Press the Save button before changing the 'Apply to' to avoid losing your changes", false), 1);
    reset_ = new QPushButton(QStringLiteral("Reset Text"), this);
    reset_->setFont(regular);
    resetRow->addWidget(reset_);
    lay->addLayout(resetRow);

    // Six columns for three texts: 0, 2 and 4 hold left, centre and right, and 1, 3 and 5 the font
    // button of the text before them.
    table_ = new HeaderEditTable(HeaderEditModel::kLines, 6, this);
    table_->setObjectName(QStringLiteral("fpSpread1"));
    table_->setFont(regular);
    lay->addWidget(table_, 1);

    auto* bottom = new QHBoxLayout;
    auto* l1 = label("To Insert Page Numbers:", true, Qt::AlignRight);
    bottom->addWidget(l1);
    bottom->addWidget(label("Right click the mouse to insert/remove page numbering to the highlighted cell", false), 1);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok_);
    bottom->addWidget(cancel_);
    lay->addLayout(bottom);

    // clicked comes from the user and not from setChecked, so code that switches the option itself
    // must call chooseApply as well.
    connect(optHeader_, &QRadioButton::clicked, this, [this] { chooseApply(true); });
    connect(optFooter_, &QRadioButton::clicked, this, [this] { chooseApply(false); });
    connect(save_, &QPushButton::clicked, this, [this] {
        SaveConfiguration();
        save_->setEnabled(false);
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        const int r = seam::messages().show(
            QStringLiteral("Are you sure you want to clear the text and formatting for the selected header?"),
            QStringLiteral("Clear Text"), seam::kYesNo);
        if (r != seam::kResYes) return;
        // Clears the grid's stored string at once, without waiting for Save or OK; loading an
        // empty string then empties the model and the table.
        if (IPrintGrid* g = PrintState().m_oPrintGrid)
            (optHeader_->isChecked() ? g->printSettings().header : g->printSettings().footer).clear();
        GetHeaderDetail(QString());
    });
    connect(ok_, &QPushButton::clicked, this, [this] {
        // Stores only the half now chosen; the other keeps what was last saved for it.
        SaveConfiguration();
        done(QDialog::Accepted);
    });
    // Drops what is still unsaved. Changes already stored by the Save or Reset button remain in
    // the grid.
    connect(cancel_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });
    connect(table_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* it) {
        // itemChanged also fires when a font, colour or flag is set, so drawing by showCell must
        // be ignored here, as must the button columns.
        if (filling_ || it->column() % 2 != 0) return;
        // The table column is halved to get the model's: column 4 is text 2, the right one.
        const int line = it->row(), a = it->column() / 2;
        if (model_.cells[line][a].marker) return;
        model_.cells[line][a].text = it->text();
        save_->setEnabled(true);
    });
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        // The button's 0-based column equals the 1-based column of its text: a click in column 3
        // passes 3, which ChooseFont turns into (3 - 1) / 2 = 1, the centre text.
        if (col % 2 == 1) ChooseFont(row + 1, col);
    });
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_, &QTableWidget::customContextMenuRequested, this, [this](const QPoint&) {
        // Works on the current cell, not on the mouse position; button columns are left out. Text
        // column 2 is passed as 3.
        const int col = table_->currentColumn();
        if (col >= 0 && col % 2 == 0) ToggleMarker(table_->currentRow() + 1, col + 1);
    });

    // Load.
    InitSpread();
    // Without a grid the dialog opens with an empty header, and SaveConfiguration stores nothing.
    IPrintGrid* g = PrintState().m_oPrintGrid;
    GetHeaderDetail(g ? g->printSettings().header : QString());
}

QTableWidget* FrmSPPrint_HeaderFooter::editGrid() const { return table_; }

void FrmSPPrint_HeaderFooter::InitSpread()
{
    // Placing items fires itemChanged, which would otherwise be taken for the user's typing.
    filling_ = true;
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setTabKeyNavigation(true);
    const QFontMetrics fm(table_->font());
    // Widths are counted in digits of the table's font plus a pixel: with a digit 6 pixels wide, a
    // text column gets 20 * 7 = 140 and a button column 21.
    const int unit = fm.horizontalAdvance(QLatin1Char('0')) + 1;
    QStringList headers;
    for (int c = 0; c < 6; ++c) {
        const bool text = c % 2 == 0;
        headers << (c == 0 ? QStringLiteral("Left Justify") : c == 2 ? QStringLiteral("Center")
                    : c == 4 ? QStringLiteral("Right Justify") : QString());
        table_->setColumnWidth(c, (text ? 20 : 3) * unit);
    }
    table_->setHorizontalHeaderLabels(headers);
    QStringList rows;
    for (int l = 1; l <= HeaderEditModel::kLines; ++l) rows << QStringLiteral("Line ") + QString::number(l);
    table_->setVerticalHeaderLabels(rows);
    table_->verticalHeader()->setFixedWidth(5 * unit);
    QFont bold = table_->font();
    bold.setBold(true);
    for (int l = 0; l < HeaderEditModel::kLines; ++l)
        for (int c = 1; c < 6; c += 2) {
            auto* it = new QTableWidgetItem(QStringLiteral("..."));
            // Neither selectable nor editable: the cell serves as a button, and cellClicked opens
            // the font choice.
            it->setFlags(Qt::ItemIsEnabled);
            it->setFont(bold);
            it->setTextAlignment(Qt::AlignCenter);
            it->setBackground(QColor(192, 192, 192));
            table_->setItem(l, c, it);
        }
    for (int l = 0; l < HeaderEditModel::kLines; ++l)
        for (int a = 0; a < 3; ++a) showCell(l, a);
    filling_ = false;
}

void FrmSPPrint_HeaderFooter::showCell(int line, int a)
{
    // InitSpread calls this with the flag already set, so the former value is put back at the end;
    // simply clearing it would end the caller's guard after the first cell.
    const bool was = filling_;
    filling_ = true;
    const HeaderEditCell& c = model_.cells[line][a];
    QTableWidgetItem* it = table_->item(line, a * 2);
    // A text cell gets its item on first drawing and reuses it afterwards; the table owns it.
    if (!it) {
        it = new QTableWidgetItem;
        table_->setItem(line, a * 2, it);
    }
    QFont f = MakePrintFont(c.font);
    // A cell whose font has no size borrows the table's, or 9 when that font is set in pixels and
    // reports no point size.
    if (c.font.size <= 0) f.setPointSize(table_->font().pointSize() > 0 ? table_->font().pointSize() : 9);
    it->setFont(f);
    if (c.marker) {
        it->setText(kMarkerText());
        it->setForeground(QColor(128, 128, 128));
        // Leaving out ItemIsEditable keeps the marker label from being typed over; SetCellText
        // tests the same flag.
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    } else {
        it->setText(c.text);
        it->setForeground(QColor(Qt::black));
        it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    }
    filling_ = was;
}

bool FrmSPPrint_HeaderFooter::GetHeaderDetail(const QString& detailtext)
{
    QString error;
    // Replaces model_ as a whole, so unsaved edits are gone after this call. The table is redrawn
    // even when reading fails, so that it matches model_ before the message appears.
    const bool ok = ReadHeaderDetail(detailtext, model_, current_, &error);
    for (int l = 0; l < HeaderEditModel::kLines; ++l)
        for (int a = 0; a < 3; ++a) showCell(l, a);
    if (!ok) seam::messages().show(error, QStringLiteral("GetHeaderDetail"), seam::kOkOnly);
    return ok;
}

void FrmSPPrint_HeaderFooter::SaveConfiguration()
{
    // A cell still being edited has not reached model_ yet; without this its text would be missing
    // from the codes.
    table_->endEdit();
    IPrintGrid* g = PrintState().m_oPrintGrid;
    if (!g) return;
    const QString codes = WriteHeaderDetail(model_);
    // The radio button decides the target, so it has to agree with what chooseApply last loaded.
    if (optHeader_->isChecked())
        g->printSettings().header = codes;
    else
        g->printSettings().footer = codes;
}

void FrmSPPrint_HeaderFooter::chooseApply(bool header)
{
    // Only the weight is changed on copies of the two fonts; the chosen option is shown in bold.
    QFont b = optHeader_->font(), r = optFooter_->font();
    b.setBold(true);
    r.setBold(false);
    (header ? optHeader_ : optFooter_)->setFont(b);
    (header ? optFooter_ : optHeader_)->setFont(r);
    IPrintGrid* g = PrintState().m_oPrintGrid;
    GetHeaderDetail(g ? (header ? g->printSettings().header : g->printSettings().footer) : QString());
    save_->setText(header ? QStringLiteral("Save Header Text") : QStringLiteral("Save Footer Text"));
}

void FrmSPPrint_HeaderFooter::ToggleMarker(int line, int col)
{
    // Takes 1-based numbers and only text columns; (5 - 1) / 2 = 2 is the right text.
    if (line < 1 || line > HeaderEditModel::kLines || (col != 1 && col != 3 && col != 5)) return;
    HeaderEditCell& c = model_.cells[line - 1][(col - 1) / 2];
    if (c.marker) {
        // The text the marker once replaced is not kept, so removing the marker leaves an empty
        // cell.
        c.marker = false;
        c.text.clear();
    } else {
        // The question comes up only when there is text to lose; any answer but yes leaves the
        // cell as it was.
        if (!c.text.isEmpty()) {
            const int r = seam::messages().show(
                QStringLiteral("Inserting page numbering in this cell will overwrite your exiting text.  "
                               "Do you want to replace the existing text with page numbers?"),
                QStringLiteral("Replace Existing Text"), seam::kYesNo | seam::kQuestion);
            if (r != seam::kResYes) return;
        }
        // model_ is changed directly, because itemChanged ignores both showCell's drawing and
        // marker cells.
        c.marker = true;
        c.text.clear();
    }
    showCell(line - 1, (col - 1) / 2);
}

void FrmSPPrint_HeaderFooter::ChooseFont(int line, int col)
{
    // col is the text cell's column (1, 3, 5) to the left of the button.
    if (line < 1 || line > HeaderEditModel::kLines || (col != 1 && col != 3 && col != 5)) return;
    HeaderEditCell& c = model_.cells[line - 1][(col - 1) / 2];
    QFontDialog dlg(MakePrintFont(c.font), this);
    // The cell's font is touched only after the dialog is accepted, so cancelling leaves it alone.
    if (seam::modal().exec(&dlg) != QDialog::Accepted) return;
    const QFont f = dlg.currentFont();
    // The stored name stays the one the header uses when the same installed font was kept.
    if (f.family() != MapPrintFontFamily(c.font.name)) c.font.name = f.family();
    // A font measured in pixels reports a point size of -1; the former size is then kept.
    c.font.size = f.pointSizeF() > 0 ? f.pointSizeF() : c.font.size;
    c.font.bold = f.bold();
    c.font.italic = f.italic();
    c.font.underline = f.underline();
    c.font.strike = f.strikeOut();
    showCell(line - 1, (col - 1) / 2);
}

void FrmSPPrint_HeaderFooter::SetCellText(int line, int col, const QString& text)
{
    if (line < 1 || line > HeaderEditModel::kLines || (col != 1 && col != 3 && col != 5)) return;
    QTableWidgetItem* it = table_->item(line - 1, col - 1);
    // Runs with filling_ off, so the text passes through itemChanged into model_ and enables Save,
    // just as typing does. Marker cells are not editable and are left unchanged.
    if (it && (it->flags() & Qt::ItemIsEditable)) it->setText(text);
}
