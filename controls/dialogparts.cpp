/*
 * Creates the captions, dividing lines and grid rows of the record dialogs and makes push buttons
 * answer Enter. New widgets go to the parent passed in, which deletes them. The key filter belongs
 * to its button in the same way and lives as long as it does.
 */
#include "dialogparts.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace dialogparts {

namespace {

// Presses the button on Enter: outside a dialog, and for a button that is not
// auto-default inside one, Qt passes Enter on to the window instead.
class EnterPresses : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // Enter on the number pad carries KeypadModifier, so that one is ignored; Ctrl+Enter or
        // Shift+Enter passes through.
        if ((k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) || k->modifiers() & ~Qt::KeypadModifier)
            return false;
        auto* b = qobject_cast<QPushButton*>(o);
        if (b && b->isEnabled()) b->click();
        // Enter is used up even when the button is disabled, so it does not travel on to the
        // window.
        return true;
    }
};

}  // namespace

QLabel* FieldLabel(QWidget* parent, const QString& caption, int minWidth)
{
    auto* l = new QLabel(caption, parent);
    l->setFrameShape(QFrame::Panel);
    l->setMinimumWidth(minWidth);
    return l;
}

QFrame* Rule(QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::HLine);
    f->setLineWidth(2);
    return f;
}

void KeyboardButton(QPushButton* button)
{
    button->setAutoDefault(false);
    // Adds Tab to the existing policy, so focus by click is kept.
    button->setFocusPolicy(Qt::FocusPolicy(button->focusPolicy() | Qt::TabFocus));
    button->installEventFilter(new EnterPresses(button));
}

void AddFieldPair(QWidget* parent, QGridLayout* g, int& row, const QString& c1, QWidget* w1, const QString& c2,
                  QWidget* w2)
{
    g->addWidget(FieldLabel(parent, c1), row, 0);
    g->addWidget(w1, row, 1);
    if (w2) {
        g->addWidget(FieldLabel(parent, c2), row, 2);
        g->addWidget(w2, row, 3);
    }
    ++row;
}

}  // namespace dialogparts
