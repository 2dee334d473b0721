// The forms' function keys with and without Shift, Ctrl and Alt: which
// action runs, or nothing (Ctrl+F4 closes a window and must never delete).
#include "attendanceforms.h"
#include "attendreports.h"
#include "basedataforms.h"
#include "dbfixture.h"
#include "fboffice_save.h"
#include "fbcode_admin.h"
#include "fbcos_save.h"
#include "fbcar_sel.h"
#include "fbinsa_admin.h"
#include "fbinsa_sel.h"
#include "fbcar_save.h"
#include "fbsago_save.h"
#include "formregistry.h"
#include "fuelforms.h"
#include "fsattend_save.h"
#include "globals.h"
#include "inputfirst.h"
#include "listform.h"
#include "listparts.h"
#include "mainwindow.h"
#include "mdbfunc.h"
#include "otherpclock.h"
#include "personnelforms.h"
#include "repairforms.h"
#include "sagoforms.h"
#include "spreadgrid.h"
#include "statisticsforms.h"
#include "vehicleforms.h"
#include "zntext.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

namespace {
// What the key did: the box it showed, the notice, or the list action it ran.
QString pressAndSee(TestEnv& env, QWidget* form, int key, Qt::KeyboardModifiers mods)
{
    env.messages.shown.clear();
    env.notice.shown.clear();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(form, &press);
    QCoreApplication::processEvents();
    if (!env.messages.shown.isEmpty()) return QStringLiteral("box: ") + env.messages.last();
    if (!env.notice.shown.isEmpty()) return QStringLiteral("notice: ") + env.notice.shown.last();
    return QString();
}

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// The program's main window with every subsystem's forms, one employee, one
// vehicle and one accident on file (so the lists open on a row, not in their
// add dialog).
struct MainWithForms {
    explicit MainWithForms(TestEnv& env)
    {
        dbfix::openNew(env);
        g_sUserCode = QStringLiteral("00");
        dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김철수', 1)"));
        dbfix::car(QStringLiteral("서울70바1001"), QStringLiteral("1001"));
        dbfix::exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, dealdate) VALUES ('0001', 1, '2024-03-04')"));
        LoadOfficeNames();
        LoadInsaBaseCode();
        ClearFormRegistry();
        RegisterBaseDataForms();
        RegisterPersonnelForms();
        RegisterVehicleForms();
        RegisterAccidentForms();
        RegisterAttendanceForms();
        RegisterRepairForms();
        RegisterStatisticsForms();
        RegisterFuelForms();
        main = new FrmMain;
        main->show();
        main->activateWindow();
    }
    ~MainWithForms()
    {
        main->mdiArea()->closeAllSubWindows();
        QCoreApplication::processEvents();
        delete main.data();
        ClearFormRegistry();
        DBTerminate();
    }
    QPointer<FrmMain> main;
};

// Puts the keyboard on the form's control of that name (or tool tip); "" leaves it where it is.
void focusOn(QWidget* form, const QString& name)
{
    if (name.isEmpty()) return;
    for (QWidget* c : form->findChildren<QWidget*>()) {
        if (c->objectName() == name || c->toolTip() == name) {
            c->setFocus();
            settle();
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no control ") + name));
}

// A key pressed where the keyboard is, as the user presses it. With Alt, the
// Alt key goes down (as a keyboard reports it, Alt held) and up around it, so
// the menu bar's Alt handling sees what it sees from a keyboard.
void pressWhereFocused(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers mods)
{
    const auto where = [fallback] { return QApplication::focusWidget() ? QApplication::focusWidget() : fallback; };
    const bool alt = mods & Qt::AltModifier;
    if (alt) {
        QKeyEvent over(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
        over.ignore();
        QApplication::sendEvent(where(), &over);
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
        QApplication::sendEvent(where(), &down);
    }
    QTest::keyClick(where(), key, mods);
    if (alt) {
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
        QApplication::sendEvent(where(), &up);
    }
    settle();
}

// A stand-in list form: its keys go through the list forms' handler.
class ListProbe : public QWidget {
public:
    QString ran;
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        listparts::ListActions a;
        a.add = [this] { ran = QStringLiteral("add"); };
        a.del = [this] { ran = QStringLiteral("delete"); };
        a.refresh = [this] { ran = QStringLiteral("refresh"); };
        a.print = [this] { ran = QStringLiteral("print"); };
        a.excel = [this] { ran = QStringLiteral("excel"); };
        if (!listparts::HandleListKey(e, a)) QWidget::keyPressEvent(e);
    }
};
// Shows the form a key test runs in: the accident dialog on accident mno
// (one person on it), a new vehicle, or a menu's child window; then puts the
// keyboard on its control named focus (a search list opening on entry closed
// by Escape, the keyboard staying there).
void openKeysForm(const QString& form, qint64 mno, const QString& focus, std::unique_ptr<RecordDialog>& dialog,
                  QWidget*& w)
{
    if (form == QLatin1String("FBSaGo_save")) {
        auto* d = new FBSaGo_save;
        dialog.reset(d);
        QVERIFY(d->SetFormMode(fmEdit, nullptr, QString::number(mno)));
        QCOMPARE(d->spList->maxRows(), 1);
    } else if (form == QLatin1String("FBCar_save")) {
        dialog.reset(new FBCar_save);
        QVERIFY(dialog->SetFormMode(fmNew, nullptr, {}));
    } else {
        QCOMPARE(OpenMenuForm(form), 1);
        settle();
        w = FindOpenForm(form);
    }
    if (dialog) {
        w = dialog.get();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }
    QVERIFY(w);
    focusOn(w, focus);
    if (ListBoxOf(QApplication::focusWidget())) pressWhereFocused(w, Qt::Key_Escape, Qt::NoModifier);
}
}  // namespace

class TestFormKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void recordDialogEnterOnButton_data();
    void recordDialogEnterOnButton();
    void ctrlF4ClosesWhereverTheFocusIs_data();
    void ctrlF4ClosesWhereverTheFocusIs();
    void childKeysComeFirst_data();
    void childKeysComeFirst();
    void enterEditsTheActiveRow_data();
    void enterEditsTheActiveRow();
    void unreadRecordOpensNoDialog_data();
    void unreadRecordOpensNoDialog();
    void registerKeysInAnyShiftState_data();
    void registerKeysInAnyShiftState();
    void formKeysBeforeDropDowns_data();
    void formKeysBeforeDropDowns();
    void formKeysOverAShownList_data();
    void formKeysOverAShownList();
    void f4OverAListShown_data();
    void f4OverAListShown();
    void sameItemTakenAgainIsNoChange_data();
    void sameItemTakenAgainIsNoChange();
};

void TestFormKeys::keys_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("action");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const QString noRow = QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    const QString unchanged = QStringLiteral("box: 수정한 자료가 없습니다.");
    const QString empty = QStringLiteral("notice: 검색된 결과가 없습니다.");
    // The course register binds F2, F4 and F5 alone (Shift does not matter).
    QTest::newRow("course F2") << "FBCos_save" << int(Qt::Key_F2) << none << unchanged;
    QTest::newRow("course Shift+F2") << "FBCos_save" << int(Qt::Key_F2) << shift << unchanged;
    QTest::newRow("course Ctrl+F2") << "FBCos_save" << int(Qt::Key_F2) << ctrl << QString();
    QTest::newRow("course F4") << "FBCos_save" << int(Qt::Key_F4) << none << noRow;
    QTest::newRow("course Ctrl+F4") << "FBCos_save" << int(Qt::Key_F4) << ctrl << QString();
    QTest::newRow("course Alt+F4") << "FBCos_save" << int(Qt::Key_F4) << alt << QString();
    QTest::newRow("course F5") << "FBCos_save" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("course Ctrl+F5") << "FBCos_save" << int(Qt::Key_F5) << ctrl << QString();
    // The entry-row base (the dispatch register).
    QTest::newRow("register F5") << "FSAttend_save" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("register Ctrl+F5") << "FSAttend_save" << int(Qt::Key_F5) << ctrl << QString();
    QTest::newRow("register F4") << "FSAttend_save" << int(Qt::Key_F4) << none << QStringLiteral("box: 삭제할 행을 먼저 선택하세요.");
    QTest::newRow("register Ctrl+F4") << "FSAttend_save" << int(Qt::Key_F4) << ctrl << QString();
    // The report frame.
    QTest::newRow("report F5") << "FR51040" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("report Ctrl+F5") << "FR51040" << int(Qt::Key_F5) << ctrl << QString();
    // The list forms.
    QTest::newRow("list F2") << "list" << int(Qt::Key_F2) << none << QStringLiteral("add");
    QTest::newRow("list Shift+F4") << "list" << int(Qt::Key_F4) << shift << QStringLiteral("delete");
    QTest::newRow("list F4 keypad") << "list" << int(Qt::Key_F4) << int(Qt::KeypadModifier) << QStringLiteral("delete");
    QTest::newRow("list Ctrl+F4") << "list" << int(Qt::Key_F4) << ctrl << QString();
    QTest::newRow("list Alt+F4") << "list" << int(Qt::Key_F4) << alt << QString();
    QTest::newRow("list Ctrl+F5") << "list" << int(Qt::Key_F5) << ctrl << QString();
    QTest::newRow("list F8") << "list" << int(Qt::Key_F8) << none << QStringLiteral("excel");
}

void TestFormKeys::keys()
{
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, action);
    TestEnv env;
    dbfix::openNew(env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    dbfix::exec(QStringLiteral("DELETE FROM tvcourse"));
    std::unique_ptr<QWidget> w;
    ListProbe* list = nullptr;
    if (form == QStringLiteral("FBCos_save")) w = std::make_unique<FBCos_save>();
    else if (form == QStringLiteral("FSAttend_save")) w = std::make_unique<FSAttend_save>();
    else if (form == QStringLiteral("FR51040")) w = std::make_unique<FR51040>();
    else w.reset(list = new ListProbe);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QString seen = pressAndSee(env, w.get(), key, Qt::KeyboardModifiers(mods));
    QCOMPARE(list ? list->ran : seen, action);
    w->close();
    QCoreApplication::processEvents();
    w.reset();
    DBTerminate();
}

void TestFormKeys::recordDialogEnterOnButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("box");
    QTest::newRow("닫기") << "btnClose" << true << QString();
    QTest::newRow("저장") << "btnSave" << false << QStringLiteral("[코드]은(는) 필수 입력 사항입니다.");
}

void TestFormKeys::recordDialogEnterOnButton()
{
    // Enter on a focused button of a record dialog presses it.
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(QString, box);
    TestEnv env;
    dbfix::openNew(env);
    g_sUserCode = QStringLiteral("00");
    {
        FBOffice_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
        dlg.htField(0)->SetText(QStringLiteral("0"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* b = dlg.findChild<QPushButton*>(button);
        QVERIFY(b);
        b->setFocus();
        QVERIFY(b->hasFocus());
        env.messages.shown.clear();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(dlg.isVisible(), !closes);
        if (closes) QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(env.messages.shown.isEmpty() ? QString() : env.messages.last(), box);
    }
    DBTerminate();
}

void TestFormKeys::ctrlF4ClosesWhereverTheFocusIs_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");  // a control's name; "" where the window opens
    // These open with the focus in their workplace list, a box that takes no typing.
    for (const char* f : {"FR71005", "FR22005", "FR32015", "FR32020", "FR32025", "FR41035"})
        QTest::newRow(f) << QString::fromLatin1(f) << QString();
    QTest::newRow("FR22005 in the grid") << QStringLiteral("FR22005") << QStringLiteral("spList");
    QTest::newRow("FBCar_admin in the workplace list") << QStringLiteral("FBCar_admin") << QStringLiteral("cmbAreaPart");
    QTest::newRow("FBCar_admin in the search word") << QStringLiteral("FBCar_admin") << QStringLiteral("htName");
}

// Ctrl+F4 right after a window opens closes it, whatever control has the keyboard.
void TestFormKeys::ctrlF4ClosesWhereverTheFocusIs()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    QCOMPARE(OpenMenuForm(form), 1);
    settle();
    QWidget* w = FindOpenForm(form);
    QVERIFY(w);
    focusOn(w, focus);
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f && w->isAncestorOf(f));
    const QString where = QString::fromLatin1(f->metaObject()->className()) + QLatin1Char(' ') + f->objectName();
    QPointer<QMdiSubWindow> sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    env.messages.shown.clear();
    pressWhereFocused(m.main, Qt::Key_F4, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(!sub, qPrintable(QStringLiteral("still open; the focus was in ") + where));
    QVERIFY(!FindOpenForm(form));
    QVERIFY2(env.messages.shown.isEmpty(), qPrintable(env.messages.last()));
}

void TestFormKeys::childKeysComeFirst_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");  // a control's name; "" where the window opens
    QTest::addColumn<int>("key");        // with Alt, unless the row's name says Ctrl
    QTest::addColumn<QString>("outcome");
    const QString remote = QStringLiteral("box: 원격지원서비스 주소가 설정되어 있지 않습니다.");
    const QString home = QStringLiteral("box: 고객지원센터 홈페이지 주소가 설정되어 있지 않습니다.");
    // The lists edit the selected record with Alt+E, wherever the keyboard is.
    for (const char* f : {"FBInsa_admin", "FBCar_admin", "FBSaGo_admin", "FBOffice_admin"}) {
        const QString dialog = QStringLiteral("dialog: ") + QString::fromLatin1(f).replace(QStringLiteral("_admin"), QStringLiteral("_save"));
        QTest::addRow("%s Alt+E", f) << QString::fromLatin1(f) << QString() << int(Qt::Key_E) << dialog;
        QTest::addRow("%s Alt+E in the grid", f) << QString::fromLatin1(f) << QStringLiteral("spList") << int(Qt::Key_E) << dialog;
        if (QByteArray(f) != "FBOffice_admin")
            QTest::addRow("%s Alt+E in the search word", f) << QString::fromLatin1(f) << QStringLiteral("htName") << int(Qt::Key_E) << dialog;
        // Keys the list does not use stay the menu bar's.
        QTest::addRow("%s Alt+H", f) << QString::fromLatin1(f) << QString() << int(Qt::Key_H) << home;
        QTest::addRow("%s Alt+T", f) << QString::fromLatin1(f) << QString() << int(Qt::Key_T) << QStringLiteral("menu: mnuTool");
        QTest::addRow("%s Alt+W", f) << QString::fromLatin1(f) << QString() << int(Qt::Key_W) << QStringLiteral("menu: mnuWindow");
    }
    QTest::newRow("FBInsa_admin Alt+E in the workplace list")
        << QStringLiteral("FBInsa_admin") << QStringLiteral("cmbAreaPart") << int(Qt::Key_E) << QStringLiteral("dialog: FBInsa_save");
    // The register's Ctrl+F4 deletes a detail row, also from its workplace list.
    QTest::newRow("FBInsa_admin Ctrl+F4 in the workplace list")
        << QStringLiteral("FBInsa_admin") << QStringLiteral("cmbAreaPart") << int(Qt::Key_F4)
        << QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    // A report has no Alt+E of its own: the menu bar's runs.
    QTest::newRow("FR22005 Alt+E") << QStringLiteral("FR22005") << QString() << int(Qt::Key_E) << remote;
    QTest::newRow("FR22005 Alt+H") << QStringLiteral("FR22005") << QString() << int(Qt::Key_H) << home;
    QTest::newRow("FR41035 Alt+T") << QStringLiteral("FR41035") << QString() << int(Qt::Key_T) << QStringLiteral("menu: mnuTool");
}

// A child window's own keys come first, wherever its keyboard is: its Alt keys
// before the menu bar's access keys (which still run where the active child
// does not use the key), its Ctrl+F4 before the window's closing.
void TestFormKeys::childKeysComeFirst()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, outcome);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    QCOMPARE(OpenMenuForm(form), 1);
    settle();
    QWidget* w = FindOpenForm(form);
    QVERIFY(w);
    focusOn(w, focus);
    QVERIFY(w->isAncestorOf(QApplication::focusWidget()));
    env.messages.shown.clear();
    env.modal.opened.clear();
    const bool ctrl = QByteArray(QTest::currentDataTag()).contains("Ctrl+");
    pressWhereFocused(m.main, Qt::Key(key), ctrl ? Qt::ControlModifier : Qt::AltModifier);
    QStringList seen;
    for (const QString& d : std::as_const(env.modal.opened)) seen << QStringLiteral("dialog: ") + d;
    for (const fake::ShownMessage& b : std::as_const(env.messages.shown)) seen << QStringLiteral("box: ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
    // A menu opened, or a menu bar left waiting for the keyboard.
    if (QAction* a = m.main->menuBar()->activeAction()) {
        const bool open = a->menu() && a->menu()->isVisible();
        seen << (open ? QStringLiteral("menu: ") + a->menu()->objectName() : QStringLiteral("menu bar active"));
        if (open) a->menu()->hide();
    }
    QCOMPARE(seen.join(QStringLiteral(" | ")), outcome);
    QVERIFY(FindOpenForm(form));
}

void TestFormKeys::enterEditsTheActiveRow_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FBOffice_admin", "FBInsa_admin", "FBCar_admin", "FBSaGo_admin"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Enter in a list edits the active row and leaves it active: the next Enter
// edits the same record again.
void TestFormKeys::enterEditsTheActiveRow()
{
    QFETCH(QString, form);
    TestEnv env;
    MainWithForms m(env);
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0002', '이영희', 1)"));
    dbfix::car(QStringLiteral("서울70바1002"), QStringLiteral("1002"));
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, dealdate) VALUES ('0002', 1, '2024-03-05')"));
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    QCOMPARE(OpenMenuForm(form), 1);
    settle();
    auto* list = qobject_cast<ListForm*>(FindOpenForm(form));
    QVERIFY(list);
    QVERIFY(list->spList->maxRows() >= 2);
    list->spList->setFocus();
    list->spList->setActiveCell(1, 1);
    settle();
    QList<int> edited;
    for (int i = 0; i < 2; ++i) {
        env.modal.push([&edited, list](QDialog*) {
            edited << list->spList->activeRow();
            return int(QDialog::Rejected);
        });
        pressWhereFocused(m.main, Qt::Key_Return, Qt::NoModifier);
    }
    QCOMPARE(edited, (QList<int>{1, 1}));
    QCOMPARE(list->spList->activeRow(), 1);
    QVERIFY(list->spList->hasFocus());
}

void TestFormKeys::unreadRecordOpensNoDialog_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FBOffice_admin", "FBInsa_admin", "FBCar_admin", "FBSaGo_admin", "FBInsa_sel", "FBCar_sel",
                          "FBInsa_admin detail"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Another PC holds the database when a list or a picker edits its row: the
// wait given up, the record was not read, and no dialog opens on it (blank
// or half filled). Once the other PC is done the same edit opens it.
void TestFormKeys::unreadRecordOpensNoDialog()
{
    QFETCH(QString, form);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    std::unique_ptr<QDialog> picker;
    std::function<void()> edit;
    if (form == QLatin1String("FBInsa_sel")) {
        auto* p = new FBInsa_sel;
        picker.reset(p);
        QVERIFY(p->FindRecords(QString(), QString()) >= 1);
        p->spList->setActiveCell(1, 1);
        edit = [p] { p->btnRecEdit_Click(); };
    } else if (form == QLatin1String("FBCar_sel")) {
        auto* p = new FBCar_sel;
        picker.reset(p);
        QVERIFY(p->FindRecords(QString(), QString()) >= 1);
        p->spList->setActiveCell(1, 1);
        edit = [p] { p->btnEdit_Click(); };
    } else if (form == QLatin1String("FBInsa_admin detail")) {
        dbfix::exec(QStringLiteral("INSERT INTO tvinsa_family (ucode, relate, name) VALUES ('0001', '처', '배우자')"));
        QCOMPARE(OpenMenuForm(QStringLiteral("FBInsa_admin")), 1);
        settle();
        auto* list = qobject_cast<FBInsa_admin*>(FindOpenForm(QStringLiteral("FBInsa_admin")));
        QVERIFY(list);
        QCOMPARE(list->spDetail[0]->maxRows(), 1);
        list->spDetail[0]->setActiveCell(1, 1);
        edit = [list] { list->btnDtlEdit_Click(); };
    } else {
        QCOMPARE(OpenMenuForm(form), 1);
        settle();
        auto* list = qobject_cast<ListForm*>(FindOpenForm(form));
        QVERIFY(list);
        QVERIFY(list->spList->maxRows() >= 1);
        list->spList->setFocus();
        list->spList->setActiveCell(1, 1);
        settle();
        edit = [&m] { pressWhereFocused(m.main, Qt::Key_Return, Qt::NoModifier); };
    }
    env.messages.shown.clear();
    env.modal.opened.clear();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        env.messages.answer(seam::kResCancel);
        edit();
    }
    QVERIFY2(env.modal.opened.isEmpty(), qPrintable(env.modal.opened.join(QLatin1Char(' '))));
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
    env.messages.shown.clear();
    env.modal.push([](QDialog*) { return int(QDialog::Rejected); });
    edit();
    QCOMPARE(env.modal.opened.size(), 1);
    QVERIFY(env.messages.shown.isEmpty());
}

void TestFormKeys::registerKeysInAnyShiftState_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("outcome");
    const int shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const QString add = QStringLiteral("dialog: FBInsa_save");
    const QString del = QStringLiteral("box: 선택된 자료를 정말로 삭제 하시겠습니까?");
    // 인사정보 등록: F2 and F4 act on the employee list in every shift state
    // but Ctrl alone, which acts on the detail tab.
    QTest::newRow("F2") << int(Qt::Key_F2) << 0 << add;
    QTest::newRow("Shift+F2") << int(Qt::Key_F2) << shift << add;
    QTest::newRow("Ctrl+Shift+F2") << int(Qt::Key_F2) << (ctrl | shift) << add;
    QTest::newRow("Alt+F2") << int(Qt::Key_F2) << alt << add;
    QTest::newRow("Ctrl+Alt+F2") << int(Qt::Key_F2) << (ctrl | alt) << add;
    QTest::newRow("Ctrl+F2") << int(Qt::Key_F2) << ctrl << QStringLiteral("dialog: FBInsa_save_sub1");
    QTest::newRow("F4") << int(Qt::Key_F4) << 0 << del;
    QTest::newRow("Ctrl+Shift+F4") << int(Qt::Key_F4) << (ctrl | shift) << del;
    QTest::newRow("Ctrl+F4") << int(Qt::Key_F4) << ctrl << QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    // The other keys keep to the keys alone or with Shift.
    QTest::newRow("Ctrl+Shift+F5") << int(Qt::Key_F5) << (ctrl | shift) << QString();
}

// The employee register's key table: what each shift state of F2 and F4 runs
// in the list.
void TestFormKeys::registerKeysInAnyShiftState()
{
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, outcome);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    QCOMPARE(OpenMenuForm(QStringLiteral("FBInsa_admin")), 1);
    settle();
    auto* list = qobject_cast<ListForm*>(FindOpenForm(QStringLiteral("FBInsa_admin")));
    QVERIFY(list);
    list->spList->setFocus();
    settle();
    env.messages.shown.clear();
    env.modal.opened.clear();
    env.modal.push([](QDialog*) { return int(QDialog::Rejected); });
    env.messages.answer(seam::kResNo);  // the delete question
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(mods));
    settle();
    QStringList seen;
    for (const QString& d : std::as_const(env.modal.opened)) seen << QStringLiteral("dialog: ") + d;
    for (const fake::ShownMessage& b : std::as_const(env.messages.shown)) seen << QStringLiteral("box: ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
    QCOMPARE(seen.join(QStringLiteral(" | ")), outcome);
    QVERIFY(FindOpenForm(QStringLiteral("FBInsa_admin")));
}

void TestFormKeys::formKeysBeforeDropDowns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");  // a control's name or tool tip
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("outcome");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const QString askDelete = QStringLiteral("box: 선택된 자료를 정말로 삭제 하시겠습니까?");
    const QString personDeleted = askDelete + QStringLiteral(" | persons: 0");
    const QString list = QStringLiteral("list");
    // The accident dialog: F4, whatever Shift or Ctrl, deletes the selected
    // person, also from 신고구분, where it opens, and from any other box.
    const QString report = QStringLiteral("cmbField_0");
    QTest::newRow("accident F4 in 신고구분") << "FBSaGo_save" << report << int(Qt::Key_F4) << none << personDeleted;
    QTest::newRow("accident Shift+F4 in 신고구분") << "FBSaGo_save" << report << int(Qt::Key_F4) << shift << personDeleted;
    QTest::newRow("accident Ctrl+F4 in 신고구분") << "FBSaGo_save" << report << int(Qt::Key_F4) << ctrl << personDeleted;
    QTest::newRow("accident F4 in an editable list") << "FBSaGo_save" << "cmbField_7" << int(Qt::Key_F4) << none << personDeleted;
    QTest::newRow("accident F4 in the workplace list") << "FBSaGo_save" << "cmbAreaPart" << int(Qt::Key_F4) << shift << personDeleted;
    QTest::newRow("accident F4 in a date box") << "FBSaGo_save" << "hdField_0" << int(Qt::Key_F4) << none << personDeleted;
    QTest::newRow("accident Shift+F4 in a date box") << "FBSaGo_save" << "hdField_0" << int(Qt::Key_F4) << shift << personDeleted;
    QTest::newRow("accident F4 in the driver's find box") << "FBSaGo_save" << "ufDriv" << int(Qt::Key_F4) << none << personDeleted;
    // Alt+Down is no key of the dialog's: the list opens.
    QTest::newRow("accident Alt+Down in 신고구분") << "FBSaGo_save" << report << int(Qt::Key_Down) << alt << list + QStringLiteral(" | persons: 1");
    // Alt+Up opens the list as Alt+Down does (never the item above).
    QTest::newRow("accident Alt+Up in 신고구분") << "FBSaGo_save" << report << int(Qt::Key_Up) << alt << list + QStringLiteral(" | persons: 1");
    // 인사정보 등록: F4 in any shift state but Ctrl deletes the employee.
    const QString matchMode = QStringLiteral("검색연산(Ctrl+F3)");
    QTest::newRow("employees F4 in the match-mode list") << "FBInsa_admin" << matchMode << int(Qt::Key_F4) << none << askDelete;
    QTest::newRow("employees Shift+F4 in the match-mode list") << "FBInsa_admin" << matchMode << int(Qt::Key_F4) << shift << askDelete;
    QTest::newRow("employees F4 in the search-field list") << "FBInsa_admin" << QStringLiteral("검색구분(Shift+F3)") << int(Qt::Key_F4) << none << askDelete;
    QTest::newRow("employees F4 in the workplace list") << "FBInsa_admin" << "cmbAreaPart" << int(Qt::Key_F4) << none << askDelete;
    QTest::newRow("employees Alt+Down in the match-mode list") << "FBInsa_admin" << matchMode << int(Qt::Key_Down) << alt << list;
    QTest::newRow("employees Alt+Up in the match-mode list") << "FBInsa_admin" << matchMode << int(Qt::Key_Up) << alt << list;
    // The course register's F4 from its version list.
    QTest::newRow("courses F4 in the version list") << "FBCos_save" << "cmbDate" << int(Qt::Key_F4) << none
                                                     << QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    // The dispatch register's F4 from its period box.
    QTest::newRow("dispatch F4 in the period") << "FSAttend_save" << "hmDate" << int(Qt::Key_F4) << none
                                                << QStringLiteral("box: 삭제할 행을 먼저 선택하세요.");
    // Forms with no F4 of their own: the list's own F4 and Alt+Down.
    QTest::newRow("report F4 in the workplace list") << "FR22005" << "cmbAreaPart" << int(Qt::Key_F4) << none << list;
    QTest::newRow("report Alt+Down in the workplace list") << "FR22005" << "cmbAreaPart" << int(Qt::Key_Down) << alt << list;
    QTest::newRow("vehicle dialog F4") << "FBCar_save" << "cmbField_0" << int(Qt::Key_F4) << none << list;
    QTest::newRow("vehicle dialog Alt+Down") << "FBCar_save" << "cmbField_0" << int(Qt::Key_Down) << alt << list;
    QTest::newRow("vehicle dialog Alt+Up") << "FBCar_save" << "cmbField_0" << int(Qt::Key_Up) << alt << list;
    QTest::newRow("report Alt+Up in the workplace list") << "FR22005" << "cmbAreaPart" << int(Qt::Key_Up) << alt << list;
}

// Where a form's key table gives a key an action, the form's action runs with
// the keyboard on a drop-down list or a date box, and the list stays closed;
// where it gives none, the list opens on F4 and Alt+Down as its own.
void TestFormKeys::formKeysBeforeDropDowns()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, outcome);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    const qint64 mno = dbfix::value(QStringLiteral("SELECT mno FROM tvsago_mast")).toLongLong();
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_people (mno, name, type1, type2) VALUES (?, '박영수', '1', '2')"), {mno});
    std::unique_ptr<RecordDialog> dialog;
    QWidget* w = nullptr;
    openKeysForm(form, mno, focus, dialog, w);
    if (QTest::currentTestFailed()) return;
    QWidget* f = QApplication::focusWidget();
    QVERIFY(f && w->isAncestorOf(f));
    auto* box = qobject_cast<QComboBox*>(f);
    if (!box && f->parentWidget()) box = qobject_cast<QComboBox*>(f->parentWidget());
    const int held = box ? box->currentIndex() : -1;
    env.messages.shown.clear();
    env.modal.opened.clear();
    env.messages.answer(form == QLatin1String("FBSaGo_save") ? seam::kResYes : seam::kResNo);
    pressWhereFocused(w, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QStringList seen;
    for (const QString& d : std::as_const(env.modal.opened)) seen << QStringLiteral("dialog: ") + d;
    for (const fake::ShownMessage& b : std::as_const(env.messages.shown))
        seen << QStringLiteral("box: ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
    if (box && box->view()->isVisible()) {
        seen << QStringLiteral("list");
        // Shown on the item the box held.
        QCOMPARE(box->currentIndex(), held);
        box->hidePopup();
    }
    if (form == QLatin1String("FBSaGo_save"))
        seen << QStringLiteral("persons: ") + QString::number(dbfix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {mno}));
    QCOMPARE(seen.join(QStringLiteral(" | ")), outcome);
    if (dialog) dialog->close();
    settle();
}

void TestFormKeys::formKeysOverAShownList_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");  // a drop-down box's name or tool tip
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("outcome");
    QTest::addColumn<bool>("keeps");     // the box keeps its item, whatever was highlighted
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier;
    const QString askDelete = QStringLiteral("box: 선택된 자료를 정말로 삭제 하시겠습니까?");
    // The accident dialog's F4 in any shift state deletes the selected
    // person, F2 saves the accident as the boxes hold it.
    const QString report = QStringLiteral("cmbField_0");
    QTest::newRow("accident Shift+F4") << "FBSaGo_save" << report << int(Qt::Key_F4) << shift
                                       << askDelete + QStringLiteral(" | persons: 0 | type1: 2") << true;
    QTest::newRow("accident Ctrl+F4") << "FBSaGo_save" << report << int(Qt::Key_F4) << ctrl
                                      << askDelete + QStringLiteral(" | persons: 0 | type1: 2") << true;
    QTest::newRow("accident F2") << "FBSaGo_save" << report << int(Qt::Key_F2) << none
                                 << QStringLiteral("saved | persons: 1 | type1: 2") << true;
    // Plain F4 too: the dialog's key table has it.
    QTest::newRow("accident F4") << "FBSaGo_save" << report << int(Qt::Key_F4) << none
                                 << askDelete + QStringLiteral(" | persons: 0 | type1: 2") << true;
    // A child window: 인사정보 등록's match-mode list.
    const QString matchMode = QStringLiteral("검색연산(Ctrl+F3)");
    QTest::newRow("employees Shift+F4") << "FBInsa_admin" << matchMode << int(Qt::Key_F4) << shift << askDelete << true;
    QTest::newRow("employees F4") << "FBInsa_admin" << matchMode << int(Qt::Key_F4) << none << askDelete << true;
    // A form without an F4 of its own: F4 is the list's, which takes the
    // highlighted item.
    QTest::newRow("report F4") << "FR22005" << "cmbAreaPart" << int(Qt::Key_F4) << none << QString() << false;
}

// With a drop-down's list shown and another item highlighted in it, a key the
// form's key table gives an action closes the list and runs that action, in a
// dialog as in a child window; the box keeps the item it held, whatever was
// highlighted.
void TestFormKeys::formKeysOverAShownList()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, outcome);
    QFETCH(bool, keeps);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    const qint64 mno = dbfix::value(QStringLiteral("SELECT mno FROM tvsago_mast")).toLongLong();
    dbfix::exec(QStringLiteral("UPDATE tvsago_mast SET type1 = '2' WHERE mno = ?"), {mno});
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_people (mno, name, type1, type2) VALUES (?, '박영수', '1', '2')"), {mno});
    std::unique_ptr<RecordDialog> dialog;
    QWidget* w = nullptr;
    openKeysForm(form, mno, focus, dialog, w);
    if (QTest::currentTestFailed()) return;
    QPointer<QComboBox> box = qobject_cast<QComboBox*>(QApplication::focusWidget());
    QVERIFY(box && w->isAncestorOf(box));
    const int held = box->currentIndex();
    QVERIFY(held >= 0);
    // Alt+Down shows the list; another item is highlighted there.
    pressWhereFocused(w, Qt::Key_Down, Qt::AltModifier);
    QTRY_VERIFY(box->view()->isVisible());
    QTest::keyClick(box->view(), held == box->count() - 1 ? Qt::Key_Home : Qt::Key_End);
    QVERIFY(box->view()->currentIndex().row() != held);
    env.messages.shown.clear();
    env.messages.answer(form == QLatin1String("FBSaGo_save") ? seam::kResYes : seam::kResNo);
    QTest::keyClick(box->view(), Qt::Key(key), Qt::KeyboardModifiers(mods));
    settle();
    QStringList seen;
    for (const fake::ShownMessage& b : std::as_const(env.messages.shown))
        seen << QStringLiteral("box: ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
    if (dialog && !dialog->isVisible()) seen << QStringLiteral("saved");
    if (form == QLatin1String("FBSaGo_save")) {
        seen << QStringLiteral("persons: ") + QString::number(dbfix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {mno}));
        seen << QStringLiteral("type1: ") + dbfix::value(QStringLiteral("SELECT type1 FROM tvsago_mast WHERE mno = ?"), {mno}).toString();
    }
    QCOMPARE(seen.join(QStringLiteral(" | ")), outcome);
    // The list closed, the box holding what it held.
    QVERIFY(box);
    QVERIFY(!box->view()->isVisible());
    if (keeps) QCOMPARE(box->currentIndex(), held);
    if (dialog) dialog->close();
    settle();
}

void TestFormKeys::f4OverAListShown_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("focus");  // a drop-down box's name; "" for the search field list a key focuses
    QTest::addColumn<int>("shows");      // the key (with its modifiers) that shows the list
    QTest::addColumn<QString>("outcome");
    const int shiftF3 = int(Qt::ShiftModifier) | Qt::Key_F3, ctrlF3 = int(Qt::ControlModifier) | Qt::Key_F3;
    const int altUp = int(Qt::AltModifier) | Qt::Key_Up;
    const QString askDelete = QStringLiteral("box: 선택된 자료를 정말로 삭제 하시겠습니까?");
    // The search lists show their list as soon as they get the keyboard.
    for (const char* form : {"FBInsa_admin", "FBSaGo_admin", "FBCar_admin"}) {
        QTest::addRow("%s Shift+F3", form) << form << QString() << shiftF3 << askDelete;
        QTest::addRow("%s Ctrl+F3", form) << form << QString() << ctrlF3 << askDelete;
    }
    QTest::newRow("FBCode_admin group list") << "FBCode_admin" << "cmbSect" << altUp << askDelete;
    QTest::newRow("FBSaGo_admin workplace list") << "FBSaGo_admin" << "cmbAreaPart" << altUp << askDelete;
    QTest::newRow("FBSaGo_admin kind list") << "FBSaGo_admin" << "cmbType" << altUp << askDelete;
    QTest::newRow("FBCos_save version list") << "FBCos_save" << "cmbDate" << altUp
                                             << QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    QTest::newRow("FSCarOil_save 지역코드") << "FSCarOil_save" << "cmbSHouse" << altUp
                                           << QStringLiteral("box: 삭제할 행을 먼저 선택하세요.");
}

// F4 with a form's drop-down list shown and another item highlighted there:
// the form's F4 runs (asking first), the list closes, and the box keeps the
// item it held.
void TestFormKeys::f4OverAListShown()
{
    QFETCH(QString, form);
    QFETCH(QString, focus);
    QFETCH(int, shows);
    QFETCH(QString, outcome);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    if (form == QLatin1String("FSCarOil_save"))
        dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '본창고'), (3, '주유소')"));
    if (form == QLatin1String("FBCos_save")) {
        dbfix::exec(QStringLiteral("INSERT INTO tvcourse (startdate, cos) VALUES ('2001-01-01', 7)"));
        dbfix::exec(QStringLiteral("INSERT INTO tvcourse (startdate, cos) VALUES ('2001-06-01', 7)"));
    }
    std::unique_ptr<RecordDialog> dialog;
    std::unique_ptr<FBCode_admin> codes;
    QWidget* w = nullptr;
    if (form == QLatin1String("FBCode_admin")) {
        // A dialog of its own, which the menu runs modally.
        codes = std::make_unique<FBCode_admin>();
        w = codes.get();
        codes->show();
        QVERIFY(QTest::qWaitForWindowActive(codes.get()));
        focusOn(w, focus);
    } else {
        openKeysForm(form, 0, focus, dialog, w);
    }
    if (QTest::currentTestFailed()) return;
    pressWhereFocused(w, Qt::Key(shows & ~int(Qt::KeyboardModifierMask)),
                      Qt::KeyboardModifiers(shows & int(Qt::KeyboardModifierMask)));
    QPointer<QComboBox> box = ListBoxOf(QApplication::focusWidget());
    QVERIFY2(box && w->isAncestorOf(box), "the list is shown");
    const int held = box->currentIndex();
    QVERIFY(box->count() > 1);
    QTest::keyClick(QApplication::focusWidget(), held == box->count() - 1 ? Qt::Key_Home : Qt::Key_End);
    QVERIFY(box->view()->currentIndex().row() != held);
    env.messages.shown.clear();
    env.messages.answer(seam::kResNo);
    pressWhereFocused(w, Qt::Key_F4, Qt::NoModifier);
    QStringList seen;
    for (const fake::ShownMessage& b : std::as_const(env.messages.shown))
        seen << QStringLiteral("box: ") + b.text.section(QStringLiteral("\r\n"), 0, 0);
    QCOMPARE(seen.join(QStringLiteral(" | ")), outcome);
    QVERIFY(box);
    QVERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentIndex(), held);
}

void TestFormKeys::sameItemTakenAgainIsNoChange_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("box");
    QTest::newRow("유류출고 지역코드") << "FSCarOil_save" << "cmbSHouse";
    QTest::newRow("차량별 주유명세서 지역코드") << "FR61020" << "cmbSHouse";
    QTest::newRow("공제계약 만기현황 계약") << "FR31035" << "cmbDate";
}

// A filter's list opened and closed on the item the box holds (Escape, Enter
// or a click on it) changes nothing: the lines listed stay. Another item
// empties the grid until the next query.
void TestFormKeys::sameItemTakenAgainIsNoChange()
{
    QFETCH(QString, form);
    QFETCH(QString, box);
    TestEnv env;
    MainWithForms m(env);
    QVERIFY(QTest::qWaitForWindowActive(m.main));
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '본창고'), (3, '주유소')"));
    QCOMPARE(OpenMenuForm(form), 1);
    settle();
    QWidget* w = FindOpenForm(form);
    auto* sp = w->findChild<grid::SpreadGrid*>(QStringLiteral("spList"));
    auto* combo = w->findChild<QComboBox*>(box);
    QVERIFY(sp && combo && combo->count() > 1);
    // A report on an empty database lists nothing; it stands for its lines.
    if (sp->maxRows() == 0) sp->setMaxRows(2);
    const int rows = sp->maxRows();
    const int held = combo->currentIndex();
    focusOn(w, box);
    const auto showList = [&] {
        pressWhereFocused(w, Qt::Key_Down, Qt::AltModifier);
        QVERIFY(combo->view()->isVisible());
        QCOMPARE(combo->view()->currentIndex().row(), held);
    };
    for (const char* close : {"Escape", "Enter", "Alt+Down", "click"}) {
        showList();
        if (QTest::currentTestFailed()) return;
        if (qstrcmp(close, "click") == 0) {
            // A release this soon after the list showed is the press that showed it.
            QTest::qWait(QApplication::doubleClickInterval() + 50);
            QAbstractItemView* view = combo->view();
            const QPoint at(view->viewport()->width() / 2, view->visualRect(view->model()->index(held, 0)).center().y());
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
            settle();
        } else {
            const QKeyCombination k = QKeySequence::fromString(QString::fromLatin1(close))[0];
            pressWhereFocused(w, k.key(), k.keyboardModifiers());
        }
        QVERIFY2(!combo->view()->isVisible(), close);
        QCOMPARE(combo->currentIndex(), held);
        QVERIFY2(sp->maxRows() == rows, close);
    }
    showList();
    pressWhereFocused(w, held + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
    pressWhereFocused(w, Qt::Key_Return, Qt::NoModifier);
    QVERIFY(combo->currentIndex() != held);
    QCOMPARE(sp->maxRows(), 0);
}

QTEST_MAIN(TestFormKeys)
#include "test_keys.moc"
