#include "spreadgrid.h"

#include "cp949.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "msgbox.h"
#include "numutil.h"
#include "textutil.h"

#include <algorithm>
#include <utility>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace grid {

// ---------------------------------------------------------------- header with two rows and spans

// One header box: shadow background, frame, centred text.
void PaintHeaderBox(QPainter& p, const QRect& r, const SpreadSheet* sheet, const QString& text, const QFont& font)
{
    p.fillRect(r, sheet->look().shadowColor);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(sheet->look().shadowText);
    p.setFont(font);
    p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignCenter | Qt::TextWordWrap, text);
}

// The corner cell (column 0 of the header rows): its text in each header row, or
// one box over both rows when a header span covers it.
void PaintCorner(QPainter& p, const QRect& area, const SpreadSheet* sheet)
{
    const int nh = std::max(1, sheet->colHeaderRows());
    const int band = std::max(1, area.height() / nh);
    for (int h = 0; h < nh; ++h) {
        int rows = 1;
        bool covered = false;
        for (const Span& s : sheet->headerSpans()) {
            if (!s.contains(0, h)) continue;
            if (s.row != h) covered = true;
            else rows = std::max(1, s.rows);
        }
        if (covered) continue;
        const int bottom = h + rows >= nh ? area.bottom() + 1 : area.top() + band * (h + rows);
        const QRect r(area.left(), area.top() + band * h, area.width(), bottom - (area.top() + band * h));
        PaintHeaderBox(p, r, sheet, sheet->headerText(h, 0), sheet->cellFont(0, 0));
    }
}

class HeaderView : public QHeaderView {
public:
    HeaderView(SpreadSheet* sheet, QWidget* parent) : QHeaderView(Qt::Horizontal, parent), sheet_(sheet)
    {
        setSectionsClickable(true);
        setHighlightSections(false);
    }
    QSize sizeHint() const override
    {
        QSize s = QHeaderView::sizeHint();
        const int one = std::max(int(sheet_->rowHeight(0) * 96.0 / 72.0 + 0.5), fontMetrics().height() + 4);
        s.setHeight(one * sheet_->colHeaderRows());
        return s;
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(viewport());
        const int nh = sheet_->colHeaderRows();
        const int band = std::max(1, height() / std::max(1, nh));
        const auto& spans = sheet_->headerSpans();
        auto covered = [&](int col, int h) -> const Span* {
            for (const Span& s : spans)
                if (s.contains(col, h)) return &s;
            return nullptr;
        };
        for (int h = 0; h < nh; ++h) {
            for (int li = 0; li < count(); ++li) {
                if (isSectionHidden(li)) continue;
                const int col = li + 1;
                const Span* sp = covered(col, h);
                if (sp && (sp->col != col || sp->row != h)) continue;
                int x = sectionViewportPosition(li), w = sectionSize(li), rows = 1;
                if (sp) {
                    for (int c = col + 1; c < col + sp->cols && c <= count(); ++c)
                        if (!isSectionHidden(c - 1)) w += sectionSize(c - 1);
                    rows = sp->rows;
                }
                if (x + w < 0 || x > viewport()->width()) continue;
                const QRect r(x, h * band, w, band * std::min(rows, nh - h));
                PaintHeaderBox(p, r, sheet_, sheet_->headerText(h, col), sheet_->cellFont(col, 0));
                if (col == sortCol_ && h + std::min(rows, nh - h) == nh) paintSortMark(p, r);
            }
        }
    }
    void paintSortMark(QPainter& p, const QRect& r) const
    {
        // A small triangle at the right edge: up for ascending, down for descending.
        const int s = std::max(3, std::min(5, r.height() / 4));
        const int cx = r.right() - s - 3, cy = r.center().y();
        QPolygon tri;
        if (sortAsc_) tri << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2 - 1);
        else tri << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2 + 1);
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(64, 64, 64));
        p.drawPolygon(tri);
        p.restore();
    }

public:
    void setSortMark(int col, bool ascending)
    {
        sortCol_ = col;
        sortAsc_ = ascending;
        setSortIndicator(col - 1, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
        viewport()->update();
    }

private:
    int sortCol_ = 0;
    bool sortAsc_ = true;

private:
    SpreadSheet* sheet_;
};

namespace {
// A figure wider than its cell shows '#' across the cell, as a spreadsheet
// does: cut to its last digits it would read as another figure.
QString FigureFitting(const QString& shown, const QFontMetrics& fm, int width)
{
    if (fm.horizontalAdvance(shown) <= width) return shown;
    return QString(std::max(1, width / std::max(1, fm.horizontalAdvance(QLatin1Char('#')))), QLatin1Char('#'));
}
}  // namespace

// ---------------------------------------------------------------- editors

// A rule on what the user enters into a cell's editor; the grid tells it the
// text it put there.
class EntryRule : public QObject {
public:
    explicit EntryRule(QLineEdit* le) : QObject(le), le_(le) { setObjectName(name()); }
    static QString name() { return QStringLiteral("entryRule"); }
    void setBase(const QString& text) { last_ = text; }

protected:
    QLineEdit* le_;
    QString last_;   // the editor's text before the edit under way
};

// What the user enters into a text cell's editor (typed, pasted, dropped,
// composed): control characters are dropped, so the lines of a pasted text
// join as they do in the text boxes, and the entered part is cut where it
// no longer fits the cell's limit. The text the cell already held is left
// as it is.
class EntryLimit : public EntryRule {
public:
    EntryLimit(QLineEdit* le, int maxLen) : EntryRule(le), maxLen_(maxLen)
    {
        connect(le, &QLineEdit::textEdited, this, &EntryLimit::edited);
    }

private:
    void edited(const QString& now)
    {
        // The entered part: what differs from the text before the edit.
        qsizetype head = 0, tail = 0;
        KeptEnds(last_, now, &head, &tail);
        if (head > 0 && now.at(head - 1).isHighSurrogate()) --head;
        if (tail > 0 && now.at(now.size() - tail).isLowSurrogate()) --tail;
        const QString before = now.left(head), after = now.right(tail);
        QString entered = StripControlChars(now.mid(head, now.size() - head - tail), false);
        if (maxLen_ > 0)
            entered = Cp949Left(entered, maxLen_ - Cp949ByteLen(before) - Cp949ByteLen(after));
        last_ = before + entered + after;
        if (last_ == now) return;
        le_->setText(last_);
        le_->setCursorPosition(int(head + entered.size()));
        le_->setModified(true);   // still typed text: the arrow keys edit it
    }

    int maxLen_;
};

// A number cell's editor lets a figure past the cell's range through, so
// that FigureLimit sees it, whatever its form ("1e20", "1,000,000,000,000"),
// and Enter takes one the cell held already; while a paste or a drop goes in
// it lets anything through for FigureLimit to take or refuse; other text it
// refuses as the standard validator does. A cell without decimals takes a
// typed point and the digits after it (one point): the figure is rounded to
// the cell's places when the edit is taken (setModelData), as a paste is.
class FigureValidator : public QDoubleValidator {
public:
    FigureValidator(double bottom, double top, int places, QObject* parent)
        : QDoubleValidator(bottom, top, places > 0 ? places : kTypedPlaces, parent)
    {
    }
    State validate(QString& text, int& pos) const override
    {
        const State st = QDoubleValidator::validate(text, pos);
        double v = 0;
        if (st != Acceptable && SpreadSheet::parseNumber(text, &v) && !(v >= bottom() && v <= top()))
            return Acceptable;
        if (st == Invalid && pasting) return Intermediate;
        return st;
    }
    // Enter on a figure finer than the cell's decimals would have the line
    // edit round it here; one the clerk did not edit (the cell's stored
    // figure, only shown) is no choice of that rounding and stays.
    void fixup(QString& text) const override
    {
        if (const auto* le = qobject_cast<const QLineEdit*>(parent()); le && !le->isModified()) return;
        QDoubleValidator::fixup(text);
    }
    bool pasting = false;

private:
    // The decimals a cell without any lets be typed: the validator's own default.
    static constexpr int kTypedPlaces = 1000;
};

// What enters a number cell's editor (typed, pasted, dropped, composed) is
// refused whole when it takes the figure, rounded to the cell's places as
// the edit is taken, past the cell's range: cut to fit, it would be another
// figure. A paste or a drop goes in with its value (its decimals rounded to
// the cell's) or not at all, and a refused one says why, as the number boxes
// do; a key is refused without a word, unless only the rounding takes its
// figure past (999999999999.5), which is said as for a paste. A figure the
// cell already held past the range may still be edited.
class FigureLimit : public EntryRule {
public:
    FigureLimit(QLineEdit* le, FigureValidator* v, double min, double max, int decimals,
                std::function<void(const QString&)> refusedSaid)
        : EntryRule(le), validator_(v), min_(min), max_(max), decimals_(decimals), refusedSaid_(std::move(refusedSaid))
    {
        connect(le, &QLineEdit::textEdited, this, &FigureLimit::edited);
        le->installEventFilter(this);
    }

protected:
    // Notes how the next change comes (every paste starts with one of these
    // events) and where the caret stands before it.
    bool eventFilter(QObject*, QEvent* ev) override
    {
        switch (ev->type()) {
        case QEvent::KeyPress: setPasting(static_cast<QKeyEvent*>(ev)->matches(QKeySequence::Paste)); break;
        case QEvent::InputMethod: setPasting(false); break;
        case QEvent::ContextMenu:
        case QEvent::Drop: setPasting(true); break;
        case QEvent::MouseButtonRelease:
            setPasting(static_cast<QMouseEvent*>(ev)->button() == Qt::MiddleButton);   // the selection's paste
            break;
        default: return false;
        }
        selStart_ = le_->hasSelectedText() ? le_->selectionStart() : le_->cursorPosition();
        selLen_ = le_->hasSelectedText() ? int(le_->selectedText().size()) : 0;
        modified_ = le_->isModified();
        return false;
    }

private:
    void setPasting(bool on)
    {
        pasting_ = on;
        if (validator_) validator_->pasting = on;
    }
    // Whether text's figure, as the cell would keep it, is past the range.
    bool pastRange(const QString& text) const
    {
        QString figure;
        double v = 0;
        return SpreadSheet::parseNumber(PastedFigure(text, decimals_, &figure) ? figure : text, &v)
               && !(v >= min_ && v <= max_);
    }
    bool takes(const QString& text) const
    {
        QString t = text;
        int pos = 0;
        return t.isEmpty() || pastRange(t)
               || (validator_ && validator_->QDoubleValidator::validate(t, pos) != QValidator::Invalid);
    }
    void edited(const QString& now)
    {
        if (pasting_) {
            pasted(now);
            return;
        }
        if (!pastRange(now) || pastRange(last_)) {
            last_ = now;
            return;
        }
        refuse(pastRange(CutFigureText(now, decimals_)) ? QString() : NumberCellRangeText(QStringLiteral("값")));
    }
    // What a paste or a drop put in: the text between what stayed of the
    // text before it, told by the selection it replaced where that fits.
    void pasted(const QString& now)
    {
        setPasting(false);
        qsizetype head = selStart_, tail = last_.size() - selStart_ - selLen_;
        if (selStart_ + selLen_ > last_.size() || now.size() < head + tail || !now.startsWith(last_.left(head))
            || !now.endsWith(last_.right(tail)))
            KeptEnds(last_, now, &head, &tail);
        const QString before = now.left(head), after = now.right(tail);
        const QString entered = now.mid(head, now.size() - head - tail);
        QString figure;
        if (pastRange(now) && !pastRange(last_)) return refuse(NumberCellRangeText(QStringLiteral("값")));
        if (!entered.isEmpty() && !PastedFigure(entered, decimals_, &figure)) return refuse(NotAFigureText());
        const QString result = before + figure + after;
        if (pastRange(result) && !pastRange(last_)) return refuse(NumberCellRangeText(QStringLiteral("값")));
        if (!takes(result)) return refuse(NotAFigureText());
        last_ = result;
        if (result == now) return;
        le_->setText(result);
        le_->setCursorPosition(int(before.size() + figure.size()));
        le_->setModified(true);
    }
    // Back to the text before the edit; a paste (or a figure past only once rounded) says why.
    void refuse(const QString& why)
    {
        le_->setText(last_);
        if (selLen_ > 0) le_->setSelection(selStart_, selLen_);
        else le_->setCursorPosition(selStart_);
        le_->setModified(modified_);
        if (!why.isEmpty() && refusedSaid_) refusedSaid_(why);
    }

    QPointer<FigureValidator> validator_;   // a sibling under the editor
    double min_, max_;
    int decimals_;
    std::function<void(const QString&)> refusedSaid_;
    bool pasting_ = false, modified_ = false;
    int selStart_ = 0, selLen_ = 0;
};

// Marks the item a drop-down cell adds for a stored value its list lacks.
constexpr int kKeptRole = Qt::UserRole + 7;
// The item of an open drop-down cell that leaving it writes: the stored one
// until the clerk takes another (Tab, Enter, a pick in the list, typing).
// Up and Down only show an item; every other way out keeps the stored one.
constexpr char kTakenItem[] = "spreadTakenItem";
static void TakeShownItem(QComboBox* cb) { cb->setProperty(kTakenItem, cb->currentIndex()); }
static int TakenItem(const QComboBox* cb)
{
    const QVariant taken = cb->property(kTakenItem);
    return taken.isValid() ? taken.toInt() : -1;
}

class SpreadDelegate : public QStyledItemDelegate {
public:
    explicit SpreadDelegate(SpreadGrid* g) : QStyledItemDelegate(g), grid_(g) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const int col = idx.column() + 1, row = idx.row() + 1;
        // A frozen cell is edited where it is seen: over the frozen columns.
        if (QWidget* frozen = grid_->frozenViewportFor(idx)) parent = frozen;
        const CellStyle st = grid_->sheet()->style(col, row);
        if (st.type == CellType::Combo) {
            auto* cb = new QComboBox(parent);
            grid_->editor_ = cb;
            cb->addItems(st.items);
            // Tab in the shown list: seen before the list's own keys.
            cb->view()->installEventFilter(const_cast<SpreadDelegate*>(this));
            // A pick is a change at once; an item matched while typing is not
            // (the next key may match a longer one): leaving the cell takes it.
            QObject::connect(cb, &QComboBox::activated, cb, [this, cb] {
                TakeShownItem(cb);
                if (typingIn_ == cb) return;
                auto* self = const_cast<SpreadDelegate*>(this);
                emit self->commitData(cb);
                emit self->closeEditor(cb);
            });
            return cb;
        }
        QWidget* w = QStyledItemDelegate::createEditor(parent, opt, idx);
        grid_->editor_ = w;
        // The open editor is frameless over its cell: tinted like a selected
        // cell, so the cell being typed into stands out from the others.
        QPalette pal = w->palette();
        pal.setColor(QPalette::Base, grid_->sheet()->look().selBackColor);
        w->setPalette(pal);
        if (auto* le = qobject_cast<QLineEdit*>(w)) {
            // A drop the cell refuses leaves the drag's source as it was.
            GuardDrops(le);
            if (st.type == CellType::Number) {
                auto* v = new FigureValidator(st.min, st.max, std::max(0, st.decimals), le);
                v->setNotation(QDoubleValidator::StandardNotation);
                v->setLocale(QLocale::c());
                le->setValidator(v);
                // Said once the paste or the key is over, not from inside the editor's
                // change: the box takes the focus and the editor closes.
                SpreadGrid* g = grid_;
                new FigureLimit(le, v, st.min, st.max, std::max(0, st.decimals), [g](const QString& why) {
                    QMetaObject::invokeMethod(g, [g, why] {
                        ShowInfoMsg(why);
                        g->queuePermanentEdit(g->currentIndex());
                    }, Qt::QueuedConnection);
                });
            } else {
                new EntryLimit(le, st.has(CellStyle::FMaxLen) ? st.maxLen : 0);
            }
        }
        return w;
    }
    void setEditorData(QWidget* editor, const QModelIndex& idx) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            const QString stored = idx.data(Qt::EditRole).toString();
            int i = cb->findText(stored);
            if (const int kept = cb->findData(true, kKeptRole); kept >= 0) {
                if (i < 0 && cb->itemData(kept, Qt::UserRole).toString() == stored) i = kept;
                else cb->removeItem(kept);
            }
            // A value stored before the list changed is shown marked, as the
            // record dialogs show it, and stays unless an item is picked.
            if (i < 0 && !stored.isEmpty()) {
                cb->addItem(OutsideListText(stored), stored);
                i = cb->count() - 1;
                cb->setItemData(i, true, kKeptRole);
            }
            cb->setCurrentIndex(i);
            TakeShownItem(cb);
            return;
        }
        QStyledItemDelegate::setEditorData(editor, idx);
        if (auto* rule = editor->findChild<QObject*>(EntryRule::name(), Qt::FindDirectChildrenOnly))
            static_cast<EntryRule*>(rule)->setBase(qobject_cast<QLineEdit*>(editor)->text());
        if (auto* le = qobject_cast<QLineEdit*>(editor); le && grid_->editModeReplace()) le->selectAll();
        // Opened by a syllable being composed onto the cell: the editor takes the
        // focus here, before the view gives it in a way that makes Qt commit
        // the input method (a pop-up's focus move does not).
        if (grid_->focusKeepsComposing_) {
            grid_->focusKeepsComposing_ = false;
            editor->show();
            editor->setFocus(Qt::PopupFocusReason);
        }
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        if (grid_->frozen_ && editor->parentWidget() == grid_->frozen_->viewport()) {
            QStyleOptionViewItem o = opt;
            o.rect = grid_->frozen_->visualRect(idx);
            QStyledItemDelegate::updateEditorGeometry(editor, o, idx);
            return;
        }
        QStyledItemDelegate::updateEditorGeometry(editor, opt, idx);
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& idx) const override
    {
        if (auto* cb = qobject_cast<QComboBox*>(editor)) {
            // The kept value (or none) taken: nothing was picked, the cell stays.
            const int taken = TakenItem(cb);
            if (taken < 0 || taken >= cb->count() || cb->itemData(taken, kKeptRole).toBool()) return;
            model->setData(idx, cb->itemText(taken), Qt::EditRole);
            return;
        }
        // A figure typed with more decimals than its cell keeps is rounded
        // by the paste rule; one the editor only showed is taken as it stood.
        if (auto* le = qobject_cast<QLineEdit*>(editor); le && le->isModified()) {
            const CellStyle st = grid_->sheet()->style(idx.column() + 1, idx.row() + 1);
            QString figure;
            if (st.type == CellType::Number && PastedFigure(le->text(), std::max(0, st.decimals), &figure)) {
                model->setData(idx, figure, Qt::EditRole);
                return;
            }
        }
        QStyledItemDelegate::setModelData(editor, model, idx);
    }
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& idx) const override
    {
        const int col = idx.column() + 1, row = idx.row() + 1;
        SpreadSheet* s = grid_->sheet();
        QStyleOptionViewItem o = opt;
        initStyleOption(&o, idx);
        const QColor bg = (opt.state & QStyle::State_Selected) ? s->look().selBackColor : s->backColor(col, row);
        p->fillRect(opt.rect, bg);
        const CellType t = s->cellType(col, row);
        if (t == CellType::Button) {
            const CellStyle st = s->style(col, row);
            QStyleOptionButton b;
            b.rect = opt.rect.adjusted(1, 1, -1, -1);
            b.text = st.buttonText.isEmpty() ? s->text(col, row) : st.buttonText;
            b.state = st.buttonEnabled ? QStyle::State_Enabled : QStyle::State_None;
            QApplication::style()->drawControl(QStyle::CE_PushButton, &b, p);
            return;
        }
        p->save();
        p->setFont(s->cellFont(col, row));
        p->setPen(s->foreColor(col, row));
        const QRect area = opt.rect.adjusted(3, 1, -3, -1);
        QString text = idx.data(Qt::DisplayRole).toString();
        if (s->holdsNumber(col, row)) text = FigureFitting(text, p->fontMetrics(), area.width());
        else if (t == CellType::Combo && !text.isEmpty() && s->holdsOutsideItems(col, row)) text = OutsideListText(text);
        p->drawText(area, int(s->alignment(col, row)), text);
        p->restore();
        if (s->look().gridLines) {
            p->save();
            p->setPen(QColor(192, 192, 192));
            // A merged run of a column is one cell: no line between its rows.
            if (row >= s->maxRows() || !s->mergedWithAbove(col, row + 1))
                p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
            p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
            p->restore();
        }
        // The current cell of a focused grid is framed, so a keyboard user sees
        // where typing goes; in row mode the highlighted row says it already.
        if ((opt.state & QStyle::State_HasFocus) && grid_->selectionBehavior() != QAbstractItemView::SelectRows) {
            p->save();
            p->setPen(QPen(QColor(0, 0, 0), 2));
            p->setBrush(Qt::NoBrush);
            p->drawRect(QRectF(opt.rect).adjusted(1, 1, -1, -1));
            p->restore();
        }
        // A focused list (whole-row selection) frames its current row, so the
        // row highlight alone does not have to tell where the keyboard is.
        if (grid_->selectionBehavior() == QAbstractItemView::SelectRows && grid_->hasFocus()
            && idx.row() == grid_->currentIndex().row()) {
            int first = 1, last = s->maxCols();
            while (first < last && grid_->isColumnHidden(first - 1)) ++first;
            while (last > first && grid_->isColumnHidden(last - 1)) --last;
            const QRectF r = QRectF(opt.rect).adjusted(1, 1, -1, -1);
            p->save();
            p->setPen(QPen(grid_->palette().color(QPalette::Highlight), 2));
            p->drawLine(r.topLeft(), r.topRight());
            p->drawLine(r.bottomLeft(), r.bottomRight());
            if (col == first) p->drawLine(r.topLeft(), r.bottomLeft());
            if (col == last) p->drawLine(r.topRight(), r.bottomRight());
            p->restore();
        }
    }
    bool eventFilter(QObject* obj, QEvent* ev) override
    {
        // A click into the editor places the caret, and a syllable being composed
        // or committed is typing: the arrow keys edit from then on. An input
        // method also sends events with no text (focus, a key it passed on),
        // which are not.
        if (obj == grid_->editor_ && (ev->type() == QEvent::MouseButtonPress || carriesText(ev)))
            grid_->editUntouched_ = false;
        // The menu bar and a pop-up menu take the keyboard for a while and give
        // it back to the control that had it: the editor stays open for it, so
        // the typing goes on in the cell (closed, it could get nothing back).
        if (obj == grid_->editor_ && ev->type() == QEvent::FocusOut) {
            const Qt::FocusReason why = static_cast<QFocusEvent*>(ev)->reason();
            if (why == Qt::MenuBarFocusReason || why == Qt::PopupFocusReason) return false;
        }
        // Tab and Shift+Tab in the shown list of a drop-down cell take the
        // highlighted item and move on, as they do with the list closed; the
        // list's other keys are its own.
        if (auto* list = qobject_cast<QAbstractItemView*>(obj)) {
            auto* open = qobject_cast<QComboBox*>(grid_->editor_.data());
            if (!open || list != open->view() || ev->type() != QEvent::KeyPress) return false;
            auto* ke = static_cast<QKeyEvent*>(ev);
            if (ke->key() != Qt::Key_Tab && ke->key() != Qt::Key_Backtab) return false;
            const QModelIndex item = open->view()->currentIndex();
            open->hidePopup();
            if (item.isValid()) open->setCurrentIndex(item.row());
            TakeShownItem(open);
            const bool back = ke->key() == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
            commitAndMove(open, back ? EditPreviousItem : EditNextItem, ke->modifiers() & Qt::ControlModifier);
            return true;
        }
        if (ev->type() == QEvent::KeyPress) {
            auto* ke = static_cast<QKeyEvent*>(ev);
            // A typed character reaches a closed drop-down as an item search: it
            // is marked until the key has been handled.
            auto* cb = qobject_cast<QComboBox*>(obj);
            if (cb && !ke->text().isEmpty() && ke->text().at(0).isPrint() && !cb->view()->isVisible()) {
                typingIn_ = cb;
                QMetaObject::invokeMethod(this, [this] { typingIn_ = nullptr; }, Qt::QueuedConnection);
            }
            // The vertical keys go through the items of an open drop-down cell,
            // which stays open until Tab, Enter or Escape: none of them leaves
            // the row (the drop-down's own handling would take the item at once
            // and close, or, held with Ctrl, pass the key on to the grid).
            if (cb && !cb->view()->isVisible() && pickStep(cb, ke)) return true;
            // An editor the edit mode opened by itself on the cell the keyboard
            // moved to lets Left and Right move on until typing starts.
            auto* typed = qobject_cast<QLineEdit*>(obj);
            if (typed && obj == grid_->editor_ && grid_->editUntouched_ && !typed->isModified()
                && (ke->key() == Qt::Key_Left || ke->key() == Qt::Key_Right)
                && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
                QKeyEvent move(QEvent::KeyPress, ke->key(), ke->modifiers());
                QCoreApplication::sendEvent(grid_, &move);
                return true;
            }
            const bool tab = ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
            if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) {
                int k = 13;
                emit grid_->keyPress(&k);
                if (k == 0) return true;
            }
            // Enter and Tab take the item the cell shows.
            if (cb && (tab || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter)) TakeShownItem(cb);
            // An empty number box is a blank cell, not unfinished input: Tab,
            // Shift+Tab and Enter leave it (the view's own check kept them).
            auto* le = qobject_cast<QLineEdit*>(obj);
            if (le && le->validator() && le->text().isEmpty()) {
                EndEditHint hint = NoHint;
                if (ke->key() == Qt::Key_Tab) hint = EditNextItem;
                else if (ke->key() == Qt::Key_Backtab) hint = EditPreviousItem;
                else if (ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) hint = SubmitModelCache;
                if (hint != NoHint) {
                    commitAndMove(le, hint, tab ? bool(ke->modifiers() & Qt::ControlModifier) : grid_->tabCtrl_);
                    return true;
                }
            }
            // Tab closes the editor with a move; Ctrl held makes the move leave the grid.
            if (tab) {
                const bool was = grid_->tabCtrl_;
                grid_->tabCtrl_ = ke->modifiers() & Qt::ControlModifier;
                const bool done = QStyledItemDelegate::eventFilter(obj, ev);
                grid_->tabCtrl_ = was;
                return done;
            }
        }
        return QStyledItemDelegate::eventFilter(obj, ev);
    }

private:
    static bool carriesText(const QEvent* ev)
    {
        if (ev->type() != QEvent::InputMethod) return false;
        const auto* im = static_cast<const QInputMethodEvent*>(ev);
        return !im->preeditString().isEmpty() || !im->commitString().isEmpty();
    }
    // Takes the editor's value and closes it with a move; ctrlTab (Ctrl held
    // with Tab) makes the move leave the grid.
    void commitAndMove(QWidget* editor, EndEditHint hint, bool ctrlTab)
    {
        const bool was = grid_->tabCtrl_;
        grid_->tabCtrl_ = ctrlTab;
        emit commitData(editor);
        emit closeEditor(editor, hint);
        grid_->tabCtrl_ = was;
    }
    // Moves the highlighted item of a closed drop-down for a vertical key,
    // without taking it; false for other keys (Alt+Down opens the list).
    static bool pickStep(QComboBox* cb, const QKeyEvent* ke)
    {
        if (ke->modifiers() & Qt::AltModifier) return false;
        const int last = cb->count() - 1;
        int to = cb->currentIndex();
        switch (ke->key()) {
        case Qt::Key_Up: to = to < 0 ? 0 : to - 1; break;
        case Qt::Key_Down: ++to; break;
        case Qt::Key_PageUp:
        case Qt::Key_Home: to = 0; break;
        case Qt::Key_PageDown:
        case Qt::Key_End: to = last; break;
        default: return false;
        }
        to = std::clamp(to, 0, std::max(0, last));
        if (last >= 0 && to != cb->currentIndex()) cb->setCurrentIndex(to);
        return true;
    }

    SpreadGrid* grid_;
    QObject* typingIn_ = nullptr;
};

// Changed columns are measured once the changes of the moment are done
// (a filling loop measures once), before the view paints them.
class WidthCheck : public QObject {
public:
    explicit WidthCheck(SpreadGrid* g) : QObject(g), grid_(g) {}
    void mark(int c1, int c2)
    {
        if (cols_.size() < size_t(c2) + 1) cols_.resize(size_t(c2) + 1, false);
        for (int c = std::max(c1, 1); c <= c2; ++c) cols_[size_t(c)] = true;
        if (posted_) return;
        posted_ = true;
        QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority);
    }
    void clear() { std::fill(cols_.begin(), cols_.end(), false); }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User) return QObject::event(e);
        posted_ = false;
        std::vector<bool> cols;
        cols.swap(cols_);
        for (size_t c = 1; c < cols.size(); ++c)
            if (cols[c]) grid_->widenTo(int(c), grid_->shownWidthNeed(int(c)));
        return true;
    }

private:
    SpreadGrid* grid_;
    std::vector<bool> cols_;
    bool posted_ = false;
};

// ---------------------------------------------------------------- the grid

SpreadGrid::SpreadGrid(QWidget* parent) : QTableView(parent)
{
    sheet_ = new SpreadSheet(this);
    setModel(sheet_);
    hheader_ = new HeaderView(sheet_, this);
    setHorizontalHeader(hheader_);
    setItemDelegate(new SpreadDelegate(this));
    setProperty("tovanSpread", true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::EditKeyPressed);
    verticalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    verticalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setMinimumSectionSize(1);
    connect(sheet_, &SpreadSheet::sheetLayoutChanged, this, &SpreadGrid::applyLayout);
    connect(sheet_, &QAbstractItemModel::modelReset, this, &SpreadGrid::applyLayout);
    connect(sheet_, &QAbstractItemModel::dataChanged, this, &SpreadGrid::onValuesChanged);
    connect(sheet_, &QAbstractItemModel::headerDataChanged, this, [this](Qt::Orientation o, int first, int last) {
        if (o != Qt::Horizontal || !sheet_->redraw()) return;
        for (int c = first + 1; c <= last + 1; ++c) widenTo(c, shownWidthNeed(c));
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &SpreadGrid::onSectionResized);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &SpreadGrid::onHeaderClicked);
    // The delegate draws the grid lines, so merged runs can go without them.
    setShowGrid(false);
    if (auto* corner = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        corner_ = corner;
        corner->installEventFilter(this);
    }
    setOperationMode(OperationMode::Normal);
    applyLayout();
}

SpreadGrid::~SpreadGrid() = default;

bool SpreadGrid::getText(int col, int row, QString* out) const
{
    if (col < 0 || row < 0 || col > maxCols() || row > maxRows()) {
        if (out) out->clear();
        return false;
    }
    if (out) *out = sheet_->text(col, row);
    return true;
}

double SpreadGrid::pxToChars(int px) const
{
    const double cw = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return std::max(0.0, (px - 4) / cw);
}

int SpreadGrid::charsToPx(double w) const
{
    const double cw = std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
    return w <= 0 ? 0 : int(w * cw + 4.5);
}

int SpreadGrid::pointsToPx(double h) const { return std::max(1, int(h * 96.0 / 72.0 + 0.5)); }

void SpreadGrid::applyLayout()
{
    if (!sheet_->redraw()) return;
    syncing_ = true;
    if (widthCheck_) widthCheck_->clear();   // every column is measured here
    const int nc = sheet_->maxCols(), nr = sheet_->maxRows();
    // The widest numbers are looked for again only when what the sheet shows changed.
    const QString fontKey = sheet_->look().fontName + QString::number(sheet_->look().fontSize);
    if (numberNeedGen_ != sheet_->contentGeneration() || numberNeed_.size() != size_t(nc) || numberNeedFont_ != fontKey) {
        const auto widest = widestShownRows(1, nc);
        numberNeed_.assign(size_t(nc), 0);
        for (int c = 1; c <= nc; ++c) numberNeed_[size_t(c - 1)] = numberWidthNeed(c, widest[size_t(c - 1)]);
        numberNeedGen_ = sheet_->contentGeneration();
        numberNeedFont_ = fontKey;
    }
    for (int c = 1; c <= nc; ++c) {
        int px = charsToPx(sheet_->colWidth(c));
        if (px > 0 && !sheet_->colHidden(c))   // width 0 hides
            px = std::max({px, headerWidthNeed(c), numberNeed_[size_t(c - 1)]});
        setColumnWidth(c - 1, px);
        setColumnHidden(c - 1, sheet_->colHidden(c));
    }
    verticalHeader()->setDefaultSectionSize(pointsToPx(sheet_->look().defaultRowHeight));
    verticalHeader()->setFixedWidth(sheet_->look().rowHeadersShow ? charsToPx(sheet_->colWidth(0)) : 0);
    verticalHeader()->setVisible(sheet_->look().rowHeadersShow);
    for (int r = 1; r <= nr; ++r) {
        if (sheet_->rowHeightSet(r)) setRowHeight(r - 1, pointsToPx(sheet_->rowHeight(r)));
        const bool hidden = sheet_->rowHidden(r);
        if (isRowHidden(r - 1) != hidden) setRowHidden(r - 1, hidden);
    }
    clearSpans();
    for (const Span& s : sheet_->spans())
        if (s.row >= 1 && s.row <= nr && s.col >= 1 && s.col <= nc && (s.cols > 1 || s.rows > 1))
            setSpan(s.row - 1, s.col - 1, std::min(s.rows, nr - s.row + 1), std::min(s.cols, nc - s.col + 1));
    hheader_->setFixedHeight(hheader_->sizeHint().height());
    hheader_->viewport()->update();
    QPalette pal = viewport()->palette();
    pal.setColor(QPalette::Base, sheet_->look().grayAreaColor);
    viewport()->setPalette(pal);
    updateFrozen();
    syncing_ = false;
}

void SpreadGrid::setFrozenCols(int n)
{
    sheet_->setFrozenCols(n);
    applyLayout();
}

// A second view over the same model and selection shows the frozen columns
// above the scrolling one.
void SpreadGrid::updateFrozen()
{
    const int n = std::min(sheet_->frozenCols(), maxCols());
    if (n <= 0) {
        if (frozen_) frozen_->hide();
        return;
    }
    if (!frozen_) {
        frozen_ = new QTableView(this);
        frozen_->setObjectName(QStringLiteral("frozenColumns"));
        frozen_->setModel(sheet_);
        frozen_->setSelectionModel(selectionModel());
        frozen_->setHorizontalHeader(new HeaderView(sheet_, frozen_));
        // A delegate of its own for painting; its cells are edited by the grid, with the
        // editor placed over this view.
        frozen_->setItemDelegate(new SpreadDelegate(this));
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->verticalHeader()->hide();
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollMode(verticalScrollMode());
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setShowGrid(false);
        // Its rows take the grid's heights, however short: Qt's own minimum
        // would raise them and the frozen cells would drift off their lines.
        frozen_->verticalHeader()->setMinimumSectionSize(verticalHeader()->minimumSectionSize());
        frozen_->viewport()->installEventFilter(this);
        // A row border dragged on the grid's row headers.
        connect(verticalHeader(), &QHeaderView::sectionResized, frozen_, [this](int row, int, int size) {
            if (!syncing_) frozen_->setRowHeight(row, size);
        });
        connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(frozen_->horizontalHeader(), &QHeaderView::sectionClicked, this, &SpreadGrid::onHeaderClicked);
    }
    frozen_->setSelectionBehavior(selectionBehavior());
    frozen_->setSelectionMode(selectionMode());
    for (int c = 1; c <= maxCols(); ++c) {
        frozen_->setColumnHidden(c - 1, c > n || sheet_->colHidden(c));
        frozen_->setColumnWidth(c - 1, columnWidth(c - 1));
    }
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    // Every row as the grid has it (a height the form or the user gave stays
    // there until the sheet's next height): only the rows that differ are set.
    QHeaderView* rows = verticalHeader();
    QHeaderView* frozenRows = frozen_->verticalHeader();
    for (int r = 0; r < maxRows(); ++r) {
        const bool hidden = rows->isSectionHidden(r);
        if (frozenRows->isSectionHidden(r) != hidden) frozenRows->setSectionHidden(r, hidden);
        if (!hidden && frozenRows->sectionSize(r) != rows->sectionSize(r))
            frozenRows->resizeSection(r, rows->sectionSize(r));
    }
    frozen_->horizontalHeader()->setFixedHeight(hheader_->height());
    frozen_->show();
    frozen_->raise();
    updateFrozenGeometry();
}

void SpreadGrid::updateFrozenGeometry()
{
    if (!frozen_ || frozen_->isHidden()) return;
    int w = 0;
    for (int c = 1; c <= std::min(sheet_->frozenCols(), maxCols()); ++c)
        if (!isColumnHidden(c - 1)) w += columnWidth(c - 1);
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), w,
                         viewport()->height() + horizontalHeader()->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void SpreadGrid::resizeEvent(QResizeEvent* e)
{
    QTableView::resizeEvent(e);
    updateFrozenGeometry();
}

void SpreadGrid::updateRow(int row)
{
    if (row < 0 || row >= sheet_->rowCount() || isRowHidden(row)) return;
    const int y = rowViewportPosition(row), h = rowHeight(row);
    viewport()->update(0, y, viewport()->width(), h);
    if (frozen_ && !frozen_->isHidden())
        frozen_->viewport()->update(0, frozen_->rowViewportPosition(row), frozen_->viewport()->width(), h);
}

QWidget* SpreadGrid::frozenViewportFor(const QModelIndex& idx) const
{
    if (!frozen_ || frozen_->isHidden() || !idx.isValid()) return nullptr;
    return idx.column() < std::min(sheet_->frozenCols(), maxCols()) ? frozen_->viewport() : nullptr;
}

void SpreadGrid::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    // A frozen cell is always in view sideways: only the rows may need to scroll.
    if (frozenViewportFor(index)) {
        const int x = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        horizontalScrollBar()->setValue(x);
        return;
    }
    QTableView::scrollTo(index, hint);
}

bool SpreadGrid::eventFilter(QObject* o, QEvent* e)
{
    if (frozen_ && o == frozen_->viewport() && takeLateCompose(e)) return true;
    if (o == corner_ && e->type() == QEvent::Paint) {
        QPainter p(corner_);
        PaintCorner(p, corner_->rect(), sheet_);
        return true;
    }
    if (frozen_ && o == frozen_->viewport() && e->type() == QEvent::MouseButtonPress) {
        // The grid takes the keys (and types into the frozen cell) after a click there.
        if (focusPolicy() != Qt::NoFocus) setFocus(Qt::MouseFocusReason);
    }
    if (frozen_ && o == frozen_->viewport() && e->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPoint p = viewport()->mapFromGlobal(me->globalPosition().toPoint());
        const int b = me->button() == Qt::LeftButton ? 1 : me->button() == Qt::RightButton ? 2 : 4;
        emit mouseUp(b, p.x(), p.y());
    }
    if (frozen_ && o == frozen_->viewport() && e->type() == QEvent::MouseButtonDblClick) {
        const QModelIndex idx = frozen_->indexAt(static_cast<QMouseEvent*>(e)->position().toPoint());
        if (idx.isValid()) {
            edit(idx, DoubleClicked, nullptr);   // as a double click on the grid's own cells
            emit dblClick(idx.column() + 1, idx.row() + 1);
        }
    }
    return QTableView::eventFilter(o, e);
}

void SpreadGrid::onSectionResized(int logical, int, int newSize)
{
    if (frozen_) {
        frozen_->setColumnWidth(logical, newSize);
        updateFrozenGeometry();
    }
    if (syncing_) return;
    const int col = logical + 1;
    sheet_->blockSignals(true);
    sheet_->setColWidth(col, pxToChars(newSize));
    sheet_->blockSignals(false);
    emit colWidthChange(col, col);
}

void SpreadGrid::onHeaderClicked(int section)
{
    if (!userSort_) return;
    const int col = section + 1;
    sortAsc_ = col == sortCol_ ? !sortAsc_ : true;
    sortCol_ = col;
    userSort(col, sortAsc_);
}

void SpreadGrid::userSort(int col, bool ascending)
{
    bool cancel = false;
    emit beforeUserSort(col, &cancel);
    if (cancel) return;
    // The current record is followed through the sort by a passing mark on its
    // row-header tag (row tags travel with their rows).
    const int curCol = activeCol_, curRow = activeRow_;
    const bool follow = curRow >= 1 && curRow <= maxRows() && !(sortKeep_ && sortKeep_(curRow));
    const QString mark = QStringLiteral(u"\u0001sortcurrent");
    QString oldTag;
    if (follow) {
        oldTag = sheet_->cellTag(0, curRow);
        sheet_->setCellTag(0, curRow, mark);
    }
    sheet_->sortRows(1, sheet_->maxRows(), {{col, ascending}}, sortKeep_);
    int newRow = curRow;
    if (follow)
        for (int r = 1; r <= maxRows(); ++r)
            if (sheet_->cellTag(0, r) == mark) {
                sheet_->setCellTag(0, r, oldTag);
                newRow = r;
                break;
            }
    sortCol_ = col;
    sortAsc_ = ascending;
    hheader_->setSortMark(col, ascending);
    if (curCol >= 1 && curCol <= maxCols() && newRow >= 1 && newRow <= maxRows()) {
        // The same record stays current and highlighted; no leave-cell event for it.
        syncing_ = true;
        setCurrentIndex(sheet_->index(newRow - 1, curCol - 1));
        syncing_ = false;
        activeRow_ = newRow;
        if (selectionBehavior() == SelectRows)
            selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    emit afterUserSort(col);
}

void SpreadGrid::setOperationMode(OperationMode m)
{
    opMode_ = m;
    switch (m) {
    case OperationMode::SingleSelect:
    case OperationMode::RowMode:
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setSelectionMode(QAbstractItemView::SingleSelection);
        break;
    case OperationMode::ReadOnly:
    case OperationMode::Normal:
        setSelectionBehavior(QAbstractItemView::SelectItems);
        setSelectionMode(blockSel_ ? QAbstractItemView::ContiguousSelection : QAbstractItemView::SingleSelection);
        break;
    }
    // The active row shows selected at once, not only after the next move.
    if ((m == OperationMode::RowMode || m == OperationMode::SingleSelect) && selectionModel()
        && currentIndex().isValid())
        selectionModel()->select(currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void SpreadGrid::setBlockSelection(bool b)
{
    blockSel_ = b;
    setOperationMode(opMode_);
}

void SpreadGrid::setActionKeyEnabled(int action, bool on)
{
    if (action >= 0 && action < 3) actionKeys_[action] = on;
    auto t = editTriggers();
    if (action == 1) t.setFlag(QAbstractItemView::EditKeyPressed, on);
    setEditTriggers(t);
}

bool SpreadGrid::actionKeyEnabled(int action) const { return action >= 0 && action < 3 && actionKeys_[action]; }

void SpreadGrid::setRowHeadersShow(bool b)
{
    sheet_->look().rowHeadersShow = b;
    applyLayout();
}

double SpreadGrid::maxTextColWidth(int col) const
{
    int px = 0;
    for (int r = 0; r <= sheet_->maxRows(); ++r) {
        const QFontMetrics fm(sheet_->cellFont(col, r));
        px = std::max(px, fm.horizontalAdvance(sheet_->displayText(col, r)));
    }
    return pxToChars(px + 6);
}

namespace {
// Room around a text: the cell draws it 3 px in from each side and the
// header 2 px in from its frame.
constexpr int kCellPad = 7;
constexpr int kHeaderPad = 6;
}  // namespace

int SpreadGrid::shownWidthNeed(int col) const
{
    const auto rows = widestShownRows(col, col);
    return shownWidthNeed(col, rows.empty() ? std::vector<int>{} : rows.front());
}

int SpreadGrid::shownWidthNeed(int col, const std::vector<int>& widestRows) const
{
    return std::max(headerWidthNeed(col), numberWidthNeed(col, widestRows));
}

double SpreadGrid::shownColWidth(int col, const std::vector<int>& widestRows) const
{
    if (col == 0) return sheet_->look().rowHeadersShow ? sheet_->colWidth(0) : 0.0;
    const double w = sheet_->colWidth(col);
    if (col > maxCols() || w <= 0 || sheet_->colHidden(col)) return 0.0;
    return std::max(w, pxToChars(shownWidthNeed(col, widestRows)));
}

// The rows whose values are measured: the widest numbers and the widest short texts.
std::vector<std::vector<int>> SpreadGrid::widestShownRows(int c1, int c2) const
{
    auto rows = sheet_->widestNumberRows(c1, c2);
    const auto texts = sheet_->widestTextRows(c1, c2);
    for (size_t i = 0; i < rows.size() && i < texts.size(); ++i)
        rows[i].insert(rows[i].end(), texts[i].begin(), texts[i].end());
    return rows;
}

int SpreadGrid::numberWidthNeed(int col, const std::vector<int>& widestRows) const
{
    int need = 0;
    for (int r : widestRows)
        need = std::max(need, QFontMetrics(sheet_->cellFont(col, r)).horizontalAdvance(sheet_->displayText(col, r)) +
                                  kCellPad);
    return need;
}

int SpreadGrid::headerWidthNeed(int col) const
{
    int need = 0;
    const QFontMetrics hf(sheet_->cellFont(col, 0));
    for (int h = 0; h < sheet_->colHeaderRows(); ++h) {
        // A header spanning columns shares their width.
        const auto& spans = sheet_->headerSpans();
        if (std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return s.contains(col, h) && s.cols > 1; }))
            continue;
        const QStringList lines = sheet_->headerText(h, col).split(QLatin1Char('\n'));
        for (const QString& l : lines)
            if (!l.trimmed().isEmpty()) need = std::max(need, hf.horizontalAdvance(l.trimmed()) + kHeaderPad);
    }
    return need;
}

void SpreadGrid::onValuesChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight)
{
    if (!sheet_->redraw() || !topLeft.isValid() || !bottomRight.isValid()) return;
    if (!widthCheck_) widthCheck_ = new WidthCheck(this);
    widthCheck_->mark(topLeft.column() + 1, bottomRight.column() + 1);
}

void SpreadGrid::widenTo(int col, int px)
{
    if (col < 1 || col > maxCols() || px <= columnWidth(col - 1)) return;
    if (columnWidth(col - 1) <= 0 || sheet_->colHidden(col)) return;
    const bool was = syncing_;
    syncing_ = true;   // the sheet keeps the width the form gave
    setColumnWidth(col - 1, px);
    syncing_ = was;
}

// ---------------------------------------------------------------- active cell and view

void SpreadGrid::setActiveCell(int col, int row)
{
    // An edit-left handler making the cell it leaves the active one again (a
    // lookup that found nothing): the key that ended the edit stays there.
    if (leavingEdit_ && col == editCol_ && row == editRow_ && currentIndex() == sheet_->index(row - 1, col - 1))
        keepAfterEdit_ = true;
    if (col <= 0 || row <= 0 || col > maxCols() || row > maxRows()) {
        activeCol_ = std::max(0, col);
        activeRow_ = std::max(0, row);
        syncing_ = true;
        setCurrentIndex(QModelIndex());
        syncing_ = false;
        return;
    }
    // A hidden column (a list's key) is never the current one: the keys would
    // find no cell to move from. The first shown one beside it stands for it.
    const auto hidden = [this](int c) { return sheet_->colHidden(c) || isColumnHidden(c - 1); };
    if (hidden(col)) {
        int shown = col;
        while (shown <= maxCols() && hidden(shown)) ++shown;
        if (shown > maxCols())
            for (shown = col; shown > 1 && hidden(shown);) --shown;
        col = shown;
    }
    setCurrentIndex(sheet_->index(row - 1, col - 1));
    // A leave-cell handler may have refused the move or gone elsewhere.
    const QModelIndex cur = currentIndex();
    if (cur.isValid()) {
        activeCol_ = cur.column() + 1;
        activeRow_ = cur.row() + 1;
    }
}

void SpreadGrid::showCell(int col, int row, ShowPos pos)
{
    if (row < 1 || row > maxRows()) return;
    const QModelIndex idx = sheet_->index(row - 1, std::max(col, 1) - 1);
    QAbstractItemView::ScrollHint h = QAbstractItemView::EnsureVisible;
    if (pos == ShowPos::TopLeft) h = QAbstractItemView::PositionAtTop;
    else if (pos == ShowPos::Center) h = QAbstractItemView::PositionAtCenter;
    else if (pos == ShowPos::Bottom) h = QAbstractItemView::PositionAtBottom;
    scrollTo(idx, h);
}

int SpreadGrid::topRow() const { return rowAt(0) + 1; }

void SpreadGrid::setTopRow(int row)
{
    if (row >= 1 && row <= maxRows()) scrollTo(sheet_->index(row - 1, std::max(0, leftCol() - 1)), PositionAtTop);
}

int SpreadGrid::leftCol() const { return std::max(1, columnAt(0) + 1); }

void SpreadGrid::setLeftCol(int col)
{
    if (col >= 1 && col <= maxCols()) horizontalScrollBar()->setValue(columnViewportPosition(col - 1) + horizontalOffset());
}

bool SpreadGrid::selectedBlock(int* col, int* row, int* col2, int* row2) const
{
    const auto ranges = selectionModel() ? selectionModel()->selection() : QItemSelection();
    if (ranges.isEmpty()) return false;
    const QItemSelectionRange& r = ranges.first();
    *col = r.left() + 1;
    *row = r.top() + 1;
    *col2 = r.right() + 1;
    *row2 = r.bottom() + 1;
    return true;
}

void SpreadGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    // An editor still open on the previous cell (an arrow key moved) is committed and
    // closed in here, raising edit-left before leave-cell as Enter does.
    const bool was = inCurrentChange_;
    inCurrentChange_ = true;
    QTableView::currentChanged(current, previous);
    inCurrentChange_ = was;
    // A list frames its whole current row, which the view repaints only where
    // the selection changed: both rows are repainted, in the frozen columns too.
    if (selectionBehavior() == SelectRows && previous.row() != current.row())
        for (const QModelIndex& i : {previous, current}) updateRow(i.row());
    if (syncing_) return;
    const int newCol = current.isValid() ? current.column() + 1 : 0;
    const int newRow = current.isValid() ? current.row() + 1 : 0;
    if (previous.isValid() && !inLeave_) {
        bool cancel = false;
        inLeave_ = true;
        const int beforeCol = activeCol_, beforeRow = activeRow_;
        emit leaveCell(previous.column() + 1, previous.row() + 1, newCol, newRow, &cancel);
        inLeave_ = false;
        // The handler set another active cell: that move stands, cancel or not.
        if (activeCol_ != beforeCol || activeRow_ != beforeRow) return;
        if (cancel) {
            syncing_ = true;
            setCurrentIndex(previous);
            syncing_ = false;
            activeCol_ = previous.column() + 1;
            activeRow_ = previous.row() + 1;
            queuePermanentEdit(previous);   // the refused move leaves the cell in edit mode
            return;
        }
    }
    activeCol_ = newCol;
    activeRow_ = newRow;
    queuePermanentEdit(current);
}

void SpreadGrid::queuePermanentEdit(const QModelIndex& idx)
{
    if (!editPermanent_ || !idx.isValid() || !(sheet_->flags(idx) & Qt::ItemIsEditable)) return;
    const QPersistentModelIndex cell(idx);
    QMetaObject::invokeMethod(this, [this, cell] {
        if (!cell.isValid() || currentIndex() != cell || state() == EditingState) return;
        // Keys typed after the click that moved here may be with the input
        // method already (read in one go after a stall); the view composes
        // nothing itself, so its editor takes the keyboard without the commit
        // and reset that would end the syllable under way.
        focusKeepsComposing_ = QApplication::focusWidget() == this;
        edit(cell, AllEditTriggers, nullptr);
        focusKeepsComposing_ = false;
    }, Qt::QueuedConnection);
}

bool SpreadGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const bool was = state() == EditingState;
    const bool ok = QTableView::edit(index, trigger, event);
    if (ok && !was && state() == EditingState) {
        editing_ = true;
        // Opened by edit mode itself (no key, click or F2 asked for it).
        editUntouched_ = editPermanent_ && trigger == AllEditTriggers && !event;
        editCol_ = index.column() + 1;
        editRow_ = index.row() + 1;
        editOld_ = sheet_->text(editCol_, editRow_);
        emit editMode(editCol_, editRow_, 1, false);
    }
    return ok;
}

void SpreadGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Tab and Shift+Tab: the view would move on (and open the next editor) before the
    // edit-left events; the grid moves itself afterwards, as after Enter.
    const bool tab = hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem;
    if (editing_) {
        closedEditor_ = editor;
        closedCol_ = editCol_;
        closedRow_ = editRow_;
    }
    QTableView::closeEditor(editor, tab ? QAbstractItemDelegate::NoHint : hint);
    if (editing_) {
        editing_ = false;
        const int col = editCol_, row = editRow_;
        const bool changed = sheet_->text(col, row) != editOld_;
        const bool wasLeaving = leavingEdit_;
        leavingEdit_ = true;
        keepAfterEdit_ = false;
        editRefused_ = false;
        if (changed) emit change(col, row);
        emit editMode(col, row, 0, changed);
        leavingEdit_ = wasLeaving;
        if (keepAfterEdit_) editRefused_ = true;
    }
    // Closed by a move already under way (arrow key, click, program): that move goes on.
    if (inCurrentChange_) return;
    if (keepAfterEdit_) {
        keepAfterEdit_ = false;
        queuePermanentEdit(currentIndex());
        return;
    }
    if (tab) moveAfterTab(hint == QAbstractItemDelegate::EditNextItem);
    else if (hint == QAbstractItemDelegate::SubmitModelCache) moveAfterEnter();
}

void SpreadGrid::endEdit(bool commit)
{
    if (state() != EditingState || !editor_) return;
    QWidget* editor = editor_;
    if (commit) commitData(editor);
    else editing_ = false;   // dropped: no edit-left events
    closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

bool SpreadGrid::commitEdit()
{
    if (state() != EditingState || !editor_) return true;
    editRefused_ = false;
    endEdit(true);
    if (!editRefused_) return true;
    editRefused_ = false;
    queuePermanentEdit(currentIndex());   // the typing goes on in the cell
    return false;
}

void SpreadGrid::refuseEdit()
{
    if (leavingEdit_) editRefused_ = true;
}

std::function<void()> SpreadGrid::committing(std::function<void()> action)
{
    return [this, action = std::move(action)] {
        if (commitEdit()) action();
    };
}

bool SpreadGrid::inDialog() const
{
    for (const QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (qobject_cast<const QDialog*>(w)) return true;
        if (w->isWindow()) break;
    }
    return false;
}

bool SpreadGrid::tabLeaves(bool forward, bool ctrl)
{
    // A list selects whole rows: stepping through its cells shows nothing, so
    // Tab goes on to the next control wherever the list stands.
    if (opMode_ == OperationMode::SingleSelect) return true;
    if (!inDialog()) return false;
    if (ctrl) return true;
    const QModelIndex from = currentIndex();
    const QModelIndex to = QTableView::moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (!from.isValid() || !to.isValid() || to == from) return true;
    // The view's own move wraps round at the ends.
    const bool after = to.row() > from.row() || (to.row() == from.row() && to.column() > from.column());
    return forward != after;
}

void SpreadGrid::moveAfterTab(bool forward)
{
    if (tabLeaves(forward, tabCtrl_)) {
        QAbstractScrollArea::focusNextPrevChild(forward);
        return;
    }
    const QModelIndex from = currentIndex();
    const QModelIndex to = moveCursor(forward ? MoveNext : MovePrevious, Qt::NoModifier);
    if (to.isValid() && to != from) {
        setActiveCell(to.column() + 1, to.row() + 1);
        // Without permanent edit mode Tab still opens the next cell, as the view did.
        if (!editPermanent_ && currentIndex() == to && (sheet_->flags(to) & Qt::ItemIsEditable)) edit(to);
        return;
    }
    queuePermanentEdit(from);
}

QModelIndex SpreadGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex to = QTableView::moveCursor(action, modifiers);
    const QModelIndex from = currentIndex();
    // Only the wrap from the last row lands on a lower row number.
    if (!tabWrap_ && action == MoveNext && from.isValid() && to.isValid() && to.row() < from.row())
        return sheet_->index(from.row(), to.column());
    return to;
}

void SpreadGrid::moveAfterEnter()
{
    int col = activeCol_, row = activeRow_;
    if (enterAction_ == EnterAction::Down && row < maxRows()) ++row;
    else if (enterAction_ == EnterAction::Next) {
        do { ++col; } while (col <= maxCols() && sheet_->colHidden(col));
        if (col > maxCols()) {
            col = 1;
            if (row < maxRows()) ++row;
        }
    }
    if (col != activeCol_ || row != activeRow_) setActiveCell(col, row);
    else if (editPermanent_) edit(currentIndex(), AllEditTriggers, nullptr);
}

void SpreadGrid::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && state() != EditingState) {
        const bool forward = e->key() == Qt::Key_Tab && !(e->modifiers() & Qt::ShiftModifier);
        if (tabLeaves(forward, e->modifiers() & Qt::ControlModifier)) {
            QAbstractScrollArea::focusNextPrevChild(forward);
            e->accept();
            return;
        }
    }
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter inside an editor: the editor is committed and closed, then closeEditor moves on.
    if (enter && state() == EditingState) {
        e->accept();
        return;
    }
    int k = e->text().isEmpty() ? 0 : e->text().at(0).unicode();
    if (enter) k = 13;
    if (k) {
        const int before = k;
        emit keyPress(&k);
        if (k == 0) return;
        if (before == 13) {
            moveAfterEnter();
            return;
        }
    }
    // A Delete the grid does not use goes on to the form.
    if (!actionKeys_[0] && e->key() == Qt::Key_Delete) {
        e->ignore();
        return;
    }
    const QModelIndex cur = currentIndex();
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    const bool editable = cur.isValid() && (sheet_->flags(cur) & Qt::ItemIsEditable) && state() != EditingState;
    // F4, Alt+Down and Alt+Up show the list of a drop-down cell not yet open,
    // unless the form has an action for the key (a register's F4 deletes).
    if (IsListToggleKey(e) && actionKeys_[2] && editable
        && sheet_->cellType(cur.column() + 1, cur.row() + 1) == CellType::Combo) {
        if (FormTakesKey(this, e)) return;
        if (edit(cur, AllEditTriggers, e))
            if (auto* cb = qobject_cast<QComboBox*>(QApplication::focusWidget())) cb->showPopup();
        return;
    }
    // Function keys belong to the form (its shortcuts see them first), except F2
    // when the grid itself edits the current cell with it (and F4 above).
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F35) {
        if (plain && e->key() == Qt::Key_F2 && actionKeys_[1] && editable) {
            QTableView::keyPressEvent(e);
            return;
        }
        e->ignore();
        return;
    }
    QTableView::keyPressEvent(e);
}

// A syllable typed onto a cell that is not being edited. The view would open
// the editor without the focus, pass the composition on to it and move the
// focus to it once the first syllable is committed: that move makes Qt commit
// and reset the input method (ibus), which ends the next syllable, already
// begun, after its first letter ("값ㅇㅣ" for "값이"). Here the editor opens
// with the focus at once, the input method none the wiser, and the
// composition goes on in it from the first letter.
void SpreadGrid::inputMethodEvent(QInputMethodEvent* e)
{
    const QModelIndex cur = currentIndex();
    const bool text = !e->preeditString().isEmpty() || !e->commitString().isEmpty();
    if (text && state() != EditingState && cur.isValid() && (editTriggers() & AnyKeyPressed)
        && sheet_->cellType(cur.column() + 1, cur.row() + 1) != CellType::Combo) {
        focusKeepsComposing_ = true;
        const bool opened = edit(cur, AnyKeyPressed, nullptr);
        focusKeepsComposing_ = false;
        if (opened && editor_ && editor_->hasFocus()) {
            QCoreApplication::sendEvent(editor_, e);
            return;
        }
    }
    QTableView::inputMethodEvent(e);
}

void SpreadGrid::mouseReleaseEvent(QMouseEvent* e)
{
    QTableView::mouseReleaseEvent(e);
    int b = 0;
    if (e->button() == Qt::LeftButton) b = 1;
    else if (e->button() == Qt::RightButton) b = 2;
    else if (e->button() == Qt::MiddleButton) b = 4;
    emit mouseUp(b, e->position().toPoint().x(), e->position().toPoint().y());
}

void SpreadGrid::mouseDoubleClickEvent(QMouseEvent* e)
{
    const QModelIndex idx = indexAt(e->position().toPoint());
    QTableView::mouseDoubleClickEvent(e);
    if (idx.isValid()) emit dblClick(idx.column() + 1, idx.row() + 1);
}

void SpreadGrid::focusInEvent(QFocusEvent* e)
{
    QTableView::focusInEvent(e);
    // The focus frame of a list's current row comes and goes with the focus.
    viewport()->update();
    if (frozen_) frozen_->viewport()->update();
    emit gotFocus();
}

void SpreadGrid::focusOutEvent(QFocusEvent* e)
{
    QTableView::focusOutEvent(e);
    viewport()->update();
    if (frozen_) frozen_->viewport()->update();
}

// A key typed into a cell's editor was still on its way to the input method
// when a click closed the editor: the syllable the key grew or began comes
// now, and is taken into that cell as leaving the editor would have taken it.
bool SpreadGrid::takeLateCompose(QEvent* e)
{
    if (e->type() != LateComposeEvent::kind()) return false;
    auto* late = static_cast<LateComposeEvent*>(e);
    if (!closedEditor_ || late->box() != closedEditor_) return false;
    e->accept();
    const int col = closedCol_, row = closedRow_;
    const QString was = sheet_->text(col, row);
    // Changed since (the edit-left handler put something else): it stays.
    if (!was.endsWith(late->replaced())) return true;
    const QString head = was.left(was.size() - late->replaced().size());
    const CellStyle st = sheet_->style(col, row);
    QString entered = late->text();
    if (st.has(CellStyle::FMaxLen) && st.maxLen > 0) entered = Cp949Left(entered, st.maxLen - Cp949ByteLen(head));
    const QString now = head + entered;
    late->setTaken(now == head + late->text());
    if (now == was) return true;
    const QString old = std::exchange(editOld_, was);
    const bool wasLeaving = std::exchange(leavingEdit_, true);
    const bool keep = keepAfterEdit_, refused = editRefused_;
    sheet_->setText(col, row, now);
    emit change(col, row);
    emit editMode(col, row, 0, true);
    editOld_ = old;
    leavingEdit_ = wasLeaving;
    keepAfterEdit_ = keep;
    editRefused_ = refused;
    return true;
}

bool SpreadGrid::viewportEvent(QEvent* e)
{
    if (takeLateCompose(e)) return true;
    if (e->type() == QEvent::ToolTip) {
        auto* he = static_cast<QHelpEvent*>(e);
        const QModelIndex idx = indexAt(he->pos());
        if (idx.isValid()) {
            const int col = idx.column() + 1, row = idx.row() + 1;
            QString tip = sheet_->cellNote(col, row);
            if (tip.isEmpty() && textTip_) {
                const QString t = sheet_->displayText(col, row);
                if (QFontMetrics(sheet_->cellFont(col, row)).horizontalAdvance(t) > columnWidth(idx.column()) - 6)
                    tip = t;
            }
            if (!tip.isEmpty()) {
                QToolTip::showText(he->globalPos(), tip, this);
                return true;
            }
        }
        QToolTip::hideText();
        return true;
    }
    return QTableView::viewportEvent(e);
}

}  // namespace grid
