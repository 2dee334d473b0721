// Small helpers the forms share: placing pop-ups, moving the focus with Enter
// and the arrows, required-field checks, bringing a child window forward, the
// pop-up menu, the open-file and colour dialogs, the input method and combo
// searches. What takes an event before any widget does is in inputfirst.h.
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
// True when the control's text is empty (or "0" with bZeroIsEmpty): tells the
// user, gives the control the focus.
bool CheckRequired(QWidget* ctl, const QString& sCaption, bool bZeroIsEmpty = false);
// Shows the form, restores it when minimised (maximised stays), focuses it.
void FormFocus(QWidget* form);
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
