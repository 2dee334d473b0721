#include "mainwindow.h"

#include "appglobals.h"
#include "backup.h"
#include "dateutil.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "formregistry.h"
#include "globals.h"
#include "installsettings.h"
#include "menutable.h"
#include "msgbox.h"
#include "programfolder.h"
#include "rights.h"
#include "seams.h"
#include "startup.h"
#include "toolcommands.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSizePolicy>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <functional>

#ifndef TOVAN_VERSION
#define TOVAN_VERSION "1.0.0"
#endif

namespace {

QPointer<FrmMain>& current()
{
    static QPointer<FrmMain> w;
    return w;
}

const QString kMainName = QStringLiteral("frmMain");

// The MDI area watches the keys of the whole program for its Ctrl+Tab and
// takes them from every window its children own, the modal dialogs too: there
// Ctrl+Tab belongs to the dialog (a grid leaves by it). The area keeps the keys
// of the main window itself.
class MainArea final : public QMdiArea {
public:
    using QMdiArea::QMdiArea;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
            const auto* w = qobject_cast<QWidget*>(watched);
            if (w && w->window() != window()) return false;
        }
        return QMdiArea::eventFilter(watched, event);
    }
};

}  // namespace

FrmMain* MainWindow() { return current().data(); }

FrmMain* ShowMainWindow()
{
    if (!current()) {
        auto* w = new FrmMain;
        w->setAttribute(Qt::WA_DeleteOnClose);
        current() = w;
    }
    current()->showMaximized();
    return current().data();
}

QString FrmMain::Caption()
{
    InstallSettings install;
    InstallSettings::load(ProgramFolder::path(), &install);
    const QString caption = QStringLiteral("차량.인사관리 Ver.") + QStringLiteral(TOVAN_VERSION);
    const QString home = install.homePage.trimmed();
    // No address: no "홈페이지 - " left hanging before a maximised child's " - [title]".
    if (home.isEmpty()) return caption;
    return caption + QStringLiteral("           홈페이지 - ") + home;
}

FrmMain::FrmMain(QWidget* parent) : QMainWindow(parent), area_(new MainArea(this))
{
    setObjectName(kMainName);
    area_->setObjectName(QStringLiteral("MDIArea"));
    // A closed child gives way to the one active before it, as on a desktop.
    area_->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(area_);
    SetMdiArea(area_);

    // 1.1 caption
    setWindowTitle(Caption());
    setWindowIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    buildMenus();
    buildToolbar();
    buildStatusBar();
    addWindowKeys();
    qApp->installEventFilter(this);
    // 1.4 background
    LoadMainBG(area_);
    RefreshMenuStates();
    if (!current()) current() = this;
}

FrmMain::~FrmMain()
{
    if (MdiArea() == area_) SetMdiArea(nullptr);
}

void FrmMain::buildMenus()
{
    QMenuBar* bar = menuBar();
    QMenu* menu = nullptr;
    QString menuCaption;
    for (const MenuItemDef& d : MainMenuItems()) {
        if (d.menu != menuCaption) {
            menuCaption = d.menu;
            menu = bar->addMenu(d.menu);
            menu->setObjectName(d.array.left(4));
        }
        if (d.isSeparator()) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(d.caption);
        a->setObjectName(d.array + QLatin1Char('_') + QString::number(d.index));
        if (d.hidden) {
            a->setVisible(false);
            continue;
        }
        a->setData(d.key);
        const QString key = d.key;
        connect(a, &QAction::triggered, this, [this, key] { RunMenuItem(key); });
        menuActions_ << a;
    }

    QMenu* tools = bar->addMenu(QStringLiteral("보조관리(&T)"));
    tools->setObjectName(QStringLiteral("mnuTool"));
    QMenu* bg = tools->addMenu(QStringLiteral("바탕화면 설정"));
    const char* const bgItems[] = {"Logo 타일형 배치", "Logo 가운데 배치", "Logo 이미지 변경", "Logo 없애기",
                                   "Logo 기본 이미지", "배경색 변경",     "기본 배경색"};
    for (int i = 0; i < 7; ++i) {
        QAction* a = bg->addAction(QString::fromUtf8(bgItems[i]));
        a->setObjectName(QStringLiteral("mnuBG_") + QString::number(i + 1));
        const int cmd = i + 1;
        connect(a, &QAction::triggered, this, [this, cmd] { SetMainBackground(cmd, area_); });
        if (i == 1 || i == 4) bg->addSeparator();
    }
    QAction* backup = tools->addAction(QStringLiteral("자료백업"));
    backup->setObjectName(QStringLiteral("mnuBackup"));
    connect(backup, &QAction::triggered, this, &FrmMain::mnuBackup_Click);
    tools->addSeparator();
    QAction* reinst = tools->addAction(QStringLiteral("최신버전 업데이트"));
    reinst->setObjectName(QStringLiteral("mnuReInstall"));
    reinst->setVisible(false);
    connect(reinst, &QAction::triggered, this, &FrmMain::mnuReInstall_Click);
    QAction* net = tools->addAction(QStringLiteral("네트워크 설정"));
    net->setObjectName(QStringLiteral("mnuNetWorkSetup"));
    connect(net, &QAction::triggered, this, [this] {
        if (PassToolRight(kNetworkSetupMenuKey)) ShowNetworkSetup(this);
    });

    QAction* support = bar->addAction(QStringLiteral("원격지원(&E)"));
    support->setObjectName(QStringLiteral("mnuSupport"));
    connect(support, &QAction::triggered, this, [] { GoRemoteSupport(); });
    QAction* home = bar->addAction(QStringLiteral("홈페이지(&H)"));
    home->setObjectName(QStringLiteral("mnuHomePage"));
    connect(home, &QAction::triggered, this, [] { GoHomePage(); });

    mnuWindow_ = bar->addMenu(QStringLiteral("창(&W)"));
    mnuWindow_->setObjectName(QStringLiteral("mnuWindow"));
    connect(mnuWindow_, &QMenu::aboutToShow, this, &FrmMain::fillWindowMenu);
    fillWindowMenu();

    QAction* exitAct = bar->addAction(QStringLiteral("종료(&X)"));
    exitAct->setObjectName(QStringLiteral("mnuExit"));
    connect(exitAct, &QAction::triggered, this, &QWidget::close);

    for (QMenu* m : bar->findChildren<QMenu*>())
        connect(m, &QMenu::aboutToShow, this, &FrmMain::RefreshMenuStates);
}

void FrmMain::fillWindowMenu()
{
    mnuWindow_->clear();
    QAction* closeAll = mnuWindow_->addAction(QStringLiteral("모든 창 닫기(&C)"));
    closeAll->setObjectName(QStringLiteral("mnuCloseAll"));
    connect(closeAll, &QAction::triggered, this, [] { UnloadFormsExcept(kMainName); });
    const QList<QMdiSubWindow*> subs = area_->subWindowList();
    if (!subs.isEmpty()) mnuWindow_->addSeparator();
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        // The first nine are chosen by their number; a window title's own "&" stays a character.
        QString title = sub->windowTitle();
        title.replace(QLatin1Char('&'), QStringLiteral("&&"));
        ++n;
        QAction* a = mnuWindow_->addAction(
            n <= 9 ? QStringLiteral("&") + QString::number(n) + QLatin1Char(' ') + title : title);
        a->setCheckable(true);
        a->setChecked(sub == area_->activeSubWindow());
        QPointer<QMdiSubWindow> guard(sub);
        connect(a, &QAction::triggered, this, [this, guard] {
            if (!guard) return;
            if (guard->isMinimized()) guard->showNormal();
            // The window the keyboard was in already (the menu bar has it now):
            // it comes back to the window's control.
            if (guard == area_->activeSubWindow()) GiveChildFocusBack(guard);
            else area_->setActiveSubWindow(guard);
        });
    }
}

void FrmMain::addWindowKeys()
{
    // The child-window keys of a multi-window desktop. Ctrl+F4 is in
    // keyPressEvent: a form that binds it itself takes it first.
    const struct {
        QKeySequence key;
        const char* name;
        std::function<void()> run;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_F6), "actNextWindow", [this] { stepChild(1); }},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), "actPreviousWindow", [this] { stepChild(-1); }},
        {QKeySequence(Qt::ALT | Qt::Key_Minus), "actSystemMenu",
         [this] {
             if (QMdiSubWindow* sub = area_->activeSubWindow()) sub->showSystemMenu();
         }},
    };
    for (const auto& k : keys) {
        auto* a = new QAction(this);
        a->setObjectName(QString::fromLatin1(k.name));
        a->setShortcut(k.key);
        a->setShortcutContext(Qt::WindowShortcut);
        connect(a, &QAction::triggered, this, k.run);
        addAction(a);
    }
}

void FrmMain::stepChild(int by)
{
    // Round the children in the order they were opened: the area's own
    // order is the activation history, kept for what comes forward after a close.
    const QList<QMdiSubWindow*> subs = area_->subWindowList(QMdiArea::CreationOrder);
    const int n = int(subs.size());
    if (n == 0) return;
    int at = int(subs.indexOf(area_->currentSubWindow()));
    if (at < 0) at = n - 1;
    for (int i = 1; i <= n; ++i) {
        QMdiSubWindow* next = subs[((at + by * i) % n + n) % n];
        if (!next->isHidden()) {
            area_->setActiveSubWindow(next);
            return;
        }
    }
}

void FrmMain::buildToolbar()
{
    QToolBar* tb = addToolBar(QStringLiteral("Toolbar1"));
    tb->setObjectName(QStringLiteral("Toolbar1"));
    tb->setMovable(false);
    tb->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    const QStyle::StandardPixmap icons[] = {QStyle::SP_FileDialogContentsView, QStyle::SP_MessageBoxWarning,
                                            QStyle::SP_DialogApplyButton,      QStyle::SP_DriveHDIcon,
                                            QStyle::SP_BrowserReload,          QStyle::SP_ArrowDown,
                                            QStyle::SP_DialogSaveButton,       QStyle::SP_DialogCloseButton};
    int i = 0;
    for (const ToolbarButtonDef& b : MainToolbarButtons()) {
        QAction* a = tb->addAction(style()->standardIcon(icons[i++]), b.key);
        a->setObjectName(QStringLiteral("tb_") + b.key);
        a->setData(b.menuKey);
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { RunToolbarButton(key); });
        toolActions_ << a;
    }
    auto* spacer = new QWidget(tb);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tb->addWidget(spacer);
    pnlUserName_ = new QLabel(QStringLiteral("(주)토반고속"), tb);
    pnlUserName_->setObjectName(QStringLiteral("pnlUserName"));
    pnlUserName_->setAlignment(Qt::AlignCenter);
    pnlUserName_->setMinimumWidth(160);
    pnlUserName_->setStyleSheet(QStringLiteral(
        "QLabel { color: rgb(3,55,150); font-weight: bold; font-size: 12pt; padding: 4px 12px; "
        "border: 1px solid rgb(141,132,205); background-color: rgb(185,220,185); }"));
    tb->addWidget(pnlUserName_);
}

void FrmMain::buildStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName(QStringLiteral("StatusBar1"));
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(sb);
        panels_[i]->setObjectName(QStringLiteral("StatusPanel") + QString::number(i + 1));
        panels_[i]->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        panels_[i]->setContentsMargins(6, 0, 6, 0);
        if (i == 3) sb->addWidget(panels_[i], 1);
        else sb->addWidget(panels_[i]);
    }
    // Date and time are kept by the status bar itself; the weekday is set once.
    auto tick = [this] {
        const QDateTime now = seam::clock().now();
        panels_[0]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        panels_[2]->setText(now.time().toString(QStringLiteral("HH:mm")));
    };
    tick();
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, tick);
    timer->start(1000);
    panels_[1]->setText(GetWeekdayName(seam::clock().today(), true));
    panels_[3]->setText(g_sDBFile.isEmpty() ? QStringLiteral("DB Name") : g_sDBFile);
}

QLabel* FrmMain::statusPanel(int n) const { return (n >= 1 && n <= 4) ? panels_[n - 1] : nullptr; }

QAction* FrmMain::menuAction(const QString& sKey) const
{
    for (QAction* a : menuActions_)
        if (a->data().toString().compare(sKey, Qt::CaseInsensitive) == 0) return a;
    return nullptr;
}

QAction* FrmMain::toolbarAction(const QString& sButtonKey) const
{
    for (QAction* a : toolActions_)
        if (a->text() == sButtonKey) return a;
    return nullptr;
}

void FrmMain::RefreshMenuStates()
{
    for (QAction* a : menuActions_) {
        const MenuItemDef* d = FindMenuItemByKey(a->data().toString());
        a->setEnabled(d && IsFormRegistered(d->form));
    }
    for (QAction* a : toolActions_) {
        const QString key = a->data().toString();
        if (key.isEmpty()) continue;
        const MenuItemDef* d = FindMenuItemByKey(key);
        a->setEnabled(d && IsFormRegistered(d->form));
    }
}

void FrmMain::RunMenuItem(const QString& sKey)
{
    const MenuItemDef* d = FindMenuItemByKey(sKey);
    if (!d || !IsFormRegistered(d->form)) return;
    if (!PassAuthority(d->key, d->title)) return;
    OpenMenuForm(d->form);
}

void FrmMain::RunToolbarButton(const QString& sButtonKey)
{
    for (const ToolbarButtonDef& b : MainToolbarButtons()) {
        if (b.key != sButtonKey) continue;
        if (!b.menuKey.isEmpty()) RunMenuItem(b.menuKey);
        else if (b.key == QStringLiteral("자료백업")) mnuBackup_Click();
        else close();
        return;
    }
}

bool FrmMain::PassToolRight(const QString& sKey)
{
    const MenuItemDef* d = FindMenuItemByKey(sKey);
    return d && PassAuthority(d->key, d->title);
}

void FrmMain::mnuBackup_Click()
{
    // The copy goes with its key to a folder of the user's choosing: it is the data.
    if (!PassToolRight(kBackupMenuKey)) return;
    if (g_nCSType != 0) {
        ShowInfoMsg(QStringLiteral("이기능은 서버에서만 가능합니다."));
        return;
    }
    if (AskYesNo(QStringLiteral("모든 클라이언트를 종료후 처리하세요.\r\n모두 종료하였습니까?"), QString(), false)
        != seam::kResYes)
        return;
    if (ExecBackUp(bkDisk, true, QString(), g_sDBPath + QLatin1Char('/'))) close();
}

void FrmMain::mnuReInstall_Click()
{
    if (GoReInst(QStringLiteral("DBS"), QStringLiteral("tovan_insa"))) {
        m_bSkipExitBackup = true;
        close();
    }
}

void FrmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    ReDrawMainBG(area_);
    // The firm-name panel stays at the toolbar's right end through its spacer.
}

namespace {

bool isCtrlF4(const QKeyEvent* e)
{
    return e->key() == Qt::Key_F4 && (e->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier;
}

// The control's own access key, as Alt+key would press it.
bool hasMnemonic(const QString& text, const QKeySequence& key)
{
    return !text.isEmpty() && QKeySequence::mnemonic(text) == key;
}

// The window of the area (its form, the sub-window's widget) that w lies inside, below it.
QWidget* formAbove(QWidget* w)
{
    for (QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget()); sub && sub->widget() == p) return p;
    return nullptr;
}

}  // namespace

QAction* FrmMain::menuAccessKey(const QKeyEvent* e) const
{
    if ((e->modifiers() & ~Qt::KeypadModifier) != Qt::AltModifier) return nullptr;
    if (e->key() < Qt::Key_A || e->key() > Qt::Key_Z) return nullptr;
    const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(e->key())));
    for (QAction* a : menuBar()->actions())
        if (a->isVisible() && a->isEnabled() && hasMnemonic(a->text(), key)) return a;
    return nullptr;
}

bool FrmMain::barForward(int key) const
{
    // Right goes on along the bar, Left back, mirrored in a right-to-left layout.
    return (key == Qt::Key_Right) != (menuBar()->layoutDirection() == Qt::RightToLeft);
}

QAction* FrmMain::barNeighbour(QAction* from, int key) const
{
    const QList<QAction*> titles = menuBar()->actions();
    const int n = int(titles.size());
    const int at = int(titles.indexOf(from));
    if (n == 0 || at < 0) return nullptr;
    const int step = barForward(key) ? 1 : -1;
    const bool disabledToo = menuBar()->style()->styleHint(QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, menuBar());
    for (int i = 1; i < n; ++i) {
        QAction* a = titles[((at + step * i) % n + n) % n];
        if (a->isVisible() && !a->isSeparator() && (disabledToo || a->isEnabled())) return a;
    }
    return nullptr;
}

bool FrmMain::menuBarKey(QObject* watched, QEvent* event)
{
    QMenuBar* bar = menuBar();
    if (watched == bar && event->type() == QEvent::FocusOut) barFromDropDown_ = false;
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool arrow = key->key() == Qt::Key_Left || key->key() == Qt::Key_Right;
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    if (watched == bar && barFromDropDown_) {
        // Escape from a drop-down leaves the bar's highlight where it is; the
        // next one leaves the bar. The arrows onto a title with a drop-down open it.
        if (key->key() == Qt::Key_Escape) {
            barFromDropDown_ = false;
            return true;
        }
        QAction* next = arrow ? barNeighbour(bar->activeAction(), key->key()) : nullptr;
        if (next && next->menu()) {
            barFromDropDown_ = false;
            bar->setActiveAction(next);
            return true;
        }
        return false;
    }
    // An arrow in a drop-down of the bar that takes the highlight past its end
    // onto a title with no drop-down (원격지원, 홈페이지, 종료): the bar would
    // highlight it with no menu open and leave the keys to the window behind,
    // which would move its cell and cancel its edit. The drop-down closes as
    // Escape closes it, so the bar keeps the keyboard, and the highlight moves on.
    auto* menu = qobject_cast<QMenu*>(watched);
    if (!arrow || !menu || menu != QApplication::activePopupWidget()) return false;
    QMenu* top = menu;
    while (auto* up = qobject_cast<QMenu*>(top->parentWidget())) top = up;
    if (!bar->actions().contains(top->menuAction())) return false;
    const bool forward = barForward(key->key());
    // Kept by the menu itself: back out of a submenu, into an item's submenu.
    if (!forward && menu != top) return false;
    if (forward && menu->activeAction() && menu->activeAction()->isEnabled() && menu->activeAction()->menu())
        return false;
    QAction* next = barNeighbour(top->menuAction(), key->key());
    if (!next || next->menu()) return false;
    for (QWidget* p = QApplication::activePopupWidget(); qobject_cast<QMenu*>(p); p = QApplication::activePopupWidget()) {
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(p, &escape);
        if (p == QApplication::activePopupWidget()) break;
    }
    if (!bar->hasFocus()) return true;
    QKeyEvent again(QEvent::KeyPress, key->key(), key->modifiers());
    QCoreApplication::sendEvent(bar, &again);
    barFromDropDown_ = bar->hasFocus();
    return true;
}

void FrmMain::keepSelection(QObject* watched, QEvent* event)
{
    // A line edit drops its selection when the menu bar takes the keyboard
    // from it (Alt, a click on a title, Escape from a drop-down): it gets it
    // back with the keyboard, so typing after a cancelled menu replaces the
    // selected text as it would have before.
    if (event->type() != QEvent::FocusOut && event->type() != QEvent::FocusIn) return;
    if (static_cast<QFocusEvent*>(event)->reason() != Qt::MenuBarFocusReason) return;
    auto* le = qobject_cast<QLineEdit*>(watched);
    if (!le || le->window() != this) return;
    if (event->type() == QEvent::FocusOut) {
        keptEdit_ = le;
        keptCursor_ = le->cursorPosition();
        keptStart_ = le->hasSelectedText() ? le->selectionStart() : -1;
        keptLength_ = le->hasSelectedText() ? int(le->selectedText().size()) : 0;
        return;
    }
    if (keptEdit_ != le) return;
    keptEdit_ = nullptr;
    if (keptStart_ < 0) return;
    // The caret back at the end of the selection it stood at.
    if (keptCursor_ == keptStart_) le->setSelection(keptStart_ + keptLength_, -keptLength_);
    else le->setSelection(keptStart_, keptLength_);
}

bool FrmMain::eventFilter(QObject* watched, QEvent* event)
{
    keepSelection(watched, event);
    if (menuBarKey(watched, event)) return true;
    const QEvent::Type type = event->type();
    if (type != QEvent::ShortcutOverride && type != QEvent::KeyPress) return QMainWindow::eventFilter(watched, event);
    auto* w = qobject_cast<QWidget*>(watched);
    if (!w) return QMainWindow::eventFilter(watched, event);
    auto* key = static_cast<QKeyEvent*>(event);
    // A key of a drop-down's shown list that is not the list's own comes here
    // again from the box (InstallShownListKeys), the list closed.
    if (!area_->isAncestorOf(w)) return QMainWindow::eventFilter(watched, event);
    const bool ctrlF4 = isCtrlF4(key);
    // A child window's keys come before the main window's shortcuts: where the
    // desktop binds Ctrl+F4 to a child's system-menu "Close", and the menu
    // bar's access keys (Alt+E, Alt+H, ...), which a form may use itself.
    if (type == QEvent::ShortcutOverride) {
        if (ctrlF4 || menuAccessKey(key)) {
            event->accept();
            return true;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    // A drop-down box opens its list on F4 and keeps F4 with any key held as
    // well: Ctrl+F4 goes on to its form and the main window, as from any other
    // control. The form sees the menu bar's access keys before its controls
    // (a drop-down would take the letter to pick an item, a text box type it).
    if ((ctrlF4 && qobject_cast<QComboBox*>(w)) || (menuAccessKey(key) && formAbove(w))) {
        event->ignore();  // the control passes it on to its parent
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void FrmMain::keyPressEvent(QKeyEvent* event)
{
    // Here only when no widget of the active child took the key: Ctrl+F4
    // closes the child, through its own close handling (which may refuse).
    if (isCtrlF4(event)) {
        if (QMdiSubWindow* sub = area_->activeSubWindow()) {
            sub->close();
            return;
        }
    }
    // A menu bar's access key the active child has no use for: a button of the
    // child's own with that access key, else the menu bar's item.
    if (QAction* item = menuAccessKey(event)) {
        const QKeySequence key(QKeyCombination(Qt::AltModifier, Qt::Key(event->key())));
        if (QMdiSubWindow* sub = area_->activeSubWindow()) {
            for (QAbstractButton* b : sub->findChildren<QAbstractButton*>()) {
                if (b->isVisibleTo(sub) && b->isEnabled() && hasMnemonic(b->text(), key)) {
                    b->click();
                    return;
                }
            }
        }
        if (item->menu()) menuBar()->setActiveAction(item);
        else item->trigger();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void FrmMain::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    // 하드백업 writes the copy and its key where the user chooses: it needs the
    // backup right; refused, the user chooses again and the exit stays open.
    const auto allowChoice = [](int choice) { return choice != bcDisk || PassToolRight(kBackupMenuKey); };
    if (!m_bSkipExitBackup && !ExecBackUpAuto(QString(), g_sDBPath + QLatin1Char('/'), allowChoice)) {
        event->ignore();
        return;
    }
    // A form that keeps its changes at its own question cancels the exit.
    if (!UnloadFormsExcept(objectName())) {
        event->ignore();
        return;
    }
    closing_ = true;
    FreeMainBG(area_);
    event->accept();
    DestroyApp();
    EndProgram(0);
}
