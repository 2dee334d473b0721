#include "listparts.h"

#include "formlayout.h"
#include "gridprintsource.h"
#include "popnotice.h"
#include "spreadgrid.h"
#include "spreadmenu.h"
#include "matchmodecombo.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "seams.h"
#include "spreadservices.h"
#include "znbase.h"
#include "zncombo.h"
#include "zntext.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <QEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <algorithm>

namespace listparts {

namespace {

// What a grid needs to show all its columns whole: frame, row header,
// columns and the vertical scroll bar.
int GridWidthNeed(const grid::SpreadGrid* g)
{
    int need = 2 * g->frameWidth() + g->horizontalHeader()->length();
    if (!g->verticalHeader()->isHidden()) need += g->verticalHeader()->minimumWidth();
    if (g->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff)
        need += g->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, g->verticalScrollBar());
    return need;
}

// The form's width at which every grid it shows has room for all its columns:
// what the form puts around a grid at its present width, plus the grid's need.
// The grid width unit is a little wider than the one the screens were drawn
// with, so columns that fit the designed width may not fit it here.
int ColumnsWidthNeed(QWidget* form)
{
    int need = 0;
    const QList<grid::SpreadGrid*> grids = form->findChildren<grid::SpreadGrid*>();
    for (grid::SpreadGrid* g : grids) {
        if (!g->isVisibleTo(form)) continue;
        // The layouts from the form down to the grid, at the form's present size.
        QList<QWidget*> chain;
        for (QWidget* p = g->parentWidget(); p; p = p->parentWidget()) {
            chain.prepend(p);
            if (p == form) break;
        }
        for (QWidget* p : chain)
            if (p->layout()) {
                p->layout()->invalidate();
                p->layout()->activate();
            }
        need = qMax(need, form->width() - g->width() + GridWidthNeed(g));
    }
    return need;
}

// The width of the window w for a form width: the form and its frame around it.
int FrameWidthFor(QWidget* w, QWidget* form, int formWidth)
{
    const int formMin = form->minimumWidth();
    form->setMinimumWidth(formWidth);
    const int frameNeed = w->minimumSizeHint().width();
    form->setMinimumWidth(formMin);
    return frameNeed;
}

// Waits for the form's first showing, when its frame inside the main window exists.
class FirstPlacement : public QObject {
public:
    FirstPlacement(QWidget* form, QRect twips, std::function<void()> after)
        : QObject(form), form_(form), twips_(twips), after_(std::move(after))
    {
        form->installEventFilter(this);
    }

    void place()
    {
        QSize size = TwipsToPixels(twips_.width(), twips_.height());
        auto* sub = qobject_cast<QMdiSubWindow*>(form_->parentWidget());
        // A window of its own keeps the size it was given and its caller's layout.
        if (!sub) return;
        QWidget* w = sub;
        // A window its saved layout has maximised or minimised is placed as
        // designed first and takes that state again from the layout (after_):
        // restoring it then gives the window its designed or saved size, not
        // whatever size it had before it was first shown. One the area has
        // maximised (its active window was: the area keeps that state) is
        // maximised again the same way.
        const Qt::WindowStates sizeStates = Qt::WindowMaximized | Qt::WindowMinimized;
        const bool areaMaximised = w->windowState() & Qt::WindowMaximized;
        if (w->windowState() & sizeStates) w->setWindowState(w->windowState() & ~sizeStates);
        const int areaWidth = sub->mdiArea() ? sub->mdiArea()->viewport()->width() : QWIDGETSIZE_MAX;
        // A form of fixed size keeps the frame made for it; only its place changes.
        if (form_->minimumSize() != form_->maximumSize()) {
            // Wider than designed where that shows every column whole; a form whose
            // columns overflow even the whole area keeps its designed width and scrolls.
            const int need = ColumnsWidthNeed(form_);
            if (need > 0) {
                const int frameNeed = FrameWidthFor(w, form_, need);
                if (frameNeed <= areaWidth) size.setWidth(qMax(size.width(), frameNeed));
            }
            // Never narrower than its filters and boxes need to show their texts:
            // the form's own small minimum is for the user's resizing only.
            size.setWidth(qMax(size.width(), FrameWidthFor(w, form_, form_->minimumSizeHint().width())));
            w->resize(size.expandedTo(w->minimumSizeHint()));
        }
        if (sub->mdiArea()) {
            const int left = twips_.left() < 0 ? qMax(0, (areaWidth - w->width()) / 2) : zn::TwipsToPxX(twips_.left());
            w->move(left, zn::TwipsToPxY(twips_.top()));
        }
        if (after_) after_();
        if (areaMaximised && !(w->windowState() & sizeStates)) w->setWindowState(w->windowState() | Qt::WindowMaximized);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == form_ && e->type() == QEvent::Show) {
            form_->removeEventFilter(this);
            place();
            deleteLater();
        }
        return false;
    }

private:
    QWidget* form_;
    QRect twips_;
    std::function<void()> after_;
};

}  // namespace

int FitWidthToColumns(QWidget* form, int givenWidth)
{
    // The window that grows: a child's frame in the main window's area, or a
    // window of its own on its screen.
    auto* sub = form ? qobject_cast<QMdiSubWindow*>(form->parentWidget()) : nullptr;
    QWidget* win = sub ? sub : (form && form->isWindow() ? form : nullptr);
    if (!win || (win->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) return givenWidth;
    if (givenWidth > 0 && win->width() != givenWidth) return givenWidth;
    QRect room(0, 0, QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (sub) {
        if (sub->mdiArea()) room.setWidth(sub->mdiArea()->viewport()->width());
    } else if (const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen()) {
        room = screen->availableGeometry();
    }
    // A child's frame keeps what it puts around the form.
    const int need = ColumnsWidthNeed(form) + win->width() - form->width();
    if (need <= win->width() || need > room.width()) return win->width();
    win->resize(need, win->height());
    if (win->x() + need > room.right() + 1) win->move(qMax(room.left(), room.right() + 1 - need), win->y());
    return win->width();
}

QList<QWidget*> LaidOutWidgets(QLayout* layout)
{
    QList<QWidget*> out;
    if (!layout) return out;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) out << w;
        else if (QLayout* inner = item->layout()) out << LaidOutWidgets(inner);
    }
    return out;
}

void ChainTabOrder(const QList<QWidget*>& widgets)
{
    // A control that hands its focus to a field of its own (a find, number or
    // date box) moves as one piece with its fields, which keep their order
    // inside: left behind where it was made, it would still be a Tab stop
    // standing for its field, and Tab from the widget before it would jump
    // there. Containers give their stops in the order they already have.
    const auto isComposite = [](QWidget* w) {
        return w->focusPolicy() != Qt::NoFocus && w->focusProxy() && w->isAncestorOf(w->focusProxy());
    };
    const auto isStop = [](QWidget* w) { return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy(); };
    QList<QWidget*> stops;
    const auto inListed = [&stops, &isComposite](QWidget* n) {
        return std::any_of(stops.cbegin(), stops.cend(), [&](QWidget* s) { return isComposite(s) && s->isAncestorOf(n); });
    };
    for (QWidget* w : widgets) {
        if (!w || stops.contains(w)) continue;
        if (isComposite(w)) {
            stops << w;
            continue;
        }
        if (isStop(w)) stops << w;
        for (QWidget* n = w->nextInFocusChain(); n && n != w; n = n->nextInFocusChain())
            if (w->isAncestorOf(n) && (isComposite(n) || isStop(n)) && !stops.contains(n) && !inListed(n)) stops << n;
    }
    for (int i = 0; i + 1 < stops.size(); ++i) QWidget::setTabOrder(stops[i], stops[i + 1]);
}

QSize TwipsToPixels(int nWidth, int nHeight) { return QSize(zn::TwipsToPxX(nWidth), zn::TwipsToPxY(nHeight)); }

void PlaceForm(QWidget* form, int nLeft, int nTop, int nWidth, int nHeight, std::function<void()> afterPlaced)
{
    // Until it is shown the form itself carries the design size, at least what
    // its content needs (squeezed filter lists would clip their own texts).
    form->ensurePolished();
    form->resize(TwipsToPixels(nWidth, nHeight).expandedTo(form->minimumSizeHint()));
    const QScreen* screen = form->screen() ? form->screen() : QGuiApplication::primaryScreen();
    const int need = ColumnsWidthNeed(form);
    if (need > form->width() && (!screen || need <= screen->availableGeometry().width())) form->resize(need, form->height());
    new FirstPlacement(form, QRect(nLeft, nTop, nWidth, nHeight), std::move(afterPlaced));
}

int FillRows(grid::SpreadGrid* sp, const QString& sql, const SqlParams& params, const MakeRowWriter& make)
{
    RowReader rd;
    int n = 0;
    if (OpenReader(rd, sql, params)) {
        const RowWriter write = make(rd);
        int capacity = 0;
        while (rd.next()) {
            if (++n > capacity) {
                capacity = qMax(256, capacity * 2);
                sp->setMaxRows(capacity);
            }
            write(n);
        }
        if (rd.failed()) n = 0;
    }
    sp->setMaxRows(n);
    return n;
}

MakeRowWriter RecordsetWriter(std::function<void(int row, const Recordset& rs)> fillRow)
{
    return [fillRow = std::move(fillRow)](RowReader& rd) -> RowWriter {
        return [&rd, fillRow](int row) { fillRow(row, rd.row()); };
    };
}

int FillFromQuery(grid::SpreadGrid* sp, const QString& sql, const SqlParams& params,
                  const std::function<void(int row, const Recordset& rs)>& fillRow)
{
    return FillRows(sp, sql, params, RecordsetWriter(fillRow));
}

void ShowNoRowsNotice() { ShowPopNotice(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00); }

void AddWhenEmpty(QWidget* form, grid::SpreadGrid* sp, std::function<void()> add)
{
    // Nothing is offered to add after a failed query.
    if (sp->maxRows() != 0 || LastErrorRecorded()) return;
    ShowNoRowsNotice();
    QMetaObject::invokeMethod(form, std::move(add), Qt::QueuedConnection);
}

void AddGridMenu(QWidget* form, grid::SpreadGrid* sp)
{
    QObject::connect(sp, &grid::SpreadGrid::mouseUp, form, [form, sp](int button, int, int) {
        if (button == 2) ShowSpreadMenu(form, sp, false, QString(), false, true);
    });
}

void KeepColWidths(QWidget* form, grid::SpreadGrid* sp)
{
    QObject::connect(sp, &grid::SpreadGrid::colWidthChange, form, [form, sp](int c1, int c2) {
        for (int c = c1; c <= c2; ++c)
            SaveSpreadColWidth(form->objectName(), sp->objectName(), sp->isVisible(), c, sp->sheet()->colWidth(c));
    });
}

void PrintList(grid::SpreadGrid* sp, const QString& sRegKey, const QString& sTitle, const QString& sHeadLeft)
{
    SpreadPreview(sp, sRegKey, sTitle, sHeadLeft, QString(), 1, 0.3, 0.3, 0.5, 0.5, true, 1, QString());
}

QString ExportList(grid::SpreadGrid* sp)
{
    return ExportToExcelFile(sp, QStringLiteral("Sheet1"), true, false, false, true, true);
}

int ShowSavedRow(grid::SpreadGrid* sp, int eUpdateMode, const QString& sql, const SqlParams& params,
                 const MakeRowWriter& make)
{
    RowReader rd;
    if (!OpenReader(rd, sql, params)) return 0;
    const RowWriter write = make(rd);
    if (!rd.next()) return 0;
    int row = sp->activeRow();
    if (eUpdateMode == fmNew) {
        sp->setMaxRows(sp->maxRows() + 1);
        row = sp->maxRows();
    }
    if (row < 1) return 0;
    write(row);
    sp->setActiveCell(sp->activeCol() > 0 ? sp->activeCol() : 1, row);
    return row;
}

SearchFields MakeSearchFields(QWidget* parent)
{
    SearchFields f;
    f.key = new ZnCombo(parent);
    f.key->setToolTip(QStringLiteral("검색구분(Shift+F3)"));
    f.op = new ZnCombo(parent);
    f.op->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    f.word = new ZnText(parent);
    f.word->setObjectName(QStringLiteral("htName"));
    f.word->setToolTip(QStringLiteral("검색어(F3)"));
    f.word->SetIMEMode(10);
    f.word->SetAutoTab(false);
    // However narrow the window, the lists show their chosen entries whole and
    // the word stays wide enough to read a vehicle number or a name typed
    // into it; the list's smallest size keeps them so.
    for (ZnCombo* c : {f.key, f.op}) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Fixed, c->sizePolicy().verticalPolicy());
    }
    f.word->setMinimumWidth(f.word->fontMetrics().horizontalAdvance(QStringLiteral("서울12가3456")) + 12);
    return f;
}

void FinishSearchFields(const SearchFields& f)
{
    f.key->SetListIndex(0);
    f.key->SetListSize(1900, 5000);
    FillMatchModeCombo(f.op, 0);
}

void FocusSearchField(const SearchFields& f, Qt::KeyboardModifiers m)
{
    if (m == Qt::ShiftModifier)
        f.key->setFocus();
    else if (m == Qt::ControlModifier)
        f.op->setFocus();
    else
        f.word->setFocus();
}

void MakeOutputButtons(QWidget* parent, QPushButton*& print, QPushButton*& excel, QPushButton*& close)
{
    print = new QPushButton(QStringLiteral("인쇄 F7  "), parent);
    excel = new QPushButton(QStringLiteral("엑셀 F8  "), parent);
    close = new QPushButton(QStringLiteral("닫기 &C   "), parent);
}

void MakeActionButtons(QWidget* parent, QPushButton*& query, QPushButton*& add, QPushButton*& edit,
                       QPushButton*& del)
{
    query = new QPushButton(QStringLiteral("조회 F5  "), parent);
    add = new QPushButton(QStringLiteral("추가 F2  "), parent);
    edit = new QPushButton(QStringLiteral("수정 &E   "), parent);
    del = new QPushButton(QStringLiteral("삭제 F4  "), parent);
    del->setStyleSheet(QStringLiteral("color: red"));
}

void ConnectButtons(QWidget* form, const ListActions& a, QPushButton* query, QPushButton* add, QPushButton* edit,
                    QPushButton* del, QPushButton* print, QPushButton* excel, QPushButton* close)
{
    const auto on = [form](QPushButton* b, const std::function<void()>& f) {
        if (b && f) QObject::connect(b, &QPushButton::clicked, form, [f] { f(); });
    };
    on(query, a.query);
    on(add, a.add);
    on(edit, a.edit);
    on(del, a.del);
    on(print, a.print);
    on(excel, a.excel);
    if (close) QObject::connect(close, &QPushButton::clicked, form, [form] { form->close(); });
}

void ConnectSearchEnter(QWidget* form, ZnText* word, std::function<void()> query)
{
    QObject::connect(word, &ZnText::KeyDown, form, [query = std::move(query)](int& key, int&) {
        if (key == 13) {
            key = 0;
            query();
        }
    });
}

void ConnectGridEdit(QWidget* form, grid::SpreadGrid* sp, std::function<void()> edit)
{
    QObject::connect(sp, &grid::SpreadGrid::dblClick, form, [edit](int, int row) {
        if (row > 0) edit();
    });
    QObject::connect(sp, &grid::SpreadGrid::keyPress, form, [edit](int* key) {
        if (*key == 13) {
            *key = 0;
            edit();
        }
    });
}

bool HandleListKey(QKeyEvent* e, const ListActions& a)
{
    const std::function<void()>* f = nullptr;
    int key = zn::FormKey(e);
    if (a.addDeleteAnyShift && (e->key() == Qt::Key_F2 || e->key() == Qt::Key_F4)
        && (e->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
        key = e->key();
    switch (key) {
    case Qt::Key_F2: f = &a.add; break;
    case Qt::Key_F4: f = &a.del; break;
    case Qt::Key_F5: f = &a.refresh; break;
    case Qt::Key_F7: f = &a.print; break;
    case Qt::Key_F8: f = &a.excel; break;
    default: return false;
    }
    if (*f) (*f)();
    return true;
}

bool ShowTableCount(QLabel* label, QWidget* form, const QString& sTable, const QString& sWhere)
{
    try {
        label->setText(QString::number(GetRecordCount(sTable, sWhere)));
        return true;
    } catch (const DbError& e) {
        // The figure before is no longer the table's.
        label->clear();
        ShowFaultBox(e, QStringLiteral("ShowRecCount"), QStringLiteral("Form"), form->objectName());
        return false;
    }
}

bool EditSelected(bool selected)
{
    if (!selected) ShowInfoMsg(QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    return selected;
}

bool DeleteConfirmed(bool selected)
{
    if (!selected) {
        ShowInfoMsg(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
        return false;
    }
    return AskYesNo(QStringLiteral("선택된 자료를 정말로 삭제 하시겠습니까?"), {}, true) == seam::kResYes;
}

void RemoveActiveRow(grid::SpreadGrid* sp)
{
    int row = -2;
    DeleteSpreadRow(sp, row, true, true);
}

}  // namespace listparts
