// Telephone-number formatting and the small text helpers of the forms.
#pragma once

#include <QString>
#include <QVariant>

// Inserts hyphens: area code ("02", or the first three digits of a number of
// nine or more digits beginning with "0"), middle part, last four digits.
// Texts of 5 characters or fewer come back unchanged; other non-numbers are
// reduced to their digits first. A number that would get an empty or
// negative middle part, or of 4 digits or fewer, comes back as plain digits.
// psLocal (when given) receives the number without its area code, and is
// written only when hyphens were inserted.
QString FormatTelNoEx(const QString& sTelNo, QString* psLocal = nullptr);

// True when the text is not empty and holds only the ASCII digits 0-9.
bool IsAllDigits(const QString& s);
// The value as text; null (or invalid) gives "".
QString NullToStr(const QVariant& v);
// The text up to its first blank, trimmed; "" when there is no blank or the
// text begins with one ("0101 운전원" gives "0101").
QString GetFirstWord(const QString& s);
// The text after the first blank, unchanged; the whole text without a blank.
QString GetAfterFirstSpace(const QString& s);
// "text(extra)"; the text alone when extra is null or empty.
QString AppendParen(const QString& s, const QVariant& extra);
// How a drop-down shows a stored value its list does not hold: "<value> ??",
// "??" for an empty one.
QString OutsideListText(const QString& value);
// C0 control characters and DEL: never part of a stored text.
bool IsControlChar(QChar c);
// The text without control characters; a multi-line (memo) text keeps its
// line breaks and tabs ("\r\n" stays as the editor gives it: "\n"). A
// one-line text so joins the lines of a pasted text.
QString StripControlChars(const QString& s, bool multiLine);
// What an edit of before into now kept at either end: *head characters in
// front and *tail behind, never overlapping; what lies between in now is
// what the edit put in.
void KeptEnds(const QString& before, const QString& now, qsizetype* head, qsizetype* tail);
