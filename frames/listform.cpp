#include "listform.h"

#include "formhelpers.h"
#include "inputfirst.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "waitcursor.h"
#include "zncombo.h"
#include "zntext.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>

ListForm::ListForm(Design design, QWidget* parent) : QWidget(parent), design_(std::move(design)) {}

ListForm::~ListForm() = default;

listparts::ListActions ListForm::actions()
{
    return {[this] { btnQuery_Click(); }, [this] { Refresh_Sheet(); }, [this] { btnAdd_Click(); },
            [this] { btnEdit_Click(); },  [this] { btnDel_Click(); },   [this] { btnPrint_Click(); },
            [this] { btnExcel_Click(); }, design_.addDeleteAnyShift};
}

listparts::SearchFields ListForm::MakeSearchFields(QWidget* parent)
{
    const listparts::SearchFields f = listparts::MakeSearchFields(parent);
    cmbFindKey = f.key;
    cmbFindOP = f.op;
    htName = f.word;
    return f;
}

void ListForm::LoadLayout()
{
    setMinimumSize(listparts::TwipsToPixels(4635, 5000));
    // Centred at the top of the main window; the saved layout replaces the
    // design, on the form now and on its frame once that is shown.
    const auto readLayout = [this] {
        LoadFormIni(this);
        mark_ = RecordFormGeometry(this);
    };
    listparts::PlaceForm(this, -1, 0, design_.widthTwips, design_.heightTwips, readLayout);
    readLayout();
}

void ListForm::WireList()
{
    const listparts::ListActions a = actions();
    listparts::ConnectButtons(this, a, btnQuery, btnAdd, btnEdit, btnDel, btnPrint, btnExcel, btnClose);
    if (htName) listparts::ConnectSearchEnter(this, htName, a.query);
    listparts::AddGridMenu(this, spList);
    listparts::KeepColWidths(this, spList);
    listparts::ConnectGridEdit(this, spList, a.edit);
}

void ListForm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (loaded_) return;
    loaded_ = true;
    // The list opens in its grid, where Enter opens the row (never on a
    // button, where Enter would press it); an empty one offers to add.
    if (spList->maxRows() > 0) FocusOnOpening(spList);
    listparts::AddWhenEmpty(this, spList, [this] { AddWhenEmpty(); });
}

void ListForm::closeEvent(QCloseEvent* e)
{
    if (FormGeometryChanged(this, mark_)) SaveFormIni(this);
    QWidget::closeEvent(e);
}

void ListForm::Refresh_Sheet()
{
    const int prevRow = design_.keepActiveRow ? spList->activeRow() : 1;
    WhileWaiting([this] {
        spList->setRedraw(false);
        spList->setMaxRows(0);
        // The count goes with the rows: none beside the emptied list while
        // it is read (another PC's lock may keep it asking meanwhile).
        const QString count = lblRecCount->text();
        lblRecCount->setText(QStringLiteral("0"));
        ClearLastError();
        // Any statement of the fill that failed, whoever showed its box.
        const ConnFaultWatch faults;
        Fill();
        const bool failed = LastErrorRecorded() || faults.faulted();
        if (failed) {
            // Nothing of it is listed: no count of the rows before beside it
            // either, until a refresh reads them again.
            spList->setMaxRows(0);
            lblRecCount->setText(QStringLiteral("0"));
            countStale_ = true;
        } else if (countStale_) {
            ShowRecCount();
        } else {
            lblRecCount->setText(count);
        }
        if (spList->maxRows() < 1 && isVisible() && !failed) listparts::ShowNoRowsNotice();
        spList->setRedraw(true);
    });
    if (spList->maxRows() > 0) {
        spList->setActiveCell(design_.activeCol, prevRow >= 1 && prevRow <= spList->maxRows() ? prevRow : 1);
        AfterRefresh();
    }
}

void ListForm::btnQuery_Click()
{
    Refresh_Sheet();
    if (spList->maxRows() > 0 && isVisible()) spList->setFocus();
}

QString ListForm::ListQuery(SqlParams&, const QString&) { return {}; }

listparts::RowWriter ListForm::RowWriterOf(RowReader&)
{
    return [](int) {};
}

void ListForm::Fill()
{
    SqlParams params;
    const QString sql = ListQuery(params, {});
    if (sql.isEmpty()) return;
    listparts::FillRows(spList, sql, params, [this](RowReader& rd) { return RowWriterOf(rd); });
}

void ListForm::ShowSaved(const QString& key, int eUpdateMode)
{
    if (eUpdateMode == fmNew) ShowRecCount();
    if (key.isEmpty()) return;
    SqlParams params;
    const QString sql = ListQuery(params, key);
    if (sql.isEmpty()) return;
    listparts::ShowSavedRow(spList, eUpdateMode, sql, params, [this](RowReader& rd) { return RowWriterOf(rd); });
}

void ListForm::ShowRecCount()
{
    countStale_ = !listparts::ShowTableCount(lblRecCount, this, design_.countTable, CountWhere());
}

QString ListForm::GetSelCode(int row) const
{
    const int r = row == -2 ? spList->activeRow() : row;
    if (spList->maxRows() < 1 || r < 1) return {};
    QString t = GetSpreadText(spList, design_.keyCol, r);
    if (!design_.numericKey) return t;
    const qint64 n = t.remove(QLatin1Char(',')).toLongLong();
    return n == 0 ? QString() : QString::number(n);
}

void ListForm::btnPrint_Click()
{
    listparts::PrintList(spList, objectName(), design_.printTitle, PrintHeadLeft());
}

QString ListForm::btnExcel_Click() { return listparts::ExportList(spList); }

void ListForm::keyPressEvent(QKeyEvent* e)
{
    const Qt::KeyboardModifiers m = e->modifiers() & ~Qt::KeypadModifier;
    if (OwnKey(e, m)) return;
    if (listparts::HandleListKey(e, actions())) return;
    if (e->key() == Qt::Key_F3 && htName) {
        listparts::FocusSearchField({cmbFindKey, cmbFindOP, htName}, m);
        return;
    }
    if (e->key() == Qt::Key_E && m == Qt::AltModifier) {
        btnEdit_Click();
        return;
    }
    QWidget::keyPressEvent(e);
}
