// frmMain: the one MDI main window with the menus, toolbar, status bar,
// firm-name panel and painted background; it dispatches every menu command
// through the rights check, and its closing ends the program.
#pragma once

#include <QMainWindow>
#include <QPointer>

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;

class FrmMain final : public QMainWindow {
    Q_OBJECT
public:
    explicit FrmMain(QWidget* parent = nullptr);
    ~FrmMain() override;

    QMdiArea* mdiArea() const { return area_; }
    // The menu or toolbar action of a rights key (menu items) or of a button key.
    QAction* menuAction(const QString& sKey) const;
    QAction* toolbarAction(const QString& sButtonKey) const;
    QLabel* firmNamePanel() const { return pnlUserName_; }
    QLabel* statusPanel(int n) const;  // 1..4

    // A data menu command: the right check, then the form.
    void RunMenuItem(const QString& sKey);
    void RunToolbarButton(const QString& sButtonKey);
    // The backup command of the tools menu and the toolbar (its right first).
    void mnuBackup_Click();
    // The rights check of a tools-menu item (ToolMenuItems), with the menus' refusal.
    static bool PassToolRight(const QString& sKey);
    void mnuReInstall_Click();
    // Enables exactly the items whose forms are registered.
    void RefreshMenuStates();

    // The caption; the home-page part only when the installation names one
    // (a maximised child adds " - [its title]" after it).
    static QString Caption();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void buildToolbar();
    void buildStatusBar();
    void fillWindowMenu();
    void addWindowKeys();
    // Ctrl+F6 (1) and Ctrl+Shift+F6 (-1): the next or previous child as opened.
    void stepChild(int by);
    // The menu bar's item whose access key the event is (Alt+letter), or nullptr.
    QAction* menuAccessKey(const QKeyEvent* e) const;
    // Left or Right goes on along the menu bar (mirrored right to left).
    bool barForward(int key) const;
    // The menu bar's next title that Left or Right reaches from `from`, as the bar steps.
    QAction* barNeighbour(QAction* from, int key) const;
    // The arrows and Escape of the menu bar's keyboard walk (see eventFilter).
    bool menuBarKey(QObject* watched, QEvent* event);
    // A line edit of the window keeps its selection while the menu bar has the keyboard.
    void keepSelection(QObject* watched, QEvent* event);

    QMdiArea* area_;
    QMenu* mnuWindow_ = nullptr;
    QLabel* pnlUserName_ = nullptr;
    QLabel* panels_[4] = {nullptr, nullptr, nullptr, nullptr};
    QList<QAction*> menuActions_;
    QList<QAction*> toolActions_;
    bool m_bSkipExitBackup = false;
    bool closing_ = false;
    // The bar's highlight reached a title with no drop-down from an open one:
    // the next Escape steps back to the bar, as it would from a drop-down.
    bool barFromDropDown_ = false;
    // The selection of the line edit the menu bar took the keyboard from.
    QPointer<QLineEdit> keptEdit_;
    int keptStart_ = -1, keptLength_ = 0, keptCursor_ = 0;
};

// The main window of the run (nullptr before the login and after exit).
FrmMain* MainWindow();
// Creates and shows it (the login window after a successful login).
FrmMain* ShowMainWindow();
