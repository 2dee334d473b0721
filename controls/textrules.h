// The input rules of the text box, apart from the widget: number texts and
// their patterns, the live thousands-separator formatting with its caret
// correction, and the tidying of telephone numbers, times and ten-digit codes.
#pragma once

#include "textutil.h"

#include <QString>

namespace textrules {

// A text that reads as a number: blanks about it, an optional sign, digits
// with thousands separators, an optional point and decimals.
bool IsNumeric(const QString& s);
// Its value (0 when it is not numeric).
double NumericValue(const QString& s);
// The value of the number the text begins with; a separator ends it
// ("1,234" gives 1, "-" and "" give 0).
double LeadingValue(const QString& s);
// "#,##0" / "0" with nDec decimals ("#,##0.00"), halves away from zero.
QString FormatNumber(double value, bool separators, int nDec);
// Whether a number box's text stays within the number cells' range
// (±kNumberCellLimit, numutil.h). A text that is no number yet ("", "-")
// passes; one with more whole digits than a double reads does not.
bool NumberTextFits(const QString& s);
// A numeric text with its separators put back, or taken out, from its own
// digits: a figure past the range is shown as it is, never as what a double
// makes of it.
QString RegroupNumberText(const QString& s, bool separators);
// A number box's text in its shown form (FormatNumber with nDec decimals),
// a figure past the range from its own digits (RegroupNumberText); a text
// that is no number stays as it is.
QString FigureText(const QString& text, bool separators, int nDec);

struct LiveResult {
    QString text;
    int caret = 0;
    bool changed = false;
};
// The formatting a number box with separators applies after every change.
// With no decimals (0) a typed point and the digits after it stay as they
// are ("1234.5" shows "1,234.5"), for the box to round when it is left.
LiveResult LiveFormat(const QString& text, int caret, int nDecPlace);

// Which characters a kind of box takes as typed (0 any, 1 number, 2 letters,
// 3 telephone, 4 time, 5 ten digits). minusAllowed tells whether a "-" may
// go where it would be inserted (a number box takes it only in front, once);
// pointAllowed whether a "." may (a number box takes one where its text has none).
bool KindAcceptsChar(int nAcceptType, QChar c, bool minusAllowed, bool pointAllowed = false);
// Applies the typed-character rules to a text inserted at once (an input
// method's commit; a paste or a drop into a box of another kind than number,
// which takes one by PastedFigure) into current, replacing
// [selStart, selStart + selLen). Into a number box a figure goes in with its value: its grouping commas are
// separators, its point stays (one), and its decimals are rounded, halves
// away from zero, to nDecPlace; with no decimals (0) they stay as typed,
// for the box to round the whole figure when it is left (a piece rounded
// alone would be another figure: ".6" after "12"). A point alone goes in as
// it is, whatever the decimals.
// A figure with a point where the rest already holds one would change its
// value and goes in not at all (empty, *droppedSome set).
QString FilterInsert(int nAcceptType, int nConvertCase, const QString& current, int selStart,
                     int selLen, const QString& inserted, bool* droppedSome = nullptr, int nDecPlace = 0);
// Widens the span [at, at + len) that a figure's text replaces in a number
// box's current text so that it takes the whole-part zero of a zero figure
// ("0", "0.0000", "-0") with it: a figure put in beside that zero never joins it ("15" typed
// left of "0" is 15, not 150). A span in the decimals, or a "-", is left as it is.
void TakeLeftoverZero(const QString& current, int& at, int& len, const QString& inserted);
// The text a number box holds for a text given to it: a number stays as it
// is, "" stays empty; anything else keeps its digits, a leading minus and
// the first point, as typing would ("1x2" gives "12", "abc" gives "0").
QString CleanNumberText(const QString& s);
// The control characters (textutil.h), which a pasted text never brings in.
using ::IsControlChar;
using ::StripControlChars;
QChar ConvertCaseChar(int nAcceptType, int nConvertCase, QChar c);

// Korean telephone numbers with dashes; a number that would get an empty or
// negative middle part stays plain digits (021234 stays 021234).
QString FormatTelNo(const QString& s);
// "HH:MM" from 1-2, 4 or 5 characters; "" for other lengths. *bad is set
// when the text had a usable length but is no time of day (the caller shows
// its message naming badText).
QString FormatTime(const QString& s, bool* bad = nullptr, QString* badText = nullptr);
// Digits with the pattern "000-000-0000" (leading zeros added).
QString FormatTenDigits(const QString& s);

}  // namespace textrules
