// Input held while a statement waits on another PC's lock. The wait used to
// leave the window system's input unread, but the input method's text comes
// over its own connection and went to the focus at once: into the cell whose
// save the click had started, before the click moved the editor. Now the
// wait reads everything as it comes and holds it here, first of all filters;
// once the wait is over and an event loop runs again, all of it is handed on
// in its order, input that comes meanwhile held behind what is still held.
#include "heldinput.h"

#include "appglobals.h"
#include "seams.h"
#include "sqlitedb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <deque>
#include <memory>
#include <optional>

namespace {

// The wait's question, drawn over the window the user works in rather than
// as a window of its own: showing it moves no keyboard, so typing that runs
// across its opening goes on through the input method to the focus and is
// held. It takes the keyboard (the default button, 취소) only when told.
class WaitQuestion final : public QFrame {
public:
    // oneAnswer: a notice with 확인 alone (the save given up).
    WaitQuestion(QWidget* over, const QString& text, bool oneAnswer = false) : QFrame(over)
    {
        setObjectName(QStringLiteral("waitQuestion"));
        setFrameStyle(QFrame::Panel | QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        auto* title = new QLabel(AppTitle(), this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* icon = new QLabel(this);
        const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
        icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(side, side));
        auto* words = new QLabel(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")), this);
        words->setWordWrap(true);
        retry_ = new QPushButton(seam::buttonText(seam::kResRetry), this);
        cancel_ = new QPushButton(seam::buttonText(seam::kResCancel), this);
        retry_->setObjectName(QStringLiteral("retry"));
        cancel_->setObjectName(QStringLiteral("cancel"));
        if (oneAnswer) {
            retry_->hide();
            retry_->setFocusPolicy(Qt::NoFocus);
            cancel_->setText(seam::buttonText(seam::kResOk));
            cancel_->setObjectName(QStringLiteral("ok"));
        }
        for (QPushButton* b : {retry_, cancel_}) {
            b->setAutoDefault(false);
            b->installEventFilter(this);
        }
        QObject::connect(retry_, &QPushButton::clicked, this, [this] { answer(true); });
        QObject::connect(cancel_, &QPushButton::clicked, this, [this] { answer(false); });
        auto* body = new QHBoxLayout;
        body->addWidget(icon, 0, Qt::AlignTop);
        body->addWidget(words, 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(retry_);
        buttons->addWidget(cancel_);
        auto* lay = new QVBoxLayout(this);
        lay->addWidget(title);
        lay->addLayout(body);
        lay->addLayout(buttons);
        over->installEventFilter(this);
        place();
        show();
        raise();
        shown_.start();
    }

    bool seen() const { return seen_; }
    qint64 shownMs() const { return shown_.elapsed(); }
    std::optional<bool> answered() const { return answer_; }
    std::function<void()> onAnswer;

    // The user has had it before their eyes: the keyboard is its own, the
    // focus it takes kept to give back.
    void takeKeyboard()
    {
        seen_ = true;
        QWidget* f = window()->focusWidget();
        if (f && !isAncestorOf(f)) back_ = f;
        // As a pop-up takes it: Qt commits nothing of what the input method
        // composes, and an editor stays open under the question.
        cancel_->setFocus(Qt::PopupFocusReason);
    }

    // Before it is hidden: hidden with the focus, it would hand it on to the
    // next control of the window, which would act on getting it.
    void giveKeyboardBack()
    {
        QWidget* f = window()->focusWidget();
        if (f && !isAncestorOf(f)) return;
        if (back_ && back_->isVisible() && back_->isEnabled()) back_->setFocus(Qt::PopupFocusReason);
        else if (f) f->clearFocus();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent()) {
            if (e->type() == QEvent::Resize) place();
            return false;
        }
        if (e->type() != QEvent::KeyPress) return false;
        auto* b = static_cast<QPushButton*>(o);
        switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Space:
            return false;   // the button's own
        case Qt::Key_Return:
        case Qt::Key_Enter:
            b->click();
            return true;
        case Qt::Key_Escape:
            cancel_->click();
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            if (retry_->isVisible()) (b == retry_ ? cancel_ : retry_)->setFocus(Qt::TabFocusReason);
            return true;
        default:
            e->accept();   // nothing else acts while it is asked
            return true;
        }
    }

    void keyPressEvent(QKeyEvent* e) override { e->accept(); }
    void keyReleaseEvent(QKeyEvent* e) override { e->accept(); }
    // The focus stays between its own two buttons.
    bool focusNextPrevChild(bool) override
    {
        if (retry_->isVisible()) (retry_->hasFocus() ? cancel_ : retry_)->setFocus(Qt::TabFocusReason);
        return true;
    }

private:
    void place()
    {
        auto* over = parentWidget();
        const int room = std::max(200, over->width() - 16);
        const int w = std::min(room, std::max(380, sizeHint().width()));
        const int h = std::max(minimumSizeHint().height(), heightForWidth(w));
        setGeometry((over->width() - w) / 2, std::max(0, (over->height() - h) / 2), w, h);
    }

    void answer(bool retry)
    {
        if (answer_ || !seen_) return;
        answer_ = retry;
        if (onAnswer) onAnswer();
    }

    QPushButton* retry_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> back_;
    QElapsedTimer shown_;
    bool seen_ = false;
    std::optional<bool> answer_;
};

class HeldInput final : public QObject {
public:
    using QObject::QObject;

    void waitBegins()
    {
        if (waits_++ > 0) return;
        givenUpHere_ = false;
        yielded_ = false;
        if (held_.empty()) {
            // A hold of its own: what a hand-on before aimed at is no part of it.
            handedOnSome_ = false;
            aimKnown_ = false;
            aimSet_ = false;
            aim_ = nullptr;
        }
        level_ = QThread::currentThread()->loopLevel();
        const QWidgetList tops = QApplication::topLevelWidgets();
        for (QWidget* top : tops)
            if (top->isVisible() && !upBefore(top)) before_ << top;
        if (QApplication::activeWindow()) activeBefore_ = QApplication::activeWindow();
        // First of all filters: none acts on a key or click before its turn.
        qApp->installEventFilter(this);
        installed_ = true;
        sinceInput_.start();
    }

    void waitEnds()
    {
        if (waits_ == 0 || --waits_ > 0) return;
        yielded_ = false;
        if (held_.empty()) finishIfDone();
        else schedule(Qt::HighEventPriority);
    }

    bool passesOver(QObject* o) const
    {
        if (question_ && o) {
            if (inQuestion(o)) return true;
            if (o->isWindowType() && question_->seen() && (pressToQuestion_ || inQuestion(QGuiApplication::focusObject())))
                return true;
        }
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
        sinceInput_.restart();
        return true;
    }

    bool ask(const QString& text, bool oneAnswer = false)
    {
        givenUpHere_ = false;
        QWidget* over = drawnOver();
        if (!installed_ || waits_ == 0 || !over || !upBefore(over)) {
            return seam::messages().show(text, AppTitle(),
                                         seam::kRetryCancel | seam::kExclamation | seam::kDefaultButton2)
                   == seam::kResRetry;
        }
        const QPointer<WaitQuestion> before = question_;
        QPointer<WaitQuestion> q = new WaitQuestion(over, text, oneAnswer);
        question_ = q;
        pressToQuestion_ = false;
        QEventLoop loop;
        q->onAnswer = [&loop] { loop.quit(); };
        QObject::connect(q, &QObject::destroyed, &loop, &QEventLoop::quit);
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, q, [this, q] {
            if (q->seen() || q->shownMs() < kQuestionSeenMs || sinceInput_.elapsed() < kQuestionSeenMs) return;
            q->takeKeyboard();
        });
        look.start(kQuestionSeenMs / 10);
        // The normal pointer, whatever wait the work around the save shows.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        loop.exec();
        QApplication::restoreOverrideCursor();
        look.stop();
        const bool again = q && q->answered().value_or(false);
        question_ = before;
        pressToQuestion_ = false;
        if (q) {
            // A click still on its way finds nothing to end: the loop is gone.
            q->onAnswer = nullptr;
            q->giveKeyboardBack();
            q->hide();
            q->deleteLater();
        }
        givenUpHere_ = !oneAnswer && !again;
        return again;
    }

    // The box that says a save given up at the question was not made: shown
    // as the question was, where the question was, inside a hold of its own,
    // so that typing running on across its opening stays the typing's. Only
    // right after such a question; else false (the message seam's box).
    bool tellGivenUp(const QString& text)
    {
        if (!std::exchange(givenUpHere_, false) || !drawnOver()) return false;
        waitBegins();
        ask(text, true);
        givenUpHere_ = false;
        waitEnds();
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
        if (handOnLevel_ >= 0 && !stepPosted_ && waits_ == 0 && !held_.empty()
            && QThread::currentThread()->loopLevel() > handOnLevel_ && QApplication::activeModalWidget()) {
            // What is being handed on runs a dialog's loop: the rest goes on in it.
            schedule(Qt::NormalEventPriority);
        }
        if (awaitingLate_ && waits_ == 0 && held_.empty()) {
            if (takeLate(o, e)) return true;
            if (e->spontaneous() && (e->type() == QEvent::KeyPress || e->type() == QEvent::MouseButtonPress)) {
                // The user goes on: what the input method still sends is theirs.
                awaitingLate_ = false;
                finish();
                return false;
            }
        }
        if (toQuestion(o, e)) {
            // The question asked has the keyboard: no window's shortcut acts.
            if (e->type() != QEvent::ShortcutOverride) return false;
            e->accept();
            return true;
        }
        // The input method's answers are the typing's, whatever has the focus.
        const bool answerToQuestion = e->type() == QEvent::InputMethod && inQuestion(o) && waits_ > 0;
        if (!answerToQuestion && !recording(o)) return false;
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
            hold(std::move(h));
            return true;
        }
        case QEvent::InputMethod: {
            if (o != focus && !o->isWindowType()) return false;
            Held h;
            h.kind = Kind::InputMethod;
            h.event.reset(static_cast<QInputMethodEvent*>(e)->clone());
            imSinceReset_ = true;
            hold(std::move(h));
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
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) pressHeld_ = true;
            else h.endOfClickBefore = !pressHeld_;
            h.event.reset(new QMouseEvent(m->type(), m->position(), m->scenePosition(), m->globalPosition(),
                                          m->button(), m->buttons(), m->modifiers(), m->pointingDevice()));
            static_cast<QMouseEvent*>(h.event.get())->setTimestamp(m->timestamp());
            hold(std::move(h));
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
            hold(std::move(h));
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
        if (std::exchange(afterPosted_, false) && postedHigh_) schedule(Qt::NormalEventPriority);
        else step();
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
        // A drag or release of a press handed on before the hold: the press
        // did what moves the focus, before anything held was typed.
        bool endOfClickBefore = false;
    };

    static QEvent::Type stepType()
    {
        static const auto type = QEvent::Type(QEvent::registerEventType());
        return type;
    }

    void hold(Held h)
    {
        held_.push_back(std::move(h));
        sinceInput_.restart();
    }

    // Input coming now for o is held: a wait is under way in this event
    // loop, or what came in one is still to be handed on. A window opened
    // since (a box of the save) gets its input, while what comes for the
    // windows it opens over stays held in its turn. What a held event brings
    // about as it is handed on goes on.
    bool recording(QObject* o) const
    {
        if (!installed_ || (replaying_ && waits_ == 0)) return false;
        if (question_ && question_->seen() && inQuestion(o)) return false;
        if (QThread::currentThread()->loopLevel() > level_ && !upBefore(o)) return false;
        return waits_ > 0 || !held_.empty();
    }

    bool inQuestion(const QObject* o) const
    {
        const auto* w = qobject_cast<const QWidget*>(o);
        return question_ && w && (w == question_ || question_->isAncestorOf(w));
    }

    // Whether e, coming to o, is for the question once the user has seen it:
    // a key with the keyboard in it, a click (and its drag and release) or a
    // turn on it. Before, all of it is held for the windows under it.
    bool toQuestion(QObject* o, QEvent* e)
    {
        if (!question_ || !question_->seen()) return false;
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return inQuestion(QGuiApplication::focusObject());
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: {
            if (inQuestion(o)) return true;
            if (!o->isWindowType() || question_->window()->windowHandle() != o) return false;
            const QPointF at = e->type() == QEvent::Wheel ? static_cast<QWheelEvent*>(e)->globalPosition()
                                                          : static_cast<QMouseEvent*>(e)->globalPosition();
            const bool on = question_->rect().contains(question_->mapFromGlobal(at.toPoint()));
            if (e->type() != QEvent::Wheel) pressToQuestion_ = on;
            return on;
        }
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (inQuestion(o)) return true;
            const bool to = pressToQuestion_ && o->isWindowType();
            if (to && e->type() == QEvent::MouseButtonRelease
                && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
                pressToQuestion_ = false;
            return to;
        }
        default:
            return false;
        }
    }

    // The window a question is drawn in: the active one, else the one active
    // when the wait began; none when that is not shown.
    QWidget* drawnOver() const
    {
        QWidget* over = QApplication::activeWindow();
        if (!over) over = activeBefore_;
        return over && over->isVisible() ? over : nullptr;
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

    // What the user sees as one window: a child window of the main window's
    // area, or a window of its own.
    static QWidget* formOf(QWidget* w)
    {
        for (; w; w = w->parentWidget()) {
            // A drop-down's list is its box's.
            if (w->isWindow() && w->windowType() == Qt::Popup && w->parentWidget()) continue;
            if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) return w;
        }
        return nullptr;
    }

    // The next step: at once (before anything posted meanwhile) or after what
    // is posted by now.
    void schedule(Qt::EventPriority priority)
    {
        if (stepPosted_) {
            if (priority == Qt::NormalEventPriority && postedHigh_) afterPosted_ = true;
            return;
        }
        stepPosted_ = true;
        postedHigh_ = priority == Qt::HighEventPriority;
        afterPosted_ = false;
        QCoreApplication::postEvent(this, new QEvent(stepType()), priority);
    }

    // Whether handing on h may move the focus or change windows: a click, or
    // a key that types nothing (Tab, Enter, Escape, a function key, one held
    // with Ctrl or Alt). What the program queued before it acts first, and
    // what it brings about acts before what follows it.
    static bool moves(const Held& h)
    {
        if (h.kind == Kind::Mouse) return h.event->type() != QEvent::MouseMove;
        if (h.kind != Kind::Key || h.event->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<const QKeyEvent*>(h.event.get());
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return true;
        return k->text().isEmpty() || !k->text().at(0).isPrint();
    }

    // The input method's state is that of its last answer, which may still
    // be held: a focus move now would make Qt commit that syllable into the
    // control losing the focus. Reset, it has nothing to commit; it sends the
    // syllable a moment later as its own commit, which ends the composition
    // where the held answers put it.
    void resetAhead()
    {
        if (!imSinceReset_) return;
        const auto last = std::find_if(held_.crbegin(), held_.crend(), [](const Held& h) { return h.kind == Kind::InputMethod; });
        if (last == held_.crend()) return;
        // Its last answer composes nothing: there is nothing to commit.
        const QString composing = static_cast<const QInputMethodEvent*>(last->event.get())->preeditString();
        if (composing.isEmpty()) return;
        imSinceReset_ = false;
        ++lateReset_;
        lateSyllable_ = composing;
        awaitingLate_ = true;
        lateTo_ = nullptr;
        seam::inputMethod().reset();
    }

    // The input method's own commit of the syllable it composed when it was
    // reset: it goes where that syllable was handed on (ending it there), and
    // nowhere if that was dropped.
    bool isLate(const QEvent* e) const
    {
        if (!awaitingLate_ || e->type() != QEvent::InputMethod) return false;
        const auto* im = static_cast<const QInputMethodEvent*>(e);
        return im->preeditString().isEmpty() && im->commitString() == lateSyllable_ && im->replacementLength() == 0;
    }

    bool takeLate(QObject* o, QEvent* e)
    {
        if (!isLate(e)) return false;
        awaitingLate_ = false;
        const QPointer<QObject> to = lateTo_;
        finish();
        if (to == o) return false;
        if (to) QCoreApplication::sendEvent(to, e);
        return true;
    }

    // Everything held, in order. The first of it goes before anything posted
    // meanwhile: the input method's state is the one its last answers left,
    // so nothing may act on it (an editor the click opens later makes Qt
    // commit what it last sent) before they are handed on; a key or syllable
    // handed to a grid opens the cell clicked itself. A click or a key that
    // may change windows waits for what was posted before it and is followed
    // by what it posts, as the window system's would be. A wait that a held
    // click starts holds what comes during it behind the rest.
    void step()
    {
        while (!held_.empty()) {
            if (waits_ > 0) return;   // its end schedules the rest
            if (QThread::currentThread()->loopLevel() > level_ && handedOnSome_
                && QApplication::activeModalWidget() && !upBefore(QApplication::activeModalWidget())) {
                // A modal dialog opened by what was handed on (a key's lookup
                // box, a click's dialog): it was up when the rest came, so the
                // rest goes on in its loop, a click or close for a window it
                // blocks dropped, as the window system has it.
                level_ = QThread::currentThread()->loopLevel();
                const QWidgetList tops = QApplication::topLevelWidgets();
                for (QWidget* top : tops)
                    if (top->isVisible() && !upBefore(top)) before_ << top;
            }
            if (QThread::currentThread()->loopLevel() > level_) {
                // A window's own loop (a box the save showed): looked at again a moment later.
                if (!retryPending_) {
                    retryPending_ = true;
                    QTimer::singleShot(20, this, [this] {
                        retryPending_ = false;
                        if (waits_ == 0) schedule(Qt::NormalEventPriority);
                    });
                }
                return;
            }
            if (!aimKnown_) {
                aimKnown_ = true;
                aimAt(formOf(qobject_cast<QWidget*>(focusNow())));
            }
            // The end of a click begun before the hold goes on at once, as the
            // press it ends did: what that press queued (a cell editor
            // opening) comes with the typing after it, which is not broken
            // (reset, ibus would commit its syllable half-made).
            const bool moving = moves(held_.front()) && !held_.front().endOfClickBefore;
            if (moving) resetAhead();
            if (moving && !yielded_) {
                yielded_ = true;
                schedule(Qt::NormalEventPriority);
                return;
            }
            Held h = std::move(held_.front());
            held_.pop_front();
            yielded_ = false;
            replaying_ = true;
            handedOnSome_ = true;
            const int outer = std::exchange(handOnLevel_, QThread::currentThread()->loopLevel());
            const int mine = ++handOns_;
            handOn(h);
            handOnLevel_ = outer;
            replaying_ = false;
            focusForPress_ = false;
            // The rest went on in the loop of a dialog this one opened, and
            // goes on from there.
            if (handOns_ != mine) {
                if (installed_ && !held_.empty() && !stepPosted_ && waits_ == 0) schedule(Qt::NormalEventPriority);
                return;
            }
            if (moving && !stepPosted_ && !held_.empty() && waits_ == 0) {
                yielded_ = true;
                schedule(Qt::NormalEventPriority);
                return;
            }
        }
        if (waits_ == 0 && !stepPosted_) finishIfDone();
    }

    // Done with what was held; the filter stays while the input method's
    // own commit of a reset syllable is still to come (a moment at most).
    void finishIfDone()
    {
        if (!awaitingLate_) {
            finish();
            return;
        }
        // Its own: the reset of a later hold has a commit of its own to wait for.
        QTimer::singleShot(kLateMs, this, [this, reset = lateReset_] {
            if (reset != lateReset_ || !awaitingLate_ || waits_ > 0 || !held_.empty()) return;
            awaitingLate_ = false;
            finish();
        });
    }

    void finish()
    {
        if (!installed_) return;
        qApp->removeEventFilter(this);
        installed_ = false;
        before_.clear();
        aimKnown_ = false;
        aimSet_ = false;
        aim_ = nullptr;
        yielded_ = false;
        handedOnSome_ = false;
        pressHeld_ = false;
        imSinceReset_ = false;
        awaitingLate_ = false;
        lateTo_ = nullptr;
    }

    // The window the keys are aimed at is still there (or none was known).
    bool aimed() const { return !aimSet_ || (aim_ && aim_->isVisible()); }

    void aimAt(QWidget* form)
    {
        aim_ = form;
        aimSet_ = form != nullptr;
    }

    void handOn(Held& h)
    {
        switch (h.kind) {
        case Kind::Later:
            h.later();
            return;
        case Kind::Key:
        case Kind::InputMethod: {
            // What was typed for a window closed meanwhile goes to no other.
            QObject* to = aimed() ? focusNow() : nullptr;
            if (h.kind == Kind::InputMethod) {
                if (isLate(h.event.get())) {
                    // The input method's own commit of what it composed when reset, held in its turn.
                    awaitingLate_ = false;
                    to = lateTo_;
                } else if (!static_cast<QInputMethodEvent*>(h.event.get())->preeditString().isEmpty()) {
                    lateTo_ = to;
                }
            }
            // Sent, not from the window system: a key's shortcut is tried as it goes in.
            if (to) QCoreApplication::sendEvent(to, h.event.get());
            // A key that moved to another window (Ctrl+F6) aims what follows
            // there; not a modal dialog it opened or closed, which gives the
            // keys back to the window under it once closed.
            if (h.kind == Kind::Key && aimSet_ && aimed())
                if (QWidget* form = formOf(qobject_cast<QWidget*>(focusNow())))
                    if (form->isVisible() && !form->isModal()) aim_ = form;
            return;
        }
        case Kind::Mouse: {
            QWindow* w = h.window && h.window->isVisible() ? h.window.data() : QGuiApplication::topLevelAt(h.global.toPoint());
            if (!w || blockedByModal(windowOf(w))) return;
            const auto* m = static_cast<const QMouseEvent*>(h.event.get());
            const QPointF local = w->mapFromGlobal(h.global);
            const bool press = m->type() == QEvent::MouseButtonPress || m->type() == QEvent::MouseButtonDblClick;
            // A press aims what follows at the window it hits (a title, a close box too).
            QPointer<QWidget> hit;
            if (press)
                if (QWidget* top = windowOf(w)) {
                    QWidget* under = top->childAt(local.toPoint());
                    hit = formOf(under ? under : top);
                }
            QMouseEvent again(m->type(), local, local, h.global, m->button(), m->buttons(), m->modifiers(),
                              m->pointingDevice());
            again.setTimestamp(m->timestamp());
            focusForPress_ = press;
            QCoreApplication::sendEvent(w, &again);
            if (press) aimAt(hit);
            return;
        }
        case Kind::Wheel: {
            // Up the parents from the widget under the point until one takes
            // it, as the window system's turn goes.
            const auto* t = static_cast<QWheelEvent*>(h.event.get());
            QWidget* under = QApplication::widgetAt(h.global.toPoint());
            if (under && blockedByModal(under->window())) return;
            for (QPointer<QWidget> p = under; p; p = p->parentWidget()) {
                QWheelEvent turn(p->mapFromGlobal(h.global), h.global, t->pixelDelta(), t->angleDelta(), t->buttons(),
                                 t->modifiers(), t->phase(), t->inverted(), t->source(), t->pointingDevice());
                turn.setTimestamp(t->timestamp());
                QCoreApplication::sendEvent(p, &turn);
                if (!p || turn.isAccepted() || p->isWindow() || p->testAttribute(Qt::WA_NoMousePropagation)) break;
            }
            return;
        }
        case Kind::Close:
            if (h.window && !blockedByModal(windowOf(h.window))) h.window->close();
            return;
        }
    }

    // Whether a modal dialog blocks the window top: one an earlier handed-on
    // click opened, whose own wait let the rest be handed on while it is up.
    // The window system drops a click, a turn or a close for such a window;
    // handed on, a close would delete the window whose code waits in the
    // dialog's loop.
    static bool blockedByModal(const QWidget* top)
    {
        const QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !top || top == modal) return false;
        // The modal dialog's own boxes and lists are over it.
        for (const QWidget* p = top->parentWidget(); p; p = p->parentWidget())
            if (p == modal) return false;
        if (modal->windowModality() != Qt::WindowModal) return true;
        // Window-modal: only the windows it stands over.
        for (const QWidget* p = modal->parentWidget(); p; p = p->window()->parentWidget())
            if (p->window() == top) return true;
        return false;
    }

    // The focus; none while the window system has yet to give the window
    // back its keyboard (a box over it just closed): the control that has the
    // focus in the window active when the wait began.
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
    QPointer<QWidget> aim_;             // the window what is handed on now is for
    QPointer<WaitQuestion> question_;   // the wait's question, while asked
    QElapsedTimer sinceInput_;          // since input last came to be held
    int waits_ = 0;
    int level_ = 0;   // the event loop the wait runs in
    bool installed_ = false;
    bool replaying_ = false;
    bool focusForPress_ = false;
    bool stepPosted_ = false;
    bool retryPending_ = false;
    bool yielded_ = false;        // the posted work came since the last hand-on
    bool aimKnown_ = false;
    bool aimSet_ = false;
    bool postedHigh_ = false;     // the step posted goes before what is posted
    bool afterPosted_ = false;    // ... but the next must come after it
    bool pressHeld_ = false;      // a press is among what this hold took
    bool handedOnSome_ = false;   // this hold's hand-on has begun
    int handOnLevel_ = -1;        // the event loop a hand-on under way runs in (-1: none)
    int handOns_ = 0;             // events handed on so far
    bool givenUpHere_ = false;    // the last question, drawn in the window, was answered 취소
    bool imSinceReset_ = false;   // the input method answered since it was last reset
    bool pressToQuestion_ = false;
    // The syllable the input method composed when reset, which it sends as
    // its own commit a moment later, and where it belongs.
    QString lateSyllable_;
    QPointer<QObject> lateTo_;
    bool awaitingLate_ = false;
    int lateReset_ = 0;   // resets made so far, the one a wait for its commit is for
    static constexpr int kLateMs = 2000;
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
    dbBusyHooks().tellGivenUp = [](const QString& text) {
        HeldInput* h = holder();
        return h && h->tellGivenUp(text);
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

bool AskWhileHeld(const QString& question)
{
    if (HeldInput* h = holder()) return h->ask(question);
    return seam::messages().show(question, AppTitle(), seam::kRetryCancel | seam::kExclamation | seam::kDefaultButton2)
           == seam::kResRetry;
}
