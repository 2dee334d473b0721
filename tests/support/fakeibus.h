#pragma once
// ibus-hangul as Qt's ibus plugin drives it, for headless tests (the offscreen
// platform has no input method). What ibus sends goes to the focus object, as
// the plugin sends it. Qt commits the syllable it shows, and resets ibus, when
// the focus moves away (any reason but a pop-up's or the menu bar's) or the
// composing box is clicked (a one-line box on the release, a multi-line one on
// the press). Reset, ibus sends the syllable it still held once more, a moment
// later: deliverLate() hands it to whatever has the focus by then. A program
// that ends the composition itself is taken to reset ibus as well.

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QStringList>
#include <utility>

namespace testime {

class FakeIbus : public QObject {
public:
    FakeIbus() { qApp->installEventFilter(this); }
    ~FakeIbus() override { qApp->removeEventFilter(this); }

    // A key that changes the syllable being composed.
    void compose(const QString& syllable)
    {
        held_ = syllable;
        send(QString(), syllable);
    }
    // A key that ends a syllable and begins the next; ibus holds the next one
    // before Qt sees the first committed. No next: a flush (Enter, Tab).
    void commit(const QString& done, const QString& next = {})
    {
        held_ = next;
        send(done, QString());
        if (!next.isEmpty()) send(QString(), next);
    }
    // A moment passes: what ibus sent after a reset arrives.
    void deliverLate()
    {
        const QStringList late = std::exchange(late_, {});
        for (const QString& s : late) send(s, QString());
    }
    // The keys of a word as ibus-hangul answers them, one step each: a
    // syllable being composed, or "done|next" where one ends.
    void type(const QStringList& steps)
    {
        for (const QString& s : steps) {
            if (s.contains(QLatin1Char('|'))) commit(s.section(QLatin1Char('|'), 0, 0), s.section(QLatin1Char('|'), 1));
            else compose(s);
            QCoreApplication::processEvents();
            deliverLate();
        }
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::FocusAboutToChange: {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(e)->reason();
            if (why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason) qtCommits();
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease: {
            auto* w = qobject_cast<QWidget*>(o);
            QWidget* focus = QApplication::focusWidget();
            if (!w || !focus || (w != focus && !focus->isAncestorOf(w))) break;
            const bool oneLine = qobject_cast<QLineEdit*>(w);
            if ((e->type() == QEvent::MouseButtonRelease) == oneLine) qtCommits();
            break;
        }
        case QEvent::InputMethod:
            // The program took the syllable itself (and reset ibus).
            if (!sending_ && !shown_.isEmpty() && static_cast<QInputMethodEvent*>(e)->preeditString().isEmpty()) {
                shown_.clear();
                reset();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void send(const QString commit, const QString preedit)
    {
        QObject* to = QGuiApplication::focusObject();
        shown_ = preedit;
        if (!to) return;
        QInputMethodEvent ev(preedit, {});
        if (!commit.isEmpty()) ev.setCommitString(commit);
        const bool was = std::exchange(sending_, true);
        QApplication::sendEvent(to, &ev);
        sending_ = was;
    }
    // What the plugin does on Qt's commit: the syllable it showed goes to the
    // focus object, then ibus is reset.
    void qtCommits()
    {
        if (!shown_.isEmpty()) send(shown_, QString());
        reset();
    }
    void reset()
    {
        if (!held_.isEmpty()) late_ << std::exchange(held_, QString());
    }

    QString held_;    // what ibus composes
    QString shown_;   // what the plugin last showed as being composed
    QStringList late_;
    bool sending_ = false;
};

}  // namespace testime
