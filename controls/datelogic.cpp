/*
 * Converts between dates and their "yyyy-MM-dd" texts and works out the periods behind the preset
 * buttons and arrows. Nothing here reads the clock: today is passed in, so equal arguments give
 * equal results. Periods travel as pairs of texts, and month steps start from the first of the
 * month. ToText turns an invalid date into an empty text, so a failed calculation shows up as an
 * empty end and not as an error.
 */
#include "datelogic.h"

#include <QRegularExpression>

namespace datelogic {

QString ToText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool IsBoxDate(const QString& t)
{
    // The placeholder is ten characters long too; it is the parse that turns it away.
    if (t.size() != 10) return false;
    return QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).isValid();
}

QDate Recognise(const QString& value)
{
    // The two separators need not be the same: 2024/3-5 is accepted.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.]\\s*(\\d{1,2})\\s*[-/.]\\s*(\\d{1,2})\\s*$"));
    const auto m = re.match(value);
    if (!m.hasMatch()) return QDate();
    const int y = m.captured(1).toInt();
    if (y < 1) return QDate();
    // A day that does not exist, such as 2024-2-30, gives an invalid QDate, the same result as a
    // text that does not match.
    return QDate(y, m.captured(2).toInt(), m.captured(3).toInt());
}

QString MoveDay(const QString& boxText, int step, const QDate& today)
{
    if (IsBoxDate(boxText)) return ToText(QDate::fromString(boxText, QStringLiteral("yyyy-MM-dd")).addDays(step));
    if (boxText.isEmpty() || boxText == Placeholder()) return ToText(today);
    return boxText;
}

namespace {
QDate firstOfMonth(int y, int m, int add)
{
    // Starting from day 1 means that addMonths never has to shorten the day.
    return QDate(y, m, 1).addMonths(add);
}
QDate lastOfMonth(int y, int m, int add)
{
    const QDate f = firstOfMonth(y, m, add);
    return QDate(f.year(), f.month(), f.daysInMonth());
}
QString yearDay(int y, const char* md)
{
    // Padding keeps the text ten characters long for years below 1000.
    return QString::number(y).rightJustified(4, QLatin1Char('0')) + QLatin1String(md);
}
}  // namespace

Period Preset(int k, const QDate& T)
{
    const int Y = T.year();
    const int M = T.month();
    // Qt counts Monday as 1 and Sunday as 7; the remainder makes weeks start on Sunday. For
    // Wednesday 2024-05-15 w is 3, so preset 6 runs from 2024-05-12 to 2024-05-18.
    const int w = T.dayOfWeek() % 7;  // 0 Sunday .. 6 Saturday
    auto days = [&](qint64 a, qint64 b) { return Period(ToText(T.addDays(a)), ToText(T.addDays(b))); };
    auto month = [&](int n) { return Period(ToText(firstOfMonth(Y, M, n)), ToText(lastOfMonth(Y, M, n))); };
    auto year = [&](int y) { return Period(yearDay(y, "-01-01"), yearDay(y, "-12-31")); };
    switch (k) {
    case 0: return days(-2, -2);
    case 1: return days(-1, -1);
    case 2: return days(0, 0);
    case 3: return days(1, 1);
    case 4: return days(-14 - w, -8 - w);
    case 5: return days(-7 - w, -1 - w);
    case 6: return days(-w, 6 - w);
    case 7: return days(7 - w, 13 - w);
    case 8: return month(-2);
    case 9: return month(-1);
    case 10: return month(0);
    case 11: return month(1);
    case 12: return year(Y - 2);
    case 13: return year(Y - 1);
    case 14: return year(Y);
    case 15: return year(Y + 1);
    case 16: return Period(yearDay(Y, "-01-01"), yearDay(Y, "-03-31"));
    case 17: return Period(yearDay(Y, "-04-01"), yearDay(Y, "-06-30"));
    case 18: return Period(yearDay(Y, "-07-01"), yearDay(Y, "-09-30"));
    case 19: return Period(yearDay(Y, "-10-01"), yearDay(Y, "-12-31"));
    case 20: return Period(yearDay(Y, "-01-01"), yearDay(Y, "-06-30"));
    case 21: return Period(yearDay(Y, "-07-01"), yearDay(Y, "-12-31"));
    // Both ends count, so this covers 31 days.
    case 22: return days(-30, 0);
    case 23: return days(-60, 0);
    case 24: return days(-90, 0);
    case 25: return days(-180, 0);
    case 26: return days(-365, 0);
    default: return Period();
    }
}

QDate SameDayInYear(const QDate& d, int year)
{
    const QDate first(year, d.month(), 1);
    return QDate(year, d.month(), qMin(d.day(), first.daysInMonth()));
}

Period Arrow(int j, const QString& start, const QString& end)
{
    const QDate s = QDate::fromString(start, QStringLiteral("yyyy-MM-dd"));
    const QDate e = QDate::fromString(end, QStringLiteral("yyyy-MM-dd"));
    const int dir = (j % 2) ? 1 : -1;
    switch (j / 2) {
    case 0: return Period(ToText(s.addDays(dir)), ToText(e.addDays(dir)));
    case 1: return Period(ToText(s.addDays(7 * dir)), ToText(e.addDays(7 * dir)));
    // The month, quarter and half-year rows widen to whole months: 2024-01-10 to 2024-01-20 moved
    // one month on becomes 2024-02-01 to 2024-02-29.
    case 2:
        return Period(ToText(firstOfMonth(s.year(), s.month(), dir)), ToText(lastOfMonth(e.year(), e.month(), dir)));
    case 3: return Period(ToText(SameDayInYear(s, s.year() + dir)), ToText(SameDayInYear(e, e.year() + dir)));
    case 4:
        return Period(ToText(firstOfMonth(s.year(), s.month(), 3 * dir)),
                      ToText(lastOfMonth(e.year(), e.month(), 3 * dir)));
    case 5:
        return Period(ToText(firstOfMonth(s.year(), s.month(), 6 * dir)),
                      ToText(lastOfMonth(e.year(), e.month(), 6 * dir)));
    default: return Period(start, end);
    }
}

int QuarterPreset(const QDate& today)
{
    // In May this is 15 + 4 / 3 + 1 = 17, the preset for April to June.
    return 15 + (today.month() - 1) / 3 + 1;
}

int HalfYearPreset(const QDate& today)
{
    return today.month() <= 6 ? 20 : 21;
}

}  // namespace datelogic
