// A sample form with the three kinds of grid the screens build: a list, an
// entry register with formulas and its totals strip, and a report with subtotals.
#include "fakeseams.h"
#include "formhelpers.h"
#include "spreadmenu.h"
#include "spreadservices.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QVBoxLayout>
#include <QtTest>

using namespace grid;

namespace {
// A widget holding four grids in one vertical layout. The constructor sets up columns, formulas
// and signal links, while fillList() and fillReport() put in data later, so the entry register is
// usable at once but the list and report need their fill call first. The form is the Qt parent of
// the grids, so they are destroyed with it.
class SampleForm : public QWidget {
public:
    SpreadGrid* spList;
    SpreadGrid* spEntry;
    SpreadGrid* spTotal;
    SpreadGrid* spReport;
    QList<int> opened;   // rows opened from the list

    SampleForm()
    {
        setObjectName(QStringLiteral("FSSample_save"));
        auto* lay = new QVBoxLayout(this);
        spList = make(QStringLiteral("spList"), lay);
        spEntry = make(QStringLiteral("spEntry"), lay);
        spTotal = make(QStringLiteral("spTotal"), lay);
        spReport = make(QStringLiteral("spReport"), lay);

        // List: read-only, one row at a time, header-click sort, two header rows.
        spList->setMaxCols(3);
        // Header rows count from 0 while columns count from 1. Spans are given as column, header
        // row, columns, rows: the first caption covers columns 1 and 2 in row 0, above the two
        // captions of row 1, and the third column's caption covers both header rows.
        spList->sheet()->setColHeaderRows(2);
        spList->sheet()->setHeaderText(0, 1, QStringLiteral("사원"));
        spList->sheet()->addHeaderSpan(1, 0, 2, 1);
        spList->sheet()->setHeaderText(1, 1, QStringLiteral("코드"));
        spList->sheet()->setHeaderText(1, 2, QStringLiteral("이름"));
        spList->sheet()->setHeaderText(0, 3, QStringLiteral("입사일"));
        spList->sheet()->addHeaderSpan(3, 0, 1, 2);
        CommonSpreadDesign(spList, true, true, true, true, true);
        connect(spList, &SpreadGrid::dblClick, this, [this](int, int row) { opened << row; });

        // Entry register: quantity x price = amount, totals strip under it.
        spEntry->setMaxCols(4);
        CommonSpreadDesign(spEntry, false, true, false, true, true);
        // The row count comes after the design call because a design call can empty the grid. The
        // sum row and its formula further down rely on exactly three entry rows.
        spEntry->setMaxRows(3);
        for (int c = 2; c <= 4; ++c) SetSpreadNumberCell(spEntry, c, c == 3 ? 1 : 0, true, -1, true);
        // Row -1 puts the formula on the whole column. RC2 means column 2 of the formula's own
        // row, so row 1 with 3 and 1234.5 gives 3703.5, rounded to 3704. Column 3 is the one set
        // up with a decimal place, which lets 1234.5 be typed.
        spEntry->sheet()->setFormula(4, -1, QStringLiteral("ROUND(RC2*RC3,0)"));
        LockSpreadCol(spEntry, 4, true, true);
        spTotal->setMaxRows(1);
        MakeSpreadTotalSheet(spTotal, spEntry, 1);
        SetSpreadNumberCell(spTotal, 4, 0, true, -1, true);
        // Appended last, this becomes row 4. Its own formula in column 4 takes the place of the
        // quantity times price formula there. The number 4 and the range R1C4:R3C4 are fixed, so a
        // different number of entry rows means changing both, as well as the row test in the
        // handler below.
        spEntry->sheet()->appendRows(1);   // hidden sum row feeding the strip
        spEntry->sheet()->setRowHidden(4, true);
        spEntry->sheet()->setFormula(4, 4, QStringLiteral("SUM(R1C4:R3C4)"));
        connect(spEntry->sheet(), &SpreadSheet::formulaResultChanged, this, [this](int col, int row) {
            // Results of the entry rows also arrive here and are passed over; only the sum row is
            // copied, into the same column of the strip's single row. That works because
            // MakeSpreadTotalSheet gave the strip the same columns as the register.
            if (row == 4) spTotal->setText(col, 1, spEntry->text(col, row));
        });

        // Report: filled, total row, subtotals by workplace.
        spReport->setMaxCols(3);
        CommonSpreadDesign(spReport, true, true, false, true, true);
        SetSpreadNumberCell(spReport, 3, 0, false, -1, true);
        connect(spReport, &SpreadGrid::mouseUp, this, [this](int button, int, int) {
            if (button == 2) ShowSpreadMenu(this, spReport, false, {}, false, true);
        });
    }

    void fillList()
    {
        // The codes are out of order on purpose: sorting has to move rows before the test can tell
        // that it worked. The array counts from 0 and the cells from 1, hence the + 1 on both.
        const char* rows[][3] = {{"0003", "이영희", "2020-03-01"}, {"0001", "김철수", "2019-01-02"}, {"0002", "박민수", "2021-07-15"}};
        spList->setMaxRows(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) spList->setText(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
    }

    void fillReport()
    {
        const char* rows[][3] = {{"1 본사", "김철수", "1,000"}, {"1 본사", "이영희", "2,000"}, {"2 지점", "박민수", "500"}};
        spReport->setMaxRows(3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) spReport->setText(c + 1, r + 1, QString::fromUtf8(rows[r][c]));
        // The total row and its sum exist before the subtotals go in, and InsertSubTotal is told
        // so by its first true. The total still reads 3,500 afterwards, not 7,000, so the inserted
        // subtotal rows are not added a second time.
        AddSpreadTotalRow(spReport, 2, true, QStringLiteral("[합 계]"));
        SetSpreadSumFormula(spReport, 3);
        InsertSubTotal(spReport, 1, {3}, 0, 2, 0, 1, true, 0, false, 0, true, 0, true, false, 0,
                       QStringLiteral("[소 계]"), 0, false, 0);
    }

private:
    SpreadGrid* make(const QString& name, QVBoxLayout* lay)
    {
        auto* g = new SpreadGrid(this);
        g->setObjectName(name);
        lay->addWidget(g);
        return g;
    }
};
}  // namespace

class TestSampleForm : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    void threeGrids();
};

void TestSampleForm::threeGrids()
{
    TestEnv env;
    SampleForm f;
    f.resize(600, 800);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));

    // List: sorted by a header click, a double-click opens the row.
    f.fillList();
    QCOMPARE(f.spList->sheet()->headerText(0, 1), QStringLiteral("사원"));
    f.spList->userSort(1, true);
    QCOMPARE(f.spList->text(2, 1), QStringLiteral("김철수"));
    // index() takes a row and column counted from 0, so this is row 2, column 2 in the grid's own
    // counting. That is why the handler is expected to record 2.
    const QRect r = f.spList->visualRect(f.spList->sheet()->index(1, 1));
    QTest::mouseDClick(f.spList->viewport(), Qt::LeftButton, {}, r.center());
    QCOMPARE(f.opened, QList<int>{2});
    QVERIFY(f.spList->sheet()->isLocked(2, 2));

    // Entry: typed quantities and prices; the strip shows the sum.
    f.spEntry->setFocus();
    auto typeAt = [&](int col, int row, const QString& text) {
        f.spEntry->setActiveCell(col, row);
        QApplication::processEvents();
        // The editor is looked up anew for each cell, after the pending events have run, since it
        // belongs to the cell that has just become active. Return commits the text, and the second
        // round of events lets the results settle before the next cell.
        auto* e = f.spEntry->findChild<QLineEdit*>();
        QVERIFY(e);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        QApplication::processEvents();
    };
    typeAt(2, 1, QStringLiteral("3"));
    typeAt(3, 1, QStringLiteral("1234.5"));
    typeAt(2, 2, QStringLiteral("2"));
    typeAt(3, 2, QStringLiteral("1000"));
    QCOMPARE(f.spEntry->sheet()->displayText(4, 1), QStringLiteral("3,704"));   // 3703.5 rounded half away from zero
    // Row 2 gives 2 x 1000 = 2,000, so the hidden row 4 sums 3,704 + 2,000 and the handler carries
    // the result to the strip.
    QCOMPARE(f.spTotal->sheet()->displayText(4, 1), QStringLiteral("5,704"));
    QCOMPARE(f.spTotal->text(1, 1), QStringLiteral("[합 계]"));

    // Report: subtotals, and the menu shows only them.
    f.fillReport();
    QStringList lines;
    for (int row = 1; row <= f.spReport->maxRows(); ++row)
        lines << f.spReport->sheet()->displayText(1, row) + QLatin1Char('|') +
                     f.spReport->sheet()->displayText(2, row) + QLatin1Char('|') +
                     f.spReport->sheet()->displayText(3, row);
    QCOMPARE(lines, (QStringList{QStringLiteral("1 본사|김철수|1,000"), QStringLiteral("1 본사|이영희|2,000"),
                                 QStringLiteral("1 본사|[소 계]|3,000"), QStringLiteral("2 지점|박민수|500"),
                                 QStringLiteral("2 지점|[소 계]|500"), QStringLiteral("|[합 계]|3,500")}));
    // The runner stands in for showing the menu and returns the chosen entry at once; a real popup
    // would wait for a user. It is cleared after the click so that the choice does not carry over
    // to later menus.
    SetPopupMenuRunner([](QMenu*, const QPoint&) { return int(smSubTotalsOnly); });
    QTest::mouseClick(f.spReport->viewport(), Qt::RightButton, {}, QPoint(20, 5));
    SetPopupMenuRunner({});
    QVERIFY(f.spReport->sheet()->rowHidden(1));
    QVERIFY(!f.spReport->sheet()->rowHidden(3));
    QVERIFY(f.spReport->isRowHidden(0));   // the view follows the sheet
}

QTEST_MAIN(TestSampleForm)
#include "test_sampleform.moc"
