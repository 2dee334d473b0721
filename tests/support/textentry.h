#pragma once
// The ways a text goes into a line edit besides typing it, each sent as the
// user's action sends it, for tests that hold every route to one rule.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace testkeys {

enum class Entry { CtrlV, ShiftInsert, Menu, Drop, Compose };

// Enters text into le by one route; the clipboard holds text afterwards.
// Menu is the box's own right-click menu, its 붙여넣기(&P) chosen by its key;
// Compose an input method's commit.
inline void enterBy(QLineEdit* le, Entry how, const QString& text)
{
    QApplication::clipboard()->setText(text);
    switch (how) {
    case Entry::CtrlV: QTest::keyClick(le, Qt::Key_V, Qt::ControlModifier); break;
    case Entry::ShiftInsert: QTest::keyClick(le, Qt::Key_Insert, Qt::ShiftModifier); break;
    case Entry::Menu: {
        const QPoint at = le->rect().center();
        QContextMenuEvent menuAt(QContextMenuEvent::Mouse, at, le->mapToGlobal(at));
        QApplication::sendEvent(le, &menuAt);
        QMenu* menu = nullptr;
        QVERIFY(QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        QTest::keyClick(menu, Qt::Key_P);
        break;
    }
    case Entry::Drop: {
        QMimeData mime;
        mime.setText(text);
        const QPoint at = le->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(le, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(le, &move);
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(le, &drop);
        break;
    }
    case Entry::Compose: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QApplication::sendEvent(le, &commit);
        break;
    }
    }
}

// A drag from another box let go over w's centre, proposed as a move (as a
// text box's drag proposes it; Shift stands for that here, no drag being
// under way); the drop's answer to the drag's source: the action it is
// told, Qt::IgnoreAction when the drop was refused.
inline Qt::DropAction dropAsMove(QWidget* w, const QString& text)
{
    QMimeData mime;
    mime.setText(text);
    const QPoint at = w->rect().center();
    const Qt::DropActions can = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(at, can, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &enter);
    QDragMoveEvent move(at, can, &mime, Qt::LeftButton, Qt::ShiftModifier);
    QApplication::sendEvent(w, &move);
    QDropEvent drop(at, can, &mime, Qt::LeftButton, Qt::ShiftModifier);
    if (drop.proposedAction() != Qt::MoveAction) return Qt::LinkAction;  // no such answer: the test fails
    QApplication::sendEvent(w, &drop);
    return drop.isAccepted() ? drop.dropAction() : Qt::IgnoreAction;
}

}  // namespace testkeys
