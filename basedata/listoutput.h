// Print preview (F7) and Excel export (F8) of a list form's grid, with the
// arguments every list form of the program passes.
#pragma once

#include <QString>

namespace grid { class SpreadGrid; }

void PrintList(grid::SpreadGrid* sp, const QString& sRegKey, const QString& sTitle);
// The file written, or "" when nothing was written.
QString ExportList(grid::SpreadGrid* sp);
