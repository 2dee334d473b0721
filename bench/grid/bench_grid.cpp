// Grid figures: filling 12 columns, inserting 1,000 groups of subtotals, a
// header-click sort and the recalculation after one edit under a column SUM,
// each against a baseline measured in the same run, for N and 2N rows.
#include "spreadservices.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardItemModel>
#include <cstdio>
#include <random>
#include <vector>

using namespace grid;

namespace {
constexpr int kCols = 12;

struct Figures {
    double fill = 0, fillBase = 0, subtotal = 0, sort = 0, sortBase = 0, recalc = 0, recalcBase = 0;
};

QString cellText(int r, int c, int groups, int rows)
{
    if (c == 1) return QStringLiteral("G%1").arg((r - 1) / std::max(1, rows / groups), 5, 10, QLatin1Char('0'));
    return QString::number((r * 7919 + c * 104729) % 100000);
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

Figures run(int rows)
{
    Figures f;
    const int groups = 1000;
    std::vector<QString> texts;
    texts.reserve(size_t(rows) * kCols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) texts.push_back(cellText(r, c, groups, rows));

    {   // baseline: a plain item model (left undeleted: its destructor is quadratic after a sort)
        QStandardItemModel& m = *new QStandardItemModel(rows, kCols);
        QElapsedTimer t;
        t.start();
        size_t i = 0;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < kCols; ++c) m.setItem(r, c, new QStandardItem(texts[i++]));
        f.fillBase = ms(t);
        t.start();
        m.sort(1);
        f.sortBase = ms(t);
    }

    SpreadGrid g;
    g.setMaxCols(kCols);
    CommonSpreadDesign(&g, true, true, true, true, true);
    for (int c = 2; c <= kCols; ++c) SetSpreadNumberCell(&g, c, 0, false, -1, true);
    SpreadSheet* s = g.sheet();
    QElapsedTimer t;
    t.start();
    s->setRedraw(false);
    g.setMaxRows(rows);
    size_t i = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) s->setText(c, r, texts[i++]);
    s->setRedraw(true);
    f.fill = ms(t);

    AddSpreadTotalRow(&g, 1, true, QStringLiteral("[합 계]"));
    for (int c = 2; c <= kCols; ++c) SetSpreadSumFormula(&g, c);
    t.start();
    QVector<int> sumCols;
    for (int c = 2; c <= kCols; ++c) sumCols << c;
    InsertSubTotal(&g, 1, sumCols, int(sumCols.size()) - 1, 1, 0, 1, true, 0, false, 0, false, 0, true, false, 0,
                   QStringLiteral("[소 계]"), 0, false, 0);
    f.subtotal = ms(t);

    // Sort a copy without subtotals, as a list would be sorted by a header click.
    SpreadGrid h;
    h.setMaxCols(kCols);
    for (int c = 2; c <= kCols; ++c) SetSpreadNumberCell(&h, c, 0, false, -1, true);
    h.sheet()->setRedraw(false);
    h.setMaxRows(rows);
    i = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) h.sheet()->setText(c, r, texts[i++]);
    h.sheet()->setRedraw(true);
    h.setUserColSort(true);
    t.start();
    h.userSort(2, true);
    f.sort = ms(t);

    // Recalculation: a total row summing column 3 over every row; one edit.
    h.sheet()->appendRows(1);
    SetSpreadSumFormula(&h, 3);
    const int reps = 50;
    t.start();
    for (int k = 0; k < reps; ++k) h.sheet()->setValue(3, 1 + (k * 997) % rows, k);
    f.recalc = ms(t) / reps;
    std::vector<double> plain(static_cast<size_t>(rows), 0.0);
    for (int r = 0; r < rows; ++r) plain[size_t(r)] = h.sheet()->value(3, r + 1);
    volatile double sink = 0;
    t.start();
    for (int k = 0; k < reps; ++k) {
        plain[size_t((k * 997) % rows)] = k;
        double sum = 0;
        for (double v : plain) sum += v;
        sink = sink + sum;
    }
    f.recalcBase = ms(t) / reps;
    return f;
}

void line(const char* what, double a, double base, double a2)
{
    std::printf("%-28s %10.2f ms  baseline %9.2f ms  ratio %5.2f   2x rows: %10.2f ms  growth %5.2f\n", what, a,
                base, base > 0 ? a / base : 0, a2, a > 0 ? a2 / a : 0);
}
}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    if (argc > 1) rows = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
    InitGridStyle();
    std::printf("grid benchmark: %d and %d rows x %d columns\n", rows, rows * 2, kCols);
    const Figures a = run(rows);
    const Figures b = run(rows * 2);
    line("fill", a.fill, a.fillBase, b.fill);
    line("InsertSubTotal (1000 groups)", a.subtotal, a.fillBase, b.subtotal);
    line("header-click sort", a.sort, a.sortBase, b.sort);
    line("recalc after one edit", a.recalc, a.recalcBase, b.recalc);
    std::printf("baselines: fill and sort = QStandardItemModel, InsertSubTotal = the same fill, recalc = plain loop\n");
    return 0;
}
