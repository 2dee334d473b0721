// The list frame: one key type with one "nothing selected", and the refresh
// around the list's own fill.
#include "dbfixture.h"
#include "listform.h"
#include "msgbox.h"
#include "otherpclock.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QCursor>
#include <QLabel>
#include <QtTest>

#include <optional>

namespace {

bool waitCursorUp()
{
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

// A list of the rows it is given; the key in column 2.
class ProbeList : public ListForm {
public:
    QStringList keys;
    int added = 0;
    bool failing = false;  // the list's statement fails
    QString laterRead;     // a read after the rows are written, whose fault a box of the form's own says
    QString table = QStringLiteral("t_gone");  // what a failing list reads
    bool filledUnderWait = false;
    ProbeList(bool numeric, bool keepRow) : ListForm(design(numeric, keepRow))
    {
        lblRecCount = new QLabel(this);
        spList = new grid::SpreadGrid(this);
        spList->setMaxCols(2);
    }
    void btnAdd_Click() override { ++added; }
    void btnEdit_Click() override {}
    void btnDel_Click() override {}

protected:
    QString ListQuery(SqlParams&, const QString&) override { return QStringLiteral("SELECT code FROM ") + table; }
    void Fill() override
    {
        filledUnderWait = waitCursorUp();
        if (failing) return ListForm::Fill();
        spList->setMaxRows(int(keys.size()));
        for (int r = 1; r <= keys.size(); ++r) spList->setText(2, r, keys[r - 1]);
        if (laterRead.isEmpty()) return;
        try {
            Conn().queryOrThrow(laterRead);
        } catch (const DbError& e) {
            ShowFaultBox(e, QStringLiteral("Fill"), QStringLiteral("Form"), QStringLiteral("ProbeList"));
        }
    }

private:
    static Design design(bool numeric, bool keepRow)
    {
        Design d;
        d.countTable = QStringLiteral("tvoffice");
        d.keyCol = 2;
        d.numericKey = numeric;
        d.keepActiveRow = keepRow;
        return d;
    }
};

}  // namespace

class TestListFrame : public QObject {
    Q_OBJECT
private slots:
    void init() { env = new TestEnv; dbfix::openNew(*env); }
    void cleanup() { delete env; env = nullptr; }
    void selectedKey_data();
    void selectedKey();
    void refreshKeepsOrResetsRow();
    void refreshWaitsBoxAfter_data();
    void refreshWaitsBoxAfter();
    void failedRefreshFindsNothing_data();
    void failedRefreshFindsNothing();
    void unreadCountShowsNone();
    void countGoesWithRowsWhileBusy();
    void laterReadFailsListsNothing();

private:
    TestEnv* env = nullptr;
};

void TestListFrame::selectedKey_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty list") << false << QStringList() << QString();
    QTest::newRow("text key") << false << QStringList{QStringLiteral("0012")} << QStringLiteral("0012");
    QTest::newRow("number with separators") << true << QStringList{QStringLiteral("1,234")} << QStringLiteral("1234");
    QTest::newRow("number zero is nothing") << true << QStringList{QStringLiteral("0")} << QString();
    QTest::newRow("number blank is nothing") << true << QStringList{QString()} << QString();
}

void TestListFrame::selectedKey()
{
    QFETCH(bool, numeric);
    QFETCH(QStringList, keys);
    QFETCH(QString, expected);
    ProbeList f(numeric, true);
    f.keys = keys;
    f.Refresh_Sheet();
    QCOMPARE(f.GetSelCode(), expected);
}

void TestListFrame::refreshKeepsOrResetsRow()
{
    for (bool keep : {true, false}) {
        ProbeList f(false, keep);
        f.keys = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        f.Refresh_Sheet();
        f.spList->setActiveCell(1, 3);
        f.Refresh_Sheet();
        QCOMPARE(f.spList->activeRow(), keep ? 3 : 1);
        QCOMPARE(f.GetSelCode(), keep ? QStringLiteral("c") : QStringLiteral("a"));
        f.keys.removeLast();
        f.Refresh_Sheet();  // the kept row is gone: row 1
        QCOMPARE(f.spList->activeRow(), 1);
    }
}

void TestListFrame::refreshWaitsBoxAfter_data()
{
    QTest::addColumn<bool>("failing");
    QTest::newRow("listed") << false;
    QTest::newRow("statement fails") << true;
}

// The list fills under the wait cursor; a failed statement's box comes once
// the cursor is back, and none stays.
void TestListFrame::refreshWaitsBoxAfter()
{
    QFETCH(bool, failing);
    ProbeList f(false, true);
    f.keys = {QStringLiteral("a")};
    f.failing = failing;
    f.Refresh_Sheet();
    QVERIFY(f.filledUnderWait);
    QCOMPARE(f.spList->maxRows(), failing ? 0 : 1);
    QCOMPARE(env->messages.saw(QStringLiteral("t_gone")), failing);
    QVERIFY(!env->messages.anyUnderWaitCursor());
    QVERIFY(!QApplication::overrideCursor());
}

void TestListFrame::failedRefreshFindsNothing_data()
{
    QTest::addColumn<bool>("busy");
    QTest::newRow("another PC saving") << true;
    QTest::newRow("statement fails") << false;
}

// A list whose query failed has said why in its box: it neither reports
// nothing found nor offers to add the first record.
void TestListFrame::failedRefreshFindsNothing()
{
    QFETCH(bool, busy);
    ProbeList f(false, true);
    f.failing = true;
    std::optional<OtherPcLock> other;
    if (busy) {
        f.table = QStringLiteral("tvoffice");
        other.emplace();
        QVERIFY(other->held());
    }
    f.Refresh_Sheet();
    f.show();
    QCoreApplication::processEvents();
    QCOMPARE(f.added, 0);
    f.Refresh_Sheet();
    QVERIFY(env->notice.shown.isEmpty());
    QCOMPARE(env->messages.shown.size(), busy ? 4 : 2);
}

// A count that could not be read (after an add or a delete) shows none, not
// the figure before it; the next refresh that reads the rows counts again.
void TestListFrame::unreadCountShowsNone()
{
    ProbeList f(false, true);
    f.keys = {QStringLiteral("a")};
    f.ShowRecCount();
    const QString all = QString::number(dbfix::count(QStringLiteral("tvoffice")));
    QCOMPARE(f.lblRecCount->text(), all);
    dbfix::exec(QStringLiteral("ALTER TABLE tvoffice RENAME TO tvoffice_gone"));
    f.ShowRecCount();
    QVERIFY(env->messages.saw(QStringLiteral("in procedure ShowRecCount of Form")));
    QCOMPARE(f.lblRecCount->text(), QString());
    dbfix::exec(QStringLiteral("ALTER TABLE tvoffice_gone RENAME TO tvoffice"));
    QTest::keyClick(&f, Qt::Key_F5);
    QCOMPARE(f.spList->maxRows(), 1);
    QCOMPARE(f.lblRecCount->text(), all);
}

// While a refresh asks whether to wait on another PC, its list is empty and
// so is the count beside it; the wait kept, the rows and their count come back.
void TestListFrame::countGoesWithRowsWhileBusy()
{
    ProbeList f(false, true);
    f.failing = true;  // the frame's own fill, of the table
    f.table = QStringLiteral("tvoffice");
    f.Refresh_Sheet();
    f.ShowRecCount();
    const int all = dbfix::count(QStringLiteral("tvoffice"));
    QVERIFY(all > 0);
    QCOMPARE(f.spList->maxRows(), all);
    QCOMPARE(f.lblRecCount->text(), QString::number(all));
    OtherPcLock other;
    QVERIFY(other.held());
    int rowsAsked = -1;
    QString countAsked;
    other.whileAsked(env->messages, [&] { f.Refresh_Sheet(); }, [&] {
        rowsAsked = f.spList->maxRows();
        countAsked = f.lblRecCount->text();
    });
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(rowsAsked, 0);
    QCOMPARE(countAsked, QStringLiteral("0"));
    QCOMPARE(f.spList->maxRows(), all);
    QCOMPARE(f.lblRecCount->text(), QString::number(all));
}

// The rows written, a later read of the fill fails (its box shown by the
// form, not the frame): the list shows none of the rows and the count 0.
void TestListFrame::laterReadFailsListsNothing()
{
    ProbeList f(false, true);
    f.keys = {QStringLiteral("a"), QStringLiteral("b")};
    f.Refresh_Sheet();
    f.ShowRecCount();
    QCOMPARE(f.spList->maxRows(), 2);
    QVERIFY(f.lblRecCount->text().toInt() > 0);
    f.laterRead = QStringLiteral("SELECT code FROM t_gone");
    f.Refresh_Sheet();
    QVERIFY(env->messages.saw(QStringLiteral("t_gone")));
    QCOMPARE(f.spList->maxRows(), 0);
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("0"));
    QVERIFY(env->notice.shown.isEmpty());
}

QTEST_MAIN(TestListFrame)
#include "test_listframe.moc"
