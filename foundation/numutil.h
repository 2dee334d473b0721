// Rounding of amounts and quantities to a number of decimals (negative
// decimals round to tens, hundreds...). Floating-point noise is removed by
// reading the scaled value at 15 significant digits before truncating.
// Also the range a figure must keep to fit the grids' number cells.
#pragma once

#include <QString>

// Half away from zero: RoundOff(2.5, 0) = 3, RoundOff(-2.5, 0) = -3, RoundOff(1.005, 2) = 1.01.
double RoundOff(double value, double decimals);
// Away from zero from a tenth of the last unit on: RoundUp(1.1, 0) = 2, RoundUp(1.05, 0) = 1.
double RoundUp(double value, double decimals);
// Toward zero: RoundDown(2.675, 2) = 2.67, RoundDown(-1.9, 0) = -1.
double RoundDown(double value, double decimals);

// The widest figure, either sign, that the grids' number cells hold
// (SetSpreadNumberCell); a computed amount beyond it cannot be shown.
inline constexpr double kNumberCellLimit = 999999999999.0;
// Whether a figure fits such a cell: finite and within ±kNumberCellLimit.
bool FitsNumberCell(double value);
// The box's text when a figure worked out from typed ones does not fit:
// "금액이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다." (figure "금액";
// "수량" likewise).
QString NumberCellRangeText(const QString& figure);
