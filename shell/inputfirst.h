// What the program takes before any widget does. The application-wide
// filters see every key, click and wheel turn first; the guards sit on one
// widget (a form, a box, a child window) ahead of its own handling. Where a
// click, a wheel turn, a drop or a key is handled first is here.
#pragma once

#include <QEvent>
#include <QString>

class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMdiSubWindow;
class QWidget;

// ---- application-wide, installed when the application starts ----

// A click the window system sends is delivered as it is read, after what
// was read before it: it moves the keyboard before the keys typed after it
// reach the input method (which Qt hands them to as it reads them), also
// when both were read in one go after a stall. A click read while the
// input method still owes answers to keys read before it waits for them
// (a moment at most), reading no further input meanwhile. Calling it again
// does nothing.
void DeliverInputAsRead();
// Whether such a click waits now: the window system's input stays unread.
bool AwaitingInputMethod();
// How the program reads while it is busy (a click waiting for the input
// method's answers, a statement waiting on another PC's lock): windows paint,
// timers run and the input method's connection is served, while the user's
// keys, clicks and wheel turns stay with the window system, to be read
// afterwards in one batch in the order sent, as after a stall. One pass.
void ReadAllButInput();
// Whether the program reads now without the user's input (ReadAllButInput,
// or a click waiting for the input method's answers).
bool ReadsAllButInput();
// Whether the input method saw the key from the window system as Qt read
// it (a key it gave back included); unknown keys count as seen.
bool InputMethodSawKey(const QKeyEvent& key);
// A key from the window system that the input method never saw (kept from
// it, or read while the focus took none), handed to it now as Qt's reading
// hands keys: false when the focus takes no input method or it does not take
// the key, which then goes on as typed.
bool HandKeyToInputMethod(const QKeyEvent& key);
// A key's release from the window system (one the input method gave back)
// taken by the hold of a busy program before it reached the click's wait:
// the answers owed for its key are in, held in their turn.
void KeyReleaseHeld();
// Whether keys read now are kept from the input method for a click whose
// window manager still holds it (its device's copy read, the click not yet):
// they go on right after the click is read, whoever takes it.
bool KeysKeptForAClick();
// Enter on the focused push or tool button of any window (a dialog, a child
// window) presses that button, as Space does; a dialog's default button
// answers Enter only while no other button has the focus.
// Calling it again does nothing.
void InstallButtonEnterKey();
// Tab and Shift+Tab in a drop-down box's shown list take the highlighted item
// and move on to the next (previous) control; a grid's drop-down cells do so
// themselves.
void InstallListTabKey();
// A syllable still being composed by an input method when the mouse is
// pressed anywhere (another box or cell, a button, the box itself; any button)
// goes into the box it was typed in, once: the input method's late repeat of
// it, which would land in the box clicked or in the same box again, is
// dropped, and a right-click on a one-line box opens its menu. Every text box
// and cell editor.
void InstallComposeOnClick();
// The mouse wheel turns a drop-down list or a spin box (number, date) only
// while it has the keyboard, and never gives it the keyboard: over one
// without it, the turn goes on to what lies under it (the scroll area, the
// grid).
void InstallWheelNeedsFocus();
// A function key, Alt+Down or Alt+Up pressed in a drop-down box (a grid
// cell's too) goes to the box's form (its dialog, or the child window's
// form) first: the box opens its list on F4, Alt+Down or Alt+Up only when the
// form has no action for the key.
void InstallFormKeysFirst();
// A drop-down box's shown list (a dialog's, a child window's, a grid cell's)
// keeps only its own keys: arrows, PgUp/PgDn, Home/End, Enter, Escape, Tab,
// typed letters without Ctrl or Alt, modifiers alone. Any other key closes
// the list without taking the highlighted item and goes to the box as with
// the list closed, so a form's keys act alike with the list shown. Plain F4,
// Alt+Up and Alt+Down close the list and go to the form; one the form has no
// action for takes the highlighted item, as the list's own closing key.
void InstallShownListKeys();
// A key that opens or closes a drop-down's list (plain F4, Alt+Up,
// Alt+Down), which a form may have an action for as well.
bool IsListToggleKey(const QKeyEvent* k);
// The form whose keys come before those of w (w's dialog, or the child
// window's form that holds it) is handed the key as one it previews: true
// when the form has an action for it and took it. w's own use of the key (a
// box's list, a grid's drop-down cell) comes only after a false.
bool FormTakesKey(QWidget* w, const QKeyEvent* e);
// What the input method sent, after a click, for a box the click closed (a
// grid's cell editor): the answer to a key typed there that was still on its
// way when the mouse was pressed. Sent to the box's parents, nearest first,
// until one accepts it: the one that knows where the box's text went puts
// text in place of replaced at its end, and says whether it did (the text
// may have changed since). box only tells which box it was; it is gone.
class LateComposeEvent : public QEvent {
public:
    LateComposeEvent(const QObject* box, const QString& replaced, const QString& text);
    static QEvent::Type kind();
    const QObject* box() const { return box_; }
    const QString& replaced() const { return replaced_; }
    const QString& text() const { return text_; }
    void setTaken(bool taken) { taken_ = taken; }
    bool taken() const { return taken_; }

private:
    const QObject* box_;
    QString replaced_, text_;
    bool taken_ = false;
};
// The drop-down box whose shown list w lies in (the list is a window of its
// own, outside the box's window); none when w is elsewhere.
QComboBox* ListBoxOf(QWidget* w);

// ---- on one widget ----

// Enter, Return and Down move to the next field, Up to the previous one, for
// every child of the form (installs an event filter; keys are consumed).
void InstallEnterAsTab(QWidget* form);
// A drop from elsewhere onto le that leaves its text as it was is refused, so
// that the drag's source keeps what was dragged; one that lost some of it
// going in (cut, filtered, rounded) is taken as a copy; one that went in
// whole (grouping or a date's dashes put between) stays a move. Seen after
// every filter of le and its own handling of the drop.
void GuardDrops(QLineEdit* le);
// The child window gives the focus back to the control it had whenever it
// is brought forward (window menu, Ctrl+F6, a menu item, a click), also when
// that control was a grid's cell editor, closed when the window was left:
// then its grid has it. The menus' forms get it when they open.
void KeepChildFocus(QMdiSubWindow* sub);
// A click on the child window's minimise, maximise or close box acts also
// as the first click after the window was resized or moved by its frame.
void KeepFrameClicks(QMdiSubWindow* sub);
// The control KeepChildFocus keeps for the window gets the focus again: the
// window was chosen while it was active already, its keyboard elsewhere.
void GiveChildFocusBack(QMdiSubWindow* sub);
// The control a form opens in, named as its window first shows: it gets the
// focus, and the child window keeps it as its own. Opening maximised (its
// layout saved so) hides and restores the window while it shows, and the
// area hands the focus back to whatever control the window had before the
// form chose; once those changes are over the control has the focus again.
void FocusOnOpening(QWidget* control);
