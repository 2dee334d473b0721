/*
 * Builds five report screens on a common report frame. Each constructor adds its filters, names
 * its columns and ends with FinishLoad; BuildQuery then takes its SQL from insadata together with
 * the frame's conditions, and FillRow spreads a record over the columns. Column numbers tie these
 * steps together, so SetColumns, InitSheet, FillRow and OpenRow must agree on them. Codes are
 * turned into names while rows are filled, not in the SQL. Three of the reports open the row's
 * employee through OpenInsaRecord.
 */
#include "personnelreports.h"

#include "comboenter.h"
#include "fbinsa_save.h"
#include "formhelpers.h"
#include "globals.h"
#include "insadata.h"
#include "spreadservices.h"
#include "textutil.h"
#include "znterm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {
// Fills the combo with the base codes of a group and then puts the "all" entry in front. Index 0
// therefore means no filter and anything above it a code, which BuildQuery and OwnSummary of both
// reports depend on.
QComboBox* kindCombo(QWidget* parent, int group, const QString& allItem)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cmbField_0"));
    FillInsaBaseCode(c, group);
    c->insertItem(0, allItem);
    c->setCurrentIndex(0);
    return c;
}
}  // namespace

void OpenInsaRecord(ReportForm* f, int row, int keyCol)
{
    // The callback's result tells the frame whether the dialog was opened. It is true after the
    // dialog closes, whether or not the user saved anything.
    f->OpenRecordThenRefresh(row, keyCol, [f](const QString& key) {
        // The dialog has the report as its parent widget, but SetFormMode gets no opener.
        FBInsa_save dlg(f);
        // Without the employee register's right the dialog does not open.
        if (!dlg.SetFormMode(fmEdit, nullptr, key)) return false;
        dlg.ShowModal();
        return true;
    });
}

// ---- FR22005 ---------------------------------------------------------------

FR22005::FR22005(QWidget* parent)
    : ReportForm({QStringLiteral("FR22005"), QStringLiteral("자격면허 현황"), false, true, false}, parent)
{
    cmbField0 = kindCombo(this, 6, QStringLiteral("[전체]"));
    bottomFilters->addWidget(new QLabel(QStringLiteral("자격면허:"), this));
    bottomFilters->addWidget(cmbField0);
    SetColumns({QStringLiteral("근무지"), QStringLiteral("사원번호"), QStringLiteral("성명"), QStringLiteral("코드"),
                QStringLiteral("자격면허명"), QStringLiteral("취득일자"), QStringLiteral("자격면허번호"), QStringLiteral("seq")},
               {6.62, 7.5, 7.5, 4, 25.37, 10, 16.75, -1});
    // Comes last, because BuildQuery and OwnSummary read cmbField0 and FillRow needs the columns.
    FinishLoad();
}

void FR22005::InitSheet()
{
    spList->setRowHeadersShow(false);
    SetSpreadNumberCell(spList, 8, 0, false, -1, true);
    spList->sheet()->setColMerge(1, grid::MergeMode::Always);
    spList->sheet()->setColMerge(2, grid::MergeMode::Restricted);
    spList->sheet()->setColMerge(3, grid::MergeMode::Restricted);
}

QString FR22005::BuildQuery(SqlParams& params)
{
    // The entry's first word is the code: "03 Welding" filters on "03". Index 0, or -1 with
    // nothing selected, gives no value and so every licence.
    const auto mh =
        cmbField0->currentIndex() > 0 ? std::optional(GetFirstWord(cmbField0->currentText())) : std::nullopt;
    return insadata::LicenseReportQuery(FrameCondsFn(), mh, params);
}

void FR22005::FillRow(int row, const Recordset& rs)
{
    const QString mh = rs.text(QStringLiteral("mhcode"));
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("code")));
    spList->setText(3, row, rs.text(QStringLiteral("name")));
    spList->setText(4, row, mh);
    // Group 6 is also the one that fills the combo, so the names in the list and in the filter
    // agree.
    spList->setText(5, row, GetInsaBaseName(6, mh));
    spList->setText(6, row, rs.text(QStringLiteral("gotdate")));
    spList->setText(7, row, rs.text(QStringLiteral("mhno")));
    spList->setText(8, row, rs.text(QStringLiteral("seq")));
}

QString FR22005::OwnSummary() const
{
    // Begins with a comma because it continues a summary text. Without a filter it adds nothing.
    return cmbField0->currentIndex() > 0 ? QStringLiteral(", ") + cmbField0->currentText() : QString();
}

// ---- FR22010 ---------------------------------------------------------------

FR22010::FR22010(QWidget* parent)
    : ReportForm({QStringLiteral("FR22010"), QStringLiteral("개인이력 현황"), false, true, true}, parent)
{
    cmbField0 = kindCombo(this, 7, QStringLiteral("[전체구분]"));
    bottomFilters->addWidget(new QLabel(QStringLiteral("구분:"), this));
    bottomFilters->addWidget(cmbField0);
    // Column 7 (hidden) holds the employee code: the name merges by employee,
    // so two people of one name stay two.
    SetColumns({QStringLiteral("근무지"), QStringLiteral("성명"), QStringLiteral("구분"), QStringLiteral("종료일자"),
                QStringLiteral("내용"), QStringLiteral("code"), QStringLiteral("ucode")},
               {6.62, 7.5, 15.5, 10.33, 38.25, -1, -1});
    FinishLoad();
}

void FR22010::InitSheet()
{
    spList->setRowHeadersShow(false);
    SetSpreadNumberCell(spList, 6, 0, false, -1, true);
    spList->sheet()->setColMerge(1, grid::MergeMode::Always);
    spList->sheet()->setColMerge(2, grid::MergeMode::Restricted);
    spList->sheet()->setColMergeKey(2, 7);
}

QString FR22010::BuildQuery(SqlParams& params)
{
    // As in FR22005, the first word of the entry is the code, and no value stands for all kinds.
    const auto ev =
        cmbField0->currentIndex() > 0 ? std::optional(GetFirstWord(cmbField0->currentText())) : std::nullopt;
    return insadata::HistoryReportQuery(FrameCondsFn(), ev, params);
}

void FR22010::FillRow(int row, const Recordset& rs)
{
    const QString ev = rs.text(QStringLiteral("evcode"));
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("name")));
    // Code and name share one column here, while FR22005 gives each its own.
    spList->setText(3, row, ev + QLatin1Char(' ') + GetInsaBaseName(7, ev));
    spList->setText(4, row, rs.text(QStringLiteral("outdate")));
    spList->setText(5, row, rs.text(QStringLiteral("bigo")));
    spList->setText(6, row, rs.text(QStringLiteral("seq")));
    // Has to be filled although nobody sees it: InitSheet makes column 7 the merge key of the name
    // column. With codes 12 and 15, two neighbouring rows named "Kim" stay apart.
    spList->setText(7, row, rs.text(QStringLiteral("code")));
}

QString FR22010::OwnSummary() const
{
    // Unlike FR22005, the summary names the filter before its value.
    return cmbField0->currentIndex() > 0 ? QStringLiteral(", 구분: ") + cmbField0->currentText() : QString();
}

// ---- FR22015 ---------------------------------------------------------------

FR22015::FR22015(QWidget* parent)
    : ReportForm({QStringLiteral("FR22015"), QStringLiteral("사원입사현황"), false, true, true}, parent)
{
    // The employee code must stay in column 2, where OpenRow looks for it.
    SetColumns({QStringLiteral("근무지"), QStringLiteral("사원번호"), QStringLiteral("부서명"), QStringLiteral("직위"),
                QStringLiteral("성명"), QStringLiteral("입사일자"), QStringLiteral("퇴사일자"), QStringLiteral("비고")},
               {6.62, 0, 11, 10.33, 8.75, 11, 11, 10.83});
    spList->setRowHeadersShow(false);
    FinishLoad();
}

QString FR22015::BuildQuery(SqlParams& params)
{
    return insadata::HiredReportQuery(FrameCondsFn(), params);
}

void FR22015::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("code")));
    // busu and jikwi hold base codes, not names. Departments are looked up in group 3 and
    // positions in group 2.
    spList->setText(3, row, GetInsaBaseName(3, rs.text(QStringLiteral("busu"))));
    spList->setText(4, row, GetInsaBaseName(2, rs.text(QStringLiteral("jikwi"))));
    spList->setText(5, row, rs.text(QStringLiteral("name")));
    spList->setText(6, row, rs.text(QStringLiteral("indate")));
    spList->setText(7, row, rs.text(QStringLiteral("outdate")));
}

// Column 2 is where FillRow puts the employee code.
void FR22015::OpenRow(int row) { OpenInsaRecord(this, row, 2); }

// ---- FR22030 / FR22045 ---------------------------------------------------

EmployeeListReport::EmployeeListReport(const Design& d, bool wide, QWidget* parent) : ReportForm(d, parent), wide_(wide)
{
    cmbField0 = new QComboBox(this);
    cmbField0->setObjectName(QStringLiteral("cmbField_0"));
    // The position of an entry is the working code sent to the query: "2 휴직" stands at index 2 and
    // selects working = 2. A new entry must keep number and position equal.
    cmbField0->addItems({QStringLiteral("[전체]"), QStringLiteral("1 재직"), QStringLiteral("2 휴직"), QStringLiteral("3 퇴직")});
    cmbField0->setCurrentIndex(0);
    lblCnt = new QLabel(QStringLiteral("0"), this);
    lblCnt->setObjectName(QStringLiteral("lblCnt"));
    bottomFilters->addWidget(new QLabel(QStringLiteral("근무구분:"), this));
    bottomFilters->addWidget(cmbField0);
    bottomFilters->addWidget(new QLabel(QStringLiteral("사원수:"), this));
    bottomFilters->addWidget(lblCnt);
    connect(cmbField0, &QComboBox::currentIndexChanged, this, [this] {
        // A change made while the form is not visible starts no query.
        if (isVisible()) Refresh_Sheet();
    });
    comboenter::MovesOn(cmbField0);
    if (wide)
        SetColumns({QStringLiteral("근무지"), QStringLiteral("사원번호"), QStringLiteral("성명"), QStringLiteral("주민등록번호"),
                    QStringLiteral("우편번호"), QStringLiteral("주소"), QStringLiteral("면허번호"), QStringLiteral("입사일자"),
                    QStringLiteral("학력"), QStringLiteral("비고")},
                   {6, 0, 7, 13, 7.62, 38, 17.75, 11, 0, 13.25});
    else
        SetColumns({QStringLiteral("근무지"), QStringLiteral("사원번호"), QStringLiteral("성명"), QStringLiteral("특이사항")},
                   {6.62, 0, 8.75, 51.75});
    FinishLoad();
}

QString EmployeeListReport::BuildQuery(SqlParams& params)
{
    // An empty selection has index -1, which is raised to 0 and so means every working state.
    const qint64 working = qMax(0, cmbField0->currentIndex());
    return insadata::EmployeeReportQuery(wide_, FrameCondsFn(), working, params);
}

void EmployeeListReport::FillRow(int row, const Recordset& rs)
{
    spList->setText(1, row, OfficeName(rs.toInt(QStringLiteral("tvocode"))));
    spList->setText(2, row, rs.text(QStringLiteral("code")));
    spList->setText(3, row, rs.text(QStringLiteral("name")));
    // The narrow statement selects tvocode, code, name and bigo alone, so the fields read further
    // down exist in the wide one only.
    if (!wide_) {
        spList->setText(4, row, rs.text(QStringLiteral("bigo")));
        return;
    }
    spList->setText(4, row, rs.text(QStringLiteral("serial")));
    spList->setText(5, row, rs.text(QStringLiteral("zipcode")));
    spList->setText(6, row, rs.text(QStringLiteral("addr1")) + QLatin1Char(' ') + rs.text(QStringLiteral("addr2")));
    spList->setText(7, row, rs.text(QStringLiteral("mhno")));
    spList->setText(8, row, rs.text(QStringLiteral("indate")));
    // The school field is a base code of group 1.
    spList->setText(9, row, GetInsaBaseName(1, rs.text(QStringLiteral("school"))));
}

QString EmployeeListReport::OwnSummary() const
{
    // mid(2) drops the digit and the space, so "1 재직" appears as "재직". This holds as long as the
    // codes have one digit. Unlike the other reports, the summary names this filter even when it
    // is set to all.
    return QStringLiteral(", 근무구분: ")
           + (cmbField0->currentIndex() > 0 ? cmbField0->currentText().mid(2) : QStringLiteral("전체"));
}

// Column 2 holds the employee code in both the wide and the narrow layout.
void EmployeeListReport::OpenRow(int row) { OpenInsaRecord(this, row, 2); }

// The query reads tvinsa_mast without a join, so one row is one employee and a row count can serve
// as the number of employees.
void EmployeeListReport::AfterCount(int n) { lblCnt->setText(QString::number(n)); }

// Passes true for wide: ten columns, sorted by postcode and address.
FR22030::FR22030(QWidget* parent)
    : EmployeeListReport({QStringLiteral("FR22030"), QStringLiteral("사원현황(1)"), true, false, false}, true, parent)
{
}

// Passes false for wide: four columns, sorted by workplace and employee code.
FR22045::FR22045(QWidget* parent)
    : EmployeeListReport({QStringLiteral("FR22045"), QStringLiteral("사원현황(2)"), false, false, false}, false, parent)
{
}
