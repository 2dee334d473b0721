#include "listform.h"

#include "formlayout.h"
#include "gridprintsource.h"
#include "popnotice.h"
#include "recorddialog.h"
#include "spreadgrid.h"
#include "spreadmenu.h"

namespace listform {

void ShowNoRowsNotice() { ShowPopNotice(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00); }

void AddWhenEmpty(QWidget* form, grid::SpreadGrid* sp, std::function<void()> add)
{
    if (sp->maxRows() != 0) return;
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

int SavedRow(grid::SpreadGrid* sp, int eUpdateMode)
{
    if (eUpdateMode != fmNew) return sp->activeRow();
    sp->setMaxRows(sp->maxRows() + 1);
    return sp->maxRows();
}

void ShowSavedRow(grid::SpreadGrid* sp, int row) { sp->setActiveCell(sp->activeCol() > 0 ? sp->activeCol() : 1, row); }

}  // namespace listform
