#include "znmemo.h"

#include "textrules.h"

#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMimeData>

ZnMemo::ZnMemo(QWidget* parent) : QPlainTextEdit(parent) {}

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
