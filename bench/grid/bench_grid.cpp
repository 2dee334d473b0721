// Grid figures for N and 2N rows x 12 columns (a text key and 11 number
// columns): filling, a header-click sort, InsertSubTotal over 1,000 groups,
// the recalculation after one edit under a column SUM, and a styled sheet
// refreshed 20 times (time, extras pool and heap). Each baseline does the
// same work by the plainest means: per-column vectors of the same texts and
// parsed numbers. Medians of alternating runs after a warm-up.
#include "benchutil.h"
#include "spreadservices.h"

#include <QApplication>
#include <charconv>
#include <cstdio>
#include <memory>
#include <numeric>
#include <vector>

using namespace grid;

namespace {
constexpr int kCols = 12;
constexpr int kGroups = 1000;
constexpr int kRuns = 5;

// Rows count from 0 here and from 1 in the grid, and nums[c - 2] holds grid column c: nums[0] is
// column 2, nums[1] is column 3.
struct Plain {
    std::vector<QString> key;                  // column 1
    std::vector<std::vector<double>> nums;     // columns 2..12
};

QString cellText(int r, int c, int rows)
{
    // Equal keys lie together and rise down the sheet, as grouping by key change needs. With
    // 100,000 rows a group has 100 rows: rows 1 to 100 are "G00000", row 101 is "G00001". The max
    // keeps the divisor at 1 or more.
    if (c == 1) return QStringLiteral("G%1").arg((r - 1) / std::max(1, rows / kGroups), 5, 10, QLatin1Char('0'));
    // Scatters the values so that the sort has real work. Row 1, column 2 gives 217377 % 100000 =
    // 17377 and row 2 gives 25296. As 7919 shares no factor with 100000, a column repeats a value
    // only after 100,000 rows.
    return QString::number((r * 7919 + c * 104729) % 100000);
}

// The cheapest parse of the plain digits the benchmark holds (no separators).
double toDouble(const QString& t)
{
    char buf[32];
    // Text beyond 31 characters would be cut off to fit the buffer; the generated numbers have at
    // most five digits.
    const qsizetype n = std::min<qsizetype>(t.size(), 31);
    for (qsizetype i = 0; i < n; ++i) buf[i] = char(t[i].unicode());
    // Stays 0 when from_chars finds no number, for instance in an empty text.
    double v = 0;
    std::from_chars(buf, buf + n, v);
    return v;
}

// The baseline fill: the same texts into per-column vectors, numbers parsed.
void plainFill(Plain& p, const std::vector<QString>& texts, int rows)
{
    // assign both resizes and overwrites, so a Plain left sorted or regrouped by an earlier step
    // is fully replaced.
    p.key.assign(size_t(rows), QString());
    p.nums.assign(kCols - 1, std::vector<double>(size_t(rows), 0.0));
    size_t i = 0;
    for (int r = 0; r < rows; ++r) {
        // The running index relies on the order in which run() builds the texts: row by row, the
        // key first and then its 11 numbers. gridFill reads them in the same order.
        p.key[size_t(r)] = texts[i++];
        for (int c = 0; c < kCols - 1; ++c) p.nums[size_t(c)][size_t(r)] = toDouble(texts[i++]);
    }
}

std::unique_ptr<SpreadGrid> makeGrid()
{
    auto g = std::make_unique<SpreadGrid>();
    g->setMaxCols(kCols);
    CommonSpreadDesign(g.get(), true, true, true, true, true);
    // Column 1 keeps its text type because it holds the group key.
    for (int c = 2; c <= kCols; ++c) SetSpreadNumberCell(g.get(), c, 0, false, -1, true);
    return g;
}

void gridFill(SpreadGrid& g, const std::vector<QString>& texts, int rows)
{
    SpreadSheet* s = g.sheet();
    // Redraw stays off during the fill so that the view does not have to follow each of the rows x
    // 12 cell writes.
    s->setRedraw(false);
    // The rows are created before the first setText, which addresses them by number from 1.
    g.setMaxRows(rows);
    size_t i = 0;
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) s->setText(c, r, texts[i++]);
    s->setRedraw(true);
}

// Each Pair holds the time of the grid (ours) and of its baseline (base). The memory and pool
// fields are single readings taken outside the timed runs.
struct Figures {
    bench::Pair fill, sort, modelSort, subtotal, recalc, styleCells, styleRows;
    double memMb = 0;
    size_t poolCells = 0, poolRows = 0;
    double styledHeapMb = 0;
};

// A styled register refreshed 20 times: the sheet emptied, refilled and
// coloured, every cell one of two looks (cell by cell), or every row (one call
// a row). The baseline keeps one colour a cell in a plain vector.
void styledRefresh(Figures& f, int rows)
{
    constexpr int kRefresh = 20;
    const CellStyle lookA = StyleBack(QColor(255, 230, 230)), lookB = StyleBack(QColor(230, 230, 255));
    std::unique_ptr<SpreadSheet> m;
    std::vector<QRgb> plain;
    // Starts from a new sheet, so pool entries and heap from one measurement do not carry over
    // into the next.
    auto prepare = [&] {
        m = std::make_unique<SpreadSheet>();
        m->setMaxCols(kCols);
        plain.clear();
    };
    auto base = [&] {
        for (int k = 0; k < kRefresh; ++k) {
            plain.assign(size_t(rows) * kCols, 0);
            for (int r = 0; r < rows; ++r)
                for (int c = 0; c < kCols; ++c) plain[size_t(r) * kCols + size_t(c)] = (r % 2 ? lookA : lookB).back.rgb();
        }
    };
    auto refill = [&](bool byRow) {
        for (int k = 0; k < kRefresh; ++k) {
            m->setRedraw(false);
            // Dropping all rows before adding them again makes each pass style new rows. The pool
            // size read after 20 passes therefore shows whether entries of dropped rows pile up.
            m->setMaxRows(0);
            m->setMaxRows(rows);
            for (int r = 1; r <= rows; ++r) {
                const CellStyle& st = r % 2 ? lookA : lookB;
                // Column -1 addresses the whole row, so this is one call where the other branch
                // makes 12.
                if (byRow) m->applyStyle(-1, r, st);
                else
                    for (int c = 1; c <= kCols; ++c) m->applyStyle(c, r, st);
            }
            m->setRedraw(true);
        }
    };
    f.styleCells = bench::compare(kRuns, [&] { refill(false); }, base, prepare);
    f.styleRows = bench::compare(kRuns, [&] { refill(true); }, base, prepare);
    // The pool is read on a sheet of its own, filled by exactly one refill of 20 passes and not by
    // the repeated timed runs.
    prepare();
    refill(true);
    f.poolRows = m->extPoolSize();
    prepare();
    // Read after prepare() has released the previous sheet. The new sheet is still alive at the
    // second reading, so the difference is what it holds after 20 refreshes.
    const double before = bench::heapMb();
    refill(false);
    f.styledHeapMb = bench::heapMb() - before;
    f.poolCells = m->extPoolSize();
}

Figures run(int rows)
{
    Figures f;
    std::vector<QString> texts;
    // All texts are made once up front, so making them is not part of the timed work, and both
    // sides receive identical strings.
    texts.reserve(size_t(rows) * kCols);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= kCols; ++c) texts.push_back(cellText(r, c, rows));

    std::unique_ptr<SpreadGrid> g;
    Plain plain;

    // Fill.
    f.fill = bench::compare(
        kRuns, [&] { gridFill(*g, texts, rows); }, [&] { plainFill(plain, texts, rows); },
        [&] {
            // The old grid is freed before a new one is built, so two never exist at once. This
            // step must come before the first run, since gridFill dereferences g, which starts out
            // null.
            g.reset();
            plain = Plain();
            g = makeGrid();
        });
    {
        // Memory is measured on a separate fill. The source texts already exist at the first
        // reading and are not counted.
        g.reset();
        plain = Plain();
        const double before = bench::rssMb();
        g = makeGrid();
        gridFill(*g, texts, rows);
        f.memMb = bench::rssMb() - before;
    }

    // Header-click sort on column 2; the baseline sorts row indices by the same
    // numbers (stable, like ours) and permutes every column vector.
    f.sort = bench::compare(
        kRuns, [&] { g->userSort(2, true); },
        [&] {
            std::vector<int> idx(static_cast<size_t>(rows));
            std::iota(idx.begin(), idx.end(), 0);
            const std::vector<double>& k = plain.nums[0];
            // Only row numbers are sorted, by column 2 ascending. From 200,000 rows each value
            // occurs twice, so a stable sort is needed for ties to come out in a defined order.
            std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return k[size_t(a)] < k[size_t(b)]; });
            std::vector<QString> key(static_cast<size_t>(rows));
            // Moving the keys out is fine because idx names each row exactly once; the emptied
            // vector is then swapped away.
            for (size_t j = 0; j < idx.size(); ++j) key[j] = std::move(plain.key[size_t(idx[j])]);
            plain.key.swap(key);
            for (auto& col : plain.nums) {
                std::vector<double> out(static_cast<size_t>(rows));
                for (size_t j = 0; j < idx.size(); ++j) out[j] = col[size_t(idx[j])];
                col.swap(out);
            }
        },
        [&] {
            // Sorting changes both sides in place, so grid and vectors are refilled in their
            // original order; sorted data would make the next run easier.
            g.reset();
            g = makeGrid();
            g->setUserColSort(true);
            gridFill(*g, texts, rows);
            plainFill(plain, texts, rows);
        });

    // The same sort on the sheet model alone (no view attached): what the
    // model costs apart from the widget's relayout after it.
    {
        std::unique_ptr<SpreadSheet> m;
        auto plainSort = [&] {
            std::vector<int> idx(static_cast<size_t>(rows));
            std::iota(idx.begin(), idx.end(), 0);
            const std::vector<double>& k = plain.nums[0];
            std::stable_sort(idx.begin(), idx.end(), [&](int a, int b) { return k[size_t(a)] < k[size_t(b)]; });
            std::vector<QString> key(static_cast<size_t>(rows));
            for (size_t j = 0; j < idx.size(); ++j) key[j] = std::move(plain.key[size_t(idx[j])]);
            plain.key.swap(key);
            for (auto& col : plain.nums) {
                std::vector<double> out(static_cast<size_t>(rows));
                for (size_t j = 0; j < idx.size(); ++j) out[j] = col[size_t(idx[j])];
                col.swap(out);
            }
        };
        f.modelSort = bench::compare(
            kRuns, [&] { m->sortRows(1, rows, {{2, true}}); }, plainSort,
            [&] {
                m = std::make_unique<SpreadSheet>();
                m->setMaxCols(kCols);
                CellStyle num = StyleType(CellType::Number);
                // Row -1 addresses the whole column. The number type is set here directly because
                // makeGrid, which does it for the other tests, needs a widget.
                for (int c = 2; c <= kCols; ++c) m->applyStyle(c, -1, num);
                m->setRedraw(false);
                m->setMaxRows(rows);
                size_t i = 0;
                for (int r = 1; r <= rows; ++r)
                    for (int c = 1; c <= kCols; ++c) m->setText(c, r, texts[i++]);
                m->setRedraw(true);
                plainFill(plain, texts, rows);
            });
    }

    // InsertSubTotal under a total row; the baseline sums each group and builds
    // the rows with their subtotal rows in new column vectors.
    QVector<int> sumCols;
    for (int c = 2; c <= kCols; ++c) sumCols << c;
    f.subtotal = bench::compare(
        kRuns,
        [&] {
            // The argument after sumCols is the last index of that list, 10 for its 11 columns,
            // and not their count.
            InsertSubTotal(g.get(), 1, sumCols, int(sumCols.size()) - 1, 1, 0, 1, true, 0, false, 0, false, 0, true,
                           false, 0, QStringLiteral("[소 계]"), 0, false, 0);
        },
        [&] {
            Plain out;
            out.nums.assign(kCols - 1, {});
            out.key.reserve(size_t(rows + kGroups + 1));
            for (auto& c : out.nums) c.reserve(size_t(rows + kGroups + 1));
            std::vector<double> sums(kCols - 1, 0.0);
            // Ends a group: appends the label row with the 11 sums and sets them back to 0 for the
            // next group.
            auto close = [&] {
                out.key.push_back(QStringLiteral("[소 계]"));
                for (int c = 0; c < kCols - 1; ++c) {
                    out.nums[size_t(c)].push_back(sums[size_t(c)]);
                    sums[size_t(c)] = 0;
                }
            };
            for (int r = 0; r < rows; ++r) {
                // A change of key closes the group before the new row is added. The r > 0 test
                // keeps row 0 from looking at a row before it.
                if (r > 0 && plain.key[size_t(r)] != plain.key[size_t(r - 1)]) close();
                out.key.push_back(plain.key[size_t(r)]);
                for (int c = 0; c < kCols - 1; ++c) {
                    const double v = plain.nums[size_t(c)][size_t(r)];
                    out.nums[size_t(c)].push_back(v);
                    sums[size_t(c)] += v;
                }
            }
            // The last group has no following key to close it. With 100,000 rows the result has
            // 101,000.
            close();
            std::swap(plain, out);
        },
        [&] {
            // Both sides now contain subtotal rows, so they are rebuilt from the texts; otherwise
            // the next run would group and add up the subtotals as well.
            g.reset();
            g = makeGrid();
            gridFill(*g, texts, rows);
            AddSpreadTotalRow(g.get(), 1, true, QStringLiteral("[합 계]"));
            for (int c = 2; c <= kCols; ++c) SetSpreadSumFormula(g.get(), c);
            plainFill(plain, texts, rows);
        });

    // Recalculation: the total row sums column 3 over every row; 50 edits.
    g.reset();
    g = makeGrid();
    gridFill(*g, texts, rows);
    // The extra row, number rows + 1, takes the sum formula for column 3.
    g->sheet()->appendRows(1);
    SetSpreadSumFormula(g.get(), 3);
    plainFill(plain, texts, rows);
    const int reps = 50;
    // Writing to a volatile keeps the compiler from dropping the baseline's sum loop, whose result
    // is not used otherwise.
    volatile double sink = 0;
    // No preparing step is needed, since the edits only overwrite values and leave the sheet's
    // shape as it was.
    f.recalc = bench::compare(
        kRuns,
        [&] {
            // Edits are spread 997 rows apart: k = 0, 1, 2 change rows 1, 998 and 1995. The
            // remainder keeps them at or above row number rows, so the formula row is not
            // overwritten.
            for (int k = 0; k < reps; ++k) g->sheet()->setValue(3, 1 + (k * 997) % rows, k);
        },
        [&] {
            std::vector<double>& col = plain.nums[1];
            for (int k = 0; k < reps; ++k) {
                col[size_t((k * 997) % rows)] = k;
                double sum = 0;
                for (double v : col) sum += v;
                sink = sink + sum;
            }
        });
    // Each run made 50 edits, so both times are brought down to one edit; their ratio does not
    // change.
    f.recalc.ours /= reps;
    f.recalc.base /= reps;
    g.reset();
    // The styled sheet is much smaller, 2,702 rows for 100,000, and never under 100. The final
    // printout in main repeats this formula and has to change with it.
    styledRefresh(f, std::max(100, rows / 37));
    return f;
}
}  // namespace

int main(int argc, char** argv)
{
    bench::steadyHeap();
    // A platform already chosen in the environment is kept, so the benchmark can also run on a
    // real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rows = 100000;
    // Text that is not a number converts to 0 and is raised to 1000, the smallest size accepted.
    if (argc > 1) rows = std::max(1000, QString::fromLocal8Bit(argv[1]).toInt());
    InitGridStyle();
    std::printf("grid benchmark: %d and %d rows x %d columns, median of %d alternating runs after a warm-up\n", rows,
                rows * 2, kCols, kRuns);
    std::printf("(\"!\" marks a ratio above its aim or a growth above 2.2; times are %s)\n", bench::clockName());
    const Figures a = run(rows);
    const Figures b = run(rows * 2);
    bench::line("fill (aim 1.5)", a.fill, b.fill, 1.5);
    bench::line("header-click sort (aim 2)", a.sort, b.sort, 2.0);
    bench::line("  the same sort, sheet model only", a.modelSort, b.modelSort, 2.0);
    bench::line("InsertSubTotal, 1000 groups (aim 2)", a.subtotal, b.subtotal, 2.0);
    // With 1e9 as its aim, a figure is in practice never marked for its ratio; it is shown for
    // information only.
    bench::line("recalc after one edit", a.recalc, b.recalc, 1e9);
    std::printf("sheet memory: %d rows %.1f MB, %d rows %.1f MB\n", rows, a.memMb, rows * 2, b.memMb);
    bench::line("styled refresh x20, cell by cell", a.styleCells, b.styleCells, 1e9);
    bench::line("styled refresh x20, row by row", a.styleRows, b.styleRows, 1e9);
    std::printf("styled refresh: %d and %d rows x %d columns; extras pool %zu / %zu entries (cells), %zu / %zu "
                "(rows); heap after 20 refreshes %.1f / %.1f MB\n",
                std::max(100, rows / 37), std::max(100, rows * 2 / 37), kCols, a.poolCells, b.poolCells, a.poolRows,
                b.poolRows, a.styledHeapMb, b.styledHeapMb);
    std::printf("baselines: per-column vectors of the same texts and parsed numbers; sort = stable index sort + "
                "permuting every column; InsertSubTotal = group sums + the rows rebuilt; recalc = plain sum loop\n");
    return 0;
}
