// Input held while a statement waits on another PC's lock. The wait leaves
// the window system's input unread, as a stall does; the input method's text
// comes over its own connection and is held here, first of all filters, and
// so is what the wait's question reads while it is up. Once the wait is over
// and an event loop runs again, all of it is handed on in its order, input
// that comes meanwhile held behind what is still held.
#include "heldinput.h"

#include "appglobals.h"
#include "inputfirst.h"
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
// held. It takes the keyboard (the default button, 취소) only when told; a
// click on a button answers without moving it.
class WaitQuestion final : public QFrame {
public:
    // over: the window it is drawn in; at: the part of it the user works in
    // (a child window of its area), which it stays centred on as that moves.
    // oneAnswer: a notice with 확인 alone (the save given up).
    WaitQuestion(QWidget* over, QWidget* at, const QString& text, bool oneAnswer = false) : QFrame(over), at_(at)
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
            // Clicked, it answers; the keyboard stays where the typing is.
            b->setFocusPolicy(Qt::TabFocus);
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
        if (at_ && at_ != over) at_->installEventFilter(this);
        place();
        show();
        raise();
        shown_.start();
    }

    bool seen() const { return seen_; }
    qint64 shownMs() const { return shown_.elapsed(); }
    // Up long enough for a person to have seen it: a click on a button answers.
    bool lookedAt() const { return shown_.elapsed() >= kQuestionSeenMs; }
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

    // A key came that the user sent while still typing: the keyboard goes
    // back to the typing until it pauses again.
    void handKeyboardBack()
    {
        giveKeyboardBack();
        seen_ = false;
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == parent() || (o == at_ && o != this)) {
            if (e->type() == QEvent::Resize || e->type() == QEvent::Move) place();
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
    // A click or turn on its words or frame ends here: nothing under it gets it.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void wheelEvent(QWheelEvent* e) override { e->accept(); }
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
        // Centred on what shows of the window the user works in, kept inside the window drawn in.
        QRect on = over->rect();
        if (at_ && at_ != over && at_->isVisible()) {
            QRect shows(at_->mapTo(over, QPoint(0, 0)), at_->size());
            if (QWidget* clip = at_->parentWidget()) shows &= QRect(clip->mapTo(over, QPoint(0, 0)), clip->size());
            if (!shows.isEmpty()) on = shows;
        }
        const int x = std::clamp(on.x() + (on.width() - w) / 2, 0, std::max(0, over->width() - w));
        const int y = std::clamp(on.y() + (on.height() - h) / 2, 0, std::max(0, over->height() - h));
        setGeometry(x, y, w, h);
    }

    // Keys reach a button only once it has the keyboard, clicks only once it
    // has been looked at (the wait's filter drops them before).
    void answer(bool retry)
    {
        if (answer_) return;
        answer_ = retry;
        if (onAnswer) onAnswer();
    }

    QPushButton* retry_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPointer<QWidget> at_;
    QPointer<QWidget> back_;
    QElapsedTimer shown_;
    bool seen_ = false;
    std::optional<bool> answer_;
};

// Where the keyboard was as each key or click from the window system began
// to be delivered, outside a hold: the window a statement that the event
// starts is for. A click into another child window moves the keyboard there
// before the editor it leaves closes and saves.
class InputStarts final : public QObject {
public:
    InputStarts(QObject* parent, const bool& holding) : QObject(parent), holding_(holding)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    QPointer<QWidget> focus;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (holding_ || !e->spontaneous() || !o->isWindowType()) return false;
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
            focus = QApplication::focusWidget();
            break;
        default:
            break;
        }
        return false;
    }

private:
    const bool& holding_;
};

class HeldInput final : public QObject {
public:
    explicit HeldInput(QObject* parent) : QObject(parent), starts_(new InputStarts(this, installed_)) {}

    void waitBegins()
    {
        if (waits_++ > 0) return;
        // The window whose statement waits: the question is drawn over it.
        workedAt_ = formOf(starts_->focus);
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
        QCoreApplication::instance()->installEventFilter(this);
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
            if (o->isWindowType()
                && (press_ == Press::Its || (question_->seen() && inQuestion(QGuiApplication::focusObject()))))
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
        QPointer<WaitQuestion> q = new WaitQuestion(over, workedIn(over), text, oneAnswer);
        question_ = q;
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
        // The rest of a click on it (its release) goes nowhere.
        if (press_ == Press::Its) press_ = Press::Dropped;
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
        const Part part = questionsPart(o, e);
        if (e->spontaneous() && o->isWindowType() && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease))
            noteSent(static_cast<QKeyEvent*>(e)->timestamp());
        if (part == Part::Dropped) return true;
        if (part == Part::Its) {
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
            // Kept for a click a window manager still holds: they go to the
            // input method once that click is read, and come here after it.
            if (e->spontaneous() && KeysKeptForAClick()) return false;
            const auto* k = static_cast<QKeyEvent*>(e);
            Held h;
            h.kind = Kind::Key;
            h.event.reset(new QKeyEvent(k->type(), k->key(), k->modifiers(), k->nativeScanCode(),
                                        k->nativeVirtualKey(), k->nativeModifiers(), k->text(), k->isAutoRepeat(),
                                        k->count(), k->device()));
            static_cast<QKeyEvent*>(h.event.get())->setTimestamp(k->timestamp());
            // Read while the focus took no input method (the question's
            // button had the keyboard): the input method never saw it.
            h.passedInputMethod = e->spontaneous() && !InputMethodSawKey(*k);
            if (e->spontaneous()) noteTyped(k->timestamp());
            // A click read meanwhile waits on it no longer.
            if (e->spontaneous() && k->type() == QEvent::KeyRelease) KeyReleaseHeld();
            hold(std::move(h));
            return true;
        }
        case QEvent::InputMethod: {
            if (o != focus && !o->isWindowType()) return false;
            Held h;
            h.kind = Kind::InputMethod;
            h.event.reset(static_cast<QInputMethodEvent*>(e)->clone());
            const auto* im = static_cast<const QInputMethodEvent*>(e);
            // ibus answers the press's reset before any key typed after it;
            // anything else it sends first: that reset had nothing to commit.
            h.commitOfHoldReset = !holdResetSyllable_.isEmpty() && im->preeditString().isEmpty()
                                  && im->replacementLength() == 0 && im->commitString() == holdResetSyllable_;
            holdResetSyllable_.clear();
            if (!h.commitOfHoldReset) imSinceReset_ = true;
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
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick) {
                pressHeld_ = true;
                h.resetAtHold = resetForHeldPress();
            } else {
                h.endOfClickBefore = !pressHeld_;
            }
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
        // A press that reset the input method as it was held: the syllable
        // then composing, which ibus commits behind it.
        QString resetAtHold;
        // That commit: it ends the syllable in the box it was typed in.
        bool commitOfHoldReset = false;
        // A key from the window system the input method never saw: typing
        // goes through it where it goes now, as it would have had the focus
        // taken it as the key was read.
        bool passedInputMethod = false;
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

    enum class Part { None, Its, Dropped };
    // What of e, coming to o, is the question's. A click (its drag and
    // release too) or a turn on it, at any moment after it shows: the
    // question's once it has been up long enough to be seen, else dropped;
    // never held for what lies under it. A click elsewhere once it has the
    // keyboard: dropped, as a modal dialog has it (before, it is held with
    // the typing). A key once the question has the keyboard, unless the
    // typing had not paused when it was sent (or the question was not up
    // yet), or a click on it is under way or has answered it: that is the
    // typing's, held with it, and the keyboard goes back to the typing.
    Part questionsPart(QObject* o, QEvent* e)
    {
        switch (e->type()) {
        case QEvent::ShortcutOverride:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (!question_ || !question_->seen() || !inQuestion(QGuiApplication::focusObject())) return Part::None;
            // A key read while a click answers it (or once that has) never
            // answers in its place: it came with the click, or after.
            if (e->type() != QEvent::KeyRelease && e->spontaneous()
                && (press_ == Press::Its || question_->answered() || typedOn(static_cast<QKeyEvent*>(e)->timestamp()))) {
                question_->handKeyboardBack();
                return Part::None;
            }
            return Part::Its;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (inQuestion(o)) return Part::Its;
            if (!e->spontaneous() || !o->isWindowType()) return Part::None;
            if (onQuestion(o, static_cast<QMouseEvent*>(e)->globalPosition())) {
                press_ = question_->lookedAt() ? Press::Its : Press::Dropped;
                if (press_ == Press::Its) clickedNow();
            } else
                // With the keyboard its own it is a modal dialog: a click
                // elsewhere goes nowhere, as the window system drops it.
                press_ = question_ && question_->seen() && upBefore(o) ? Press::Dropped : Press::None;
            return press_ == Press::None ? Part::None : press_ == Press::Its ? Part::Its : Part::Dropped;
        case QEvent::MouseMove:
        case QEvent::MouseButtonRelease: {
            if (inQuestion(o)) return Part::Its;
            if (!e->spontaneous() || !o->isWindowType() || press_ == Press::None) return Part::None;
            const bool its = press_ == Press::Its && question_;
            if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
                press_ = Press::None;
            return its ? Part::Its : Part::Dropped;
        }
        case QEvent::Wheel:
            return inQuestion(o) || onQuestion(o, static_cast<QWheelEvent*>(e)->globalPosition()) ? Part::Its
                                                                                                  : Part::None;
        default:
            return Part::None;
        }
    }

    // Whether a point of the window system's window o lies on the question.
    bool onQuestion(const QObject* o, QPointF at) const
    {
        if (!question_ || !question_->isVisible() || !o->isWindowType() || question_->window()->windowHandle() != o)
            return false;
        return question_->rect().contains(question_->mapFromGlobal(at.toPoint()));
    }

    // Input events carry the time the window system sent them, on a clock of
    // its own; it is read here later, how much later depending on the load.
    static qint64 nowMs()
    {
        static const QElapsedTimer clock = [] {
            QElapsedTimer c;
            c.start();
            return c;
        }();
        return clock.elapsed();
    }
    // From the send time b to a on that clock, which may run on 32 bits.
    static qint64 since(quint64 a, quint64 b) { return qint32(quint32(a) - quint32(b)); }

    // A key as the window system sent it: the one read with the least delay
    // bounds when anything was sent (no later than it was read).
    void noteSent(quint64 at)
    {
        if (at == 0) return;
        const qint64 read = nowMs();
        // Renewed now and then: the clocks may drift, and the sending clock wraps.
        if (!sentKnown_ || read - sentRead_ > kSentKeptMs || (read - sentRead_) - since(at, sentAt_) < 0) {
            sentKnown_ = true;
            sentAt_ = at;
            sentRead_ = read;
        }
    }
    void noteTyped(quint64 at)
    {
        if (at == 0) return;
        typedAt_ = at;
        typedRead_ = nowMs();
    }

    // A click on the question is the user's input as a key is: a key sent
    // with it or less than kQuestionSeenMs after it (however late it is
    // read) is typing, and the box after it (the notice) takes the keyboard
    // only once the user has paused as long. The click's moment on the keys'
    // clock: now, as the key read with the least delay maps it.
    void clickedNow()
    {
        sinceInput_.restart();
        if (!sentKnown_) return;
        const qint64 now = nowMs();
        typedAt_ = sentAt_ + quint64(now - sentRead_);
        typedRead_ = now;
    }

    // Whether a key sent at `at` is the typing's, not an answer to the
    // question: sent less than kQuestionSeenMs after the last key typed, or
    // surely before the question showed, however late it is read.
    bool typedOn(quint64 at) const
    {
        if (at == 0) return false;
        const qint64 now = nowMs();
        if (now - typedRead_ < kSentKeptMs && since(at, typedAt_) < kQuestionSeenMs) return true;
        const qint64 shownAt = now - question_->shownMs();
        return sentKnown_ && now - sentRead_ < kSentKeptMs && since(at, sentAt_) < shownAt - sentRead_;
    }

    // The part of over the user works in: the child window of its area whose
    // statement waits, else the one that has its keyboard, else over.
    QWidget* workedIn(QWidget* over) const
    {
        for (QWidget* form : {workedAt_.data(), formOf(over->focusWidget())})
            if (form && form != over && form->isVisible() && form->window() == over) return form;
        return over;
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
        // Its last answer composes nothing: there is nothing to commit.
        const QString composing = heldComposing();
        if (composing.isEmpty()) return;
        imSinceReset_ = false;
        awaitLate(composing, nullptr);
        seam::inputMethod().reset();
    }

    // The syllable the input method's last held answer composes, when it
    // has answered since it was last reset ("" else).
    QString heldComposing() const
    {
        if (!imSinceReset_) return {};
        const auto last = std::find_if(held_.crbegin(), held_.crend(), [](const Held& h) { return h.kind == Kind::InputMethod; });
        return last == held_.crend() ? QString() : static_cast<const QInputMethodEvent*>(last->event.get())->preeditString();
    }

    // The input method's own commit of syllable, coming after a reset, goes
    // to `to` (nowhere when null).
    void awaitLate(const QString& syllable, QObject* to)
    {
        ++lateReset_;
        lateSyllable_ = syllable;
        awaitingLate_ = true;
        lateTo_ = to;
    }

    // ibus never sees a click: held while it composes, the keys typed after
    // it would carry that syllable on and end it in the box clicked (도로,
    // a click, 방구: "로방구" there). Reset now, as a click from the window
    // system resets it; its commit of the syllable comes behind the press, a
    // repeat of what the press commits where it was typed.
    QString resetForHeldPress()
    {
        const QString composing = heldComposing();
        if (composing.isEmpty()) return {};
        imSinceReset_ = false;
        holdResetSyllable_ = composing;
        seam::inputMethod().reset();
        return composing;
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
            // A click read after the wait waits in a loop of its own for the
            // input method's answers: what the wait held goes before them.
            if (QThread::currentThread()->loopLevel() > level_ && !AwaitingInputMethod()) {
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
            if (!h.resetAtHold.isEmpty() && h.resetAtHold == holdResetSyllable_) {
                // Its commit is still to come: it goes where the syllable went.
                holdResetSyllable_.clear();
                awaitLate(h.resetAtHold, preeditTo_);
            }
            // What it starts is for the window that has the keyboard now.
            if (h.kind == Kind::Key || h.kind == Kind::Mouse) starts_->focus = QApplication::focusWidget();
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
        QCoreApplication::instance()->removeEventFilter(this);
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
        holdResetSyllable_.clear();
        preeditTo_ = nullptr;
        press_ = Press::None;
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
            const bool forOneShown = aimed();
            QObject* to = forOneShown ? focusNow() : nullptr;
            if (h.kind == Kind::InputMethod) {
                if (h.commitOfHoldReset) {
                    to = preeditTo_;
                } else if (isLate(h.event.get())) {
                    // The input method's own commit of what it composed when reset, held in its turn.
                    awaitingLate_ = false;
                    to = lateTo_;
                } else if (!static_cast<QInputMethodEvent*>(h.event.get())->preeditString().isEmpty()) {
                    lateTo_ = to;
                    preeditTo_ = to;
                }
            }
            if (to && h.passedInputMethod && to == QGuiApplication::focusObject()
                && HandKeyToInputMethod(*static_cast<const QKeyEvent*>(h.event.get())))
                return;
            // Sent, not from the window system: a key's shortcut is tried as it goes in.
            if (to) QCoreApplication::sendEvent(to, h.event.get());
            // A key that moved to another window (Ctrl+F6) aims what follows
            // there; not a modal dialog it opened or closed, which gives the
            // keys back to the window under it once closed.
            if (h.kind == Kind::Key && aimSet_ && aimed())
                if (QWidget* form = formOf(qobject_cast<QWidget*>(focusNow())))
                    if (form->isVisible() && !form->isModal()) aim_ = form;
            // A key that closed the window it went to (Ctrl+F4): what follows
            // is typed for the one that comes forward, aimed once the close's
            // own work is done (the key yields to it).
            if (h.kind == Kind::Key && forOneShown && to && !aimed()) aimKnown_ = false;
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
    InputStarts* starts_;
    QPointer<QWidget> workedAt_;        // the window whose statement waits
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
    // Where a click that began on a question goes, its release too.
    enum class Press { None, Its, Dropped } press_ = Press::None;
    // The key read with the least delay (its send time, when read) and the
    // last key held as typing, on the window system's clock.
    quint64 sentAt_ = 0;
    qint64 sentRead_ = 0;
    bool sentKnown_ = false;
    quint64 typedAt_ = 0;
    qint64 typedRead_ = -kSentKeptMs;
    static constexpr qint64 kSentKeptMs = 60 * 60 * 1000;
    // The syllable the input method composed when reset, which it sends as
    // its own commit a moment later, and where it belongs.
    QString lateSyllable_;
    QPointer<QObject> lateTo_;
    // A press held while ibus composed reset it then: the syllable whose
    // commit is still to come, and where the last syllable handed on went.
    QString holdResetSyllable_;
    QPointer<QObject> preeditTo_;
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
    // The wait reads as a stall does: what the user sends meanwhile stays
    // with the window system, in order, until the question shows or the wait ends.
    dbBusyHooks().readEvents = [] { ReadAllButInput(); };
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
