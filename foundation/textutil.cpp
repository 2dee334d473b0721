/*
 * Formats telephone numbers and cuts, joins and cleans short texts for display and entry. The
 * functions keep no state between calls, so they can be called in any order. The larger ones rest
 * on the small tests and conversions here, so changing what counts as a digit, a null or a control
 * character changes their results too.
 */
#include "textutil.h"

#include <algorithm>

bool IsAllDigits(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

QString FormatTelNoEx(const QString& sTelNo, QString* psLocal)
{
    // Length is measured before stripping: "12-34" returns as typed, while "12-345" is reduced to
    // "12345" and becomes "1-2345".
    if (sTelNo.size() <= 5) return sTelNo;
    QString digits;
    if (IsAllDigits(sTelNo)) {
        digits = sTelNo;
    } else {
        for (QChar c : sTelNo)
            if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    }
    if (digits.size() <= 4) return digits;

    QString area;
    // "02" is tested first, or "0212345678" would split as "021-234-5678" instead of
    // "02-1234-5678".
    if (digits.startsWith(QLatin1String("02"))) area = digits.left(2);
    else if (digits.size() >= 9 && digits.at(0) == QLatin1Char('0')) area = digits.left(3);

    const QString last4 = digits.right(4);
    const qsizetype middleLen = digits.size() - area.size() - 4;
    if (!area.isEmpty()) {
        // "021234" would give "02--1234": such numbers stay as plain digits.
        if (middleLen <= 0) return digits;
        const QString local = digits.mid(area.size(), middleLen) + QLatin1Char('-') + last4;
        if (psLocal) *psLocal = local;
        return area + QLatin1Char('-') + local;
    }
    // With no area code and at least five digits, the middle part has one digit or more here.
    const QString result = digits.left(middleLen) + QLatin1Char('-') + last4;
    if (psLocal) *psLocal = result;
    return result;
}

QString NullToStr(const QVariant& v)
{
    if (!v.isValid() || v.isNull()) return {};
    return v.toString();
}

QString GetFirstWord(const QString& s)
{
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    if (blank < 0) return {};
    return s.left(blank + 1).trimmed();
}

QString GetAfterFirstSpace(const QString& s)
{
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    return blank < 0 ? s : s.mid(blank + 1);
}

QString OutsideListText(const QString& value)
{
    return value.isEmpty() ? QStringLiteral("??") : value + QStringLiteral(" ??");
}

QString AppendParen(const QString& s, const QVariant& extra)
{
    const QString e = NullToStr(extra);
    if (e.isEmpty()) return s;
    return s + QLatin1Char('(') + e + QLatin1Char(')');
}

bool IsControlChar(QChar c)
{
    const ushort u = c.unicode();
    return u < 32 || u == 127;
}

QString StripControlChars(const QString& s, bool multiLine)
{
    QString out;
    out.reserve(s.size());
    for (QChar c : s) {
        if (IsControlChar(c) && !(multiLine && (c == QLatin1Char('\n') || c == QLatin1Char('\t')))) continue;
        out += c;
    }
    return out;
}

void KeptEnds(const QString& before, const QString& now, qsizetype* head, qsizetype* tail)
{
    const qsizetype n = std::min(before.size(), now.size());
    // The tail stops at n - h so no character counts twice: "aa" to "aaa" gives head 2, tail 0,
    // leaving one inserted "a".
    qsizetype h = 0, t = 0;
    while (h < n && before.at(h) == now.at(h)) ++h;
    while (t < n - h && before.at(before.size() - 1 - t) == now.at(now.size() - 1 - t)) ++t;
    *head = h;
    *tail = t;
}
