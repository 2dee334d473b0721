#include "znmemo.h"

#include "textrules.h"

#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>

namespace zn {
namespace {
// Watches the memo's mouse moves with the button held (the moves that start
// a drag); once one has run a drag, the button is up: the box is told so,
// which stops its scrolling after the mouse and its readiness for a drag.
class DragEnder : public QObject {
public:
    DragEnder(QPlainTextEdit* memo) : QObject(memo->viewport()), memo_(memo) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != memo_->viewport() || e->type() != QEvent::MouseMove || inMove_) return false;
        if (!(static_cast<QMouseEvent*>(e)->buttons() & Qt::LeftButton)) return false;
        const qsizetype drags = memo_->findChildren<QDrag*>().size();
        QPointer<DragEnder> self(this);
        QPointer<QWidget> viewport(memo_->viewport());
        inMove_ = true;
        QCoreApplication::sendEvent(o, e);
        if (!self || !viewport) return true;
        inMove_ = false;
        if (memo_->findChildren<QDrag*>().size() > drags) {
            const QPoint global = QCursor::pos();
            QMouseEvent up(QEvent::MouseButtonRelease, viewport->mapFromGlobal(global), global, Qt::LeftButton,
                           Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &up);
        }
        return true;
    }

private:
    QPlainTextEdit* memo_;
    bool inMove_ = false;
};
}  // namespace

void EndDragsWithDrop(QPlainTextEdit* memo)
{
    memo->viewport()->installEventFilter(new DragEnder(memo));
}
}  // namespace zn

ZnMemo::ZnMemo(QWidget* parent) : QPlainTextEdit(parent) { zn::EndDragsWithDrop(this); }

void ZnMemo::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText()) return;
    // Plain text only: rich text would bring its own hidden characters.
    insertPlainText(textrules::StripControlChars(source->text(), true));
}

void ZnMemo::keyPressEvent(QKeyEvent* e)
{
    const QString t = e->text();
    const bool editingKey = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Tab
                            || e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete;
    if (!editingKey && !t.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && textrules::StripControlChars(t, true) != t) {
        const QString clean = textrules::StripControlChars(t, true);
        if (!clean.isEmpty() && !isReadOnly()) insertPlainText(clean);
        e->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(e);
}

void ZnMemo::inputMethodEvent(QInputMethodEvent* e)
{
    const QString commit = e->commitString();
    const QString clean = textrules::StripControlChars(commit, true);
    if (clean != commit) {
        QInputMethodEvent stripped(e->preeditString(), e->attributes());
        stripped.setCommitString(clean, e->replacementStart(), e->replacementLength());
        QPlainTextEdit::inputMethodEvent(&stripped);
        return;
    }
    QPlainTextEdit::inputMethodEvent(e);
}
