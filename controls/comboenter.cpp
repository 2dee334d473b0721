#include "comboenter.h"

#include "formhelpers.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>

namespace comboenter {

namespace {

// Owned by the combo it watches; the action gets the key event.
class EnterFilter : public QObject {
public:
    EnterFilter(QComboBox* combo, std::function<void(const QKeyEvent*)> action)
        : QObject(combo), combo_(combo), action_(std::move(action))
    {
        combo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o != combo_ || e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Enter in an open list picks the item, as the list does by itself.
        if (combo_->view()->isVisible()) return false;
        action_(k);
        return true;
    }

private:
    QComboBox* combo_;
    std::function<void(const QKeyEvent*)> action_;
};

}  // namespace

void MovesOn(QComboBox* combo)
{
    new EnterFilter(combo, [](const QKeyEvent* k) { KeyToTab(k); });
}

void Runs(QComboBox* combo, std::function<void()> action)
{
    new EnterFilter(combo, [action = std::move(action)](const QKeyEvent*) { action(); });
}

}  // namespace comboenter
