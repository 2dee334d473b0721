/*
 * Keeps a caption, a number and a hidden second text for each list entry, and reports choices,
 * keys and setting changes through signals. The number and the second text live in the entry's
 * data roles, while text2_ holds a copy of the second text of the last selection. Choices by the
 * user and by code both end in selected(), which refreshes that copy and emits Click. A FocusBox
 * on the combo itself handles the entry colour, opening the list and the leave check.
 * ReadProperties empties the list, so entries have to be added after it.
 */
#include "zncombo.h"

#include "textrules.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QTimer>
#include <cfenv>
#include <cmath>

ZnCombo::ZnCombo(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    setFont(QFont(QStringLiteral("굴림체"), 9.75));
    setFocusPolicy(Qt::StrongFocus);
    focus_ = new zn::FocusBox(this, this);
    focus_->onEnter = [this] {
        if (focusEffect_) zn::SetBackColor(this, zn::VbColor(focusEffectParam_));
        // Opening waits until the focus event is finished. The focus is tested again because it
        // may have moved on by then, and the timer is dropped if the combo is destroyed first.
        if (autoShowItem_)
            QTimer::singleShot(0, this, [this] {
                if (hasFocus() && autoShowItem_) showPopup();
            });
    };
    focus_->onLeave = [this] {
        if (focusEffect_) zn::SetBackColor(this, Qt::white);
    };
    focus_->validate = [this](QWidget* target) {
        // The combo's own children and its list are part of the control, so moving the focus there
        // is not leaving and asks no Validate.
        if (isAncestorOf(target) || (view() && view()->isAncestorOf(target))) return false;
        bool cancel = false;
        emit Validate(cancel);
        return cancel;
    };
    // activated comes only from a choice by the user, even of the entry already selected;
    // SetListIndex calls selected() itself.
    connect(this, &QComboBox::activated, this, [this](int i) { selected(i); });
}

void ZnCombo::selected(int index)
{
    // Set before Click so that a handler reads the new Text2. Index -1 gives an empty text.
    text2_ = List2(index);
    emit Click();
}

void ZnCombo::SetBorderStyle(int v)
{
    borderStyle_ = v;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void ZnCombo::AddItem(const QString& Item, int Index, const QString& Item2)
{
    const int at = (Index < 0 || Index > count()) ? count() : Index;
    qint32 data = 0;
    // A numeric caption also becomes the entry's number; other captions get 0.
    if (textrules::IsNumeric(Item)) {
        const double v = textrules::NumericValue(Item);
        // A larger value would not fit the 32-bit number and leaves it 0.
        if (std::fabs(v) <= 2147483647.0) {
            // nearbyint follows the thread's current rounding mode, so the mode is set for this
            // one call and then put back. "2.5" gives 2 and "3.5" gives 4.
            const int saved = std::fegetround();
            std::fesetround(FE_TONEAREST);  // halves to the even neighbour
            data = qint32(std::nearbyint(v));
            std::fesetround(saved);
        }
    }
    // QComboBox selects the first entry put into an empty list by itself; the selection is taken
    // back below so that adding never chooses anything.
    const bool keepSel = currentIndex() >= 0;
    QSignalBlocker b(this);
    insertItem(at, Item);
    setItemData(at, data, Qt::UserRole);
    setItemData(at, Item2, kItem2Role);
    if (!keepSel) setCurrentIndex(-1);
    newIndex_ = at;
}

void ZnCombo::Clear()
{
    clear();
    // clear() does not go through selected(), so the copy has to be emptied here. No Click is
    // emitted.
    text2_.clear();
    newIndex_ = -1;
}

void ZnCombo::SetListIndex(int v)
{
    {
        // The blocker must end before selected(), or Click would be held back with QComboBox's own
        // signals.
        QSignalBlocker b(this);
        setCurrentIndex(v);
    }
    // Uses the index the combo really took: one out of range becomes -1, which empties text2_ and
    // still emits Click.
    selected(currentIndex());
    emit PropertyChanged(QStringLiteral("ListIndex"));
}

void ZnCombo::SetAutoTab(bool v)
{
    autoTab_ = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

void ZnCombo::SetAutoShowItem(bool v)
{
    autoShowItem_ = v;
    emit PropertyChanged(QStringLiteral("AutoShowItem"));
}

void ZnCombo::SetListSize(int TwipWidth, int TwipHeight)
{
    // Whole-number division drops the remainder: at 15 twips per pixel, 3000 twips are 200 pixels.
    const int w = int(std::lround(double(TwipWidth)) / std::lround(zn::TwipsPerPixelX()));
    const int h = int(std::lround(double(TwipHeight)) / std::lround(zn::TwipsPerPixelY()));
    if (view()) {
        view()->setMinimumWidth(w);
        // An empty list has no row to measure, so the font height plus 2 stands in. Call this
        // after adding entries to get their real height.
        const int row = qMax(1, view()->sizeHintForRow(0) > 0 ? view()->sizeHintForRow(0) : fontMetrics().height() + 2);
        // The height asked for includes the closed box. With 200 pixels, a box of 20 and rows of
        // 18, ten rows show.
        setMaxVisibleItems(qMax(1, (h - height()) / row));
    }
    emit PropertyChanged(QStringLiteral("ListSize"));
}

void ZnCombo::SetText(const QString& v)
{
    const int i = findText(v, Qt::MatchExactly | Qt::MatchCaseSensitive);
    // Takes the first match and goes through SetListIndex, so Click is emitted even if that entry
    // was already selected.
    if (i >= 0) SetListIndex(i);
    emit PropertyChanged(QStringLiteral("Text"));
}

void ZnCombo::SetText2(const QString& v)
{
    // Changes the copy only, not the entry's second text; the next selection overwrites it.
    text2_ = v;
    emit PropertyChanged(QStringLiteral("Text2"));
}

void ZnCombo::SetList(int Index, const QString& v)
{
    // The number AddItem took from the old caption stays as it was.
    setItemText(Index, v);
    emit PropertyChanged(QStringLiteral("List"));
}

QString ZnCombo::List2(int Index) const
{
    if (Index < 0 || Index >= count()) return QString();
    return itemData(Index, kItem2Role).toString();
}

void ZnCombo::SetList2(int Index, const QString& v)
{
    if (Index >= 0 && Index < count()) setItemData(Index, v, kItem2Role);
    // text2_ is a copy, so it must follow when the selected entry's second text changes.
    if (Index == currentIndex()) text2_ = v;
    emit PropertyChanged(QStringLiteral("List2"));
}

qint32 ZnCombo::ItemData(int Index) const
{
    const int i = Index == -2 ? currentIndex() : Index;
    // The 0 for an index out of range cannot be told from a stored 0.
    if (i < 0 || i >= count()) return 0;
    return itemData(i, Qt::UserRole).toInt();
}

void ZnCombo::SetItemData(int Index, qint32 v)
{
    const int i = Index == -2 ? currentIndex() : Index;
    if (i >= 0 && i < count()) setItemData(i, v, Qt::UserRole);
    emit PropertyChanged(QStringLiteral("ItemData"));
}

int ZnCombo::FindItemData(qint32 nItem) const
{
    // The first match wins. Entries with non-numeric captions hold 0 unless set otherwise, so a
    // search for 0 may find one of those.
    for (int i = 0; i < count(); ++i)
        if (itemData(i, Qt::UserRole).toInt() == nItem) return i;
    return -1;
}

int ZnCombo::FindCODE(const QString& code, bool bMoveListidx)
{
    for (int i = 0; i < count(); ++i) {
        if (List2(i) == code) {
            // Moving emits Click through SetListIndex; without a match the selection stays.
            if (bMoveListidx) SetListIndex(i);
            return i;
        }
    }
    return -1;
}

void ZnCombo::SetBackColor(qint64 v)
{
    // The number is kept as given, so a system colour is written back as one and not as the colour
    // it had on this screen.
    backColor_ = v;
    zn::SetBackColor(this, zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void ZnCombo::SetForeColor(qint64 v)
{
    foreColor_ = v;
    zn::SetForeColor(this, zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void ZnCombo::SetEnabled(bool v)
{
    setEnabled(v);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ZnCombo::SetFont(const QFont& f)
{
    setFont(f);
    emit PropertyChanged(QStringLiteral("Font"));
}

void ZnCombo::SetBackStyle(int v)
{
    backStyle_ = v;
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void ZnCombo::SetFocusEffect(bool v)
{
    focusEffect_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffect"));
}

void ZnCombo::SetFocusEffectParam(qint64 v)
{
    focusEffectParam_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffectParam"));
}

void ZnCombo::ReadProperties(const ZnPropBag& bag)
{
    using namespace zn;
    // Fields are set directly, so loading emits no PropertyChanged.
    borderStyle_ = int(BagInt(bag, QStringLiteral("BorderStyle"), 0));
    autoTab_ = BagBool(bag, QStringLiteral("AutoTab"), true);
    autoShowItem_ = BagBool(bag, QStringLiteral("AutoShowItem"), true);
    backColor_ = BagInt(bag, QStringLiteral("BackColor"), kSysWindow);
    zn::SetBackColor(this, VbColor(backColor_));
    foreColor_ = BagInt(bag, QStringLiteral("ForeColor"), kSysWindowText);
    zn::SetForeColor(this, VbColor(foreColor_));
    setEnabled(BagBool(bag, QStringLiteral("Enabled"), true));
    setFont(BagFont(bag, QStringLiteral("Font"), parentWidget() ? parentWidget()->font() : font()));
    backStyle_ = int(BagInt(bag, QStringLiteral("BackStyle"), 0));
    focusEffect_ = BagBool(bag, QStringLiteral("FocusEffect"), false);
    focusEffectParam_ = BagInt(bag, QStringLiteral("FocusEffectParam"), kFocusEffectDefault);
    Clear();
}

void ZnCombo::WriteProperties(ZnPropBag& bag) const
{
    using namespace zn;
    BagPut(bag, QStringLiteral("BorderStyle"), borderStyle_, 0);
    BagPut(bag, QStringLiteral("AutoTab"), autoTab_, true);
    BagPut(bag, QStringLiteral("AutoShowItem"), autoShowItem_, true);
    BagPut(bag, QStringLiteral("BackColor"), backColor_, kSysWindow);
    BagPut(bag, QStringLiteral("ForeColor"), foreColor_, kSysWindowText);
    BagPut(bag, QStringLiteral("Enabled"), isEnabled(), true);
    // Written even when unchanged, because the default on reading is the parent's font and may
    // differ. BagFont reads this text form back.
    bag.insert(QStringLiteral("Font"), font().toString());
    BagPut(bag, QStringLiteral("BackStyle"), backStyle_, 0);
    BagPut(bag, QStringLiteral("FocusEffect"), focusEffect_, false);
    BagPut(bag, QStringLiteral("FocusEffectParam"), focusEffectParam_, kFocusEffectDefault);
}

void ZnCombo::keyPressEvent(QKeyEvent* e)
{
    int vk = zn::VirtualKey(e);
    int shift = zn::ShiftState(e->modifiers());
    // Both values go by reference: a handler that sets the key to 0 swallows it, and one that sets
    // vkReturn makes it move on when AutoTab is set.
    emit KeyDown(vk, shift);
    if (vk == 0) return;
    // Enter and Right go forward, Left goes back. QComboBox does not see these keys, so they do
    // not change the selection.
    if (autoTab_ && (vk == zn::vkReturn || vk == zn::vkRight || vk == zn::vkLeft)) {
        zn::QueueFocusMove(vk != zn::vkLeft);
        return;
    }
    if (!e->text().isEmpty() && e->text().at(0).unicode() >= 32) {
        int ascii = e->text().at(0).unicode();
        emit KeyPress(ascii);
        // Only 0 has an effect. Another character put in by the handler is not passed on, since
        // the base class gets the original event.
        if (ascii == 0) return;
    }
    QComboBox::keyPressEvent(e);
}

void ZnCombo::keyReleaseEvent(QKeyEvent* e)
{
    int vk = zn::VirtualKey(e);
    int shift = zn::ShiftState(e->modifiers());
    // Changes made by a handler are ignored here; the release reaches the base class regardless.
    emit KeyUp(vk, shift);
    QComboBox::keyReleaseEvent(e);
}

void ZnCombo::mouseDoubleClickEvent(QMouseEvent* e)
{
    QComboBox::mouseDoubleClickEvent(e);
    emit DblClick();
}
