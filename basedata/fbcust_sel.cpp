/*
 * Search picker for trading partners, built on PickerBase. The find parameter fills filter_,
 * BuildQuery joins it with the search condition and the sort choice, FillRow writes a record into
 * the grid, and ResultOfRow packs the picked row into one string. Columns 4 and 5 hold the company
 * name and its alias; the check box decides which of them is seen and returned. That choice and
 * the sort order are kept in the settings, written only while running_ is set, which happens on
 * show and ends on hide.
 */
#include "fbcust_sel.h"

#include "appglobals.h"
#include "programfolder.h"
#include "frmfindfldlist.h"
#include "formlayout.h"
#include "spreadservices.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
// Used for both reading and writing the setting; a changed text would drop the choices users have
// already saved.
const QString kViewKey = QStringLiteral("거래처검색_상호명보기");
}

FBCust_sel::FBCust_sel(QWidget* parent) : PickerBase(QStringLiteral("FBCust_sel"), QStringLiteral("거래처 검색"), parent)
{
    cmbOrderBy = new QComboBox(this);
    cmbOrderBy->addItems({QStringLiteral("코드순"), QStringLiteral("이름순")});
    chkViewCName = new QCheckBox(QStringLiteral("상호명(&N)"), this);
    topRow->addWidget(cmbOrderBy);
    topRow->addWidget(chkViewCName);
    topRow->addWidget(new QLabel(QStringLiteral("검색(F3):"), this));
    FinishLayout();
    resize(829, 508);

    grid::SpreadSheet* sh = spList->sheet();
    spList->setMaxCols(10);
    const char* heads[] = {"GCODE", "그룹", "코드", "상호명", "약칭", "성명", "담당자", "전화번호", "주소", "메모"};
    const double widths[] = {8, 5, 6, 28.62, 28.62, 7, 7, 12.63, 23.62, 9.62};
    // Grid columns count from 1 and the arrays from 0, hence c - 1. Each array needs one entry per
    // column.
    for (int c = 1; c <= 10; ++c) {
        sh->setHeaderText(0, c, QString::fromUtf8(heads[c - 1]));
        sh->setColWidth(c, widths[c - 1]);
    }
    sh->setColWidth(0, 3);
    sh->setColHidden(1, true);
    sh->setColHidden(4, true);
    sh->setColMerge(1, grid::MergeMode::Always);
    sh->setColMerge(2, grid::MergeMode::Restricted);

    chkViewCName->setChecked(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), kViewKey, QStringLiteral("0"))
                             == QLatin1String("1"));
    // One of columns 4 and 5 is visible at a time. Column 4 was hidden above, so only the ticked
    // state needs a change here.
    if (chkViewCName->isChecked()) {
        sh->setColHidden(4, false);
        sh->setColHidden(5, true);
    }
    const int order = SettingsStore::GetSetting(g_sAppName, QStringLiteral("정렬기준"), QStringLiteral("거래처"),
                                                QStringLiteral("1"))
                          .toInt();
    // A stored 0 means code order and any other number name order, as does a missing setting
    // through its default "1". Text that is not a number converts to 0 and so gives code order.
    cmbOrderBy->setCurrentIndex(order == 0 ? 0 : 1);
    spList->applyLayout();
    // Both signals come from user action only: setChecked and setCurrentIndex do not raise clicked
    // or activated, so restoring the settings does not start these handlers.
    connect(chkViewCName, &QCheckBox::clicked, this, [this] { viewCNameClicked(); });
    connect(cmbOrderBy, &QComboBox::activated, this, [this](int idx) {
        if (!running_) return;
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("정렬기준"), QStringLiteral("거래처"), QString::number(idx));
        Refresh_Sheet();
    });

    m_nFirstCol = 3;
    FrmFindFldList& f = findFields();
    // The names carry the table aliases c and g, which the SQL of CustQuery has to use as well.
    // The phone entry covers five columns under one label.
    f.AddFItem(QStringLiteral("코드"), QStringLiteral("c.code"), QStringLiteral("s*"));
    f.AddFItem(QStringLiteral("상호"), QStringLiteral("c.compname"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("약칭"), QStringLiteral("c.compalias"), QStringLiteral("s*"));
    f.AddFItem(QStringLiteral("성명"), QStringLiteral("c.ceoname"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("전화번호"), QStringLiteral("c.telno1,c.telno2,c.telno3,c.telno4,c.hpno"), QStringLiteral("*s"));
    f.AddFItem(QStringLiteral("번지"), QStringLiteral("c.addr2"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("메모/계좌"), QStringLiteral("c.bigo"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("그룹명"), QStringLiteral("g.name"), QStringLiteral("*s*"));
    for (int i : {0, 1, 2}) f.SelDefFItem(i);
    f.ReadSetting();
    m_bWrapRows = true;
    // The saved window place and grid layout; the picker never writes its window place.
    LoadFormIni(this, false, QString());
}

// The flag goes up before the base handler, so code run from there already finds the picker
// running.
void FBCust_sel::showEvent(QShowEvent* e)
{
    running_ = true;
    PickerBase::showEvent(e);
}

void FBCust_sel::hideEvent(QHideEvent* e)
{
    running_ = false;
    PickerBase::hideEvent(e);
}

// Swaps the company name and alias columns. Redraw is off until both flags are set, so no state
// with both or neither column is painted. The choice is stored only while the picker is running.
void FBCust_sel::viewCNameClicked()
{
    grid::SpreadSheet* sh = spList->sheet();
    const bool company = chkViewCName->isChecked();
    spList->setRedraw(false);
    // The column coming into view takes the width of the one going.
    if (company)
        sh->setColWidth(4, sh->colWidth(5));
    else
        sh->setColWidth(5, sh->colWidth(4));
    sh->setColHidden(4, !company);
    sh->setColHidden(5, company);
    spList->setRedraw(true);
    spList->applyLayout();
    if (running_)
        SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), kViewKey,
                                   company ? QStringLiteral("1") : QStringLiteral("0"));
}

// BuildQuery reads filter_, so the parameter must be applied before the query is built.
void FBCust_sel::ApplyParam(const QString& param) { basedata::ApplyCustParam(filter_, param); }

QString FBCust_sel::BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params)
{
    return basedata::CustQuery(filter_, sCond, condParams, cmbOrderBy->currentIndex() == 0, params);
}

// The column numbers must agree with the headers set in the constructor and with ResultOfRow.
// Column 1 is filled although hidden, because its merge mode works on the group code.
void FBCust_sel::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, rs.text(QStringLiteral("gcode")));
    spList->setText(2, row, rs.text(QStringLiteral("gname")));
    spList->setText(3, row, rs.text(QStringLiteral("code")));
    spList->setText(4, row, rs.text(QStringLiteral("compname")));
    spList->setText(5, row, rs.text(QStringLiteral("compalias")));
    spList->setText(6, row, rs.text(QStringLiteral("ceoname")));
    spList->setText(7, row, rs.text(QStringLiteral("rname")));
    spList->setText(8, row, rs.text(QStringLiteral("telno1")));
    spList->setText(9, row, rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")));
    spList->setText(10, row, rs.text(QStringLiteral("bigo")));
}

// Gives the code, a NUL and the name in view: code "101" with alias "Hana" becomes "101", NUL,
// "Hana". With the box ticked the company name takes the alias's place.
QString FBCust_sel::ResultOfRow(int row) const
{
    return GetSpreadText(spList, 3, row) + QChar(0) + GetSpreadText(spList, chkViewCName->isChecked() ? 4 : 5, row);
}
