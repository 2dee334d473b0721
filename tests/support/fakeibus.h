#pragma once
// ibus-hangul as Qt's ibus plugin drives it, for headless tests (the offscreen
// platform has no input method). Each key is first shown to the native event
// filters, as Qt's X11 plugin shows it before handing it to ibus; what ibus
// answers goes to the focus object, as the plugin sends it, and so does the
// key's release, which ibus gives back after its answer. Qt commits the
// syllable it shows, and resets ibus, when the focus moves away from a
// control that takes the input method (any reason but a pop-up's or the menu
// bar's) or the composing box is clicked (a
// one-line box on the release, a multi-line one on the press; never a view,
// which shows no composition itself: typed onto a grid, it opens a cell
// editor); the program
// resets it through the input-method seam, which the fake stands for while
// it lives. Reset, ibus commits the syllable it last passed on, a moment
// later: deliverLate() hands it to whatever has the focus by then.
//
// A key sent with keyInFlight() is answered only then too. ibus takes each
// reset as it comes, its engine the key first: a reset ibus takes before the
// engine has answered commits the syllable as it stood before the key, and
// the engine clears what it composes once it gets to that reset, after its
// answer (as ibus 1.5.27 with ibus-hangul 1.5.4 does under a busy engine).

#include "seams.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
#include <QWindow>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qwindowsysteminterface.h>

namespace testime {

// What Qt's X11 plugin hands the native event filters for an event it reads,
// before it hands the event on: an xcb event of that type (2 a key press, 3
// its release, 4 a button press, 5 its release), with a key's code (which Qt
// gives its key events as their native scan code) and its send time.
inline void showNative(quint8 type, quint8 code = 0, quint32 time = 0)
{
    alignas(8) unsigned char xcbEvent[32] = {type, code};
    std::memcpy(xcbEvent + 4, &time, sizeof time);
    qintptr result = 0;
    if (auto* d = QAbstractEventDispatcher::instance()) d->filterNativeEvent("xcb_generic_event_t", xcbEvent, &result);
}

// What Qt's ibus plugin sends the focus object for ibus's commit and preedit.
inline void deliver(const QString& commit, const QString& preedit)
{
    QObject* to = QGuiApplication::focusObject();
    if (!to) return;
    QInputMethodEvent ev(preedit, {});
    if (!commit.isEmpty()) ev.setCommitString(commit);
    QApplication::sendEvent(to, &ev);
}

// Whether Qt commits the syllable its ibus plugin shows, and resets ibus, as
// o gets e: the focus moving away from a control that takes the input method
// (a button does not; nor for a pop-up or the menu bar), or a click on the
// composing box (a one-line box on the release, a multi-line one on the
// press; never a view, which shows no composition of its own: a syllable
// typed onto it opens a cell editor).
inline bool qtCommitsAt(QObject* o, QEvent* e)
{
    switch (e->type()) {
    case QEvent::FocusAboutToChange: {
        const auto* from = qobject_cast<QWidget*>(o);
        const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
        if (from && !from->testAttribute(Qt::WA_InputMethodEnabled)) return false;
        return why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* w = qobject_cast<QWidget*>(o);
        QWidget* focus = QApplication::focusWidget();
        if (!w || !focus || (w != focus && !focus->isAncestorOf(w))) return false;
        if (!focus->testAttribute(Qt::WA_InputMethodEnabled)) return false;
        if (qobject_cast<QAbstractItemView*>(focus)) return false;
        const bool oneLine = qobject_cast<QLineEdit*>(w);
        return (e->type() == QEvent::MouseButtonRelease) == oneLine;
    }
    default:
        return false;
    }
}

class FakeIbus : public QObject, public seam::IInputMethod {
public:
    FakeIbus() : prior_(&seam::inputMethod()), bound_(bindings(this)) { qApp->installEventFilter(this); }
    ~FakeIbus() override { qApp->removeEventFilter(this); }

    // A key that changes the syllable being composed. What ibus still owed
    // from before the key comes before its answer.
    void compose(const QString& syllable)
    {
        keyToInputMethod();
        deliverLate();
        answer(syllable);
        releaseBack();
    }
    // A key that ends a syllable and begins the next; ibus holds the next one
    // before Qt sees the first committed. No next: a flush (Enter, Tab).
    void commit(const QString& done, const QString& next = {})
    {
        keyToInputMethod();
        deliverLate();
        answer(done + QLatin1Char('|') + next);
        releaseBack();
    }
    // A key handed to ibus whose answer (a step as type() takes them) comes
    // with deliverLate(): what the program does meanwhile comes first. The
    // first resetsFirst resets made meanwhile reach ibus before the engine's
    // answer, the others after it.
    void keyInFlight(const QString& step, int resetsFirst = 0)
    {
        keyToInputMethod();
        inFlight_ = step;
        resetsFirst_ = resetsFirst;
    }
    // Keys read in one go after the program was busy (a stall, a save on a
    // slow disk): each goes to ibus as Qt reads it, all of them before ibus
    // has answered the first; their answers (steps as type() takes them)
    // come with deliverLate(), after what the program does meanwhile. ibus
    // takes each reset made meanwhile at once, its engine only after all
    // its answers: it clears what it composes then.
    void keysInFlight(const QStringList& steps)
    {
        for (qsizetype i = 0; i < steps.size(); ++i) keyToInputMethod();
        if (steps.isEmpty()) return;
        qsizetype from = 0;
        if (inFlight_.isNull()) {
            // What ibus sent before these keys reaches Qt before their answers.
            before_.insert(before_.begin(), std::make_move_iterator(pending_.begin()),
                           std::make_move_iterator(pending_.end()));
            pending_.clear();
            inFlight_ = steps.first();
            resetsFirst_ = std::numeric_limits<int>::max();
            from = 1;
        }
        for (qsizetype i = from; i < steps.size(); ++i) moreInFlight_.push_back(steps.at(i));
    }
    // The first parts of the answer to the key in flight (of "done|next":
    // clearing what was composed, then committing done) come now; the rest
    // still waits.
    void answerBegins(int parts)
    {
        const QStringList all = partsOf(inFlight_);
        for (; sentParts_ < std::min(parts, int(all.size()) - 1); ++sentParts_) sendPart(all.at(sentParts_));
    }
    // The engine's answer to the key in flight comes, and the key's release,
    // but ibus is slow to take the resets: what it commits for them comes
    // only after the next key is pressed.
    void answerKeyOnly()
    {
        if (inFlight_.isNull()) return;
        play(before_);
        answer(std::exchange(inFlight_, QString()));
        releaseBack();
        answerMore();
        pending_.insert(pending_.begin(), std::make_move_iterator(after_.begin()), std::make_move_iterator(after_.end()));
        after_.clear();
        for (; clears_ > 0; --clears_) pending_.push_back([this] { send(QString(), QString()); });
    }
    // A moment passes: what ibus sent after the keys and resets still
    // unanswered arrives, in the order ibus sent it.
    void deliverLate()
    {
        if (!inFlight_.isNull()) {
            play(before_);
            answer(std::exchange(inFlight_, QString()));
            releaseBack();
            answerMore();
            play(after_);
            for (; clears_ > 0; --clears_) send(QString(), QString());
        }
        play(pending_);
    }
    // The keys of a word as ibus-hangul answers them, one step each: a
    // syllable being composed, or "done|next" where one ends.
    void type(const QStringList& steps)
    {
        for (const QString& s : steps) {
            if (s.contains(QLatin1Char('|'))) commit(s.section(QLatin1Char('|'), 0, 0), s.section(QLatin1Char('|'), 1));
            else compose(s);
            QCoreApplication::processEvents();
        }
    }
    // The steps of a word as ibus-hangul answers them when it has seen no
    // reset since the key before (a click held while the program waits
    // reaches neither Qt nor ibus): the syllable it was still composing takes
    // the word's first consonant as its final (로 + ㅂ: 롭) and gives it up
    // with the next key, ending there ("로|바"); a syllable with a final
    // ends at once.
    QStringList carriedOn(QStringList steps) const
    {
        if (steps.isEmpty() || passedOn_.size() != 1 || !pending_.empty() || !inFlight_.isNull()
            || steps.first().size() != 1 || steps.first().contains(QLatin1Char('|')))
            return steps;
        const char16_t open = passedOn_.at(0).unicode();
        if (open < 0xAC00 || open > 0xD7A3) return steps;
        static const QString finals = QStringLiteral("ㄱㄲㄳㄴㄵㄶㄷㄹㄺㄻㄼㄽㄾㄿㅀㅁㅂㅄㅅㅆㅇㅈㅊㅋㅌㅍㅎ");
        const qsizetype fin = finals.indexOf(steps.first().at(0));
        if ((open - 0xAC00) % 28 != 0 || fin < 0 || steps.size() < 2 || steps.at(1).contains(QLatin1Char('|'))) {
            steps.first() = passedOn_ + QLatin1Char('|') + steps.first();
            return steps;
        }
        steps.first() = QString(QChar(char16_t(open + fin + 1)));
        steps[1] = passedOn_ + QLatin1Char('|') + steps.at(1);
        return steps;
    }
    // The program's reset (told to the seam bound before, too): ibus drops
    // the syllable it showed and sends it as a commit of its own once it
    // gets there.
    void reset() override
    {
        prior_->reset();
        shown_.clear();
        ibusResets();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (qtCommitsAt(o, e)) qtCommits();
        return false;
    }

private:
    static seam::Bindings bindings(seam::IInputMethod* im)
    {
        seam::Bindings b;
        b.inputMethod = im;
        return b;
    }
    // Qt's X11 plugin shows the key press to the native filters before the
    // key goes to ibus.
    static void keyToInputMethod() { showNative(2); }
    // ibus gives the key's release back, after all it sent for the key.
    static void releaseBack()
    {
        if (QObject* to = QGuiApplication::focusObject()) {
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier);
            QApplication::sendEvent(to, &release);
        }
    }
    // ibus's answer to a key: a syllable composed, or "done|next", which
    // ibus-hangul sends as three parts: clearing what it composed ("~"),
    // committing done ("=done"), composing next.
    static QStringList partsOf(const QString& step)
    {
        if (!step.contains(QLatin1Char('|'))) return {step};
        const QString done = step.section(QLatin1Char('|'), 0, 0), next = step.section(QLatin1Char('|'), 1);
        QStringList parts{QStringLiteral("~"), QLatin1Char('=') + done};
        if (!next.isEmpty()) parts << next;
        return parts;
    }
    void sendPart(const QString& part)
    {
        if (part == QLatin1String("~")) send(QString(), QString());
        else if (part.startsWith(QLatin1Char('='))) send(part.mid(1), QString());
        else send(QString(), part);
    }
    void answer(const QString& step)
    {
        const QStringList all = partsOf(step);
        for (qsizetype i = std::exchange(sentParts_, 0); i < all.size(); ++i) sendPart(all.at(i));
    }
    // What ibus sends: it passes on what it composes, and commits.
    void send(const QString commit, const QString preedit)
    {
        passedOn_ = preedit;
        shown_ = preedit;
        deliver(commit, preedit);
    }
    // What the plugin does on Qt's commit: the syllable it showed goes to the
    // focus object (ibus knows nothing of it), then ibus is reset.
    void qtCommits()
    {
        if (!shown_.isEmpty()) deliver(std::exchange(shown_, QString()), QString());
        ibusResets();
    }
    // ibus takes a reset: it commits what it passed on last. The engine,
    // still on a key, gets to the reset after its answer and clears what it
    // composes then.
    void ibusResets()
    {
        const auto commitPassedOn = [this] {
            if (!passedOn_.isEmpty()) send(std::exchange(passedOn_, QString()), QString());
        };
        if (inFlight_.isNull()) {
            pending_.push_back(commitPassedOn);
        } else if (resetsFirst_ > 0) {
            --resetsFirst_;
            before_.push_back(commitPassedOn);
            ++clears_;
        } else {
            after_.push_back(commitPassedOn);
        }
    }
    // The answers to the keys read with the one in flight, in turn.
    void answerMore()
    {
        while (!moreInFlight_.empty()) {
            const QString step = moreInFlight_.front();
            moreInFlight_.pop_front();
            answer(step);
            releaseBack();
        }
    }
    static void play(std::deque<std::function<void()>>& ops)
    {
        while (!ops.empty()) {
            const std::function<void()> next = std::move(ops.front());
            ops.pop_front();
            next();
        }
    }

    seam::IInputMethod* prior_;
    seam::ScopedBindings bound_;
    QString passedOn_;   // what ibus last passed on as being composed
    QString shown_;      // what the plugin shows as being composed
    QString inFlight_;   // the key ibus has not answered yet (null: none)
    std::deque<QString> moreInFlight_;   // keys read with it, not answered either
    int sentParts_ = 0;     // of its answer, come already
    int resetsFirst_ = 0;   // resets still to reach ibus before the answer
    int clears_ = 0;        // what the engine clears after its answer, for those
    std::deque<std::function<void()>> before_, after_;   // ibus's commits before and after the answer
    std::deque<std::function<void()>> pending_;          // with no key in flight
};

// ibus as Qt's ibus plugin drives it in its default, asynchronous mode: the
// plugin hands a key over as Qt's X11 plugin reads it (only while the focus
// object takes the input method; else the key goes on as a plain key), and
// ibus answers later, over its own connection (a posted delivery), to
// whatever has the focus then. What it does not use it gives back, and the
// plugin sends that on as a new window-system event to the window that had
// the keyboard when the key was sent: every key's release after all it sent
// for the key, and, with Hangul, a key it does not compose (a Space, which
// first ends what it composes); the Latin engine gives every key back.
// Qt commits the syllable it shows into the control left and resets ibus as
// the focus moves; ibus commits, at each reset, what it last passed on, at
// once, ahead of answers its engine still owes, and the engine starts
// afresh at the reset in its turn; a key that reaches it without a reset
// since the last word ends that word's syllable first (로 + ㅂ: "로|ㅂ").
class QueuedIbus : public QObject, public seam::IInputMethod {
public:
    enum class Engine { Hangul, Latin };
    explicit QueuedIbus(Engine engine = Engine::Hangul)
        : engine_(engine), prior_(&seam::inputMethod()), bound_(bindings(this))
    {
        qApp->installEventFilter(this);
        // Qt asks a new focus whether it takes the input method as the focus
        // moves, with an input context; offscreen has none, so it is asked
        // here in Qt's place. Otherwise only QInputMethod::update(ImEnabled)
        // asks again.
        connect(qApp, &QGuiApplication::focusObjectChanged, this,
                [] { QGuiApplication::inputMethod()->update(Qt::ImEnabled); });
        QGuiApplication::inputMethod()->update(Qt::ImEnabled);
    }
    ~QueuedIbus() override { qApp->removeEventFilter(this); }

    // A key read by Qt's X11 plugin: latin its key, step what the Hangul
    // engine answers (as FakeIbus::type takes it; "␣" a Space, "↵" an
    // Enter, keys it does not compose), wordStart the first key of a word. Its press and release are
    // shown to the native filters, then handed to ibus or sent on.
    void keyRead(QChar latin, const QString& step, bool wordStart, ulong time)
    {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            showNative(type == QEvent::KeyPress ? 2 : 3, quint8(latin.unicode()), quint32(time));
            Key k{type, QGuiApplication::focusWindow(), latin, step, wordStart, time};
            if (!takesInputMethod()) {
                sendOn(k);
                keptFrom_.push_back(k);
                continue;
            }
            ops_.push_back([this, k] { engineTakes(k); });
            answerSoon();
        }
    }
    // The program's reset (told to the seam bound before, too).
    void reset() override
    {
        prior_->reset();
        shown_.clear();
        ibusResets();
    }
    // A key the program kept from ibus as it was read, handed over now.
    bool takeKey(const QKeyEvent& key) override
    {
        const auto it = std::find_if(keptFrom_.begin(), keptFrom_.end(), [&key](const Key& k) {
            return k.type == key.type() && k.time == key.timestamp() && k.latin.unicode() == key.nativeScanCode();
        });
        if (it == keptFrom_.end() || !takesInputMethod()) return false;
        Key k = *it;
        keptFrom_.erase(it);
        k.window = QGuiApplication::focusWindow();
        ops_.push_back([this, k] { engineTakes(k); });
        answerSoon();
        return true;
    }
    // The daemon stops answering (a busy or paused ibus) until told to go
    // on: what is handed to it meanwhile waits, in order.
    void pause(bool paused)
    {
        paused_ = paused;
        answerSoon();
    }
    // What ibus still owes comes.
    void deliverLate()
    {
        // The program's own posted work may hand it keys first.
        for (int i = 0; i < 200 && (i < 5 || !ops_.empty()); ++i) QCoreApplication::processEvents();
        QWindowSystemInterface::flushWindowSystemEvents();
        QCoreApplication::processEvents();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (qtCommitsAt(o, e)) qtCommits();
        return false;
    }

private:
    struct Key {
        QEvent::Type type;
        QPointer<QWindow> window;   // the one with the keyboard as it was sent
        QChar latin;
        QString step;
        bool wordStart;
        ulong time;
    };

    static seam::Bindings bindings(seam::IInputMethod* im)
    {
        seam::Bindings b;
        b.inputMethod = im;
        return b;
    }
    // What Qt's X11 plugin goes by as it reads a key: whether the focus took
    // the input method when Qt last asked (as the focus moved, or at
    // QInputMethod::update(ImEnabled)), never the focus asked now.
    bool takesInputMethod() const
    {
        return QGuiApplication::focusObject() && asked_.inputMethodAccepted();
    }
    // A key as a new window-system event, queued as Qt queues what it reads.
    static void sendOn(const Key& k)
    {
        if (!k.window) return;
        const bool space = k.step == QStringLiteral("␣"), enter = k.step == QStringLiteral("↵");
        const QString text = space ? QStringLiteral(" ") : enter ? QStringLiteral("\r") : QString(k.latin);
        const int key = space ? int(Qt::Key_Space) : enter ? int(Qt::Key_Return) : int(k.latin.toUpper().unicode());
        QWindowSystemInterface::handleExtendedKeyEvent(k.window, k.time, k.type, key, Qt::NoModifier,
                                                       k.latin.unicode(), k.latin.unicode(), 0, text);
    }
    // Each answer comes on its own, as a message over ibus's connection: what
    // Qt queued meanwhile (a key given back) is delivered before the next.
    void answerSoon()
    {
        if (answering_ || ops_.empty() || paused_) return;
        answering_ = true;
        QTimer::singleShot(0, this, [this] {
            answering_ = false;
            if (ops_.empty() || paused_) return;
            const std::function<void()> op = std::move(ops_.front());
            ops_.pop_front();
            op();
            answerSoon();
        });
    }
    void engineTakes(const Key& k)
    {
        if (k.type == QEvent::KeyRelease || engine_ == Engine::Latin) {
            sendOn(k);
            return;
        }
        if (k.step == QStringLiteral("␣") || k.step == QStringLiteral("↵")) {
            if (!passedOn_.isEmpty()) send(std::exchange(passedOn_, QString()), QString());
            fresh_ = true;
            sendOn(k);
            return;
        }
        QString step = k.step;
        // Nothing reset it since the word before: its syllable ends with this key.
        if (k.wordStart && !fresh_ && !passedOn_.isEmpty() && !step.contains(QLatin1Char('|')))
            step = passedOn_ + QLatin1Char('|') + step;
        fresh_ = false;
        if (!step.contains(QLatin1Char('|'))) {
            send(QString(), step);
            return;
        }
        const QString done = step.section(QLatin1Char('|'), 0, 0), next = step.section(QLatin1Char('|'), 1);
        send(QString(), QString());
        send(done, QString());
        if (!next.isEmpty()) send(QString(), next);
    }
    void send(const QString& commit, const QString& preedit)
    {
        passedOn_ = preedit;
        shown_ = preedit;
        deliver(commit, preedit);
    }
    void qtCommits()
    {
        if (!shown_.isEmpty()) deliver(std::exchange(shown_, QString()), QString());
        ibusResets();
    }
    // ibus commits what it passed on last ahead of what its engine still
    // owes; the engine starts afresh once it gets to the reset.
    void ibusResets()
    {
        ops_.push_front([this] {
            if (!passedOn_.isEmpty()) send(std::exchange(passedOn_, QString()), QString());
        });
        ops_.push_back([this] { fresh_ = true; });
        answerSoon();
    }

    Engine engine_;
    QPlatformInputContext asked_;   // only read for Qt's last answer, which all contexts share
    seam::IInputMethod* prior_;
    seam::ScopedBindings bound_;
    QString passedOn_;   // what ibus last passed on as being composed
    QString shown_;      // what the plugin shows as being composed
    bool fresh_ = true;  // the engine was reset since its last key
    bool answering_ = false;   // the next answer is on its way
    bool paused_ = false;      // the daemon answers nothing now
    std::deque<std::function<void()>> ops_;   // what ibus is still to answer, in order
    std::deque<Key> keptFrom_;   // keys sent on without it (the focus took no input method)
};

}  // namespace testime
