// The dispatch register headless: the entry row, the cell rules and their
// questions, what a failed update leaves, the total, the workplace change.
#include "afix.h"
#include "attendanceforms.h"
#include "formregistry.h"
#include "personnelforms.h"
#include "fsattend_save.h"
#include "fsattend_save_sub1.h"
#include "otherpclock.h"
#include "spreadgrid.h"
#include "ucfindbox.h"
#include "waitingsave.h"
#include "znterm.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QLabel>

using F = FSAttend_save;

class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void listsThePeriodWithTotal();
    void entryRowInsertedOnceReady_data();
    void entryRowInsertedOnceReady();
    void entryRowKeepsInvariants();
    void workFormChange_data();
    void workFormChange();
    void sameDriverRefused();
    void dateChangeMovesVersion_data();
    void dateChangeMovesVersion();
    void carNumberLength();
    void pickCellKeepsStoredValue_data();
    void pickCellKeepsStoredValue();
    void steppedItemNotWritten_data();
    void steppedItemNotWritten();
    void deleteRow();
    void workplaceChangeNeedsItsRight();
    void workplaceChangeDialog();
    void workplaceChangeRefusedStaysOpen();
    void workplaceChangeByKey_data();
    void workplaceChangeByKey();
    void workplaceChangeClosedKeepsTheGrid();
    void typingWhileTheSaveWaits_data();
    void typingWhileTheSaveWaits();
    void typingAfterAnUnreadClick_data();
    void typingAfterAnUnreadClick();
    void typingAroundAClickReadLate_data();
    void typingAroundAClickReadLate();
    void typingThroughALockWait_data();
    void typingThroughALockWait();

private:
    std::unique_ptr<F> open();
    // An absent row with that reason and a row worked 0.75, the register shown on them.
    std::unique_ptr<F> openOnTwoRows(const QString& reason, qint64* absent, qint64* odd);
    // Three days' rows of vehicle 0101 (their codes in rows), the register shown on them.
    std::unique_ptr<F> openOnThreeDays(qint64 (&rows)[3]);
    TestEnv* env = nullptr;
    qint64 v1 = 0, v2 = 0;
};

void TestRegister::init()
{
    env = new TestEnv;
    afix::open(*env);
    v1 = afix::course(QStringLiteral("2026-12-01"), 7);
    v2 = afix::course(QStringLiteral("2026-12-10"), 7);
    ClearFormRegistry();
    RegisterPersonnelForms();  // the employee picker of the driver cells
    RegisterAttendanceForms();
}

void TestRegister::cleanup()
{
    afix::close();
    delete env;
}

std::unique_ptr<F> TestRegister::openOnTwoRows(const QString& reason, qint64* absent, qint64* odd)
{
    *absent = afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), 0, QStringLiteral("0001"), {},
                           reason);
    *odd = afix::attend(QStringLiteral("2026-12-03"), v1, 7, QStringLiteral("0101"), 0.75, QStringLiteral("0002"));
    auto f = open();
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get())) return nullptr;
    return f;
}

std::unique_ptr<F> TestRegister::openOnThreeDays(qint64 (&rows)[3])
{
    for (int i = 0; i < 3; ++i)
        rows[i] = afix::attend(QStringLiteral("2026-12-0%1").arg(i + 2), v1, 7, QStringLiteral("0101"), 1,
                               QStringLiteral("0001"));
    auto f = open();
    f->show();
    f->activateWindow();
    if (!QTest::qWaitForWindowActive(f.get())) return nullptr;
    return f;
}

std::unique_ptr<F> TestRegister::open()
{
    auto f = std::make_unique<F>();
    return f;
}

void TestRegister::listsThePeriodWithTotal()
{
    afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    afix::attend(QStringLiteral("2026-12-03"), v1, 7, QStringLiteral("0101"), 0.5, QStringLiteral("0001"),
                 QStringLiteral("9999"));
    afix::attend(QStringLiteral("2026-12-04"), v1, 7, QStringLiteral("0102"), 0.5, QStringLiteral("0002"));
    afix::attend(QStringLiteral("2026-12-05"), v1, 7, QStringLiteral("0102"), 0, QStringLiteral("0003"), {},
                 QStringLiteral("병가"), 2);
    afix::attend(QStringLiteral("2026-11-30"), v1, 7, QStringLiteral("0102"), 1, QStringLiteral("0003"));
    auto f = open();
    grid::SpreadGrid* g = f->spList;
    QCOMPARE(g->maxRows(), 5);  // four rows of December and the entry row
    QCOMPARE(f->lblTotal->text(), QStringLiteral("2.5"));
    QCOMPARE(g->text(F::cDrv2, 2), QStringLiteral("9999"));  // unknown driver 2 shows its code
    QCOMPARE(g->text(F::cOffice, 4), GetOfficeName(2));
    QCOMPARE(g->sheet()->foreColor(F::cForm, 1), QColor(0, 0, 255));
    QCOMPARE(g->sheet()->foreColor(F::cForm, 4), QColor(255, 0, 0));
    QVERIFY(g->sheet()->isLocked(F::cReason, 3));
    QVERIFY(!g->sheet()->isLocked(F::cDrv2, 3));
    QCOMPARE(g->sheet()->foreColor(F::cOffice, 4), QColor(0, 0, 255));
    QCOMPARE(g->text(F::cDate, 5), QStringLiteral("2026-12-14"));
    QCOMPARE(g->text(F::cForm, 5), QStringLiteral("1"));
    // Edits do not move the total until the next query.
    f->EditCell(F::cForm, 1, QStringLiteral("0"));
    QCOMPARE(f->lblTotal->text(), QStringLiteral("2.5"));
    f->Refresh_Sheet();
    QCOMPARE(f->lblTotal->text(), QStringLiteral("1.5"));
}

void TestRegister::entryRowInsertedOnceReady_data()
{
    QTest::addColumn<QList<int>>("order");
    QTest::addColumn<int>("insertedAfter");  // index in order after which the row is stored
    QTest::newRow("course then driver") << QList<int>{F::cCos, F::cDrv1} << 1;
    QTest::newRow("driver then course") << QList<int>{F::cDrv1, F::cCos} << 1;
    QTest::newRow("vehicle first") << QList<int>{F::cCar, F::cDrv1, F::cCos} << 2;
    // Without a date no course is in force: the course waits for the date.
    QTest::newRow("date emptied first")
        << QList<int>{-F::cDate, F::cCos, F::cDrv1, F::cDate, F::cCos} << 4;
}

void TestRegister::entryRowInsertedOnceReady()
{
    QFETCH(QList<int>, order);
    QFETCH(int, insertedAfter);
    auto f = open();
    const int row = f->spList->maxRows();
    for (int i = 0; i < order.size(); ++i) {
        const int col = order[i];
        if (col < 0) f->EditCell(-col, row, QString());
        else if (col == F::cDate) f->EditCell(col, row, QStringLiteral("20261212"));
        else if (col == F::cCos) f->EditCell(col, row, QStringLiteral("7"));
        else if (col == F::cDrv1) f->EditCell(col, row, QStringLiteral("이나"));
        else if (col == F::cCar) f->EditCell(col, row, QStringLiteral("0107"));
        QVERIFY2(afix::count(QStringLiteral("tvattend")) == qint64(i >= insertedAfter ? 1 : 0), qPrintable(env->messages.last()));
    }
    QCOMPARE(f->spList->maxRows(), row + 1);
    QVERIFY(!f->RowKey(row).isEmpty());
    const QString date = f->spList->text(F::cDate, row);
    QCOMPARE(afix::value(QStringLiteral("SELECT dealdate || '|' || cosseq || '|' || cosno || '|' || dvcode1 || '|' || tvocode"
                                        " FROM tvattend")),
             date + QStringLiteral("|") + QString::number(date >= QLatin1String("2026-12-10") ? v2 : v1)
                 + QStringLiteral("|7|0002|1"));
    // The next entry row takes the last accepted date.
    QCOMPARE(f->spList->text(F::cDate, row + 1), f->lastDate());
}

void TestRegister::entryRowKeepsInvariants()
{
    auto f = open();
    const int row = f->spList->maxRows();
    // Driver 2 needs work form 0.5.
    f->EditCell(F::cDrv2, row, QStringLiteral("이나"));
    QVERIFY(f->spList->text(F::cDrv2Code, row).isEmpty());
    f->EditCell(F::cForm, row, QStringLiteral("0.5"));
    f->EditCell(F::cDrv1, row, QStringLiteral("김가"));
    f->EditCell(F::cDrv2, row, QStringLiteral("김가"));  // the same person: refused
    QVERIFY(env->messages.saw(QStringLiteral("기사1과 기사2가 같습니다.")));
    QVERIFY(f->spList->text(F::cDrv2, row).isEmpty());
    f->EditCell(F::cDrv2, row, QStringLiteral("이나"));
    QCOMPARE(f->spList->text(F::cDrv2Code, row), QStringLiteral("0002"));
    // Back to a full day: the question, and Yes clears driver 2 at once.
    env->messages.answer(6);
    f->EditCell(F::cForm, row, QStringLiteral("1"));
    QVERIFY(env->messages.saw(QStringLiteral("입력된 기사2, 결근사유를 지웁니다.")));
    QVERIFY(f->spList->text(F::cDrv2Code, row).isEmpty());
    QVERIFY(f->spList->text(F::cDrv2, row).isEmpty());
    f->EditCell(F::cCos, row, QStringLiteral("7"));
    QCOMPARE(afix::value(QStringLiteral("SELECT days || '|' || dvcode2 FROM tvattend")), QStringLiteral("1.0|"));
    // A reason only with work form 0.
    const int next = f->spList->maxRows();
    f->EditCell(F::cReason, next, QStringLiteral("병가"));
    QVERIFY(f->spList->text(F::cReason, next).isEmpty());
}

void TestRegister::workFormChange_data()
{
    QTest::addColumn<double>("oldDays");
    QTest::addColumn<QString>("dv2");
    QTest::addColumn<QString>("bigo");
    QTest::addColumn<QString>("newForm");
    QTest::addColumn<int>("answer");     // 6 Yes, 7 No, 0 no question
    QTest::addColumn<bool>("failing");   // the update fails in the database
    QTest::addColumn<QString>("stored"); // days|dvcode2|bigo afterwards
    QTest::addColumn<QString>("cells");  // form|driver-2 code|driver-2 name|reason afterwards
    QTest::newRow("1 to 0 without driver 2") << 1.0 << "" << "" << "0" << 0 << false << "0.0||" << "0|||";
    QTest::newRow("0.5 to 1 with driver 2, Yes") << 0.5 << "0002" << "" << "1" << 6 << false << "1.0||" << "1|||";
    QTest::newRow("0.5 to 1 with driver 2, No") << 0.5 << "0002" << "" << "1" << 7 << false << "0.5|0002|"
                                                << "0.5|0002|이나|";
    QTest::newRow("0 to 0.5 with a reason, No") << 0.0 << "" << "병가" << "0.5" << 7 << false << "0.0||병가"
                                               << "0|||병가";
    QTest::newRow("0 to 0.5 with a reason, Yes") << 0.0 << "" << "병가" << "0.5" << 6 << false << "0.5||"
                                                << "0.5|||";
    QTest::newRow("0.5 to 0, Yes, update fails") << 0.5 << "0002" << "" << "0" << 6 << true << "0.5|0002|"
                                                 << "0.5|0002|이나|";
}

void TestRegister::workFormChange()
{
    QFETCH(double, oldDays);
    QFETCH(QString, dv2);
    QFETCH(QString, bigo);
    QFETCH(QString, newForm);
    QFETCH(int, answer);
    QFETCH(bool, failing);
    QFETCH(QString, stored);
    QFETCH(QString, cells);
    const qint64 code = afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), oldDays,
                                     QStringLiteral("0001"), dv2, bigo);
    if (failing)
        afix::exec(QStringLiteral("CREATE TRIGGER t_fail BEFORE UPDATE ON tvattend"
                                  " BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    auto f = open();
    grid::SpreadGrid* g = f->spList;
    if (answer) env->messages.answer(answer);
    const int before = int(env->messages.shown.size());
    f->EditCell(F::cForm, 1, newForm);
    if (answer) QVERIFY(env->messages.shown.size() > before);
    if (failing) afix::exec(QStringLiteral("DROP TRIGGER t_fail"));
    QCOMPARE(afix::value(QStringLiteral("SELECT days || '|' || dvcode2 || '|' || bigo FROM tvattend WHERE code = ?"), {code}),
             stored);
    QCOMPARE(QStringList({g->text(F::cForm, 1), g->text(F::cDrv2Code, 1), g->text(F::cDrv2, 1), g->text(F::cReason, 1)})
                 .join(QLatin1Char('|')),
             cells);
}

void TestRegister::sameDriverRefused()
{
    const qint64 code = afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), 0.5,
                                     QStringLiteral("0001"), QStringLiteral("0003"));
    auto f = open();
    f->EditCell(F::cDrv2, 1, QStringLiteral("김가"));
    QVERIFY(env->messages.saw(QStringLiteral("기사1과 기사2가 같습니다.")));
    QCOMPARE(f->spList->text(F::cDrv2, 1), QStringLiteral("박다"));
    QCOMPARE(f->spList->text(F::cDrv2Code, 1), QStringLiteral("0003"));
    // Driver 1 cannot become driver 2's person either.
    f->EditCell(F::cDrv1, 1, QStringLiteral("박다"));
    QCOMPARE(afix::value(QStringLiteral("SELECT dvcode1 || dvcode2 FROM tvattend WHERE code = ?"), {code}),
             QStringLiteral("00010003"));
    // Another driver 1 moves the row's workplace.
    f->EditCell(F::cDrv1, 1, QStringLiteral("이나"));
    QCOMPARE(afix::value(QStringLiteral("SELECT dvcode1 || '|' || tvocode FROM tvattend WHERE code = ?"), {code}),
             QStringLiteral("0002|1"));
}

void TestRegister::dateChangeMovesVersion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("date");    // stored afterwards
    QTest::addColumn<int>("version");     // 1, 2, or 0 refused
    QTest::newRow("into the revision") << "2026-12-11" << "2026-12-11" << 2;
    QTest::newRow("back before it") << "2026-12-05" << "2026-12-05" << 1;
    QTest::newRow("before any version") << "2026-11-20" << "2026-12-12" << 0;
    QTest::newRow("invalid date") << "2026-13-40" << "2026-12-12" << 0;
}

void TestRegister::dateChangeMovesVersion()
{
    QFETCH(QString, typed);
    QFETCH(QString, date);
    QFETCH(int, version);
    const qint64 code =
        afix::attend(QStringLiteral("2026-12-12"), v2, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    auto f = open();
    f->EditCell(F::cDate, 1, typed);
    const qint64 expect = version == 1 ? v1 : v2;
    QCOMPARE(afix::value(QStringLiteral("SELECT dealdate || '|' || cosseq FROM tvattend WHERE code = ?"), {code}),
             date + QStringLiteral("|") + QString::number(expect));
    QCOMPARE(f->spList->text(F::cDate, 1), date);
    QCOMPARE(f->spList->text(F::cCosSeq, 1), QString::number(expect));
}

void TestRegister::carNumberLength()
{
    const qint64 code =
        afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    auto f = open();
    f->EditCell(F::cCar, 1, QStringLiteral("01234"));
    QCOMPARE(f->spList->text(F::cCar, 1), QStringLiteral("0101"));
    f->EditCell(F::cCar, 1, QStringLiteral("0202"));
    QCOMPARE(afix::value(QStringLiteral("SELECT carno FROM tvattend WHERE code = ?"), {code}), QStringLiteral("0202"));
}

void TestRegister::pickCellKeepsStoredValue_data()
{
    QTest::addColumn<int>("row");       // 1: absent with a reason no longer listed; 2: days 0.75
    QTest::addColumn<int>("col");       // the cell clicked
    QTest::addColumn<QString>("keys");  // what the hand does then
    QTest::addColumn<QString>("stored"); // days|bigo|carno of the row afterwards
    for (const char* how : {"tab", "enter", "escape", "click"}) {
        QTest::addRow("reason, %s", how) << 1 << int(F::cReason) << how << "0.0|옛사유|0101";
        QTest::addRow("work form, %s", how) << 2 << int(F::cForm) << how << "0.75||0101";
    }
    // Through the work-form cell after typing a vehicle: only the vehicle is written.
    QTest::newRow("vehicle typed, tab, tab") << 2 << int(F::cCar) << "0202, tab, tab" << "0.75||0202";
    // A pick writes it.
    QTest::newRow("reason picked") << 1 << int(F::cReason) << "home, down, tab" << "0.0|병가|0101";
    QTest::newRow("reason emptied") << 1 << int(F::cReason) << "home, tab" << "0.0||0101";
    QTest::newRow("work form picked") << 2 << int(F::cForm) << "up, tab" << "1.0||0101";
}

// A value the clerk did not choose is not written: a click into the cell and
// out again (Tab, Enter, Escape, a click on another cell) keeps the reason
// renamed since and the work form the list does not hold.
void TestRegister::pickCellKeepsStoredValue()
{
    QFETCH(int, row);
    QFETCH(int, col);
    QFETCH(QString, keys);
    QFETCH(QString, stored);
    qint64 absent = 0, odd = 0;
    auto f = openOnTwoRows(QStringLiteral("옛사유"), &absent, &odd);
    QVERIFY(f);
    grid::SpreadGrid* g = f->spList;
    QCOMPARE(g->text(F::cReason, 1), QStringLiteral("옛사유"));
    QCOMPARE(g->text(F::cForm, 2), QStringLiteral("0.75"));
    const auto at = [g](int c, int r) { return g->visualRect(g->sheet()->index(r - 1, c - 1)).center(); };
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(col, row));
    QTRY_COMPARE(QApplication::focusWidget()->parentWidget(), g->viewport());
    for (const QString& k : keys.split(QStringLiteral(", "))) {
        QWidget* w = QApplication::focusWidget();
        if (k == QLatin1String("click")) QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(F::cDate, 3));
        else if (k == QLatin1String("tab")) QTest::keyClick(w, Qt::Key_Tab);
        else if (k == QLatin1String("enter")) QTest::keyClick(w, Qt::Key_Return);
        else if (k == QLatin1String("escape")) QTest::keyClick(w, Qt::Key_Escape);
        else if (k == QLatin1String("home")) QTest::keyClick(w, Qt::Key_Home);
        else if (k == QLatin1String("down")) QTest::keyClick(w, Qt::Key_Down);
        else if (k == QLatin1String("up")) QTest::keyClick(w, Qt::Key_Up);
        else QTest::keyClicks(w, k);
        QApplication::processEvents();
    }
    const QString sql = QStringLiteral("SELECT days || '|' || bigo || '|' || carno FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(sql, {row == 1 ? absent : odd}), stored);
    // The other row is untouched.
    QCOMPARE(afix::value(sql, {row == 1 ? odd : absent}),
             row == 1 ? QStringLiteral("0.75||0101") : QStringLiteral("0.0|옛사유|0101"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::steppedItemNotWritten_data()
{
    QTest::addColumn<int>("col");        // the reason of an absent row, or the work form of a 0.75 row
    QTest::addColumn<QString>("steps");  // what Up and Down show there
    QTest::addColumn<QString>("out");    // how the cell is left
    for (const char* out : {"click", "F2", "F3", "F5", "F4 no"}) {
        QTest::addRow("reason, %s", out) << int(F::cReason) << "down" << out;
        QTest::addRow("work form, %s", out) << int(F::cForm) << "down, up, up, down" << out;
    }
}

// An item Up and Down only showed is not written however the cell is left
// without taking it: a click on another row, a function key (which takes the
// cell being typed first), F4 whatever the answer to its question.
void TestRegister::steppedItemNotWritten()
{
    QFETCH(int, col);
    QFETCH(QString, steps);
    QFETCH(QString, out);
    qint64 absent = 0, odd = 0;
    auto f = openOnTwoRows(QStringLiteral("병가"), &absent, &odd);
    QVERIFY(f);
    grid::SpreadGrid* g = f->spList;
    const int row = col == F::cReason ? 1 : 2;
    const auto at = [g](int c, int r) { return g->visualRect(g->sheet()->index(r - 1, c - 1)).center(); };
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(col, row));
    QComboBox* cb = nullptr;
    QTRY_VERIFY((cb = qobject_cast<QComboBox*>(QApplication::focusWidget())));
    QVERIFY(!cb->view()->isVisible());
    for (const QString& k : steps.split(QStringLiteral(", ")))
        QTest::keyClick(cb, k == QLatin1String("up") ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(cb->currentText(), col == F::cReason ? QStringLiteral("결혼") : QStringLiteral("1"));
    env->messages.answer(seam::kResNo);
    if (out == QLatin1String("click")) QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, at(F::cDate, 3));
    else if (out == QLatin1String("F2")) QTest::keyClick(cb, Qt::Key_F2);
    else if (out == QLatin1String("F3")) QTest::keyClick(cb, Qt::Key_F3);
    else if (out == QLatin1String("F5")) QTest::keyClick(cb, Qt::Key_F5);
    else QTest::keyClick(cb, Qt::Key_F4);
    QApplication::processEvents();
    QStringList said;
    for (const fake::ShownMessage& m : env->messages.shown) said << m.text;
    QCOMPARE(said, out == QLatin1String("F4 no") ? QStringList{QStringLiteral("선택된 내역을 삭제하시겠습니까?")}
                                                 : QStringList{});
    const QString sql = QStringLiteral("SELECT days || '|' || bigo FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(sql, {absent}), QStringLiteral("0.0|병가"));
    QCOMPARE(afix::value(sql, {odd}), QStringLiteral("0.75|"));
    QCOMPARE(g->text(F::cReason, 1), QStringLiteral("병가"));
    QCOMPARE(g->text(F::cForm, 2), QStringLiteral("0.75"));
}

void TestRegister::deleteRow()
{
    afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    auto f = open();
    QVERIFY(!f->DeleteRow(f->spList->maxRows()));
    QVERIFY(env->messages.saw(QStringLiteral("삭제할 행을 먼저 선택하세요.")));
    env->messages.answer(6);
    QVERIFY(f->DeleteRow(1));
    QCOMPARE(afix::count(QStringLiteral("tvattend")), qint64(0));
    QCOMPARE(f->spList->maxRows(), 1);
}

void TestRegister::workplaceChangeNeedsItsRight()
{
    afix::exec(QStringLiteral("INSERT INTO local_user (code, name, loginid) VALUES ('01', '사용자', 'U1')"));
    g_sUserCode = QStringLiteral("01");
    auto f = open();
    f->btnChangeOffice_Click();
    QVERIFY(env->messages.saw(QStringLiteral("사용권한이 없습니다")));
    QVERIFY(env->modal.opened.isEmpty());
    QCOMPARE(afix::count(QStringLiteral("app_menu"), QStringLiteral("menuname = 'FSATTEND_SAVE_SUB1'")), qint64(1));
    g_sUserCode = QStringLiteral("00");
    f->btnChangeOffice_Click();
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FSAttend_save_sub1")});
}

void TestRegister::workplaceChangeDialog()
{
    afix::attend(QStringLiteral("2026-12-14"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    FSAttend_save_sub1 d;
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("기사명을 입력해 주세요.")));
    d.ufDriv->FindName(QStringLiteral("0001"));
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("변경할 근무지를 선택해주세요.")));
    d.cmbAreaPart->setCurrentIndex(1);
    env->messages.answer(7);
    QVERIFY(!d.btnSave_Click());
    QCOMPARE(afix::value(QStringLiteral("SELECT tvocode FROM tvattend")), QStringLiteral("1"));
    env->messages.answer(6);
    QVERIFY(d.btnSave_Click());
    QCOMPARE(env->messages.last(), QStringLiteral("1건의 자료가 변경되었습니다."));
    QCOMPARE(afix::value(QStringLiteral("SELECT tvocode FROM tvattend")), d.cmbAreaPart->currentData().toString());
}

// Another PC saving when the workplace change is made: nothing changed, so no
// count is reported and the dialog stays with its choices to try again.
void TestRegister::workplaceChangeRefusedStaysOpen()
{
    afix::attend(QStringLiteral("2026-12-14"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    FSAttend_save_sub1 d;
    d.ufDriv->FindName(QStringLiteral("0001"));
    d.cmbAreaPart->setCurrentIndex(1);
    env->messages.shown.clear();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        env->messages.answer(6);
        env->messages.answer(seam::kResCancel);
        QVERIFY(!d.btnSave_Click());
    }
    QCOMPARE(env->messages.shown.size(), 3);
    QCOMPARE(env->messages.shown.at(1).text, DbBusyQuestion(false));
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 저장하지 못했습니다.")));
    QVERIFY(!env->messages.saw(QStringLiteral("건의 자료가 변경되었습니다.")));
    QCOMPARE(d.result(), 0);
    QCOMPARE(d.ufDriv->code(), QStringLiteral("0001"));
    QCOMPARE(d.cmbAreaPart->currentIndex(), 1);
    QCOMPARE(afix::value(QStringLiteral("SELECT tvocode FROM tvattend")), QStringLiteral("1"));
}


void TestRegister::workplaceChangeByKey_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("Space") << Qt::Key_Space;
}

// The button before 삭제 in the top bar: Tab reaches it, Enter and Space press it.
void TestRegister::workplaceChangeByKey()
{
    QFETCH(Qt::Key, key);
    auto f = open();
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->btnDel->setFocus();
    QTest::keyClick(f->btnDel, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f->btnChangeOffice);
    QTest::keyClick(f->btnChangeOffice, key);
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FSAttend_save_sub1")});
}

// 근무지 변경 closed without a change leaves the grid as it is, the entry
// row's typing with it; a change made there lists the rows again.
void TestRegister::workplaceChangeClosedKeepsTheGrid()
{
    afix::attend(QStringLiteral("2026-12-14"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    auto f = open();
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const int entry = f->spList->maxRows();
    f->CommitCell(F::cCar, entry, QStringLiteral("0202"));
    QCOMPARE(f->spList->maxRows(), entry);
    QTest::mouseClick(f->btnChangeOffice, Qt::LeftButton);  // the fake dialog closes as by 닫기
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FSAttend_save_sub1")});
    QCOMPARE(f->spList->text(F::cCar, entry), QStringLiteral("0202"));
    env->modal.push([this](QDialog* d) {
        auto* sub = qobject_cast<FSAttend_save_sub1*>(d);
        if (!sub) return 0;
        sub->ufDriv->FindName(QStringLiteral("0001"));
        sub->cmbAreaPart->setCurrentIndex(1);
        env->messages.answer(6);
        sub->btnSave_Click();
        return sub->result();
    });
    QTest::mouseClick(f->btnChangeOffice, Qt::LeftButton);
    QVERIFY(afix::value(QStringLiteral("SELECT tvocode FROM tvattend")) != QLatin1String("1"));
    QCOMPARE(f->spList->text(F::cOffice, 1), GetOfficeName(afix::value(QStringLiteral("SELECT tvocode FROM tvattend")).toLongLong()));
    QCOMPARE(f->spList->text(F::cCar, f->spList->maxRows()), QString());
}

void TestRegister::typingWhileTheSaveWaits_data() { waitingsave::addRounds(); }

// The words typed into the first and the second line, in Hangul or plain.
static waitingsave::Word firstWord(bool hangul)
{
    using waitingsave::Word;
    return hangul ? Word{QStringLiteral("경기"),
                         {QStringLiteral("ㄱ"), QStringLiteral("겨"), QStringLiteral("경"),
                          QStringLiteral("경|ㄱ"), QStringLiteral("기")}}
                  : Word{QStringLiteral("0202"), {}};
}

static waitingsave::Word secondWord(bool hangul)
{
    using waitingsave::Word;
    return hangul ? Word{QStringLiteral("서울"),
                         {QStringLiteral("ㅅ"), QStringLiteral("서"), QStringLiteral("성"),
                          QStringLiteral("서|우"), QStringLiteral("울")}}
                  : Word{QStringLiteral("0303"), {}};
}

// 차량번호 of the first row typed, the second row's clicked while another PC
// holds the database, and typed into (then the third row's clicked and
// typed) while its save waits: each row stores what was typed in it.
void TestRegister::typingWhileTheSaveWaits()
{
    QFETCH(bool, hangul);
    QFETCH(bool, clickDuring);
    QFETCH(bool, onItsWay);
    using waitingsave::Word;
    const Word first = firstWord(hangul);
    const Word second = secondWord(hangul);
    const Word third = hangul ? Word{QStringLiteral("강원"),
                                     {QStringLiteral("ㄱ"), QStringLiteral("가"), QStringLiteral("강"),
                                      QStringLiteral("강|ㅇ"), QStringLiteral("우"), QStringLiteral("워"),
                                      QStringLiteral("원")}}
                              : Word{QStringLiteral("0404"), {}};
    qint64 rows[3];
    auto f = openOnThreeDays(rows);
    QVERIFY(f);
    QStringList expected{first.text, second.text};
    if (clickDuring) expected << third.text;
    QCOMPARE(waitingsave::typeWhileSaving(f->spList, {F::cCar, 1}, first, {F::cCar, 2}, second,
                                          clickDuring ? waitingsave::Cell{F::cCar, 3} : waitingsave::Cell{}, third,
                                          onItsWay),
             expected);
    const QString car = QStringLiteral("SELECT carno FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(car, {rows[0]}), first.text);
    QCOMPARE(afix::value(car, {rows[1]}), second.text);
    QCOMPARE(afix::value(car, {rows[2]}), clickDuring ? third.text : QStringLiteral("0101"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::typingAfterAnUnreadClick_data() { waitingsave::addUnreadClickRounds(); }

// 경기 typed as the first day's vehicle; then, while the program read
// nothing, the second day's clicked (after the third's, whose save took a
// while) and 서울 typed: the keys go where the click put the keyboard.
void TestRegister::typingAfterAnUnreadClick()
{
    QFETCH(bool, hangul);
    QFETCH(int, busy);
    QFETCH(bool, together);
    using waitingsave::Word;
    const Word first = firstWord(hangul);
    const Word second = secondWord(hangul);
    qint64 rows[3];
    auto f = openOnThreeDays(rows);
    QVERIFY(f);
    QCOMPARE(waitingsave::typedAfterAnUnreadClick(f->spList, {F::cCar, 1}, first, {F::cCar, 3}, {F::cCar, 2}, second,
                                                  waitingsave::Busy(busy), together),
             (QStringList{first.text, second.text}));
    const QString car = QStringLiteral("SELECT carno FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(car, {rows[0]}), first.text);
    QCOMPARE(afix::value(car, {rows[1]}), second.text);
    QCOMPARE(afix::value(car, {rows[2]}), QStringLiteral("0101"));
    QVERIFY(env->messages.shown.isEmpty());
}

// 경기 (rud, then rl) and 서울 (tjdnf) as the keyboard sends them.
static const waitingsave::Typed kGyeonggi{
    QStringLiteral("rudrl"),
    {QStringLiteral("ㄱ"), QStringLiteral("겨"), QStringLiteral("경"), QStringLiteral("경|ㄱ"), QStringLiteral("기")},
    QStringLiteral("경기"),
    QStringLiteral("0202")};
static const waitingsave::Typed kSeoul{
    QStringLiteral("tjdnf"),
    {QStringLiteral("ㅅ"), QStringLiteral("서"), QStringLiteral("성"), QStringLiteral("서|우"), QStringLiteral("울")},
    QStringLiteral("서울"),
    QStringLiteral("0303")};

void TestRegister::typingAroundAClickReadLate_data() { waitingsave::addAroundClickRounds(); }

// The first day's vehicle clicked and rud typed (경 composing); then, while
// the program read nothing, rl typed, the second day's clicked and 서울
// typed (or the click and 서울 sent together): each day stores what was
// typed in it, and the third is unchanged.
void TestRegister::typingAroundAClickReadLate()
{
    qint64 rows[3];
    auto f = openOnThreeDays(rows);
    QVERIFY(f);
    const QStringList expected = waitingsave::aroundClickExpected(kGyeonggi, kSeoul);
    QCOMPARE(waitingsave::playAroundClickRound(f->spList, {F::cCar, 1}, kGyeonggi, 3, {F::cCar, 2}, kSeoul), expected);
    const QString car = QStringLiteral("SELECT carno FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(car, {rows[0]}), expected.at(0));
    QCOMPARE(afix::value(car, {rows[1]}), expected.at(1));
    QCOMPARE(afix::value(car, {rows[2]}), QStringLiteral("0101"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::typingThroughALockWait_data() { waitingsave::addLockWaitRounds(); }

// The first day's vehicle typed (경기), the second's clicked while another
// PC holds the database, 서울 typed during the save's wait, then the third's
// clicked and 강원 typed, and Return: keys and clicks as the X server and
// ibus send them, each day storing what was typed in it.
void TestRegister::typingThroughALockWait()
{
    static const waitingsave::Typed kGangwon{QStringLiteral("rkddnjs"),
                                             {QStringLiteral("ㄱ"), QStringLiteral("가"), QStringLiteral("강"),
                                              QStringLiteral("강|ㅇ"), QStringLiteral("우"), QStringLiteral("워"),
                                              QStringLiteral("원")},
                                             QStringLiteral("강원"),
                                             QStringLiteral("0404")};
    qint64 rows[3];
    auto f = openOnThreeDays(rows);
    QVERIFY(f);
    QCOMPARE(waitingsave::playLockWaitRound(f->spList, {F::cCar, 1}, kGyeonggi, {F::cCar, 2}, kSeoul, {F::cCar, 3},
                                            kGangwon),
             (QStringList{kGyeonggi.text, kSeoul.text, kGangwon.text}));
    const QString car = QStringLiteral("SELECT carno FROM tvattend WHERE code = ?");
    QCOMPARE(afix::value(car, {rows[0]}), kGyeonggi.text);
    QCOMPARE(afix::value(car, {rows[1]}), kSeoul.text);
    QCOMPARE(afix::value(car, {rows[2]}), kGangwon.text);
    QVERIFY(env->messages.shown.isEmpty());
}

QTEST_MAIN(TestRegister)
#include "test_register.moc"
