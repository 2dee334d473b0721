// The course register's keyboard in the main window: the control it opens
// in, and the cell it keeps through 조회 (F5) and 저장 (F2).
#include "afix.h"
#include "attendanceforms.h"
#include "fbcos_save.h"
#include "formregistry.h"
#include "keytyping.h"
#include "mainwindow.h"
#include "personnelforms.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// Where the keyboard is: "spList(col,row)" for the grid or its cell editor,
// else the focused control's name.
QString focusIn(FBCos_save* f)
{
    QWidget* at = QApplication::focusWidget();
    if (!at) return QStringLiteral("<none>");
    if (at == f->spList || f->spList->isAncestorOf(at)) {
        // The cell the view frames as current, whatever the grid last reported.
        const QModelIndex cur = f->spList->currentIndex();
        if (!cur.isValid()) return QStringLiteral("spList(no cell)");
        return QStringLiteral("spList(%1,%2)").arg(cur.column() + 1).arg(cur.row() + 1);
    }
    return at->objectName().isEmpty() ? QStringLiteral("<%1>").arg(QString::fromLatin1(at->metaObject()->className()))
                                      : at->objectName();
}

void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* at = QApplication::focusWidget();
    QTest::keyClick(at ? at : QApplication::activeWindow(), key, mods);
    settle();
}

}  // namespace

class TestCourseFocus : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensOnItsDate_data();
    void opensOnItsDate();
    void refreshKeepsTheCell_data();
    void refreshKeepsTheCell();

private:
    FBCos_save* open(FrmMain& main)
    {
        main.show();
        main.activateWindow();
        if (!QTest::qWaitForWindowActive(&main) || OpenMenuForm(QStringLiteral("FBCos_save")) != 1) return nullptr;
        settle();
        return qobject_cast<FBCos_save*>(FindOpenForm(QStringLiteral("FBCos_save")));
    }

    TestEnv* env = nullptr;
};

void TestCourseFocus::init()
{
    env = new TestEnv;
    afix::open(*env);
    afix::course(QStringLiteral("2026-06-01"), 101, QStringLiteral("가;나;"), QStringLiteral("0600;0700;"));
    afix::course(QStringLiteral("2026-06-01"), 102, QStringLiteral("다;라;"), QStringLiteral("0800;0900;"));
    ClearFormRegistry();
    RegisterPersonnelForms();
    RegisterAttendanceForms();
}

void TestCourseFocus::cleanup()
{
    ClearFormRegistry();
    afix::close();
    delete env;
}

void TestCourseFocus::opensOnItsDate_data()
{
    QTest::addColumn<bool>("overMaximised");   // another window open maximised first
    QTest::newRow("normal size") << false;
    QTest::newRow("over a maximised window") << true;
}

// Opened at its normal size or over a maximised window, the register opens
// on its revision-date list, framed as focused: Enter there opens nothing,
// and the grid has no row chosen for F4 yet.
void TestCourseFocus::opensOnItsDate()
{
    QFETCH(bool, overMaximised);
    FrmMain main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    if (overMaximised) {
        QCOMPARE(OpenMenuForm(QStringLiteral("FSAttend_save")), 1);
        settle();
        main.mdiArea()->activeSubWindow()->showMaximized();
        settle();
    }
    FBCos_save* f = open(main);
    QVERIFY(f);
    QCOMPARE(qobject_cast<QMdiSubWindow*>(f->parentWidget())->isMaximized(), overMaximised);
    QCOMPARE(focusIn(f), QStringLiteral("cmbDate"));
    QVERIFY(f->cmbDate->hasFocus());
    press(Qt::Key_Return);
    QVERIFY2(env->modal.opened.isEmpty(), "Enter opened a dialog");
    QCOMPARE(focusIn(f), QStringLiteral("cmbDate"));
    env->messages.answer(seam::kResNo);
    press(Qt::Key_F4);
    QCOMPARE(env->messages.last(), QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    QVERIFY(!f->spList->sheet()->rowHidden(1));
}

void TestCourseFocus::refreshKeepsTheCell_data()
{
    QTest::addColumn<int>("key");        // F5 or F2; 0 for a click on 저장
    QTest::addColumn<bool>("changed");   // a station typed first (F5 is then answered 아니오)
    QTest::addColumn<QString>("kept");   // (5,3) after the key
    QTest::newRow("F5") << int(Qt::Key_F5) << false << QStringLiteral("라");
    QTest::newRow("F5 answered no") << int(Qt::Key_F5) << true << QStringLiteral("라");
    QTest::newRow("F2") << int(Qt::Key_F2) << true << QStringLiteral("시청");
    QTest::newRow("저장 clicked") << 0 << true << QStringLiteral("시청");
}

// The clerk on a cell of the second course presses F5 or F2 (or clicks
// 저장): the grid has the keyboard on that cell, no editor opened on its
// own; the next word typed goes whole into it, the course numbers stay, and
// Ctrl+F6 goes on to the next window.
void TestCourseFocus::refreshKeepsTheCell()
{
    QFETCH(int, key);
    QFETCH(bool, changed);
    QFETCH(QString, kept);
    FrmMain main;
    main.show();
    main.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    QCOMPARE(OpenMenuForm(QStringLiteral("FSAttend_save")), 1);
    settle();
    FBCos_save* f = open(main);
    QVERIFY(f);
    grid::SpreadGrid* g = f->spList;
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->sheet()->index(2, 4)).center());
    settle();
    if (changed) {
        if (auto* le = qobject_cast<QLineEdit*>(QApplication::focusWidget())) le->selectAll();
        testkeys::typeThen(QStringLiteral("시청"), Qt::Key_Left);   // still in the cell
        QCOMPARE(g->activeCol(), 5);
    }
    QCOMPARE(focusIn(f), QStringLiteral("spList(5,3)"));
    env->messages.answer(seam::kResNo);
    if (key) {
        press(Qt::Key(key));
    } else {
        QTest::mouseClick(f->btnSave, Qt::LeftButton);
        settle();
    }
    QCOMPARE(env->messages.saw(QStringLiteral("수정된 자료가 저장되지 않았습니다.")), changed && key == Qt::Key_F5);
    QCOMPARE(g->text(5, 3), kept);
    QCOMPARE(afix::value(QStringLiteral("SELECT stnames FROM tvcourse WHERE cos = 102")), QStringLiteral("다;%1;").arg(kept));
    QCOMPARE(focusIn(f), QStringLiteral("spList(5,3)"));
    QVERIFY2(!g->indexWidget(g->currentIndex()), "an editor opened by itself");
    testkeys::typeThen(QStringLiteral("종점"), Qt::Key_Return);
    settle();
    QCOMPARE(g->text(5, 3), QStringLiteral("종점"));
    QCOMPARE(g->text(5, 4), QStringLiteral("0900"));
    QCOMPARE(g->text(3, 1), QStringLiteral("101"));
    QCOMPARE(g->text(3, 3), QStringLiteral("102"));
    QCOMPARE(focusIn(f), QStringLiteral("spList(5,4)"));
    press(Qt::Key_F6, Qt::ControlModifier);
    QVERIFY(main.mdiArea()->activeSubWindow());
    QCOMPARE(main.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("FSAttend_save"));
}

QTEST_MAIN(TestCourseFocus)
#include "test_coursefocus.moc"
