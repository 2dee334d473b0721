// The common design of every grid and the helpers all forms share: number
// cells, locks, row deletion, total rows, column sums and subtotal rows.
#pragma once

#include "globals.h"
#include "spreadgrid.h"

#include <QColor>
#include <QString>
#include <QVector>

// Subtotal style read by InsertSubTotal; start-up sets it to 1.
extern int g_nSubTotalStyle;
// What start-up does for the grid services (through the shell's hook): sets the
// two values above and registers the grids' layout loader.
void InitGridStyle();

using grid::SpreadGrid;

// The row-header tag of subtotal and running-total rows.
inline const QString kSubTotalTag = QStringLiteral("subtot");

void CommonSpreadDesign(SpreadGrid* sp, bool bList, bool bClearRows, bool bColSort, bool bSingleSelect,
                        bool bOddEven);
// The cell's text; -2 = the active column or row; "" outside the grid.
QString GetSpreadText(SpreadGrid* sp, int nCol, int nRow);
QColor SpreadLockColor();
QColor SpreadOddRowColor();
QColor SpreadEvenRowColor();
void SetSpreadNumberCell(SpreadGrid* sp, int nCol, int nDecPlaces, bool bVCenter, int nRow, bool bNegRed);
void SetSpreadNumberCol(SpreadGrid* sp, int nCol, bool bVCenter);
// The most a text cell of the column takes, in bytes of code page 949 as the
// text boxes count them: its database column's length. What is typed, pasted
// or composed beyond it is cut as it is entered.
void SetSpreadMaxLen(SpreadGrid* sp, int nCol, int nMaxLen);
// nRow -2 = the active row; the row deleted is written back.
void DeleteSpreadRow(SpreadGrid* sp, int& nRow, bool bNotice, bool bShrink);
void LockSpreadCol(SpreadGrid* sp, int nCol, bool bColor, bool bLock);
void LockSpreadRow(SpreadGrid* sp, int nRow, bool bColor, bool bLock);
void ShowSpreadLastRow(SpreadGrid* sp);

// Totals.
void MakeSpreadTotalSheet(SpreadGrid* spTotal, SpreadGrid* sp, int nLabelCol);
void AddSpreadTotalRow(SpreadGrid* sp, int nLabelCol, bool bBold, const QString& vLabel);
void SetSpreadSumFormula(SpreadGrid* sp, int nCol);
void SetSpreadColSum(SpreadGrid* sp, int nSrcCol, int nCol);
// Inserts subtotal rows wherever the key text changes (see the report forms).
// Sums read each cell's number, never its formatted text.
void InsertSubTotal(SpreadGrid* sp, int nKeyCol, const QVector<int>& aSumCols, int nSumUBound, int nLabelCol,
                    int nCopyCol, int nStartRow, bool bHasTotalRow, int nEndRow, bool bTwoColKey, int nCopyCol2,
                    bool bKeyText, int nFirstCopyCol, bool bBold, bool bReserved, int nLastCopyCol,
                    const QString& vLabel, int nSpacer, bool bPageBreak, int nCumulative);
bool IsSubTotalRow(SpreadGrid* sp, int nRow);

// The colours the helpers use.
inline const QColor kTotalRowColor(224, 240, 224);
