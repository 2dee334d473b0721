/*
 * Turns typed dates into stored date texts and does calendar arithmetic on them. Completion first
 * builds a candidate text from the digits and the clock's today, then lets the strict parser
 * decide whether such a day exists, so the building steps need no range checks. The year functions
 * go through the same parser and give an empty text for input it rejects.
 */
#include "dateutil.h"

#include "appglobals.h"
#include "seams.h"
#include "textutil.h"

#include <QStringList>

namespace {

QString pad(qint64 n, int width) { return QString::number(n).rightJustified(width, QLatin1Char('0')); }

// Lays a number into a pattern of '0' places from the right, zeros in front,
// keeping the pattern's separators ("0000-00-00").
QString layout(const QString& digits, const QString& pattern)
{
    // Counts the places first, since they set how far the number is padded: "101" in "-00-00" has
    // four, becomes "0101" and comes out as "-01-01". Callers pass no more digits than there are
    // places.
    int places = 0;
    for (QChar c : pattern)
        if (c == QLatin1Char('0')) ++places;
    // Leading zeros carry no meaning once the text is read as a number.
    QString d = QString::number(digits.toLongLong()).rightJustified(places, QLatin1Char('0'));
    QString out;
    int i = 0;
    for (QChar c : pattern) {
        if (c == QLatin1Char('0')) out += d.at(i++);
        else out += c;
    }
    return out;
}

// The whole written forms of a date that count as dates besides YYYY-MM-DD.
QDate recognise(const QString& s)
{
    // The single-letter forms also take one-digit months and days, such as "2004/1/5".
    static const QStringList formats = {
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("yyyy-M-d"), QStringLiteral("yyyy/M/d"),
        QStringLiteral("yyyy.M.d"),
    };
    for (const QString& f : formats) {
        const QDate d = QDate::fromString(s, f);
        if (d.isValid()) return d;
    }
    return {};
}

}  // namespace

QDate DateFromText(const QString& sDate)
{
    // Nothing is trimmed: a date with a blank before it has 11 characters and is invalid.
    if (sDate.size() != 10) return {};
    return QDate::fromString(sDate, QStringLiteral("yyyy-MM-dd"));
}

QString DateToText(const QDate& date)
{
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

bool IsDateText(const QString& sDate) { return DateFromText(sDate).isValid(); }

bool CompleteTypedDate(const QString& sTyped, QString* sResult)
{
    // Read once, so that year, month and day of one completion come from the same day.
    const QDate today = seam::clock().today();
    const qsizetype len = sTyped.size();
    QString candidate = sTyped;
    const bool digits = IsAllDigits(sTyped);
    if (digits && (len == 1 || len == 2)) {
        const int day = sTyped.toInt();
        // Starting from day 1 keeps the step back a month free of day clamping, and it crosses the
        // year: "28" typed on 3 January 2024 gives 2023-12-28.
        QDate month(today.year(), today.month(), 1);
        if (day >= 25 && today.day() <= 5) month = month.addMonths(-1);
        // The day is not checked here; "31" in a 30-day month or "0" gives a text that fails to
        // parse below.
        candidate = month.toString(QStringLiteral("yyyy-MM-")) + pad(day, 2);
    } else if (digits && (len == 3 || len == 4)) {
        candidate = QString::number(today.year()) + layout(sTyped, QStringLiteral("-00-00"));
    } else if (digits && len == 6) {
        // "040101" becomes "04-01-01" and, with the century in front, "2004-01-01".
        candidate = QStringLiteral("20") + layout(sTyped, QStringLiteral("00-00-00"));
    } else if (digits && len == 8) {
        candidate = layout(sTyped, QStringLiteral("0000-00-00"));
    }
    QDate d = DateFromText(candidate);
    // Only a text left as typed gets the looser forms; a candidate built from digits that names no
    // real day stays a failure.
    if (!d.isValid() && candidate == sTyped) d = recognise(sTyped);
    if (!d.isValid()) return false;
    if (sResult) *sResult = DateToText(d);
    return true;
}

QString DateFormatBoxText(const QString& sTyped)
{
    const QStringList lines = {
        QStringLiteral("[") + sTyped + QStringLiteral("]는 날짜형식이 아닙니다.") + QString(13, QLatin1Char(' ')),
        QString(),
        QStringLiteral(" 가능한 형식은 아래와 같습니다."),
        QString(),
        QStringLiteral("   * 2004-01-01"),
        QStringLiteral("   * 20040101"),
        QStringLiteral("   * 040101"),
        QStringLiteral("   * 0101"),
        QStringLiteral("   * 101 (※10월1일은 1001)"),
        QStringLiteral("   * 1 (당월의 일자지정시)"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

bool MyFormatDate(QString& sDate)
{
    // A separate result keeps the typed text intact for the box below.
    QString result;
    if (CompleteTypedDate(sDate, &result)) {
        sDate = result;
        return true;
    }
    seam::messages().show(DateFormatBoxText(sDate), AppTitle(), seam::kOkOnly | seam::kInformation);
    return false;
}

// Month 2 of 2024 goes from 1 January two months on to 1 March, and one day back is 2024-02-29.
// The month is read as a decimal number and its fraction cut off, so "2.0" works as well.
QString GetLastDayOfMonth(const QString& sYear, const QString& sMonth)
{
    bool okY = false, okM = false;
    const int year = sYear.trimmed().toInt(&okY);
    const double month = sMonth.trimmed().toDouble(&okM);
    if (!okY || !okM) return {};
    // The day before the first of the following month (month 13 is January next year).
    const QDate first = QDate(year, 1, 1).addMonths(int(month));
    return DateToText(first.addDays(-1));
}

QString GetWeekdayName(const QDate& date, bool bAbbrev)
{
    static const char16_t* const kNames[] = {u"월", u"화", u"수", u"목", u"금", u"토", u"일"};
    if (!date.isValid()) return {};
    // Qt counts weekdays from Monday as 1 to Sunday as 7, which is the order of the names.
    const QString day = QString::fromUtf16(kNames[date.dayOfWeek() - 1]);
    return bAbbrev ? day : day + QStringLiteral("요일");
}

QString MoveDateToYear(const QString& sDate, int nYear)
{
    const QDate d = DateFromText(sDate);
    if (!d.isValid()) return {};
    // Passes on only the year difference, so the leap day rule stays in one place.
    return AddYearsToDate(sDate, nYear - d.year());
}

QString AddYearsToDate(const QString& sDate, int nYears)
{
    const QDate d = DateFromText(sDate);
    if (!d.isValid()) return {};
    // Clamp the day to the month's length: 29 February into a common year is the 28th.
    const QDate first(d.year() + nYears, d.month(), 1);
    // Fails when the sum lands on year 0, which QDate does not have.
    if (!first.isValid()) return {};
    return DateToText(QDate(first.year(), first.month(), qMin(d.day(), first.daysInMonth())));
}
