#include "fakeseams.h"
#include "formhelpers.h"
#include "formini.h"
#include "spreadmenu.h"
#include "spreadservices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QWindow>
#include <QVBoxLayout>
#include <QtTest>

using namespace grid;

class TestView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    void formGetsFunctionKeys_data();
    void formGetsFunctionKeys();
    void cornerTextDrawn_data();
    void cornerTextDrawn();
    void leaveCellRedirectStandsOverCancel();
    void rowModeSelectsActiveRowAtOnce();
    void deletedRowLeavesNextRowSelected_data();
    void deletedRowLeavesNextRowSelected();
    void mergedRunHasNoGridLine();
    void focusedCurrentCellIsFramed();
    void focusedListFramesCurrentRow();
    void movedFrameLeavesNoTrace_data();
    void movedFrameLeavesNoTrace();
    void keysMoveFromHiddenFirstColumn_data();
    void keysMoveFromHiddenFirstColumn();
    void largerFontRaisesRowHeight();
    void sortShowsIndicatorAndKeepsRecord();
    void shownColumnsFitNumbersAndHeaders_data();
    void shownColumnsFitNumbersAndHeaders();
    void shortTextsFitNotesKeepWidth_data();
    void shortTextsFitNotesKeepWidth();
    void frozenRowsStayBesideTheirLines_data();
    void frozenRowsStayBesideTheirLines();
    void tooWideFiguresShowHashes_data();
    void tooWideFiguresShowHashes();
};

namespace {
// A form that sees the keys its grid passes on (as the list forms' keyPressEvent does).
class KeyForm : public QWidget {
public:
    KeyForm()
    {
        auto* lay = new QVBoxLayout(this);
        grid = new SpreadGrid(this);
        lay->addWidget(grid);
        resize(400, 250);
    }
    SpreadGrid* grid;
    QList<QPair<int, int>> keys;   // key, modifiers

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        if (e->key() != Qt::Key_Control) keys.append({e->key(), int(e->modifiers())});
    }
};

bool isGridLine(const QColor& c) { return c == QColor(192, 192, 192); }
}  // namespace

void TestView::formGetsFunctionKeys_data()
{
    QTest::addColumn<bool>("entry");   // an entry grid in edit mode, else a locked list
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    for (bool entry : {false, true}) {
        const QByteArray kind = entry ? "entry " : "list ";
        QTest::newRow(kind + "F2") << entry << int(Qt::Key_F2) << int(Qt::NoModifier);
        QTest::newRow(kind + "F4") << entry << int(Qt::Key_F4) << int(Qt::NoModifier);
        QTest::newRow(kind + "Ctrl+F2") << entry << int(Qt::Key_F2) << int(Qt::ControlModifier);
        QTest::newRow(kind + "Ctrl+F4") << entry << int(Qt::Key_F4) << int(Qt::ControlModifier);
        QTest::newRow(kind + "F5") << entry << int(Qt::Key_F5) << int(Qt::NoModifier);
    }
}

void TestView::formGetsFunctionKeys()
{
    QFETCH(bool, entry);
    QFETCH(int, key);
    QFETCH(int, mods);
    TestEnv env;
    KeyForm f;
    SpreadGrid& g = *f.grid;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, !entry, true, false, !entry, true);
    g.setMaxRows(3);
    g.setText(1, 1, QStringLiteral("1"));
    if (entry) {
        g.setEditModePermanent(true);
        g.setActionKeyEnabled(1, false);
    }
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    f.activateWindow();
    g.setFocus();
    g.setActiveCell(1, 1);
    QApplication::processEvents();
    if (entry) QTRY_VERIFY(g.findChild<QLineEdit*>());
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &g;
    QVERIFY(target == &g || g.isAncestorOf(target));
    QTest::keyClick(target, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(f.keys.size(), 1);
    QCOMPARE(f.keys[0].first, key);
    QCOMPARE(f.keys[0].second & int(Qt::ControlModifier), mods & int(Qt::ControlModifier));
}

void TestView::cornerTextDrawn_data()
{
    QTest::addColumn<int>("headerRows");
    QTest::addColumn<bool>("span");
    QTest::newRow("one header row") << 1 << false;
    QTest::newRow("two rows, corner spanning both") << 2 << true;
}

void TestView::cornerTextDrawn()
{
    QFETCH(int, headerRows);
    QFETCH(bool, span);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(3);
    g.sheet()->setColHeaderRows(headerRows);
    g.sheet()->setHeaderText(0, 0, QStringLiteral("일자"));
    if (span) g.sheet()->addHeaderSpan(0, 0, 1, 2);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto* corner = g.findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(corner && corner->isVisible());
    const QImage img = corner->grab().toImage();
    QVERIFY(img.height() >= 10 * headerRows);
    int dark = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 80) ++dark;
    QVERIFY2(dark > 5, "the corner text is drawn");
    if (span) {
        // One box over both rows: no frame line across its middle.
        const int mid = img.height() / 2;
        for (int y = mid - 1; y <= mid; ++y)
            QVERIFY(QColor(img.pixel(2, y)) != QColor(128, 128, 128));
    }
}

// A keyboard user sees which cell typing goes to: the current cell of a
// focused grid is framed in cell mode, and no other cell is.
void TestView::focusedCurrentCellIsFramed()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(3);
    g.setMaxRows(3);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    g.setFocus();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setActiveCell(2, 2);
    const auto edgeIsDark = [&](int col, int row) {
        const QImage img = g.viewport()->grab().toImage();
        const QRect r = g.visualRect(g.model()->index(row - 1, col - 1));
        return qGray(img.pixel(r.left() + 1, r.center().y())) < 80 && qGray(img.pixel(r.center().x(), r.top() + 1)) < 80;
    };
    QVERIFY(edgeIsDark(2, 2));
    QVERIFY(!edgeIsDark(1, 1));
    QVERIFY(!edgeIsDark(3, 2));
    g.clearFocus();
    QVERIFY(!edgeIsDark(2, 2));
    // An open cell editor is tinted like a selected cell.
    g.setFocus();
    QTest::keyClick(&g, Qt::Key_F2);
    QTRY_VERIFY(g.viewport()->findChild<QLineEdit*>());
    const QImage img = g.viewport()->grab().toImage();
    const QRect r = g.visualRect(g.model()->index(1, 1));
    QCOMPARE(QColor(img.pixel(r.right() - 4, r.center().y())), g.sheet()->look().selBackColor);
}

// A focused list (whole rows selected) frames its current row, and only
// while it has the focus.
void TestView::focusedListFramesCurrentRow()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(3);
    CommonSpreadDesign(&g, true, true, false, true, true);
    g.setMaxRows(3);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setActiveCell(2, 2);
    const QColor frame = g.palette().color(QPalette::Highlight);
    const auto framed = [&](int col, int row) {
        QApplication::processEvents();
        const QImage img = g.viewport()->grab().toImage();
        const QRect r = g.visualRect(g.model()->index(row - 1, col - 1));
        return QColor(img.pixel(r.center().x(), r.top() + 1)) == frame
               && QColor(img.pixel(r.center().x(), r.bottom() - 1)) == frame;
    };
    g.clearFocus();
    QVERIFY(!framed(2, 2));
    g.setFocus();
    QVERIFY(framed(1, 2));
    QVERIFY(framed(3, 2));
    QVERIFY(!framed(2, 1));
    QVERIFY(!framed(2, 3));
    g.clearFocus();
    QVERIFY(!framed(1, 2));
}

void TestView::movedFrameLeavesNoTrace_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("frozen");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("width");   // of the window: narrow ones scroll sideways
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    const int home = Qt::Key_Home, up = Qt::Key_Up, ctrl = Qt::ControlModifier;
    QTest::newRow("list, up") << true << 0 << 4 << 420 << up << 0;
    QTest::newRow("list, frozen column, up") << true << 1 << 4 << 420 << up << 0;
    QTest::newRow("list, frozen column, ctrl+home scrolls") << true << 1 << 40 << 200 << home << ctrl;
    QTest::newRow("cells, frozen column, up") << false << 1 << 4 << 420 << up << 0;
}

// What the screen shows after the focus frame moved is what painting the grid
// anew gives: no piece of the frame stays behind on a row it left.
void TestView::movedFrameLeavesNoTrace()
{
    QFETCH(bool, list);
    QFETCH(int, frozen);
    QFETCH(int, rows);
    QFETCH(int, width);
    QFETCH(int, key);
    QFETCH(int, mods);
    TestEnv env;
    QDialog d;
    auto* g = new SpreadGrid(&d);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(g);
    g->setMaxCols(5);
    CommonSpreadDesign(g, list, true, false, true, true);
    g->setMaxRows(rows);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= 5; ++c) g->setText(c, r, QStringLiteral("%1%2").arg(QChar(u'가' + c)).arg(r));
    g->sheet()->setColHidden(5, true);   // a key column, as the lists keep one
    g->setFrozenCols(frozen);
    d.resize(width, 220);
    d.show();
    d.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    // The frame moves twice: from where the focus put it to a lower row, then by the key.
    g->setFocus();
    QApplication::processEvents();
    g->setActiveCell(4, rows - 1);
    QApplication::processEvents();
    QTest::keyClick(g, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QApplication::processEvents();
    QVERIFY(g->activeRow() < rows - 1);
    // The window's backing store holds what was painted; grab() paints afresh.
    // Updates still pending (the cell editor opening) are waited for; a row
    // nobody repaints stays different.
    const auto stale = [&d] {
        const QImage shown = d.screen()->grabWindow(d.winId()).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage fresh = d.grab().toImage().convertToFormat(QImage::Format_RGB32);
        if (shown.size() != fresh.size()) return -1;
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (shown.pixel(x, y) != fresh.pixel(x, y)) ++n;
        return n;
    };
    QTRY_COMPARE(stale(), 0);
}

void TestView::keysMoveFromHiddenFirstColumn_data()
{
    QTest::addColumn<bool>("list");
    QTest::addColumn<int>("frozen");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("row");   // the active row after the key, 0 for a page on
    QTest::newRow("list, down") << true << 0 << int(Qt::Key_Down) << 2;
    QTest::newRow("list, page down") << true << 0 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("list frozen, down") << true << 3 << int(Qt::Key_Down) << 2;
    QTest::newRow("list frozen, page down") << true << 3 << int(Qt::Key_PageDown) << 0;
    QTest::newRow("cells, down") << false << 0 << int(Qt::Key_Down) << 2;
    QTest::newRow("cells frozen, page down") << false << 3 << int(Qt::Key_PageDown) << 0;
}

// A report's query makes cell (1, 1) active over a hidden key column: the
// keys move from the first shown cell of the row at once.
void TestView::keysMoveFromHiddenFirstColumn()
{
    QFETCH(bool, list);
    QFETCH(int, frozen);
    QFETCH(int, key);
    QFETCH(int, row);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(4);
    CommonSpreadDesign(&g, list, true, false, true, true);
    g.setMaxRows(40);
    for (int r = 1; r <= 40; ++r)
        for (int c = 1; c <= 4; ++c) g.setText(c, r, QString::number(r * 10 + c));
    g.sheet()->setColHidden(1, true);
    g.setFrozenCols(frozen);
    g.resize(400, 200);
    g.show();
    g.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&g));
    g.setActiveCell(1, 1);
    g.setFocus();
    QApplication::processEvents();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    QApplication::processEvents();
    if (row) QCOMPARE(g.activeRow(), row);
    else QVERIFY(g.activeRow() > 2);
    QCOMPARE(g.activeCol(), 2);
    QVERIFY(g.hasFocus() || g.isAncestorOf(QApplication::focusWidget()));
}

void TestView::leaveCellRedirectStandsOverCancel()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(3);
    g.setMaxRows(3);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setActiveCell(1, 1);
    connect(&g, &SpreadGrid::leaveCell, this, [&](int, int, int, int, bool* cancel) {
        *cancel = true;
        g.setActiveCell(3, 3);   // refuse the move and go elsewhere instead
    });
    g.setActiveCell(2, 2);
    QCOMPARE(g.activeCol(), 3);
    QCOMPARE(g.activeRow(), 3);
    QCOMPARE(g.currentIndex().column(), 2);
    QCOMPARE(g.currentIndex().row(), 2);
}

void TestView::rowModeSelectsActiveRowAtOnce()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(3);
    g.setMaxRows(4);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setActiveCell(2, 3);
    g.setOperationMode(OperationMode::RowMode);
    QVERIFY(g.selectionModel()->isRowSelected(2, QModelIndex()));
    g.setOperationMode(OperationMode::Normal);
}

void TestView::deletedRowLeavesNextRowSelected_data()
{
    QTest::addColumn<int>("deleted");
    QTest::addColumn<int>("expected");
    QTest::newRow("first") << 1 << 1;
    QTest::newRow("middle") << 2 << 2;
    QTest::newRow("last") << 3 << 2;
}

// A list deletes its current row: the row that becomes current must show selected,
// or the next delete asks about a record the user cannot see highlighted.
void TestView::deletedRowLeavesNextRowSelected()
{
    QFETCH(int, deleted);
    QFETCH(int, expected);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(3);
    for (int r = 1; r <= 3; ++r) g.setText(1, r, QString::number(r));
    g.setOperationMode(OperationMode::SingleSelect);
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setActiveCell(1, deleted);
    int row = -2;
    DeleteSpreadRow(&g, row, false, true);
    QCOMPARE(g.maxRows(), 2);
    QCOMPARE(g.activeRow(), expected);
    QVERIFY(g.selectionModel()->isRowSelected(expected - 1, QModelIndex()));
}

void TestView::mergedRunHasNoGridLine()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    g.setMaxRows(3);
    g.sheet()->setColMerge(1, MergeMode::Always);
    for (int r = 1; r <= 2; ++r) {
        g.setText(1, r, QStringLiteral("운수부"));
        g.setText(2, r, QStringLiteral("x%1").arg(r));
    }
    g.setText(1, 3, QStringLiteral("정비부"));
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.clearSelection();
    g.setCurrentIndex(QModelIndex());
    const QImage img = g.viewport()->grab().toImage();
    auto bottomPixel = [&](int col, int row) {
        const QRect r = g.visualRect(g.model()->index(row - 1, col - 1));
        return QColor(img.pixel(r.center().x() + 8, r.bottom()));
    };
    QVERIFY(!isGridLine(bottomPixel(1, 1)));   // inside the merged run
    QVERIFY(isGridLine(bottomPixel(1, 2)));    // the run's end
    QVERIFY(isGridLine(bottomPixel(2, 1)));    // a column without merging
}

void TestView::largerFontRaisesRowHeight()
{
    TestEnv env;
    QWidget form;
    form.setObjectName(QStringLiteral("FR22015"));
    auto* g = new SpreadGrid(&form);
    g->setObjectName(QStringLiteral("spList"));
    g->setMaxCols(2);
    g->setMaxRows(3);
    g->setText(1, 1, QStringLiteral("홍길동"));
    env.modal.push([](QDialog* d) {
        auto* in = qobject_cast<QInputDialog*>(d);
        if (!in) return int(QDialog::Rejected);
        in->setTextValue(QStringLiteral("18"));
        return int(QDialog::Accepted);
    });
    RunSpreadMenuCommand(smFontSize, &form, g, {});
    QCOMPARE(g->sheet()->style(1, 1).fontSize, 18.0);
    const QFontMetrics fm(g->sheet()->cellFont(1, 1));
    QVERIFY2(g->rowHeight(0) >= fm.height() + 2, qPrintable(QStringLiteral("%1 < %2").arg(g->rowHeight(0)).arg(fm.height())));
    QCOMPARE(g->sheet()->rowHeight(1), RowHeightForFont(g->sheet()->cellFont(1, 1)));

    // Reopened from the saved layout, the grid gets the same height.
    QWidget form2;
    form2.setObjectName(QStringLiteral("FR22015"));
    auto* g2 = new SpreadGrid(&form2);
    g2->setObjectName(QStringLiteral("spList"));
    g2->setMaxCols(2);
    g2->setMaxRows(3);
    ApplySpreadIni(g2, FormIni::FilePath(QStringLiteral("FR22015")));
    QCOMPARE(g2->sheet()->rowHeight(1), g->sheet()->rowHeight(1));
}

void TestView::sortShowsIndicatorAndKeepsRecord()
{
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(2);
    CommonSpreadDesign(&g, true, true, true, true, true);
    g.setMaxRows(3);
    const char* names[] = {"박", "김", "이"};
    for (int r = 1; r <= 3; ++r) {
        g.setText(1, r, QString::fromUtf8(names[r - 1]));
        g.setText(2, r, QString::number(r));
    }
    g.resize(300, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    g.setActiveCell(2, 3);   // "이"
    auto* h = g.horizontalHeader();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    QCOMPARE(g.text(1, 3), QStringLiteral("이"));
    QCOMPARE(g.sortColumn(), 1);
    QVERIFY(g.sortAscending());
    QCOMPARE(h->sortIndicatorSection(), 0);
    QCOMPARE(h->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(0) + 5, 5));
    // Descending: 이, 박, 김 — the current record moved to row 1 and stays highlighted.
    QCOMPARE(g.text(1, 1), QStringLiteral("이"));
    QCOMPARE(g.activeRow(), 1);
    QCOMPARE(g.activeCol(), 2);
    QCOMPARE(g.currentIndex().row(), 0);
    QVERIFY(g.selectionModel()->isRowSelected(0, QModelIndex()));
    QCOMPARE(h->sortIndicatorOrder(), Qt::DescendingOrder);
    QVERIFY(g.sheet()->cellTag(0, 1).isEmpty());   // the passing mark is gone
}

void TestView::shownColumnsFitNumbersAndHeaders_data()
{
    QTest::addColumn<bool>("redrawOff");   // filled with redraw off (one layout after) or cell by cell
    QTest::newRow("filled with redraw off") << true;
    QTest::newRow("filled cell by cell") << false;
}

// A report's amounts in the hundreds of millions in a column designed
// narrower, a bold total row and a long header: the screen shows them whole.
void TestView::shownColumnsFitNumbersAndHeaders()
{
    QFETCH(bool, redrawOff);
    TestEnv env;
    SpreadGrid g;
    SpreadSheet* s = g.sheet();
    g.setMaxCols(3);
    CommonSpreadDesign(&g, true, true, false, true, false);
    s->setHeaderText(0, 1, QStringLiteral("본사 주유탱크"));
    s->setHeaderText(0, 2, QStringLiteral("금액"));
    s->setColWidth(1, 3);
    s->setColWidth(2, 7);
    s->setColWidth(3, 0);   // a column kept out of sight by width 0
    SetSpreadNumberCell(&g, 2, 0, false, -1, true);
    SetSpreadNumberCell(&g, 3, 0, false, -1, true);
    if (redrawOff) g.setRedraw(false);
    g.setMaxRows(3);
    const double amounts[3] = {150000000, 8000, -245000000};
    for (int r = 1; r <= 3; ++r) {
        s->setText(1, r, QStringLiteral("가"));
        s->setValue(2, r, amounts[r - 1]);
        s->setValue(3, r, amounts[r - 1]);
    }
    AddSpreadTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    s->setValue(2, 4, 1850000000);
    if (redrawOff) g.setRedraw(true);
    g.resize(400, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto fits = [&](int col, int row) {
        const int need = QFontMetrics(s->cellFont(col, row)).horizontalAdvance(s->displayText(col, row)) + 6;
        return need <= g.columnWidth(col - 1);
    };
    for (int r = 1; r <= 4; ++r)
        QVERIFY2(fits(2, r), qPrintable(QStringLiteral("%1 in %2 px").arg(s->displayText(2, r)).arg(g.columnWidth(1))));
    QVERIFY(s->style(2, 4).bold);
    const QFontMetrics hf(s->cellFont(1, 0));
    QVERIFY2(hf.horizontalAdvance(s->headerText(0, 1)) + 4 <= g.columnWidth(0), qPrintable(QString::number(g.columnWidth(0))));
    QCOMPARE(g.columnWidth(2), 0);
    QCOMPARE(s->colWidth(2), 7.0);   // the sheet keeps the width the form gave

    // A larger amount typed later widens the column again.
    s->setValue(2, 2, 123456789012.0);
    QApplication::processEvents();
    QVERIFY2(fits(2, 2), qPrintable(QString::number(g.columnWidth(1))));
}

void TestView::shortTextsFitNotesKeepWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");   // else the designed width stays
    QTest::newRow("workplace") << QStringLiteral("수원공영차고지") << true;
    QTest::newRow("resident number") << QStringLiteral("800101-1234567") << true;
    QTest::newRow("phone") << QStringLiteral("010-3333-4444") << true;
    QTest::newRow("short phrase") << QStringLiteral("수원 차고지") << true;
    QTest::newRow("address") << QStringLiteral("경기도 수원시 권선구 서호로 89") << false;
    QTest::newRow("long word") << QStringLiteral("가나다라마바사아자차카타파하가나다라마바사") << false;
}

// Texts of a fixed form show whole in a column designed narrower; notes and
// addresses keep the designed width (the tooltip shows them whole).
void TestView::shortTextsFitNotesKeepWidth()
{
    QFETCH(QString, text);
    QFETCH(bool, fits);
    TestEnv env;
    SpreadGrid g;
    SpreadSheet* s = g.sheet();
    g.setMaxCols(2);
    CommonSpreadDesign(&g, true, true, false, true, false);
    s->setColWidth(1, 4);
    s->setColWidth(2, 4);
    g.setRedraw(false);
    g.setMaxRows(3);
    s->setText(1, 1, QStringLiteral("가"));
    s->setText(1, 2, text);
    // Under a span over both columns a text shares their width.
    s->setText(1, 3, QStringLiteral("800101-1234567"));
    s->addCellSpan(1, 3, 2, 1);
    g.setRedraw(true);
    g.resize(600, 200);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    const int designed = int(4 * g.fontMetrics().horizontalAdvance(QLatin1Char('0')) + 4.5);
    const int need = QFontMetrics(s->cellFont(1, 2)).horizontalAdvance(text) + 6;
    if (fits)
        QVERIFY2(need <= g.columnWidth(0), qPrintable(QStringLiteral("%1 px for %2").arg(g.columnWidth(0)).arg(need)));
    else
        QCOMPARE(g.columnWidth(0), designed);
    QCOMPARE(g.columnWidth(1), designed);

    // A text typed later widens the column too.
    s->setText(2, 1, QStringLiteral("010-3333-4444"));
    QApplication::processEvents();
    QVERIFY(QFontMetrics(s->cellFont(2, 1)).horizontalAdvance(QStringLiteral("010-3333-4444")) + 6 <= g.columnWidth(1));
}


void TestView::frozenRowsStayBesideTheirLines_data()
{
    QTest::addColumn<double>("rowPts");    // the rows' height the report sets
    QTest::addColumn<int>("ownRow");       // a row given a height of its own (0: none)
    QTest::addColumn<int>("hiddenRow");    // a hidden row (0: none)
    QTest::addColumn<int>("fills");        // queries run (F5)
    QTest::addColumn<int>("draggedRow");   // a row whose border the user drags afterwards (0: none)
    QTest::newRow("short rows") << 12.0 << 0 << 0 << 1 << 0;
    QTest::newRow("short rows, queried again") << 12.0 << 0 << 0 << 2 << 0;
    QTest::newRow("very short rows") << 6.0 << 0 << 0 << 1 << 0;
    QTest::newRow("a taller row") << 12.0 << 5 << 0 << 1 << 0;
    QTest::newRow("a hidden row, queried again") << 12.0 << 0 << 7 << 2 << 0;
    QTest::newRow("taller and hidden rows, queried again") << 9.0 << 5 << 7 << 2 << 0;
    QTest::newRow("a row border dragged") << 12.0 << 0 << 0 << 1 << 3;
}

// A report with frozen leading columns: each of their rows stands beside the
// rest of its line, whatever the rows' heights and however far it scrolled.
void TestView::frozenRowsStayBesideTheirLines()
{
    QFETCH(double, rowPts);
    QFETCH(int, ownRow);
    QFETCH(int, hiddenRow);
    QFETCH(int, fills);
    QFETCH(int, draggedRow);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(8);
    g.setFrozenCols(5);
    g.resize(500, 300);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    auto* frozen = g.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    QVERIFY(frozen);
    const int rows = 60;
    for (int f = 0; f < fills; ++f) {
        g.setMaxRows(0);
        g.setRedraw(false);
        g.setMaxRows(rows);
        for (int r = 1; r <= rows; ++r)
            for (int c = 1; c <= 8; ++c) g.setText(c, r, QStringLiteral("%1-%2").arg(r).arg(c));
        g.sheet()->setRowHeight(-1, rowPts);
        if (ownRow) g.sheet()->setRowHeight(ownRow, rowPts * 2);
        if (hiddenRow) g.sheet()->setRowHidden(hiddenRow, true);
        g.setRedraw(true);
    }
    if (draggedRow) g.verticalHeader()->resizeSection(draggedRow - 1, 40);
    QApplication::processEvents();
    const auto place = [](const QTableView* v, int r) {
        return QStringLiteral("row %1 at %2, %3 px").arg(r + 1).arg(v->rowViewportPosition(r)).arg(v->rowHeight(r));
    };
    for (int top : {1, 9, 30, rows}) {
        g.setTopRow(top);
        QApplication::processEvents();
        for (int r = 0; r < rows; ++r) QCOMPARE(place(frozen, r), place(&g, r));
    }
}

void TestView::tooWideFiguresShowHashes_data()
{
    QTest::addColumn<bool>("numberCells");   // a number column, else figures set as values (a total strip)
    QTest::addColumn<bool>("frozen");        // the column is one of the frozen ones
    QTest::newRow("number cells") << true << false;
    QTest::newRow("values") << false << false;
    QTest::newRow("number cells, frozen") << true << true;
    QTest::newRow("values, frozen") << false << true;
}

// A figure wider than its cell (the column narrowed by its header border) is
// never shown with its leading digits cut off: two different figures then look
// alike, and not like an empty cell; a figure that fits shows as ever.
void TestView::tooWideFiguresShowHashes()
{
    QFETCH(bool, numberCells);
    QFETCH(bool, frozen);
    TestEnv env;
    SpreadGrid g;
    g.setMaxCols(12);
    g.setMaxRows(6);
    if (numberCells) SetSpreadNumberCell(&g, 2, 0, true, -1, true);
    const auto put = [&](int row, double v) {
        if (numberCells) g.setText(2, row, QString::number(v, 'f', 0));
        else g.sheet()->setValue(2, row, v);
    };
    put(1, 1999999999998.0);
    put(2, 12);
    put(3, 8888888888888.0);
    put(4, 34);
    if (frozen) g.setFrozenCols(2);
    g.resize(600, 250);
    g.show();
    QVERIFY(QTest::qWaitForWindowExposed(&g));
    QApplication::processEvents();
    const QFontMetrics fm(g.sheet()->cellFont(2, 1));
    const int narrow = fm.horizontalAdvance(QStringLiteral("99,999")) + 8;
    g.horizontalHeader()->resizeSection(1, narrow);   // dragged by the user
    QApplication::processEvents();
    QCOMPARE(g.columnWidth(1), narrow);
    auto* frozenView = g.findChild<QTableView*>(QStringLiteral("frozenColumns"));
    QTableView* view = frozen ? frozenView : static_cast<QTableView*>(&g);
    QVERIFY(view && view->isVisible());
    const QImage img = view->viewport()->grab().toImage();
    const auto cell = [&](int row) { return img.copy(view->visualRect(g.sheet()->index(row - 1, 1))); };
    QVERIFY2(cell(1) == cell(3), "no part of either figure shows");
    QVERIFY(cell(1) != cell(5));
    QVERIFY(cell(2) != cell(4));   // figures that fit are drawn as they are
}

QTEST_MAIN(TestView)
#include "test_view.moc"
