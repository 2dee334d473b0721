// The report frame's variants and the entry-row register base, each on a
// small sample form over a table of its own.
#include "dbfixture.h"
#include "entryrowform.h"
#include "formini.h"
#include "fppreview.h"
#include "globals.h"
#include "listparts.h"
#include "keytyping.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "otherpclock.h"
#include "unwritablefolder.h"
#include "printedpdf.h"
#include "reportframe.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "znterm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QPushButton>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

namespace {

// overrideCursor() gives the top of Qt's cursor stack, or null when nothing is set, so the pointer
// is tested first.
bool waitCursorUp()
{
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

// How a sample form's query goes wrong.
enum class QueryFault { None, Statement, Thrown };

// Joins the texts of one column from row 1 to the last, total rows included. An empty cell still
// gets its comma, which is why expected lists of names end in one for the total row.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out.join(QLatin1Char(','));
}

// ---- a report over t_rep --------------------------------------------------

class SampleReport : public ReportForm {
public:
    // The columns are set and the load finished in this constructor, not in the base's. Virtual
    // calls made from here reach this class's BuildQuery and FillRow, and the fields below already
    // have their starting values.
    SampleReport(const Design& d, bool subtotals) : ReportForm(d), subtotals_(subtotals)
    {
        SetColumns({QStringLiteral("구분"), QStringLiteral("이름"), QStringLiteral("금액")}, {8, 10, 10});
        FinishLoad();
    }
    // Counts every call of BuildQuery, whether the query then succeeds or not.
    int queries = 0;
    QString conds;  // the frame's conditions of the last query (period on dealdate)
    QLabel count{QStringLiteral("0")};  // a count label beside the list, as the reports keep one
    QueryFault fault = QueryFault::None;
    bool queriedUnderWait = false;
    using ReportForm::leadFilters;
    using ReportForm::listPanel;

protected:
    QString BuildQuery(SqlParams& params) override
    {
        ++queries;
        queriedUnderWait = waitCursorUp();
        // The frame's conditions are only kept for the test to read. The statements below leave
        // them out, as t_rep has no dealdate column.
        conds = AddFrameConds(params, QString(), QString(), QStringLiteral("dealdate"));
        // No test creates t_gone, so the database itself rejects this statement.
        if (fault == QueryFault::Statement) return QStringLiteral("SELECT grp, name, amount FROM t_gone");
        return QStringLiteral("SELECT grp, name, amount FROM t_rep ORDER BY grp, name");
    }
    // A data library's query throws.
    int Fill() override
    {
        // For the thrown fault BuildQuery is called by hand, so the query count and the
        // wait-cursor flag are still recorded before the exception leaves through the frame.
        if (fault != QueryFault::Thrown) return ReportForm::Fill();
        SqlParams params;
        BuildQuery(params);
        throw DbError(1, QStringLiteral("no such table: t_gone"));
    }
    void FillRow(int row, const Recordset& rs) override
    {
        spList->setText(1, row, rs.text(QStringLiteral("grp")));
        spList->setText(2, row, rs.text(QStringLiteral("name")));
        spList->setText(3, row, rs.text(QStringLiteral("amount")));
    }
    void InitSheet() override { SetSpreadNumberCell(spList, 3, 0, false, -1, true); }
    // Receives the number of data rows without the totals: five rows of t_rep show "5" while the
    // grid has six rows.
    void AfterCount(int n) override { count.setText(QString::number(n)); }
    void AddTotals() override
    {
        // With five data rows the grand total stands at row 6. The two subtotals are then inserted
        // at rows 4 and 7 and push it down to row 8.
        AddGrandTotal({3});
        if (subtotals_)
            InsertSubTotal(spList, 1, {3}, 0, 1, 0, 1, true, 0, false, 0, false, 0, true, false, 0, kSubTotalLabel, 0,
                           false, 0);
    }

private:
    bool subtotals_;
};

// Builds the smallest design the report tests start from; a test that needs more filters sets them
// on the returned copy. The form name also decides which layout file layoutSavedAfterMove looks
// for.
ReportForm::Design reportDesign(bool listAtLoad, ReportForm::Sort sort, int keys = ReportForm::AllKeys)
{
    ReportForm::Design d{QStringLiteral("FRTEST1"), QStringLiteral("시험보고서")};
    d.employeeRange = false;
    d.listAtLoad = listAtLoad;
    d.sort = sort;
    d.keys = keys;
    return d;
}

// ---- an entry-row register over t_line and its postings t_post ------------
// Columns: 1 date, 2 name (with 1 required), 3 quantity, 4 price, 5 amount
// (derived: quantity x price), 6 seq (the key, hidden).

class SampleEntry : public EntryRowForm {
public:
    SampleEntry() : EntryRowForm(design())
    {
        SetColumns({QStringLiteral("일자"), QStringLiteral("품명"), QStringLiteral("수량"), QStringLiteral("단가"),
                    QStringLiteral("금액"), QStringLiteral("seq")},
                   {10, 12, 6, 8, 10, -1});
        FinishLoad();
    }
    // Static because the constructor passes its result to the base class, before any member of
    // this object exists.
    static Design design()
    {
        Design d;
        d.formName = QStringLiteral("FSTEST_save");
        d.caption = QStringLiteral("시험 등록");
        // RowKey takes a line's key from this column, so it has to match the column where FillRow
        // puts seq.
        d.keyCol = 6;
        // Quantity and amount are the columns summed in the totals strip.
        d.sumCols = {3, 5};
        return d;
    }

    QueryFault fault = QueryFault::None;
    bool queriedUnderWait = false;

protected:
    QString BuildQuery(SqlParams&) override
    {
        queriedUnderWait = waitCursorUp();
        if (fault == QueryFault::Statement) return QStringLiteral("SELECT seq FROM t_gone");
        return QStringLiteral("SELECT seq, dealdate, name, qnt, price, total FROM t_line ORDER BY seq");
    }
    // Reads one line again by its key. It selects the same columns as BuildQuery, because FillRow
    // reads both results by these names.
    QString LineQuery(SqlParams& params, const QString& key) override
    {
        params << key.toLongLong();
        return QStringLiteral("SELECT seq, dealdate, name, qnt, price, total FROM t_line WHERE seq = ?");
    }
    void FillRow(int row, const Recordset& rs) override
    {
        spList->setText(1, row, rs.text(QStringLiteral("dealdate")));
        spList->setText(2, row, rs.text(QStringLiteral("name")));
        spList->setText(3, row, rs.text(QStringLiteral("qnt")));
        spList->setText(4, row, rs.text(QStringLiteral("price")));
        spList->setText(5, row, rs.text(QStringLiteral("total")));
        spList->setText(6, row, rs.text(QStringLiteral("seq")));
    }
    void PresetEntryRow(int row) override
    {
        // No stored line has this date, so the export and print tests can use it to tell whether
        // the entry row got out.
        spList->setText(1, row, QStringLiteral("2026-12-14"));
        spList->setText(3, row, QStringLiteral("1"));
    }
    bool CheckCell(CellEdit& e) override
    {
        // Looks at the newly typed text before anything is written. Returning false makes the
        // register put the old text back.
        if (e.col == 3 && e.text.toDouble() < 0) {
            ShowWarnMsg(QStringLiteral("수량은 0 이상이어야 합니다."));
            return false;
        }
        return true;
    }
    // A line is stored once it has a date and a name. The date is preset, so in practice leaving
    // the name cell triggers the insert.
    bool EntryRowReady(int row) const override
    {
        return !spList->text(1, row).isEmpty() && !spList->text(2, row).isEmpty();
    }
    WriteResult InsertLine(int row) override
    {
        // The amount is worked out from quantity and price, as column 5 of a new row has not been
        // filled yet.
        const double total = amount(row);
        const ExecResult r = ExecuteSQLEx(
            QStringLiteral("INSERT INTO t_line (dealdate, name, qnt, price, total) VALUES (?, ?, ?, ?, ?)"),
            {spList->text(1, row), spList->text(2, row), spList->sheet()->value(3, row),
             spList->sheet()->value(4, row), total});
        if (!r.ok || r.affected == 0) return WriteResult::failed();
        // The new seq is fetched before the posting is written, because the posting uses it as its
        // own key.
        const qint64 seq = GetIdentity();
        // The line is already inserted when the posting fails. Reporting a failure makes the base
        // undo both, which entryPostingFailureRollsBack checks.
        if (!post(seq, total)) return WriteResult::failed();
        // Hands back the new key and the derived text for column 5, so the row becomes a stored
        // line that shows its amount.
        return WriteResult::ok(QString::number(seq), {{5, QString::number(total)}});
    }
    WriteResult UpdateLine(const QString& key, const CellEdit& e) override
    {
        // The index is the grid column. Columns count from 1, so the first entry is only a filler.
        static const QStringList fields = {QString(), QStringLiteral("dealdate"), QStringLiteral("name"),
                                           QStringLiteral("qnt"), QStringLiteral("price")};
        // The amount and the key cannot be edited. This test also keeps the index within the list
        // of fields.
        if (e.col < 1 || e.col > 4) return WriteResult::refused();
        // The field name comes from the fixed list, not from the user, and one arg() call fills
        // both places of %1. The typed values are bound as parameters. The column is compared as
        // text because the old value arrives as the cell's text.
        const QString f = fields[e.col];
        // Reads the sheet, which must already hold the new text at this point: quantity 3 at price
        // 100 has to give 300.
        const double total = amount(e.row);
        // The old value in the condition: a line changed elsewhere matches nothing.
        const ExecResult r = ExecuteSQLEx(
            QStringLiteral("UPDATE t_line SET %1 = ?, total = ? WHERE seq = ? AND CAST(%1 AS TEXT) IS ?").arg(f),
            {e.text, total, key.toLongLong(), e.oldText});
        if (!r.ok) return WriteResult::failed();
        // A statement that ran but matched no line is not an error. It means the line was changed
        // or deleted elsewhere, and the register then reads it again.
        if (r.affected == 0) return WriteResult::gone();
        if (!post(key.toLongLong(), total)) return WriteResult::failed();
        return WriteResult::ok({}, {{5, QString::number(total)}});
    }
    WriteResult DeleteLine(const QString& key, int) override
    {
        const ExecResult r = ExecuteSQLEx(QStringLiteral("DELETE FROM t_line WHERE seq = ?"), {key.toLongLong()});
        if (!r.ok) return WriteResult::failed();
        // Somebody else deleted the line first, so its posting is not touched from here.
        if (r.affected == 0) return WriteResult::gone();
        // Only the success of the statement counts, not the number of rows, so a line that has no
        // posting can be deleted too.
        if (!ExecuteSQLEx(QStringLiteral("DELETE FROM t_post WHERE seq = ?"), {key.toLongLong()}).ok)
            return WriteResult::failed();
        return WriteResult::ok();
    }

private:
    double amount(int row) const { return spList->sheet()->value(3, row) * spList->sheet()->value(4, row); }
    // Replacing by seq keeps one posting per line, for a new line and a changed one alike. It
    // still fails when the amount breaks the CHECK on t_post, as REPLACE does not get past a CHECK
    // in SQLite.
    static bool post(qint64 seq, double total)
    {
        return ExecuteSQLEx(QStringLiteral("INSERT OR REPLACE INTO t_post (seq, amount) VALUES (?, ?)"), {seq, total})
            .ok;
    }
};

// Records the grid's operation mode while a question is open.
class ModeWatch : public seam::IMessages {
public:
    // The grid is borrowed and must outlive this object.
    explicit ModeWatch(grid::SpreadGrid* g) : grid_(g) {}
    // Notes the mode at the moment the question is open. Afterwards it cannot be seen any more, as
    // the grid goes back to its normal mode.
    int show(const QString& text, const QString&, int) override
    {
        texts << text;
        modes << grid_->operationMode();
        return answer;
    }
    QStringList texts;
    QList<grid::OperationMode> modes;
    // The value returned to every question: 6 for yes by default, while the "no" row of
    // entryDelete sets 7.
    int answer = 6;

private:
    grid::SpreadGrid* grid_;
};

}  // namespace

// Runs the report frame and the entry-row register through small sample forms. Qt Test calls
// init() before and cleanup() after each test and each data row, so every run starts from a new
// database holding the same few lines.
class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    // report frame
    void reportOpening_data();
    void reportOpening();
    void sortKeepsTotals_data();
    void sortKeepsTotals();
    void layoutSavedAfterMove_data();
    void layoutSavedAfterMove();
    void keysPerVariant_data();
    void keysPerVariant();
    void queryUnderWaitCursor_data();
    void queryUnderWaitCursor();
    void filterChangeEmptiesGrid();
    void periodAlwaysApplies();
    void oneBarAndGridPanel();
    void vehicleRange_data();
    void vehicleRange();
    void storehouseCombo();
    void approvalBoxHeader();
    // entry-row base
    void entryInsert();
    void entryUpdate_data();
    void entryUpdate();
    void entryChangedElsewhere_data();
    void entryChangedElsewhere();
    void entryPostingFailureRollsBack();
    void entryBusyKeepsTyping();
    void reportBusyAsksAboutReading();
    void countGoesWithRowsWhileBusy_data();
    void countGoesWithRowsWhileBusy();
    void entryUnwritableSaidOnce();
    void entryDelete_data();
    void entryDelete();
    void entryDeleteBusySaidOnce();
    void entryTotalsAndExport();
    void entryRowNotPrinted();
    void entryThroughTheGrid_data();
    void entryThroughTheGrid();
    void entryLinesByKeyboard_data();
    void entryLinesByKeyboard();
    void entryTabPastLastCell();
    void entryClosedWhileEditing_data();
    void entryClosedWhileEditing();
    void entryOpenCellTakenFirst_data();
    void entryOpenCellTakenFirst();
    void entryTotalStripUnderColumns_data();
    void entryTotalStripUnderColumns();
    void entryCaptionAlone();

private:
    // Owned here from init() to cleanup(). Tests use it to read the boxes and notices that a form
    // raised.
    TestEnv* env = nullptr;
};

void TestFrames::init()
{
    // The environment comes first, since the database is opened in it and the forms report their
    // messages to it.
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    dbfix::exec(QStringLiteral("CREATE TABLE t_rep (grp TEXT, name TEXT, amount REAL)"));
    // The amounts are out of order within each group so that a sort on them shows. Group A sums to
    // 60, group B to 55, together 115.
    dbfix::exec(QStringLiteral("INSERT INTO t_rep VALUES ('A', 'a1', 30), ('A', 'a2', 10), ('A', 'a3', 20),"
                               " ('B', 'b1', 5), ('B', 'b2', 50)"));
    // AUTOINCREMENT gives the two lines below seq 1 and 2, so the first line a test adds gets 3.
    dbfix::exec(QStringLiteral("CREATE TABLE t_line (seq INTEGER PRIMARY KEY AUTOINCREMENT, dealdate TEXT, name TEXT,"
                               " qnt INTEGER DEFAULT 0, price INTEGER DEFAULT 0, total INTEGER DEFAULT 0)"));
    // The limit on the amount gives the tests a way to make a posting fail after its line was
    // written.
    dbfix::exec(QStringLiteral("CREATE TABLE t_post (seq INTEGER PRIMARY KEY, amount INTEGER CHECK (amount < 1000000))"));
    dbfix::exec(QStringLiteral("INSERT INTO t_line (dealdate, name, qnt, price, total) VALUES"
                               " ('2026-12-01', '경유', 2, 100, 200), ('2026-12-02', '엔진오일', 1, 50, 50)"));
    // The postings agree with the totals of the two lines, so any later difference comes from the
    // test.
    dbfix::exec(QStringLiteral("INSERT INTO t_post VALUES (1, 200), (2, 50)"));
}

// Also runs after a failed test. The preview is released and the database closed while the
// environment still exists, and only then is that deleted.
void TestFrames::cleanup()
{
    ReleaseGlobalPreview();
    DBTerminate();
    delete env;
    env = nullptr;
}

// ---- report frame -----------------------------------------------------------

void TestFrames::reportOpening_data()
{
    QTest::addColumn<bool>("listAtLoad");
    QTest::addColumn<int>("rows");
    QTest::newRow("opens empty") << false << 0;
    QTest::newRow("lists at load") << true << 6;  // five rows and the total
}

void TestFrames::reportOpening()
{
    QFETCH(bool, listAtLoad);
    QFETCH(int, rows);
    SampleReport f(reportDesign(listAtLoad, ReportForm::Sort::DataOnly), false);
    QCOMPARE(f.spList->maxRows(), rows);
    // The count shows that opening with a list runs the query exactly once, and opening empty does
    // not run it at all.
    QCOMPARE(f.queries, listAtLoad ? 1 : 0);
    QVERIFY(env->notice.shown.isEmpty());  // never a notice before the window is up
    QCOMPARE(f.windowTitle(), QStringLiteral("시험보고서 (FRTEST1)"));
}

void TestFrames::sortKeepsTotals_data()
{
    QTest::addColumn<int>("sort");
    QTest::addColumn<bool>("subtotals");
    QTest::addColumn<bool>("ascending");
    QTest::addColumn<QString>("names");
    QTest::addColumn<QString>("labels");
    // By amount the rows run 5, 10, 20, 30, 50, that is b1, a2, a3, a1, b2. The total stays last,
    // with an empty name.
    QTest::newRow("total, ascending") << int(ReportForm::Sort::DataOnly) << false << true
                                      << QStringLiteral("b1,a2,a3,a1,b2,") << QStringLiteral("B,A,A,A,B,[합 계]");
    QTest::newRow("total, descending") << int(ReportForm::Sort::DataOnly) << false << false
                                       << QStringLiteral("b2,a1,a3,a2,b1,") << QStringLiteral("B,A,A,A,B,[합 계]");
    // Each group sorts within itself: the subtotals keep summing their own rows.
    QTest::newRow("subtotals, descending") << int(ReportForm::Sort::DataOnly) << true << false
                                           << QStringLiteral("a1,a3,a2,,b2,b1,,")
                                           << QStringLiteral("A,A,A,[소 계],B,B,[소 계],[합 계]");
    // With sorting off the click changes nothing and the rows keep the query's order by group and
    // name.
    QTest::newRow("sort off") << int(ReportForm::Sort::Off) << false << false << QStringLiteral("a1,a2,a3,b1,b2,")
                              << QStringLiteral("A,A,A,B,B,[합 계]");
}

void TestFrames::sortKeepsTotals()
{
    QFETCH(int, sort);
    QFETCH(bool, subtotals);
    QFETCH(bool, ascending);
    QFETCH(QString, names);
    QFETCH(QString, labels);
    SampleReport f(reportDesign(false, ReportForm::Sort(sort)), subtotals);
    f.Refresh_Sheet();
    // Through the grid's own sort entry, as a header click runs it.
    f.spList->userSort(3, true);
    // Descending comes as a second sort on the same column, so it also shows that sorting an
    // already sorted list leaves the totals in place.
    if (!ascending) f.spList->userSort(3, false);
    QCOMPARE(column(f.spList, 2), names);
    QCOMPARE(column(f.spList, 1), labels);
    const int last = f.spList->maxRows();
    QCOMPARE(f.spList->sheet()->value(3, last), 115.0);
    if (subtotals) {
        // Each subtotal still matches the rows above it: 30 + 20 + 10 in row 4 and 50 + 5 in row
        // 7.
        QCOMPARE(f.spList->sheet()->value(3, 4), 60.0);
        QCOMPARE(f.spList->sheet()->value(3, 7), 55.0);
    }
}

void TestFrames::layoutSavedAfterMove_data()
{
    QTest::addColumn<bool>("move");
    QTest::newRow("unmoved") << false;
    QTest::newRow("moved") << true;
}

void TestFrames::layoutSavedAfterMove()
{
    QFETCH(bool, move);
    const QString file = FormIni::FilePath(QStringLiteral("FRTEST1"));
    {
        // The block ends the first form's life before the file is checked and before a second form
        // reads it.
        SampleReport f(reportDesign(false, ReportForm::Sort::DataOnly), false);
        QCOMPARE(f.minimumSize(), QSize(309, 333));
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        if (move) f.move(f.x() + 3000, f.y() + 40);  // far right on a wide screen
        f.close();
    }
    // A window left where it opened writes no layout file; only a move does.
    QCOMPARE(QFile::exists(file), move);
    if (!move) return;
    SampleReport again(reportDesign(false, ReportForm::Sort::DataOnly), false);
    // The second form has to open at the saved place, at least the 3000 pixels to the right by
    // which the first was moved.
    QVERIFY(again.x() >= 3000);
}

void TestFrames::keysPerVariant_data()
{
    QTest::addColumn<int>("keys");
    QTest::addColumn<int>("rows");
    QTest::newRow("F5 on") << int(ReportForm::AllKeys) << 6;
    // F5 is missing from the mask, so pressing it must run no query and leave the grid without
    // rows.
    QTest::newRow("F5 off") << int(ReportForm::KeyF7 | ReportForm::KeyF8) << 0;
}

void TestFrames::keysPerVariant()
{
    QFETCH(int, keys);
    QFETCH(int, rows);
    SampleReport f(reportDesign(false, ReportForm::Sort::DataOnly, keys), false);
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(f.spList->maxRows(), rows);
}

// Each row names the form, the way its query goes wrong and a piece of the box that must follow.
void TestFrames::queryUnderWaitCursor_data()
{
    QTest::addColumn<bool>("entryRows");
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("box");  // a fragment of the fault box, empty for none
    QTest::newRow("report lists") << false << int(QueryFault::None) << QString();
    QTest::newRow("report statement fails") << false << int(QueryFault::Statement) << QStringLiteral("t_gone");
    QTest::newRow("report data library throws")
        << false << int(QueryFault::Thrown) << QStringLiteral("in procedure Refresh_Sheet of Form FRTEST1");
    QTest::newRow("entry rows list") << true << int(QueryFault::None) << QString();
    QTest::newRow("entry rows statement fails") << true << int(QueryFault::Statement) << QStringLiteral("t_gone");
}

// F5 runs the query under the wait cursor; a fault's box comes once the
// cursor is back, and none stays.
void TestFrames::queryUnderWaitCursor()
{
    QFETCH(bool, entryRows);
    QFETCH(int, fault);
    QFETCH(QString, box);
    // Copied out of the form in each branch, because the form is gone once its block ends.
    bool queriedUnderWait = false;
    if (entryRows) {
        SampleEntry f;
        f.fault = QueryFault(fault);
        f.show();
        QTest::keyClick(&f, Qt::Key_F5);
        queriedUnderWait = f.queriedUnderWait;
    } else {
        // This design does not list at load, so the fault is in place before the first query runs.
        SampleReport f(reportDesign(false, ReportForm::Sort::DataOnly), false);
        f.fault = QueryFault(fault);
        f.show();
        QTest::keyClick(&f, Qt::Key_F5);
        queriedUnderWait = f.queriedUnderWait;
        // After a fault the grid holds nothing, not even a total row; otherwise it has five rows
        // and the total.
        QCOMPARE(f.spList->maxRows(), box.isEmpty() ? 6 : 0);
    }
    QVERIFY(queriedUnderWait);
    QCOMPARE(env->messages.shown.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty()) QVERIFY2(env->messages.saw(box), qPrintable(env->messages.last()));
    QVERIFY(env->notice.shown.isEmpty());  // a failed query found nothing only in its box
    QVERIFY(!env->messages.anyUnderWaitCursor());
    // Each wait cursor set must be taken off again, also when the query leaves through an
    // exception. One left on the stack would keep the pointer busy for the whole program.
    QVERIFY(!QApplication::overrideCursor());
}

void TestFrames::filterChangeEmptiesGrid()
{
    SampleReport f(reportDesign(true, ReportForm::Sort::DataOnly), false);
    auto* box = new QLineEdit(&f);
    // textChanged fires for text set by code as well as for typing, so the setText below is enough
    // to trigger it.
    connect(box, &QLineEdit::textChanged, &f, &ReportForm::ClearList);
    QVERIFY(f.spList->maxRows() > 0);
    box->setText(QStringLiteral("x"));
    QCOMPARE(f.spList->maxRows(), 0);
}

// A plain label instead of the tick box; the period applies whatever the hidden box says.
void TestFrames::periodAlwaysApplies()
{
    ReportForm::Design d = reportDesign(false, ReportForm::Sort::DataOnly);
    d.period = true;
    d.periodAlways = true;
    d.periodLabel = QStringLiteral("조회기간:");
    SampleReport f(d, false);
    // The form is not shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether this one was hidden on purpose.
    QVERIFY(f.chkTerm->isHidden());
    bool labelled = false;
    for (QLabel* l : f.findChildren<QLabel*>()) labelled = labelled || l->text() == QStringLiteral("조회기간:");
    QVERIFY(labelled);
    // Unticking the hidden box must not remove the period from the query made next.
    f.chkTerm->setChecked(false);
    f.Refresh_Sheet();
    QVERIFY2(f.conds.contains(QStringLiteral("dealdate BETWEEN ? AND ?")), qPrintable(f.conds));
    QVERIFY(f.FilterSummary().contains(f.hmDate->Text1() + QStringLiteral(" ~ ") + f.hmDate->Text2()));
}

// A report's shape comes from its design: one bar of buttons, a grid panel
// the report lays out, filters before the workplace, no workplace label.
void TestFrames::oneBarAndGridPanel()
{
    ReportForm::Design d = reportDesign(false, ReportForm::Sort::DataOnly);
    d.oneBar = true;
    d.gridPanel = true;
    d.workplaceLabel.clear();
    SampleReport f(d, false);
    auto* lead = new QLabel(QStringLiteral("년도:"), &f);
    f.leadFilters->addWidget(lead);
    QVERIFY(f.listPanel);
    // With a grid panel the report itself has to place the list; the frame only provides the
    // panel.
    f.listPanel->addWidget(f.spList, 0, 0);
    f.show();
    // The positions compared below come from the layout, which is settled only once the window is
    // up.
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(f.spList->parentWidget()->objectName(), QStringLiteral("pnlList"));
    // The same height as the Excel button means the same bar, and both buttons stand to its left.
    for (QPushButton* b : {f.btnQuery, f.btnPrint}) {
        QCOMPARE(b->y(), f.btnExcel->y());
        QVERIFY(b->x() < f.btnExcel->x());
    }
    QVERIFY(lead->x() < f.cmbAreaPart->x());
    for (QLabel* l : f.findChildren<QLabel*>())
        QVERIFY(l->text() != QStringLiteral("근무지:") || l->isHidden());
    // The grid now sits inside a panel, so its position is mapped to the form before it is
    // compared with the button's.
    QVERIFY(f.spList->mapTo(&f, QPoint(0, 0)).y() >= f.btnQuery->y() + f.btnQuery->height());
}

void TestFrames::vehicleRange_data()
{
    QTest::addColumn<bool>("top");
    QTest::addColumn<int>("twips");
    QTest::newRow("second bar") << false << 870;
    QTest::newRow("top bar") << true << 690;
}

// The range shows in the summary, and typing in either box empties the grid.
void TestFrames::vehicleRange()
{
    QFETCH(bool, top);
    QFETCH(int, twips);
    ReportForm::Design d = reportDesign(true, ReportForm::Sort::DataOnly);
    d.vehicleRange = true;
    d.vehicleRangeTop = top;
    d.rangeBoxTwips = twips;
    SampleReport f(d, false);
    // The width in the design is given in twips and must reach the box as the matching number of
    // pixels.
    QCOMPARE(f.txtFind[0]->width(), listparts::TwipsToPixels(twips, 0).width());
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 차량: 전체 )"));
    QVERIFY(f.spList->maxRows() > 0);
    QTest::keyClicks(f.txtFind[1], QStringLiteral("0102"));
    QCOMPARE(f.spList->maxRows(), 0);
    // Only the upper end is filled in, so the summary leaves the place before the tilde empty.
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 차량:  ~ 0102 )"));
    // Fills the grid again, since the check on the other box would prove nothing with a list that
    // is already empty.
    f.Refresh_Sheet();
    f.txtFind[0]->setText(QStringLiteral("0101"));
    QCOMPARE(f.spList->maxRows(), 0);
    QCOMPARE(f.FilterSummary(), QStringLiteral("( 전지역, 차량: 0101 ~ 0102 )"));
}

// Storehouses listed after "전체창고"; a pick empties the grid, Enter in the combo queries.
void TestFrames::storehouseCombo()
{
    // The storehouses have to be in the table before the form is built, as its combo box is
    // checked right after construction.
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '본창고'), (3, '주유소')"));
    ReportForm::Design d = reportDesign(true, ReportForm::Sort::DataOnly);
    d.storehouse = true;
    SampleReport f(d, false);
    QCOMPARE(f.cmbSHouse->count(), 3);
    QCOMPARE(f.cmbSHouse->itemText(0), QStringLiteral("전체창고"));
    // Each entry carries its code, not its position: index 2 holds storehouse 3.
    QCOMPARE(f.cmbSHouse->itemData(2).toLongLong(), 3);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QVERIFY(f.spList->maxRows() > 0);
    const int queries = f.queries;
    f.cmbSHouse->setCurrentIndex(2);
    // setCurrentIndex does not emit activated(), which Qt sends only for a choice by the user, so
    // the signal is raised by hand.
    emit f.cmbSHouse->activated(2);
    QCOMPARE(f.spList->maxRows(), 0);
    // A pick only empties the list; the query waits until Enter is pressed.
    QCOMPARE(f.queries, queries);
    QTest::keyClick(f.cmbSHouse, Qt::Key_Return);
    QCOMPARE(f.queries, queries + 1);
    QVERIFY(f.spList->maxRows() > 0);
}

// Seven lines, the box flush right in font 1; typed left texts act as no code.
void TestFrames::approvalBoxHeader()
{
    // The first two left texts are empty and the other two belong to the third and fourth line of
    // the box.
    const QString h = ApprovalBoxHeader({QString(), QString(), QStringLiteral("근 무 지: 전지역"),
                                         QStringLiteral("코    스: 12/3")});
    QVERIFY(h.startsWith(QStringLiteral("/fn\"굴림체\"/fz\"10\"/fs1/fn\"굴림체\"/fz\"10\"/fb1/fs2")));
    const QStringList lines = h.split(QStringLiteral("/n"));
    QCOMPARE(lines.size(), 7);
    QVERIFY(lines[0].endsWith(QStringLiteral("/r/f1┌───┬───┬───┬───┬───┬───┬───┐    ")));
    QVERIFY(lines[1].contains(QStringLiteral("│ 담당 │ 계장 │ 과장 │ 부장 │ 상무 │ 전무 │ 사장 │")));
    QVERIFY(lines[2].startsWith(QStringLiteral("/l근 무 지: 전지역/r/f1├")));
    // The slash in "12/3" comes out doubled, so that the printer codes, which start with a slash,
    // do not swallow it.
    QVERIFY(lines[3].startsWith(QStringLiteral("/l코    스: 12//3/r/f1│      │")));
    QVERIFY(lines[6].endsWith(QStringLiteral("└───┴───┴───┴───┴───┴───┴───┘    ")));
}

// ---- entry-row base -----------------------------------------------------------

void TestFrames::entryInsert()
{
    SampleEntry f;
    // The return value counts the stored lines only. The grid has one row more, the entry row.
    QCOMPARE(f.Refresh_Sheet(), 2);
    QCOMPARE(f.spList->maxRows(), 3);
    QVERIFY(f.IsEntryRow(3));
    QCOMPARE(f.spList->text(3, 3), QStringLiteral("1"));  // preset
    // Not ready without a name: nothing stored, what was typed stays.
    f.CommitCell(4, 3, QStringLiteral("70"));
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), 2);
    QCOMPARE(f.spList->text(4, 3), QStringLiteral("70"));
    // The name completes the row, so this commit inserts the line with the price typed before: 1 x
    // 70 = 70 in the line and in its posting.
    f.CommitCell(2, 3, QStringLiteral("요소수"));
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), 3);
    QCOMPARE(dbfix::count(QStringLiteral("t_post"), QStringLiteral("amount = 70")), 1);
    QCOMPARE(f.RowKey(3), QStringLiteral("3"));
    QCOMPARE(f.spList->text(5, 3), QStringLiteral("70"));  // derived after the write
    // Once stored, the old entry row is a normal line, and a new preset one follows it.
    QCOMPARE(f.spList->maxRows(), 4);
    QVERIFY(f.IsEntryRow(4));
    QCOMPARE(f.spList->text(1, 4), QStringLiteral("2026-12-14"));
}

void TestFrames::entryUpdate_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message");
    QTest::newRow("quantity") << 3 << QStringLiteral("3") << QStringLiteral("3") << QStringLiteral("300")
                              << QStringLiteral("3") << QString();
    QTest::newRow("name") << 2 << QStringLiteral("휘발유") << QStringLiteral("휘발유") << QStringLiteral("200")
                          << QStringLiteral("2") << QString();
    // The refused quantity goes back to 2, and with it amount and database stay as they were.
    QTest::newRow("refused") << 3 << QStringLiteral("-1") << QStringLiteral("2") << QStringLiteral("200")
                             << QStringLiteral("2") << QStringLiteral("수량은 0 이상이어야 합니다.");
}

void TestFrames::entryUpdate()
{
    QFETCH(int, col);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QFETCH(QString, amount);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    SampleEntry f;
    f.Refresh_Sheet();
    f.CommitCell(col, 1, text);
    QCOMPARE(f.spList->text(col, 1), shown);
    QCOMPARE(f.spList->text(5, 1), amount);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM t_line WHERE seq = 1")).toString(), stored);
    if (!message.isEmpty()) QVERIFY(env->messages.saw(message));
    // The strip is the edited line's amount plus the 50 of the second line: 300 + 50 = 350 in the
    // quantity row.
    QCOMPARE(f.spTotal->text(5, 1), QString::number(amount.toInt() + 50));
}

void TestFrames::entryChangedElsewhere_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("name");
    // A changed line leaves two lines and the entry row. A deleted one drops out, so row 1 then
    // shows the second line.
    QTest::newRow("changed") << QStringLiteral("UPDATE t_line SET name = '등유' WHERE seq = 1") << 3
                             << QStringLiteral("등유");
    QTest::newRow("deleted") << QStringLiteral("DELETE FROM t_line WHERE seq = 1") << 2 << QStringLiteral("엔진오일");
}

// The write reports it and the line is read again, never shown as stored.
void TestFrames::entryChangedElsewhere()
{
    QFETCH(QString, elsewhere);
    QFETCH(int, rows);
    QFETCH(QString, name);
    SampleEntry f;
    f.Refresh_Sheet();
    // Runs after the form has read its lines, so the name in the grid is out of date when the
    // commit below uses it as the old value.
    dbfix::exec(elsewhere);
    f.CommitCell(2, 1, QStringLiteral("휘발유"));
    QVERIFY(env->messages.saw(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.")));
    QCOMPARE(f.spList->maxRows(), rows);
    QCOMPARE(f.spList->text(2, 1), name);
    QVERIFY(f.IsEntryRow(rows));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("name = '휘발유'")), 0);
}

// The line and its posting are one change: a failed posting leaves both as they were.
void TestFrames::entryPostingFailureRollsBack()
{
    SampleEntry f;
    f.Refresh_Sheet();
    // 2 x 9000000 = 18000000 breaks the limit on the posting after the line itself was already
    // updated.
    f.CommitCell(4, 1, QStringLiteral("9000000"));
    QCOMPARE(f.spList->text(4, 1), QStringLiteral("100"));
    QCOMPARE(f.spList->text(5, 1), QStringLiteral("200"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT price FROM t_line WHERE seq = 1")).toDouble(), 100.0);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT amount FROM t_post WHERE seq = 1")).toDouble(), 200.0);
    // Nor is a failed insert stored half: the entry row keeps its old text.
    const int entry = f.EntryRow();
    // Put in without a commit, so the row is tried only when the name follows; its amount of
    // 9000000 then fails in the same way.
    f.spList->setText(4, entry, QStringLiteral("9000000"));
    f.CommitCell(2, entry, QStringLiteral("고가품"));
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), 2);
    QVERIFY(env->messages.saw(QStringLiteral("자료 저장중 오류가 발생했습니다.")));
    // After a failed insert only the cell just committed is cleared, and the row stays the entry
    // row.
    QCOMPARE(f.spList->text(2, entry), QString());
    QVERIFY(f.IsEntryRow(entry));
}

// Another PC saving: a save given up says so once, and the cell keeps what
// was typed, as the box says; left again once the other PC is done, it is stored.
void TestFrames::entryBusyKeepsTyping()
{
    SampleEntry f;
    f.Refresh_Sheet();
    // Drops whatever was recorded so far, so the counts below cover only the saves tried here.
    env->messages.shown.clear();
    const int entry = f.EntryRow();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        f.CommitCell(2, 1, QStringLiteral("휘발유"));
        // Each save given up shows two boxes: the question whether to wait, then the notice that
        // nothing was saved.
        QCOMPARE(env->messages.shown.size(), 2);
        QCOMPARE(env->messages.shown.first().text, DbBusyQuestion());
        // The box says the save did not happen, and that the typing stays.
        QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 저장하지 못했습니다.")));
        QVERIFY(env->messages.last().contains(QStringLiteral("입력한 내용은 그대로 있으니")));
        QCOMPARE(f.spList->text(2, 1), QStringLiteral("휘발유"));
        // The cursor returns to the cell whose text is not stored yet.
        QCOMPARE(f.spList->activeRow(), 1);
        QCOMPARE(f.spList->activeCol(), 2);
        f.CommitCell(2, entry, QStringLiteral("등유"));
        QCOMPARE(env->messages.shown.size(), 4);
        QCOMPARE(f.spList->text(2, entry), QStringLiteral("등유"));
        QVERIFY(f.IsEntryRow(entry));
    }
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("name IN ('휘발유', '등유')")), 0);
    // The same text is committed again and must still count as unsaved. The register also has to
    // remember the stored name as the old value, or the condition in UpdateLine would match no
    // line.
    f.CommitCell(2, 1, QStringLiteral("휘발유"));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("seq = 1 AND name = '휘발유'")), 1);
    f.CommitCell(2, entry, QStringLiteral("등유"));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("name = '등유'")), 1);
    QVERIFY(f.IsEntryRow(entry + 1));
    // The count still stands at four, so the two saves that worked showed no box.
    QCOMPARE(env->messages.shown.size(), 4);
}

// Another PC saving while a report lists: the wait question speaks of
// reading, and giving it up says so once, never that nothing was found.
void TestFrames::reportBusyAsksAboutReading()
{
    SampleReport f(reportDesign(false, ReportForm::Sort::DataOnly), false);
    f.show();
    OtherPcLock other;
    QVERIFY(other.held());
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(env->messages.shown.size(), 2);
    // Listing uses the other wording of the question, chosen by the argument true, which speaks of
    // reading and not of saving.
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QVERIFY(env->notice.shown.isEmpty());
    QCOMPARE(f.spList->maxRows(), 0);
}

void TestFrames::countGoesWithRowsWhileBusy_data()
{
    QTest::addColumn<bool>("entry");  // the entry-row register's totals strip, else a report's count label
    QTest::newRow("report's count") << false;
    QTest::newRow("register's totals") << true;
}

// While a refresh asks whether to wait on another PC, its list is empty and
// so is the count beside it; the wait kept, the rows and their count come back.
void TestFrames::countGoesWithRowsWhileBusy()
{
    QFETCH(bool, entry);
    // Both forms are built in either case, and the flag only decides which of them is watched.
    SampleReport report(reportDesign(true, ReportForm::Sort::DataOnly), false);
    SampleEntry register_;
    register_.Refresh_Sheet();
    grid::SpreadGrid* list = entry ? register_.spList : report.spList;
    // Reads the figure anew on each call, since it is needed before, during and after the refresh.
    const auto count = [&] { return entry ? register_.spTotal->text(3, 1) : report.count.text(); };
    const auto refresh = [&] { entry ? register_.Refresh_Sheet() : report.Refresh_Sheet(); };
    const QString before = count();
    const int rows = list->maxRows();
    // The register's figure is its quantity total, 2 + 1 = 3, while the report's is its number of
    // rows, 5.
    QCOMPARE(before, entry ? QStringLiteral("3") : QStringLiteral("5"));
    OtherPcLock other;
    QVERIFY(other.held());
    // -1 can be no row count, so the value shows whether the callback below ran at all.
    int rowsAsked = -1;
    QString countAsked;
    // Runs the refresh and calls the second function while the question is open, the one moment at
    // which the emptied list can be seen.
    other.whileAsked(env->messages, refresh, [&] {
        rowsAsked = list->maxRows();
        countAsked = count();
    });
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(rowsAsked, 0);
    QCOMPARE(countAsked, QStringLiteral("0"));
    QCOMPARE(list->maxRows(), rows);
    QCOMPARE(count(), before);
}

// A database whose folder the program cannot write: one box says so, in
// Korean, naming the file; nothing is stored and the cell shows what is.
void TestFrames::entryUnwritableSaidOnce()
{
    SampleEntry f;
    f.Refresh_Sheet();
    env->messages.shown.clear();
    const int entry = f.EntryRow();
    {
        // The folder stays unwritable only within this block, so the checks after it run under
        // normal conditions.
        UnwritableFolder folder(QFileInfo(Conn().path()).path());
        f.CommitCell(2, entry, QStringLiteral("등유"));
        f.CommitCell(2, 1, QStringLiteral("휘발유"));
    }
    // Two commits, one box each.
    QCOMPARE(env->messages.shown.size(), 2);
    for (const auto& m : std::as_const(env->messages.shown)) {
        QVERIFY(m.text.startsWith(QStringLiteral("데이터베이스 파일에 쓸 수 없어 자료를 저장하지 못했습니다.")));
        QVERIFY(m.text.endsWith(QDir::toNativeSeparators(Conn().path())));
    }
    // Here the stored name returns, unlike in entryBusyKeepsTyping, where the typed text stays in
    // the cell.
    QCOMPARE(f.spList->text(2, 1), QStringLiteral("경유"));
    QCOMPARE(f.spList->text(2, entry), QString());
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), 2);
}

void TestFrames::entryDelete_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("yes") << 1 << 6 << true << QStringLiteral("선택된 내역을 삭제하시겠습니까?");
    QTest::newRow("no") << 1 << 7 << false << QStringLiteral("선택된 내역을 삭제하시겠습니까?");
    // The entry row holds nothing stored, so the box asks for a choice of row and the answer has
    // no effect.
    QTest::newRow("entry row") << 3 << 6 << false << QStringLiteral("삭제할 행을 먼저 선택하세요.");
}

void TestFrames::entryDelete()
{
    QFETCH(int, row);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    SampleEntry f;
    f.Refresh_Sheet();
    ModeWatch watch(f.spList);
    watch.answer = answer;
    // Starts from the bindings in use and swaps only the messages. The scoped object is declared
    // after the watch and so puts the old bindings back before the watch is destroyed.
    seam::Bindings b = seam::bindings();
    b.messages = &watch;
    seam::ScopedBindings scoped(b);
    QCOMPARE(f.DeleteRow(row), deleted);
    QCOMPARE(watch.texts.value(0), message);
    // While the question is open the whole row is marked, so the user sees what would go. The
    // entry row gets no question and is left out.
    if (row != 3) QCOMPARE(watch.modes.value(0), grid::OperationMode::RowMode);
    QCOMPARE(f.spList->operationMode(), grid::OperationMode::Normal);
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), deleted ? 1 : 2);
    // The posting has to go together with its line.
    QCOMPARE(dbfix::count(QStringLiteral("t_post")), deleted ? 1 : 2);
    QCOMPARE(f.spList->maxRows(), deleted ? 2 : 3);
    QVERIFY(f.IsEntryRow(f.spList->maxRows()));
    QCOMPARE(f.spTotal->text(5, 1), deleted ? QStringLiteral("50") : QStringLiteral("250"));
}

// Another PC saving while a line is deleted: giving up the wait is said once.
void TestFrames::entryDeleteBusySaidOnce()
{
    SampleEntry f;
    f.Refresh_Sheet();
    env->messages.shown.clear();
    // Says yes to the question about deleting. The three boxes counted below are that question,
    // the one about waiting and the notice that it was given up.
    env->messages.answer(6);
    OtherPcLock other;
    QVERIFY(other.held());
    QVERIFY(!f.DeleteRow(1));
    QCOMPARE(env->messages.shown.size(), 3);
    QCOMPARE(env->messages.shown.at(1).text, DbBusyQuestion());
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    // The other lock is let go before the lines are counted.
    other.release();
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), 2);
}

// The entry row (preset quantity 1) counts in no total and is never exported.
void TestFrames::entryTotalsAndExport()
{
    SampleEntry f;
    f.Refresh_Sheet();
    // 2 + 1 = 3. Counting the entry row with its preset 1 would give 4.
    QCOMPARE(f.ColumnTotal(3), 3.0);
    QCOMPARE(f.spTotal->text(3, 1), QStringLiteral("3"));
    QCOMPARE(f.spTotal->text(1, 1), QStringLiteral("[합 계]"));
    const QString file = f.btnExcel_Click();
    QVERIFY2(QFile::exists(file), qPrintable(file));
    // An xlsx file is a zip archive, and unzip -p writes one part of it to standard output. The
    // test needs that program; without it the parts come back empty and the row count below fails.
    const auto part = [&](const QString& name) {
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, name});
        unzip.waitForFinished(10000);
        return QString::fromUtf8(unzip.readAllStandardOutput());
    };
    const QString sheet = part(QStringLiteral("xl/worksheets/sheet1.xml"));
    // The header row and the two stored lines; the entry row's preset date is absent.
    QCOMPARE(sheet.count(QStringLiteral("<row ")), 3);
    // A cell's text may stand in the sheet itself or in the shared strings, so both are searched.
    QVERIFY(!(sheet + part(QStringLiteral("xl/sharedStrings.xml"))).contains(QStringLiteral("2026-12-14")));
    QVERIFY(sheet.contains(QStringLiteral("2026-12-02")) || part(QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("2026-12-02")));
}

void TestFrames::entryRowNotPrinted()
{
    SampleEntry f;
    f.Refresh_Sheet();
    f.spList->setText(2, f.EntryRow(), QStringLiteral("미저장품"));  // typed, not yet stored
    const QString text = testprint::PrintedPdfText(*env, QStringLiteral("lines"), [&f] { f.btnPrint_Click(); });
    // A stored date must be found first. Otherwise an empty print would pass the next check too.
    QVERIFY2(text.contains(QStringLiteral("2026-12-02")), qPrintable(text.left(400)));
    QVERIFY2(!text.contains(QStringLiteral("2026-12-14")), qPrintable(text.left(400)));
    // The entry row is left out of the print only; the grid still has it with its unsaved text.
    QVERIFY(f.IsEntryRow(3));  // the grid itself is unchanged
    QCOMPARE(f.spList->text(2, 3), QStringLiteral("미저장품"));
}

void TestFrames::entryThroughTheGrid_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("stored");
    QTest::newRow("written on leaving") << QStringLiteral("5") << QStringLiteral("5") << 5;
    QTest::newRow("refused, old text back") << QStringLiteral("-4") << QStringLiteral("2") << 2;
}

// The user's own edit: typed into the cell, written when Enter leaves it.
void TestFrames::entryThroughTheGrid()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, stored);
    SampleEntry f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Refresh_Sheet();
    f.spList->setActiveCell(3, 1);
    f.spList->setFocus();
    QApplication::processEvents();
    auto* editor = f.spList->findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    // The commit may finish only after further events, so the comparison is repeated until it
    // holds or times out.
    QTRY_COMPARE(f.spList->text(3, 1), shown);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM t_line WHERE seq = 1")).toInt(), stored);
    f.hide();
}

using testkeys::typeThen;

void TestFrames::entryLinesByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

// Line after line typed into the entry row: each line is stored once its name
// is left, the rest of it goes to that line, and no stored line is touched.
void TestFrames::entryLinesByKeyboard()
{
    QFETCH(int, key);
    const auto k = Qt::Key(key);
    SampleEntry f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Refresh_Sheet();
    for (int i = 1; i <= 3; ++i) {
        // The two stored lines come first, so the lines typed go into rows 3, 4 and 5.
        const int row = 2 + i;
        QTRY_COMPARE(f.spList->activeRow(), row);
        QCOMPARE(f.spList->activeCol(), 1);
        typeThen(QStringLiteral("2026-12-2%1").arg(i), k);
        typeThen(QStringLiteral("품목%1").arg(i), k);  // stored here
        QCOMPARE(dbfix::count(QStringLiteral("t_line")), qint64(2 + i));
        // The line exists since its name was left, so the quantity reaches it as an update, not as
        // a second insert.
        typeThen(QStringLiteral("3"), k);
        typeThen(QString(), k);  // price and the derived amount as they are,
        typeThen(QString(), k);  // then the next entry row
    }
    // Five stored lines, then the entry row.
    QTRY_COMPARE(f.spList->activeRow(), 6);
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), qint64(5));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("seq = 1 AND dealdate = '2026-12-01' AND name = '경유'"
                                                                  " AND qnt = 2 AND price = 100 AND total = 200")),
             qint64(1));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("seq = 2 AND dealdate = '2026-12-02'"
                                                                  " AND name = '엔진오일' AND qnt = 1 AND price = 50")),
             qint64(1));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(dbfix::count(QStringLiteral("t_line"),
                              QStringLiteral("seq = %1 AND dealdate = '2026-12-2%2' AND name = '품목%2'"
                                             " AND qnt = 3")
                                  .arg(2 + i)
                                  .arg(i)),
                 qint64(1));
    f.hide();
}

// Tab past the entry row's last cell while the row is not ready yet: the
// typing goes on in the entry row, never on a stored line.
void TestFrames::entryTabPastLastCell()
{
    SampleEntry f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Refresh_Sheet();
    QTRY_COMPARE(f.spList->activeRow(), 3);
    QCOMPARE(f.spList->activeCol(), 1);
    typeThen(QStringLiteral("2026-12-21"), Qt::Key_Tab);
    typeThen(QString(), Qt::Key_Tab);  // no name: the row is not stored
    // Column 3, the quantity. The row has no name, so neither this value nor the price after it is
    // stored.
    typeThen(QStringLiteral("7"), Qt::Key_Tab);
    typeThen(QStringLiteral("9"), Qt::Key_Tab);
    typeThen(QString(), Qt::Key_Tab);  // past the last shown cell
    // The entry row is not ready, so no new one follows and the cursor goes back to its first
    // cell.
    QTRY_COMPARE(f.spList->activeRow(), 3);
    typeThen(QStringLiteral("2026-12-22"), Qt::Key_Tab);
    QCOMPARE(f.spList->activeRow(), 3);
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), qint64(2));
    QCOMPARE(dbfix::count(QStringLiteral("t_line"), QStringLiteral("seq = 1 AND dealdate = '2026-12-01' AND name = '경유'"
                                                                  " AND qnt = 2 AND price = 100 AND total = 200")),
             qint64(1));
    QCOMPARE(f.spList->text(1, 1), QStringLiteral("2026-12-01"));
    QCOMPARE(f.spList->text(1, 3), QStringLiteral("2026-12-22"));
    f.hide();
}

void TestFrames::entryClosedWhileEditing_data()
{
    QTest::addColumn<bool>("closeFirst");
    QTest::addColumn<int>("stored");
    QTest::newRow("closed: the edit is written") << true << 5;
    QTest::newRow("destroyed: the edit is dropped") << false << 2;
}

// A window going away with a cell still in edit mode.
void TestFrames::entryClosedWhileEditing()
{
    QFETCH(bool, closeFirst);
    QFETCH(int, stored);
    // Made on the heap because the test itself decides when the form is destroyed.
    auto* f = new SampleEntry;
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->Refresh_Sheet();
    f->spList->setActiveCell(3, 1);
    f->spList->setFocus();
    QLineEdit* editor = nullptr;
    // The editor may appear only after some events, so the lookup is repeated until there is one
    // and it is visible.
    QTRY_VERIFY((editor = f->spList->findChild<QLineEdit*>()) && editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("5"));
    if (closeFirst) {
        QVERIFY(f->close());
        QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM t_line WHERE seq = 1")).toInt(), stored);
    }
    // Whatever the grid raises once the window is going reaches no handler.
    bool dying = false;
    int leftWhileDying = 0;
    // Counts the times the list reports leaving edit mode, but only once the form is being
    // destroyed.
    connect(f->spList, &grid::SpreadGrid::editMode, this, [&](int, int, int mode, bool) {
        if (dying && mode == 0) ++leftWhileDying;
    });
    dying = true;
    delete f;
    QCOMPARE(leftWhileDying, 0);
    QApplication::processEvents();
    // Checked after the waiting events have run, so a write put off until then would show as well.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM t_line WHERE seq = 1")).toInt(), stored);
    QCOMPARE(dbfix::count(QStringLiteral("t_line")), qint64(2));
}

void TestFrames::entryOpenCellTakenFirst_data()
{
    QTest::addColumn<bool>("close");   // else F5
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("done");    // the query ran or the window closed
    QTest::newRow("F5 takes the cell") << false << QStringLiteral("5") << 5 << true;
    QTest::newRow("F5 stays on a refused cell") << false << QStringLiteral("-1") << 2 << false;
    QTest::newRow("close stays on a refused cell") << true << QStringLiteral("-1") << 2 << false;
}

// Query and close with a cell still being typed: the cell is taken first, as
// leaving it would; a value the cell refuses keeps the form where it is.
void TestFrames::entryOpenCellTakenFirst()
{
    QFETCH(bool, close);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    QFETCH(bool, done);
    SampleEntry f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Refresh_Sheet();
    // This third line appears in the grid only if the query really runs: four rows with the entry
    // row after a refresh, three without one.
    dbfix::exec(QStringLiteral("INSERT INTO t_line (dealdate, name) VALUES ('2026-12-03', '요소수')"));  // elsewhere
    f.spList->setActiveCell(3, 1);
    f.spList->setFocus();
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = f.spList->findChild<QLineEdit*>()) && editor->isVisible());
    QTest::keyClicks(editor, typed);
    // close() returns false when the form refuses to go, which is what a refused cell must cause.
    if (close) QCOMPARE(f.close(), done);
    else QTest::keyClick(editor, Qt::Key_F5);
    QApplication::processEvents();
    QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM t_line WHERE seq = 1")).toInt(), stored);
    if (!close) QCOMPARE(f.spList->maxRows(), done ? 4 : 3);
    // The form disappears only when it was asked to close and did; after F5 it stays in any case.
    QCOMPARE(f.isVisible(), !done || !close);
    if (!done) {
        QVERIFY(env->messages.saw(QStringLiteral("수량은 0 이상이어야 합니다.")));
        QCOMPARE(f.spList->text(3, 1), QStringLiteral("2"));
        // The cursor stays on the refused cell, which has its old quantity back.
        QCOMPARE(f.spList->activeRow(), 1);
        QCOMPARE(f.spList->activeCol(), 3);
    }
    f.hide();
}

void TestFrames::entryTotalStripUnderColumns_data()
{
    QTest::addColumn<QString>("total");   // of each line
    QTest::newRow("small") << QStringLiteral("200");
    // Two lines of this amount add up to more than the column can show in full.
    QTest::newRow("sum wider than the column") << QStringLiteral("999999999999");
}

// The strip's columns stand under the list's: at opening, after a column is
// dragged wider and with the list scrolled sideways; a sum wider than its
// column shows as the cells show such a figure.
void TestFrames::entryTotalStripUnderColumns()
{
    QFETCH(QString, total);
    dbfix::exec(QStringLiteral("UPDATE t_line SET total = %1").arg(total));
    SampleEntry f;
    f.spList->sheet()->setColWidth(0, 3.25);  // row headers set after the frame's load
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // At this width the columns do not all fit, so there is something to scroll later.
    f.resize(260, 300);  // narrower than designed, after the first placement at showing
    QApplication::processEvents();
    f.Refresh_Sheet();
    // Compares the left edge and the width of the five visible columns. List and strip have
    // viewports of their own, so both edges are mapped to the form first, and Qt's columns count
    // from 0, hence c - 1.
    const auto lined = [&f] {
        for (int c = 1; c <= 5; ++c) {
            const int x1 = f.spList->viewport()->mapTo(&f, QPoint(f.spList->columnViewportPosition(c - 1), 0)).x();
            const int x2 = f.spTotal->viewport()->mapTo(&f, QPoint(f.spTotal->columnViewportPosition(c - 1), 0)).x();
            if (x1 != x2 || f.spList->columnWidth(c - 1) != f.spTotal->columnWidth(c - 1)) {
                qWarning("column %d: list at %d, strip at %d", c, x1, x2);
                return false;
            }
        }
        return true;
    };
    QVERIFY(lined());
    // Section 1 is the second column, the name.
    f.spList->horizontalHeader()->resizeSection(1, 180);  // as a drag of the header does
    QApplication::processEvents();
    QVERIFY(lined());
    f.spList->horizontalScrollBar()->setValue(f.spList->horizontalScrollBar()->maximum());
    QApplication::processEvents();
    // Makes sure the list really scrolled, as the next check would otherwise repeat the one
    // before.
    QVERIFY(f.spList->horizontalScrollBar()->value() > 0);
    QVERIFY(lined());
    f.hide();
}

void TestFrames::entryCaptionAlone()
{
    SampleEntry f;
    // A register shows its caption only, while a report adds its form name in parentheses.
    QCOMPARE(f.windowTitle(), QStringLiteral("시험 등록"));
}

// The forms are widgets, so this main creates a full QApplication.
QTEST_MAIN(TestFrames)
#include "test_frames.moc"
