// R1C1 formulas of the grid: a small parser and evaluator.
// Forms: R<n>C<n>, RC<n>, R<n>C, RC, R[k]C[k] offsets, ranges with ':',
// + - * /, unary minus, parentheses, numbers, SUM(...) and ROUND(x, d).
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace grid {

// One coordinate of a reference: an absolute number, or an offset from the
// cell that holds the formula.
struct RefPart {
    bool abs = false;
    int n = 0;
    int resolve(int owner) const { return abs ? n : owner + n; }
};

// A cell or a rectangle read by a formula.
struct RefRange {
    RefPart r1, c1, r2, c2;
};

class Formula {
public:
    // Parses the text; nullptr (and the reason) when it is not a formula we know.
    static std::shared_ptr<Formula> parse(const QString& text, QString* error = nullptr);

    using CellFn = std::function<double(int col, int row)>;
    using RangeFn = std::function<double(int c1, int r1, int c2, int r2)>;
    // Evaluates for the cell (col, row). cell() gives a cell's number (0 for
    // empty and text cells); sum() the sum of a rectangle.
    double eval(int col, int row, const CellFn& cell, const RangeFn& sum) const;

    QString text() const;
    const std::vector<RefRange>& refs() const { return refs_; }

    // The same formula with absolute row numbers moved: map(oldRow) gives the
    // new number of that row (-1 when it was deleted). A range end follows the
    // row below it, so rows inserted right under a range join it.
    std::shared_ptr<Formula> remapRows(const std::function<int(int)>& map) const;

private:
    struct Node {
        enum Kind { Num, Ref, Add, Sub, Mul, Div, Neg, Sum, Round } kind = Num;
        double num = 0;
        int ref = -1;                  // index in refs_
        std::vector<int> args;         // child nodes
    };
    friend class FormulaParser;
    double evalNode(int idx, int col, int row, const CellFn& cell, const RangeFn& sum) const;
    QString nodeText(int idx) const;

    std::vector<Node> nodes_;
    std::vector<RefRange> refs_;
    std::vector<bool> isRange_;
    int root_ = -1;
};

// Half away from zero, as the reports round.
double RoundHalfAway(double v, int digits);

}  // namespace grid
