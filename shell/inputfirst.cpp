// What the program takes before any widget does: the application-wide
// filters that see a key, a click, a wheel turn first (Enter on a button,
// the keys of a shown list, a click while a syllable composes, the wheel
// over a box without the keyboard) and the guards set on single widgets
// (Enter as Tab in a form, a drop a box refuses, a child window's focus and
// first click). A reader looking for where such an event is handled first
// finds it here.
#include "inputfirst.h"

#include "formhelpers.h"
#include "heldinput.h"
#include "seams.h"
#include "textutil.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractNativeEventFilter>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface.h>
#include <cstring>
#include <deque>
#include <memory>
#include <utility>

namespace {

class EnterAsTabFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return false;
        const bool lineEdit = qobject_cast<QLineEdit*>(watched) != nullptr;
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            KeyToTab(k);
            return true;
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!lineEdit) return false;
            KeyToTab(k);
            return true;
        default:
            return false;
        }
    }
};

// The dialogs' buttons are mostly not auto-default, so that Enter in a field
// never presses one; Qt then hands Enter on a focused button to the dialog,
// which presses its default button instead, and outside a dialog (a child
// window of the main window) to the form, which does nothing with it.
class ButtonEnterFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || (k->modifiers() & ~Qt::KeypadModifier))
            return false;
        // A key press goes to the focused widget first: here, the focused button,
        // a push button or a tool button (the print preview's bar); check boxes
        // and option buttons keep Enter for the dialog.
        auto* b = qobject_cast<QAbstractButton*>(watched);
        if (!b) return false;
        if (auto* push = qobject_cast<QPushButton*>(b)) {
            if (push->menu()) return false;
        } else if (auto* tool = qobject_cast<QToolButton*>(b)) {
            if (tool->menu()) return false;
        } else {
            return false;
        }
        if (b->isEnabled()) b->click();
        return true;
    }
};

// Tab and Shift+Tab in a drop-down box's shown list take the highlighted item
// as Enter does and go on to the next (previous) control, as they do with the
// list closed: the list would keep them and go nowhere.
class ListTabFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if ((k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab)
            || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        auto* view = qobject_cast<QAbstractItemView*>(watched);
        QComboBox* box = ListBoxOf(view);
        if (!box || box->view() != view || !view->isVisible()) return false;
        // A grid cell's drop-down: its grid takes the item and moves to the next cell itself.
        if (QWidget* cell = box->parentWidget(); cell && qobject_cast<QAbstractItemView*>(cell->parentWidget()))
            return false;
        const bool forward = k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier);
        // The pick's own handling may close the box's window.
        const QPointer<QComboBox> picked(box);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(watched, &enter);
        if (!picked) return true;
        if (box->view()->isVisible()) box->hidePopup();
        // Once the pick's own handling is over: a pick that moved the focus
        // itself has moved on already.
        QMetaObject::invokeMethod(
            box,
            [box, forward] {
                if (!box->hasFocus()) return;
                QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                              forward ? Qt::NoModifier : Qt::ShiftModifier);
                QCoreApplication::sendEvent(box, &tab);
            },
            Qt::QueuedConnection);
        return true;
    }
};

// The form whose keys come before those of w: w's window (a dialog), or the
// child window's form that holds w. A grid standing alone has none.
QWidget* formAbove(QWidget* w)
{
    if (!w || w->isWindow()) return nullptr;
    for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
        if (p->isWindow()) return qobject_cast<QAbstractItemView*>(p) ? nullptr : p;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p->parentWidget()); sub && sub->widget() == p) return p;
    }
    return nullptr;
}

// The drop-down box that w is or edits in (its line edit); none otherwise.
QComboBox* boxOf(QWidget* w)
{
    if (auto* box = qobject_cast<QComboBox*>(w)) return box;
    auto* box = w->parentWidget() ? qobject_cast<QComboBox*>(w->parentWidget()) : nullptr;
    return box && box->lineEdit() == w ? box : nullptr;
}

// Alt+Up and Alt+Down (with whatever else is held): the keys that open and
// close a drop-down's list.
bool listToggleByAlt(const QKeyEvent* k)
{
    return (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) && (k->modifiers() & Qt::AltModifier);
}

// The list's own closing key: the highlighted item is taken, as Enter does.
void takeHighlighted(QComboBox* box, const QModelIndex& item)
{
    if (!item.isValid()) return;
    const int row = item.row();
    if (row != box->currentIndex()) {
        box->setCurrentIndex(row);
    } else if (QLineEdit* le = box->lineEdit()) {
        le->selectAll();
        le->setText(box->itemText(row));
    }
    emit box->activated(row);
    emit box->textActivated(box->itemText(row));
}

// A form sees its keys before its controls do, but a drop-down box uses
// some itself: F4, Alt+Down and Alt+Up open its list, and F4 with Shift or
// Ctrl is swallowed. So a function key, or Alt+Down or Alt+Up, pressed in a
// drop-down box (a grid cell's too) goes to its form first; the box has it
// only when the form has no action for it, and Alt+Up then opens the list as
// Alt+Down does (the box's own would step to the item above).
class FormKeysFirstFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        auto* k = static_cast<QKeyEvent*>(event);
        if (!formMayClaim(k)) return false;
        QComboBox* box = boxOf(static_cast<QWidget*>(watched));
        if (!box) return false;
        if (FormTakesKey(box, k)) return true;
        if (k->key() == Qt::Key_Up && listToggleByAlt(k)) {
            box->showPopup();
            return true;
        }
        return false;
    }

private:
    static bool formMayClaim(const QKeyEvent* k)
    {
        return (k->key() >= Qt::Key_F1 && k->key() <= Qt::Key_F35) || listToggleByAlt(k);
    }
};

// Keys a shown drop-down list uses itself: moving through its items, taking
// or dropping one, typing to find one, and the modifier keys alone (its
// closing keys, plain F4 and Alt+Up/Down, go to the form first).
bool listKeepsKey(const QKeyEvent* e)
{
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    switch (e->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        return true;
    default:
        break;
    }
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) return false;
    return !(mods & (Qt::ControlModifier | Qt::AltModifier));
}

// A drop-down box's shown list is a window of its own: a key pressed there
// reaches neither the box nor its form (F4 with Shift or Ctrl only closes
// the list, F2 or F5 is lost). So the list keeps its own keys; any other key
// closes it, the box keeping the item it held (the clerk chose none), and
// goes to the box as with the list closed: the form's keys, a button's
// access key and the main window's act alike either way. Closed while the
// shortcut check asks, the list leaves the window's shortcuts to match.
// The keys that close the list (plain F4, Alt+Up, Alt+Down) close it first
// and go to the form: where its table has the key, the form acts and the box
// keeps its item; else the list takes the highlighted item as its own
// closing key does (Alt+Up as Alt+Down, whose list would only step up).
class ShownListKeysFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if ((type != QEvent::ShortcutOverride && type != QEvent::KeyPress) || !watched->isWidgetType()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        QComboBox* box = ListBoxOf(static_cast<QWidget*>(watched));
        if (!box) return false;
        if (IsListToggleKey(key)) {
            if (!box->view()->isVisible()) return false;
            // Decided at the press, past the list's own closing in the shortcut check.
            if (type == QEvent::ShortcutOverride) {
                event->accept();
                return true;
            }
            const QPointer<QComboBox> open(box);
            const QPersistentModelIndex item(box->view()->currentIndex());
            box->hidePopup();
            if (!FormTakesKey(box, key) && open) takeHighlighted(box, item);
            return true;
        }
        if (listKeepsKey(key)) return false;
        // hidePopup leaves the box's item as it was; a key in the list may take the highlighted one.
        if (box->view()->isVisible()) box->hidePopup();
        QKeyEvent again(type, key->key(), key->modifiers(), key->nativeScanCode(), key->nativeVirtualKey(),
                        key->nativeModifiers(), key->text(), key->isAutoRepeat(), key->count());
        QCoreApplication::sendEvent(box, &again);
        event->setAccepted(type == QEvent::KeyPress || again.isAccepted());
        return true;
    }
};


// ibus (ibus-hangul) keeps a syllable composing until the next key. A mouse
// press makes Qt commit it itself (a click into another box as the focus
// leaves, or into the composing box as a click on the composition) and reset
// the input method, which then sends the same syllable again a moment later,
// into whatever has the focus by then: the box clicked, or the same box a
// second time. A one-line box also shows no menu while composing. So at the
// press, before the focus moves, the syllable is committed here into the box
// it was typed in and the input method is reset; the repeat that follows is
// dropped wherever it arrives.
//
// Qt hands each key to ibus and goes on; ibus answers later, to whatever has
// the focus then, and gives the key's release back after all it sends for
// the key. A click made while a key is still on its way (fast typing) comes
// before the answer or between its parts: the syllable committed at the
// press is one key short, and the answer lands in the box clicked. ibus also
// commits the syllable it last passed on whenever it takes a reset (the
// press's, and Qt's as the focus moves), whether or not its engine has done
// with the key: the answer may then come after the syllable as it stood, and
// what the engine composes after a reset is cleared, never committed. So from
// such a press until the next key or click, what ibus sends is read as the
// syllables of the keys typed before it, for the box they were typed in: one
// the same as the last is nothing new, one that grows or ends the last takes
// its place, another follows it; the box gets them at once, in place of what
// the press committed, and the box clicked gets nothing.
class ComposeClickFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit ComposeClickFilter(QObject* parent) : QObject(parent)
    {
        instance_ = this;
        if (auto* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            // The question of a save's wait: what is composed behind it is seen as it is handed on.
            if (PassesOverHeld(watched)) return false;
            break;
        default:
            return false;
        }
        switch (event->type()) {
        case QEvent::InputMethod: {
            if (sending_) return false;
            const auto* im = static_cast<QInputMethodEvent*>(event);
            if (late_.on) {
                takeLate(im);
                return true;
            }
            const bool text = !im->preeditString().isEmpty() || !im->commitString().isEmpty();
            if (!repeat_.isEmpty() && im->preeditString().isEmpty() && im->commitString() == repeat_
                && im->replacementLength() == 0) {
                repeat_.clear();
                return true;
            }
            if (text) repeat_.clear();
            if (!im->preeditString().isEmpty()) {
                composingIn_ = watched;
                preedit_ = im->preeditString();
            } else if (watched == composingIn_) {
                preedit_.clear();
            }
            return false;
        }
        // The press reaches the window before any widget: the focus has not moved yet.
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: {
            // The same press reaches the widget next, with the same time.
            const quint64 at = static_cast<QMouseEvent*>(event)->timestamp();
            if (late_.on && late_.pressAt == at) return false;
            endLate();
            if (keyInFlight_) beginLate(at);
            else commitComposing();
            return false;
        }
        case QEvent::KeyPress:
            // Given back by the input method, or never sent to it.
            keyInFlight_ = false;
            repeat_.clear();
            return false;
        case QEvent::KeyRelease:
            // The input method answers a key's release after all it sends
            // for the key, and gives the release back.
            keyInFlight_ = false;
            return false;
        default:
            return false;
        }
    }

    // Qt's X11 plugin shows every key to the native filters before it hands
    // it to the input method.
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        constexpr quint8 kKeyPress = 2;   // XCB_KEY_PRESS, the first byte without the sent-by-a-client bit
        if ((static_cast<const quint8*>(message)[0] & 0x7f) != kKeyPress) return false;
        // While a save waits, ibus's answers are held: the key is seen in its turn among them.
        const QPointer<ComposeClickFilter> self(this);
        if (HoldInTurn([self] {
                if (self) self->keyToInputMethod();
            }))
            return false;
        if (PassesOverHeld(QGuiApplication::focusObject())) return false;
        // Kept, it goes to the input method once handed on (keyHandedOn).
        if (KeysKeptForAClick()) return false;
        keyToInputMethod();
        return false;
    }

    // A key kept as it was read, handed to the input method now.
    static void keyHandedOn()
    {
        if (instance_) instance_->keyToInputMethod();
    }
    static inline QPointer<ComposeClickFilter> instance_;

private:
    // A key typed after the press: ibus answers it after all that came before.
    void keyToInputMethod()
    {
        endLate();
        keyInFlight_ = true;
        keyFor_ = QGuiApplication::focusObject();
    }

    void commitComposing()
    {
        if (preedit_.isEmpty() || !composingIn_) return;
        const QString syllable = preedit_;
        commitInto(composingIn_, syllable);
        seam::inputMethod().reset();
        repeat_ = syllable;
    }

    // The press came before the input method's answer to the last key.
    void beginLate(quint64 pressAt)
    {
        const bool composing = !preedit_.isEmpty() && composingIn_;
        QObject* box = composing ? composingIn_.data() : keyFor_.data();
        // A view opens an editor on its current cell, which the click moves:
        // nothing is given to it.
        if (qobject_cast<QAbstractItemView*>(box)) box = nullptr;
        late_ = Late();
        late_.on = true;
        late_.pressAt = pressAt;
        late_.box = box;
        late_.id = box;
        if (auto* w = qobject_cast<QWidget*>(box))
            for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) late_.holders << p;
        late_.syllables = QStringList{composing ? preedit_ : QString()};
        if (composing) {
            late_.given = preedit_;
            commitInto(composingIn_, preedit_);
        }
        repeat_.clear();
        seam::inputMethod().reset();
    }

    // What the input method sends between such a press and the next key or click.
    void takeLate(const QInputMethodEvent* im)
    {
        const QStringList before = late_.syllables;
        if (!im->commitString().isEmpty()) takeSyllable(im->commitString(), true);
        if (!im->preeditString().isEmpty()) takeSyllable(im->preeditString(), false);
        if (late_.syllables == before) return;
        const QString now = late_.syllables.join(QString());
        if (put(late_.given, now)) late_.given = now;
    }

    void takeSyllable(const QString& text, bool committed)
    {
        QString& last = late_.syllables.last();
        if (text == last) return;
        if (!late_.ended && SameSyllable(last, text)) last = text;
        else late_.syllables << text;
        late_.ended = committed;
    }

    // Whether next is the last syllable grown, shrunk or ended by a key: a
    // syllable with the same first consonant (or with the lone consonant
    // last was); a lone jamo after a syllable begins the next one.
    static bool SameSyllable(const QString& last, const QString& next)
    {
        if (last.isEmpty()) return true;
        if (last.size() != 1 || next.size() != 1) return next.startsWith(last) || last.startsWith(next);
        const char16_t lead = LeadOf(last.at(0)), nextLead = LeadOf(next.at(0));
        return lead && lead == nextLead && IsSyllable(next.at(0));
    }

    static bool IsSyllable(QChar c) { return c.unicode() >= 0xAC00 && c.unicode() <= 0xD7A3; }

    // The first consonant of a syllable, or a lone consonant, as a lone
    // jamo; none for a lone vowel or anything else.
    static char16_t LeadOf(QChar c)
    {
        static const char16_t kLeads[] = u"ㄱㄲㄴㄷㄸㄹㅁㅂㅃㅅㅆㅇㅈㅉㅊㅋㅌㅍㅎ";
        if (IsSyllable(c)) return kLeads[(c.unicode() - 0xAC00) / (21 * 28)];
        if (c.unicode() >= 0x3131 && c.unicode() <= 0x314E) return c.unicode();
        return 0;
    }

    // A slow ibus may still commit the last of them for a reset after the
    // next key: that repeat is dropped as after a press.
    void endLate()
    {
        if (late_.on && !late_.syllables.last().isEmpty()) repeat_ = late_.syllables.last();
        late_ = Late();
    }

    // text in place of replaced, at the end of what the box was given; false
    // when the box no longer ends with it.
    bool put(const QString& replaced, const QString& text)
    {
        auto* w = qobject_cast<QWidget*>(late_.box.data());
        if (!late_.box || (w && !w->isVisible())) return giveClosed(replaced, text);
        // The box may have changed what the press committed (a lookup on
        // leaving it): it keeps what it has then.
        if (!replaced.isEmpty()) {
            QInputMethodQueryEvent q(Qt::ImSurroundingText | Qt::ImCursorPosition);
            QCoreApplication::sendEvent(late_.box, &q);
            const QString before = q.value(Qt::ImSurroundingText).toString().left(q.value(Qt::ImCursorPosition).toInt());
            if (!before.endsWith(replaced)) return false;
        }
        QInputMethodEvent commit;
        commit.setCommitString(text, -int(replaced.size()), int(replaced.size()));
        send(late_.box, &commit);
        return true;
    }

    // The box is gone or hidden (a grid closed its editor at the click): what
    // held it may take the text where the box's went.
    bool giveClosed(const QString& replaced, const QString& text)
    {
        for (const QPointer<QWidget>& holder : std::as_const(late_.holders)) {
            if (!holder) continue;
            LateComposeEvent late(late_.id, replaced, text);
            late.ignore();
            QCoreApplication::sendEvent(holder, &late);
            if (late.isAccepted()) return late.taken();
        }
        return false;
    }

    void commitInto(QObject* box, const QString& syllable)
    {
        QInputMethodEvent commit;
        commit.setCommitString(syllable);
        send(box, &commit);
        preedit_.clear();
    }

    void send(QObject* to, QInputMethodEvent* e)
    {
        const bool was = std::exchange(sending_, true);
        QCoreApplication::sendEvent(to, e);
        sending_ = was;
    }

    // From a press made while a key was on its way to the next key or click.
    struct Late {
        bool on = false;
        quint64 pressAt = 0;
        QPointer<QObject> box;              // where the keys were typed
        const QObject* id = nullptr;        // which box that was, once it is gone
        QList<QPointer<QWidget>> holders;   // its parents, nearest first
        QStringList syllables;              // of the keys before the press, as ibus last told them
        bool ended = false;                 // the last one was ended by a commit of it
        QString given;                      // what the box got for them since the press
    };

    QPointer<QObject> composingIn_;   // where the last syllable was being composed
    QString preedit_;
    QString repeat_;                  // committed here; the input method's repeat of it is dropped
    bool keyInFlight_ = false;        // a key went to the input method, not all its answer came yet
    QPointer<QObject> keyFor_;        // what had the focus when it went
    Late late_;
    bool sending_ = false;
};

// A list or spin box the pointer merely passes over would change with the
// turn of the wheel, and the next save would store what the clerk never chose.
class WheelNeedsFocusFilter final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            // The wheel would give such a box the keyboard first, and with it the turn.
            auto* w = qobject_cast<QWidget*>(watched);
            if (w && isWheelBox(w) && (w->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                w->setFocusPolicy(Qt::StrongFocus);
            return false;
        }
        if (event->type() != QEvent::Wheel) return false;
        QWidget* box = wheelBoxOf(qobject_cast<QWidget*>(watched));
        if (!box) return false;
        const QWidget* f = QApplication::focusWidget();
        if (f && (f == box || box->isAncestorOf(f))) return false;
        passOn(box, static_cast<QWheelEvent*>(event));
        event->accept();
        return true;
    }

private:
    static bool isWheelBox(const QWidget* w)
    {
        return qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    }

    // The box the wheel turned: the one under the pointer or the one whose
    // editor it is (never a box's shown list, a window of its own).
    static QWidget* wheelBoxOf(QWidget* w)
    {
        for (; w; w = w->parentWidget()) {
            if (isWheelBox(w)) return w;
            if (w->isWindow()) break;
        }
        return nullptr;
    }

    // Up the parents from the box, as Qt passes on a turn no one took, until
    // one takes it.
    static void passOn(QWidget* box, const QWheelEvent* e)
    {
        for (QWidget* p = box; !p->isWindow() && !p->testAttribute(Qt::WA_NoMousePropagation);) {
            p = p->parentWidget();
            if (!p) break;
            QWheelEvent turn(p->mapFromGlobal(e->globalPosition()), e->globalPosition(), e->pixelDelta(),
                             e->angleDelta(), e->buttons(), e->modifiers(), e->phase(), e->inverted(), e->source(),
                             e->pointingDevice());
            turn.setTimestamp(e->timestamp());
            QCoreApplication::sendEvent(p, &turn);
            if (turn.isAccepted()) break;
        }
    }
};

// Whether Qt hands keys it reads now to the input method: what the focus
// said when Qt last asked it (as the focus moved, or when told to ask again).
// Qt keeps that answer for every input context alike; read through one of our
// own where the platform has none (offscreen).
bool inputMethodTakesKeysRead()
{
    static QPlatformInputContext answers;
    return answers.inputMethodAccepted();
}

// An application-wide filter, made once.
// Qt's X11 plugin hands a key to the input method (ibus) as soon as it reads
// it, while a click it has read just before waits in Qt's queue until the
// event loop comes round: after a stall (a busy PC, a save waiting on a slow
// disk) the keys typed after a click reached ibus, and their syllables the
// box left, before the click had moved the keyboard. So a click read is
// delivered at once, after whatever still waits in the queue (the pointer's
// moves, keys no input method took): it acts before the next event is read,
// as the window system sent them. Only the click itself: what its handling
// makes (a window shown, activated) keeps Qt's queued delivery.
//
// ibus answers later, over its own connection, to whatever has the focus
// then, and gives every key's release back as a new key event after all it
// sends for the key. A click read while answers to keys read before it are
// still to come would take them into the box clicked, and Qt's commit and
// reset as the focus moves would cut the syllable they make. So the click
// waits for them first (for the releases to come back), reading no further
// input meanwhile (ReadAllButInput): the keys after it stay with the window
// system and reach ibus only once the click has moved the keyboard, as
// typed. An input method that never answers holds the click kAnswerMs at most.
//
// A window manager that acts on a click in a window (focus, raise) holds
// the pointer's events until it lets the click go on, the keyboard's not: a
// key sent with the click is read before it. The X server also sends each
// of the pointer's events as that of the device it came from (XInput 2's
// slave device, which Qt reads for its wheel and leaves unused for clicks),
// unheld, in its place among the keys. So once such a copy is read, keys
// read before the click itself are kept from the input method, and handed on
// (to the input method through its seam) as soon as the click itself has been
// read and handed to Qt, before the next event is read: whoever takes the
// click then (its window, or the hold of a busy program), the keys come after
// it, and the focus takes the input method again at that moment. A click the
// window manager keeps for itself lets them go after kReplayMs. Keys are never
// handed on while the program leaves input unread (ReadAllButInput): they are
// the window system's input still.
class InputAsReadFilter final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit InputAsReadFilter(QObject* parent) : QObject(parent)
    {
        instance_ = this;
        if (auto* app = QCoreApplication::instance()) app->installNativeEventFilter(this);
        if (auto* d = QAbstractEventDispatcher::instance())
            connect(d, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                asRead(false);
                keysGoOn();
            });
        clock_.start();
        // A click the window manager kept: the keys go on.
        replay_.setSingleShot(true);
        connect(&replay_, &QTimer::timeout, this, [this] {
            ahead_ = 0;
            inputMethodTakesKeys();
            keysDue_ = true;
            keysGoOn();
        });
    }
    ~InputAsReadFilter() override { asRead(false); }

    static bool awaiting() { return awaiting_; }
    static bool sawKey(const QKeyEvent& k)
    {
        if (!instance_) return true;
        const KeyRead* read = instance_->keyRead(k);
        return !read || read->seen;
    }
    // A key the input method never saw goes to it now, when the focus takes it.
    static bool handToInputMethod(const QKeyEvent& k) { return instance_ && instance_->toInputMethod(k); }
    static bool keepingKeys() { return ahead_ > 0; }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t" || !message) return false;
        const auto* e = static_cast<const quint8*>(message);
        // The click read before this event has been delivered or held by now.
        keysGoOn();
        // An answer never given back is owed no longer than a click would wait for it.
        while (!owed_.empty() && clock_.elapsed() - owed_.front() > kAnswerMs) owed_.pop_front();
        if ((e[0] & 0x7f) == kKeyRelease && ahead_ == 0 && takesInputMethod()) owed_.push_back(clock_.elapsed());
        if ((e[0] & 0x7f) == kKeyPress || (e[0] & 0x7f) == kKeyRelease) noteKeyRead(e);
        const bool click = isClick(e);
        if (click && QWindowSystemInterface::windowSystemEventsQueued() > 0)
            QWindowSystemInterface::flushWindowSystemEvents();
        // Held or not, a click comes after the answers to the keys before it.
        if (click && !owed_.empty()) awaitAnswers();
        if (click && isDevicesCopy(e)) clickAhead();
        else if (click && ahead_ > 0) clickRead();
        asRead(click);
        return false;
    }

    // The first event delivered once a click is read is that click's own:
    // its delivery was settled as it was handed to Qt. A key's release from
    // the window system (given back by the input method) is its last answer.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (on_) asRead(false);
        if (ahead_ > 0) {
            switch (e->type()) {
            case QEvent::InputMethodQuery: {
                // Qt asks whether the focus takes the input method (with its
                // hints) and hands keys read to it as told: not now.
                auto* q = static_cast<QInputMethodQueryEvent*>(e);
                if (!(q->queries() & Qt::ImEnabled)) break;
                o->event(e);
                q->setValue(Qt::ImEnabled, false);
                return true;
            }
            case QEvent::ShortcutOverride:
                // Its shortcut is tried as it is handed on.
                if (!e->spontaneous()) break;
                e->accept();
                return true;
            case QEvent::KeyPress:
            case QEvent::KeyRelease:
                if (!e->spontaneous() || !o->isWindowType()) break;
                holdKey(static_cast<QWindow*>(o), static_cast<QKeyEvent*>(e));
                return true;
            default:
                break;
            }
        }
        if ((e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease) && e->spontaneous() && o->isWindowType()) {
            // Read while the focus took no input method (a button, the wait's
            // question) and delivered once one that takes it has the
            // keyboard: it goes through the input method, as typed there.
            const auto* k = static_cast<QKeyEvent*>(e);
            if (!sawKey(*k) && toInputMethod(*k)) return true;
        }
        if (e->type() == QEvent::KeyRelease && e->spontaneous() && o->isWindowType()) answerCame();
        return false;
    }

    static void releaseHeld()
    {
        if (instance_) instance_->answerCame();
    }

private:
    static constexpr quint8 kKeyPress = 2, kKeyRelease = 3;

    // Whether Qt hands a key it reads to the input method, kept for the keys
    // read lately: their key events may be held and handed on later.
    struct KeyRead {
        bool press;
        quint32 code, time;
        bool seen;
    };
    KeyRead* keyRead(const QKeyEvent& k)
    {
        const bool press = k.type() == QEvent::KeyPress;
        for (auto it = readKeys_.rbegin(); it != readKeys_.rend(); ++it)
            if (it->press == press && it->code == k.nativeScanCode() && it->time == quint32(k.timestamp())) return &*it;
        return nullptr;
    }
    void noteKeyRead(const quint8* e)
    {
        KeyRead k{(e[0] & 0x7f) == kKeyPress, e[1], 0, ahead_ == 0 && inputMethodTakesKeysRead()};
        std::memcpy(&k.time, e + 4, sizeof k.time);   // the xcb key event's send time
        readKeys_.push_back(k);
        if (readKeys_.size() > 256) readKeys_.pop_front();
    }
    static constexpr int kAnswerMs = 1500;

    static bool takesInputMethod()
    {
        QObject* focus = QGuiApplication::focusObject();
        if (!focus) return false;
        QInputMethodQueryEvent q(Qt::ImEnabled);
        QCoreApplication::sendEvent(focus, &q);
        return q.value(Qt::ImEnabled).toBool();
    }

    // Until the answers owed for the keys read so far have come, each to
    // where the keyboard is, or kAnswerMs has passed. The window system's
    // input is left unread meanwhile; what is queued in Qt (a key given back)
    // is delivered in its turn.
    void awaitAnswers()
    {
        asRead(false);
        QTimer deliver;
        connect(&deliver, &QTimer::timeout, this, [this] {
            QWindowSystemInterface::flushWindowSystemEvents();
            if (owed_.empty() || clock_.elapsed() - since_ >= kAnswerMs) answered_.quit();
        });
        // Every pass, not every few ms: ibus's answers are delivered in each
        // pass, and a key it gave back must not fall behind those to later keys.
        deliver.start(0);
        since_ = clock_.elapsed();
        awaiting_ = true;
        answered_.exec(QEventLoop::ExcludeUserInputEvents);
        awaiting_ = false;
    }

    // A device's own copy of a click read: the click follows, at once or
    // once a window manager lets it go.
    void clickAhead()
    {
        if (ahead_++ == 0) inputMethodTakesKeys();
        replay_.start(kReplayMs);
    }

    // The pointer's own click read, its copy read before: once it is handed
    // to Qt, the keys kept for it go on (keysGoOn), and the focus takes the
    // input method again.
    void clickRead()
    {
        if (--ahead_ > 0) return;
        replay_.stop();
        inputMethodTakesKeys();
        keysDue_ = true;
        goOnLater();
    }

    // A key's release came back: the last answer to its key.
    void answerCame()
    {
        if (owed_.empty()) return;
        owed_.pop_front();
        if (awaiting_ && owed_.empty()) answered_.quit();
    }

    bool toInputMethod(const QKeyEvent& k)
    {
        if (!takesInputMethod() || !seam::inputMethod().takeKey(k)) return false;
        // What it gives back of the key is its own now.
        if (KeyRead* read = keyRead(k)) read->seen = true;
        // Its release comes back as the one read then would have.
        if (k.type() == QEvent::KeyRelease) owed_.push_back(clock_.elapsed());
        else ComposeClickFilter::keyHandedOn();
        return true;
    }

    // After the click's own work (its delivery, or its hold), at the latest
    // before the next event is read.
    void keysGoOn()
    {
        if (!keysDue_ || ahead_ > 0) return;
        if (ReadsAllButInput()) {
            goOnLater();
            return;
        }
        keysDue_ = false;
        handOnKeys();
    }
    void goOnLater()
    {
        if (std::exchange(goOnPosted_, true)) return;
        QTimer::singleShot(0, this, [this] {
            goOnPosted_ = false;
            keysGoOn();
        });
    }

    // Qt hands a key read to the input method as its focus object last said
    // it takes it: asked again now (no, while keys are kept from it).
    static void inputMethodTakesKeys()
    {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }

    void holdKey(QWindow* to, const QKeyEvent* k)
    {
        auto copy = std::make_unique<QKeyEvent>(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                                k->nativeVirtualKey(), k->nativeModifiers(), k->text(),
                                                k->isAutoRepeat(), k->count(), k->device());
        copy->setTimestamp(k->timestamp());
        heldKeys_.push_back({QPointer<QWindow>(to), std::move(copy)});
    }

    // The keys held, in order, as read after the click: to the input method
    // when the focus takes it, else as the window system's keys.
    void handOnKeys()
    {
        std::deque<HeldKey> keys;
        keys.swap(heldKeys_);
        for (const HeldKey& h : keys) {
            const QKeyEvent* k = h.key.get();
            if (toInputMethod(*k)) continue;
            QWindow* to = QGuiApplication::focusWindow() ? QGuiApplication::focusWindow() : h.window.data();
            if (!to) continue;
            QWindowSystemInterface::handleExtendedKeyEvent(to, k->timestamp(), k->type(), k->key(), k->modifiers(),
                                                           k->nativeScanCode(), k->nativeVirtualKey(),
                                                           k->nativeModifiers(), k->text(), k->isAutoRepeat(),
                                                           ushort(k->count()));
        }
    }

    static void asRead(bool on)
    {
        if (on_ == on) return;
        on_ = on;
        QWindowSystemInterface::setSynchronousWindowSystemEvents(on);
    }

    // An XInput 2 event's type (XI_ButtonPress 4, XI_ButtonRelease 5,
    // XI_TouchBegin 18, XI_TouchEnd 20), 0 for any other event.
    static quint16 xi2Type(const quint8* e)
    {
        constexpr quint8 kGenericEvent = 35;
        if ((e[0] & 0x7f) != kGenericEvent) return 0;   // without the sent-by-a-client bit
        quint16 evtype = 0;
        std::memcpy(&evtype, e + 8, sizeof evtype);
        return evtype;
    }

    // An XInput 2 button pressed or released as the device it came from
    // sends it (its device its own source), not as the pointer Qt reads
    // clicks from (a touch Qt reads from its device itself).
    static bool isDevicesCopy(const quint8* e)
    {
        const quint16 evtype = xi2Type(e);
        if (evtype != 4 && evtype != 5) return false;
        quint16 device = 0, source = 0;
        std::memcpy(&device, e + 10, sizeof device);
        std::memcpy(&source, e + kSourceAt, sizeof source);
        return device == source;
    }

    // A button pressed or released, or a touch begun or ended (X11's core
    // events, or XInput 2's, which carry the pointer's in Qt 6).
    static bool isClick(const quint8* e)
    {
        constexpr quint8 kButtonPress = 4, kButtonRelease = 5;
        const quint8 type = e[0] & 0x7f;   // without the sent-by-a-client bit
        if (type == kButtonPress || type == kButtonRelease) return true;
        const quint16 evtype = xi2Type(e);
        return evtype == 4 || evtype == 5 || evtype == 18 || evtype == 20;
    }

    // XInput 2's device events as xcb hands them on: the source device
    // after the sequence number xcb puts in at byte 32.
    static constexpr int kSourceAt = 56;
    static constexpr int kReplayMs = 500;
    struct HeldKey {
        QPointer<QWindow> window;
        std::unique_ptr<QKeyEvent> key;
    };

    static inline QPointer<InputAsReadFilter> instance_;
    static inline bool on_ = false;
    static inline bool awaiting_ = false;
    static inline int ahead_ = 0;   // clicks read as their device's copy, not read themselves yet
    bool keysDue_ = false;          // the click they were kept for has been read
    bool goOnPosted_ = false;
    std::deque<HeldKey> heldKeys_;
    std::deque<KeyRead> readKeys_;
    QTimer replay_;
    QElapsedTimer clock_;
    std::deque<qint64> owed_;   // when each key release the input method took was read
    qint64 since_ = 0;
    QEventLoop answered_;
};

int readingAllButInput = 0;

template <class Filter>
void installAppFilter()
{
    static QPointer<QObject> installed;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || installed) return;
    installed = new Filter(app);
    app->installEventFilter(installed);
}

}  // namespace

namespace {
// Lets a drop go through every filter and the box's own handling (sent once
// more from here), then tells the drag's source what the box took.
class DropGuard : public QObject {
public:
    explicit DropGuard(QLineEdit* le) : QObject(le), le_(le)
    {
        setObjectName(name());
        le->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("dropGuard"); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != le_ || e->type() != QEvent::Drop || inside_) return false;
        auto* drop = static_cast<QDropEvent*>(e);
        if (drop->source() == le_) return false;  // a move within the box is the box's own
        const QString before = le_->text();
        const QString dragged = drop->mimeData() ? drop->mimeData()->text() : QString();
        const QPointer<QLineEdit> le(le_);
        const QPointer<DropGuard> self(this);
        inside_ = true;
        QCoreApplication::sendEvent(le_, e);
        if (!self) return true;
        inside_ = false;
        if (!le || !drop->isAccepted()) return true;
        const QString now = le->text();
        if (now == before) {
            // Refused: no move, or the source would lose its text.
            drop->setDropAction(Qt::IgnoreAction);
            drop->ignore();
        } else if (!keptWhole(dragged, enteredPart(before, now)) && (drop->possibleActions() & Qt::CopyAction)) {
            drop->setDropAction(Qt::CopyAction);
        }
        return true;
    }

private:
    // What an edit put in: the text between what stayed at either end.
    static QString enteredPart(const QString& before, const QString& now)
    {
        qsizetype head = 0, tail = 0;
        KeptEnds(before, now, &head, &tail);
        return now.mid(head, now.size() - head - tail);
    }

    // Whether every character of what was dragged went in, in its order (a
    // separator or a date's dash may come between): nothing of it is lost.
    static bool keptWhole(const QString& dragged, const QString& entered)
    {
        qsizetype i = 0;
        for (QChar c : entered)
            if (i < dragged.size() && dragged.at(i) == c) ++i;
        return i == dragged.size();
    }

    QLineEdit* le_;
    bool inside_ = false;
};
}  // namespace

void GuardDrops(QLineEdit* le)
{
    if (le && !le->findChild<QObject*>(DropGuard::name(), Qt::FindDirectChildrenOnly)) new DropGuard(le);
}

LateComposeEvent::LateComposeEvent(const QObject* box, const QString& replaced, const QString& text)
    : QEvent(kind()), box_(box), replaced_(replaced), text_(text)
{
}

QEvent::Type LateComposeEvent::kind()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool IsListToggleKey(const QKeyEvent* k)
{
    return listToggleByAlt(k) || (k->key() == Qt::Key_F4 && (k->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier);
}

bool FormTakesKey(QWidget* w, const QKeyEvent* e)
{
    QWidget* form = formAbove(w);
    if (!form || !form->isEnabled()) return false;
    // The form's own handler alone, as a key it previews: sent, the key
    // would go on past an unused form to the window area and main window
    // (which scroll on Alt+Down), and w would never have it.
    const std::unique_ptr<QKeyEvent> ask(e->clone());
    ask->setAccepted(true);
    static_cast<QObject*>(form)->event(ask.get());
    return ask->isAccepted();
}

QComboBox* ListBoxOf(QWidget* w)
{
    QWidget* list = w ? w->window() : nullptr;
    if (!list || list->windowType() != Qt::Popup) return nullptr;
    auto* box = qobject_cast<QComboBox*>(list->parentWidget());
    return box && box->view() && box->view()->window() == list ? box : nullptr;
}

void DeliverInputAsRead() { installAppFilter<InputAsReadFilter>(); }
bool AwaitingInputMethod() { return InputAsReadFilter::awaiting(); }
bool KeysKeptForAClick() { return InputAsReadFilter::keepingKeys(); }

bool HandKeyToInputMethod(const QKeyEvent& key) { return InputAsReadFilter::handToInputMethod(key); }
bool InputMethodSawKey(const QKeyEvent& key) { return InputAsReadFilter::sawKey(key); }
void KeyReleaseHeld() { InputAsReadFilter::releaseHeld(); }

void ReadAllButInput()
{
    ++readingAllButInput;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    --readingAllButInput;
}

bool ReadsAllButInput() { return readingAllButInput > 0 || InputAsReadFilter::awaiting(); }

void InstallListTabKey() { installAppFilter<ListTabFilter>(); }
void InstallButtonEnterKey() { installAppFilter<ButtonEnterFilter>(); }
void InstallComposeOnClick() { installAppFilter<ComposeClickFilter>(); }
void InstallWheelNeedsFocus() { installAppFilter<WheelNeedsFocusFilter>(); }
void InstallFormKeysFirst() { installAppFilter<FormKeysFirstFilter>(); }
void InstallShownListKeys() { installAppFilter<ShownListKeysFilter>(); }
// Every program and test that links the shell gets the same dialog keys, clicks and wheel.
Q_COREAPP_STARTUP_FUNCTION(DeliverInputAsRead)
Q_COREAPP_STARTUP_FUNCTION(InstallButtonEnterKey)
Q_COREAPP_STARTUP_FUNCTION(InstallListTabKey)
Q_COREAPP_STARTUP_FUNCTION(InstallComposeOnClick)
Q_COREAPP_STARTUP_FUNCTION(InstallWheelNeedsFocus)
Q_COREAPP_STARTUP_FUNCTION(InstallFormKeysFirst)
Q_COREAPP_STARTUP_FUNCTION(InstallShownListKeys)
// A save waiting on another PC holds the input (heldinput.h).
Q_COREAPP_STARTUP_FUNCTION(InstallHeldInput)

void InstallEnterAsTab(QWidget* form)
{
    auto* filter = new EnterAsTabFilter(form);
    for (QWidget* w : form->findChildren<QWidget*>()) w->installEventFilter(filter);
}

namespace {

// The focused control and its parents up to the window, kept while the
// window is in the background. The window's own memory is the focused widget
// alone, and a cell editor closed on leaving takes it along: the window would
// then focus its first control. Maximising or restoring the window hides it
// for a moment, which hands the focus on to another control, and a click on
// its title bar makes it choose a control again.
class ChildFocus : public QObject {
public:
    explicit ChildFocus(QMdiSubWindow* sub) : QObject(sub), sub_(sub)
    {
        setObjectName(name());
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || !sub_->isAncestorOf(now) || holding_) return;
            chain_.clear();
            for (QWidget* w = now; w && w != sub_; w = w->parentWidget()) chain_ << w;
        });
        sub->installEventFilter(this);
        // Before the window picks a control itself: it keeps a focus it finds
        // inside. The area may maximise it before the activation ends.
        connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] {
            if (sub_->isAncestorOf(QApplication::focusWidget())) return;
            hold();
            giveBack();
        });
        if (QMdiArea* area = sub->mdiArea())
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* active) {
                if (active == sub_ && holding_) release();
            });
        connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
            if (holding_ && sizeStateChanged(was, now)) release();
        });
    }

    static QString name() { return QStringLiteral("tovanChildFocus"); }

    // The form's own choice: kept whatever the window's state changes do meanwhile.
    void keep(QWidget* control)
    {
        chain_.clear();
        for (QWidget* w = control; w && w != sub_; w = w->parentWidget()) chain_ << w;
    }

    // The control kept gets the focus, unless the window is minimised.
    void giveBack()
    {
        if (sub_->isMinimized()) return;
        for (const QPointer<QWidget>& w : chain_) {
            if (!w || !sub_->isAncestorOf(w)) continue;
            if (w->focusPolicy() == Qt::NoFocus || !w->isVisible() || !w->isEnabled()) continue;
            if (!w->hasFocus()) w->setFocus(Qt::ActiveWindowFocusReason);
            return;
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != sub_) return false;
        switch (e->type()) {
        case QEvent::WindowStateChange:
            if (sizeStateChanged(static_cast<QWindowStateChangeEvent*>(e)->oldState(), sub_->windowState())
                && sub_->isAncestorOf(QApplication::focusWidget()))
                hold();
            break;
        case QEvent::FocusIn: {
            // A click on the title bar or frame gives the window itself the
            // focus, and it picks a control again. Tab passing through the
            // window on its round goes on to the next control as it should.
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::TabFocusReason && why != Qt::BacktabFocusReason) hold();
            break;
        }
        default: break;
        }
        return false;
    }

private:
    static bool sizeStateChanged(Qt::WindowStates was, Qt::WindowStates now)
    {
        return (was ^ now) & (Qt::WindowMaximized | Qt::WindowMinimized);
    }

    // Where the focus goes until the change is over is not the window's choice.
    void hold()
    {
        if (holding_) return;
        holding_ = true;
        // Ended, announced or not, once the events of the moment are handled.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (holding_) release();
            },
            Qt::QueuedConnection);
    }

    void release()
    {
        holding_ = false;
        QMdiArea* area = sub_->mdiArea();
        if (area && area->activeSubWindow() == sub_) giveBack();
    }

    QMdiSubWindow* sub_;
    QList<QPointer<QWidget>> chain_;
    bool holding_ = false;
};

// The frame finds the box under the pointer on a move made while no resize
// or move is under way; the first move after a resize or move only ends it,
// so a click that follows that one move found no box and did nothing. Two
// moves to where the button goes down, before it does, bring it up to date.
class FrameClicks : public QObject {
public:
    explicit FrameClicks(QMdiSubWindow* sub) : QObject(sub), sub_(sub) { sub->installEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != sub_ || e->type() != QEvent::MouseButtonPress) return false;
        const auto* press = static_cast<QMouseEvent*>(e);
        if (press->button() != Qt::LeftButton) return false;
        for (int i = 0; i < 2; ++i) {
            QMouseEvent move(QEvent::MouseMove, press->position(), press->scenePosition(), press->globalPosition(),
                             Qt::NoButton, Qt::NoButton, press->modifiers(), press->pointingDevice());
            QCoreApplication::sendEvent(sub_, &move);
        }
        return false;
    }

private:
    QMdiSubWindow* sub_;
};

}  // namespace

void KeepFrameClicks(QMdiSubWindow* sub)
{
    if (sub) new FrameClicks(sub);
}

void KeepChildFocus(QMdiSubWindow* sub)
{
    if (!sub || sub->property("tovanChildFocus").toBool()) return;
    sub->setProperty("tovanChildFocus", true);
    new ChildFocus(sub);
}

void GiveChildFocusBack(QMdiSubWindow* sub)
{
    if (!sub) return;
    if (auto* keeper = sub->findChild<QObject*>(ChildFocus::name(), Qt::FindDirectChildrenOnly))
        static_cast<ChildFocus*>(keeper)->giveBack();
}

void FocusOnOpening(QWidget* control)
{
    if (!control) return;
    control->setFocus();
    QMdiSubWindow* sub = nullptr;
    for (QWidget* w = control->parentWidget(); w && !sub; w = w->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(w);
    auto* keeper = sub ? sub->findChild<QObject*>(ChildFocus::name(), Qt::FindDirectChildrenOnly) : nullptr;
    if (!keeper) return;
    static_cast<ChildFocus*>(keeper)->keep(control);
    // After the show and the state changes it is part of.
    QPointer<QMdiSubWindow> guard(sub);
    QMetaObject::invokeMethod(
        keeper,
        [guard] {
            QMdiArea* area = guard ? guard->mdiArea() : nullptr;
            if (area && area->activeSubWindow() == guard) GiveChildFocusBack(guard);
        },
        Qt::QueuedConnection);
}
