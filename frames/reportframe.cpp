#include "reportframe.h"

#include "comboenter.h"
#include "formhelpers.h"
#include "framebuttons.h"
#include "formsetup.h"
#include "globals.h"
#include "gridprintsource.h"
#include "headercode.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "waitcursor.h"
#include "znterm.h"

#include <QVector>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

void OpenRowDetail(int row) { Q_UNUSED(row); }

// The designed window width in twips: its own, else the standard or the wide one.
static int designWidth(const ReportForm::Design& d) { return d.widthTwips > 0 ? d.widthTwips : (d.wide ? 14000 : 10000); }

ReportForm::ReportForm(const Design& design, QWidget* parent) : QWidget(parent), design_(design)
{
    setObjectName(design.formName);
    setWindowTitle(design.caption);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    // Yellow by palette: a style sheet would paint the open list's current item yellow too.
    zn::SetBackColor(cmbAreaPart, QColor(0xFF, 0xFF, 0x80));
    QFont areaFont(QStringLiteral("굴림"), 12);
    areaFont.setBold(true);
    cmbAreaPart->setFont(areaFont);
    const framebar::Buttons buttons = framebar::MakeButtons(this);
    btnExcel = buttons.excel;
    btnClose = buttons.close;
    btnQuery = buttons.query;
    btnPrint = buttons.print;
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));

    auto* top = new QHBoxLayout;
    leadFilters = new QHBoxLayout;
    top->addLayout(leadFilters);
    auto* areaLabel = new QLabel(design.workplaceLabel, this);
    top->addWidget(areaLabel);
    top->addWidget(cmbAreaPart);
    if (!design.workplace || design.workplaceLabel.isEmpty()) areaLabel->hide();
    if (!design.workplace) cmbAreaPart->hide();
    if (design.period) {
        chkTerm = new QCheckBox(design.periodLabel, this);
        chkTerm->setObjectName(QStringLiteral("chkTerm"));
        chkTerm->setChecked(design.periodTicked || design.periodAlways);
        if (design.periodAlways) {
            // Kept ticked out of sight, so code reading it sees the period apply.
            chkTerm->hide();
            top->addWidget(new QLabel(design.periodLabel, this));
        } else {
            top->addWidget(chkTerm);
        }
        hmDate = new ZnTerm(this);
        hmDate->setObjectName(QStringLiteral("hmDate"));
        top->addWidget(hmDate);
    }
    if (design.storehouse) {
        cmbSHouse = new QComboBox(this);
        cmbSHouse->setObjectName(QStringLiteral("cmbSHouse"));
        top->addWidget(new QLabel(design.storehouseLabel, this));
        top->addWidget(cmbSHouse);
    }
    auto* bottom = new QHBoxLayout;
    if (design.vehicleRange) {
        QHBoxLayout* bar = design.vehicleRangeTop ? top : bottom;
        txtFind[0] = AddRangeBox(design.rangeBoxTwips);
        txtFind[1] = AddRangeBox(design.rangeBoxTwips);
        bar->addWidget(new QLabel(QStringLiteral("차량번호:"), this));
        bar->addWidget(txtFind[0]);
        bar->addWidget(new QLabel(QStringLiteral("~"), this));
        bar->addWidget(txtFind[1]);
    }
    topFilters = new QHBoxLayout;
    top->addLayout(topFilters);
    rangeFilters = new QHBoxLayout;
    bottom->addLayout(rangeFilters);
    if (design.employeeRange) {
        for (int i = 0; i < 2; ++i) {
            ufDriv[i] = new ucFindBox(this);
            ufDriv[i]->setObjectName(QStringLiteral("ufDriv_") + QString::number(i));
            ufDriv[i]->SetFindType(ucFindBox::ftEmployee);
            ufDriv[i]->SetbAddNew(true);
            ufDriv[i]->SetCodeShow(false);
            ufDriv[i]->SetIMEMode(10);
        }
        bottom->addWidget(new QLabel(QStringLiteral("사원번호:"), this));
        bottom->addWidget(ufDriv[0]);
        bottom->addWidget(new QLabel(QStringLiteral("~"), this));
        bottom->addWidget(ufDriv[1]);
    }
    bottomFilters = new QHBoxLayout;
    bottom->addLayout(bottomFilters);
    QWidget* gridArea = spList;
    if (design.gridPanel) {
        gridArea = new QWidget(this);
        gridArea->setObjectName(QStringLiteral("pnlList"));
        listPanel = new QGridLayout(gridArea);
        listPanel->setContentsMargins(3, 3, 3, 3);
        listPanel->setVerticalSpacing(2);
        spList->setParent(gridArea);
    }
    framebar::LayOut(this, top, bottom, buttons, gridArea, nullptr, design.oneBar);

    framebar::SizeAndStyle(this, designWidth(design), design.heightTwips, design.fixedSize, true);
    if (design.workplaceStores)
        FillStorehouseCombo(cmbAreaPart, true);
    else
        FillOfficeCombo(cmbAreaPart, 0, true);
    if (cmbSHouse) {
        FillStorehouseCombo(cmbSHouse, true);
        // Another storehouse empties the grid (the same one taken again is
        // no change); Enter in the combo queries.
        connect(cmbSHouse, &QComboBox::currentIndexChanged, this, [this] {
            if (isVisible()) ClearList();
        });
        comboenter::Runs(cmbSHouse, [this] { Refresh_Sheet(); });
    }
    if (hmDate) hmDate->ThisYear();

    framebar::ConnectButtons(
        this, buttons, [this] { Refresh_Sheet(); }, [this] { btnPrint_Click(); }, [this] { btnExcel_Click(); });
    connect(cmbAreaPart, &QComboBox::currentIndexChanged, this, [this] {
        if (isVisible()) Refresh_Sheet();
    });
    if (!design.fixedSize) listparts::AddGridMenu(this, spList);
    if (design.rowOpen) {
        connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) { OpenRow(row); });
        connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
            if (*key == 13) {
                *key = 0;
                OpenRow(spList->activeRow());
            }
        });
    }
    // The frame sorts itself, so a total row never lands among the data.
    connect(spList, &grid::SpreadGrid::beforeUserSort, this, [this](int col, bool* cancel) {
        *cancel = true;
        if (design_.sort == Sort::Off) return;
        sortAsc_ = col == sortCol_ ? !sortAsc_ : true;
        sortCol_ = col;
        SortDataRows(col, sortAsc_);
    });
    if (!design.fixedSize) listparts::KeepColWidths(this, spList);
}

ReportForm::~ReportForm() = default;

void ReportForm::FinishLoad()
{
    CommonSpreadDesign(spList, true, true, design_.sort != Sort::Off, true, true);
    // The reports' rows are lower than the lists'; a saved layout may change them.
    spList->sheet()->setRowHeight(-1, kReportRowHeight);
    spList->sheet()->setRowHeight(0, kReportHeaderHeight);
    InitSheet();
    spList->applyLayout();
    // Filter lists are as wide as their longest item in the font they show
    // (a style sheet's font comes at polishing): a narrow window never squeezes them.
    for (QComboBox* c : findChildren<QComboBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        c->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        c->setSizePolicy(QSizePolicy::Fixed, c->sizePolicy().verticalPolicy());
    }
    // Tab follows the bars as laid out (the report's own filters created after
    // the frame's stand where they show), then the buttons, then the grid.
    const QList<QWidget*> buttons = {btnExcel, btnClose, btnQuery, btnPrint};
    QList<QWidget*> order;
    for (QLayout* bar : {qobject_cast<QLayout*>(topFilters->parent()), qobject_cast<QLayout*>(rangeFilters->parent())})
        for (QWidget* w : listparts::LaidOutWidgets(bar))
            if (!buttons.contains(w)) order << w;
    listparts::ChainTabOrder(order + buttons + QList<QWidget*>{spList});
    // The window opens at its designed size unless its filters and grids need
    // more: squeezed below their minimum, lists would clip their own texts.
    ensurePolished();
    if (design_.fixedSize) {
        setFixedSize(size().expandedTo(minimumSizeHint()));
        // Not resizable, so a cascade that pushes its bottom out of the area
        // would leave its lower part out of reach: centred at the top instead.
        listparts::PlaceForm(this, -1, 0, designWidth(design_), design_.heightTwips, {});
    } else {
        // Centred at the top of the main window; the saved layout replaces the design.
        listparts::PlaceForm(this, -1, 0, designWidth(design_), design_.heightTwips, [this] {
            LoadFormIni(this);
            // Marked once the window system has settled the first geometry.
            QTimer::singleShot(0, this, [this] {
                mark_ = RecordFormGeometry(this);
                const QWidget* w = parentWidget();
                givenWidth_ = w && !(w->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) ? w->width() : 0;
            });
        });
        LoadFormIni(this);
    }
    mark_ = RecordFormGeometry(this);
    if (design_.listAtLoad) Refresh_Sheet();
}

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

QString ReportForm::RangeText(const QString& a, const QString& b)
{
    return (a.isEmpty() && b.isEmpty()) ? QStringLiteral("전체") : a + QStringLiteral(" ~ ") + b;
}

QLineEdit* ReportForm::AddRangeBox(int twips)
{
    auto* box = new QLineEdit(this);
    box->setFixedWidth(listparts::TwipsToPixels(twips, 0).width());
    // Any change, typed or set, empties the grid: a listing never disagrees
    // with the range on screen.
    connect(box, &QLineEdit::textChanged, this, [this] { ClearList(); });
    return box;
}

bool ReportForm::PeriodOn() const { return chkTerm && (design_.periodAlways || chkTerm->isChecked()); }

ReportForm::FrameConds ReportForm::FrameCondsFn() const
{
    return [this](SqlParams& params, const QString& office, const QString& code, const QString& date) {
        return AddFrameConds(params, office, code, date);
    };
}

QString ReportForm::AddFrameConds(SqlParams& params, const QString& sOfficeCol, const QString& sCodeCol,
                                  const QString& sDateCol) const
{
    QString sql;
    if (design_.workplace && cmbAreaPart->currentIndex() > 0 && !sOfficeCol.isEmpty()) {
        sql += QStringLiteral(" AND ") + sOfficeCol + QStringLiteral(" = ?");
        params << cmbAreaPart->currentData().toLongLong();
    }
    if (ufDriv[0] && !ufDriv[0]->code().isEmpty()) {
        sql += QStringLiteral(" AND ") + sCodeCol + QStringLiteral(" >= ?");
        params << ufDriv[0]->code();
    }
    if (ufDriv[1] && !ufDriv[1]->code().isEmpty()) {
        sql += QStringLiteral(" AND ") + sCodeCol + QStringLiteral(" <= ?");
        params << ufDriv[1]->code();
    }
    if (PeriodOn() && !sDateCol.isEmpty()) {
        sql += QStringLiteral(" AND ") + sDateCol + QStringLiteral(" BETWEEN ? AND ?");
        params << hmDate->Text1() << hmDate->Text2();
    }
    return sql;
}

int ReportForm::Fill()
{
    SqlParams params;
    const QString sql = BuildQuery(params);
    return listparts::FillFromQuery(spList, sql, params,
                                   [this](int row, const Recordset& rs) { FillRow(row, rs); });
}

int ReportForm::Refresh_Sheet()
{
    if (!CanQuery()) return 0;
    int n = 0;
    // A fault box raised meanwhile shows once the wait cursor is gone.
    WhileWaiting([&] {
        spList->setMaxRows(0);
        // The count labels go with the rows, also while another PC's lock keeps the read asking.
        AfterCount(0);
        spList->setRedraw(false);
        ClearLastError();
        // Any statement of the fill that failed, whoever showed its box.
        const ConnFaultWatch faults;
        bool failed = false;
        try {
            n = Fill();
        } catch (const DbError& e) {
            SetLastError(e);
            ShowFaultBox(e, QStringLiteral("Refresh_Sheet"), QStringLiteral("Form"), objectName());
            failed = true;
        }
        if (failed || faults.faulted()) {
            // A refresh that did not read everything shows nothing of it, and
            // nothing of the one before as if it were current.
            ShowNothing();
            n = 0;
            failed = true;
        }
        AfterCount(n);
        if (n > 0)
            AddTotals();
        else if (isVisible() && !failed && !LastErrorRecorded())
            listparts::ShowNoRowsNotice();
        spList->setRedraw(true);
        // The values listed may widen columns past the width the window opened with.
        if (!design_.fixedSize) givenWidth_ = listparts::FitWidthToColumns(this, givenWidth_);
    });
    if (spList->maxRows() > 0) {
        spList->setActiveCell(1, design_.activateFirstRow ? 1 : spList->maxRows());
        if (spList->isVisible()) spList->setFocus();
    }
    return n;
}

void ReportForm::ClearList() { spList->setMaxRows(0); }

void ReportForm::ShowNothing() { ClearList(); }

void ReportForm::AddGrandTotal(const QList<int>& sumCols)
{
    if (spList->maxRows() <= 0) return;
    AddSpreadTotalRow(spList, design_.totalLabelCol, true, kGrandTotalLabel);
    for (int c : sumCols) SetSpreadSumFormula(spList, c);
}

bool ReportForm::IsTotalRow(int row) const
{
    if (IsSubTotalRow(spList, row)) return true;
    // The spacer row below a subtotal spans the whole width.
    const grid::Span* span = spList->sheet()->spanAt(1, row);
    if (span && span->row == row && span->cols >= spList->maxCols()) return true;
    const QString label = spList->text(design_.totalLabelCol, row);
    return label == kGrandTotalLabel || label == kSubTotalLabel;
}

void ReportForm::SortDataRows(int col, bool ascending)
{
    grid::SpreadSheet* sh = spList->sheet();
    const int n = sh->maxRows();
    spList->setRedraw(false);
    int first = 1;
    for (int r = 1; r <= n + 1; ++r) {
        if (r <= n && !IsTotalRow(r)) continue;
        if (r - 1 > first) sh->sortRows(first, r - 1, {{col, ascending}});
        first = r + 1;
    }
    spList->setRedraw(true);
    spList->viewport()->update();
}

QWidget* ReportForm::FirstFilter() const
{
    if (hmDate) return hmDate->meDate(0);
    return design_.workplace ? cmbAreaPart : nullptr;
}

QString ReportForm::FilterSummary() const
{
    QStringList pieces;
    if (design_.workplace) pieces << cmbAreaPart->currentText().mid(2);
    if (PeriodOn()) pieces << hmDate->Text1() + QStringLiteral(" ~ ") + hmDate->Text2();
    QString s = QStringLiteral("( ") + pieces.join(QStringLiteral(", "));
    if (txtFind[0]) s += QStringLiteral(", 차량: ") + RangeText(txtFind[0]->text(), txtFind[1]->text());
    if (ufDriv[0]) s += QStringLiteral(", 사원: ") + RangeText(ufDriv[0]->Text(), ufDriv[1]->Text());
    return s + OwnSummary() + QStringLiteral(" )");
}

void ReportForm::btnPrint_Click()
{
    if (!(design_.keys & KeyF7)) return;
    SpreadPreview(spList, design_.formName, PrintTitle(), PrintHeadLeft(), QString(),
                  1, design_.printMarginLeftRight, design_.printMarginLeftRight, 0.5, 0.5, true, 1, QString());
}

QString ReportForm::PrintTitle() const { return CutBeforeMark(windowTitle(), design_.formName); }

QString ReportForm::PrintHeadLeft() const
{
    // The summary holds typed and stored texts: escaped for the header language.
    return EscapeHeaderText(FilterSummary());
}

QString ApprovalBoxHeader(const QStringList& leftLines)
{
    static const QString cells = QStringLiteral("│      │      │      │      │      │      │      │");
    static const QString box[7] = {
        QStringLiteral("┌───┬───┬───┬───┬───┬───┬───┐"),
        QStringLiteral("│ 담당 │ 계장 │ 과장 │ 부장 │ 상무 │ 전무 │ 사장 │"),
        QStringLiteral("├───┼───┼───┼───┼───┼───┼───┤"),
        cells,
        cells,
        cells,
        QStringLiteral("└───┴───┴───┴───┴───┴───┴───┘"),
    };
    QStringList lines;
    for (int i = 0; i < 7; ++i) {
        const QString left = leftLines.value(i);
        lines << (left.isEmpty() ? QString() : QStringLiteral("/l") + EscapeHeaderText(left)) + QStringLiteral("/r/f1")
                     + box[i] + QStringLiteral("    ");
    }
    return QStringLiteral("/fn\"굴림체\"/fz\"10\"/fs1/fn\"굴림체\"/fz\"10\"/fb1/fs2") + lines.join(QStringLiteral("/n"));
}

QString ReportForm::btnExcel_Click()
{
    if (!(design_.keys & KeyF8)) return {};
    return listparts::ExportList(spList);
}

void ReportForm::OpenRow(int row) { OpenRowDetail(row); }

void ReportForm::OpenRecordThenRefresh(int row, int keyCol, const std::function<bool(const QString&)>& open)
{
    if (row <= 0) return;
    const QString key = GetSpreadText(spList, keyCol, row);
    if (key.isEmpty() || !open(key)) return;
    Refresh_Sheet();
    if (row <= spList->maxRows()) spList->setActiveCell(1, row);
}

void ReportForm::keyPressEvent(QKeyEvent* e)
{
    const int keys = design_.keys;
    switch (zn::FormKey(e)) {
    case Qt::Key_F3:
        if (keys & KeyF3) {
            if (QWidget* w = FirstFilter()) w->setFocus();
            return;
        }
        break;
    case Qt::Key_F5:
        if (keys & KeyF5) {
            Refresh_Sheet();
            return;
        }
        break;
    case Qt::Key_F7:
        if (keys & KeyF7) {
            btnPrint_Click();
            return;
        }
        break;
    case Qt::Key_F8:
        if (keys & KeyF8) {
            btnExcel_Click();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(e);
}

void ReportForm::closeEvent(QCloseEvent* e)
{
    if (!design_.fixedSize && FormGeometryChanged(this, mark_)) SaveFormIni(this);
    QWidget::closeEvent(e);
}
