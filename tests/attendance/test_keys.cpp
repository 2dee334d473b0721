// The dispatch register typed by keyboard: rows entered one after another,
// each stored once its driver 1 is picked, with no listed row touched.
#include "afix.h"
#include "attendanceforms.h"
#include "formregistry.h"
#include "fsattend_save.h"
#include "keytyping.h"
#include "personnelforms.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPointer>

using F = FSAttend_save;

using testkeys::typeThen;

class TestKeys : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void rowsByKeyboard_data();
    void rowsByKeyboard();
    void queryTakesOpenCell_data();
    void queryTakesOpenCell();
    void workFormListKeepsTheRow_data();
    void workFormListKeepsTheRow();
    void f4DeletesFromAWorkFormCell_data();
    void f4DeletesFromAWorkFormCell();

private:
    // The stored row of the 1st that the register lists above its entry row.
    qint64 addListed() const
    {
        return afix::attend(QStringLiteral("2026-12-01"), v1, 7, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    }
    static bool showListed(F& f)
    {
        f.show();
        f.activateWindow();
        if (!QTest::qWaitForWindowActive(&f)) return false;
        f.Refresh_Sheet();
        return true;
    }

    TestEnv* env = nullptr;
    qint64 v1 = 0;
};

void TestKeys::init()
{
    env = new TestEnv;
    afix::open(*env);
    v1 = afix::course(QStringLiteral("2026-12-01"), 7);
    ClearFormRegistry();
    RegisterPersonnelForms();
    RegisterAttendanceForms();
}

void TestKeys::cleanup()
{
    afix::close();
    delete env;
}

void TestKeys::rowsByKeyboard_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Tab") << int(Qt::Key_Tab);
    QTest::newRow("Enter") << int(Qt::Key_Return);
}

void TestKeys::rowsByKeyboard()
{
    QFETCH(int, key);
    const auto k = Qt::Key(key);
    const qint64 listed = addListed();
    F f;
    QVERIFY(showListed(f));
    for (int i = 1; i <= 3; ++i) {
        QTRY_COMPARE(f.spList->activeRow(), 1 + i);
        QCOMPARE(f.spList->activeCol(), int(F::cDate));
        typeThen(QStringLiteral("1%1").arg(i), k);      // the 11th, 12th, 13th of this month
        typeThen(QStringLiteral("7"), k);               // course
        typeThen(QStringLiteral("020%1").arg(i), k);    // vehicle
        typeThen(QString(), k);                         // work form kept
        typeThen(QStringLiteral("이나"), k);            // driver 1: the row is stored
        QCOMPARE(afix::count(QStringLiteral("tvattend")), qint64(1 + i));
        typeThen(QString(), k);                         // driver 2, reason, workplace: locked
        typeThen(QString(), k);
        typeThen(QString(), k);
    }
    QTRY_COMPARE(f.spList->activeRow(), 5);
    QCOMPARE(afix::count(QStringLiteral("tvattend")), qint64(4));
    QCOMPARE(afix::count(QStringLiteral("tvattend"),
                         QStringLiteral("code = ? AND dealdate = '2026-12-01' AND cosno = 7 AND carno = '0101'"
                                        " AND days = 1 AND dvcode1 = '0001'"),
                         {listed}),
             qint64(1));
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(afix::count(QStringLiteral("tvattend"),
                             QStringLiteral("dealdate = '2026-12-1%1' AND cosno = 7 AND cosseq = ? AND carno = '020%1'"
                                            " AND days = 1 AND dvcode1 = '0002'")
                                 .arg(i),
                             {v1}),
                 qint64(1));
    f.hide();
}

void TestKeys::queryTakesOpenCell_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("rows");   // after F5: a row added elsewhere shows once the query runs
    QTest::newRow("taken, then the query") << int(F::cCar) << QStringLiteral("0999") << QStringLiteral("carno")
                                           << QStringLiteral("0999") << 3;
    // The vehicle cell takes no more than the column's four characters.
    QTest::newRow("cut, then the query") << int(F::cCar) << QString(30, QLatin1Char('9')) << QStringLiteral("carno")
                                         << QStringLiteral("9999") << 3;
    QTest::newRow("refused, no query") << int(F::cDate) << QStringLiteral("1399") << QStringLiteral("dealdate")
                                       << QStringLiteral("2026-12-01") << 2;
}

// F5 with a cell still being typed into a listed row.
void TestKeys::queryTakesOpenCell()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(int, rows);
    const qint64 listed = addListed();
    F f;
    QVERIFY(showListed(f));
    afix::attend(QStringLiteral("2026-12-02"), v1, 7, QStringLiteral("0102"), 1, QStringLiteral("0002"));
    f.spList->setActiveCell(col, 1);
    f.spList->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != f.spList);
    QTest::keyClicks(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QApplication::processEvents();
    QCOMPARE(afix::value(QStringLiteral("SELECT %1 FROM tvattend WHERE code = ?").arg(field), {listed}), stored);
    QCOMPARE(f.spList->maxRows(), rows);
    QCOMPARE(f.spList->text(col, 1), stored);
    f.hide();
}

void TestKeys::workFormListKeepsTheRow_data()
{
    QTest::addColumn<bool>("entry");      // the entry row's work form, else the listed row's
    QTest::addColumn<int>("shows");       // the key (with its modifiers) that shows the list first; 0 none
    QTest::addColumn<int>("end");         // the key that ends the choice after Up, Up
    QTest::addColumn<QString>("form");    // the work form then
    QTest::newRow("entry row, tab") << true << 0 << int(Qt::Key_Tab) << QStringLiteral("0");
    QTest::newRow("entry row, enter") << true << 0 << int(Qt::Key_Return) << QStringLiteral("0");
    QTest::newRow("listed row, escape") << false << 0 << int(Qt::Key_Escape) << QStringLiteral("1");
    QTest::newRow("entry row, alt+down, tab") << true << int(Qt::AltModifier | Qt::Key_Down) << int(Qt::Key_Tab)
                                              << QStringLiteral("0");
    QTest::newRow("entry row, alt+up, tab") << true << (int(Qt::AltModifier) | Qt::Key_Up) << int(Qt::Key_Tab)
                                            << QStringLiteral("0");
}

// The work-form list open on a row (shown or not): Up and Up go through its
// items, the key that ends the choice moves on in that row, and the driver
// typed next is that row's. The listed row above is never changed by the way.
void TestKeys::workFormListKeepsTheRow()
{
    QFETCH(bool, entry);
    QFETCH(int, shows);
    QFETCH(int, end);
    QFETCH(QString, form);
    const qint64 listed = addListed();
    F f;
    QVERIFY(showListed(f));
    const int row = entry ? 2 : 1;
    if (entry) {
        QTRY_COMPARE(f.spList->activeRow(), 2);
        for (int i = 0; i < 3; ++i) typeThen(QString(), Qt::Key_Tab);   // date, course, vehicle
    } else {
        f.spList->setActiveCell(F::cForm, 1);
    }
    QPointer<QComboBox> list;
    QTRY_VERIFY((list = qobject_cast<QComboBox*>(QApplication::focusWidget())));
    QCOMPARE(f.spList->activeCol(), int(F::cForm));
    QCOMPARE(f.spList->activeRow(), row);
    if (shows) {
        QTest::keyClick(list, Qt::Key(shows & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(shows & int(Qt::KeyboardModifierMask)));
        QTRY_VERIFY(list && list->view()->isVisible());
    }
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
        QApplication::processEvents();
    }
    QCOMPARE(QApplication::focusWidget(), shows ? static_cast<QWidget*>(list->view()) : list);
    QCOMPARE(shows ? list->view()->currentIndex().data().toString() : list->currentText(), QStringLiteral("0"));
    QCOMPARE(f.spList->activeRow(), row);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(end));
    QApplication::processEvents();
    QCOMPARE(f.spList->text(F::cForm, row), form);
    QCOMPARE(f.spList->activeRow(), row);
    if (entry) {
        QTRY_COMPARE(f.spList->activeCol(), int(F::cDrv1));
        typeThen(QStringLiteral("박다"), Qt::Key_Tab);
        QCOMPARE(f.spList->text(F::cDrv1, 2), QStringLiteral("박다"));
    }
    QCOMPARE(f.spList->text(F::cDrv1, 1), QStringLiteral("김가"));
    QCOMPARE(f.spList->text(F::cForm, 1), QStringLiteral("1"));
    QCOMPARE(afix::count(QStringLiteral("tvattend")), qint64(1));
    QCOMPARE(afix::count(QStringLiteral("tvattend"), QStringLiteral("code = ? AND days = 1 AND dvcode1 = '0001' AND tvocode = 1"),
                         {listed}),
             qint64(1));
    f.hide();
}

void TestKeys::f4DeletesFromAWorkFormCell_data()
{
    QTest::addColumn<bool>("shown");     // the cell's list shown, another item highlighted
    QTest::addColumn<bool>("yes");       // the answer to the delete question
    QTest::newRow("open cell, yes") << false << true;
    QTest::newRow("open cell, no") << false << false;
    QTest::newRow("shown list, yes") << true << true;
    QTest::newRow("shown list, no") << true << false;
}

// F4 on a listed row's work-form cell is the register's delete of the active
// row, asked first, whether the cell's list is shown or not; the cell's
// list never takes the highlighted item on the way.
void TestKeys::f4DeletesFromAWorkFormCell()
{
    QFETCH(bool, shown);
    QFETCH(bool, yes);
    const qint64 listed = addListed();
    F f;
    QVERIFY(showListed(f));
    f.spList->setActiveCell(F::cForm, 1);
    QComboBox* list = nullptr;
    QTRY_VERIFY((list = qobject_cast<QComboBox*>(QApplication::focusWidget())));
    if (shown) {
        QTest::keyClick(list, Qt::Key_Down, Qt::AltModifier);
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QCOMPARE(list->view()->currentIndex().data().toString(), QStringLiteral("0"));
    }
    env->messages.shown.clear();
    env->messages.answer(yes ? seam::kResYes : seam::kResNo);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4);
    QApplication::processEvents();
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("선택된 내역을 삭제하시겠습니까?"));
    QVERIFY(!f.findChild<QComboBox*>() || !f.findChild<QComboBox*>()->view()->isVisible());
    QCOMPARE(afix::count(QStringLiteral("tvattend"), QStringLiteral("code = ?"), {listed}), qint64(yes ? 0 : 1));
    if (!yes) {
        QCOMPARE(f.spList->text(F::cForm, 1), QStringLiteral("1"));
        QCOMPARE(afix::count(QStringLiteral("tvattend"), QStringLiteral("code = ? AND days = 1"), {listed}), qint64(1));
    }
    QCOMPARE(f.spList->maxRows(), yes ? 1 : 2);
    f.hide();
}

QTEST_MAIN(TestKeys)
#include "test_keys.moc"
