#include "shellfixture.h"

#include "backup.h"
#include "formhelpers.h"
#include "login.h"
#include "mainwindow.h"
#include "menutable.h"
#include "popnotice.h"
#include "programfolder.h"
#include "titlebar.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QVBoxLayout>
#include <memory>

namespace {

// A stand-in screen that counts how often it was made.
int g_made = 0;
// The count goes up when the factory runs, not when the screen is registered. So a refused menu
// item leaves g_made at 0, and bringing an open window forward does not raise it.
void registerProbe(const QString& name, FormKind kind = FormKind::MdiChild)
{
    // The name and kind are captured by value, because the factory runs later, when the screen is
    // opened, and this call has long returned by then.
    RegisterForm(
        name,
        [name, kind]() -> QWidget* {
            ++g_made;
            if (kind == FormKind::Modal) {
                auto* d = new QDialog;
                d->setWindowTitle(name);
                return d;
            }
            // The prefix makes the title differ from the form's name, so a test can tell a title
            // from an object name. captionWithMaximisedChild() expects it in the main window's
            // caption.
            auto* w = new QWidget;
            w->setWindowTitle(QStringLiteral("[토반]") + name);
            return w;
        },
        kind);
}

// A stand-in screen with a field, which may bind Ctrl+F4 itself or refuse to close.
class KeyProbe : public QWidget {
public:
    // When set, the form takes Ctrl+F4 for itself and the key must not close its window.
    bool ownCtrlF4 = false;
    // When set, close() on the form fails. A test that sets it clears it again later, so that the
    // window can be closed.
    bool refuseClose = false;
    // Counts the Ctrl+F4 presses that the form kept for itself; it stays 0 while ownCtrlF4 is
    // false.
    int ownPressed = 0;
    // Gives the form a child that can hold the focus, so a key starts in the field and climbs to
    // the form's keyPressEvent() only when the field leaves it unused.
    QLineEdit* field = new QLineEdit(this);

protected:
    // A key the form takes ends here, because the event stays accepted. The base handler ignores
    // other keys, which lets them climb on to the frame and the main window.
    void keyPressEvent(QKeyEvent* e) override
    {
        if (ownCtrlF4 && e->key() == Qt::Key_F4 && e->modifiers() == Qt::ControlModifier) {
            ++ownPressed;
            return;
        }
        QWidget::keyPressEvent(e);
    }
    // A close event arrives accepted, so doing nothing lets the form close; ignoring it makes
    // close() return false and keeps the window.
    void closeEvent(QCloseEvent* e) override
    {
        if (refuseClose) e->ignore();
    }
};

// Presses a key where the keyboard is, as a user would.
void pressKey(QWidget* fallback, Qt::Key key, Qt::KeyboardModifiers mods)
{
    // The focus is looked up at the moment of the press, so after a key has switched windows the
    // next one lands in the new window. The fallback serves when nothing has the focus.
    QWidget* to = QApplication::focusWidget();
    QTest::keyClick(to ? to : fallback, key, mods);
}

// Answers the exit-time backup dialog with one of its buttons, clicked.
fake::Modal::Script exitButton(int choice)
{
    // The script runs later, when the dialog opens, so the choice is captured by value. The button
    // is found by its object name, which is "cmdResult" followed by the number of the choice.
    return [choice](QDialog* d) {
        if (auto* b = d->findChild<QPushButton*>(QStringLiteral("cmdResult") + QString::number(choice)))
            QTest::mouseClick(b, Qt::LeftButton);
        // Read after the click, so it is the result that the button's own handler left in the
        // dialog.
        return d->result();
    };
}

// Answers the exit-time backup dialog with its "no backup" button.
fake::Modal::Script noBackup() { return exitButton(bcNoBackup); }

// Hidden files are listed as well, so a hidden one would count too. One finished backup adds two
// entries, the copy and its key, which is why the tests compare with 2.
QStringList backups(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("dbMain_*")}, QDir::Files | QDir::Hidden);
}

// What a run of the tool gave back: its exit code and its error output, which the callers show
// when the code is not 0.
struct AdminRun {
    // Stays -1 when the tool could not be started, so that case never looks like the success code
    // 0.
    int code = -1;
    QString err;
};

// The admin tool, run as the README tells the administrator to run it.
AdminRun admin(const QString& home, const QStringList& args)
{
    QProcess p;
    // The arguments go over as a list, without a shell, so a home folder with spaces in its path
    // needs no quoting. The --home option comes before the command.
    p.start(QStringLiteral(TOVAN_ADMIN_EXE), QStringList{QStringLiteral("--home"), home} + args);
    if (!p.waitForStarted()) return {};
    // Ends the tool's standard input, so a read from it meets the end of the input instead of
    // waiting for someone to type.
    p.closeWriteChannel();
    p.waitForFinished(60000);
    // A crash has no useful exit code, so it is turned into -1 as well; the callers need only
    // compare with 0.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

}  // namespace

// Qt Test runs the private slots: initTestCase() once, then init() and cleanup() around each test
// and around each row of a test with data. A slot ending in _data supplies the rows for the slot
// of the same name. A failed check returns from its slot at once, and cleanup() still runs after
// it, so the state of the program is reset either way.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup() { resetProgramState(); }
    void cleanupTestCase() { env.reset(); }

    void menusHoldEveryItem();
    void unregisteredItemsDisabled();
    void refusedMenuShowsMessage();
    void secondRequestBringsOpenWindowForward();
    void attendanceViewUsesItsOwnKey();
    void closedFormTakesItsFrame();
    void windowMenuNumbersTheFirstNine();
    void toolbarRunsMenuItems();
    void modalFormRunsThroughSeam();
    void backupRefusedOnClient();
    void dataToolsNeedTheirRight_data();
    void dataToolsNeedTheirRight();
    void refusedDiskBackupBackToExitDialog();
    void cancelledExitKeepsChildren();
    void formKeptOpenCancelsExit();
    void exitClosesChildrenAndConnection();
    void realWindowLoginWithKeystrokes();
    void noticeGoesThroughSeam();
    void koreanLanguage();
    void childWindowKeys_data();
    void childWindowKeys();
    void systemMenuKey();
    void menuAccessKeysAfterTheChilds_data();
    void menuAccessKeysAfterTheChilds();
    void keysWithAListShown_data();
    void keysWithAListShown();
    void closedChildGivesWayToTheOneBefore_data();
    void closedChildGivesWayToTheOneBefore();
    void ctrlTabInChildsDialog_data();
    void ctrlTabInChildsDialog();
    void captionWithMaximisedChild_data();
    void captionWithMaximisedChild();
    void windowBroughtForwardKeepsItsFocus_data();
    void windowBroughtForwardKeepsItsFocus();
    void firstClickAfterResizeActs_data();
    void firstClickAfterResizeActs();

private:
    // Opens the window without the login dialog, as "00" (the administrator) or "01" (KIM). The
    // pointer is not owned by the caller, and an exit that goes through deletes the window.
    FrmMain* openMain(const QString& userCode);
    // KIM holds no right of this key (whatever a test before left).
    void revokeFromKim(const QString& key)
    {
        // The menu names are looked up in capitals, so the key is raised first. With no such menu
        // in the table, the inner query is empty and nothing is deleted.
        Conn().execOrThrow(QStringLiteral("DELETE FROM priv_menu WHERE ucode = '01' AND menuid IN"
                                          " (SELECT menuid FROM app_menu WHERE menuname = ?)"),
                           {key.toUpper()});
    }
    // Made in initTestCase() and let go in cleanupTestCase(), so the tests share one home folder
    // and one database. A right granted in one test is still there in the next unless it is taken
    // back.
    std::unique_ptr<TestEnv> env;
};

void MainWindowTest::initTestCase()
{
    // The order matters: the environment supplies the home folder, the installation is laid down
    // in it, and only then can InitApp() start from it and the user be added.
    env = std::make_unique<TestEnv>();
    QVERIFY(makeInstallation(env->home()));
    QVERIFY(InitApp());
    addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("김기사"), QStringLiteral("pw"));
    // The setup's connection is not kept for the tests, since init() calls InitApp() again before
    // each of them.
    DBTerminate();
    // KIM may see one attendance view, and nothing else.
    const AdminRun granted = admin(env->home(), {QStringLiteral("grant"), QStringLiteral("kim"), QStringLiteral("FR51025")});
    // The tool's error output becomes the failure text, so a grant that did not work says why.
    QVERIFY2(granted.code == 0, qPrintable(granted.err));
}

void MainWindowTest::init()
{
    // The program is started anew for each test and each data row, since cleanup() has reset it
    // after the one before.
    QVERIFY(InitApp());
    // The fakes live as long as the environment. A message left over would spoil the counts, and
    // an answer or script left unused would be taken by the next test's first box.
    env->messages.shown.clear();
    env->messages.answers.clear();
    env->modal.scripts.clear();
    env->modal.opened.clear();
    env->fileDialogs.answers.clear();
    ResetBackupDone();
    // Tests compare this count with exact numbers, so it has to start at 0 for each one.
    g_made = 0;
}

FrmMain* MainWindowTest::openMain(const QString& userCode)
{
    // Set before the window is made, because the rights are checked for the user named here.
    // realWindowLoginWithKeystrokes() goes through the login dialog instead.
    g_sUserCode = userCode;
    return ShowMainWindow();
}

// Holds the menu table against the menus built from it: the table says what should be there, and
// the window is asked for the action of each visible entry.
void MainWindowTest::menusHoldEveryItem()
{
    FrmMain* w = openMain(QStringLiteral("00"));
    QStringList tops;
    for (QAction* a : w->menuBar()->actions()) tops << a->text();
    // The lists are compared in order and with their "&" marks, so a moved menu or a changed
    // access key fails here too.
    QCOMPARE(tops, QStringList({QStringLiteral("기초관리"), QStringLiteral("인사관리"), QStringLiteral("차량관리"),
                                QStringLiteral("사고관리"), QStringLiteral("근태관리"), QStringLiteral("유류관리"),
                                QStringLiteral("종합보고서"), QStringLiteral("보조관리(&T)"),
                                QStringLiteral("원격지원(&E)"), QStringLiteral("홈페이지(&H)"), QStringLiteral("창(&W)"),
                                QStringLiteral("종료(&X)")}));
    int items = 0;
    for (const MenuItemDef& d : MainMenuItems()) {
        // Separators and hidden entries have no action to look for, so the total below counts the
        // visible entries only.
        if (d.isSeparator() || d.hidden) continue;
        ++items;
        QAction* a = w->menuAction(d.key);
        QVERIFY2(a, qPrintable(d.key));
        QCOMPARE(a->text(), d.caption);
    }
    QCOMPARE(items, 45);
    // An item's key and the form it opens can differ: the key FR51030 opens the form FR51032.
    // Rights go by the key, windows by the form.
    QCOMPARE(FindMenuItemByKey(QStringLiteral("FR51030"))->form, QStringLiteral("FR51032"));
    QCOMPARE(w->firmNamePanel()->text(), QStringLiteral("(주)토반고속"));
    QCOMPARE(w->statusPanel(4)->text(), g_sDBFile);
    QCOMPARE(w->statusPanel(2)->text(), QStringLiteral("월"));  // 2026-12-14 of the test clock
    QVERIFY(w->windowTitle().startsWith(QStringLiteral("차량.인사관리 Ver.")));
    // The caption joins its two parts with a fixed run of spaces, which is part of the comparison.
    QVERIFY(w->windowTitle().endsWith(QStringLiteral("           홈페이지 - ") + kTestHomePage));
    QStringList buttons;
    for (const ToolbarButtonDef& b : MainToolbarButtons()) {
        QVERIFY(w->toolbarAction(b.key));
        buttons << b.key;
    }
    QCOMPARE(buttons.size(), 8);
}

void MainWindowTest::unregisteredItemsDisabled()
{
    // Registered before the window opens, because the menus take their first state from the
    // screens known at that time.
    registerProbe(QStringLiteral("FBInsa_admin"));
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(w->menuAction(QStringLiteral("FBInsa_admin"))->isEnabled());
    // A toolbar button follows the screen behind it: this one is on because FBInsa_admin is
    // registered, and 차량등록 below is off because FBCar_admin is not.
    QVERIFY(w->toolbarAction(QStringLiteral("인사등록"))->isEnabled());
    QVERIFY(!w->menuAction(QStringLiteral("FBCar_admin"))->isEnabled());
    QVERIFY(!w->toolbarAction(QStringLiteral("차량등록"))->isEnabled());
    // The backup is a tool of the main window and needs no registered screen, so its button is on
    // although no form was registered for it.
    QVERIFY(w->toolbarAction(QStringLiteral("자료백업"))->isEnabled());
    // A screen registered later is enabled when the menus refresh.
    registerProbe(QStringLiteral("FBCar_admin"));
    // The window already stands, so its actions are brought up to date by this call after the late
    // registration.
    w->RefreshMenuStates();
    QVERIFY(w->menuAction(QStringLiteral("FBCar_admin"))->isEnabled());
}

void MainWindowTest::refusedMenuShowsMessage()
{
    // Without the registration the item would be disabled, and triggering a disabled action does
    // nothing, so no message would come either.
    registerProbe(QStringLiteral("FR41033"));
    FrmMain* w = openMain(QStringLiteral("01"));
    // KIM lacks the right, yet the item can be chosen: the refusal comes when it is run, as a
    // message, and not as a greyed item.
    w->menuAction(QStringLiteral("FR41033"))->trigger();
    QCOMPARE(env->messages.last(), QStringLiteral("해당메뉴[[토반]지출내역현황] 사용권한이 없습니다."));
    // No form was made, so the right is checked before the factory is called.
    QCOMPARE(g_made, 0);
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
}

void MainWindowTest::secondRequestBringsOpenWindowForward()
{
    registerProbe(QStringLiteral("FBSaGo_admin"));
    registerProbe(QStringLiteral("FR41015"));
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    // The list comes in the order of opening unless asked otherwise, so the first entry is
    // FBSaGo_admin, which is not the active window at this point.
    QMdiSubWindow* first = w->mdiArea()->subWindowList().first();
    // Minimised as well, so the request has to restore the window and not merely activate it.
    first->showMinimized();
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    // Three requests, two forms made: the last one found its window open and did not call the
    // factory.
    QCOMPARE(g_made, 2);
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    QVERIFY(!first->isMinimized());
    QCOMPARE(w->mdiArea()->activeSubWindow(), first);
    // The probe sets only a title, so the object name was given when the form was opened. It
    // carries the form's name, and other tests identify windows by it.
    QCOMPARE(first->widget()->objectName(), QStringLiteral("FBSaGo_admin"));
}

void MainWindowTest::closedFormTakesItsFrame()
{
    registerProbe(QStringLiteral("FBSaGo_admin"));
    registerProbe(QStringLiteral("FR41015"));
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    // The guarded pointer turns null when the frame is deleted, which a plain pointer could not
    // show.
    QPointer<QMdiSubWindow> frame = w->mdiArea()->subWindowList().first();
    // The form's own close (its 닫기 button) ends its frame as well.
    QVERIFY(frame->widget()->close());
    // Deletions asked for with deleteLater() wait for the event loop, which this test does not
    // return to, so they are sent by hand. Deleting one object can queue the next, hence several
    // rounds.
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(frame.isNull());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->mdiArea()->subWindowList().first()->widget()->objectName(), QStringLiteral("FR41015"));
    // Opened again, it gets one new frame.
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 2);
    // Two forms were made at the start and one more after the close, so the closed form was not
    // used again.
    QCOMPARE(g_made, 3);
}

void MainWindowTest::windowMenuNumbersTheFirstNine()
{
    QStringList keys;
    for (const MenuItemDef& d : MainMenuItems()) {
        // Takes ten different items whose key is also the form's name, so that registering a probe
        // under that name is enough for the key to open it.
        if (d.isSeparator() || d.hidden || keys.contains(d.key) || d.key != d.form) continue;
        registerProbe(d.form);
        keys << d.key;
        if (keys.size() == 10) break;
    }
    FrmMain* w = openMain(QStringLiteral("00"));
    for (const QString& k : keys) w->RunMenuItem(k);
    const QList<QMdiSubWindow*> subs = w->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 10);
    // A title with an ampersand: in a menu text a single one would mark an access key, so the menu
    // has to double it, and "A&B" is expected as "A&&B".
    subs.first()->setWindowTitle(QStringLiteral("A&B"));
    QMenu* menu = w->menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
    QVERIFY(menu);
    // The window list is filled in when the menu is about to open. Emitting the signal fills it
    // without showing a popup.
    emit menu->aboutToShow();
    QStringList texts;
    for (QAction* a : menu->actions())
        if (!a->isSeparator()) texts << a->text();
    QStringList expected{QStringLiteral("모든 창 닫기(&C)"), QStringLiteral("&1 A&&B")};
    // The entry at index 1 becomes "&2 " and its title, and so on up to index 8 with "&9 ".
    for (int i = 1; i < 9; ++i) expected << QStringLiteral("&") + QString::number(i + 1) + QLatin1Char(' ') + subs[i]->windowTitle();
    // The tenth window is listed by its title alone, because a single digit cannot stand for it.
    expected << subs[9]->windowTitle();
    QCOMPARE(texts, expected);
}

void MainWindowTest::attendanceViewUsesItsOwnKey()
{
    registerProbe(QStringLiteral("FR51027"));
    FrmMain* w = openMain(QStringLiteral("00"));
    // The key FR51025 opens the form FR51027, so the probe is registered under the form's name and
    // the item is run by its key.
    w->RunMenuItem(QStringLiteral("FR51025"));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->mdiArea()->subWindowList().first()->widget()->objectName(), QStringLiteral("FR51027"));
    // The rights table must hold the menu under its key and have no second entry under the form's
    // name. Otherwise a right granted for the key would not cover the window that opens.
    QCOMPARE(GetRecordCount(QStringLiteral("app_menu"), QStringLiteral("menuname = 'FR51025'")), 1);
    QCOMPARE(GetRecordCount(QStringLiteral("app_menu"), QStringLiteral("menuname = 'FR51027'")), 0);
}

void MainWindowTest::toolbarRunsMenuItems()
{
    registerProbe(QStringLiteral("FSAttend_save"));
    // A second screen is registered too, so opening the right one shows that the button leads to
    // its own item.
    registerProbe(QStringLiteral("FBCos_save"));
    FrmMain* w = openMain(QStringLiteral("00"));
    w->toolbarAction(QStringLiteral("출근등록"))->trigger();
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QCOMPARE(w->mdiArea()->subWindowList().first()->widget()->objectName(), QStringLiteral("FSAttend_save"));
}

void MainWindowTest::modalFormRunsThroughSeam()
{
    // The kind decides the way: a modal form is run through the dialog seam, which notes its name,
    // and gets no frame in the MDI area.
    registerProbe(QStringLiteral("FBCode_admin"), FormKind::Modal);
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FBCode_admin"));
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FBCode_admin")});
    QVERIFY(w->mdiArea()->subWindowList().isEmpty());
}

void MainWindowTest::backupRefusedOnClient()
{
    FrmMain* w = openMain(QStringLiteral("00"));
    // Turns the program into a client for the first half. The refusal must be the only box, with
    // no question asked before it.
    g_nCSType = 1;
    w->toolbarAction(QStringLiteral("자료백업"))->trigger();
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("이기능은 서버에서만 가능합니다."));
    // Back to 0, so the same tool gets past that refusal and asks its first question.
    g_nCSType = 0;
    // Queued before the click, because the box is answered while mnuBackup_Click() is still
    // running. The answer "no" stops the backup there.
    env->messages.answer(seam::kResNo);
    w->mnuBackup_Click();
    QCOMPARE(env->messages.last(), QStringLiteral("모든 클라이언트를 종료후 처리하세요.\r\n모두 종료하였습니까?"));
    // The second button, "no", is the default, so pressing Enter without reading does not start
    // the backup.
    QCOMPARE(env->messages.shown.last().style, seam::kYesNo | seam::kQuestion | seam::kDefaultButton2);
    QVERIFY(w->isVisible());
}

// The tools that carry the data off (자료백업 in the menu and on the toolbar,
// 하드백업 at exit: the copy with its key in a folder of the user's choosing)
// and network setup each need a right of their own. A user who holds another
// right only gets the menus' refusal and nothing else happens; granted the
// tool's key with the admin tool, or as the administrator, the tool runs.
void MainWindowTest::dataToolsNeedTheirRight_data()
{
    QTest::addColumn<QString>("way");   // menu, toolbar, exit, network
    QTest::addColumn<QString>("user");  // "01" (KIM) or "00" (ADMIN)
    QTest::addColumn<bool>("granted");  // KIM granted the tool's key
    // Four ways times three kinds of user give twelve rows. The administrator's rows carry false,
    // since that user is allowed without a grant.
    for (const char* way : {"menu", "toolbar", "exit", "network"}) {
        QTest::addRow("%s, FR51025 only", way) << QString::fromLatin1(way) << QStringLiteral("01") << false;
        QTest::addRow("%s, granted", way) << QString::fromLatin1(way) << QStringLiteral("01") << true;
        QTest::addRow("%s, ADMIN", way) << QString::fromLatin1(way) << QStringLiteral("00") << false;
    }
}

void MainWindowTest::dataToolsNeedTheirRight()
{
    QFETCH(QString, way);
    QFETCH(QString, user);
    QFETCH(bool, granted);
    const bool network = way == QLatin1String("network");
    const MenuItemDef* tool = FindMenuItemByKey(network ? kNetworkSetupMenuKey : kBackupMenuKey);
    QVERIFY(tool);
    // Rights outlast a test in the shared database, and a row that failed never reached its revoke
    // at the end. So each row starts from a KIM without this right.
    revokeFromKim(tool->key);
    if (granted) {
        // The grant is made by a separate process while this program has its database open, so the
        // tool run below has to see a change made from outside.
        const AdminRun r = admin(env->home(), {QStringLiteral("grant"), QStringLiteral("kim"), tool->key});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }
    const bool allowed = user == QLatin1String("00") || granted;
    QTemporaryDir usb;
    // The folder picker answers with this folder, which stands for the medium the user chose.
    env->fileDialogs.answers = {usb.path()};
    // Earlier tests may have left backups in the server's folder, so the number is taken first and
    // compared later, not expected to be 0.
    const qsizetype serverBackups = backups(ServerBackupFolder()).size();

    // Guarded, because a backup that was made ends the program and deletes the window; the checks
    // below must see that as null.
    QPointer<FrmMain> w = openMain(user);
    // The menu and the toolbar ask two questions before they copy; the exit way and network setup
    // ask none here. In a refused row the answers stay unused, and the next init() drops them.
    if (way == QLatin1String("menu") || way == QLatin1String("toolbar")) {
        env->messages.answer(seam::kResYes);  // 모든 클라이언트를 종료후 처리하세요 ...
        env->messages.answer(seam::kResYes);  // 안전한 백업을 위하여 ...
    }
    if (way == QLatin1String("menu")) {
        w->menuBar()->findChild<QAction*>(QStringLiteral("mnuBackup"))->trigger();
    } else if (way == QLatin1String("toolbar")) {
        auto* tb = w->findChild<QToolBar*>(QStringLiteral("Toolbar1"));
        QWidget* button = tb->widgetForAction(w->toolbarAction(QStringLiteral("자료백업")));
        QVERIFY(button);
        // Clicks the button itself, so the path from the mouse through the toolbar to the action
        // is tested too.
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (way == QLatin1String("exit")) {
        // When the backup is refused, the exit dialog comes back and finds no script left. That
        // counts as closing it without a choice, which cancels the exit and leaves the window
        // open.
        env->modal.push(exitButton(bcDisk));
        w->menuBar()->findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
    } else {
        w->menuBar()->findChild<QAction*>(QStringLiteral("mnuNetWorkSetup"))->trigger();
    }
    // The window of a finished run is deleted by a posted event, so it has to be flushed before w
    // is compared with null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    const QString refusal = QStringLiteral("해당메뉴[") + tool->title + QStringLiteral("] 사용권한이 없습니다.");
    // One comparison serves both cases: the refusal must appear when the user is not allowed and
    // must be missing when he is.
    QCOMPARE(env->messages.saw(refusal), !allowed);
    if (network) {
        QCOMPARE(env->modal.opened.contains(QStringLiteral("FrmTool_NTSetup")), allowed);
    } else {
        QCOMPARE(backups(usb.path()).size(), allowed ? 2 : 0);  // the copy and its key
        // This copy goes to the chosen folder, so the server's own folder must not have grown
        // whether the tool ran or not.
        QCOMPARE(backups(ServerBackupFolder()).size(), serverBackups);
        // Made, the backup ends the run; refused, the program goes on.
        QCOMPARE(ProgramEndRequested(), allowed);
        QCOMPARE(w.isNull(), allowed);
    }
    if (!allowed) {
        QCOMPARE(env->messages.shown.size(), 1);  // the refusal, no question after it
        QVERIFY(w && w->isVisible());
        QVERIFY(g_oConn);
        // Registered as the menus are, for the rights maintenance to offer.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = ?"), {tool->key.toUpper()})
                     .toString(),
                 tool->title);
    }
    // Takes the right back, so later tests find KIM with the one right given in initTestCase().
    if (granted) {
        const AdminRun r = admin(env->home(), {QStringLiteral("revoke"), QStringLiteral("kim"), tool->key});
        QVERIFY2(r.code == 0, qPrintable(r.err));
    }
}

// 하드백업 refused at exit brings the exit dialog back: cancelled there, the
// program goes on; the server backup into the program folder needs no right.
void MainWindowTest::refusedDiskBackupBackToExitDialog()
{
    registerProbe(QStringLiteral("FR51027"));
    revokeFromKim(kBackupMenuKey);
    // Counted first, since the second half checks how much the folder has grown and other tests
    // write there too.
    const qsizetype serverBackups = backups(ServerBackupFolder()).size();
    QTemporaryDir usb;
    env->fileDialogs.answers = {usb.path()};
    FrmMain* w = openMain(QStringLiteral("01"));
    // The one screen KIM may open: the key FR51025 shows the form FR51027. It is there to show
    // that a cancelled exit leaves the children alone.
    w->RunMenuItem(QStringLiteral("FR51025"));
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    // The scripts are used in the order they were pushed: the first dialog gets the disk backup,
    // which is refused, and the one that comes back gets cancel.
    env->modal.push(exitButton(bcDisk));
    env->modal.push(exitButton(bcCancel));
    // The main window ignored its close event, so close() returns false.
    QVERIFY(!w->close());
    QCOMPARE(env->modal.opened, QStringList(2, QStringLiteral("frmMsgBackUp")));
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("해당메뉴[[토반]자료백업] 사용권한이 없습니다."));
    QVERIFY(w->isVisible());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QVERIFY(!ProgramEndRequested());
    QVERIFY(backups(usb.path()).isEmpty());

    // Both scripts are used up, but the names of the opened dialogs are still noted; without this
    // the count below would be 4.
    env->modal.opened.clear();
    env->modal.push(exitButton(bcDisk));
    env->modal.push(exitButton(bcServer));
    w->close();
    QCOMPARE(env->modal.opened, QStringList(2, QStringLiteral("frmMsgBackUp")));
    // Two files more, the copy and its key, made without any right, while the chosen folder is
    // still empty.
    QCOMPARE(backups(ServerBackupFolder()).size(), serverBackups + 2);
    QVERIFY(backups(usb.path()).isEmpty());
    QVERIFY(ProgramEndRequested());
}

// No script is queued, so the backup dialog ends without a choice. The child is still there
// afterwards, which shows that the question comes before any window is closed.
void MainWindowTest::cancelledExitKeepsChildren()
{
    registerProbe(QStringLiteral("FR22005"));
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FR22005"));
    QVERIFY(!w->close());  // the exit-time dialog closed without a choice cancels
    QVERIFY(w->isVisible());
    QCOMPARE(w->mdiArea()->subWindowList().size(), 1);
    QVERIFY(g_oConn);
    QVERIFY(!ProgramEndRequested());
}

// A form that stays open at its own question (its changes kept) cancels the
// exit; once it lets go, the exit goes through.
void MainWindowTest::formKeptOpenCancelsExit()
{
    registerProbe(QStringLiteral("FR22005"));
    // The factory writes the form it makes into this local, which is captured by reference, so the
    // item has to be run while this function is still active.
    KeyProbe* probe = nullptr;
    RegisterForm(
        QStringLiteral("FBCos_save"),
        [&probe]() -> QWidget* {
            probe = new KeyProbe;
            probe->refuseClose = true;
            return probe;
        },
        FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FBCos_save"));
    // A second child that is willing to close, so the exit meets both kinds.
    w->RunMenuItem(QStringLiteral("FR22005"));
    // Guarded, so the check below tells a form that was kept from one that was deleted, without
    // touching freed memory.
    QPointer<QWidget> kept(probe);
    env->modal.push(noBackup());
    QVERIFY(!w->close());
    // Sends any deletion already asked for, so that a form wrongly marked for deletion would
    // really be gone before the checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(kept);
    QVERIFY(w->isVisible());
    QVERIFY(g_oConn);
    QVERIFY(!ProgramEndRequested());
    probe->refuseClose = false;
    // The first script was used by the cancelled exit, and the dialog is shown again on the second
    // try, so it needs a new one.
    env->modal.push(noBackup());
    w->close();
    QVERIFY(ProgramEndRequested());
}

void MainWindowTest::exitClosesChildrenAndConnection()
{
    registerProbe(QStringLiteral("FR22005"));
    registerProbe(QStringLiteral("FR22010"));
    bool released = false;
    // The hook sets the local flag when the exit calls it, so released tells whether that step of
    // the shutdown was reached.
    startupHooks().releasePreview = [&] { released = true; };
    FrmMain* w = openMain(QStringLiteral("00"));
    w->RunMenuItem(QStringLiteral("FR22005"));
    w->RunMenuItem(QStringLiteral("FR22010"));
    QPointer<QWidget> child = w->mdiArea()->subWindowList().first()->widget();
    // A top-level dialog without a parent: deleting the main window would not take it along, so
    // the exit has to close it itself. It is shown without blocking and deletes itself when
    // closed.
    auto* floating = new QDialog;
    floating->setObjectName(QStringLiteral("FBInsa_save"));
    floating->setAttribute(Qt::WA_DeleteOnClose);
    floating->show();
    QPointer<QDialog> floatingGuard(floating);
    // Taken before the exit, since w itself must not be used once the window may have been
    // deleted.
    QPointer<FrmMain> guard(w);
    env->modal.push(noBackup());
    w->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!child);
    QVERIFY(!floatingGuard);
    QVERIFY(!guard);
    QCOMPARE(g_oConn, nullptr);
    QVERIFY(released);
    QVERIFY(ProgramEndRequested());
}

void MainWindowTest::realWindowLoginWithKeystrokes()
{
    // init() has already started the program with a connection. That one is ended first, so
    // StartApp() goes through the whole start on its own.
    DBTerminate();
    registerProbe(QStringLiteral("FBInsa_admin"));
    QVERIFY(StartApp());
    FrmLogin* login = nullptr;
    // StartApp() does not hand over the dialog, so it is picked out of the top-level windows by
    // its type, and only if it is visible.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (auto* l = qobject_cast<FrmLogin*>(t); l && l->isVisible()) login = l;
    QVERIFY(login);
    // A widget gets the focus only in an active window, and the test relies on the focus moving
    // from field to field.
    QApplication::setActiveWindow(login);
    login->txtUser()->setFocus();
    // Selects what the field may already hold, so the typed name replaces it and is not added to
    // it.
    login->txtUser()->selectAll();
    QTest::keyClicks(login->txtUser(), QStringLiteral("kim"));
    // Typed in small letters and shown in capitals: the field raises them itself, matching the
    // user's name as it was added.
    QCOMPARE(login->txtUser()->text(), QStringLiteral("KIM"));
    QTest::keyClick(login->txtUser(), Qt::Key_Down);
    QVERIFY(login->txtPass()->hasFocus());
    QTest::keyClicks(login->txtPass(), QStringLiteral("pw"));
    QTest::keyClick(login->txtPass(), Qt::Key_Return);
    // The login has opened the main window by now, inside the handling of the Return key.
    FrmMain* w = MainWindow();
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(g_sUserCode, QStringLiteral("01"));
    QCOMPARE(w->windowTitle(), FrmMain::Caption());
    QVERIFY(w->windowTitle().contains(QStringLiteral("홈페이지 - ") + kTestHomePage));
    // The item is on because its screen is registered, and FR72035 below is off because its screen
    // is not. The user's rights show only when the item is run.
    QVERIFY(w->menuAction(QStringLiteral("FBInsa_admin"))->isEnabled());
    QVERIFY(!w->menuAction(QStringLiteral("FR72035"))->isEnabled());
    // The user holds no right: the screen is refused.
    w->menuAction(QStringLiteral("FBInsa_admin"))->trigger();
    QCOMPARE(env->messages.last(), QStringLiteral("해당메뉴[[토반]인사정보 등록] 사용권한이 없습니다."));
    QCOMPARE(g_made, 0);
}

void MainWindowTest::noticeGoesThroughSeam()
{
    // init() clears the other fakes but not this list, so it is emptied here before the exact
    // comparison.
    env->notice.shown.clear();
    ShowPopNotice(QStringLiteral("자료가 저장되었습니다."), 500, 1, 0xFFFF00);
    QCOMPARE(env->notice.shown, QStringList{QStringLiteral("자료가 저장되었습니다.")});
    // The real notice never takes the focus and hides by itself.
    PopNoticeWidget notice;
    // A field in a window of its own that is active and has the focus, so the notice appearing on
    // top has something it could take the focus from.
    QLineEdit edit;
    edit.show();
    QApplication::setActiveWindow(&edit);
    edit.setFocus();
    notice.show(QStringLiteral("검색된 결과가 없습니다."), 50, -1, -1);
    QVERIFY(notice.isVisible());
    QCOMPARE(notice.text(), QStringLiteral("검색된 결과가 없습니다."));
    QVERIFY(!notice.isActiveWindow());
    // Shown for 50 milliseconds and waited for up to 2000, which leaves room for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(!notice.isVisible(), 2000);
    // Withdrawn before its time (the wait it told of is over), it goes at once.
    notice.show(QStringLiteral("인쇄 서비스(CUPS)의 응답을 기다리고 있습니다."), 60000, -1, -1);
    QVERIFY(notice.isVisible());
    notice.withdraw();
    QVERIFY(!notice.isVisible());
}

void MainWindowTest::koreanLanguage()
{
    // Whatever the desktop's locale: Korean calendars and Qt's own dialogs.
    const QLocale saved;
    // Starts from English, so the Korean found below comes from useKoreanLanguage() and not from
    // the machine the test runs on.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QVERIFY(seam::useKoreanLanguage());
    QCOMPARE(QLocale().language(), QLocale::Korean);
    QCOMPARE(QLocale().monthName(12), QStringLiteral("12월"));
    // Qt counts the days from Monday as 1, so 7 is Sunday.
    QCOMPARE(QLocale().dayName(7, QLocale::ShortFormat), QStringLiteral("일"));
    // translate() gives back the source text when no translation is loaded, so any other answer
    // shows that Qt's own Korean texts are installed.
    QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel") != QLatin1String("Cancel"));
    // Our own boxes name their buttons themselves.
    QCOMPARE(seam::buttonText(seam::kResYes), QStringLiteral("예"));
    QCOMPARE(seam::buttonText(seam::kResNo), QStringLiteral("아니오"));
    QCOMPARE(seam::buttonText(seam::kResOk), QStringLiteral("확인"));
    QCOMPARE(seam::buttonText(seam::kResCancel), QStringLiteral("취소"));
    // The default locale belongs to the whole process, so the later tests get the old one back.
    QLocale::setDefault(saved);
}

void MainWindowTest::childWindowKeys_data()
{
    QTest::addColumn<bool>("ownCtrlF4");
    QTest::addColumn<bool>("refuseClose");
    QTest::addColumn<bool>("closes");
    // The window closes only if the form neither takes the key nor refuses. In the second row the
    // key never gets as far as the window; in the third it does, but the form ignores the close.
    QTest::newRow("closes") << false << false << true;
    QTest::newRow("the form's own Ctrl+F4") << true << false << false;
    QTest::newRow("the form refuses to leave") << false << true << false;
}

void MainWindowTest::childWindowKeys()
{
    QFETCH(bool, ownCtrlF4);
    QFETCH(bool, refuseClose);
    QFETCH(bool, closes);
    registerProbe(QStringLiteral("FBSaGo_admin"));
    registerProbe(QStringLiteral("FR41015"));
    KeyProbe* probe = nullptr;
    RegisterForm(
        QStringLiteral("FSRepair_save"),
        [&probe, ownCtrlF4, refuseClose]() -> QWidget* {
            probe = new KeyProbe;
            probe->ownCtrlF4 = ownCtrlF4;
            probe->refuseClose = refuseClose;
            return probe;
        },
        FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Opened in this order, the windows stand at 0, 1 and 2 in the list below, and the probe is
    // the active one.
    for (const char* form : {"FBSaGo_admin", "FR41015", "FSRepair_save"}) w->RunMenuItem(QString::fromLatin1(form));
    const QList<QMdiSubWindow*> subs = w->mdiArea()->subWindowList();
    QCOMPARE(subs.size(), 3);
    QCOMPARE(w->mdiArea()->activeSubWindow(), subs[2]);

    // Ctrl+F6 goes round to the next window, Ctrl+Shift+F6 back.
    probe->field->setFocus();
    // From the last window it goes round to the first: 2, 0, 1. The two presses with Shift then go
    // back over 0 to 2.
    pressKey(w, Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(w->mdiArea()->activeSubWindow(), subs[0]);
    pressKey(w, Qt::Key_F6, Qt::ControlModifier);
    QCOMPARE(w->mdiArea()->activeSubWindow(), subs[1]);
    pressKey(w, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    pressKey(w, Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w->mdiArea()->activeSubWindow(), subs[2]);

    // Ctrl+F4 in the form's field.
    probe->field->setFocus();
    QVERIFY(probe->field->hasFocus());
    QPointer<QMdiSubWindow> frame = subs[2];
    // Pressed in the field, which has no use for the key, so the form sees it before the window
    // does. That gives a form with its own Ctrl+F4 the first say.
    QTest::keyClick(probe->field, Qt::Key_F4, Qt::ControlModifier);
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(frame.isNull(), closes);
    QCOMPARE(w->mdiArea()->subWindowList().size(), closes ? 2 : 3);
    // The probe is read only when its window was kept, since after a close it has been deleted.
    if (!closes) QCOMPARE(probe->ownPressed, ownCtrlF4 ? 1 : 0);
    // Lifts the refusal, so the window no longer stands in the way when the program is reset after
    // the test.
    if (frame) probe->refuseClose = false;
}

void MainWindowTest::ctrlTabInChildsDialog_data()
{
    QTest::addColumn<bool>("dialog");   // pressed in a dialog the child owns, else in the child
    QTest::addColumn<int>("mods");
    QTest::addColumn<bool>("reaches");  // the focused field sees the key
    // Two key combinations, each once in a dialog and once in the child itself, make four rows.
    for (int mods : {int(Qt::ControlModifier), int(Qt::ControlModifier | Qt::ShiftModifier)}) {
        const char* k = mods & Qt::ShiftModifier ? "ctrl+shift+tab" : "ctrl+tab";
        QTest::addRow("%s in a child's dialog", k) << true << mods << true;
        QTest::addRow("%s in the child: the MDI area's", k) << false << mods << false;
    }
}

// Ctrl+Tab in a dialog that a child window owns goes to the dialog's field,
// as anywhere else; the MDI area keeps it for the main window's own children.
void MainWindowTest::ctrlTabInChildsDialog()
{
    QFETCH(bool, dialog);
    QFETCH(int, mods);
    QFETCH(bool, reaches);
    // A line edit that counts the tab keys it is given, so a key taken by the MDI area on the way
    // leaves the count at 0.
    struct Field : QLineEdit {
        int ctrlTabs = 0;
        void keyPressEvent(QKeyEvent* e) override
        {
            // With Shift held, Qt can deliver the key as Backtab, so both count.
            if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) ++ctrlTabs;
            QLineEdit::keyPressEvent(e);
        }
    };
    registerProbe(QStringLiteral("FR41015"));
    registerProbe(QStringLiteral("FBSaGo_admin"));
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->RunMenuItem(QStringLiteral("FR41015"));
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    QWidget* child = w->mdiArea()->activeSubWindow()->widget();
    auto* inChild = new Field;
    inChild->setParent(child);
    // A widget given to a parent that is already visible stays hidden until it is shown, and a
    // hidden one cannot take the focus.
    inChild->show();
    // Owned by the child but a window of its own. It lives on the stack and is destroyed at the
    // end of the test, before the child that owns it.
    QDialog d(child);
    auto* inDialog = new Field;
    inDialog->setParent(&d);
    Field* field = inChild;
    if (dialog) {
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        field = inDialog;
    }
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Tab, Qt::KeyboardModifiers(mods));
    QCOMPARE(field->ctrlTabs, reaches ? 1 : 0);
}

void MainWindowTest::closedChildGivesWayToTheOneBefore_data()
{
    QTest::addColumn<QStringList>("forward");   // windows opened or brought forward, in turn
    QTest::addColumn<QString>("way");           // how the last one closes
    QTest::addColumn<QString>("comes");         // the window that comes forward then
    // Opened in turn, the third is active and the second was active before it, so opened[1] is
    // expected to come forward.
    const QStringList opened{QStringLiteral("FR41015"), QStringLiteral("FR41020"), QStringLiteral("FR41025")};
    QTest::newRow("opened from the one before, Ctrl+F4") << opened << QStringLiteral("Ctrl+F4") << opened[1];
    QTest::newRow("opened from the one before, its own 닫기") << opened << QStringLiteral("닫기") << opened[1];
    QTest::newRow("opened from the one before, the close box") << opened << QStringLiteral("close box") << opened[1];
    // Neither the first opened nor the one opened before it.
    const QStringList back{QStringLiteral("FR41015"), QStringLiteral("FR41020"), QStringLiteral("FR41025"),
                           QStringLiteral("FR41035"), QStringLiteral("FR41020"), QStringLiteral("FR41035")};
    // Four windows are opened, ending with FR41035; then FR41020 and FR41035 are brought forward
    // again. Closing FR41035 has to give FR41020, where the order of opening would give FR41025
    // and the first window FR41015.
    QTest::newRow("brought forward before, Ctrl+F4") << back << QStringLiteral("Ctrl+F4") << back[4];
}

// Closing the active child brings forward the window that was active before it.
void MainWindowTest::closedChildGivesWayToTheOneBefore()
{
    QFETCH(QStringList, forward);
    QFETCH(QString, way);
    QFETCH(QString, comes);
    for (const QString& f : forward)
        RegisterForm(
            f,
            []() -> QWidget* {
                // The form holds a field, so the window that comes forward has a control for the
                // focus to go to.
                auto* form = new QWidget;
                (new QVBoxLayout(form))->addWidget(new QLineEdit(form));
                return form;
            },
            FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    for (const QString& f : forward) w->RunMenuItem(f);
    QMdiSubWindow* last = w->mdiArea()->activeSubWindow();
    QCOMPARE(last->widget()->objectName(), forward.last());
    QPointer<QMdiSubWindow> frame = last;
    // The three ways start at different places: a key pressed where the focus is, the form closing
    // itself, and the frame being closed from its title bar.
    if (way == QLatin1String("Ctrl+F4")) pressKey(w, Qt::Key_F4, Qt::ControlModifier);
    else if (way == QLatin1String("닫기")) last->widget()->close();
    else last->close();
    // The change of the active window and the deletion of the frame can each follow from the
    // other's events, so both kinds are run several times.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QVERIFY(frame.isNull());
    QVERIFY(w->mdiArea()->activeSubWindow());
    QCOMPARE(w->mdiArea()->activeSubWindow()->widget()->objectName(), comes);
    // Being in front is not enough: the keyboard has to be in the new window as well, or the next
    // key would be lost.
    QVERIFY(w->mdiArea()->activeSubWindow()->widget()->isAncestorOf(QApplication::focusWidget()));
}

void MainWindowTest::systemMenuKey()
{
    registerProbe(QStringLiteral("FR41015"));
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QMdiSubWindow* sub = w->mdiArea()->activeSubWindow();
    QVERIFY(sub && sub->systemMenu());
    QVERIFY(!sub->systemMenu()->isVisible());
    pressKey(w, Qt::Key_Minus, Qt::AltModifier);
    QTRY_VERIFY(sub->systemMenu()->isVisible());
    // An open menu takes the keys and clicks meant for other windows, so it is closed before the
    // test ends.
    sub->systemMenu()->hide();
}

void MainWindowTest::menuAccessKeysAfterTheChilds_data()
{
    QTest::addColumn<int>("key");  // with Alt
    QTest::addColumn<QString>("focus");   // "field", "list" or "shown list" (the drop-down's list open)
    QTest::addColumn<bool>("behind");     // a window behind the active one has the same buttons
    QTest::addColumn<QString>("ran");  // "button", "닫기", "form" or the box shown
    const QString home = QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?");
    const QString remote = QStringLiteral("원격지원서비스");
    // Four keys in three places of focus give twelve rows. H and W are also marked in the main
    // window's menus, so those rows show that the child comes first.
    for (const char* focus : {"field", "list", "shown list"}) {
        const QString f = QString::fromLatin1(focus);
        QTest::addRow("button's own Alt+H, in the %s", focus) << int(Qt::Key_H) << f << false << QStringLiteral("button");
        QTest::addRow("button's own Alt+C, in the %s", focus) << int(Qt::Key_C) << f << false << QStringLiteral("닫기");
        QTest::addRow("form's own Alt+W, in the %s", focus) << int(Qt::Key_W) << f << false << QStringLiteral("form");
        // The form has nothing for Alt+E, so the key goes on to the menu bar's 원격지원(&E), which
        // answers with a message box.
        QTest::addRow("menu bar's Alt+E, in the %s", focus) << int(Qt::Key_E) << f << false << remote;
    }
    // Only the active window's own button is pressed.
    QTest::newRow("button's own Alt+H, a window behind has one") << int(Qt::Key_H) << QStringLiteral("field") << true
                                                                 << QStringLiteral("button");
    QTest::newRow("button's own Alt+C, a window behind has one") << int(Qt::Key_C) << QStringLiteral("field") << true
                                                                 << QStringLiteral("닫기");
    QTest::newRow("button's own Alt+H in the shown list, a window behind has one")
        << int(Qt::Key_H) << QStringLiteral("shown list") << true << QStringLiteral("button");
}

// The active child's own access keys (a button's, the form's key handling)
// come before the menu bar's; the menu bar's run where the child has none. A
// drop-down's shown list closes and changes none of that.
void MainWindowTest::menuAccessKeysAfterTheChilds()
{
    QFETCH(int, key);
    QFETCH(QString, focus);
    QFETCH(bool, behind);
    QFETCH(QString, ran);
    // Each way the form can react adds its own word to ran, so the test can tell which one
    // happened and whether two did.
    struct Form : QWidget {
        QLineEdit* field = new QLineEdit(this);
        QComboBox* list = new QComboBox(this);
        QPushButton* button = new QPushButton(QStringLiteral("도움(&H)"), this);
        QPushButton* close = new QPushButton(QStringLiteral("닫기(&C)"), this);
        QStringList ran;
        Form()
        {
            auto* box = new QVBoxLayout(this);
            for (QWidget* c : {static_cast<QWidget*>(field), static_cast<QWidget*>(list), static_cast<QWidget*>(button),
                               static_cast<QWidget*>(close)})
                box->addWidget(c);
            list->addItems({QStringLiteral("0 전지역"), QStringLiteral("1 본사"), QStringLiteral("2 서울")});
            connect(button, &QPushButton::clicked, this, [this] { ran << QStringLiteral("button"); });
            connect(close, &QPushButton::clicked, this, [this] { ran << QStringLiteral("닫기"); });
        }
        void keyPressEvent(QKeyEvent* e) override
        {
            // Alt+W is handled in code and not by a button. The event ends here, so the window
            // menu, which has the same key, must not open.
            if (e->key() == Qt::Key_W && e->modifiers() == Qt::AltModifier) {
                ran << QStringLiteral("form");
                return;
            }
            QWidget::keyPressEvent(e);
        }
    };
    // Filled in by the factories below when the forms are opened; back stays null in the rows
    // without a window behind.
    Form* form = nullptr;
    Form* back = nullptr;
    RegisterForm(
        QStringLiteral("FR41015"), [&form]() -> QWidget* { return form = new Form; }, FormKind::MdiChild);
    RegisterForm(
        QStringLiteral("FBSaGo_admin"), [&back]() -> QWidget* { return back = new Form; }, FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Opened first, so FR41015 comes in front of it and is the active window when the key is
    // pressed.
    if (behind) w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QVERIFY(form);
    // "list" and "shown list" both end in the same word and start in the drop-down box; only the
    // second opens its list below.
    QWidget* at = focus.endsWith(QLatin1String("list")) ? static_cast<QWidget*>(form->list) : form->field;
    at->setFocus();
    QTRY_VERIFY(at->hasFocus());
    if (focus == QLatin1String("shown list")) {
        form->list->showPopup();
        QTRY_VERIFY(form->list->view()->isVisible());
    }
    // Queued for the rows where the menu bar answers with a question: "no" lets the box go without
    // doing what it offers. In the other rows it stays unused.
    env->messages.answer(seam::kResNo);
    pressKey(w, Qt::Key(key), Qt::AltModifier);
    // A button pressed by its own shortcut shows itself down for a moment first.
    QTRY_VERIFY(!form->ran.isEmpty() || !env->messages.shown.isEmpty());
    // The form's own notes and the boxes shown are put in one list, so a size of 1 means that
    // exactly one of them answered the key.
    QStringList seen = form->ran;
    for (const fake::ShownMessage& m : std::as_const(env->messages.shown)) seen << m.text;
    QCOMPARE(seen.size(), 1);
    // The box's text is longer than what the row gives, so only its beginning is compared.
    QVERIFY2(seen.first().startsWith(ran), qPrintable(seen.first()));
    if (back) QCOMPARE(back->ran, QStringList());
    // Nothing typed or picked on the way, and the list closed.
    QCOMPARE(form->field->text(), QString());
    // A letter typed into a drop-down list can move its choice, so the first item still being
    // chosen shows that the list did not take the key.
    QCOMPARE(form->list->currentIndex(), 0);
    QVERIFY(!form->list->view()->isVisible());
}

void MainWindowTest::keysWithAListShown_data()
{
    QTest::addColumn<bool>("inDialog");     // the form is a dialog's, not a child window's
    QTest::addColumn<QList<int>>("keys");   // key | modifiers, pressed in the shown list
    QTest::addColumn<QString>("binds");     // the F4 the form binds itself: "F4", "Ctrl+F4" or none
    QTest::addColumn<QString>("ran");       // what the form saw, or "closed" (the child)
    QTest::addColumn<bool>("shown");        // the list still shown
    QTest::addColumn<int>("item");          // the box's item then
    QTest::addColumn<QString>("text");      // an editable box's text then; "": a box that takes no typing
    // A key and its modifiers share one number, since modifiers use bits that key codes leave
    // free. keysWithAListShown() takes them apart again.
    const int ctrlF4 = int(Qt::ControlModifier) | Qt::Key_F4;
    const int ctrlV = int(Qt::ControlModifier) | Qt::Key_V;
    const int down = Qt::Key_Down, f4 = Qt::Key_F4, alt = int(Qt::AltModifier);
    // The text of the first item followed by what the test puts on the clipboard: the paste goes
    // in at the end of the box's text.
    const QString pasted = QStringLiteral("0 전지역붙여넣은 글");
    const QString none, plainF4 = QStringLiteral("F4");
    for (const bool dialog : {false, true}) {
        const QByteArray in = dialog ? "dialog: " : "";
        // Ctrl+F4 is the main window's (a drop-down box passes it on there).
        if (!dialog) {
            QTest::newRow("Ctrl+F4: the form's") << dialog << QList<int>{ctrlF4} << QStringLiteral("Ctrl+F4")
                                                 << QStringLiteral("Ctrl+F4") << false << 0 << QString();
            QTest::newRow("Ctrl+F4: closes the child") << dialog << QList<int>{ctrlF4} << none << QStringLiteral("closed")
                                                       << false << 0 << QString();
        }
        QTest::newRow(in + "F5: the form's") << dialog << QList<int>{int(Qt::Key_F5)} << none << QStringLiteral("F5")
                                             << false << 0 << QString();
        // The form's key with another item highlighted: the box keeps its item.
        QTest::newRow(in + "down, F5") << dialog << QList<int>{down, int(Qt::Key_F5)} << none
                                       << QStringLiteral("F5") << false << 0 << QString();
        // Plain F4 is the form's where the form binds it (the child window's
        // form; a dialog's keys are the dialog's own), the list's own closing
        // key (taking the highlighted item) where it does not.
        if (!dialog) {
            QTest::newRow("F4: the form's") << dialog << QList<int>{f4} << plainF4 << plainF4 << false << 0 << QString();
            QTest::newRow("down, F4: the form's") << dialog << QList<int>{down, f4} << plainF4 << plainF4 << false << 0
                                                  << QString();
            QTest::newRow("down, F4: the form's, editable box") << dialog << QList<int>{down, f4} << plainF4 << plainF4
                                                                << false << 0 << QStringLiteral("0 전지역");
        }
        // Alt+Up closes the list as Alt+Down does.
        for (const int closer : {int(Qt::Key_Up), down}) {
            const QByteArray by = closer == down ? "alt+down" : "alt+up";
            // Down highlights item 1 and the closing key takes it, so the box goes from 0 to 1.
            // The form binds plain F4 in these rows and still sees nothing.
            QTest::newRow(in + "down, " + by) << dialog << QList<int>{down, alt | closer} << plainF4 << QString() << false
                                              << 1 << QString();
        }
        // The list's own keys.
        QTest::newRow(in + "down") << dialog << QList<int>{down} << none << QString() << true << 0 << QString();
        QTest::newRow(in + "down, enter") << dialog << QList<int>{down, int(Qt::Key_Return)} << none
                                          << QString() << false << 1 << QString();
        // Escape gives up the highlighted item, so the box stays at 0, where Enter and F4 would
        // take item 1.
        QTest::newRow(in + "down, escape") << dialog << QList<int>{down, int(Qt::Key_Escape)} << none
                                           << QString() << false << 0 << QString();
        QTest::newRow(in + "f4") << dialog << QList<int>{f4} << none << QString() << false << 0 << QString();
        QTest::newRow(in + "down, f4") << dialog << QList<int>{down, f4} << none << QString() << false << 1 << QString();
        // A paste is not the list's: it closes the list and goes into the box's
        // text as with the list closed, the item only highlighted left as it was.
        QTest::newRow(in + "Ctrl+V, editable box") << dialog << QList<int>{ctrlV} << none << QString() << false << 0
                                                   << pasted;
        QTest::newRow(in + "down, Ctrl+V, editable box") << dialog << QList<int>{down, ctrlV} << none
                                                         << QString() << false << 0 << pasted;
    }
}

// With a drop-down's list shown, the form's keys close the list and reach the
// form (and the main window) as with the list closed; the list keeps its own.
void MainWindowTest::keysWithAListShown()
{
    QFETCH(bool, inDialog);
    QFETCH(QList<int>, keys);
    QFETCH(QString, binds);
    QFETCH(QString, ran);
    QFETCH(bool, shown);
    QFETCH(int, item);
    QFETCH(QString, text);
    struct Form : QWidget {
        QComboBox* list = new QComboBox(this);
        QString binds;
        QStringList ran;
        Form()
        {
            (new QVBoxLayout(this))->addWidget(list);
            list->addItems({QStringLiteral("0 전지역"), QStringLiteral("1 본사"), QStringLiteral("2 서울")});
        }
        void keyPressEvent(QKeyEvent* e) override
        {
            // Names the key by whether Ctrl alone is held. Alt+F4 would be named "F4" as well, so
            // the branch below also asks that no modifier other than Ctrl is down; it then goes on
            // to the base handler.
            const QString f4 = e->modifiers() == Qt::ControlModifier ? QStringLiteral("Ctrl+F4") : QStringLiteral("F4");
            if (e->key() == Qt::Key_F5 && e->modifiers() == Qt::NoModifier) ran << QStringLiteral("F5");
            else if (e->key() == Qt::Key_F4 && f4 == binds && (e->modifiers() & ~Qt::ControlModifier) == Qt::NoModifier)
                ran << f4;
            else QWidget::keyPressEvent(e);
        }
    };
    Form* form = nullptr;
    RegisterForm(
        QStringLiteral("FR41015"), [&form]() -> QWidget* { return form = new Form; }, FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    QVERIFY(QTest::qWaitForWindowActive(w));
    // A dialog of the main window's holding the form, or the form as a child window.
    std::unique_ptr<QDialog> dialog;
    if (inDialog) {
        // Owned here and also a child of the main window. It is destroyed at the end of this
        // function, which takes it off the main window's list of children first.
        dialog = std::make_unique<QDialog>(w);
        (new QVBoxLayout(dialog.get()))->addWidget(form = new Form);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    } else {
        w->RunMenuItem(QStringLiteral("FR41015"));
    }
    QVERIFY(form);
    form->binds = binds;
    // Null from the start in the dialog rows, which have no frame; the check after the keys looks
    // at the dialog instead.
    QPointer<QMdiSubWindow> frame = inDialog ? nullptr : w->mdiArea()->activeSubWindow();
    QPointer<QComboBox> list = form->list;
    // An empty text in the row means a box that takes no typing. This comes before the focus is
    // set, because an editable box gets its line edit here.
    list->setEditable(!text.isEmpty());
    QGuiApplication::clipboard()->setText(QStringLiteral("붙여넣은 글"));
    list->setFocus();
    QTRY_VERIFY(list->hasFocus());
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    for (int k : keys) {
        // Splits the number: the bits of the modifier mask are the keys held, the rest is the key.
        // Ctrl | V gives V pressed with Ctrl.
        pressKey(w, Qt::Key(k & ~int(Qt::KeyboardModifierMask)), Qt::KeyboardModifiers(k & int(Qt::KeyboardModifierMask)));
        QCoreApplication::processEvents();
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The form has been deleted with its frame here, so the test ends before anything is read from
    // it or its list.
    if (ran == QLatin1String("closed")) {
        QVERIFY(frame.isNull());
        return;
    }
    QVERIFY(inDialog ? dialog->isVisible() : bool(frame));
    // With nothing noted the joined text is empty, which matches the rows that expect the form to
    // see no key.
    QCOMPARE(form->ran.join(u','), ran);
    QCOMPARE(list->view()->isVisible(), shown);
    QCOMPARE(list->currentIndex(), item);
    if (!text.isEmpty()) QCOMPARE(list->lineEdit()->text(), text);
    // Only the row with a lone Down leaves the list open; it is closed so that no popup outlives
    // the test.
    if (shown) list->hidePopup();
}

void MainWindowTest::captionWithMaximisedChild_data()
{
    QTest::addColumn<QString>("homePage");
    QTest::newRow("home page") << kTestHomePage;
    QTest::newRow("no home page") << QString();
}

void MainWindowTest::captionWithMaximisedChild()
{
    QFETCH(QString, homePage);
    InstallSettings install;
    // Loaded first and changed in one field, so saving keeps the rest of the installation's
    // settings as they were.
    QVERIFY(InstallSettings::load(ProgramFolder::path(), &install));
    install.homePage = homePage;
    // Saved before the window opens, since the caption is made from the settings when the window
    // is shown.
    QVERIFY(install.save(ProgramFolder::path()));
    registerProbe(QStringLiteral("FR41015"));
    FrmMain* w = openMain(QStringLiteral("00"));
    const QString caption = w->windowTitle();
    QVERIFY(caption.startsWith(QStringLiteral("차량.인사관리 Ver.")));
    if (homePage.isEmpty()) QVERIFY(!caption.contains(QStringLiteral("홈페이지")));
    else QVERIFY(caption.endsWith(QStringLiteral("           홈페이지 - ") + homePage));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QMdiSubWindow* sub = w->mdiArea()->activeSubWindow();
    QVERIFY(sub);
    sub->showMaximized();
    QCoreApplication::processEvents();
    // Qt adds the title of a maximised child to the main window's own as " - [title]". The child's
    // title starts with a bracket itself, hence the two in a row.
    QCOMPARE(w->windowTitle(), caption + QStringLiteral(" - [[토반]FR41015]"));
    // An empty home page must not leave an empty piece between two dashes.
    QVERIFY(!w->windowTitle().contains(QStringLiteral(" -  - ")));
    // The settings file is shared by the whole run, so the usual home page is put back for the
    // tests that follow.
    install.homePage = kTestHomePage;
    QVERIFY(install.save(ProgramFolder::path()));
}

void MainWindowTest::windowBroughtForwardKeepsItsFocus_data()
{
    QTest::addColumn<QString>("way");  // how the first window comes back
    QTest::newRow("window menu") << QStringLiteral("menu");
    QTest::newRow("Ctrl+F6") << QStringLiteral("ctrlF6");
    QTest::newRow("menu item of the open form") << QStringLiteral("item");
}

// A window brought forward gives the focus back to the control it had, not
// to its first one; a cell being typed when it was left is closed then, and
// its table has the focus.
void MainWindowTest::windowBroughtForwardKeepsItsFocus()
{
    QFETCH(QString, way);
    QList<QTableWidget*> tables;
    for (const char* name : {"FBSaGo_admin", "FR41015"})
        RegisterForm(
            QString::fromLatin1(name),
            [&tables]() -> QWidget* {
                auto* form = new QWidget;
                auto* box = new QVBoxLayout(form);
                // The line edit comes first in the form, so falling back to the first control
                // would put the focus there and not in the table.
                box->addWidget(new QLineEdit(form));
                auto* table = new QTableWidget(2, 2, form);
                box->addWidget(table);
                tables << table;
                return form;
            },
            FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    QTableWidget* kept = tables[0];
    kept->setFocus();
    kept->setCurrentIndex(kept->model()->index(1, 1));
    // Opens an editor in the cell, which takes the focus as a child of the table. The check below
    // therefore asks for something inside the table and not for the table itself.
    kept->edit(kept->currentIndex());
    QVERIFY(kept->isAncestorOf(QApplication::focusWidget()));
    w->RunMenuItem(QStringLiteral("FR41015"));
    QVERIFY(tables[1]->window()->isAncestorOf(QApplication::focusWidget()));
    // The second window has taken the keyboard; without this, finding the focus in the first table
    // later would prove nothing.
    QVERIFY(!kept->isAncestorOf(QApplication::focusWidget()));

    if (way == QLatin1String("menu")) {
        QMenu* menu = w->menuBar()->findChild<QMenu*>(QStringLiteral("mnuWindow"));
        // The entries are made when the menu is about to open. The one numbered 1 is the window
        // opened first, which holds the table being tested.
        emit menu->aboutToShow();
        for (QAction* a : menu->actions())
            if (a->text().startsWith(QStringLiteral("&1 "))) a->trigger();
    } else if (way == QLatin1String("ctrlF6")) {
        // With two windows open and the second active, one step goes round to the first.
        pressKey(w, Qt::Key_F6, Qt::ControlModifier);
    } else {
        w->RunMenuItem(QStringLiteral("FBSaGo_admin"));
    }
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    QCOMPARE(w->mdiArea()->activeSubWindow()->widget(), kept->parentWidget());
    // The focus is on the table itself: had the cell's editor stayed open, the editor would hold
    // it. The current cell is still row 1, column 1.
    QCOMPARE(QApplication::focusWidget(), kept);
    QCOMPARE(kept->currentIndex(), kept->model()->index(1, 1));
}

void MainWindowTest::firstClickAfterResizeActs_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<QString>("target");
    // Three borders times three targets give nine rows.
    for (const char* border : {"left", "right", "bottom"})
        for (const char* target : {"close box", "minimise box", "button"})
            QTest::addRow("%s border, %s", border, target) << QString::fromLatin1(border) << QString::fromLatin1(target);
}

// A child window resized by its border, then one click (the pointer brought
// there in one move) on its close or minimise box or a button in it: the
// click acts.
void MainWindowTest::firstClickAfterResizeActs()
{
    QFETCH(QString, border);
    QFETCH(QString, target);
    bool clicked = false;
    RegisterForm(
        QStringLiteral("FBTEST_RESIZE"),
        [&clicked]() -> QWidget* {
            auto* form = new QWidget;
            auto* b = new QPushButton(QStringLiteral("닫기"), form);
            b->setObjectName(QStringLiteral("btnClose"));
            QObject::connect(b, &QPushButton::clicked, form, [&clicked] { clicked = true; });
            auto* l = new QVBoxLayout(form);
            l->addWidget(b);
            l->addWidget(new QLineEdit(form));
            form->resize(420, 300);
            return form;
        },
        FormKind::MdiChild);
    FrmMain* w = openMain(QStringLiteral("00"));
    w->resize(1000, 800);
    QVERIFY(QTest::qWaitForWindowActive(w));
    // Opened by its own name, past the menu table, which the other tests go through.
    QCOMPARE(OpenMenuForm(QStringLiteral("FBTEST_RESIZE")), 1);
    QApplication::processEvents();
    QPointer<QMdiSubWindow> sub = w->mdiArea()->activeSubWindow();
    QVERIFY(sub);
    // Moves the window away from the edges of the area, so there is room for the pointer and for
    // the window to change its size.
    sub->move(200, 100);
    QApplication::processEvents();
    // The mouse events go to the native window and not to a chosen widget, so Qt itself decides
    // what is under the pointer. A state left over from the drag would then send the click astray,
    // as it would for a user.
    QWindow* win = w->windowHandle();
    // Turns a point in the child's frame into one in the main window. It uses the frame's place at
    // the time of the call, so a point taken after the drag is right for the new size.
    const auto at = [w, sub](QPoint p) { return sub->mapTo(w, p); };
    // The drag, step by step as a hand makes it.
    QPoint from, by;
    // The drag starts one or two pixels inside the border, at its middle. Five steps of 12 make 60
    // pixels: the left and right borders move inwards and narrow the window, the bottom one moves
    // down and makes it taller.
    if (border == QLatin1String("left")) from = QPoint(1, sub->height() / 2), by = QPoint(12, 0);
    else if (border == QLatin1String("right")) from = QPoint(sub->width() - 2, sub->height() / 2), by = QPoint(-12, 0);
    else from = QPoint(sub->width() / 2, sub->height() - 2), by = QPoint(0, 12);
    const QPoint start = at(from);
    const QSize before = sub->size();
    // The pointer comes to the border before the button goes down, because the frame picks the
    // kind of drag from where the pointer is.
    QTest::mouseMove(win, start);
    QTest::mousePress(win, Qt::LeftButton, Qt::NoModifier, start);
    for (int i = 1; i <= 5; ++i) QTest::mouseMove(win, start + by * i);
    QTest::mouseRelease(win, Qt::LeftButton, Qt::NoModifier, start + by * 5);
    QApplication::processEvents();
    // Makes sure that the border was really caught; otherwise the click below would be tested
    // without a resize before it.
    QVERIFY(sub->size() != before);
    // Where the click goes.
    QPoint spot;
    if (target == QLatin1String("button")) {
        auto* b = sub->widget()->findChild<QPushButton*>(QStringLiteral("btnClose"));
        spot = b->mapTo(w, b->rect().center());
    } else {
        const QStyle::SubControl box =
            target == QLatin1String("close box") ? QStyle::SC_TitleBarCloseButton : QStyle::SC_TitleBarMinButton;
        // Asked for after the resize, since the boxes on the title bar move with the window's
        // right edge.
        spot = at(titleBarControlRect(sub, box).center());
    }
    // A single move, so nothing in between can bring the frame's idea of the pointer up to date:
    // this one move has to be enough.
    QTest::mouseMove(win, spot);
    QTest::mouseClick(win, Qt::LeftButton, Qt::NoModifier, spot);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A close box that acted has deleted the frame. In the other two cases the frame is still
    // there, and the effect is read from it or from the button's handler.
    if (target == QLatin1String("close box")) QVERIFY(sub.isNull());
    else if (target == QLatin1String("minimise box")) QVERIFY(sub && sub->isMinimized());
    else QVERIFY(clicked);
    // Takes the form and its button with it, so the handler that writes to the local clicked is
    // gone before that local is.
    delete w;
}

// Supplies main() with a QApplication, which the widgets need. The class is declared in a source
// file, so the code generated for its Q_OBJECT is included below it.
QTEST_MAIN(MainWindowTest)
#include "test_mainwindow.moc"
