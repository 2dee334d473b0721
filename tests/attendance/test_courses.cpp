// The course register headless: revision dates, the pair grid, the checks
// that protect used versions, the save in one transaction and its questions.
#include "afix.h"
#include "attenddata.h"
#include "fbcos_save.h"
#include "keytyping.h"
#include "spreadgrid.h"
#include "textentry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>

class TestCourses : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        env = new TestEnv;
        afix::open(*env);
    }
    void cleanup()
    {
        afix::close();
        delete env;
    }
    void emptyTableOffersToday();
    void loadsPairsOfTheDate();
    void savesNewCourseAndReloads();
    void gapIsReportedBeforeSaving();
    void usedVersionProtected();
    void nothingToSave();
    void newRevisionDate_data();
    void newRevisionDate();
    void newRevisionAsksAboutChangesFirst();
    void closingAsks();
    void newRevisionByKey_data();
    void newRevisionByKey();
    void openCellTakenFirst_data();
    void openCellTakenFirst();
    void timesUnderTheirStations();
    void stationsPastTheGridKept();
    void joinerNeverInACell_data();
    void joinerNeverInACell();
    void listsAsLoadedSavedAsStored_data();
    void listsAsLoadedSavedAsStored();
    void timesPastTheStationsKept_data();
    void timesPastTheStationsKept();
    void tooLongListNamesItsRow();
    void stationsPastTheGridFollowTheirCourse();

private:
    // The form shown and active, as the clerk has it.
    static bool shown(FBCos_save& f)
    {
        f.show();
        f.activateWindow();
        return QTest::qWaitForWindowActive(&f);
    }
    // A click on the cell, the text typed over it, Tab.
    static void typeInto(FBCos_save& f, int col, int row, const QString& text)
    {
        grid::SpreadGrid* g = f.spList;
        // On the cell already (its editor open, or typing opens it), else clicked.
        QWidget* at = QApplication::focusWidget();
        if (!(g->activeCol() == col && g->activeRow() == row && (at == g || (at && g->isAncestorOf(at))))) {
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->sheet()->index(row - 1, col - 1)).center());
            QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != g);
        }
        // A second click in an open cell puts the caret there; the text is typed over.
        if (auto* le = qobject_cast<QLineEdit*>(QApplication::focusWidget())) le->selectAll();
        testkeys::typeThen(text, Qt::Key_Tab);
    }
    static void pressAtFocus(Qt::Key key)
    {
        QTest::keyClick(QApplication::focusWidget(), key);
        QApplication::processEvents();
    }
    void answerInput(const QString& text)
    {
        env->modal.push([text](QDialog* d) {
            auto* in = qobject_cast<QInputDialog*>(d);
            if (!in) return 0;
            in->setTextValue(text);
            return int(QDialog::Accepted);
        });
    }
    TestEnv* env = nullptr;
};

void TestCourses::emptyTableOffersToday()
{
    FBCos_save f;
    QCOMPARE(f.cmbDate->count(), 1);
    QCOMPARE(f.cmbDate->currentText(), QStringLiteral("2026-12-14"));
    QCOMPARE(f.spList->dataRowCnt(), 0);
    QCOMPARE(f.spList->maxRows(), FBCos_save::kRows);
}

void TestCourses::loadsPairsOfTheDate()
{
    afix::course(QStringLiteral("2026-01-01"), 3, QStringLiteral("가;나;다;"), QStringLiteral("1;;3;"));
    const qint64 s = afix::course(QStringLiteral("2026-06-01"), 2, QStringLiteral("갑;을"), QStringLiteral("7;8"));
    FBCos_save f;
    QCOMPARE(f.cmbDate->itemText(0), QStringLiteral("2026-06-01"));
    QCOMPARE(f.cmbDate->itemText(1), QStringLiteral("2026-01-01"));
    QCOMPARE(f.spList->text(2, 1), QString::number(s));
    QCOMPARE(f.spList->text(3, 1), QStringLiteral("2"));
    QCOMPARE(f.spList->text(5, 1), QStringLiteral("을"));  // a list without the final ";"
    QCOMPARE(f.spList->text(5, 2), QStringLiteral("8"));
    f.cmbDate->setCurrentIndex(1);
    QCOMPARE(f.spList->text(6, 1), QStringLiteral("다"));
    QCOMPARE(f.spList->text(5, 2), QString());
    QCOMPARE(f.spList->text(6, 2), QStringLiteral("3"));
    // A query that fails shows its box once the wait is over.
    QVERIFY(env->messages.shown.isEmpty());
    afix::exec(QStringLiteral("ALTER TABLE tvcourse RENAME TO tvcourse_gone"));
    QVERIFY(f.Refresh_Sheet());
    QVERIFY(env->messages.saw(QStringLiteral("tvcourse")));
    QVERIFY(!env->messages.anyUnderWaitCursor());
    QVERIFY(!QApplication::overrideCursor());
}

void TestCourses::savesNewCourseAndReloads()
{
    FBCos_save f;
    f.EditCell(3, 1, QStringLiteral("12"));
    f.EditCell(4, 1, QStringLiteral("차고지"));
    f.EditCell(5, 1, QStringLiteral("시청"));
    f.EditCell(4, 2, QStringLiteral("06:00"));
    QVERIFY(f.modified());
    QVERIFY(!f.cmbDate->isEnabled());
    QVERIFY(f.ProcSave(true));
    QCOMPARE(afix::value(QStringLiteral("SELECT startdate || '|' || cos || '|' || stnames || '|' || sttimes FROM tvcourse")),
             QStringLiteral("2026-12-14|12|차고지;시청;|06:00;;"));
    QVERIFY(!f.modified());
    QVERIFY(f.cmbDate->isEnabled());
    QCOMPARE(f.spList->text(2, 1), afix::value(QStringLiteral("SELECT seq FROM tvcourse")));
    QCOMPARE(f.spList->text(1, 1), QString());
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
}

void TestCourses::gapIsReportedBeforeSaving()
{
    FBCos_save f;
    f.EditCell(3, 3, QStringLiteral("5"));
    f.EditCell(4, 3, QStringLiteral("가"));
    f.EditCell(6, 3, QStringLiteral("다"));
    QVERIFY(!f.ProcSave(true));
    QVERIFY(env->messages.saw(QStringLiteral("3행의 2번째 정류장 이름이 비어 있습니다.")));
    QCOMPARE(f.spList->activeCol(), 5);
    QCOMPARE(f.spList->activeRow(), 3);
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(0));
    QVERIFY(f.modified());
}

void TestCourses::usedVersionProtected()
{
    const qint64 used = afix::course(QStringLiteral("2026-01-01"), 1);
    afix::attend(QStringLiteral("2026-01-05"), used, 1, QStringLiteral("0101"), 1, QStringLiteral("0001"));
    FBCos_save f;
    f.spList->setActiveCell(4, 2);
    env->messages.answer(6);
    f.btnDel_Click();
    QVERIFY(f.spList->sheet()->rowHidden(1));
    QVERIFY(f.spList->sheet()->rowHidden(2));
    QVERIFY(!f.ProcSave(true));
    QVERIFY(env->messages.saw(QStringLiteral("1 코스는 이미 출근등록에 사용되어 삭제할 수 없습니다.")));
    QVERIFY(!f.spList->sheet()->rowHidden(1));
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(1));
    // Renumbering is refused, other stations are saved.
    env->messages.answer(2);  // Cancel keeps the changes
    QVERIFY(!f.Refresh_Sheet());
    QVERIFY(f.spList->sheet()->rowHidden(1) == false && f.modified());
    env->messages.answer(7);  // No drops them
    QVERIFY(f.Refresh_Sheet());
    QVERIFY(!f.modified());
    f.EditCell(3, 1, QStringLiteral("9"));
    QVERIFY(!f.ProcSave(true));
    QVERIFY(env->messages.saw(QStringLiteral("9 코스는 이미 출근등록에 사용되어 코스번호를 수정할 수 없습니다.")));
    f.EditCell(3, 1, QStringLiteral("1"));
    f.EditCell(6, 1, QStringLiteral("종점"));
    QVERIFY(f.ProcSave(true));
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames FROM tvcourse WHERE seq = ?"), {used}),
             QStringLiteral("가;나;종점;"));
}

void TestCourses::nothingToSave()
{
    FBCos_save f;
    QVERIFY(!f.ProcSave(true));
    QCOMPARE(env->messages.last(), QStringLiteral("수정한 자료가 없습니다."));
}

void TestCourses::newRevisionDate_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("selected");
    QTest::newRow("new date") << QStringList{QStringLiteral("2026-12-20")} << QString() << QStringLiteral("2026-12-20");
    QTest::newRow("retyped after a bad one")
        << QStringList{QStringLiteral("2026-02-30"), QStringLiteral("20270101")} << QString()
        << QStringLiteral("2027-01-01");
    QTest::newRow("existing date") << QStringList{QStringLiteral("2026-01-01")}
                                   << QStringLiteral("이미 존재하는 개편일자입니다.") << QStringLiteral("2026-06-01");
    QTest::newRow("cancelled") << QStringList{QString()} << QString() << QStringLiteral("2026-06-01");
}

void TestCourses::newRevisionDate()
{
    QFETCH(QStringList, answers);
    QFETCH(QString, message);
    QFETCH(QString, selected);
    afix::course(QStringLiteral("2026-01-01"), 1);
    afix::course(QStringLiteral("2026-06-01"), 1);
    FBCos_save f;
    for (const QString& a : answers) answerInput(a);
    f.btnNewCos_Click();
    if (!message.isEmpty()) QCOMPARE(env->messages.last(), message);
    QCOMPARE(f.cmbDate->currentText(), selected);
    if (selected == QLatin1String("2026-12-20")) QCOMPARE(f.spList->dataRowCnt(), 0);
}

void TestCourses::newRevisionAsksAboutChangesFirst()
{
    FBCos_save f;
    f.EditCell(3, 1, QStringLiteral("4"));
    f.EditCell(4, 1, QStringLiteral("가"));
    env->messages.answer(2);  // Cancel: nothing happens
    f.btnNewCos_Click();
    QVERIFY(env->messages.saw(QStringLiteral("수정된 자료가 저장되지 않았습니다.")));
    QVERIFY(env->modal.opened.isEmpty());
    QVERIFY(f.modified());
    env->messages.answer(6);  // Yes: saved, then the new date is asked
    answerInput(QStringLiteral("2027-03-01"));
    f.btnNewCos_Click();
    QCOMPARE(afix::count(QStringLiteral("tvcourse"), QStringLiteral("cos = 4")), qint64(1));
    QCOMPARE(f.cmbDate->currentText(), QStringLiteral("2027-03-01"));
}

void TestCourses::closingAsks()
{
    FBCos_save f;
    f.EditCell(3, 1, QStringLiteral("4"));
    QCloseEvent e;
    env->messages.answer(2);
    QApplication::sendEvent(&f, &e);
    QVERIFY(!e.isAccepted());
    QCloseEvent e2;
    env->messages.answer(7);
    QApplication::sendEvent(&f, &e2);
    QVERIFY(e2.isAccepted());
    QCOMPARE(afix::count(QStringLiteral("tvcourse")), qint64(0));
}

void TestCourses::newRevisionByKey_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("Space") << Qt::Key_Space;
}

// 코스개편 comes first in the top bar: Tab reaches it, Enter and Space press it.
void TestCourses::newRevisionByKey()
{
    QFETCH(Qt::Key, key);
    FBCos_save f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.cmbDate->setFocus();
    QTest::keyClick(f.cmbDate, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.btnNewCos);
    answerInput(QStringLiteral("2027-01-01"));
    QTest::keyClick(f.btnNewCos, key);
    QCOMPARE(f.cmbDate->currentText(), QStringLiteral("2027-01-01"));
}

void TestCourses::openCellTakenFirst_data()
{
    QTest::addColumn<bool>("close");   // else F2
    QTest::addColumn<bool>("escaped");  // the last cell left with Enter and the next one's edit ended with Esc
    QTest::addColumn<QStringList>("times");  // typed under the stations, the last one still being typed
    QTest::addColumn<QString>("stored");
    const QStringList four = {QStringLiteral("700"), QStringLiteral("720"), QStringLiteral("735"), QStringLiteral("750")};
    const QString fourStored = QStringLiteral("가;나;다;라;|700;720;735;750;");
    QTest::newRow("F2") << false << false << four << fourStored;
    QTest::newRow("closing, saved at the question") << true << false << four << fourStored;
    QTest::newRow("F2 with no cell being typed") << false << true << four << fourStored;
    // A cell takes no more than leaves room for its ";" in the course's list:
    // the one station's time, however long what was typed, is saved.
    QTest::newRow("one long time, cut to fit with its ;")
        << false << false << QStringList{QString(300, QLatin1Char('7'))}
        << QStringLiteral("가;|") + QString(249, QLatin1Char('7')) + QLatin1Char(';');
}

// Times typed cell after cell and saved at once: the cell still being typed
// is saved with the others.
void TestCourses::openCellTakenFirst()
{
    QFETCH(bool, close);
    QFETCH(bool, escaped);
    QFETCH(QStringList, times);
    QFETCH(QString, stored);
    FBCos_save f;
    f.EditCell(3, 1, QStringLiteral("7"));
    // As many stations as times.
    const QStringList names =
        QStringList{QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다"), QStringLiteral("라")}.mid(0, times.size());
    for (int i = 0; i < names.size(); ++i) f.EditCell(4 + i, 1, names[i]);
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.spList->setFocus();
    f.spList->setActiveCell(4, 2);
    for (qsizetype i = 0; i + 1 < times.size(); ++i) testkeys::typeThen(times[i], Qt::Key_Tab);
    const int last = 3 + int(times.size());
    QCOMPARE(f.spList->activeCol(), last);
    QWidget* editor = nullptr;
    QTRY_VERIFY((editor = QApplication::focusWidget()) && editor != f.spList);
    QTest::keyClicks(editor, times.last());
    if (escaped) {
        QTest::keyClick(editor, Qt::Key_Return);
        QTRY_COMPARE(f.spList->activeRow(), 3);
        QTRY_VERIFY((editor = QApplication::focusWidget()) && editor != f.spList);
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), f.spList);
        editor = f.spList;
    }
    if (close) {
        env->messages.answer(6);
        QVERIFY(f.close());
    } else {
        QTest::keyClick(editor, Qt::Key_F2);
    }
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 7")), stored);
    if (!close) QCOMPARE(f.spList->text(last, 2), stored.section(QLatin1Char('|'), 1).chopped(1).section(QLatin1Char(';'), -1));
}

// A course typed by keyboard: the names in row 1, then Down and back along
// the times row with the arrow keys; each time lands under its station.
void TestCourses::timesUnderTheirStations()
{
    FBCos_save f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.spList->setFocus();
    f.spList->setActiveCell(3, 1);
    for (const QString& t : {QStringLiteral("7"), QStringLiteral("가"), QStringLiteral("나"), QStringLiteral("다")})
        testkeys::typeThen(t, Qt::Key_Tab);
    testkeys::typeThen(QStringLiteral("라"), Qt::Key_Down);
    QCOMPARE(f.spList->activeCol(), 7);
    QCOMPARE(f.spList->activeRow(), 2);
    for (int i = 0; i < 3; ++i) {
        QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != f.spList);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left);
        QApplication::processEvents();
    }
    QCOMPARE(f.spList->activeCol(), 4);
    for (const char* t : {"0600", "0700", "0800", "0900"}) testkeys::typeThen(QString::fromLatin1(t), Qt::Key_Tab);
    QStringList times;
    for (int c = 4; c <= 8; ++c) times << f.spList->text(c, 2);
    QCOMPARE(times.join(u','), QStringLiteral("0600,0700,0800,0900,"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 7")),
             QStringLiteral("가;나;다;라;|0600;0700;0800;0900;"));
}

// A course with more stations than the grid has columns: the grid shows the
// first 38; one renamed by hand and saved, the others are stored as they were.
void TestCourses::stationsPastTheGridKept()
{
    QString names, times;
    for (int i = 1; i <= 40; ++i) {
        names += QStringLiteral("정류장%1;").arg(i);
        times += QStringLiteral("06%1;").arg(i, 2, 10, QLatin1Char('0'));
    }
    afix::course(QStringLiteral("2026-06-01"), 7, names, times);
    afix::course(QStringLiteral("2026-06-01"), 8, names, times);
    FBCos_save f;
    const int shown = FBCos_save::kCols - 3;
    QCOMPARE(f.spList->text(FBCos_save::kCols, 1), QStringLiteral("정류장%1").arg(shown));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    grid::SpreadGrid* g = f.spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->sheet()->index(0, 4)).center());
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != g);
    testkeys::typeThen(QStringLiteral("새정류장"), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QApplication::processEvents();
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames FROM tvcourse WHERE cos = 7")),
             QString(names).replace(QStringLiteral("정류장2;"), QStringLiteral("새정류장;")));
    QCOMPARE(afix::value(QStringLiteral("SELECT sttimes FROM tvcourse WHERE cos = 7")), times);
    // The pair not changed is not written.
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || sttimes FROM tvcourse WHERE cos = 8")), names + times);
    QVERIFY(!f.modified());
}

void TestCourses::joinerNeverInACell_data()
{
    // How ";45" comes after "605" typed into the first station's time: typed
    // in the cell, typed on the grid once the cell was left (-2), or by a
    // route of testkeys::Entry.
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("times");   // as stored
    QTest::newRow("typed") << -1 << QStringLiteral("60545;;;");
    QTest::newRow("typed on the grid") << -2 << QStringLiteral("605;45;;");
    QTest::newRow("Ctrl+V") << int(testkeys::Entry::CtrlV) << QStringLiteral("605;;;");
    QTest::newRow("Shift+Insert") << int(testkeys::Entry::ShiftInsert) << QStringLiteral("605;;;");
    QTest::newRow("menu") << int(testkeys::Entry::Menu) << QStringLiteral("605;;;");
    QTest::newRow("drop") << int(testkeys::Entry::Drop) << QStringLiteral("605;;;");
    QTest::newRow("input method") << int(testkeys::Entry::Compose) << QStringLiteral("605;;;");
}

// The ";" that joins the stored stations never goes into a cell: the times
// reload under their stations as typed.
void TestCourses::joinerNeverInACell()
{
    QFETCH(int, route);
    QFETCH(QString, times);
    FBCos_save f;
    f.EditCell(3, 1, QStringLiteral("7"));
    for (int c = 4; c <= 6; ++c) f.EditCell(c, 1, QString(QChar(u'가' + c)));
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.spList->setFocus();
    f.spList->setActiveCell(4, 2);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
    QTest::keyClicks(editor, QStringLiteral("605"));
    if (route == -1) {
        QTest::keyClicks(editor, QStringLiteral(";45"));
    } else if (route == -2) {
        QTest::keyClick(editor, Qt::Key_Tab);
        QTRY_VERIFY((editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())));
        QTest::keyClick(editor, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), f.spList);
        testkeys::typeThen(QStringLiteral(";45"), Qt::Key_Tab);
    } else {
        testkeys::enterBy(editor, testkeys::Entry(route), QStringLiteral(";45"));
        QTRY_VERIFY(env->messages.saw(attend::StationJoinerMessage()));
    }
    QApplication::processEvents();
    // Offscreen the menu takes the window's focus, which closes the editor with its text.
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : &f, Qt::Key_F2);
    QCOMPARE(afix::value(QStringLiteral("SELECT sttimes FROM tvcourse WHERE cos = 7")), times);
    const qsizetype said = std::count_if(env->messages.shown.cbegin(), env->messages.shown.cend(), [](const auto& m) {
        return m.text == attend::StationJoinerMessage();
    });
    QCOMPARE(said, route >= 0 ? 1 : 0);
    QCOMPARE(f.spList->text(4, 2) + QLatin1Char(';') + f.spList->text(5, 2) + QLatin1Char(';') + f.spList->text(6, 2)
                 + QLatin1Char(';') + f.spList->text(7, 2),
             times);
}

namespace {
// A stored list exactly as long as the column holds, without its last ";".
QString fullList(const QString& stem)
{
    QStringList items;
    for (int i = 1; i <= 30; ++i) items << stem + QString::number(i).rightJustified(2, QLatin1Char('0'));
    QString list = items.join(QLatin1Char(';'));
    return list + QString(attend::kStationListMax - list.size(), QLatin1Char('x'));
}
}  // namespace

namespace {
// A course's lists as stored, one cell typed, what is saved.
void addTypedCourseColumns()
{
    QTest::addColumn<QString>("names");   // as stored
    QTest::addColumn<QString>("times");
    QTest::addColumn<int>("col");         // the cell the clerk types (row 1 or 2)
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");   // stnames|sttimes
}
}  // namespace

void TestCourses::listsAsLoadedSavedAsStored_data()
{
    addTypedCourseColumns();
    const QString names = fullList(QStringLiteral("정류장"));
    const QString times = fullList(QStringLiteral("T"));
    QTest::newRow("number changed, stations of 250 without the last ;")
        << names << QStringLiteral("0600;") << 3 << 1 << QStringLiteral("17") << names + QStringLiteral("|0600;");
    QTest::newRow("a time changed, stations of 250 without the last ;")
        << names << QStringLiteral("0600;") << 4 << 2 << QStringLiteral("0610")
        << names + QStringLiteral("|0610") + QString(30, QLatin1Char(';'));
    QTest::newRow("a station renamed, times of 250 without the last ;")
        << QStringLiteral("가;나;") << times << 4 << 1 << QStringLiteral("갑") << QStringLiteral("갑;나;|") + times;
    QTest::newRow("a time changed, stations with a gap")
        << QStringLiteral("가;;다;") << QStringLiteral("1;2;3;") << 6 << 2 << QStringLiteral("30")
        << QStringLiteral("가;;다;|1;2;30;");
}

// A course whose lists the clerk left as loaded saves them back as they are
// stored, whatever else of it was changed; a course changed beside it is saved too.
void TestCourses::listsAsLoadedSavedAsStored()
{
    QFETCH(QString, names);
    QFETCH(QString, times);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    afix::course(QStringLiteral("2026-06-01"), 7, names, times);
    afix::course(QStringLiteral("2026-06-01"), 8, QStringLiteral("가;나;"), QStringLiteral("0600;0700;"));
    FBCos_save f;
    QVERIFY(shown(f));
    typeInto(f, col, row, typed);
    typeInto(f, 5, 3, QStringLiteral("시청"));
    pressAtFocus(Qt::Key_F2);
    QVERIFY2(env->messages.shown.isEmpty(), qPrintable(env->messages.last()));
    const QString cos = col == 3 ? QStringLiteral("17") : QStringLiteral("7");
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = ?"), {cos}), saved);
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 8")),
             QStringLiteral("가;시청;|0600;0700;"));
    QVERIFY(!f.modified());
}

void TestCourses::timesPastTheStationsKept_data()
{
    addTypedCourseColumns();
    const QString two = QStringLiteral("가;나;");
    const QString five = QStringLiteral("0800;0810;0820;0830;0840;");
    QTest::newRow("a station's time changed") << two << five << 4 << 2 << QStringLiteral("0801")
                                              << QStringLiteral("가;나;|0801;0810;0820;0830;0840;");
    QTest::newRow("a time past the stations changed") << two << five << 7 << 2 << QStringLiteral("0835")
                                                      << QStringLiteral("가;나;|0800;0810;0820;0835;0840;");
    QTest::newRow("a station added") << two << five << 6 << 1 << QStringLiteral("다")
                                     << QStringLiteral("가;나;다;|0800;0810;0820;0830;0840;");
    QTest::newRow("a station renamed, times without the last ;")
        << two << QStringLiteral("0800;0810;0820") << 5 << 1 << QStringLiteral("시청")
        << QStringLiteral("가;시청;|0800;0810;0820");
    QTest::newRow("a time changed, times without the last ;")
        << two << QStringLiteral("0800;0810;0820") << 5 << 2 << QStringLiteral("0811")
        << QStringLiteral("가;나;|0800;0811;0820;");
}

// Times stored past a course's last station are shown, and saved with the
// course whatever of it the clerk changed: the grid's times are what is stored.
void TestCourses::timesPastTheStationsKept()
{
    QFETCH(QString, names);
    QFETCH(QString, times);
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    afix::course(QStringLiteral("2026-06-01"), 7, names, times);
    FBCos_save f;
    QVERIFY(shown(f));
    QCOMPARE(f.spList->text(4 + int(attend::StationItems(times).size()) - 1, 2), attend::StationItems(times).last());
    typeInto(f, col, row, typed);
    pressAtFocus(Qt::Key_F2);
    QVERIFY2(env->messages.shown.isEmpty(), qPrintable(env->messages.last()));
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 7")), saved);
    QVERIFY(!f.modified());
}

// A list the clerk made longer than its column holds is refused before
// anything is written, naming its row with the cell active; typed back as it
// was loaded, it saves, and the other course changed with it too.
void TestCourses::tooLongListNamesItsRow()
{
    const QString names = fullList(QStringLiteral("정류장"));
    afix::course(QStringLiteral("2026-06-01"), 7, names, QStringLiteral("0600;"));
    afix::course(QStringLiteral("2026-06-01"), 8, QStringLiteral("가;나;"), QStringLiteral("0600;0700;"));
    FBCos_save f;
    QVERIFY(shown(f));
    typeInto(f, 4, 1, QStringLiteral("정류장01가"));
    typeInto(f, 5, 3, QStringLiteral("시청"));
    pressAtFocus(Qt::Key_F2);
    QVERIFY(env->messages.saw(QStringLiteral("1행의 정류장 이름이나 시간이 너무 깁니다.")));
    QCOMPARE(f.spList->activeRow(), 1);
    QCOMPARE(f.spList->activeCol(), 4);
    QVERIFY(f.modified());
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames FROM tvcourse WHERE cos = 8")), QStringLiteral("가;나;"));
    env->messages.shown.clear();
    typeInto(f, 4, 1, QStringLiteral("정류장01"));
    pressAtFocus(Qt::Key_F2);
    QVERIFY2(env->messages.shown.isEmpty(), qPrintable(env->messages.last()));
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 7")),
             names + QStringLiteral("|0600;"));
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames FROM tvcourse WHERE cos = 8")), QStringLiteral("가;시청;"));
}

// The stations past the grid belong to their course: once it is deleted and
// the list read again, the course now on its rows keeps only its own.
void TestCourses::stationsPastTheGridFollowTheirCourse()
{
    QString names, times;
    for (int i = 1; i <= 40; ++i) {
        names += QStringLiteral("정류장%1;").arg(i);
        times += QStringLiteral("06%1;").arg(i, 2, 10, QLatin1Char('0'));
    }
    afix::course(QStringLiteral("2026-06-01"), 7, names, times);
    afix::course(QStringLiteral("2026-06-01"), 8, QStringLiteral("가;나;"), QStringLiteral("0600;0700;"));
    FBCos_save f;
    QVERIFY(shown(f));
    grid::SpreadGrid* g = f.spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->sheet()->index(0, 4)).center());
    QTRY_VERIFY(QApplication::focusWidget());
    env->messages.answer(6);  // delete it
    pressAtFocus(Qt::Key_F4);
    QVERIFY(g->sheet()->rowHidden(1));
    env->messages.answer(6);  // saved before the list is read again
    pressAtFocus(Qt::Key_F5);
    QCOMPARE(afix::count(QStringLiteral("tvcourse"), QStringLiteral("cos = 7")), qint64(0));
    QCOMPARE(g->text(3, 1), QStringLiteral("8"));
    typeInto(f, 5, 1, QStringLiteral("다"));
    pressAtFocus(Qt::Key_F2);
    QVERIFY2(!env->messages.saw(QStringLiteral("정류장")), qPrintable(env->messages.last()));
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames || '|' || sttimes FROM tvcourse WHERE cos = 8")),
             QStringLiteral("가;다;|0600;0700;"));
}

QTEST_MAIN(TestCourses)
#include "test_courses.moc"
