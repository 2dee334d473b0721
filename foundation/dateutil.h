// Typed dates become the stored form "YYYY-MM-DD"; month and weekday helpers.
// Today is read from the clock seam.
#pragma once

#include <QDate>
#include <QString>

// Completes a typed date: 1-2 digits a day of this month (25 or more on the
// 1st to 5th: of the month before), 3-4 digits month and day of this year,
// 6 digits YYMMDD (century 20), 8 digits YYYYMMDD; other texts must already be
// a whole date. On success sDate becomes "YYYY-MM-DD" and the result is true;
// otherwise sDate keeps the typed text, the format box is shown and the
// result is false.
bool MyFormatDate(QString& sDate);
// The same completion without the box (for callers that report themselves).
bool CompleteTypedDate(const QString& sTyped, QString* sResult);
// The text of the format box for a typed text.
QString DateFormatBoxText(const QString& sTyped);

// "YYYY-MM-DD" of the last day of the month; empty when year or month is no number.
QString GetLastDayOfMonth(const QString& sYear, const QString& sMonth);

// Korean weekday name: "월요일", or "월" when abbreviated; empty for an invalid date.
QString GetWeekdayName(const QDate& date, bool bAbbrev);

// A stored date text "YYYY-MM-DD" as a date (invalid for "" or anything else).
QDate DateFromText(const QString& sDate);
QString DateToText(const QDate& date);
// True when the text is an existing calendar date written "YYYY-MM-DD".
bool IsDateText(const QString& sDate);

// Moves a date into another year keeping month and day; 29 February in a year
// without one becomes 28 February. Invalid input gives "".
QString MoveDateToYear(const QString& sDate, int nYear);
// Adds whole years, with the same rule for 29 February.
QString AddYearsToDate(const QString& sDate, int nYears);
