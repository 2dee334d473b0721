#include "numutil.h"

#include <QRegularExpression>
#include <QString>
#include <algorithm>
#include <cmath>

namespace {

// Reads x back at 15 significant digits (100.99999999999999 becomes 101),
// then truncates toward zero. Past about 10^13 fifteen digits no longer hold
// the fraction, so the read-back may only mend noise, never move the figure
// by a real part of a unit (620999999999379.5 stays below ...380).
double cut(double x)
{
    if (!std::isfinite(x)) return x;
    const double back = QString::number(x, 'g', 15).toDouble();
    constexpr double kNoise = 0.01;
    return std::trunc(std::fabs(back - x) <= kNoise ? back : x);
}

double roundWith(double value, double decimals, double add)
{
    // Below zero decimals the unit (10, 100, …) is exact where 0.01 is not:
    // the figure is divided by it and multiplied back, so that the result
    // is a whole multiple of the unit.
    const bool tens = decimals < 0;
    const double scale = decimals == 0 ? 1.0 : std::pow(10.0, tens ? -decimals : decimals);
    // + 0.0 turns a negative zero into 0.
    const auto unscale = [&](double x) { return (tens ? x * scale : x / scale) + 0.0; };
    double x = tens ? value / scale : value * scale;
    // A whole figure has nothing to round (every double past 2^52 is one);
    // adding the half first would cost it its last digit at 15 digits.
    if (std::isfinite(x) && x == std::trunc(x)) return unscale(x);
    x += value >= 0 ? add : -add;
    return unscale(cut(x));
}

}  // namespace

double RoundOff(double value, double decimals) { return roundWith(value, decimals, 0.5); }
double RoundUp(double value, double decimals) { return roundWith(value, decimals, 0.9); }
double RoundDown(double value, double decimals) { return roundWith(value, decimals, 0.0); }

bool FitsNumberCell(double value) { return std::isfinite(value) && std::fabs(value) <= kNumberCellLimit; }

QString NumberCellRangeText(const QString& figure)
{
    static_assert(kNumberCellLimit == 999999999999.0, "the message states the limit");
    // The subject particle follows the last syllable: 금액이, 단가가.
    const char16_t last = figure.isEmpty() ? 0 : figure.back().unicode();
    const bool vowelEnd = last >= 0xAC00 && last <= 0xD7A3 && (last - 0xAC00) % 28 == 0;
    return figure + (vowelEnd ? QStringLiteral("가") : QStringLiteral("이"))
           + QStringLiteral(" 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
}

QVariant WholeFigure(double value)
{
    double r = std::round(value);
    // 2^63: the first double that no qint64 holds.
    constexpr double kPast = 9223372036854775808.0;
    if (r >= -kPast && r < kPast) return qint64(r);
    return r;
}

QString WholeFigureText(const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong: return stored.toString();
    default: break;
    }
    bool ok = false;
    const double v = stored.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return QStringLiteral("0");
    const double r = std::round(v);
    return QString::number(r == 0 ? 0.0 : r, 'f', 0);
}

QString PlainFigureText(double value)
{
    if (!std::isfinite(value)) return QStringLiteral("0");
    if (std::fabs(value) < 1e15) return QString::number(value, 'g', 15);
    return QString::number(value, 'f', 0);
}

QString RoundFigureText(const QString& s, int nDec)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) return s;
    if (nDec < 0) nDec = 0;
    const bool neg = s.startsWith(QLatin1Char('-'));
    const QString whole = s.mid(neg ? 1 : 0, dot - (neg ? 1 : 0));
    const QString frac = s.mid(dot + 1);
    if (whole.isEmpty() && frac.isEmpty()) return neg ? QStringLiteral("-") : QString();  // a point alone
    QString kept = whole + frac.left(nDec);
    if (frac.size() > nDec && frac.at(nDec) >= QLatin1Char('5')) {
        qsizetype i = kept.size() - 1;
        for (; i >= 0 && kept.at(i) == QLatin1Char('9'); --i) kept[i] = QLatin1Char('0');
        if (i >= 0)
            kept[i] = QChar(kept.at(i).unicode() + 1);
        else
            kept.prepend(QLatin1Char('1'));
    }
    const qsizetype decimals = qMin<qsizetype>(nDec, frac.size());
    QString newWhole = kept.left(kept.size() - decimals);
    const QString newFrac = kept.right(decimals);
    if (decimals == 0 && newWhole.isEmpty()) newWhole = QStringLiteral("0");
    const bool zero = std::all_of(kept.begin(), kept.end(), [](QChar c) { return c == QLatin1Char('0'); });
    QString out = (neg && !zero ? QStringLiteral("-") : QString()) + newWhole;
    if (decimals > 0) out += QLatin1Char('.') + newFrac;
    return out;
}

QString CutFigureText(const QString& s, int nDec)
{
    const qsizetype dot = s.indexOf(QLatin1Char('.'));
    if (dot < 0) return s;
    if (nDec <= 0) return s.left(dot);
    return s.left(dot + 1 + nDec);
}

bool PastedFigure(const QString& pasted, int decimals, QString* out)
{
    static const QRegularExpression figure(
        QRegularExpression::anchoredPattern(QStringLiteral("-?([0-9]{1,3}(,[0-9]{3})+|[0-9]*)(\\.[0-9]*)?")));
    const QString t = pasted.trimmed();
    if (!figure.match(t).hasMatch()
        || !std::any_of(t.begin(), t.end(), [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }))
        return false;
    QString plain = t;
    plain.remove(QLatin1Char(','));
    if (plain.endsWith(QLatin1Char('.'))) plain.chop(1);
    plain = RoundFigureText(plain, decimals);
    if (plain.startsWith(QLatin1String("-.")))  // "-.5" kept with 1 decimal
        plain.insert(1, QLatin1Char('0'));
    else if (plain.startsWith(QLatin1Char('.')))
        plain.prepend(QLatin1Char('0'));
    if (out) *out = plain;
    return true;
}

QString NotAFigureText() { return QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다."); }
