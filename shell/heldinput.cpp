// Input held while a statement waits on another PC's lock. The wait used to
// leave the window system's input unread, but the input method's text comes
// over its own connection and went to the focus at once: into the cell whose
// save the click had started, before the click moved the editor. Now the
// wait reads everything as it comes and holds it here, first of all filters;
// once the wait is over and an event loop runs again, all of it is handed on
// in its order, input that comes meanwhile held behind what is still held.
#include "heldinput.h"

#include "sqlitedb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>

namespace {

class HeldInput final : public QObject {
public:
    using QObject::QObject;

    void waitBegins()
    {
        if (waits_++ > 0) return;
        level_ = QThread::currentThread()->loopLevel();
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops)
            if (top->isVisible() && !upBefore(top)) before_ << top;
        if (QApplication::activeWindow()) activeBefore_ = QApplication::activeWindow();
        // First of all filters: none acts on a key or click before its turn.
        qApp->installEventFilter(this);
        installed_ = true;
    }

    void waitEnds()
    {
        if (waits_ == 0 || --waits_ > 0) return;
        if (held_.empty()) finish();
        else schedule();
    }

    bool passesOver(QObject* o) const
    {
        if (!installed_ || (replaying_ && waits_ == 0) || (waits_ == 0 && held_.empty())) return false;
        return QThread::currentThread()->loopLevel() > level_ && !upBefore(o);
    }

    bool holdInTurn(std::function<void()> later)
    {
        if (!recording(QGuiApplication::focusObject())) return false;
        Held h;
        h.kind = Kind::Later;
        h.later = std::move(later);
        held_.push_back(std::move(h));
        return true;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (replaying_ && focusForPress_ && o->isWidgetType()
            && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick)) {
            // Where the window system's press would have put the focus.
            focusForPress_ = false;
            giveFocus(static_cast<QWidget*>(o), static_cast<QMouseEvent*>(e)->position().toPoint());
            return false;
        }
        if (!recording(o)) return false;
        QObject* focus = QGuiApplication::focusObject();
        switch (e->type()) {
        case QEvent::ShortcutOverride:
            // No shortcut acts now: the key is held and its shortcut tried when it is handed on.
            if (o != focus && !e->spontaneous()) return false;
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            if (o != focus && !e->spontaneous()) return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            Held h;
            h.kind = Kind::Key;
            h.event.reset(new QKeyEvent(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                        k->nativeVirtualKey(), k->nativeModifiers(), k->text(), k->isAutoRepeat(),
                                        k->count(), k->device()));
            static_cast<QKeyEvent*>(h.event.get())->setTimestamp(k->timestamp());
            held_.push_back(std::move(h));
            return true;
        }
        case QEvent::InputMethod: {
            if (o != focus && !o->isWindowType()) return false;
            Held h;
            h.kind = Kind::InputMethod;
            h.event.reset(static_cast<QInputMethodEvent*>(e)->clone());
            held_.push_back(std::move(h));
            return true;
        }
        case QEvent::MouseMove:
            // The pointer merely moving changes nothing; a drag is held.
            if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton) return false;
            [[fallthrough]];
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick: {
            if (!e->spontaneous() || !o->isWindowType()) return false;
            const auto* m = static_cast<QMouseEvent*>(e);
            Held h;
            h.kind = Kind::Mouse;
            h.window = static_cast<QWindow*>(o);
            h.global = m->globalPosition();
            h.event.reset(new QMouseEvent(m->type(), m->position(), m->scenePosition(), m->globalPosition(),
                                          m->button(), m->buttons(), m->modifiers(), m->pointingDevice()));
            static_cast<QMouseEvent*>(h.event.get())->setTimestamp(m->timestamp());
            held_.push_back(std::move(h));
            return true;
        }
        case QEvent::Wheel: {
            if (!e->spontaneous() || !o->isWindowType()) return false;
            const auto* w = static_cast<QWheelEvent*>(e);
            Held h;
            h.kind = Kind::Wheel;
            h.global = w->globalPosition();
            h.event.reset(new QWheelEvent(w->position(), w->globalPosition(), w->pixelDelta(), w->angleDelta(),
                                          w->buttons(), w->modifiers(), w->phase(), w->inverted(), w->source(),
                                          w->pointingDevice()));
            static_cast<QWheelEvent*>(h.event.get())->setTimestamp(w->timestamp());
            held_.push_back(std::move(h));
            return true;
        }
        case QEvent::Close: {
            // A window closed by its frame: after the save, which may still need it.
            if (!e->spontaneous() || !o->isWindowType()) return false;
            Held h;
            h.kind = Kind::Close;
            h.window = static_cast<QWindow*>(o);
            held_.push_back(std::move(h));
            e->ignore();
            return true;
        }
        default:
            return false;
        }
    }

    bool event(QEvent* e) override
    {
        if (e->type() != stepType()) return QObject::event(e);
        stepPosted_ = false;
        step();
        return true;
    }

private:
    enum class Kind { Key, InputMethod, Mouse, Wheel, Close, Later };
    struct Held {
        Kind kind = Kind::Key;
        std::unique_ptr<QEvent> event;
        QPointer<QWindow> window;   // a click's or close's window as the window system chose it
        QPointF global;
        std::function<void()> later;
    };

    static QEvent::Type stepType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    // Input coming now for o is held: a wait is under way in this event
    // loop, or what came in one is still to be handed on. A window opened
    // since (the wait's question, a box) gets its input, while what comes
    // for the windows it opens over stays held in its turn: the input
    // method's commit into the cell as the question takes the focus too.
    // What a held event brings about as it is handed on goes on.
    bool recording(QObject* o) const
    {
        if (!installed_ || (replaying_ && waits_ == 0)) return false;
        if (QThread::currentThread()->loopLevel() > level_ && !upBefore(o)) return false;
        return waits_ > 0 || !held_.empty();
    }

    static QWidget* windowOf(QObject* o)
    {
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window();
        if (auto* win = qobject_cast<QWindow*>(o)) {
            const QWidgetList tops = QApplication::topLevelWidgets();
            for (QWidget* top : tops)
                if (top->windowHandle() == win) return top;
        }
        return nullptr;
    }

    // Whether o lies in a window shown before the wait began.
    bool upBefore(QObject* o) const
    {
        const QWidget* w = windowOf(o);
        return !w || std::any_of(before_.cbegin(), before_.cend(), [w](const QPointer<QWidget>& b) { return b == w; });
    }

    // Before anything else posted: the input method's state is the one its
    // last answers left, so nothing may act on it (an editor the click opens
    // later makes Qt commit what it last sent) before they are all handed on.
    // A key or syllable handed to a grid opens the cell clicked itself.
    void schedule()
    {
        if (stepPosted_) return;
        stepPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(stepType()), Qt::HighEventPriority);
    }

    // Everything held, in order, before anything posted meanwhile; a wait
    // that a held click starts holds what comes during it behind the rest.
    void step()
    {
        while (!held_.empty()) {
            if (waits_ > 0) return;   // its end schedules the rest
            if (QThread::currentThread()->loopLevel() > level_) {
                // A window's own loop (a box the save showed): looked at again a moment later.
                if (!retryPending_) {
                    retryPending_ = true;
                    QTimer::singleShot(20, this, [this] {
                        retryPending_ = false;
                        if (waits_ == 0) schedule();
                    });
                }
                return;
            }
            Held h = std::move(held_.front());
            held_.pop_front();
            replaying_ = true;
            handOn(h);
            replaying_ = false;
            focusForPress_ = false;
        }
        if (waits_ == 0) finish();
    }

    void finish()
    {
        if (!installed_) return;
        qApp->removeEventFilter(this);
        installed_ = false;
        before_.clear();
    }

    void handOn(Held& h)
    {
        switch (h.kind) {
        case Kind::Later:
            h.later();
            return;
        case Kind::Key:
        case Kind::InputMethod:
            // Sent, not from the window system: a key's shortcut is tried as it goes in.
            if (QObject* to = focusNow()) QCoreApplication::sendEvent(to, h.event.get());
            return;
        case Kind::Mouse: {
            QWindow* w = h.window && h.window->isVisible() ? h.window.data() : QGuiApplication::topLevelAt(h.global.toPoint());
            if (!w) return;
            const auto* m = static_cast<QMouseEvent*>(h.event.get());
            const QPointF local = w->mapFromGlobal(h.global);
            QMouseEvent again(m->type(), local, local, h.global, m->button(), m->buttons(), m->modifiers(),
                              m->pointingDevice());
            again.setTimestamp(m->timestamp());
            focusForPress_ = m->type() == QEvent::MouseButtonPress || m->type() == QEvent::MouseButtonDblClick;
            QCoreApplication::sendEvent(w, &again);
            return;
        }
        case Kind::Wheel: {
            // Up the parents from the widget under the point until one takes
            // it, as the window system's turn goes.
            const auto* t = static_cast<QWheelEvent*>(h.event.get());
            for (QPointer<QWidget> p = QApplication::widgetAt(h.global.toPoint()); p; p = p->parentWidget()) {
                QWheelEvent turn(p->mapFromGlobal(h.global), h.global, t->pixelDelta(), t->angleDelta(), t->buttons(),
                                 t->modifiers(), t->phase(), t->inverted(), t->source(), t->pointingDevice());
                turn.setTimestamp(t->timestamp());
                QCoreApplication::sendEvent(p, &turn);
                if (!p || turn.isAccepted() || p->isWindow() || p->testAttribute(Qt::WA_NoMousePropagation)) break;
            }
            return;
        }
        case Kind::Close:
            if (h.window) h.window->close();
            return;
        }
    }

    // The focus; none while the window system has yet to give the window
    // back its keyboard (a box over it just closed, the wait's question): the
    // control that has the focus in the window active when the wait began.
    QObject* focusNow() const
    {
        if (QObject* f = QGuiApplication::focusObject()) return f;
        if (!activeBefore_ || !activeBefore_->isVisible()) return nullptr;
        return activeBefore_->focusWidget() ? activeBefore_->focusWidget() : activeBefore_.data();
    }

    // What the application does for a press from the window system: the
    // widget clicked, or the nearest parent under the point that takes the
    // focus by a click, gets it, unless one on the way has it already.
    static void giveFocus(QWidget* w, QPoint at)
    {
        for (QWidget* f = w; f; f = f->parentWidget()) {
            if (f->isEnabled() && f->rect().contains(at) && takesClickFocus(f)) {
                f->setFocus(Qt::MouseFocusReason);
                return;
            }
            if (f->isWindow()) return;
            const QWidget* has = f->focusProxy() ? f->focusProxy() : f;
            if (has->hasFocus()) return;
            at += f->pos();
        }
    }

    static bool takesClickFocus(const QWidget* w)
    {
        const QWidget* proxy = w;
        while (proxy->focusProxy()) proxy = proxy->focusProxy();
        return (w->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus
               && (proxy == w || (proxy->focusPolicy() & Qt::ClickFocus) == Qt::ClickFocus);
    }

    std::deque<Held> held_;
    QList<QPointer<QWidget>> before_;   // the windows shown when the wait began
    QPointer<QWidget> activeBefore_;    // the one of them active then
    int waits_ = 0;
    int level_ = 0;   // the event loop the wait runs in
    bool installed_ = false;
    bool replaying_ = false;
    bool focusForPress_ = false;
    bool stepPosted_ = false;
    bool retryPending_ = false;
};

QPointer<HeldInput>& holder()
{
    static QPointer<HeldInput> h;
    return h;
}

}  // namespace

void InstallHeldInput()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || holder()) return;
    holder() = new HeldInput(app);
    dbBusyHooks().holdInput = [](bool on) {
        HeldInput* h = holder();
        if (!h) return;
        if (on) h->waitBegins();
        else h->waitEnds();
    };
}

bool HoldInTurn(std::function<void()> later)
{
    HeldInput* h = holder();
    return h && h->holdInTurn(std::move(later));
}

bool PassesOverHeld(QObject* o)
{
    HeldInput* h = holder();
    return h && h->passesOver(o);
}
