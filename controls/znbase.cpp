/*
 * Converts stored colour numbers, twips and Qt key events into the values the controls work with,
 * reads and writes keyed settings, and runs the check made when focus leaves a box. Apart from
 * FocusBox these are free functions that keep no state of their own. FocusBox filters the events
 * of its box and turns focus changes into calls of the handlers its owner assigns. Its flags carry
 * over from one focus event to the next, so that a trip to another window or a vetoed move is not
 * taken for a new entry.
 */
#include "znbase.h"

#include "formhelpers.h"
#include "inputfirst.h"

#include <algorithm>

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPalette>
#include <QScreen>
#include <QTimer>
#include <QWidget>

namespace zn {

QColor VbColor(qint64 value)
{
    // A colour stored as a negative 32-bit number still has this bit set after widening to 64
    // bits, so it is also read as a system colour. An index other than 8 gives the window
    // background.
    if (value & 0x80000000LL) {
        const int index = int(value & 0xFF);
        const QPalette pal = QApplication::palette();
        switch (index) {
        case 8: return pal.color(QPalette::Active, QPalette::Text);
        case 5:
        default: return pal.color(QPalette::Active, QPalette::Base);
        }
    }
    // Red is the low byte: 12640511 is hex C0E0FF, which gives red 255, green 224, blue 192.
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

qint64 ToVbColor(const QColor& c)
{
    // The result is a plain colour without alpha. A system colour passed through VbColor and back
    // therefore no longer follows the palette.
    return qint64(c.red()) + 256LL * c.green() + 65536LL * c.blue();
}

namespace {
// One colour for a field's, a frame's and a button's share of a palette.
void SetRoles(QWidget* w, const QColor& c, QPalette::ColorRole field, QPalette::ColorRole frame,
              QPalette::ColorRole button)
{
    // Works on a copy of the widget's palette, so roles other than the three named keep their
    // colours. setColor without a group sets the active, inactive and disabled states alike.
    QPalette p = w->palette();
    for (const QPalette::ColorRole r : {field, frame, button}) p.setColor(r, c);
    w->setPalette(p);
}
}  // namespace

void SetBackColor(QWidget* w, const QColor& c)
{
    SetRoles(w, c, QPalette::Base, QPalette::Window, QPalette::Button);
}

void SetForeColor(QWidget* w, const QColor& c)
{
    SetRoles(w, c, QPalette::Text, QPalette::WindowText, QPalette::ButtonText);
}

QColor BackColorOf(const QWidget* w)
{
    // Reads the Base role because SetBackColor writes it, so a colour set there comes back
    // unchanged.
    return w->palette().color(QPalette::Active, QPalette::Base);
}

double TwipsPerPixelX()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchX() : 96.0;
    // An inch has 1440 twips: 96 dpi gives 15 and 120 dpi gives 12. Without a screen 96 dpi is
    // assumed, so callers can divide by the result.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

double TwipsPerPixelY()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    const double dpi = s ? s->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// Rounds to the nearest pixel: at 15 twips per pixel, 2500 twips become 167 pixels.
int TwipsToPxX(double twips) { return qRound(twips / TwipsPerPixelX()); }
int TwipsToPxY(double twips) { return qRound(twips / TwipsPerPixelY()); }

QPoint FitInside(const QPoint& p, const QSize& size, const QRect& area)
{
    // The far edge is applied first and the near edge last, so the near edge wins when the window
    // is too large. For an area 0 to 1920 wide and a window of 300, x 1800 becomes 1620.
    const int x = std::max(area.left(), std::min(p.x(), area.left() + area.width() - size.width()));
    const int y = std::max(area.top(), std::min(p.y(), area.top() + area.height() - size.height()));
    return QPoint(x, y);
}

void MovePopup(QWidget* popup, const QPoint& p)
{
    // A window sized by its layout takes its size only when shown; the size is needed now.
    if (popup->layout()) popup->layout()->activate();
    // screenAt gives null for a point on no screen; the popup's own screen, then the primary one,
    // stand in.
    const QScreen* s = QGuiApplication::screenAt(p);
    if (!s) s = popup->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    popup->move(s ? FitInside(p, popup->frameGeometry().size(), s->availableGeometry()) : p);
}

int VirtualKey(const QKeyEvent* e)
{
    const int k = e->key();
    switch (k) {
    case Qt::Key_Backspace: return vkBack;
    case Qt::Key_Tab: return vkTab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return vkReturn;
    case Qt::Key_Escape: return vkEscape;
    case Qt::Key_Left: return vkLeft;
    case Qt::Key_Up: return vkUp;
    case Qt::Key_Right: return vkRight;
    case Qt::Key_Down: return vkDown;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Home: return 36;
    case Qt::Key_End: return 35;
    // The keypad flag alone separates the two period keys, which Qt reports with the same key
    // code.
    case Qt::Key_Period: return (e->modifiers() & Qt::KeypadModifier) ? vkDecimal : vkPeriod;
    case Qt::Key_Space: return 32;
    default: break;
    }
    if (k == 0 || k == Qt::Key_unknown) return e->text().isEmpty() ? 0 : vkText;  // composed input
    // F1 to F24 follow on from 112, so F3 gives 114, which is vkF3.
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return (e->modifiers() & Qt::KeypadModifier) ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return k;
    if (k == Qt::Key_Minus) return (e->modifiers() & Qt::KeypadModifier) ? 109 : 189;
    // Any other key that types something is text, whatever its code: senders of
    // characters (on-screen keyboards, remote desktops) give a Hangul syllable or
    // a mark its own code, whose low byte may look like an arrow or nothing.
    if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32) return vkText;
    return k == Qt::Key_Backtab ? vkTab : vkOther;
}

int ShiftState(Qt::KeyboardModifiers m)
{
    // The bits add up: Shift with Ctrl gives 3.
    return ((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0)
        | ((m & Qt::AltModifier) ? 4 : 0);
}

int FormKey(const QKeyEvent* e)
{
    // The keypad flag says where a key sits, not that another is held, so keypad Enter still
    // counts as pressed alone.
    const Qt::KeyboardModifiers held = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
    return held == Qt::NoModifier ? e->key() : int(Qt::Key_unknown);
}

int KeyAscii(const QKeyEvent* e)
{
    // Tested before the modifiers, so Ctrl+Enter still gives 13.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return 13;
    if (e->key() == Qt::Key_Backspace) return 8;
    // Delete carries the DEL character (127) on some platforms: an editing
    // key like Backspace, not a typed character.
    if (e->key() == Qt::Key_Delete) return -1;
    if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32 && e->text().at(0).unicode() != 127
        && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return e->text().at(0).unicode();
    return -1;
}

void QueueFocusMove(bool forward)
{
    // The zero timer runs after the current key event has returned. The focus widget is looked up
    // only then, so the move starts from wherever the focus is by that time.
    QTimer::singleShot(0, qApp, [forward] {
        QWidget* w = QApplication::focusWidget();
        if (!w) return;
        QKeyEvent ev(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                     forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(w, &ev);
    });
}

bool CausesValidation(const QWidget* w)
{
    const QVariant v = w->property("causesValidation");
    // A widget on which the property was never set yields an invalid value, which counts as true.
    return !v.isValid() || v.toBool();
}

void SetCausesValidation(QWidget* w, bool on)
{
    w->setProperty("causesValidation", on);
}

bool BagBool(const ZnPropBag& bag, const QString& key, bool def)
{
    const auto it = bag.constFind(key);
    return it == bag.constEnd() ? def : it->toBool();
}

qint64 BagInt(const ZnPropBag& bag, const QString& key, qint64 def)
{
    const auto it = bag.constFind(key);
    // The default serves only a missing key. A stored text that is no number reads as 0, not as
    // def.
    return it == bag.constEnd() ? def : it->toLongLong();
}

QString BagText(const ZnPropBag& bag, const QString& key, const QString& def)
{
    const auto it = bag.constFind(key);
    return it == bag.constEnd() ? def : it->toString();
}

QFont BagFont(const ZnPropBag& bag, const QString& key, const QFont& def)
{
    const auto it = bag.constFind(key);
    if (it == bag.constEnd()) return def;
    // The exact type is asked for because text can count as convertible to a font too; text goes
    // through fromString below, and unreadable text gives def.
    if (it->canConvert<QFont>() && it->userType() == QMetaType::QFont) return it->value<QFont>();
    QFont f;
    return f.fromString(it->toString()) ? f : def;
}

void BagPut(ZnPropBag& bag, const QString& key, const QVariant& value, const QVariant& def)
{
    // Removing the key keeps an older value from outliving a return to the default. The reader
    // must pass the same default, or the setting changes on reload.
    if (value == def)
        bag.remove(key);
    else
        bag.insert(key, value);
}

// The class recorded is the one the control reports at this moment, so the object has to be made
// in the control's own constructor or later. The box is the parent and deletes it.
FocusBox::FocusBox(QWidget* box, QWidget* control)
    : QObject(box), box_(box), control_(control), controlClass_(control->metaObject())
{
    // A drop the box refuses leaves the drag's source as it was.
    if (auto* le = qobject_cast<QLineEdit*>(box)) GuardDrops(le);
    box->installEventFilter(this);
}

QWidget* FocusBox::takeVetoedTarget()
{
    // The pointer clears itself if the target is destroyed, so the result is null then as well as
    // when no veto is waiting to be read.
    QWidget* w = vetoedTarget_;
    vetoedTarget_.clear();
    return w;
}

bool FocusBox::controlAlive() const
{
    // QWidget's destructor takes the focus away after the control's own
    // destructor has run; by then the control reports itself as a plain
    // QWidget, and its handlers would run on a half-destroyed object.
    return control_->metaObject()->inherits(controlClass_);
}

bool FocusBox::eventFilter(QObject* o, QEvent* e)
{
    if (o != box_ || !controlAlive()) return false;
    if (e->type() == QEvent::FocusIn) {
        // A window's first activation can carry the active-window reason too; awayInOtherWindow_
        // is still false then, so it counts as an entry and runs onEnter.
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        // Back from a message box, a popup or another window: not a new entry.
        if (reason == Qt::PopupFocusReason || (reason == Qt::ActiveWindowFocusReason && awayInOtherWindow_)) {
            awayInOtherWindow_ = false;
            return false;
        }
        awayInOtherWindow_ = false;
        if (!restoring_ && onEnter) onEnter();
        return false;
    }
    if (e->type() == QEvent::FocusOut) {
        // Keeps validate and onLeave from running again while the focus is being put back.
        if (restoring_) return false;
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason) {
            awayInOtherWindow_ = true;
            return false;
        }
        // During the focus-out the application already names the new focus widget.
        QWidget* target = QApplication::focusWidget();
        // With no target, or one in another window or exempt from validation, the check is skipped
        // and onLeave runs at once.
        if (validate && target && target != box_ && target->window() == box_->window()
            && CausesValidation(target)) {
            if (validate(target)) {
                vetoedTarget_ = target;
                // setFocus delivers its focus-in through this same filter before it returns; the
                // flag must be set around it to keep onEnter quiet.
                restoring_ = true;
                box_->setFocus(Qt::OtherFocusReason);
                restoring_ = false;
                if (afterVeto) afterVeto();
                // Hides the focus-out from the box, since the move was undone; onLeave does not
                // run either.
                return true;
            }
        }
        if (onLeave) onLeave();
        return false;
    }
    return false;
}

}  // namespace zn
