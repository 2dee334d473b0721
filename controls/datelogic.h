// Date texts of the date controls and the period presets and arrows, apart
// from the widgets. Dates are "YYYY-MM-DD"; the empty masked box shows the
// placeholder "____-__-__".
#pragma once

#include <QDate>
#include <QPair>
#include <QString>

namespace datelogic {

inline QString Placeholder() { return QStringLiteral("____-__-__"); }
QString ToText(const QDate& d);
// A complete existing date exactly as the masked box shows it.
bool IsBoxDate(const QString& boxText);
// A value the date controls accept when it is written to them: year, month
// and day with "-", "/" or "." between them (2024-3-5), or the box's own form.
QDate Recognise(const QString& value);

// The spinner: a valid date moves by step days; the placeholder becomes
// today; anything else (a partial entry) stays as it is.
QString MoveDay(const QString& boxText, int step, const QDate& today);

using Period = QPair<QString, QString>;
// The 27 ready-made periods about today (index as the preset buttons).
Period Preset(int k, const QDate& today);
constexpr int kPresetCount = 27;
// The 12 arrows: even "◀", odd "▶", row = index / 2 (day, week, month, year,
// quarter, half year). Both texts must be valid dates.
Period Arrow(int j, const QString& start, const QString& end);
// The same month and day in another year; 29 February becomes 28 February
// in a year without one.
QDate SameDayInYear(const QDate& d, int year);
// The preset buttons of the current quarter (16..19) and half year (20, 21).
int QuarterPreset(const QDate& today);
int HalfYearPreset(const QDate& today);

}  // namespace datelogic
