/*
 * Runs slow work under the wait cursor and keeps plain message boxes from interrupting it.
 * WhileWaiting binds a queueing HeldBoxes in place of the current boxes, runs the work under a
 * WaitCursor, and replays the queue when both have been undone.
 */
#include "waitcursor.h"

#include "seams.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QList>
#include <utility>

namespace {

bool widgetApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

// Stands in for the bound boxes while work runs under the wait cursor.
class HeldBoxes final : public seam::IMessages {
public:
    explicit HeldBoxes(seam::IMessages& shown) : shown_(shown) {}

    int show(const QString& text, const QString& title, int style) override
    {
        // The low three bits of style name the buttons. With OK alone the answer is known
        // beforehand, so the work can go on before the user sees the box.
        if ((style & 7) == seam::kOkOnly) {
            held_.append({text, title, style});
            return seam::kResOk;
        }
        const bool lift = widgetApplication();
        if (lift) QApplication::setOverrideCursor(Qt::ArrowCursor);
        const int answer = shown_.show(text, title, style);
        if (lift) QApplication::restoreOverrideCursor();
        return answer;
    }

    // Through the binding of the moment: an outer wait holds them in turn.
    void release()
    {
        const QList<Box> boxes = std::exchange(held_, {});
        for (const Box& b : boxes) seam::messages().show(b.text, b.title, b.style);
    }

private:
    struct Box {
        QString text;
        QString title;
        int style;
    };
    seam::IMessages& shown_;
    QList<Box> held_;
};

}  // namespace

WaitCursor::WaitCursor() : set_(widgetApplication())
{
    if (set_) QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    if (set_) QApplication::restoreOverrideCursor();
}

void WhileWaiting(const std::function<void()>& work)
{
    HeldBoxes held(seam::messages());
    try {
        seam::Bindings holding;
        holding.messages = &held;
        // Leaving the try block puts back the cursor, then the earlier binding. Both must be over
        // before release(), or the boxes would land in held again.
        const seam::ScopedBindings bound(holding);
        const WaitCursor wait;
        work();
    } catch (...) {
        held.release();
        throw;
    }
    held.release();
}
