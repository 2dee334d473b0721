// Small helpers the forms share: placing pop-ups, moving the focus with Enter
// and the arrows, required-field checks, bringing a child window forward, the
// pop-up menu, the open-file and colour dialogs, the input method and combo
// searches.
#pragma once

#include "waitcursor.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class QAbstractButton;
class QComboBox;
class QKeyEvent;
class QLineEdit;
class QMdiSubWindow;
class QMenu;
class QPoint;
class QWidget;

// Placement modes of MoveFormNearControl (horizontal 0..2, vertical 3..6).
enum ePopupPos { ppLeft = 0, ppRight = 1, ppCenterH = 2, ppBelow = 3, ppAbove = 4, ppCenterV = 5, ppTop = 6 };

// Twips per pixel of the screen (15 at 96 dots per inch).
double TwipsPerPixelX();
double TwipsPerPixelY();

// Selects the whole text of the focused control.
void SelectActiveText();
// Places a pop-up near an anchor (or centred on the screen without one);
// offsets in twips.
void MoveFormNearControl(QWidget* popup, QWidget* anchor, int nHPos, int nVPos, int nXOffset = 0,
                         int nYOffset = 0);
// Enter (13) and down (40) move to the next control, up (38) to the previous.
void KeyToTab(int nKeyCode);
// The same for a Qt key event (Return/Enter/Down/Up); the event is not consumed.
void KeyToTab(const QKeyEvent* event);
// Enter, Return and Down move to the next field, Up to the previous one, for
// every child of the form (installs an event filter; keys are consumed).
void InstallEnterAsTab(QWidget* form);
// Enter on the focused push or tool button of any window (a dialog, a child
// window) presses that button, as Space does; a dialog's default button
// answers Enter only while no other button has the focus. Application-wide, installed when the application starts
// (calling it again does nothing).
void InstallButtonEnterKey();
// Tab and Shift+Tab in a drop-down box's shown list take the highlighted item
// and move on to the next (previous) control; a grid's drop-down cells do so
// themselves. Application-wide, installed when the application starts.
void InstallListTabKey();
// A drop from elsewhere onto le that leaves its text as it was is refused, so
// that the drag's source keeps what was dragged; one that lost some of it
// going in (cut, filtered, rounded) is taken as a copy; one that went in
// whole (grouping or a date's dashes put between) stays a move. Seen after
// every filter of le and its own handling of the drop.
void GuardDrops(QLineEdit* le);
// A syllable still being composed by an input method when the mouse is
// pressed anywhere (another box or cell, a button, the box itself; any button)
// goes into the box it was typed in, once: the input method's late repeat of
// it, which would land in the box clicked or in the same box again, is
// dropped, and a right-click on a one-line box opens its menu. Every text box
// and cell editor; application-wide, installed when the application starts.
void InstallComposeOnClick();
// The mouse wheel turns a drop-down list or a spin box (number, date) only
// while it has the keyboard, and never gives it the keyboard: over one
// without it, the turn goes on to what lies under it (the scroll area, the
// grid). Application-wide, installed when the application starts.
void InstallWheelNeedsFocus();
// The drop-down box whose shown list w lies in (the list is a window of its
// own, outside the box's window); none when w is elsewhere.
QComboBox* ListBoxOf(QWidget* w);
// True when the control's text is empty (or "0" with bZeroIsEmpty): tells the
// user, gives the control the focus.
bool CheckRequired(QWidget* ctl, const QString& sCaption, bool bZeroIsEmpty = false);
// Shows the form, restores it when minimised (maximised stays), focuses it.
void FormFocus(QWidget* form);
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

// Pop-up menu at the mouse cursor; items "-" (separator), "X" (next item
// greyed), "NNcaption" (command NN). Returns the command chosen, 0 for none.
int ShowPopupMenu(QWidget* owner, const QStringList& items);
// Builds the menu of ShowPopupMenu (each action's data is its command number).
QMenu* BuildPopupMenu(const QStringList& items, QWidget* parent = nullptr);
// Runs a built menu at a position and returns the action chosen's command
// number; tests replace it, since a real menu blocks.
using PopupMenuRunner = std::function<int(QMenu* menu, const QPoint& pos)>;
void SetPopupMenuRunner(PopupMenuRunner runner);

// Open-file dialog (through the file-dialog seam); "" on cancel. Remembers the
// folder of the chosen file.
QString ShowOpenDialog(QWidget* parent, const QString& sTitle, const QString& sFileName,
                       const QString& sFilter = {});
QString LastOpenDir();
void ResetLastOpenDir();
// Colour dialog (run through the modal seam); 0x00BBGGRR, -1 on cancel.
int ShowColorDialog(QWidget* parent, const QString& sTitle, int nStartColor);

// Hangul (true) or alphanumeric (false) input for the window.
void SetIMEHangul(bool bHangul, QWidget* window);

int CmbFindText(QComboBox* cmb, const QString& sText, bool bSelect);
int CmbFindItemData(QComboBox* cmb, qint64 nData, bool bSelect);
// Drop-down width and total height in twips.
void CmbSetSize(QComboBox* cmb, int nDropWidth, int nTotalHeight);
// Index of the first checked button, 0 when none.
int GetSelOptionIdx(const QList<QAbstractButton*>& buttons);

// The text a control shows (line edits, combos, spin boxes, anything with a
// "text" property).
QString ControlText(const QWidget* ctl);
