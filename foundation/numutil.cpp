#include "numutil.h"

#include <QString>
#include <cmath>

namespace {

double scaleOf(double decimals) { return decimals == 0 ? 1.0 : std::pow(10.0, decimals); }

// Reads x back at 15 significant digits (100.99999999999999 becomes 101),
// then truncates toward zero.
double cut(double x)
{
    if (!std::isfinite(x)) return x;
    return std::trunc(QString::number(x, 'g', 15).toDouble());
}

double roundWith(double value, double decimals, double add)
{
    const double scale = scaleOf(decimals);
    double x = value * scale;
    x += value >= 0 ? add : -add;
    // + 0.0 turns a negative zero into 0.
    return cut(x) / scale + 0.0;
}

}  // namespace

double RoundOff(double value, double decimals) { return roundWith(value, decimals, 0.5); }
double RoundUp(double value, double decimals) { return roundWith(value, decimals, 0.9); }
double RoundDown(double value, double decimals) { return roundWith(value, decimals, 0.0); }

bool FitsNumberCell(double value) { return std::isfinite(value) && std::fabs(value) <= kNumberCellLimit; }

QString NumberCellRangeText(const QString& figure)
{
    static_assert(kNumberCellLimit == 999999999999.0, "the message states the limit");
    return figure + QStringLiteral("이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
}
