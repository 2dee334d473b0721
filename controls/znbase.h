// What the system's own input controls share: colour values as the forms
// store them, the keyed store of design settings, moving to the next or
// previous field after the current key event, and the leave check (a focus
// box may veto the focus leaving it, as a validation).
#pragma once

#include <QColor>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>
#include <functional>

class QWidget;
class QKeyEvent;

// One entry per setting, keyed by the property name; a missing key reads as
// the property's default.
using ZnPropBag = QVariantMap;

namespace zn {

// Windows colour values: red in the low byte, then green, then blue; a value
// with the top bit set names a system colour (5 window background, 8 text).
constexpr qint64 kWhite = 16777215;
constexpr qint64 kDisabledGrey = 14737632;
constexpr qint64 kFocusEffectDefault = 12640511;
constexpr qint64 kSysWindow = 0x80000005LL;
constexpr qint64 kSysWindowText = 0x80000008LL;

QColor VbColor(qint64 value);
qint64 ToVbColor(const QColor& c);
void SetBackColor(QWidget* w, const QColor& c);
void SetForeColor(QWidget* w, const QColor& c);
QColor BackColorOf(const QWidget* w);

// Twips per pixel of the screen (15 at 96 dots per inch).
double TwipsPerPixelX();
double TwipsPerPixelY();
int TwipsToPxX(double twips);
int TwipsToPxY(double twips);

// Virtual-key code of a Qt key and the Shift/Ctrl/Alt bits 1, 2, 4. Only the
// keys the controls act on have their own codes; any other key that types
// something is vkText, any other key vkOther (0 stays "no key").
int VirtualKey(const QKeyEvent* e);
int ShiftState(Qt::KeyboardModifiers m);
// The key of a form's key binding: the key pressed alone or with Shift, else
// Qt::Key_unknown, so that Ctrl and Alt combinations (Ctrl+F4 closes a window)
// never run the plain key's action.
int FormKey(const QKeyEvent* e);
// The character code a key press hands to KeyPress: 13 for Enter, 8 for
// Backspace, else the first typed character unless Ctrl or Alt is held;
// -1 when the key types nothing.
int KeyAscii(const QKeyEvent* e);
constexpr int vkBack = 8, vkTab = 9, vkReturn = 13, vkEscape = 27, vkLeft = 37, vkUp = 38,
              vkRight = 39, vkDown = 40, vkDecimal = 110, vkPeriod = 190, vkF3 = 114, vkF5 = 116,
              vkText = 229, vkOther = 255;

// Where a window of the given size stands when its top-left corner is asked
// at p: as near to p as it can while wholly inside area (its top-left corner
// inside area when it is larger than area).
QPoint FitInside(const QPoint& p, const QSize& size, const QRect& area);
// Moves a picker window to p (screen pixels), kept inside the available
// area of the screen that p lies on, so that it never opens past an edge.
void MovePopup(QWidget* popup, const QPoint& p);

// Moves the focus to the next (or previous) field in tab order once the
// current key event has been handled, as a queued Tab (Shift+Tab) would.
void QueueFocusMove(bool forward);

// Whether moving the focus onto the widget runs the leave check of the box
// it comes from (true unless a form exempts the widget, e.g. its close button).
bool CausesValidation(const QWidget* w);
void SetCausesValidation(QWidget* w, bool on);

// Values of the keyed store with their defaults.
bool BagBool(const ZnPropBag& bag, const QString& key, bool def);
qint64 BagInt(const ZnPropBag& bag, const QString& key, qint64 def);
QString BagText(const ZnPropBag& bag, const QString& key, const QString& def);
QFont BagFont(const ZnPropBag& bag, const QString& key, const QFont& def);
// Writes the key only when the value differs from its default.
void BagPut(ZnPropBag& bag, const QString& key, const QVariant& value, const QVariant& def);

// Watches one focus box: entering, leaving, and the leave check. When the
// focus is about to move from the box to another widget of the same window
// that takes part in validation, validate(target) is asked; true vetoes the
// move: the focus goes back to the box (without running onEnter again) and
// afterVeto runs (the message is shown with the focus already back).
// None of the handlers runs once the control is being destroyed.
class FocusBox : public QObject {
public:
    FocusBox(QWidget* box, QWidget* control);
    std::function<void()> onEnter;
    std::function<void()> onLeave;
    std::function<bool(QWidget* target)> validate;
    std::function<void()> afterVeto;
    QWidget* box() const { return box_; }
    QWidget* control() const { return control_; }
    // The widget whose focus move was vetoed last (cleared when read).
    QWidget* takeVetoedTarget();

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool controlAlive() const;

    QWidget* box_;
    QWidget* control_;
    const QMetaObject* controlClass_;
    bool restoring_ = false;
    bool awayInOtherWindow_ = false;
    QPointer<QWidget> vetoedTarget_;
};

}  // namespace zn
