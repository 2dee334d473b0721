/*
 * Fills one table with two callbacks, preview and Excel export, and hands it over; the grid and
 * form arrive with each later call, so nothing is kept here.
 */
#include "printhooks.h"

#include "gridprintsource.h"
#include "spreadmenu.h"

#include <QWidget>

namespace {
// The form's caption without the " (FORMNAME)" its caption style adds.
QString reportTitle(QWidget* form)
{
    QString t = form->windowTitle();
    const QString suffix = QStringLiteral(" (") + form->objectName() + QLatin1Char(')');
    // With object name "ORD1", "Orders (ORD1)" becomes "Orders"; the empty-name test keeps a
    // caption that really ends in " ()" whole.
    if (!form->objectName().isEmpty() && t.endsWith(suffix)) t.chop(suffix.size());
    return t;
}
}  // namespace

void RegisterPrintHooks()
{
    GridPrintHooks h;
    h.preview = [](grid::SpreadGrid* sp, QWidget* form) {
        // A null form is allowed: key and title are then empty strings.
        const QString key = form ? form->objectName() : QString();
        const QString title = form ? reportTitle(form) : QString();
        SpreadPreview(sp, key, title, QString(), QString(), 1, 0.3, 0.3, 0.5, 0.5, true, 1, QString());
    };
    h.exportExcel = [](grid::SpreadGrid* sp) {
        return ExportToExcelFile(sp, QStringLiteral("Sheet1"), true, false, false, true, true);
    };
    SetGridPrintHooks(h);
}
