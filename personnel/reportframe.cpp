/*
 * Builds the window shared by list reports and runs their cycle of query, fill, print and export.
 * A derived report supplies the statement and the cell contents through virtual methods, and
 * Refresh_Sheet calls them in a fixed order around one recordset. The filter widgets are the
 * shared state: AddFrameConds turns them into SQL conditions and FilterSummary into printed text.
 * A derived constructor adds its own filters first and then calls FinishLoad, which completes the
 * grid and restores the saved layout.
 */
#include "reportframe.h"

#include "fbinsa_save.h"
#include "formhelpers.h"
#include "formsetup.h"
#include "globals.h"
#include "headercode.h"
#include "listform.h"
#include "mdbfunc.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void OpenRowDetail(int row) { Q_UNUSED(row); }

// FinishLoad is not called here because it calls the virtual InitSheet, which during base
// construction would still resolve to the empty base version.
ReportForm::ReportForm(const Design& design, QWidget* parent) : QWidget(parent), design_(design)
{
    setObjectName(design.formName);
    setWindowTitle(design.caption);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    cmbAreaPart->setStyleSheet(QStringLiteral("QComboBox { background: #FFFF80; font: bold 12pt \"굴림\"; }"));
    btnExcel = new QPushButton(QStringLiteral("엑셀 F8  "), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnQuery = new QPushButton(QStringLiteral("조회 F5  "), this);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7  "), this);
    for (int i = 0; i < 2; ++i) {
        ufDriv[i] = new ucFindBox(this);
        ufDriv[i]->setObjectName(QStringLiteral("ufDriv_") + QString::number(i));
        ufDriv[i]->SetFindType(ucFindBox::ftEmployee);
        ufDriv[i]->SetbAddNew(true);
        ufDriv[i]->SetCodeShow(false);
        ufDriv[i]->SetIMEMode(10);
    }
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("근무지:"), this));
    top->addWidget(cmbAreaPart);
    // Without a period both chkTerm and hmDate stay null, so code that uses them tests the pointer
    // first.
    if (design.period) {
        chkTerm = new QCheckBox(QStringLiteral("기간:"), this);
        chkTerm->setObjectName(QStringLiteral("chkTerm"));
        chkTerm->setChecked(design.periodTicked);
        hmDate = new ZnTerm(this);
        hmDate->setObjectName(QStringLiteral("hmDate"));
        top->addWidget(chkTerm);
        top->addWidget(hmDate);
    }
    topFilters = new QHBoxLayout;
    top->addLayout(topFilters);
    top->addStretch(1);
    top->addWidget(btnExcel);
    top->addWidget(btnClose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("사원번호:"), this));
    bottom->addWidget(ufDriv[0]);
    bottom->addWidget(new QLabel(QStringLiteral("~"), this));
    bottom->addWidget(ufDriv[1]);
    bottomFilters = new QHBoxLayout;
    bottom->addLayout(bottomFilters);
    bottom->addStretch(1);
    bottom->addWidget(btnQuery);
    bottom->addWidget(btnPrint);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(bottom);
    main->addWidget(spList, 1);

    resize(design.wide ? 933 : 667, 613);
    setMinimumSize(309, 333);
    StyleForm(this, true, true);
    // Filled before the change signal is connected below, so adding the entries starts no query.
    FillOfficeCombo(cmbAreaPart, 0, true);
    if (hmDate) hmDate->ThisYear();

    connect(btnQuery, &QPushButton::clicked, this, [this] { Refresh_Sheet(); });
    connect(btnPrint, &QPushButton::clicked, this, &ReportForm::btnPrint_Click);
    connect(btnExcel, &QPushButton::clicked, this, &ReportForm::btnExcel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { close(); });
    connect(cmbAreaPart, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible()) Refresh_Sheet();
    });
    listform::AddGridMenu(this, spList);
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) { OpenRow(row); });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        // Enter is zeroed through the pointer before the row opens, so whatever reads the key
        // afterwards sees 0.
        if (*key == 13) {
            *key = 0;
            OpenRow(spList->activeRow());
        }
    });
    listform::KeepColWidths(this, spList);
}

ReportForm::~ReportForm() = default;

// The order matters: InitSheet runs after the common design and row heights so that a report can
// override them, and the saved layout comes after both. The geometry mark is taken last, so
// closeEvent compares against the restored state rather than the built-in one.
void ReportForm::FinishLoad()
{
    CommonSpreadDesign(spList, true, true, true, true, true);
    // The reports' rows are lower than the lists'; a saved layout may change them.
    spList->sheet()->setRowHeight(-1, kReportRowHeight);
    spList->sheet()->setRowHeight(0, kReportHeaderHeight);
    InitSheet();
    spList->applyLayout();
    LoadFormIni(this);
    mark_ = RecordFormGeometry(this);
}

// Columns count from 1 while both lists count from 0. A width list shorter than the headers is
// allowed, since value() yields 0 past its end. With four headers and widths {80, 0, -1}, column 1
// gets 80, column 2 keeps its default, column 3 is hidden and column 4 keeps its default.
void ReportForm::SetColumns(const QStringList& headers, const QList<double>& widths)
{
    spList->setMaxCols(int(headers.size()));
    for (int c = 1; c <= headers.size(); ++c) {
        spList->sheet()->setHeaderText(0, c, headers[c - 1]);
        const double w = widths.value(c - 1);
        if (w > 0) spList->sheet()->setColWidth(c, w);
        if (w < 0) spList->sheet()->setColHidden(c, true);
    }
}

QString ReportForm::OfficeName(qint64 code) { return GetOfficeName(code); }

// Each piece starts with " AND ", so the caller's statement needs a WHERE condition before it.
// Values are appended in the order of their question marks; a caller with placeholders of its own
// must add its values to params in matching order. With only the lower employee code set, the
// result is one ">= ?" condition and one value.
QString ReportForm::AddFrameConds(SqlParams& params, const QString& sOfficeCol, const QString& sCodeCol,
                                  const QString& sDateCol) const
{
    QString sql;
    // Index 0 stands for no workplace filter, and so does -1, an empty selection.
    if (cmbAreaPart->currentIndex() > 0) {
        sql += QStringLiteral(" AND ") + sOfficeCol + QStringLiteral(" = ?");
        params << cmbAreaPart->currentData().toLongLong();
    }
    if (!ufDriv[0]->code().isEmpty()) {
        sql += QStringLiteral(" AND ") + sCodeCol + QStringLiteral(" >= ?");
        params << ufDriv[0]->code();
    }
    if (!ufDriv[1]->code().isEmpty()) {
        sql += QStringLiteral(" AND ") + sCodeCol + QStringLiteral(" <= ?");
        params << ufDriv[1]->code();
    }
    if (chkTerm && chkTerm->isChecked() && !sDateCol.isEmpty()) {
        sql += QStringLiteral(" AND ") + sDateCol + QStringLiteral(" BETWEEN ? AND ?");
        params << hmDate->Text1() << hmDate->Text2();
    }
    return sql;
}

int ReportForm::Refresh_Sheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->setMaxRows(0);
    spList->setRedraw(false);
    SqlParams params;
    const QString sql = BuildQuery(params);
    Recordset rs;
    // A negative result counts as no rows, so -1 gives an empty grid and a return value of 0.
    const int n = qMax(0, OpenRecordset(rs, sql, params));
    spList->setMaxRows(n);
    // Runs before the first FillRow, so a report can reset totals or labels here.
    AfterCount(n);
    if (n > 0) {
        int row = 1;
        for (; !rs.eof(); rs.MoveNext(), ++row) FillRow(row, rs);
    } else if (isVisible()) {
        listform::ShowNoRowsNotice();
    }
    CloseAdoObject(rs);
    spList->setRedraw(true);
    if (n > 0) {
        // The cursor goes to the last row; OpenInsaRecord moves it again afterwards.
        spList->setActiveCell(1, spList->maxRows());
        if (spList->isVisible()) spList->setFocus();
    }
    QApplication::restoreOverrideCursor();
    return n;
}

QString ReportForm::FilterSummary() const
{
    // The first two characters of the workplace entry are left out of the printed text.
    QString s = QStringLiteral("( ") + cmbAreaPart->currentText().mid(2);
    if (chkTerm && chkTerm->isChecked())
        s += QStringLiteral(", ") + hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2();
    s += QStringLiteral(", 사원: ");
    // One filled end is enough to print a range: "A" with an empty upper box gives "A ~ ".
    if (!ufDriv[0]->Text().isEmpty() || !ufDriv[1]->Text().isEmpty())
        s += ufDriv[0]->Text() + QStringLiteral(" ~ ") + ufDriv[1]->Text();
    else
        s += QStringLiteral("전체");
    return s + OwnSummary() + QStringLiteral(" )");
}

void ReportForm::btnPrint_Click()
{
    // The summary holds typed and stored texts: escaped for the header language.
    listform::PrintList(spList, design_.formName, CutBeforeMark(windowTitle(), design_.formName),
                        EscapeHeaderText(FilterSummary()));
}

QString ReportForm::btnExcel_Click()
{
    return listform::ExportList(spList);
}

void ReportForm::OpenRow(int row) { OpenRowDetail(row); }

void ReportForm::OpenInsaRecord(int row, int keyCol)
{
    if (row <= 0) return;
    const QString key = GetSpreadText(spList, keyCol, row);
    if (key.isEmpty()) return;
    {
        // The inner block destroys the dialog before the grid is queried again.
        FBInsa_save dlg(this);
        // Without the employee register's right the dialog does not open.
        if (!dlg.SetFormMode(fmEdit, nullptr, key)) return;
        dlg.ShowModal();
    }
    Refresh_Sheet();
    // Refresh_Sheet has left the cursor on the last row, and it stays there if the list became too
    // short. With row 10 opened and 9 rows left, it rests on row 9. The row number is kept, not
    // the employee, so another record may now be there.
    if (row <= spList->maxRows()) spList->setActiveCell(1, row);
}

// Handled keys return without reaching the base class; the rest are passed on to it.
void ReportForm::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F3:
        if (hmDate)
            hmDate->meDate(0)->setFocus();
        else
            cmbAreaPart->setFocus();
        return;
    case Qt::Key_F5: Refresh_Sheet(); return;
    case Qt::Key_F7: btnPrint_Click(); return;
    case Qt::Key_F8: btnExcel_Click(); return;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void ReportForm::closeEvent(QCloseEvent* e)
{
    // An unchanged window writes nothing, so its stored layout stays as it was.
    if (FormGeometryChanged(this, mark_)) SaveFormIni(this);
    QWidget::closeEvent(e);
}
