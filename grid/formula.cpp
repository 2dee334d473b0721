/*
 * Turns formula text into a tree of nodes, computes its value for a given cell, writes it back as
 * text and renumbers its rows. Formula::parse() runs FormulaParser, which appends nodes to the
 * Formula and links them by their index in nodes_; children go in before their parent, and root_
 * is set last. References are kept apart in refs_, with isRange_ in step at the same index. eval()
 * and text() both walk the tree down from root_, while remapRows() changes refs_ in a copy. Cell
 * values come in through the caller's two callbacks.
 */
#include "formula.h"

#include <QStringList>
#include <cmath>

namespace grid {

// Rounds the magnitude and puts the sign back, so with 0 digits 2.5 gives 3 and -2.5 gives -3. A
// negative digit count rounds left of the point: 1250 with -2 becomes 12.5, then 13, then 1300.
double RoundHalfAway(double v, int digits)
{
    const double p = std::pow(10.0, digits);
    const double x = v * p;
    // Guard against 2.675 * 100 = 267.49999...
    const double r = x < 0 ? -std::floor(-x + 0.5 + 1e-9) : std::floor(x + 0.5 + 1e-9);
    return r / p;
}

// Recursive descent with one method per precedence level: expr() for + and -, term() for * and /,
// unary() for signs, primary() for the rest. Each returns the index of a node in nodes_, or -1 on
// failure; a -1 must be passed up at once, since it must not end up in a node's args.
class FormulaParser {
public:
    FormulaParser(const QString& s, Formula& f) : s_(s), f_(f) {}

    bool run(QString* err)
    {
        f_.root_ = expr();
        skip();
        // A tree alone is not enough, the whole text must be used up: "1e5" reads as the number 1
        // and stops at the e, so it fails with position 1.
        if (f_.root_ < 0 || pos_ != s_.size()) {
            if (err) *err = error_.isEmpty() ? QStringLiteral("unexpected text at %1").arg(pos_) : error_;
            return false;
        }
        return true;
    }

private:
    void skip()
    {
        while (pos_ < s_.size() && s_[pos_].isSpace()) ++pos_;
    }
    // Moves pos_ past the spaces for good, so the ++pos_ after a match consumes exactly the
    // character seen here. A null character means the end of the text.
    QChar peek()
    {
        skip();
        return pos_ < s_.size() ? s_[pos_].toUpper() : QChar();
    }
    int add(Formula::Node n)
    {
        f_.nodes_.push_back(std::move(n));
        return int(f_.nodes_.size()) - 1;
    }
    // Keeps the first reason given, so a later failure on the way up cannot replace it.
    int fail(const QString& why)
    {
        if (error_.isEmpty()) error_ = why;
        return -1;
    }
    int expr()
    {
        int left = term();
        // The loop makes the operators group to the left: in 8-3-2 the node for 8-3 becomes the
        // left child of the next one, giving 3 and not 7.
        while (left >= 0) {
            const QChar c = peek();
            if (c != QLatin1Char('+') && c != QLatin1Char('-')) break;
            ++pos_;
            const int right = term();
            if (right < 0) return -1;
            Formula::Node n;
            n.kind = c == QLatin1Char('+') ? Formula::Node::Add : Formula::Node::Sub;
            n.args = {left, right};
            left = add(n);
        }
        return left;
    }
    int term()
    {
        int left = unary();
        while (left >= 0) {
            const QChar c = peek();
            if (c != QLatin1Char('*') && c != QLatin1Char('/')) break;
            ++pos_;
            const int right = unary();
            if (right < 0) return -1;
            Formula::Node n;
            n.kind = c == QLatin1Char('*') ? Formula::Node::Mul : Formula::Node::Div;
            n.args = {left, right};
            left = add(n);
        }
        return left;
    }
    // Signs bind tighter than * and /, so -2*3 is (-2)*3. Since term() takes both its operands
    // from here, 2*-3 works too. A plus sign adds no node.
    int unary()
    {
        const QChar c = peek();
        if (c == QLatin1Char('-') || c == QLatin1Char('+')) {
            ++pos_;
            const int a = unary();
            if (a < 0) return -1;
            if (c == QLatin1Char('+')) return a;
            Formula::Node n;
            n.kind = Formula::Node::Neg;
            n.args = {a};
            return add(n);
        }
        return primary();
    }
    bool number(int* out)
    {
        int start = pos_;
        while (pos_ < s_.size() && s_[pos_].isDigit()) ++pos_;
        // pos_ has not moved in this case, which lets refPart() treat "no digits" as "same row or
        // column".
        if (pos_ == start) return false;
        *out = s_.mid(start, pos_ - start).toInt();
        return true;
    }
    // R1C1 part after the letter: digits (absolute), [k] (offset) or nothing (same).
    bool refPart(RefPart* p)
    {
        p->abs = false;
        p->n = 0;
        if (pos_ < s_.size() && s_[pos_] == QLatin1Char('[')) {
            ++pos_;
            int sign = 1;
            if (pos_ < s_.size() && (s_[pos_] == QLatin1Char('-') || s_[pos_] == QLatin1Char('+'))) {
                if (s_[pos_] == QLatin1Char('-')) sign = -1;
                ++pos_;
            }
            int v = 0;
            if (!number(&v) || pos_ >= s_.size() || s_[pos_] != QLatin1Char(']')) return false;
            ++pos_;
            p->n = sign * v;
            return true;
        }
        int v = 0;
        if (number(&v)) {
            // Rows and columns count from 1, so R0C1 is refused.
            if (v < 1) return false;
            p->abs = true;
            p->n = v;
        }
        return true;
    }
    bool cellRef(RefPart* r, RefPart* c)
    {
        if (peek() != QLatin1Char('R')) return false;
        ++pos_;
        if (!refPart(r)) return false;
        // Looks at s_ directly and not through peek(), so a space inside a reference, as in "R1
        // C1", is refused.
        if (pos_ >= s_.size() || s_[pos_].toUpper() != QLatin1Char('C')) return false;
        ++pos_;
        return refPart(c);
    }
    int primary()
    {
        const QChar c = peek();
        if (c.isNull()) return fail(QStringLiteral("unexpected end"));
        if (c == QLatin1Char('(')) {
            ++pos_;
            const int e = expr();
            if (e < 0) return -1;
            if (peek() != QLatin1Char(')')) return fail(QStringLiteral("missing )"));
            ++pos_;
            return e;
        }
        if (c.isDigit() || c == QLatin1Char('.')) {
            const int start = pos_;
            while (pos_ < s_.size() && (s_[pos_].isDigit() || s_[pos_] == QLatin1Char('.'))) ++pos_;
            bool ok = false;
            Formula::Node n;
            n.num = s_.mid(start, pos_ - start).toDouble(&ok);
            if (!ok) return fail(QStringLiteral("bad number"));
            return add(n);
        }
        // A function name or a reference.
        const int save = pos_;
        // The letters are tried as a function name first. Unless they are SUM or ROUND before a
        // '(', pos_ goes back and they are read again as a reference, so an unknown function ends
        // as "bad reference".
        QString word;
        while (pos_ < s_.size() && s_[pos_].isLetter()) word += s_[pos_++].toUpper();
        if (peek() == QLatin1Char('(') && (word == QLatin1String("SUM") || word == QLatin1String("ROUND"))) {
            ++pos_;
            Formula::Node n;
            n.kind = word == QLatin1String("SUM") ? Formula::Node::Sum : Formula::Node::Round;
            if (peek() != QLatin1Char(')')) {
                for (;;) {
                    const int a = expr();
                    if (a < 0) return -1;
                    n.args.push_back(a);
                    if (peek() == QLatin1Char(',')) {
                        ++pos_;
                        continue;
                    }
                    break;
                }
            }
            if (peek() != QLatin1Char(')')) return fail(QStringLiteral("missing )"));
            ++pos_;
            // An empty argument list skips the loop above, so ROUND() and SUM() get as far as
            // these checks and fail here.
            if (n.kind == Formula::Node::Round && n.args.size() != 2)
                return fail(QStringLiteral("ROUND takes two arguments"));
            if (n.kind == Formula::Node::Sum && n.args.empty()) return fail(QStringLiteral("empty SUM"));
            return add(n);
        }
        pos_ = save;
        RefRange rr;
        if (!cellRef(&rr.r1, &rr.c1)) return fail(QStringLiteral("bad reference"));
        bool range = false;
        if (peek() == QLatin1Char(':')) {
            ++pos_;
            if (!cellRef(&rr.r2, &rr.c2)) return fail(QStringLiteral("bad range"));
            range = true;
        } else {
            // A single cell is stored as a rectangle with equal corners, so evalNode() can resolve
            // both kinds alike.
            rr.r2 = rr.r1;
            rr.c2 = rr.c1;
        }
        // These two grow together, because Node::ref is one index into both.
        f_.refs_.push_back(rr);
        f_.isRange_.push_back(range);
        Formula::Node n;
        n.kind = Formula::Node::Ref;
        n.ref = int(f_.refs_.size()) - 1;
        return add(n);
    }

    // Held by reference: the text and the Formula must outlive the parser, as the locals of
    // parse() do.
    const QString& s_;
    Formula& f_;
    int pos_ = 0;
    QString error_;
};

std::shared_ptr<Formula> Formula::parse(const QString& text, QString* error)
{
    QString t = text.trimmed();
    if (t.startsWith(QLatin1Char('='))) t.remove(0, 1);
    auto f = std::make_shared<Formula>();
    FormulaParser p(t, *f);
    // Empty text, or a lone "=", gives null before the parser runs. On a failed parse the
    // half-built Formula is dropped with f.
    if (t.isEmpty() || !p.run(error)) return nullptr;
    return f;
}

double Formula::eval(int col, int row, const CellFn& cell, const RangeFn& sum) const
{
    if (root_ < 0) return 0;
    return evalNode(root_, col, row, cell, sum);
}

double Formula::evalNode(int idx, int col, int row, const CellFn& cell, const RangeFn& sum) const
{
    const Node& n = nodes_[size_t(idx)];
    auto arg = [&](int i) { return evalNode(n.args[size_t(i)], col, row, cell, sum); };
    switch (n.kind) {
    case Node::Num: return n.num;
    case Node::Ref: {
        const RefRange& r = refs_[size_t(n.ref)];
        // Offsets count from the owner: RC[-1] evaluated for column 5, row 3 becomes cell(4, 3).
        // Corners may be written in either order, so R5C1:R2C1 is put right to rows 2 to 5 before
        // sum() sees it.
        int r1 = r.r1.resolve(row), r2 = r.r2.resolve(row), c1 = r.c1.resolve(col), c2 = r.c2.resolve(col);
        if (r1 > r2) std::swap(r1, r2);
        if (c1 > c2) std::swap(c1, c2);
        if (r1 == r2 && c1 == c2) return cell(c1, r1);
        return sum(c1, r1, c2, r2);
    }
    case Node::Add: return arg(0) + arg(1);
    case Node::Sub: return arg(0) - arg(1);
    case Node::Mul: return arg(0) * arg(1);
    case Node::Div: {
        // The divisor is computed first; when it is zero the result is 0 and the dividend is not
        // evaluated.
        const double d = arg(1);
        return d == 0 ? 0 : arg(0) / d;
    }
    case Node::Neg: return -arg(0);
    case Node::Sum: {
        double s = 0;
        // A range argument arrives as its own total, so SUM(R1C1:R3C1,5) is that rectangle's sum
        // plus 5.
        for (size_t i = 0; i < n.args.size(); ++i) s += arg(int(i));
        return s;
    }
    case Node::Round: return RoundHalfAway(arg(0), int(arg(1)));
    }
    return 0;
}

namespace {
QString partText(QChar letter, const RefPart& p)
{
    if (p.abs) return letter + QString::number(p.n);
    if (p.n == 0) return QString(letter);
    return letter + QLatin1Char('[') + QString::number(p.n) + QLatin1Char(']');
}
}  // namespace

// Adds parentheses by operator so that the text parses back with the same grouping where it
// matters: RC[-2]*2-1 becomes (RC[-2])*(2)-(1). The right side of a minus needs them, or 1-(2+3)
// would come back as 1-2+3.
QString Formula::nodeText(int idx) const
{
    const Node& n = nodes_[size_t(idx)];
    auto a = [&](int i) { return nodeText(n.args[size_t(i)]); };
    switch (n.kind) {
    case Node::Num: return QString::number(n.num, 'g', 15);
    case Node::Ref: {
        const RefRange& r = refs_[size_t(n.ref)];
        QString t = partText(QLatin1Char('R'), r.r1) + partText(QLatin1Char('C'), r.c1);
        if (isRange_[size_t(n.ref)])
            t += QLatin1Char(':') + partText(QLatin1Char('R'), r.r2) + partText(QLatin1Char('C'), r.c2);
        return t;
    }
    case Node::Add: return a(0) + QLatin1Char('+') + a(1);
    case Node::Sub: return a(0) + QLatin1Char('-') + QLatin1Char('(') + a(1) + QLatin1Char(')');
    case Node::Mul: return QLatin1Char('(') + a(0) + QLatin1String(")*(") + a(1) + QLatin1Char(')');
    case Node::Div: return QLatin1Char('(') + a(0) + QLatin1String(")/(") + a(1) + QLatin1Char(')');
    case Node::Neg: return QLatin1String("-(") + a(0) + QLatin1Char(')');
    case Node::Sum:
    case Node::Round: {
        QStringList parts;
        for (size_t i = 0; i < n.args.size(); ++i) parts << a(int(i));
        return QLatin1String(n.kind == Node::Sum ? "SUM(" : "ROUND(") + parts.join(QLatin1Char(',')) +
               QLatin1Char(')');
    }
    }
    return {};
}

QString Formula::text() const { return root_ < 0 ? QString() : nodeText(root_); }

std::shared_ptr<Formula> Formula::remapRows(const std::function<int(int)>& map) const
{
    // The copy keeps its nodes and their ref indexes; offsets move with the owner and are left
    // alone.
    auto f = std::make_shared<Formula>(*this);
    for (size_t i = 0; i < f->refs_.size(); ++i) {
        RefRange& r = f->refs_[i];
        if (!isRange_[i]) {
            if (r.r1.abs) {
                r.r1.n = map(r.r1.n);
                // Both corners must stay equal for evalNode() to go on reading one cell.
                r.r2 = r.r1;
            }
            continue;
        }
        // The smaller end follows its row; the larger end follows the row below it.
        RefPart* lo = &r.r1;
        RefPart* hi = &r.r2;
        // Only the pointers are swapped, so the corners keep the order in which they were written.
        if (lo->abs && hi->abs && lo->n > hi->n) std::swap(lo, hi);
        if (lo->abs) {
            // When the first row was deleted, the start moves down to the next surviving row. For
            // rows 2 to 5 with row 2 deleted, map(2) is -1 and map(3) is 2, so the range starts at
            // 2.
            int n = lo->n;
            int m = map(n);
            while (m < 0 && n < (hi->abs ? hi->n : n)) m = map(++n);
            lo->n = m;
        }
        if (hi->abs) hi->n = map(hi->n + 1) - 1;
    }
    return f;
}

}  // namespace grid
