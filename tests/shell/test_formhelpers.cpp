#include "fakeseams.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "programfolder.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDateEdit>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QMenu>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QtTest>

class FormHelpersTest : public QObject {
    Q_OBJECT
private slots:
    void popupMenuItems();
    void popupMenuOnlyGreyMarker();
    void popupMenuReturnsCommand();
    void moveNearControl_data();
    void moveNearControl();
    void checkRequired_data();
    void checkRequired();
    void keyToTabMovesFocus();
    void formFocusReachesAControl_data();
    void formFocusReachesAControl();
    void cmbFindText();
    void cmbFindItemData();
    void openDialogRemembersFolder();
    void colorDialogCancel();
    void selOptionIdx();
    void enterInADialog_data();
    void enterInADialog();
    void enterInAChildWindow();
    void tabInAShownList_data();
    void tabInAShownList();
    void altUpOpensAndClosesAList_data();
    void altUpOpensAndClosesAList();
    void wheelTurnsOnlyAFocusedBox_data();
    void wheelTurnsOnlyAFocusedBox();
    void wheelFromTheWindowSystem_data();
    void wheelFromTheWindowSystem();
};

void FormHelpersTest::popupMenuItems()
{
    std::unique_ptr<QMenu> m(BuildPopupMenu({QStringLiteral("X"), QStringLiteral("-"),
                                             QStringLiteral("05시트내 【단축키】 목록"),
                                             QStringLiteral("01그리드 【줄높이】변경"),
                                             QStringLiteral("00메    뉴      닫    기"), QStringLiteral(" 7a칸")}));
    const auto acts = m->actions();
    QCOMPARE(acts.size(), 5);
    QVERIFY(acts[0]->isSeparator());
    QCOMPARE(acts[1]->text(), QStringLiteral("시트내 【단축키】 목록"));
    QCOMPARE(acts[1]->data().toInt(), 5);
    QVERIFY(!acts[1]->isEnabled());
    QCOMPARE(acts[2]->data().toInt(), 1);
    QVERIFY(acts[2]->isEnabled());
    QCOMPARE(acts[3]->data().toInt(), 0);
    QCOMPARE(acts[4]->data().toInt(), 7);
    QCOMPARE(acts[4]->text(), QStringLiteral("a칸"));
}

void FormHelpersTest::popupMenuOnlyGreyMarker()
{
    int shownItems = -1;
    SetPopupMenuRunner([&](QMenu* m, const QPoint&) {
        shownItems = int(m->actions().size());
        return 0;
    });
    QCOMPARE(ShowPopupMenu(nullptr, {QStringLiteral("X")}), 0);
    QCOMPARE(shownItems, 0);
    SetPopupMenuRunner({});
}

void FormHelpersTest::popupMenuReturnsCommand()
{
    SetPopupMenuRunner([](QMenu* m, const QPoint&) { return m->actions().at(1)->data().toInt(); });
    QCOMPARE(ShowPopupMenu(nullptr, {QStringLiteral("01가"), QStringLiteral("12나")}), 12);
    SetPopupMenuRunner({});
}

void FormHelpersTest::moveNearControl_data()
{
    QTest::addColumn<int>("h");
    QTest::addColumn<int>("v");
    QTest::addColumn<int>("xOff");
    QTest::addColumn<QPoint>("expected");  // in pixels, anchor at (100, 200) sized 200 x 20, pop-up 400 x 100
    QTest::newRow("centre below") << int(ppCenterH) << int(ppBelow) << 0 << QPoint(0, 220);
    QTest::newRow("left above") << int(ppLeft) << int(ppAbove) << 0 << QPoint(100, 100);
    QTest::newRow("right top") << int(ppRight) << int(ppTop) << 0 << QPoint(-100, 200);
    QTest::newRow("centre centre") << int(ppCenterH) << int(ppCenterV) << 0 << QPoint(0, 160);
    QTest::newRow("bad modes") << 9 << 1 << 0 << QPoint(0, 0);
    QTest::newRow("offset twips") << int(ppLeft) << int(ppBelow) << int(TwipsPerPixelX() * 10) << QPoint(110, 220);
}

void FormHelpersTest::moveNearControl()
{
    QFETCH(int, h);
    QFETCH(int, v);
    QFETCH(int, xOff);
    QFETCH(QPoint, expected);
    QWidget anchorWindow(nullptr, Qt::FramelessWindowHint);
    anchorWindow.setGeometry(100, 200, 200, 20);
    anchorWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchorWindow));
    if (anchorWindow.mapToGlobal(QPoint(0, 0)) != QPoint(100, 200)) QSKIP("the platform moved the window");
    QWidget popup;
    popup.resize(400, 100);
    MoveFormNearControl(&popup, &anchorWindow, h, v, xOff, 0);
    QCOMPARE(popup.pos(), expected);
}

void FormHelpersTest::checkRequired_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("zeroEmpty");
    QTest::addColumn<QString>("message");  // empty: nothing missing
    QTest::newRow("filled") << QStringLiteral("12가3456") << QStringLiteral("차량번호") << false << QString();
    QTest::newRow("zero allowed") << QStringLiteral("0") << QStringLiteral("코드") << false << QString();
    QTest::newRow("zero refused") << QStringLiteral("0") << QStringLiteral("코드") << true
                                  << QStringLiteral("[코드]은(는) 필수 입력 사항입니다.");
    QTest::newRow("empty captioned") << QString() << QStringLiteral("차량번호") << false
                                     << QStringLiteral("[차량번호]은(는) 필수 입력 사항입니다.");
    QTest::newRow("empty generic") << QString() << QString() << false << QStringLiteral("필수 입력사항을 입력하지 않았습니다.");
}

void FormHelpersTest::checkRequired()
{
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(bool, zeroEmpty);
    QFETCH(QString, message);
    TestEnv env;
    QLineEdit edit(text);
    QCOMPARE(CheckRequired(&edit, caption, zeroEmpty), !message.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(env.messages.shown.isEmpty());
    } else {
        QCOMPARE(env.messages.last(), message);
        QCOMPARE(env.messages.shown.last().title, QStringLiteral("필수입력"));
    }
}

void FormHelpersTest::keyToTabMovesFocus()
{
    QDialog form;
    auto* lay = new QVBoxLayout(&form);
    auto* a = new QLineEdit(&form);
    auto* b = new QLineEdit(&form);
    auto* c = new QCheckBox(&form);
    lay->addWidget(a);
    lay->addWidget(b);
    lay->addWidget(c);
    form.show();
    QApplication::setActiveWindow(&form);
    QVERIFY(QTest::qWaitForWindowActive(&form));
    a->setFocus();
    KeyToTab(13);
    QVERIFY(b->hasFocus());
    KeyToTab(40);
    QVERIFY(c->hasFocus());
    KeyToTab(38);
    QVERIFY(b->hasFocus());
    KeyToTab(65);
    QVERIFY(b->hasFocus());
    InstallEnterAsTab(&form);
    QTest::keyClick(b, Qt::Key_Return);
    QVERIFY(c->hasFocus());
}

void FormHelpersTest::cmbFindText()
{
    QComboBox cmb;
    cmb.addItems({QStringLiteral("01 부장"), QStringLiteral("02 과장"), QStringLiteral("Abc")});
    cmb.setCurrentIndex(1);
    QCOMPARE(CmbFindText(&cmb, QStringLiteral("02"), false), 1);
    QCOMPARE(CmbFindText(&cmb, QStringLiteral("abc"), false), -1);
    QCOMPARE(CmbFindText(&cmb, QStringLiteral("부장"), false), -1);
    QCOMPARE(cmb.currentIndex(), 1);
    QCOMPARE(CmbFindText(&cmb, QString(), true), -1);
    QCOMPARE(cmb.currentIndex(), -1);
    QCOMPARE(CmbFindText(&cmb, QStringLiteral("Ab"), true), 2);
    QCOMPARE(cmb.currentIndex(), 2);
}

void FormHelpersTest::cmbFindItemData()
{
    QComboBox cmb;
    cmb.addItem(QStringLiteral("가"), 3);
    cmb.addItem(QStringLiteral("나"), 7);
    cmb.setCurrentIndex(0);
    QCOMPARE(CmbFindItemData(&cmb, 7, true), 1);
    QCOMPARE(cmb.currentIndex(), 1);
    QCOMPARE(CmbFindItemData(&cmb, 9, true), -1);
    QCOMPARE(cmb.currentIndex(), 1);
}

void FormHelpersTest::openDialogRemembersFolder()
{
    TestEnv env;
    ResetLastOpenDir();
    env.fileDialogs.answers.push_back(QString());
    QCOMPARE(ShowOpenDialog(nullptr, QStringLiteral("메인 Logo이미지 선택"), QString()), QString());
    QCOMPARE(LastOpenDir(), env.home());
    QDir(env.home()).mkpath(QStringLiteral("Image"));
    const QString pick = env.home() + QStringLiteral("/Image/logo.jpg");
    env.fileDialogs.answers.push_back(pick);
    QCOMPARE(ShowOpenDialog(nullptr, QStringLiteral("메인 Logo이미지 선택"), QString()), pick);
    QCOMPARE(LastOpenDir(), env.home() + QStringLiteral("/Image"));
    env.fileDialogs.answers.push_back(QStringLiteral("noseparator.jpg"));
    QCOMPARE(ShowOpenDialog(nullptr, QString(), QString()), QStringLiteral("noseparator.jpg"));
    QCOMPARE(LastOpenDir(), env.home() + QStringLiteral("/Image"));
}

void FormHelpersTest::colorDialogCancel()
{
    TestEnv env;
    QCOMPARE(ShowColorDialog(nullptr, QStringLiteral("배경색상 선택"), 0x00FF8040), -1);
    env.modal.push([](QDialog* d) {
        d->accept();
        return int(QDialog::Accepted);
    });
    QCOMPARE(ShowColorDialog(nullptr, QStringLiteral("배경색상 선택"), 0x00FF8040), 0x00FF8040);
}

void FormHelpersTest::selOptionIdx()
{
    QWidget box;
    auto* r0 = new QRadioButton(&box);
    auto* r1 = new QRadioButton(&box);
    auto* r2 = new QRadioButton(&box);
    QCOMPARE(GetSelOptionIdx({r0, r1, r2}), 0);
    r2->setChecked(true);
    QCOMPARE(GetSelOptionIdx({r0, r1, r2}), 2);
}

void FormHelpersTest::formFocusReachesAControl_data()
{
    QTest::addColumn<bool>("focusedBefore");
    QTest::newRow("nothing focused yet: the first control") << false;
    QTest::newRow("a control focused by the form: it keeps it") << true;
}

// A window given the focus hands it to a control, as a form does: typing and
// arrow keys reach a control of the form, never the window area behind it.
void FormHelpersTest::formFocusReachesAControl()
{
    QFETCH(bool, focusedBefore);
    TestEnv env;
    QMdiArea area;
    area.resize(600, 400);
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    auto* form = new QWidget;
    auto* lay = new QVBoxLayout(form);
    auto* first = new QPushButton(QStringLiteral("코스개편"), form);
    auto* box = new QLineEdit(form);
    lay->addWidget(first);
    lay->addWidget(box);
    area.addSubWindow(form);
    if (focusedBefore) box->setFocus();
    FormFocus(form);
    QApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), focusedBefore ? static_cast<QWidget*>(box) : first);
}




namespace {
// A dialog with a default button, another button, a tool button, a check box
// and an option button; the buttons note their presses.
struct ButtonDialog : QDialog {
    QPushButton* ok = new QPushButton(QStringLiteral("확인"), this);
    QPushButton* other = new QPushButton(QStringLiteral("취소"), this);
    QToolButton* tool = new QToolButton(this);
    QCheckBox* check = new QCheckBox(QStringLiteral("저장"), this);
    QRadioButton* option = new QRadioButton(QStringLiteral("전체"), this);
    QStringList pressed;
    ButtonDialog()
    {
        auto* box = new QVBoxLayout(this);
        for (QWidget* w : std::initializer_list<QWidget*>{check, option, tool, other, ok}) box->addWidget(w);
        ok->setDefault(true);
        other->setAutoDefault(false);
        tool->setText(QStringLiteral("다음"));
        connect(ok, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("default"); });
        connect(other, &QPushButton::clicked, this, [this] { pressed << QStringLiteral("other"); });
        connect(tool, &QToolButton::clicked, this, [this] { pressed << QStringLiteral("tool"); });
    }
    QWidget* named(const QString& n)
    {
        if (n == QLatin1String("other")) return other;
        if (n == QLatin1String("tool")) return tool;
        if (n == QLatin1String("check")) return check;
        return option;
    }
};
// A box the wheel could turn, of the kind named ("list", "editable list",
// "spin box", "date box"), under parent; value reads what it shows.
QWidget* wheelBox(const QString& box, QWidget* parent, std::function<QString()>& value)
{
    if (box.endsWith(QLatin1String("list"))) {
        auto* c = new QComboBox(parent);
        c->setEditable(box.startsWith(QLatin1String("editable")));
        c->addItems({QStringLiteral("1 재직"), QStringLiteral("2 휴직"), QStringLiteral("3 퇴직")});
        c->setCurrentIndex(1);
        value = [c] { return c->currentText(); };
        return c;
    }
    if (box == QLatin1String("spin box")) {
        auto* sp = new QSpinBox(parent);
        sp->setValue(5);
        value = [sp] { return sp->text(); };
        return sp;
    }
    auto* d = new QDateEdit(QDate(2026, 12, 16), parent);
    value = [d] { return d->text(); };
    return d;
}
// A dialog with a scroll area taller than it: a line edit, then a wheel box
// of the kind named (wheelBox), held by a focusable widget of its own when
// held is set.
struct WheelPage {
    QDialog dlg;
    QScrollArea* area = nullptr;
    QLineEdit* other = nullptr;
    QWidget* holder = nullptr;
    QWidget* box = nullptr;
    std::function<QString()> value;

    WheelPage(const QString& kind, bool held)
    {
        area = new QScrollArea(&dlg);
        auto* page = new QWidget;
        auto* layout = new QVBoxLayout(page);
        other = new QLineEdit(page);
        layout->addWidget(other);
        QWidget* parent = page;
        if (held) {
            holder = new QWidget(page);
            holder->setFocusPolicy(Qt::StrongFocus);
            layout->addWidget(holder);
            parent = holder;
        }
        box = wheelBox(kind, parent, value);
        if (held) (new QVBoxLayout(holder))->addWidget(box);
        else layout->addWidget(box);
        layout->addSpacing(2000);
        area->setWidget(page);
        area->resize(300, 200);
        dlg.resize(320, 220);
        dlg.show();
    }
};
}  // namespace

void FormHelpersTest::enterInADialog_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
        const char* k = key == Qt::Key_Return ? "Return" : "Enter";
        // The focused push or tool button is pressed, not the default one.
        QTest::addRow("%s on a button", k) << QStringLiteral("other") << key << QStringLiteral("other");
        QTest::addRow("%s on a tool button", k) << QStringLiteral("tool") << key << QStringLiteral("tool");
        // A check box or an option button is not changed: the default button answers.
        QTest::addRow("%s on a check box", k) << QStringLiteral("check") << key << QStringLiteral("default");
        QTest::addRow("%s on an option button", k) << QStringLiteral("option") << key << QStringLiteral("default");
    }
}

// Enter in a dialog presses its focused push or tool button; from anything
// else (a check box, an option button) the dialog's default button.
void FormHelpersTest::enterInADialog()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);
    ButtonDialog dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    QWidget* at = dlg.named(focus);
    at->setFocus();
    QVERIFY(at->hasFocus());
    QTest::keyClick(at, Qt::Key(key), key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(dlg.pressed, QStringList{pressed});
    QVERIFY(!dlg.check->isChecked());
    QVERIFY(!dlg.option->isChecked());
}

// A child window of the window area is no dialog: Enter on its focused push
// or tool button presses that button all the same.
void FormHelpersTest::enterInAChildWindow()
{
    QMdiArea area;
    area.resize(600, 400);
    auto* form = new QWidget;
    auto* lay = new QVBoxLayout(form);
    auto* push = new QPushButton(QStringLiteral("추가 ^F2  "), form);
    auto* tool = new QToolButton(form);
    tool->setFocusPolicy(Qt::StrongFocus);
    lay->addWidget(push);
    lay->addWidget(tool);
    QStringList pressed;
    connect(push, &QPushButton::clicked, this, [&pressed] { pressed << QStringLiteral("push"); });
    connect(tool, &QToolButton::clicked, this, [&pressed] { pressed << QStringLiteral("tool"); });
    area.addSubWindow(form)->show();
    area.show();
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{push, tool}) {
        b->setFocus();
        QVERIFY(b->hasFocus());
        QTest::keyClick(b, Qt::Key_Return);
    }
    QCOMPARE(pressed, (QStringList{QStringLiteral("push"), QStringLiteral("tool")}));
}

void FormHelpersTest::tabInAShownList_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("pickMovesFocus");  // as a yearly report's year list refreshes and focuses its grid
    QTest::addColumn<QString>("lands");        // the control the focus goes to
    for (const bool editable : {false, true}) {
        const char* kind = editable ? "editable box" : "list box";
        QTest::addRow("Tab, %s", kind) << editable << int(Qt::Key_Tab) << false << QStringLiteral("after");
        QTest::addRow("Shift+Tab, %s", kind) << editable << int(Qt::Key_Backtab) << false << QStringLiteral("before");
        QTest::addRow("Tab, %s whose pick moves the focus", kind)
            << editable << int(Qt::Key_Tab) << true << QStringLiteral("grid");
        QTest::addRow("Shift+Tab, %s whose pick moves the focus", kind)
            << editable << int(Qt::Key_Backtab) << true << QStringLiteral("grid");
    }
}

// Tab in a dialog's drop-down box with its list shown takes the highlighted
// item as Enter does, closes the list and moves on; Shift+Tab moves back.
void FormHelpersTest::tabInAShownList()
{
    QFETCH(bool, editable);
    QFETCH(int, key);
    QFETCH(bool, pickMovesFocus);
    QFETCH(QString, lands);
    QDialog dlg;
    auto* before = new QLineEdit(&dlg);
    auto* box = new QComboBox(&dlg);
    auto* after = new QLineEdit(&dlg);
    auto* grid = new QLineEdit(&dlg);
    auto* last = new QLineEdit(&dlg);
    before->setObjectName(QStringLiteral("before"));
    after->setObjectName(QStringLiteral("after"));
    grid->setObjectName(QStringLiteral("grid"));
    last->setObjectName(QStringLiteral("last"));
    auto* layout = new QVBoxLayout(&dlg);
    for (QWidget* w : std::initializer_list<QWidget*>{before, box, after, grid, last}) layout->addWidget(w);
    box->setEditable(editable);
    box->addItems({QStringLiteral("1 대형"), QStringLiteral("2 중형"), QStringLiteral("3 소형")});
    QStringList picked;
    connect(box, &QComboBox::activated, &dlg, [&picked, box, grid, pickMovesFocus](int i) {
        picked << box->itemText(i);
        if (pickMovesFocus) grid->setFocus();
    });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    box->setFocus();
    box->showPopup();
    QTRY_VERIFY(box->view()->isVisible());
    QWindow* win = dlg.windowHandle();
    QTest::keyClick(win, Qt::Key_Down);
    QTest::keyClick(win, Qt::Key(key), key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == lands);
    QTest::qWait(50);  // a second move would come queued
    QCOMPARE(QApplication::focusWidget()->objectName(), lands);
    QVERIFY(!box->view()->isVisible());
    QCOMPARE(box->currentText(), QStringLiteral("2 중형"));
    QCOMPARE(picked, QStringList{QStringLiteral("2 중형")});
}

void FormHelpersTest::altUpOpensAndClosesAList_data()
{
    QTest::addColumn<bool>("editable");
    QTest::addColumn<QList<int>>("keys");  // key | modifiers, pressed in turn
    QTest::addColumn<bool>("shown");       // the list shown after them
    QTest::addColumn<QString>("item");     // the box's item then
    QTest::addColumn<QStringList>("picked");
    const int up = Qt::Key_Up, down = Qt::Key_Down, alt = int(Qt::AltModifier), f4 = Qt::Key_F4;
    const QString held = QStringLiteral("2 중학교"), above = QStringLiteral("1 국민학교");
    for (const bool editable : {false, true}) {
        const char* kind = editable ? "editable box" : "list box";
        // Alt+Up opens the list as Alt+Down does; the item stays.
        QTest::addRow("alt+up, %s", kind) << editable << QList<int>{alt | up} << true << held << QStringList();
        QTest::addRow("alt+down, %s", kind) << editable << QList<int>{alt | down} << true << held << QStringList();
        // And closes it as Alt+Down does, taking the highlighted item.
        QTest::addRow("alt+up, alt+up, %s", kind) << editable << QList<int>{alt | up, alt | up} << false << held
                                                  << QStringList{held};
        QTest::addRow("alt+up, up, alt+up, %s", kind) << editable << QList<int>{alt | up, up, alt | up} << false
                                                      << above << QStringList{above};
        QTest::addRow("alt+down, up, alt+up, %s", kind) << editable << QList<int>{alt | down, up, alt | up} << false
                                                        << above << QStringList{above};
        QTest::addRow("alt+up, up, alt+down, %s", kind) << editable << QList<int>{alt | up, up, alt | down} << false
                                                        << above << QStringList{above};
        // A dialog without an F4 of its own: F4 is the list's.
        QTest::addRow("alt+up, up, f4, %s", kind) << editable << QList<int>{alt | up, up, f4} << false << above
                                                  << QStringList{above};
        QTest::addRow("f4, up, f4, %s", kind) << editable << QList<int>{f4, up, f4} << false << above
                                              << QStringList{above};
    }
}

// Alt+Up in a dialog's drop-down box opens its list and closes it again as
// Alt+Down does: with the list shut it never steps to the item above.
void FormHelpersTest::altUpOpensAndClosesAList()
{
    QFETCH(bool, editable);
    QFETCH(QList<int>, keys);
    QFETCH(bool, shown);
    QFETCH(QString, item);
    QFETCH(QStringList, picked);
    QDialog dlg;
    auto* box = new QComboBox(&dlg);
    (new QVBoxLayout(&dlg))->addWidget(box);
    box->setEditable(editable);
    box->addItems({QStringLiteral("1 국민학교"), QStringLiteral("2 중학교"), QStringLiteral("3 고등학교")});
    box->setCurrentIndex(1);
    QStringList seen;
    connect(box, &QComboBox::activated, &dlg, [&seen, box](int i) { seen << box->itemText(i); });
    dlg.show();
    QVERIFY(QTest::qWaitForWindowActive(&dlg));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus() || (box->lineEdit() && box->lineEdit()->hasFocus()));
    for (int k : keys) {
        QTest::keyClick(dlg.windowHandle(), Qt::Key(k & ~int(Qt::KeyboardModifierMask)),
                        Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QCoreApplication::processEvents();
    }
    QCOMPARE(box->view()->isVisible(), shown);
    QCOMPARE(box->currentText(), item);
    QCOMPARE(seen, picked);
    if (shown) box->hidePopup();
}

void FormHelpersTest::wheelTurnsOnlyAFocusedBox_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("focused");
    for (const char* box : {"list", "editable list", "spin box", "date box"}) {
        QTest::addRow("%s without the keyboard", box) << QString::fromLatin1(box) << false;
        QTest::addRow("%s with the keyboard", box) << QString::fromLatin1(box) << true;
    }
}

// A turn of the wheel over a box without the keyboard leaves the box as it
// was and scrolls the area it lies in; a box with the keyboard turns.
void FormHelpersTest::wheelTurnsOnlyAFocusedBox()
{
    QFETCH(QString, box);
    QFETCH(bool, focused);
    WheelPage page(box, false);
    QVERIFY(QTest::qWaitForWindowActive(&page.dlg));
    QScrollArea* area = page.area;
    QLineEdit* other = page.other;
    QWidget* w = page.box;
    const auto& value = page.value;
    (focused ? w : other)->setFocus();
    QVERIFY(w->hasFocus() == focused);
    const QString before = value();
    QScrollBar* bar = area->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // The pointer over the box's own editor where it has one, as a user's is
    // (a turn sent by hand goes no further than where it is sent: the box
    // itself takes it when it has the keyboard).
    QWidget* inner = w->childAt(w->rect().center());
    QWidget* under = inner && !focused ? inner : w;
    const QPoint at = under->rect().center();
    QWheelEvent turn(at, under->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &turn);
    if (focused) {
        QVERIFY2(value() != before, qPrintable(value()));
    } else {
        QCOMPARE(value(), before);
        QVERIFY(!w->hasFocus());
        QVERIFY(bar->value() > 0);
    }
}

void FormHelpersTest::wheelFromTheWindowSystem_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("focus");   // what has the keyboard when the wheel turns over the box
    for (const char* box : {"list", "editable list", "spin box", "date box"})
        for (const char* focus : {"another box", "the scroll area", "the widget holding it"})
            QTest::addRow("%s, keyboard on %s", box, focus) << QString::fromLatin1(box) << QString::fromLatin1(focus);
    QTest::newRow("editable list, keyboard in its own editor") << QStringLiteral("editable list")
                                                               << QStringLiteral("its editor");
}

// A turn of the wheel as the window system gives it (to the window, which
// hands it to the widget under the pointer, focusing one that takes the
// wheel's focus): no list or spin box of a shown form takes the keyboard or
// turns, whether the keyboard is on another box or on what holds the box;
// one whose own editor has the keyboard turns.
void FormHelpersTest::wheelFromTheWindowSystem()
{
    QFETCH(QString, box);
    QFETCH(QString, focus);
    WheelPage page(box, true);
    QVERIFY(QTest::qWaitForWindowActive(&page.dlg));
    QDialog& dlg = page.dlg;
    QScrollArea* area = page.area;
    QLineEdit* other = page.other;
    QWidget* holder = page.holder;
    QWidget* w = page.box;
    const auto& value = page.value;
    QWidget* keyboard = focus == QLatin1String("another box")       ? other
                        : focus == QLatin1String("the scroll area") ? static_cast<QWidget*>(area)
                                                                    : holder;
    if (focus == QLatin1String("its editor")) {
        // Not handed on to the box, as a box made of parts may keep it.
        auto* editor = static_cast<QComboBox*>(w)->lineEdit();
        editor->setFocusProxy(nullptr);
        keyboard = editor;
    }
    keyboard->setFocus();
    QCOMPARE(QApplication::focusWidget(), keyboard);
    const QString before = value();
    const QPoint at = w->mapTo(&dlg, w->rect().center());
    QWheelEvent turn(at, dlg.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QSpontaneKeyEvent::setSpontaneous(&turn);
    qApp->notify(dlg.windowHandle(), &turn);
    QCOMPARE(QApplication::focusWidget(), keyboard);
    if (keyboard->parentWidget() == w) QVERIFY2(value() != before, qPrintable(value()));
    else QCOMPARE(value(), before);
}

QTEST_MAIN(FormHelpersTest)
#include "test_formhelpers.moc"
