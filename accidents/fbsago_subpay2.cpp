/*
 * Lists the payment lines of one accident in a grid with a total row, for viewing, printing and
 * export. The accident number lives in the text of lblMno alone: it must be set before the dialog
 * is shown, because both the query and the print heading read it from there. The first show runs
 * Refresh_Sheet; after that the query button or F5 reads again. The column names the fill loop
 * asks for are those of sagologic::ExpenseViewQuery, so the two change together.
 */
#include "fbsago_subpay2.h"

#include "formhelpers.h"
#include "formsetup.h"
#include "formlayout.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "reportframe.h"
#include "sagologic.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "waitcursor.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

FBSaGo_subPay2::FBSaGo_subPay2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBSaGo_subPay2"));
    setWindowTitle(QStringLiteral("지출내역"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    StyleForm(this, true, false);
    auto* caption = new QLabel(QStringLiteral("사고번호:"), this);
    lblMno = new QLabel(QStringLiteral("0"), this);
    lblMno->setObjectName(QStringLiteral("lblMno"));
    for (QLabel* l : {caption, lblMno}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    btnQuery = new QPushButton(QStringLiteral("조회 F5"), this);
    btnPrint = new QPushButton(QStringLiteral("인쇄 F7"), this);
    btnExcel = new QPushButton(QStringLiteral("엑셀 F8"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    // Qt makes push buttons in a dialog auto-default, so Enter would otherwise press one of them.
    for (QPushButton* b : {btnQuery, btnPrint, btnExcel, btnClose}) b->setAutoDefault(false);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    auto* top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(lblMno);
    top->addStretch(1);
    for (QPushButton* b : {btnQuery, btnPrint, btnExcel, btnClose}) top->addWidget(b);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(spList, 1);
    setMinimumSize(309, 333);

    CommonSpreadDesign(spList, true, true, false, true, true);
    spList->setMaxCols(7);
    const QStringList heads = {QStringLiteral("종결일자"), QStringLiteral("총지급액"), QStringLiteral("직접손해"),
                               QStringLiteral("간접손해"), QStringLiteral("지출내용"), QStringLiteral("비고"),
                               QStringLiteral("seq")};
    const double widths[7] = {10, 10, 10, 10, 57.85, 10.5, 4};
    for (int c = 1; c <= 7; ++c) {
        spList->sheet()->setHeaderText(0, c, heads[c - 1]);
        spList->sheet()->setColWidth(c, widths[c - 1]);
    }
    // The person's key is filled in with each row but kept out of sight.
    spList->sheet()->setColHidden(7, true);
    SetSpreadNumberCol(spList, 7, true);
    for (int c = 2; c <= 4; ++c) SetSpreadNumberCell(spList, c, 0, true, -1, true);
    // Merging equal dates relies on the query's order: it sorts by closing date, so lines of the
    // same date are adjacent.
    spList->sheet()->setColMerge(1, grid::MergeMode::Always);
    spList->applyLayout();
    // The designed size, wider where the grid's columns need it; only the
    // position is restored, the size stays.
    listparts::PlaceForm(this, -1, -1, 13875, 8820);
    LoadFormIni(this, true);
    listparts::AddGridMenu(this, spList);
    listparts::KeepColWidths(this, spList);

    connect(btnQuery, &QPushButton::clicked, this, [this] { Refresh_Sheet(); });
    connect(btnPrint, &QPushButton::clicked, this, &FBSaGo_subPay2::btnPrint_Click);
    connect(btnExcel, &QPushButton::clicked, this, &FBSaGo_subPay2::btnExcel_Click);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

int FBSaGo_subPay2::Refresh_Sheet()
{
    int n = 0;
    WhileWaiting([&] {
        spList->setRedraw(false);
        // Emptied before the query, so a failed read leaves no rows of an earlier one behind.
        spList->setMaxRows(0);
        SqlParams params;
        const QString sql = sagologic::ExpenseViewQuery(lblMno->text().toLongLong(), params);
        Recordset rs;
        // Cleared first, so that LastErrorRecorded below speaks of this query and not of an
        // earlier fault.
        ClearLastError();
        // A negative result is treated and returned as 0 lines.
        n = qMax(0, OpenRecordset(rs, sql, params));
        if (n > 0) {
            spList->setMaxRows(n);
            for (int row = 1; !rs.eof(); rs.MoveNext(), ++row) {
                spList->setText(1, row, rs.text(QStringLiteral("enddate")));
                spList->setText(2, row, rs.text(QStringLiteral("totmoney")));
                spList->setText(3, row, rs.text(QStringLiteral("direct")));
                spList->setText(4, row, rs.text(QStringLiteral("indirect")));
                spList->setText(5, row, rs.text(QStringLiteral("detail")));
                spList->setText(6, row, rs.text(QStringLiteral("bigo")));
                spList->setText(7, row, rs.text(QStringLiteral("seq")));
            }
            // Added after the fill, so the data keeps rows 1 to n: with 3 lines read the method
            // returns 3, and the total is not among them.
            AddSpreadTotalRow(spList, 1, true, kGrandTotalLabel);
            for (int c = 2; c <= 4; ++c) SetSpreadSumFormula(spList, c);
        } else if (isVisible() && !LastErrorRecorded()) {
            // A dialog not yet visible stays silent, and a recorded fault is not passed off as an
            // empty list.
            listparts::ShowNoRowsNotice();
        }
        CloseAdoObject(rs);
        if (spList->maxRows() > 0) spList->setActiveCell(1, spList->maxRows());
        spList->setRedraw(true);
    });
    return n;
}

void FBSaGo_subPay2::btnPrint_Click()
{
    listparts::PrintList(spList, objectName(), QStringLiteral("지출내역"),
                        QStringLiteral("( 사고번호: ") + lblMno->text() + QStringLiteral(" )"));
}

QString FBSaGo_subPay2::btnExcel_Click() { return listparts::ExportList(spList); }

void FBSaGo_subPay2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, such as a restore after minimizing, and
    // must not query again. Hiding and showing the same dialog does not query again either.
    if (queried_ || e->spontaneous()) return;
    queried_ = true;
    Refresh_Sheet();
    // The amounts listed may widen their columns past the designed width.
    listparts::FitWidthToColumns(this, 0);
}

void FBSaGo_subPay2::keyPressEvent(QKeyEvent* e)
{
    // Handled keys return without reaching QDialog; the others go on to it, which keeps Escape
    // closing the dialog.
    switch (e->key()) {
    case Qt::Key_F5: Refresh_Sheet(); return;
    case Qt::Key_F7: btnPrint_Click(); return;
    case Qt::Key_F8: btnExcel_Click(); return;
    default: break;
    }
    QDialog::keyPressEvent(e);
}
