/*
 * Searches a grid for a text from the active cell onwards, wraps round at the end and makes the
 * match the active cell. SetFormInit() gives the grid and the column limits, and FindNext() does
 * the search, by rows or by columns. done() lets go of the grid, so SetFormInit() is needed again
 * before the next showing. The text, direction and whole-match choice pass from one dialog to the
 * next through the file's globals.
 */
#include "frmfindinspread.h"

#include "msgbox.h"
#include "spreadgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace grid;

namespace {
// Remembered while the program runs.
QString g_lastText;
int g_lastDir = 0;
bool g_lastWhole = false;
}  // namespace

FrmFindInSpread::FrmFindInSpread(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindInSpread"));
    setWindowTitle(QStringLiteral("찾기"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    auto* l0 = new QLabel(QStringLiteral("찾을 내용(&F):"), this);
    txtFindWd = new QLineEdit(this);
    l0->setBuddy(txtFindWd);
    auto* l1 = new QLabel(QStringLiteral("검색 방향(&D):"), this);
    cboFindDir = new QComboBox(this);
    cboFindDir->addItems({QStringLiteral("행(가로방향)"), QStringLiteral("열(세로방향)")});
    l1->setBuddy(cboFindDir);
    chkSameAll = new QCheckBox(QStringLiteral("완전일치(&A)"), this);
    cmdFind = new QPushButton(QStringLiteral("다음 찾기(&N)"), this);
    cmdFind->setDefault(true);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(l0, 0, 0);
    g->addWidget(txtFindWd, 0, 1);
    g->addWidget(cmdFind, 0, 2);
    g->addWidget(l1, 1, 0);
    g->addWidget(cboFindDir, 1, 1);
    g->addWidget(cmdClose, 1, 2);
    g->addWidget(chkSameAll, 2, 1);
    connect(cmdFind, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
    txtFindWd->installEventFilter(this);
    cboFindDir->setCurrentIndex(0);
    txtFindWd->setText(g_lastText);
    cboFindDir->setCurrentIndex(g_lastDir);
    chkSameAll->setChecked(g_lastWhole);
}

// Covers a dialog destroyed without done(). The child widgets can still be read here, since the
// base class deletes them later.
FrmFindInSpread::~FrmFindInSpread()
{
    g_lastText = txtFindWd->text();
    g_lastDir = cboFindDir->currentIndex();
    g_lastWhole = chkSameAll->isChecked();
}

bool FrmFindInSpread::eventFilter(QObject* o, QEvent* e)
{
    // Put off until the event loop runs again, because a mouse click that gives the focus goes on
    // to place the cursor and would clear a selection made now.
    if (o == txtFindWd && e->type() == QEvent::FocusIn) QTimer::singleShot(0, txtFindWd, &QLineEdit::selectAll);
    return QDialog::eventFilter(o, e);
}

void FrmFindInSpread::SetFormInit(SpreadGrid* sp, int MinCol, int MaxCol)
{
    sp_ = sp;
    // Stored as the column before the first one, as searches start after the given column: MinCol
    // 3 gives 2. lastCol_ is inclusive.
    startCol_ = MinCol == -1 ? 0 : MinCol - 1;
    lastCol_ = MaxCol == -1 ? sp->maxCols() : MaxCol;
}

void FrmFindInSpread::done(int r)
{
    g_lastText = txtFindWd->text();
    g_lastDir = cboFindDir->currentIndex();
    g_lastWhole = chkSameAll->isChecked();
    // Buttons and window closing both end here; from now on FindNext() returns false until a grid
    // is set again.
    sp_ = nullptr;
    QDialog::done(r);
}

bool FrmFindInSpread::FindNext()
{
    if (!sp_) return false;
    SpreadGrid* sp = sp_;
    const SpreadSheet* s = sp->sheet();
    const int aRow = sp->activeRow(), aCol = sp->activeCol(), maxRows = sp->maxRows();
    const int flags = chkSameAll->isChecked() ? SpreadSheet::SearchWhole : SpreadSheet::SearchPartial;
    const QString word = txtFindWd->text();
    // The grid may have lost columns since SetFormInit().
    const int lastCol = std::min(lastCol_, sp->maxCols());
    int foundCol = -1, foundRow = -1;

    // The first match in a row after column 'from', passing over hidden columns.
    auto inRow = [&](int row, int from) {
        if (row < 1 || row > maxRows) return -1;
        int c = s->searchRow(row, from, lastCol, word, flags);
        while (c > 0 && s->colHidden(c)) c = s->searchRow(row, c, lastCol, word, flags);
        return c;
    };
    if (cboFindDir->currentIndex() == 0) {
        // Three steps: the rest of the active row, the rows below, then row 1 down to the active
        // row. From row 10 of 50 that is row 10 after the active column, rows 11 to 50, then rows
        // 1 to 10. Each loop stops once foundRow is set.
        int c = inRow(aRow, aCol);
        if (c > 0) {
            foundCol = c;
            foundRow = aRow;
        }
        for (int r = aRow + 1; foundRow < 0 && r <= maxRows; ++r)
            if ((c = inRow(r, startCol_)) > 0) { foundCol = c; foundRow = r; }
        for (int r = 1; foundRow < 0 && r <= aRow; ++r)
            if ((c = inRow(r, startCol_)) > 0) { foundCol = c; foundRow = r; }
    } else {
        int r = -1;
        // The same three steps turned round: below the active cell in its column, the columns to
        // the right, then from the first allowed column back to this one. Hidden columns are
        // skipped whole.
        if (aCol >= 1 && !s->colHidden(aCol) && (r = s->searchCol(aCol, aRow, maxRows, word, flags)) > 0) {
            foundCol = aCol;
            foundRow = r;
        }
        for (int c = aCol + 1; foundRow < 0 && c <= lastCol; ++c)
            if (!s->colHidden(c) && (r = s->searchCol(c, 0, maxRows, word, flags)) > 0) { foundCol = c; foundRow = r; }
        for (int c = startCol_ + 1; foundRow < 0 && c <= aCol; ++c)
            if (!s->colHidden(c) && (r = s->searchCol(c, 0, maxRows, word, flags)) > 0) { foundCol = c; foundRow = r; }
    }
    // The last step takes in the active cell itself, so finding it again means there is no other
    // match.
    if (foundRow < 0 || (foundCol == aCol && foundRow == aRow)) {
        ShowInfoMsg(QStringLiteral("일치하는 데이터가 없습니다."), QStringLiteral("검색실패"));
        return false;
    }
    sp->setActiveCell(foundCol, foundRow);
    // Brings the row into view at the top of the grid.
    sp->setTopRow(foundRow);
    return true;
}
