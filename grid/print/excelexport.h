// Excel export of a grid: an .xlsx workbook in ExpExcel/ of the program folder.
#pragma once

#include "printsource.h"

#include <QString>

// Writes the grid to ExpExcel/Exp<YYMMDD_HHMMSS>.xlsx (with _2, _3, … when that name
// is taken) and returns its full path, or "" when nothing was written. The grid is only
// read: its rows, locks and drawing stay as they are.
QString ExportToExcelFile(const IPrintSource& obj, const QString& sSheetName, bool bUnlock, bool bNoAsk,
                          bool bBook, bool bOpen, bool bWithHeaders);

// The workbook writer itself (no questions, no messages): false with *error and *code set on failure;
// when the file itself could not be written (disk full, no right to write) *writeFailure
// says so in Korean. The file appears complete or not at all. Header spans over columns
// or both header rows become merged cells. Every row down to the last one showing
// anything is written (formula-only total rows too); row headers holding texts of their
// own rather than running numbers become the first column, headed by the corner text.
bool WriteGridWorkbook(const IPrintSource& obj, const QString& path, const QString& sheetName, bool withHeaders,
                       QString* error = nullptr, int* code = nullptr, QString* writeFailure = nullptr);
