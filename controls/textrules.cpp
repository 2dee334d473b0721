/*
 * Turns the texts of input boxes into their accepted or shown form, without a widget and without
 * state between calls. parseNumber decides what counts as a number, and the number functions build
 * on it. FigureText chooses between two ways to write a figure: FormatNumber goes through a double
 * and rounds, while RegroupNumberText moves only characters and so keeps digits a double would
 * lose. FilterInsert and KindAcceptsChar decide what may enter a box, and LiveFormat then reshapes
 * the whole text and corrects the caret.
 */
#include "textrules.h"

#include "numutil.h"

#include <QTime>
#include <algorithm>
#include <cmath>

namespace textrules {

namespace {
// Splits a numeric text; false when it is not one.
bool parseNumber(const QString& raw, double* value)
{
    const QString s = raw.trimmed();
    if (s.isEmpty()) return false;
    qsizetype i = 0;
    bool neg = false;
    if (s.at(0) == QLatin1Char('-') || s.at(0) == QLatin1Char('+')) {
        neg = s.at(0) == QLatin1Char('-');
        ++i;
    }
    QString digits;
    bool anyDigit = false;
    bool sawPoint = false;
    bool lastComma = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        // isDigit also accepts the digits of other scripts; the bound keeps to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            digits += c;
            anyDigit = true;
            lastComma = false;
        } else if (c == QLatin1Char(',') && !sawPoint && anyDigit) {
            // A comma needs a digit before it and no point yet, but group sizes are not checked:
            // "1,2" reads as 12. One at the very end ("12,") makes the text no number.
            lastComma = true;
        } else if (c == QLatin1Char('.') && !sawPoint) {
            sawPoint = true;
            digits += c;
            lastComma = false;
        } else {
            return false;
        }
    }
    // A sign or a point alone is refused here.
    if (!anyDigit || lastComma) return false;
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // A figure too large for a double also fails here and counts as not numeric; NumberTextFits
    // then judges it by its digit count.
    if (!ok) return false;
    if (value) *value = neg ? -v : v;
    return true;
}
}  // namespace

bool IsNumeric(const QString& s)
{
    return parseNumber(s, nullptr);
}

double NumericValue(const QString& s)
{
    double v = 0;
    return parseNumber(s, &v) ? v : 0.0;
}

double LeadingValue(const QString& raw)
{
    const QString s = raw.trimmed();
    qsizetype i = 0;
    QString num;
    if (i < s.size() && (s.at(i) == QLatin1Char('-') || s.at(i) == QLatin1Char('+'))) num += s.at(i++);
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isDigit() && c.unicode() < 128)
            num += c;
        else if (c == QLatin1Char('.') && !point) {
            point = true;
            num += c;
        } else
            break;
    }
    bool ok = false;
    const double v = num.toDouble(&ok);
    return ok ? v : 0.0;
}

namespace {
// "1234567" -> "1,234,567": the whole digits of a figure, grouped by threes.
QString groupThousands(QString intPart)
{
    // Works from the right, so each insertion leaves the positions still to come valid: "1234567"
    // takes commas at 4 and then at 1. Stopping at 0 keeps "123456" from starting with a comma.
    for (qsizetype pos = intPart.size() - 3; pos > 0; pos -= 3) intPart.insert(pos, QLatin1Char(','));
    return intPart;
}
}  // namespace

QString FormatNumber(double value, bool separators, int nDec)
{
    if (nDec < 0) nDec = 0;
    const double scale = std::pow(10.0, nDec);
    double r = std::round(std::fabs(value) * scale) / scale;  // halves away from zero
    // A negative value that rounds to zero loses its minus: -0.004 with two decimals shows "0.00".
    const bool neg = value < 0 && r != 0.0;
    QString body = QString::number(r, 'f', nDec);
    if (separators) {
        // Only the whole part is grouped: 1234.5 with two decimals is "1234.50", then "1,234" plus
        // ".50".
        const qsizetype dot = body.indexOf(QLatin1Char('.'));
        const QString frac = dot < 0 ? QString() : body.mid(dot);
        body = groupThousands(dot < 0 ? body : body.left(dot)) + frac;
    }
    return neg ? QLatin1Char('-') + body : body;
}

bool NumberTextFits(const QString& s)
{
    double v = 0;
    if (parseNumber(s, &v)) return FitsNumberCell(v);
    // Not read as a number: past the range only by its count of whole digits.
    static const qsizetype maxDigits = QString::number(kNumberCellLimit, 'f', 0).size();
    qsizetype digits = 0;
    for (QChar c : s) {
        if (c == QLatin1Char('.')) break;
        // Leading zeros do not make a figure larger, so "007x" counts one digit. Commas and other
        // characters are passed over.
        if (c.unicode() >= '0' && c.unicode() <= '9' && (digits > 0 || c != QLatin1Char('0'))) ++digits;
    }
    return digits <= maxDigits;
}

QString RegroupNumberText(const QString& raw, bool separators)
{
    // Strips the old commas first, since they may stand in the wrong places after an edit. A plus
    // sign and surplus leading zeros go too, but decimals are never rounded: "+007.50" becomes
    // "7.50".
    QString s = raw.trimmed();
    s.remove(QLatin1Char(','));
    QString sign;
    if (s.startsWith(QLatin1Char('-')) || s.startsWith(QLatin1Char('+'))) {
        if (s.at(0) == QLatin1Char('-')) sign = QStringLiteral("-");
        s.remove(0, 1);
    }
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    QString intPart = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0'))) intPart.remove(0, 1);
    // Gives ".5" its zero, so that it shows as "0.5".
    if (intPart.isEmpty()) intPart = QStringLiteral("0");
    return sign + (separators ? groupThousands(intPart) : intPart) + frac;
}

QString FigureText(const QString& text, bool separators, int nDec)
{
    if (!IsNumeric(text)) return text;
    // Has to come before FormatNumber, because past the range the digits are kept as typed and
    // nDec is not applied.
    if (!NumberTextFits(text)) return RegroupNumberText(text, separators);
    return FormatNumber(NumericValue(text), separators, nDec);
}

// Picks the new text first, then moves the caret by comparing lengths. In the branch for a point
// without decimals, the "0" appended for the test lets a point with no digits pass too, so "."
// becomes "0." and typing can go on.
LiveResult LiveFormat(const QString& text, int caret, int nDecPlace)
{
    LiveResult r;
    const qsizetype p = text.indexOf(QLatin1Char('.')) + 1;  // 1-based, 0 none
    const qsizetype n = text.size();
    qsizetype surplus = 0;
    // Counts the digits beyond the allowed decimals: "12.345" with two places has p = 3 and n = 6,
    // so surplus is 1. The extra digit is cut off before formatting, not rounded in, and "12.34"
    // remains.
    if (nDecPlace > 0 && p > 0) surplus = n - p - nDecPlace;
    QString newText;
    if (surplus > 0) {
        newText = FigureText(text.left(n - surplus), true, nDecPlace);
    } else if (text == QLatin1String("-") || text == QLatin1String("-0")) {
        // FormatNumber would turn "-0" into "0", and "-0.5" could then not be typed from left to
        // right.
        newText = text;
    } else if (nDecPlace <= 0 && text.contains(QLatin1Char('.')) && IsNumeric(text + QLatin1Char('0'))) {
        // A point typed where the box keeps no decimals: its digits stay as
        // typed until the box, left, rounds the figure; the whole part is grouped.
        newText = RegroupNumberText(text, true);
    } else {
        newText = FigureText(text, true, nDecPlace);
    }
    r.text = newText;
    r.caret = caret;
    if (newText == text) return r;
    r.changed = true;
    if (newText.size() > text.size()) {
        // Growth usually means a new comma: "1234" with the caret at 4 becomes "1,234" with the
        // caret at 5. Where decimals were appended ("1" to "1.00") the caret stays behind the
        // typed digit.
        const bool decimalsAppended = nDecPlace > 0 && !text.contains(QLatin1Char('.'));
        if (!decimalsAppended) r.caret = caret + 1;
    } else if (newText.size() < text.size()) {
        // A comma has gone: "1,23" with the caret at 4 becomes "123" with the caret at 3. After a
        // cut of surplus decimals the caret stays, and the bound below pulls it back to the end if
        // needed.
        if (surplus <= 0) r.caret = qMax(0, caret - 1);
    }
    r.caret = qBound(0, r.caret, int(newText.size()));
    return r;
}

bool KindAcceptsChar(int nAcceptType, QChar c, bool minusAllowed, bool pointAllowed)
{
    const ushort u = c.unicode();
    // Backspace and Enter add no character to the text, so they pass for every kind, even the
    // digit-only ones.
    if (u == 8 || u == 13) return true;
    const bool digit = u >= '0' && u <= '9';
    switch (nAcceptType) {
    case 1:
        if (u == '-') return minusAllowed;
        if (u == '.') return pointAllowed;
        return digit;
    case 3:
    case 4:
    case 5: return digit;
    case 2: return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    default: return !IsControlChar(c);
    }
}

QString CleanNumberText(const QString& s)
{
    const QString t = s.trimmed();
    // A text that already reads as a number is returned with its commas and decimals untouched.
    if (t.isEmpty() || IsNumeric(t)) return t;
    QString out;
    bool point = false;
    for (QChar c : t) {
        const ushort u = c.unicode();
        if (u >= '0' && u <= '9') out += c;
        else if (u == '-' && out.isEmpty()) out += c;
        else if (u == '.' && !point) {
            point = true;
            out += c;
        }
    }
    // Remains such as "", "-" or "." become "0", and so does any zero: "x0.00" leaves "0.00" and
    // returns "0".
    if (!IsNumeric(out) || NumericValue(out) == 0.0) return QStringLiteral("0");
    return out;
}

QChar ConvertCaseChar(int nAcceptType, int nConvertCase, QChar c)
{
    // The kinds 1, 3, 4 and 5 take no letters, so there is no case to convert.
    if (nAcceptType >= 1 && nAcceptType <= 5 && nAcceptType != 2) return c;
    if (nConvertCase == 1) return c.toUpper();
    if (nConvertCase == 2) return c.toLower();
    return c;
}

QString FilterInsert(int nAcceptType, int nConvertCase, const QString& current, int selStart,
                     int selLen, const QString& inserted, bool* droppedSome, int nDecPlace)
{
    // Minus and point are looked for in what remains after the replacement, so one inside the
    // selected span does not block a new one.
    QString rest = current;
    rest.remove(selStart, selLen);
    const bool number = nAcceptType == 1;
    QString out;
    bool dropped = false;
    bool point = false;
    for (QChar c : inserted) {
        // Stands before KindAcceptsChar, which lets 8 and 13 pass.
        if (IsControlChar(c)) {  // no control characters from a paste
            dropped = true;
            continue;
        }
        if (number && c == QLatin1Char(',')) continue;  // grouping, not a character of the figure
        // Handled here because KindAcceptsChar, called below without pointAllowed, would refuse
        // the point. A second point is dropped but the digits after it still join: "1.2.3"
        // collects as "1.23".
        if (number && c == QLatin1Char('.')) {
            if (point)
                dropped = true;
            else
                out += c;
            point = true;
            continue;
        }
        // The place where this character would land, counting those already accepted. In "5-" put
        // in at the start the minus would land at 1 and is dropped.
        const int pos = selStart + int(out.size());
        const bool minusOk = pos == 0 && !rest.contains(QLatin1Char('-')) && !out.contains(QLatin1Char('-'));
        if (!KindAcceptsChar(nAcceptType, c, minusOk)) {
            dropped = true;
            continue;
        }
        out += ConvertCaseChar(nAcceptType, nConvertCase, c);
    }
    if (point) {
        // A point alone (typed) is no figure to round yet.
        if (nDecPlace > 0 && out != QLatin1String(".")) out = RoundFigureText(out, nDecPlace);
        if (out.contains(QLatin1Char('.')) && rest.contains(QLatin1Char('.'))) {
            out.clear();
            dropped = true;
        }
    }
    if (droppedSome) *droppedSome = dropped;
    return out;
}

void TakeLeftoverZero(const QString& current, int& at, int& len, const QString& inserted)
{
    // Only a digit or a point takes the zero's place; a text beginning with a minus leaves the
    // span alone.
    if (inserted.isEmpty() || !(inserted.at(0).isDigit() || inserted.at(0) == QLatin1Char('.'))) return;
    const qsizetype dot = current.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? current : current.left(dot);
    int zero = -1;
    if (whole == QLatin1String("0"))
        zero = 0;
    else if (whole == QLatin1String("-0"))
        zero = 1;
    // Only the zero of a zero figure is left over; 0.5's zero is its own.
    const bool zeroFigure = std::all_of(current.begin(), current.end(), [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('.') || c == QLatin1Char('-');
    });
    // Besides figures that are not zero, this leaves spans that end in the decimals or before the
    // minus of "-0".
    if (zero < 0 || !zeroFigure || at + len > whole.size() || at + len < zero) return;
    // With "0.00" and the caret at 0, "15" gets the span [0, 1) and the text becomes "15.00". With
    // "-0" and the caret at 2 the span is [1, 2), so the minus stays.
    const int end = qMax(at + len, zero + 1);
    at = qMin(at, zero);
    len = end - at;
}

QString FormatTelNo(const QString& s)
{
    // Short texts come back untouched, other characters included; longer ones are reduced to their
    // digits.
    if (s.size() <= 5) return s;
    QString r;
    bool allDigits = !s.isEmpty();
    for (QChar c : s)
        if (!(c.unicode() >= '0' && c.unicode() <= '9')) allDigits = false;
    if (IsNumeric(s) && allDigits) {
        r = s;
    } else {
        for (QChar c : s)
            if (c.unicode() >= '0' && c.unicode() <= '9') r += c;
    }
    if (r.size() > 4) {
        // L is the length of the prefix, 0 for none. The last four digits form the end and the
        // middle takes the rest: "01012345678" has L = 3 and middle = 4 and gives "010-1234-5678",
        // while "15881234" has no prefix and gives "1588-1234".
        int L = 0;
        if (r.startsWith(QLatin1String("02")))
            L = 2;
        else if (r.startsWith(QLatin1String("0505")))
            L = 4;
        else if (r.startsWith(QLatin1Char('0')) && r.size() > 8)
            L = 3;
        const qsizetype middle = r.size() - L - 4;
        if (L > 0) {
            if (middle <= 0) return r;  // no middle part: leave the digits alone
            return r.left(L) + QLatin1Char('-') + r.mid(L, middle) + QLatin1Char('-') + r.right(4);
        }
        return r.left(r.size() - 4) + QLatin1Char('-') + r.right(4);
    }
    return r;
}

QString FormatTime(const QString& s, bool* bad, QString* badText)
{
    if (bad) *bad = false;
    QString t;
    switch (s.size()) {
    case 1:
    case 2:
        // One or two characters are an hour: "9" becomes "09:00".
        t = (IsNumeric(s) ? FormatNumber(NumericValue(s), false, 0).rightJustified(2, QLatin1Char('0')) : s)
            + QStringLiteral(":00");
        break;
    case 4: t = s.left(2) + QLatin1Char(':') + s.right(2); break;
    // Whatever stands third in five characters is replaced by the colon, so "09.30" reads as
    // "09:30".
    case 5: t = s.at(2) == QLatin1Char(':') ? s : s.left(2) + QLatin1Char(':') + s.right(2); break;
    default: return QString();
    }
    // The pattern alone does not make a time; QTime rejects hours above 23 and minutes above 59.
    // badText then carries the completed form, "25:00" for "25".
    const QTime tm = QTime::fromString(t, QStringLiteral("HH:mm"));
    if (tm.isValid()) return tm.toString(QStringLiteral("HH:mm"));
    if (bad) *bad = true;
    if (badText) *badText = t;
    return QString();
}

QString FormatTenDigits(const QString& s)
{
    QString d = s;
    // Dashes go first, so a text already in the pattern can be passed in again.
    d.remove(QLatin1Char('-'));
    if (d.isEmpty() || !IsNumeric(d)) return d;
    // IsNumeric also lets signs, commas and points through, and the pattern would cut those up as
    // if they were digits.
    bool allDigits = true;
    for (QChar c : d)
        if (!(c.unicode() >= '0' && c.unicode() <= '9')) allDigits = false;
    if (!allDigits) return d;
    d = d.rightJustified(10, QLatin1Char('0'));
    // Digits beyond ten widen the first group: "1234567" is padded to "000-123-4567", while twelve
    // digits are split 5-3-4.
    const qsizetype head = d.size() - 7;
    return d.left(head) + QLatin1Char('-') + d.mid(head, 3) + QLatin1Char('-') + d.right(4);
}

}  // namespace textrules
