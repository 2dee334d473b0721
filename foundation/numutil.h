// Rounding of amounts and quantities to a number of decimals (negative
// decimals round to tens, hundreds...). Floating-point noise is removed by
// reading the scaled value at 15 significant digits before truncating.
// Also the range a figure must keep to fit the grids' number cells.
#pragma once

#include <QString>
#include <QVariant>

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
// "수량" likewise; "단가" takes "가").
QString NumberCellRangeText(const QString& figure);

// A whole figure to store: the rounded value as a qint64 while it is one,
// beyond that the rounded double; never a conversion that overflows.
QVariant WholeFigure(double value);
// The text of a stored whole figure, exact whatever its size: an integer
// as it is, a real rounded half away from zero ("0" for NULL or no number).
QString WholeFigureText(const QVariant& stored);
// A figure's text ("-12.345", ".5") rounded to nDec decimals, halves away
// from zero, from its own digits (a figure past a double's precision keeps
// them); a text without a point stays as it is.
QString RoundFigureText(const QString& s, int nDec);
// A figure's text with its decimals past nDec dropped, toward zero ("9.5"
// with none gives "9", "-1.239" with 2 gives "-1.23"): what is left of it
// before any rounding, to tell whether the rounding alone takes it past a limit.
QString CutFigureText(const QString& s, int nDec);
// A pasted or dropped text read as one figure, the one rule of the number
// boxes and the number cells: blanks and a copied cell's line end about it,
// an optional minus, digits grouped by threes or not at all, an optional
// point with decimals, which are rounded to `decimals` (RoundFigureText).
// Plain digits come back ("1,234.56" with 1 decimal gives "1234.6"); false
// when the text is no such figure ("1x2", "12,34", "1e3", "3\n4").
bool PastedFigure(const QString& pasted, int decimals, QString* out);
// The words of a paste or a drop that is no figure.
QString NotAFigureText();
// A figure as plain text for a cell or a box: up to 15 significant digits,
// a large one whole without an exponent ("12345678901234567168", not
// "1.23456789012346e+19", which no number cell reads).
QString PlainFigureText(double value);
