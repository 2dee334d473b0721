/*
 * Search picker for products, built on PickerBase. The search condition goes into ProdQuery,
 * FillRow writes a record into six columns, and ResultOfRow returns code, name and size of the
 * picked row. Unlike a picker with a filter, it takes no find parameter and offers no sort choice.
 */
#include "fbprod_sel.h"

#include "basedatalogic.h"
#include "frmfindfldlist.h"
#include "formlayout.h"
#include "spreadservices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FBProd_sel::FBProd_sel(QWidget* parent) : PickerBase(QStringLiteral("FBProd_sel"), QStringLiteral("상품 검색"), parent)
{
    btnSel->setText(QStringLiteral("선택 F12"));
    topRow->addWidget(new QLabel(QStringLiteral("통합검색:"), this));
    FinishLayout();
    resize(724, 508);
    // Several hits keep the grid in the tab order here.
    m_bGridOutOfTabOnMany = false;

    grid::SpreadSheet* sh = spList->sheet();
    spList->setMaxCols(6);
    const char* heads[] = {"분류명", "코드", "관리코드", "상품명", "규격", "단위"};
    const double widths[] = {11.25, 8.75, 14, 28.5, 18.25, 5.62};
    // Grid columns count from 1 and the arrays from 0; each array needs an entry for all six
    // columns.
    for (int c = 1; c <= 6; ++c) {
        sh->setHeaderText(0, c, QString::fromUtf8(heads[c - 1]));
        sh->setColWidth(c, widths[c - 1]);
    }
    sh->setColWidth(0, 3);
    sh->setColMerge(1, grid::MergeMode::Always);
    spList->applyLayout();

    FrmFindFldList& f = findFields();
    f.AddFItem(QStringLiteral("코드"), QStringLiteral("p.code"), QStringLiteral("s*"));
    f.AddFItem(QStringLiteral("상품명"), QStringLiteral("p.name"), QStringLiteral("*s*"));
    // This name has no table alias, so it must be unique among the tables that ProdQuery joins.
    f.AddFItem(QStringLiteral("규격"), QStringLiteral("norm"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("관리코드"), QStringLiteral("p.code2"), QStringLiteral("s*"));
    for (int i = 0; i < 4; ++i) f.SelDefFItem(i);
    f.ReadSetting();
    m_bWrapRows = true;
    // The saved window place and grid layout; the picker never writes its window place.
    LoadFormIni(this, false, QString());
}

// Set before the base handler, so whatever that starts already sees the picker as running.
void FBProd_sel::showEvent(QShowEvent* e)
{
    running_ = true;
    PickerBase::showEvent(e);
}

void FBProd_sel::hideEvent(QHideEvent* e)
{
    running_ = false;
    PickerBase::hideEvent(e);
}

// ProdQuery is given no parameter list, so the values bound are exactly those of the condition, in
// their order.
QString FBProd_sel::BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params)
{
    params = condParams;
    return basedata::ProdQuery(sCond);
}

void FBProd_sel::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, rs.text(QStringLiteral("cname")));
    spList->setText(2, row, rs.text(QStringLiteral("code")));
    spList->setText(3, row, rs.text(QStringLiteral("code2")));
    spList->setText(4, row, rs.text(QStringLiteral("pname")));
    spList->setText(5, row, rs.text(QStringLiteral("norm")));
    spList->setText(6, row, rs.text(QStringLiteral("unit")));
}

// Three parts split by NUL, taken from the columns FillRow writes: code "A10", name "Bolt" and
// size "M8" give "A10", NUL, "Bolt", NUL, "M8". An empty size still leaves its NUL, so the number
// of parts stays the same.
QString FBProd_sel::ResultOfRow(int row) const
{
    return GetSpreadText(spList, 2, row) + QChar(0) + GetSpreadText(spList, 4, row) + QChar(0) +
           GetSpreadText(spList, 5, row);
}
