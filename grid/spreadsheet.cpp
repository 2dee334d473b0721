/*
 * Stores a grid's cells column by column and serves them to a Qt view as a table model. Rows and
 * columns count from 1, with column 0 for row headers and row 0 for column headers, while Qt's
 * indexes are one lower. A new value goes into the column arrays, is announced by touch and then
 * drives the formulas that read it. A look is the most specific setting of cell, row, column and
 * sheet; what single cells hold beyond a value lives in a shared, counted pool. Inserting,
 * deleting and sorting rows all end in remapRows.
 */
#include "spreadsheet.h"

#include "formula.h"

#include <QSet>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <numeric>
#include <type_traits>
#include <utility>

namespace grid {

// ---------------------------------------------------------------- styles

void CellStyle::merge(const CellStyle& o)
{
    // Just the fields whose bit is set in o are taken over, so styles can be layered from general
    // to specific. FRange and FButton each stand for two members that travel together.
    if (!o.set) return;
    if (o.has(FType)) type = o.type;
    if (o.has(FDecimals)) decimals = o.decimals;
    if (o.has(FSep)) showSep = o.showSep;
    if (o.has(FRange)) { min = o.min; max = o.max; }
    if (o.has(FNegRed)) negRed = o.negRed;
    if (o.has(FLock)) locked = o.locked;
    if (o.has(FBack)) back = o.back;
    if (o.has(FFore)) fore = o.fore;
    if (o.has(FFontName)) fontName = o.fontName;
    if (o.has(FFontSize)) fontSize = o.fontSize;
    if (o.has(FBold)) bold = o.bold;
    if (o.has(FItalic)) italic = o.italic;
    if (o.has(FUnderline)) underline = o.underline;
    if (o.has(FStrike)) strike = o.strike;
    if (o.has(FHAlign)) hAlign = o.hAlign;
    if (o.has(FVAlign)) vAlign = o.vAlign;
    if (o.has(FItems)) items = o.items;
    if (o.has(FMaxLen)) maxLen = o.maxLen;
    if (o.has(FButton)) { buttonText = o.buttonText; buttonEnabled = o.buttonEnabled; }
    set |= o.set;
}

// The members keep their old values; merge and covers go by the bits, so what is left behind has
// no effect there.
void CellStyle::clear(quint32 fields) { set &= ~fields; }

// True when merging o would change nothing: each field o sets is set here too with an equal value.
// Fields o does not set are not compared, and an o without fields is covered by any style.
// extStyled and rowStyled use it to avoid making equal copies.
bool CellStyle::covers(const CellStyle& o) const
{
    const quint32 f = o.set;
    if ((set & f) != f) return false;
    if ((f & FType) && type != o.type) return false;
    if ((f & FDecimals) && decimals != o.decimals) return false;
    if ((f & FSep) && showSep != o.showSep) return false;
    if ((f & FRange) && (min != o.min || max != o.max)) return false;
    if ((f & FNegRed) && negRed != o.negRed) return false;
    if ((f & FLock) && locked != o.locked) return false;
    if ((f & FBack) && back != o.back) return false;
    if ((f & FFore) && fore != o.fore) return false;
    if ((f & FFontName) && fontName != o.fontName) return false;
    if ((f & FFontSize) && fontSize != o.fontSize) return false;
    if ((f & FBold) && bold != o.bold) return false;
    if ((f & FItalic) && italic != o.italic) return false;
    if ((f & FUnderline) && underline != o.underline) return false;
    if ((f & FStrike) && strike != o.strike) return false;
    if ((f & FHAlign) && hAlign != o.hAlign) return false;
    if ((f & FVAlign) && vAlign != o.vAlign) return false;
    if ((f & FItems) && items != o.items) return false;
    if ((f & FMaxLen) && maxLen != o.maxLen) return false;
    if ((f & FButton) && (buttonText != o.buttonText || buttonEnabled != o.buttonEnabled)) return false;
    return true;
}

// Each of these helpers sets the bit of one field, so applying the result leaves the other
// settings alone. Several can be joined with merge, as in a lock with a grey background.
CellStyle StyleLock(bool b) { CellStyle s; s.set = CellStyle::FLock; s.locked = b; return s; }
CellStyle StyleBack(const QColor& c) { CellStyle s; s.set = CellStyle::FBack; s.back = c; return s; }
CellStyle StyleFore(const QColor& c) { CellStyle s; s.set = CellStyle::FFore; s.fore = c; return s; }
CellStyle StyleBold(bool b) { CellStyle s; s.set = CellStyle::FBold; s.bold = b; return s; }
CellStyle StyleFontSize(double pt) { CellStyle s; s.set = CellStyle::FFontSize; s.fontSize = pt; return s; }
CellStyle StyleHAlign(HAlign a) { CellStyle s; s.set = CellStyle::FHAlign; s.hAlign = a; return s; }
CellStyle StyleType(CellType t) { CellStyle s; s.set = CellStyle::FType; s.type = t; return s; }

// ---------------------------------------------------------------- storage

// kResult: a number only a formula put there; it is shown and summed like a
// number but is no data of its own (the last data row ignores it).
enum Kind : quint8 { kEmpty = 0, kText = 1, kNumber = 2, kResult = 3 };
// Relies on the order of Kind: kNumber and kResult are the highest values. A kind added after them
// would count as a number.
static inline bool isNum(quint8 k) { return k >= kNumber; }
static inline bool isData(quint8 k) { return k == kText || k == kNumber; }

// What a cell has beyond its value. One entry may serve many cells, so a change for a single cell
// has to go through extOwn, which separates it first.
struct SpreadSheet::CellExt {
    CellStyle style;
    QString tag, note;
    std::shared_ptr<Formula> formula;
    bool noFormula = false;   // a removed formula: the column's or row's formula does not apply either

    // An entry with nothing in it can go back to the pool. noFormula counts as content: without it
    // the column's or row's formula would apply to the cell again.
    bool bare() const { return !style.set && tag.isEmpty() && note.isEmpty() && !formula && !noFormula; }
};

// What applying one style gave lately: cells that held the same entry (0 =
// none) get the same resulting entry, rows that had the same style the same
// resulting style. A styled area so costs one entry, not one per cell.
struct SpreadSheet::ExtShare {
    // Limits the remembered pairs, which are searched one after the other; the oldest is dropped
    // when a 17th would come in.
    static constexpr size_t kKeep = 16;
    CellStyle style;
    // Pairs of entry before and entry after, numbered as in Column::ext. They carry no count of
    // their own, so extForget must remove them when an entry is freed or changed in place.
    std::vector<std::pair<quint32, quint32>> cells;
    // The pairs hold their styles by shared pointer, so an address that rowStyled compares cannot
    // meanwhile belong to a different style.
    std::vector<std::pair<std::shared_ptr<const CellStyle>, std::shared_ptr<const CellStyle>>> rows;
};

// The last few styles applied (forms alternate between a couple of looks).
struct SpreadSheet::ExtShares {
    ExtShare recent[4];
    // The slot to overwrite next; the four are used in turn.
    int next = 0;
};

// num and kind always hold a slot per row; text, ext and stamp stay empty
// until a cell of the column first needs one (number-only columns never hold
// texts, most columns never hold extras or formula marks). Texts live in one
// character store per column: a cell holds its place there, not a string of
// its own, so 100,000 names cost their characters and 8 bytes each.
struct SpreadSheet::Column {
    struct TextRef {
        quint32 off = 0, len = 0;
    };
    std::vector<char16_t> chars;  // the texts of the column, end to end
    size_t garbage = 0;           // characters no cell refers to any more
    std::vector<TextRef> text;    // empty or one per row
    std::vector<double> num;      // the number of the cell (0 for empty and non-numeric text): a sum is a plain loop
    std::vector<quint8> kind;
    std::vector<quint32> ext;     // empty or one per row: index + 1 in extPool_, 0 = none
    // A mark is the pass number times 4, plus 1 for marked, 2 for running and 3 for done. Marks of
    // earlier passes are thus smaller than those of the current one and need no clearing.
    std::vector<quint32> stamp;   // empty or one per row: recalculation marks
    // Negative means no width of its own; colWidth then gives the default.
    double width = -1;
    bool hidden = false;
    QString tag;
    CellStyle style;
    MergeMode merge = MergeMode::None;
    // The column whose text decides the merging; 0 means the column itself.
    int mergeKey = 0;
    std::shared_ptr<Formula> formula;
    // While this is 0, rangeSum may add up num directly; otherwise it has to go cell by cell so
    // that marked cells are computed first.
    int dirty = 0;                // cells marked in the running pass

    // Arrays not yet made stay empty and still read as "none"; num and kind get a slot for every
    // row, since they are indexed without a check.
    void resize(size_t n)
    {
        num.resize(n, 0.0);
        kind.resize(n, kEmpty);
        if (!text.empty()) text.resize(n);
        if (!ext.empty()) ext.resize(n, 0);
        if (!stamp.empty()) stamp.resize(n, 0);
    }
    // The view points into chars and is good until the next text is stored or the store is
    // compacted; textAt makes a lasting copy.
    QStringView viewAt(size_t i) const
    {
        if (text.empty()) return {};
        const TextRef& t = text[i];
        return QStringView(chars.data() + t.off, qsizetype(t.len));
    }
    QString textAt(size_t i) const { return viewAt(i).toString(); }
    void setTextAt(size_t i, const QString& t)
    {
        if (text.empty()) text.resize(kind.size());
        const size_t n = size_t(t.size());
        const auto* src = reinterpret_cast<const char16_t*>(t.constData());
        TextRef& r = text[i];
        if (n <= r.len) {   // an edit no longer than before stays in place
            std::copy(src, src + n, chars.begin() + r.off);
            // "ABCDE" overwritten by "XY" leaves three characters as garbage. The cell's length is
            // now 2, so a later longer text goes to the end of the store.
            garbage += r.len - n;
            r.len = quint32(n);
            return;
        }
        garbage += r.len;
        // The old place is given up before compact may run, so that the text about to be replaced
        // is not carried over.
        r = {};
        // Compacting copies every living character, so it waits until over 4096 and over half of
        // the store are garbage: of 10,000 characters, 5,001 have to be unused.
        if (garbage > 4096 && garbage > chars.size() / 2) compact();
        r.off = quint32(chars.size());
        r.len = quint32(n);
        chars.insert(chars.end(), src, src + n);
    }
    void clearText(size_t i)
    {
        if (text.empty()) return;
        garbage += text[i].len;
        text[i] = {};
    }
    // Drops the characters no cell refers to.
    void compact()
    {
        std::vector<char16_t> kept;
        // The min keeps the unsigned subtraction from wrapping round to a huge reservation.
        kept.reserve(chars.size() - std::min(garbage, chars.size()));
        for (TextRef& r : text) {
            if (!r.len) continue;
            const quint32 off = quint32(kept.size());
            kept.insert(kept.end(), chars.begin() + r.off, chars.begin() + r.off + r.len);
            // A cell's offset moves with its text; cells without text are skipped above, as with
            // length 0 their offset is not used.
            r.off = off;
        }
        chars.swap(kept);
        garbage = 0;
    }
    // After rows were dropped: count the characters left without a cell.
    void recountGarbage()
    {
        if (text.empty()) {   // no rows left (or never a text): give the store back
            std::vector<char16_t>().swap(chars);
            garbage = 0;
            return;
        }
        size_t used = 0;
        for (const TextRef& r : text) used += r.len;
        garbage = chars.size() - used;
        if (garbage > 4096 && garbage > chars.size() / 2) compact();
    }
    quint32 extAt(size_t i) const { return ext.empty() ? 0 : ext[i]; }
    // The first write makes the array for the whole column; extAt reads without making one, so
    // looking at plain cells costs no memory.
    quint32& extRef(size_t i)
    {
        if (ext.empty()) ext.resize(kind.size(), 0);
        return ext[i];
    }
    quint32 stampAt(size_t i) const { return stamp.empty() ? 0 : stamp[i]; }
    quint32& stampRef(size_t i)
    {
        if (stamp.empty()) stamp.resize(kind.size(), 0);
        return stamp[i];
    }
};

// What a row has of its own. The initial values mean "nothing set", and remapRows skips moving the
// rows of a sort when every one of them is still in that state.
struct SpreadSheet::RowInfo {
    double height = -1;
    bool hidden = false;
    bool pageBreak = false;
    std::shared_ptr<const CellStyle> style;   // shared by rows of one look; never changed in place
    std::shared_ptr<Formula> formula;
};

// Who reads what: one edit finds the formulas to recompute without scanning the sheet.
struct SpreadSheet::Deps {
    // Cleared when formulas or the shape of the sheet change; the next calculation then rebuilds
    // the lists.
    bool valid = false;
    // Goes up with every calculation and makes the stamps of earlier ones outdated.
    quint32 pass = 0;
    // Ranges of up to 64 cells are entered here cell by cell, so a change finds its readers with
    // one lookup.
    QHash<quint64, std::vector<quint64>> points;        // cell -> cell formulas reading it
    struct Rect { int c1, r1, c2, r2; quint64 owner; };
    std::vector<Rect> rects;                            // larger ranges of cell formulas
    std::vector<int> formulaCols;                       // columns with a column formula
    std::vector<int> formulaRows;                       // rows with a row formula
    std::vector<quint64> cellOwners;                    // cells with their own formula
    bool none = true;                                   // no formula at all: an edit recomputes nothing
};

// The column sits in the upper 32 bits and the row in the lower ones; keyCol and keyRow take the
// number apart again.
static inline quint64 key(int col, int row) { return (quint64(quint32(col)) << 32) | quint32(row); }
static inline int keyCol(quint64 k) { return int(k >> 32); }
static inline int keyRow(quint64 k) { return int(quint32(k)); }

SpreadSheet::SpreadSheet(QObject* parent)
    : QAbstractTableModel(parent), shares_(std::make_unique<ExtShares>()), deps_(std::make_unique<Deps>())
{
    // Slot 0 is the row-header column, so cols_ holds one more element than nCols_ and is indexed
    // with the column number itself.
    cols_.resize(1);
    header_.resize(1);
    header_[0].resize(1);
    // The sheet style is the last resort of every lookup, so it starts with a font name and size
    // from the look.
    sheetStyle_.fontName = look_.fontName;
    sheetStyle_.fontSize = look_.fontSize;
}

SpreadSheet::~SpreadSheet() = default;

SpreadSheet::Column& SpreadSheet::column(int col) { return cols_[size_t(col)]; }

// Accepts column 0; a negative column or one past the last gives null, which callers take as "no
// settings, no value".
const SpreadSheet::Column* SpreadSheet::columnIf(int col) const
{
    return col >= 0 && col <= nCols_ ? &cols_[size_t(col)] : nullptr;
}

// Null when the position lies outside the rows or the cell has no extras. The pointer leads into
// extPool_, which can move when extNew adds an entry, so it must not be kept across such a call.
SpreadSheet::CellExt* SpreadSheet::ext(int col, int row)
{
    if (col < 0 || col > nCols_ || row < 1 || row > nRows_) return nullptr;
    const quint32 e = cols_[size_t(col)].extAt(size_t(row - 1));
    return e ? &extPool_[e - 1] : nullptr;
}

const SpreadSheet::CellExt* SpreadSheet::extIf(int col, int row) const
{
    return const_cast<SpreadSheet*>(this)->ext(col, row);
}

size_t SpreadSheet::extPoolSize() const { return extPool_.size(); }

// Hands out an entry that counts one user, taking a freed number before it enlarges the pool.
// Numbers start at 1 because 0 means "none". Enlarging can move the pool, so callers look entries
// up again by number afterwards.
quint32 SpreadSheet::extNew()
{
    quint32 e;
    if (!extFree_.empty()) {
        e = extFree_.back();
        extFree_.pop_back();
    } else {
        extPool_.emplace_back();
        extRefs_.push_back(0);
        e = quint32(extPool_.size());
    }
    extRefs_[e - 1] = 1;
    ++extLive_;
    return e;
}

void SpreadSheet::extRelease(quint32 e)
{
    // 0 is accepted and ignored, so callers need not test for a cell without extras.
    if (!e || --extRefs_[e - 1] > 0) return;
    // The number may be handed out again for something else, so no remembered pair may still
    // mention it.
    extForget(e);
    --extLive_;
    if (extLive_ == 0) {   // nothing styled any more: give the memory back
        std::vector<CellExt>().swap(extPool_);
        std::vector<quint32>().swap(extRefs_);
        std::vector<quint32>().swap(extFree_);
        return;
    }
    // Blanked at once: this frees its strings and formula, and extNew can hand the entry out
    // without resetting it.
    extPool_[e - 1] = CellExt{};
    extFree_.push_back(e);
}

void SpreadSheet::extForget(quint32 e)
{
    // A pair is worthless as soon as either side is gone or has changed, so both are compared.
    for (ExtShare& sh : shares_->recent)
        std::erase_if(sh.cells, [e](const auto& p) { return p.first == e || p.second == e; });
}

SpreadSheet::CellExt& SpreadSheet::extOwn(int col, int row)
{
    // Gives the cell an entry no other cell uses, so the caller may write to it: a new one, a copy
    // of a shared one, or the present one if the cell is its sole user.
    quint32& e = cols_[size_t(col)].extRef(size_t(row - 1));
    if (!e) {
        e = extNew();
    } else if (extRefs_[e - 1] > 1) {
        const quint32 old = e;
        // This overwrites the cell's slot, which is why the old number was saved; the copy comes
        // afterwards because extNew may have moved the pool.
        e = extNew();
        extPool_[e - 1] = extPool_[old - 1];
        // A plain decrement is enough, since the count was above 1 and the entry keeps at least
        // one user.
        --extRefs_[old - 1];
    } else {
        extForget(e);   // changed in place: no longer what a style gave
    }
    return extPool_[e - 1];
}

SpreadSheet::ExtShare& SpreadSheet::extShareFor(const CellStyle& st)
{
    // Unused slots have a style without fields and are skipped. The reference returned stays tied
    // to this style until four other styles have taken their turn.
    for (ExtShare& sh : shares_->recent)
        if (sh.style.set && sh.style == st) return sh;
    ExtShare& sh = shares_->recent[shares_->next];
    shares_->next = (shares_->next + 1) % int(std::size(shares_->recent));
    sh.style = st;
    sh.cells.clear();
    sh.rows.clear();
    return sh;
}

// Returns the entry a cell holding e must hold after st is applied, with the use counts already
// moved. The caller has to store the result in the cell.
quint32 SpreadSheet::extStyled(quint32 e, const CellStyle& st, ExtShare& sh)
{
    for (const auto& [from, to] : sh.cells) {
        if (from != e) continue;
        // Copied out because extRelease may erase pairs from the very list that "to" refers into;
        // for the same reason the loop is left right after.
        const quint32 n = to;
        if (n != e) {
            ++extRefs_[n - 1];
            extRelease(e);
        }
        return n;
    }
    auto remember = [&sh](quint32 from, quint32 to) {
        if (sh.cells.size() >= ExtShare::kKeep) sh.cells.erase(sh.cells.begin());
        sh.cells.emplace_back(from, to);
    };
    // Nothing would change, so the cell keeps its entry; the pair e to e saves the comparison for
    // the cells that follow.
    if (e && extPool_[e - 1].style.covers(st)) {
        remember(e, e);
        return e;
    }
    if (e && extRefs_[e - 1] == 1) {   // one cell's own entry changes in place
        extForget(e);
        extPool_[e - 1].style.merge(st);
        return e;
    }
    // Cells sharing e may lie outside the styled area, so e stays as it is. For 1,000 plain cells
    // the first one makes an entry from 0, and the other 999 find the pair and just raise its
    // count.
    const quint32 n = extNew();
    if (e) {
        extPool_[n - 1] = extPool_[e - 1];
        --extRefs_[e - 1];
    }
    extPool_[n - 1].style.merge(st);
    remember(e, n);
    return n;
}

// Removes fields from the cells of an area, so that a setting just given to their column, row or
// sheet shows there too. Cells that shared an entry before share the cleared copy afterwards.
void SpreadSheet::extClearFields(int c1, int c2, int r1, int r2, quint32 fields)
{
    QHash<quint32, quint32> done;   // shared entry -> its cleared copy (0 = nothing left)
    for (int c = std::max(c1, 0); c <= std::min(c2, nCols_); ++c) {
        Column& k = column(c);
        // A column that never had extras has an empty array, and its rows are not walked at all.
        const int last = std::min(r2, int(k.ext.size()));
        for (int r = std::max(r1, 1); r <= last; ++r) {
            quint32& slot = k.ext[size_t(r - 1)];
            const quint32 e = slot;
            if (!e || !(extPool_[e - 1].style.set & fields)) continue;
            if (const auto it = done.constFind(e); it != done.constEnd()) {
                // The new entry gains its user before the old one loses it; 0 stands for a copy
                // that had nothing left.
                if (*it) ++extRefs_[*it - 1];
                extRelease(e);
                slot = *it;
                continue;
            }
            if (extRefs_[e - 1] == 1) {
                extForget(e);
                extPool_[e - 1].style.clear(fields);
                if (extPool_[e - 1].bare()) {
                    extRelease(e);
                    slot = 0;
                }
                continue;
            }
            // Others still hold this entry, so it is left unchanged. The copy is a local value
            // because extNew may move the pool before it is stored.
            CellExt copy = extPool_[e - 1];
            copy.style.clear(fields);
            quint32 n = 0;
            if (!copy.bare()) {
                n = extNew();
                extPool_[n - 1] = std::move(copy);
            }
            --extRefs_[e - 1];
            done.insert(e, n);
            slot = n;
        }
    }
}

// Rows about to go (oldToNew -1) give their extras back to the pool.
void SpreadSheet::releaseRows(const std::vector<int>& oldToNew)
{
    // A sort drops no rows and is done here at once.
    if (std::none_of(oldToNew.begin(), oldToNew.end(), [](int v) { return v < 1; })) return;
    // Emptied up front, so that each released entry finds no pairs to search through; losing them
    // costs at most some sharing later.
    for (ExtShare& sh : shares_->recent) sh.cells.clear();
    for (auto& col : cols_) {
        if (col.ext.empty()) continue;
        for (size_t r = 0; r < oldToNew.size() && r < col.ext.size(); ++r)
            if (oldToNew[r] < 1 && col.ext[r]) {
                extRelease(col.ext[r]);
                // The slot is cleared so that moving the arrays afterwards cannot carry a released
                // number along.
                col.ext[r] = 0;
            }
    }
}

// Gives the style a row has after st is applied. Row styles are shared, so the old one is left
// alone and a merged copy is made, or found among the recent results. A null from means a row
// without a style.
std::shared_ptr<const CellStyle> SpreadSheet::rowStyled(const std::shared_ptr<const CellStyle>& from,
                                                        const CellStyle& st)
{
    if (from && from->covers(st)) return from;
    ExtShare& sh = extShareFor(st);
    for (const auto& [a, b] : sh.rows)
        if (a == from) return b;
    auto n = std::make_shared<CellStyle>(from ? *from : CellStyle{});
    n->merge(st);
    if (sh.rows.size() >= ExtShare::kKeep) sh.rows.erase(sh.rows.begin());
    sh.rows.emplace_back(from, n);
    return n;
}

// ---------------------------------------------------------------- shape

void SpreadSheet::setMaxRows(int n)
{
    // Negative counts as 0. Going from 5 rows to 3 deletes two rows from row 4 on; growing appends
    // blank rows after the last.
    n = std::max(0, n);
    if (n == nRows_) return;
    if (n > nRows_) {
        insertRows(nRows_ + 1, n - nRows_);
    } else {
        deleteRows(n + 1, nRows_ - n);
    }
}

void SpreadSheet::setMaxCols(int n)
{
    n = std::max(0, n);
    if (n == nCols_) return;
    beginResetModel();
    ++contentGen_;
    // The extras are returned before the columns vanish, or their use counts would never drop
    // again.
    for (int c = n + 1; c <= nCols_; ++c)
        for (quint32& e : cols_[size_t(c)].ext) extRelease(std::exchange(e, 0));
    cols_.resize(size_t(n) + 1);
    // New columns get a slot for every existing row, as num and kind are read without a size
    // check.
    for (int c = nCols_ + 1; c <= n; ++c) cols_[size_t(c)].resize(size_t(nRows_));
    for (auto& h : header_) h.resize(size_t(n) + 1);
    nCols_ = n;
    // A span goes when it starts past the new last column; one starting further left stays, even
    // if it reaches beyond.
    std::erase_if(spans_, [n](const Span& s) { return s.col > n; });
    endResetModel();
    structureChanged();
}

// Walks up from the bottom to the last row with a text or an entered number. Formula results and
// row headers do not count, and 0 means no data at all.
int SpreadSheet::dataRowCount() const
{
    for (int r = nRows_; r >= 1; --r)
        for (int c = 1; c <= nCols_; ++c)
            if (isData(cols_[size_t(c)].kind[size_t(r - 1)])) return r;
    return 0;
}

int SpreadSheet::dataColCount() const
{
    for (int c = nCols_; c >= 1; --c) {
        const auto& k = cols_[size_t(c)].kind;
        if (std::any_of(k.begin(), k.end(), [](quint8 v) { return isData(v); })) return c;
    }
    return 0;
}

void SpreadSheet::insertRows(int row, int count)
{
    if (count <= 0) return;
    // nRows_ + 1 appends; positions outside the sheet are pulled to the nearest end.
    row = std::clamp(row, 1, nRows_ + 1);
    insertRowBlocks({{row, count}});
}

void SpreadSheet::insertRowBlocks(const QVector<QPair<int, int>>& blocks)
{
    // Block positions refer to the rows before any insertion and must come in ascending order,
    // since the loop below goes through them once alongside the rows. Blocks without a positive
    // count add nothing.
    int added = 0;
    for (const auto& b : blocks) added += std::max(0, b.second);
    if (!added) return;
    std::vector<int> oldToNew(size_t(nRows_), -1);
    int bi = 0, shift = 0;
    for (int r = 1; r <= nRows_; ++r) {
        while (bi < blocks.size() && blocks[bi].first <= r) shift += std::max(0, blocks[bi++].second);
        // Five rows with one row put in front of 3 and two in front of 5 map to 1, 2, 4, 5 and 8,
        // and the sheet then has 8 rows.
        oldToNew[size_t(r - 1)] = r + shift;
    }
    remapRows(oldToNew, nRows_ + added);
}

void SpreadSheet::deleteRows(int row, int count)
{
    if (row < 1 || row > nRows_ || count <= 0) return;
    // A count reaching past the end is cut to the rows that exist.
    count = std::min(count, nRows_ - row + 1);
    // Rows left at -1 are the deleted ones: taking three rows from row 4 out of ten keeps 1 to 3
    // and moves 7 to 10 up to 4 to 7.
    std::vector<int> oldToNew(size_t(nRows_), -1);
    for (int r = 1; r <= nRows_; ++r)
        if (r < row) oldToNew[size_t(r - 1)] = r;
        else if (r >= row + count) oldToNew[size_t(r - 1)] = r - count;
    remapRows(oldToNew, nRows_ - count);
}

namespace {
// Moves the elements of a to their new places in one pass: newToOld[j] is the
// old index of new element j, -1 for a new blank one. Inserts and deletes move
// in place; a reordering gathers into one new array.
enum class RemapShape { Grow, Shrink, Reorder };

template <class T>
void remapArray(std::vector<T>& a, const std::vector<int>& newToOld, RemapShape shape)
{
    if (a.empty()) return;   // a lazily made array stays unmade
    const size_t n = newToOld.size();
    switch (shape) {
    case RemapShape::Grow:
        a.resize(n);
        // Runs from the end, because every element comes from the same or a lower index; going
        // forward would overwrite elements not yet moved.
        for (size_t j = n; j-- > 0;) {
            const int o = newToOld[j];
            if (o < 0) a[j] = T{};
            else if (size_t(o) != j) a[j] = std::move(a[size_t(o)]);
        }
        break;
    case RemapShape::Shrink:
        // Runs from the front, as every element comes from the same or a higher index. No -1 may
        // occur in this shape: deleting creates no blank rows.
        for (size_t j = 0; j < n; ++j)
            if (size_t(newToOld[j]) != j) a[j] = std::move(a[size_t(newToOld[j])]);
        a.resize(n);
        break;
    case RemapShape::Reorder: {
        std::vector<T> out;
        out.reserve(n);
        for (size_t j = 0; j < n; ++j) out.push_back(newToOld[j] < 0 ? T{} : std::move(a[size_t(newToOld[j])]));
        a.swap(out);
        break;
    }
    }
}

// A reordering of plain values gathered into a spare array that then takes
// the array's place; the old array becomes the spare of the next column, so
// sorting many columns allocates once.
template <class T>
void reorderArray(std::vector<T>& a, const std::vector<int>& newToOld, bool permutation, std::vector<T>& spare)
{
    static_assert(std::is_trivially_copyable_v<T>);
    if (a.empty()) return;
    const size_t n = newToOld.size();
    spare.resize(n);
    T* out = spare.data();
    const T* in = a.data();
    const int* from = newToOld.data();
    // A permutation has no blank rows, so its loop does without the test per element.
    if (permutation) {
        for (size_t j = 0; j < n; ++j) out[j] = in[from[j]];
    } else {
        for (size_t j = 0; j < n; ++j) out[j] = from[j] < 0 ? T{} : in[from[j]];
    }
    a.swap(spare);
}
}  // namespace

// The one place where rows change position. oldToNew gives each old row its new number, or a value
// below 1 if it is dropped; new rows nobody maps to are blank. Cells, row settings, spans and
// formula references are carried along, and the view is told by a model reset. No two rows may map
// to the same number.
void SpreadSheet::remapRows(const std::vector<int>& oldToNew, int newCount)
{
    beginResetModel();
    const int oldCount = nRows_;
    std::vector<int> newToOld(size_t(newCount), -1);
    // ascending: the survivors keep their order; up: none moves to a smaller number; down: none
    // moves to a larger one.
    bool ascending = true, up = true, down = true;
    int last = 0;
    for (int r = 0; r < oldCount; ++r) {
        const int n = oldToNew[size_t(r)];
        if (n < 1) continue;
        newToOld[size_t(n - 1)] = r;
        if (n < last) ascending = false;
        if (n - 1 < r) up = false;
        if (n - 1 > r) down = false;
        last = n;
    }
    // Rows that keep their numbers satisfy both tests and go as Grow. That covers appending and
    // also cutting rows off the end, where the resize in remapArray does the work.
    const RemapShape shape = ascending && up ? RemapShape::Grow
                             : ascending && down ? RemapShape::Shrink
                                                 : RemapShape::Reorder;
    // Formulas with absolute rows follow their rows, unless rows were only reordered.
    const bool permutation = newCount == oldCount &&
        std::none_of(oldToNew.begin(), oldToNew.end(), [](int v) { return v < 1; });
    if (!permutation) ++contentGen_;   // rows only moving keep what each column shows
    // Has to come before any array is moved, since it finds the dropped rows by their old
    // positions.
    releaseRows(oldToNew);
    bool layoutMoved = true;   // heights, hidden rows, spans or breaks moved with their rows
    if (shape == RemapShape::Reorder) {
        std::vector<Column::TextRef> spareText;
        std::vector<double> spareNum;
        std::vector<quint8> spareKind;
        std::vector<quint32> spareExt;
        for (auto& col : cols_) {
            reorderArray(col.text, newToOld, permutation, spareText);
            if (!permutation) col.recountGarbage();   // a reordering leaves every character in use
            reorderArray(col.num, newToOld, permutation, spareNum);
            reorderArray(col.kind, newToOld, permutation, spareKind);
            reorderArray(col.ext, newToOld, permutation, spareExt);
            // An empty array reads as 0 everywhere, so no mark can end up on the wrong row.
            col.stamp.clear();
            if (col.kind.size() != size_t(newCount)) col.resize(size_t(newCount));
        }
        // Rows that all hold nothing of their own need not move.
        const bool plainRows = permutation && std::all_of(rows_.begin(), rows_.end(), [](const RowInfo& ri) {
            return ri.height < 0 && !ri.hidden && !ri.pageBreak && !ri.style && !ri.formula;
        });
        if (!plainRows) remapArray(rows_, newToOld, shape);
        layoutMoved = !plainRows || !spans_.empty();
    } else {
        for (auto& col : cols_) {
            // Same count and nobody moves: the arrays are already right.
            if (shape == RemapShape::Grow && newCount == oldCount) break;   // nothing moves
            remapArray(col.text, newToOld, shape);
            col.recountGarbage();
            remapArray(col.num, newToOld, shape);
            remapArray(col.kind, newToOld, shape);
            remapArray(col.ext, newToOld, shape);
            col.stamp.clear();   // marks of an old pass are worthless
            // Growing from 0 rows ends up here: remapArray leaves empty arrays alone, so num and
            // kind get their slots now.
            if (col.kind.size() != size_t(newCount)) col.resize(size_t(newCount));
        }
        remapArray(rows_, newToOld, shape);
    }
    rows_.resize(size_t(newCount));
    nRows_ = newCount;

    bool order = true;
    // order stays true when every row keeps its number.
    for (int r = 0; r < oldCount && order; ++r) order = oldToNew[size_t(r)] == r + 1;
    if (!permutation || order) {
        // first surviving new row at or after old row x
        std::vector<int> next(size_t(oldCount) + 2, newCount + 1);
        // Filled from the end, so a dropped row takes over the answer of the row after it. With
        // row 3 of 5 deleted, rows 3 and 4 both map to 3 and row 5 maps to 4.
        for (int x = oldCount; x >= 1; --x)
            next[size_t(x)] = oldToNew[size_t(x - 1)] >= 1 ? oldToNew[size_t(x - 1)] : next[size_t(x + 1)];
        auto map = [&](int x) {
            if (x < 1) return x;
            // References beyond the old last row keep their distance from the end of the sheet.
            if (x > oldCount) return newCount + (x - oldCount);
            return next[size_t(x)];
        };
        // Goes through the pool and not the cells, so an entry used by several cells has its
        // formula shifted once.
        for (auto& e : extPool_)
            if (e.formula) e.formula = e.formula->remapRows(map);
        for (auto& col : cols_)
            if (col.formula) col.formula = col.formula->remapRows(map);
        for (auto& ri : rows_)
            if (ri.formula) ri.formula = ri.formula->remapRows(map);
    }
    std::vector<Span> spans;
    for (Span s : spans_) {
        if (s.row < 1 || s.row > oldCount) continue;
        // A span follows its first row and keeps its height; if that row was dropped, the span
        // goes with it.
        const int n = oldToNew[size_t(s.row - 1)];
        if (n < 1) continue;
        s.row = n;
        spans.push_back(s);
    }
    // spanAt searches by first row and depends on this order.
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.row < b.row; });
    spans_.swap(spans);
    endResetModel();
    structureChanged(layoutMoved);
}

void SpreadSheet::structureChanged(bool layout)
{
    // Positions noted for the formulas no longer fit. With automatic calculation off they stay
    // invalid until a later calculation rebuilds them.
    deps_->valid = false;
    if (autoCalc_) recalcAll();
    if (layout) emit sheetLayoutChanged();
}

void SpreadSheet::clearRange(int col, int row, int col2, int row2)
{
    // Takes away texts and numbers; styles, tags, notes and formulas stay. -1 means every row or
    // every column from 1 on, while the row headers are cleared if column 0 is asked for.
    ++contentGen_;
    if (col < 0) { col = 1; col2 = nCols_; }
    if (row < 0) { row = 1; row2 = nRows_; }
    col2 = std::min(col2, nCols_);
    row2 = std::min(row2, nRows_);
    for (int c = std::max(col, 0); c <= col2; ++c) {
        Column& k = column(c);
        for (int r = std::max(row, 1); r <= row2; ++r) {
            k.clearText(size_t(r - 1));
            k.num[size_t(r - 1)] = 0;
            k.kind[size_t(r - 1)] = kEmpty;
        }
    }
    touch(col, row, col2, row2);
    if (autoCalc_ && (deps_->valid || !extPool_.empty())) recalcAll();
}

// ---------------------------------------------------------------- headers

void SpreadSheet::setColHeaderRows(int n)
{
    // One or two header lines are possible; going back to one loses the texts of the second.
    n = std::clamp(n, 1, 2);
    header_.resize(size_t(n));
    for (auto& h : header_) h.resize(size_t(nCols_) + 1);
    emit headerDataChanged(Qt::Horizontal, 0, std::max(0, nCols_ - 1));
    emit sheetLayoutChanged();
}

QString SpreadSheet::headerText(int hrow, int col) const
{
    if (hrow < 0 || hrow >= colHeaderRows() || col < 0 || col > nCols_) return {};
    return header_[size_t(hrow)][size_t(col)];
}

void SpreadSheet::setHeaderText(int hrow, int col, const QString& t)
{
    if (hrow < 0 || hrow >= colHeaderRows() || col < 0 || col > nCols_) return;
    header_[size_t(hrow)][size_t(col)] = t;
    // The corner above the row headers is no section of Qt's horizontal header, so there is no
    // section to announce.
    if (col > 0) emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
}

void SpreadSheet::addHeaderSpan(int col, int hrow, int cols, int rows)
{
    headerSpans_.push_back({col, hrow, std::max(1, cols), std::max(1, rows)});
    emit sheetLayoutChanged();
}

// ---------------------------------------------------------------- values

namespace {
// The slow reading every text could take before: trimmed, separators removed,
// Qt's own number parser.
bool parseNumberSlow(const QString& text, double* out)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // An infinite or undefined value is refused like any other text. out is written on success
    // alone, so callers can keep a default in it.
    if (ok && std::isfinite(v)) {
        *out = v;
        return true;
    }
    return false;
}
}  // namespace

namespace {
// Plain decimals ("1,234.50", "-7") are read straight from the text: a
// mantissa below 2^53 divided by an exact power of ten rounds once, so the
// result is the correctly rounded one from_chars gives too. 1 read, 0 no
// number (a sign or a second point after digits: dates, phone numbers), -1
// not a plain decimal (the general reading decides).
inline int parsePlainDecimal(const QChar* p, qsizetype b, qsizetype e, double* out)
{
    // Powers of ten up to 1e22 are exact as doubles, which the single rounding depends on.
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    // Reads p[b] without a test: the caller has trimmed the text and made sure something is left.
    const char16_t first = p[b].unicode();
    const bool neg = first == u'-';
    if (neg || first == u'+') ++b;
    quint64 m = 0;
    int digits = 0, frac = 0;
    for (; b < e; ++b) {
        const char16_t ch = p[b].unicode();
        // Characters below '0' wrap round to large unsigned values, so one comparison checks both
        // ends.
        const unsigned d = unsigned(ch) - u'0';
        if (d <= 9) {
            // A very long digit run can overflow m, but then more than 15 digits were counted and
            // the result is thrown away below.
            m = m * 10 + d;
            ++digits;
        } else if (ch != u',') {
            break;
        }
    }
    if (b < e && p[b].unicode() == u'.') {
        for (++b; b < e; ++b) {
            const char16_t ch = p[b].unicode();
            const unsigned d = unsigned(ch) - u'0';
            if (d <= 9) {
                m = m * 10 + d;
                ++digits;
                ++frac;
            } else if (ch != u',') {
                break;
            }
        }
    }
    // "2026-01-01" stops at the first hyphen after four digits and "1.2.3" at the second point:
    // neither is a number. "1e5" stops at the e and is left to parseGeneral.
    if (b < e && digits > 0) {
        const char16_t ch = p[b].unicode();
        if (ch == u'-' || ch == u'+' || ch == u'.') return 0;
    }
    // Up to 15 digits the mantissa is below 2^53 and the power of ten exact.
    if (b != e || digits == 0 || digits > 15) return -1;
    // "1,234.50" gives m = 123450 and frac = 2, hence 123450 / 100 = 1234.5.
    const double v = double(m) / kPow10[frac];
    *out = neg ? -v : v;
    return 1;
}

// Everything else that starts like a number: exponents, long digit runs and
// whatever turns out not to be one. Plain ASCII is read from a stack copy;
// anything unusual takes the slow path, so the result is the same as before.
Q_NEVER_INLINE bool parseGeneral(const QString& text, qsizetype b, qsizetype e, double* out)
{
    const QChar* p = text.constData();
    char buf[64];
    int n = 0;
    for (qsizetype i = b; i < e; ++i) {
        const char16_t ch = p[i].unicode();
        if (ch == u',') continue;
        if ((ch >= u'0' && ch <= u'9') || ch == u'.' || ch == u'-' || ch == u'+' || ch == u'e' || ch == u'E') {
            // More than 64 characters do not fit the buffer; the slow reading takes the whole text
            // instead.
            if (n == int(sizeof buf)) return parseNumberSlow(text, out);
            buf[n++] = char(ch);
            continue;
        }
        // Texts with i or n could be "inf" or "nan" and go to the slow reading, which refuses
        // values that are not finite; so do characters outside ASCII. Any other ASCII character
        // settles that this is no number.
        if (ch < 0x80 && ch != u'i' && ch != u'n' && ch != u'I' && ch != u'N') return false;   // "2026-01-01 x", "12kg"
        return parseNumberSlow(text, out);
    }
    const char* s = buf;
    const char* end = buf + n;
    // from_chars does not accept a leading plus, so it is skipped; the test for a second sign
    // keeps "+-5" from being read as -5.
    if (s < end && *s == '+') {
        ++s;
        if (s < end && (*s == '-' || *s == '+')) return false;
    }
    if (s == end) return false;
    double v = 0;
    const auto res = std::from_chars(s, end, v, std::chars_format::general);
    // The whole text must be used up, so a number followed by leftovers is refused.
    if (res.ec == std::errc() && res.ptr == end) {
        if (!std::isfinite(v)) return false;
        *out = v;
        return true;
    }
    if (res.ec == std::errc::result_out_of_range) return parseNumberSlow(text, out);
    return false;
}
}  // namespace

// Most texts of a list are names, codes and dates: a look at the first
// character settles them without allocating; plain decimals are read in one
// pass and the rest goes the general way.
bool SpreadSheet::parseNumber(const QString& text, double* out)
{
    // Decides for every stored text whether it counts in sums. Blanks at both ends are ignored,
    // the first character sorts out most texts, and out stays untouched when the result is false.
    const QChar* p = text.constData();
    qsizetype b = 0, e = text.size();
    while (b < e && p[b].isSpace()) ++b;
    while (e > b && p[e - 1].isSpace()) --e;
    if (b == e) return false;
    const char16_t first = p[b].unicode();
    if (!((first >= u'0' && first <= u'9') || first == u'-' || first == u'+' || first == u'.' || first == u','))
        return false;
    // 1 and 0 are final answers; just -1 goes on to the general reading.
    if (const int plain = parsePlainDecimal(p, b, e, out); plain >= 0) return plain > 0;
    return parseGeneral(text, b, e, out);
}

QString SpreadSheet::formatNumber(double v, const CellStyle& st) const
{
    // A style that sets no decimals shows whole numbers, whatever its decimals member holds.
    return formatNumber(v, st.has(CellStyle::FDecimals) ? st.decimals : 0, st.showSep);
}

QString SpreadSheet::formatNumber(double v, int decimals, bool sep)
{
    const int dec = std::clamp(decimals, 0, 10);
    // Formatted without the sign, so the separators below count digits alone; the minus comes
    // last.
    QString s = QString::number(std::abs(v), 'f', dec);
    if (sep) {
        int dot = s.indexOf(QLatin1Char('.'));
        if (dot < 0) dot = int(s.size());
        // Works from the right so that the positions still to come stay valid: 1234567.5 first
        // becomes 1234,567.5 and then 1,234,567.5.
        for (int i = dot - 3; i > 0; i -= 3) s.insert(i, QLatin1Char(','));
    }
    // A value that rounds to zero loses its minus: -0.004 with two decimals shows as 0.00.
    bool zero = true;
    for (QChar ch : s)
        if (ch.isDigit() && ch != QLatin1Char('0')) zero = false;
    if (v < 0 && !zero) s.prepend(QLatin1Char('-'));
    return s;
}

std::vector<std::vector<int>> SpreadSheet::widestNumberRows(int c1, int c2) const
{
    // Returns for each column the rows whose numbers may be the widest, so the caller measures a
    // few texts and not all of them. Cells without a look of their own yield two candidates at
    // most; the others yield the longest one per font.
    c1 = std::max(c1, 1);
    c2 = std::min(c2, nCols_);
    std::vector<std::vector<int>> out(size_t(std::max(0, c2 - c1 + 1)));
    if (c1 > c2) return out;
    std::vector<int> styled;   // rows with a style of their own (few), ascending
    for (int i = 0; i < nRows_; ++i)
        if (rows_[size_t(i)].style) styled.push_back(i);
    // An end mark: styled[nextStyled] can be read in every round, since no row index reaches
    // nRows_.
    styled.push_back(nRows_);
    // The longest number found so far in one font: len is its length in characters and at its row,
    // counted from 1.
    struct Best {
        const CellStyle* name;   // where the font name comes from
        double size;
        bool bold, italic;
        int len, at;
    };
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};
    for (int col = c1; col <= c2; ++col) {
        const Column* k = &cols_[size_t(col)];
        // Cells with no style of their own or of their row all look as the
        // column does: there the longest text is the largest number, or the
        // largest negative one with its sign.
        const bool colNumber =
            (k->style.has(CellStyle::FType) ? k->style.type : sheetStyle_.type) == CellType::Number;
        // No cell here can be of type Number, so the column's result stays empty. A styled size of
        // 1 means just the end mark is in it.
        if (!colNumber && k->ext.empty() && styled.size() == 1) continue;
        std::vector<Best> best;
        int plainPos = 0, plainNeg = 0;
        // Starting at -1 lets a column of zeros still give a candidate.
        double maxPos = -1, maxNeg = -1;
        size_t nextStyled = 0;
        const quint8* kind = k->kind.data();
        const double* num = k->num.data();
        const quint32* ext = k->ext.empty() ? nullptr : k->ext.data();
        for (int i = 0; i < nRows_; ++i) {
            const bool rowStyled = i == styled[nextStyled];
            if (rowStyled) ++nextStyled;
            if (!isNum(kind[i])) continue;
            const quint32 e = ext ? ext[i] : 0;
            if (!e && !rowStyled) {
                if (!colNumber) continue;
                const double v = num[i];
                if (v < 0) {
                    if (-v > maxNeg) {
                        maxNeg = -v;
                        plainNeg = i + 1;
                    }
                } else if (v > maxPos) {
                    maxPos = v;
                    plainPos = i + 1;
                }
                continue;
            }
            const CellStyle* cs = e ? &extPool_[e - 1].style : nullptr;
            const CellStyle* rs = rowStyled ? rows_[size_t(i)].style.get() : nullptr;
            // Finds the most specific style that sets a field, as styleWith does, but with cell
            // and row looked up once for all fields.
            auto with = [&](quint32 f) -> const CellStyle& {
                if (cs && (cs->set & f)) return *cs;
                if (rs && (rs->set & f)) return *rs;
                if (k->style.set & f) return k->style;
                return sheetStyle_;
            };
            if (with(CellStyle::FType).type != CellType::Number) continue;
            // The length formatNumber gives, without making the text.
            const CellStyle& d = with(CellStyle::FDecimals);
            const int dec = d.has(CellStyle::FDecimals) ? std::clamp(d.decimals, 0, 10) : 0;
            const double v = num[i];
            // Rounded as it will be shown, since rounding can add a digit: -9999.996 with two
            // decimals becomes 10000, so five digits, three for the decimals, one sign and one
            // separator make the 10 characters of -10,000.00.
            const double mag = std::floor(std::abs(v) * kPow10[dec] + 0.5) / kPow10[dec];
            // Values below 10 have one digit; the test also keeps zero away from log10.
            const int digits = mag < 10 ? 1 : int(std::floor(std::log10(mag))) + 1;
            int len = digits + (dec ? dec + 1 : 0) + (v < 0 && mag > 0 ? 1 : 0);
            if (with(CellStyle::FSep).showSep) len += (digits - 1) / 3;
            const Best b{&with(CellStyle::FFontName), with(CellStyle::FFontSize).fontSize,
                         with(CellStyle::FBold).bold, with(CellStyle::FItalic).italic, len, i + 1};
            // Font names are compared by the style they come from and not by text. Two styles
            // naming the same font give two candidates, which costs one more measurement.
            auto it = std::find_if(best.begin(), best.end(), [&](const Best& x) {
                return x.name == b.name && x.size == b.size && x.bold == b.bold && x.italic == b.italic;
            });
            if (it == best.end() && best.size() >= 64) it = best.end() - 1;   // fonts set cell by cell: enough kept
            if (it == best.end()) best.push_back(b);
            else if (len > it->len) *it = b;
        }
        std::vector<int>& rows = out[size_t(col - c1)];
        for (const Best& b : best) rows.push_back(b.at);
        if (plainPos) rows.push_back(plainPos);
        if (plainNeg) rows.push_back(plainNeg);
    }
    return out;
}

std::vector<std::vector<int>> SpreadSheet::widestTextRows(int c1, int c2) const
{
    // The counterpart for texts: up to three rows per column, chosen by estimated width. Columns
    // without a candidate get an empty list.
    c1 = std::max(c1, 1);
    c2 = std::min(c2, nCols_);
    std::vector<std::vector<int>> out(size_t(std::max(0, c2 - c1 + 1)));
    constexpr size_t kKeep = 3;   // rows measured per column: fonts and letters differ a little
    for (int col = c1; col <= c2; ++col) {
        const Column& k = cols_[size_t(col)];
        if (k.text.empty()) continue;
        // Cells under a span wider than one column share the span's width.
        std::vector<int> spanned;
        for (const Span& sp : spans_)
            if (sp.cols > 1 && col >= sp.col && col < sp.col + sp.cols)
                for (int r = sp.row; r < sp.row + sp.rows; ++r) spanned.push_back(r);
        std::vector<std::pair<int, int>> best;   // (weight, row), widest first
        for (int i = 0; i < nRows_; ++i) {
            if (k.kind[size_t(i)] != kText) continue;
            const QStringView t = k.viewAt(size_t(i));
            // Overlong texts do not take part, so one long remark cannot set the column's width;
            // texts with blanks have a limit of their own.
            if (t.size() > kFitWordChars) continue;
            int weight = 0;
            bool space = false;
            for (QChar ch : t) {
                // Characters from U+1100 on, where the Hangul letters begin, count double: "kg한글"
                // weighs 1 + 1 + 2 + 2 = 6.
                weight += ch.unicode() >= 0x1100 ? 2 : 1;
                space = space || ch.isSpace();
            }
            if (space && t.size() > kFitPhraseChars) continue;
            // On a tie the row found first stays. This quick test comes before the search through
            // the spanned rows, which few texts then reach.
            if (best.size() == kKeep && weight <= best.back().first) continue;
            if (std::find(spanned.begin(), spanned.end(), i + 1) != spanned.end()) continue;
            auto at = std::find_if(best.begin(), best.end(), [&](const auto& b) { return weight > b.first; });
            best.insert(at, {weight, i + 1});
            if (best.size() > kKeep) best.pop_back();
        }
        for (const auto& b : best) out[size_t(col - c1)].push_back(b.second);
    }
    return out;
}

// The most specific of cell, row, column and sheet that sets the field (the
// sheet when none does), without merging whole styles.
const CellStyle& SpreadSheet::styleWith(int col, int row, quint32 field) const
{
    // Returns the whole style that sets the field, so the caller should read just that field from
    // it. For row 0, column and sheet alone are asked. The reference may become invalid with the
    // next style change.
    const Column* k = columnIf(col);
    if (row >= 1 && row <= nRows_) {
        const size_t i = size_t(row - 1);
        if (k) {
            if (const quint32 e = k->extAt(i); e && (extPool_[e - 1].style.set & field)) return extPool_[e - 1].style;
        }
        if (const CellStyle* rs = rows_[i].style.get(); rs && (rs->set & field)) return *rs;
    }
    if (k && (k->style.set & field)) return k->style;
    return sheetStyle_;
}

QString SpreadSheet::cellText(int col, int row, bool display) const
{
    // text() and displayText() both end here and differ in the separators: 1234.5 with two
    // decimals gives "1234.50" for the first and, if separators are on, "1,234.50" for the second.
    if (row == 0) return headerText(0, col);
    const Column* k = columnIf(col);
    if (!k || row < 1 || row > nRows_) return {};
    const size_t i = size_t(row - 1);
    switch (k->kind[i]) {
    case kEmpty: return {};
    case kText: return k->textAt(i);
    default: break;
    }
    if (cellType(col, row) == CellType::Number) {
        const CellStyle& d = styleWith(col, row, CellStyle::FDecimals);
        const int dec = d.has(CellStyle::FDecimals) ? d.decimals : 0;
        return formatNumber(k->num[i], dec, display && styleWith(col, row, CellStyle::FSep).showSep);
    }
    // A number in a cell of another type is written with up to 15 significant digits, which hides
    // the noise of binary fractions: 0.1 + 0.2 reads 0.3.
    return QString::number(k->num[i], 'g', 15);
}

QString SpreadSheet::text(int col, int row) const { return cellText(col, row, false); }

QString SpreadSheet::displayText(int col, int row) const { return cellText(col, row, true); }

bool SpreadSheet::isEmpty(int col, int row) const
{
    const Column* k = columnIf(col);
    return !k || row < 1 || row > nRows_ || k->kind[size_t(row - 1)] == kEmpty;
}

// Formula results count; a text that merely reads as a number does not.
bool SpreadSheet::holdsNumber(int col, int row) const
{
    const Column* k = columnIf(col);
    return k && row >= 1 && row <= nRows_ && isNum(k->kind[size_t(row - 1)]);
}

bool SpreadSheet::holdsOutsideItems(int col, int row) const
{
    if (cellType(col, row) != CellType::Combo) return false;
    const QString t = text(col, row);
    // An empty combo cell is not reported, as nothing was chosen there.
    return !t.isEmpty() && !styleWith(col, row, CellStyle::FItems).items.contains(t);
}

bool SpreadSheet::isNumberCell(int col, int row) const
{
    return cellType(col, row) == CellType::Number;
}

double SpreadSheet::value(int col, int row) const
{
    const Column* k = columnIf(col);
    if (!k || row < 1 || row > nRows_) return 0;
    const size_t i = size_t(row - 1);
    if (isNum(k->kind[i])) return k->num[i];
    // "1,234" in a general cell gives 1234 and a name gives 0.
    if (k->kind[i] == kText) return k->num[i];   // read when it was stored
    return 0;
}

void SpreadSheet::setCellRaw(int col, int row, const QString& t)
{
    // Stores without a signal or recalculation, which are the caller's part, as is checking the
    // position. The cell's style and formula stay.
    ++contentGen_;
    Column& k = cols_[size_t(col)];
    const size_t i = size_t(row - 1);
    if (t.isEmpty()) {
        k.clearText(i);
        k.num[i] = 0;
        k.kind[i] = kEmpty;
        return;
    }
    // Row headers take text whatever type the sheet has.
    if (col > 0) {
        // The most specific of cell, row, column and sheet, as styleWith, looked up once.
        const quint32 e = k.extAt(i);
        const CellStyle* cs = e ? &extPool_[e - 1].style : nullptr;
        const CellStyle* rs = rows_[i].style.get();
        auto with = [&](quint32 f) -> const CellStyle& {
            if (cs && (cs->set & f)) return *cs;
            if (rs && (rs->set & f)) return *rs;
            if (k.style.set & f) return k.style;
            return sheetStyle_;
        };
        if (with(CellStyle::FType).type == CellType::Number) {
            // The cell's range limits what is typed (enterText), not what the
            // program fills in: a computed or loaded figure is shown whatever its size.
            double v = 0;
            // The old value stays: "abc" written over 12 leaves 12 in the cell. Emptying is
            // possible and was handled above.
            if (!parseNumber(t, &v) || !std::isfinite(v)) return;   // a number cell refuses other text
            k.clearText(i);
            k.num[i] = v;
            k.kind[i] = kNumber;
            return;
        }
    }
    // General cells holding a number take part in sums like the control's own.
    double v = 0;
    k.setTextAt(i, t);
    // The number is read once on storing, so sums need not parse texts.
    k.num[i] = parseNumber(t, &v) ? v : 0;
    k.kind[i] = kText;
}

void SpreadSheet::setText(int col, int row, const QString& t)
{
    if (col >= 0 && col <= nCols_ && row >= 1 && row <= nRows_) {   // one cell: the filling loops
        setCellRaw(col, row, t);
        if (redraw_ == 0) touch(col, row, col, row);
        // Runs with redraw off as well; a filling loop that wants to avoid recalculating for every
        // cell has to switch automatic calculation off too.
        valueChanged(col, row);
        return;
    }
    setTextArea(col, row, t);
}

void SpreadSheet::setTextArea(int col, int row, const QString& t)
{
    // Reached for header texts, whole rows or columns given as -1, and positions outside the
    // sheet, which are ignored.
    if (row == 0) {
        setHeaderText(0, col, t);
        return;
    }
    if (col < -1 || col > nCols_ || row < -1 || row > nRows_) return;
    const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? nCols_ : col;
    const int r1 = row < 0 ? 1 : row, r2 = row < 0 ? nRows_ : row;
    for (int c = c1; c <= c2; ++c)
        for (int r = r1; r <= r2; ++r) setCellRaw(c, r, t);
    touch(c1, r1, c2, r2);
    // A larger area is recalculated once at the end and not cell by cell.
    if (c1 == c2 && r1 == r2) valueChanged(c1, r1);
    else if (autoCalc_) recalcAll();
}

void SpreadSheet::setValue(int col, int row, double v)
{
    if (col < 0 || col > nCols_ || row < 1 || row > nRows_) return;
    ++contentGen_;
    Column& k = column(col);
    k.clearText(size_t(row - 1));
    k.num[size_t(row - 1)] = v;
    // Stored as a number whatever the cell's type, and without looking at its range.
    k.kind[size_t(row - 1)] = kNumber;
    touch(col, row, col, row);
    valueChanged(col, row);
}

void SpreadSheet::touch(int col, int row, int col2, int row2)
{
    if (redraw_ > 0 || nRows_ == 0 || nCols_ == 0) return;
    // Column 0 is not part of the Qt model and is cut off; a change in the row headers alone sends
    // nothing from here.
    const int c1 = std::max(col, 1), r1 = std::max(row, 1);
    const int c2 = std::min(col2, nCols_), r2 = std::min(row2, nRows_);
    if (c1 > c2 || r1 > r2) return;
    emit dataChanged(index(r1 - 1, c1 - 1), index(r2 - 1, c2 - 1));
}

void SpreadSheet::setRedraw(bool on)
{
    if (!on) {
        // The switches are counted, so nested jobs can each turn drawing off and on; the outermost
        // "on" takes effect.
        ++redraw_;
        return;
    }
    if (redraw_ > 0 && --redraw_ == 0) {
        // Changes made meanwhile were not announced one by one, so the view has to read everything
        // anew. An "on" without an "off" before it does nothing.
        beginResetModel();
        endResetModel();
        emit sheetLayoutChanged();
    }
}

// Cells whose type became Number read their text as a number; cells that
// left Number keep the number as text.
void SpreadSheet::convertCells(int col, int row, int col2, int row2)
{
    for (int c = std::max(col, 1); c <= std::min(col2, nCols_); ++c) {
        Column& k = column(c);
        for (int r = std::max(row, 1); r <= std::min(row2, nRows_); ++r) {
            const size_t i = size_t(r - 1);
            if (k.kind[i] == kEmpty) continue;
            // The type is looked up here, so the new style must already be in place. A number in a
            // cell that left Number stays a number; cellText turns it into text on reading.
            const bool num = cellType(c, r) == CellType::Number;
            if (num && k.kind[i] == kText) {
                double v = 0;
                if (parseNumber(k.textAt(i), &v)) {
                    k.num[i] = v;
                    k.kind[i] = kNumber;
                } else {
                    // Text that is no number is lost when its cell becomes a Number cell.
                    k.num[i] = 0;
                    k.kind[i] = kEmpty;
                }
                k.clearText(i);
            }
        }
    }
}

// ---------------------------------------------------------------- properties

void SpreadSheet::applyStyle(int col, int row, const CellStyle& st)
{
    // -1 for both means the sheet, -1 as row a column, -1 as column a row, and row 0 the column
    // headers. A broad setting removes the same fields from single cells below it, so the latest
    // call shows; cell text is converted last because it depends on the resulting type.
    if (!st.set) return;
    ++contentGen_;
    const bool typeChange = st.set & (CellStyle::FType);
    if (col < 0 && row < 0) {
        sheetStyle_.merge(st);
        for (int c = 1; c <= nCols_; ++c) column(c).style.clear(st.set);
        // Rows that shared a style share its cleared copy.
        QHash<const CellStyle*, std::shared_ptr<const CellStyle>> cleared;
        for (auto& ri : rows_) {
            if (!ri.style || !(ri.style->set & st.set)) continue;
            auto it = cleared.find(ri.style.get());
            if (it == cleared.end()) {
                auto n = std::make_shared<CellStyle>(*ri.style);
                n->clear(st.set);
                // A style with no field left becomes null, so the row counts as unstyled again.
                it = cleared.insert(ri.style.get(), n->set ? std::move(n) : nullptr);
            }
            ri.style = *it;
        }
        extClearFields(1, nCols_, 1, nRows_, st.set);
        if (typeChange) convertCells(1, 1, nCols_, nRows_);
        touch(1, 1, nCols_, nRows_);
        return;
    }
    if (row < 0) {
        if (col > nCols_) return;
        column(col).style.merge(st);
        // Row styles are not touched: they rank above the column and still show where they set the
        // same field.
        extClearFields(col, col, 1, nRows_, st.set);
        if (typeChange) convertCells(col, 1, col, nRows_);
        touch(col, 1, col, nRows_);
        // touch leaves out column 0, so the row headers are announced separately.
        if (col == 0) emit headerDataChanged(Qt::Vertical, 0, std::max(0, nRows_ - 1));
        return;
    }
    if (row == 0) {
        // The header row has one style for its whole width; the column passed in makes no
        // difference.
        headerRowStyle_.merge(st);
        emit headerDataChanged(Qt::Horizontal, 0, std::max(0, nCols_ - 1));
        return;
    }
    if (row > nRows_) return;
    if (col < 0) {
        auto& ri = rows_[size_t(row - 1)];
        ri.style = rowStyled(ri.style, st);
        extClearFields(0, nCols_, row, row, st.set);
        if (typeChange) convertCells(1, row, nCols_, row);
        touch(1, row, nCols_, row);
        return;
    }
    applyStyleBlock(col, row, col, row, st);
}

// Cells of the block that held the same extras (most hold none) end up
// holding one shared entry.
void SpreadSheet::applyStyleBlock(int col, int row, int col2, int row2, const CellStyle& st)
{
    if (col < 0 || row < 0) {
        applyStyle(col, row, st);
        return;
    }
    if (!st.set) return;
    ++contentGen_;
    // Row 0 has its own storage, so the header is styled first and the block goes on from row 1.
    if (row == 0) {
        applyStyle(col, 0, st);
        row = 1;
    }
    col2 = std::min(col2, nCols_);
    row2 = std::min(row2, nRows_);
    if (col > col2 || row > row2) return;
    // Fetched once for the whole block; the loop calls nothing that could give this slot to
    // another style.
    ExtShare& sh = extShareFor(st);
    for (int c = col; c <= col2; ++c) {
        Column& k = column(c);
        for (int r = row; r <= row2; ++r) {
            quint32& slot = k.extRef(size_t(r - 1));
            slot = extStyled(slot, st, sh);
        }
    }
    // Comes after the loop, when every cell already has its new type.
    if (st.set & CellStyle::FType) convertCells(col, row, col2, row2);
    touch(col, row, col2, row2);
}

CellStyle SpreadSheet::style(int col, int row) const
{
    // Headers start from the sheet's font and centred text; column styles do not reach them.
    if (row == 0) {
        CellStyle s;
        s.fontName = sheetStyle_.fontName;
        s.fontSize = sheetStyle_.fontSize;
        s.hAlign = HAlign::Center;
        s.merge(headerRowStyle_);
        return s;
    }
    CellStyle s = sheetStyle_;
    // Merged from general to specific, so the later one wins. This copies whole styles; styleWith
    // is the cheaper way to a single field.
    if (const Column* k = columnIf(col)) s.merge(k->style);
    if (row >= 1 && row <= nRows_) {
        const auto& ri = rows_[size_t(row - 1)];
        if (ri.style) s.merge(*ri.style);
        if (const CellExt* e = extIf(col, row)) s.merge(e->style);
    }
    return s;
}

bool SpreadSheet::isLocked(int col, int row) const { return style(col, row).locked; }

CellType SpreadSheet::cellType(int col, int row) const
{
    return styleWith(col, row, CellStyle::FType).type;
}

QFont SpreadSheet::cellFont(int col, int row) const
{
    const CellStyle s = style(col, row);
    QFont f(s.fontName.isEmpty() ? look_.fontName : s.fontName);
    f.setPointSizeF(s.fontSize > 0 ? s.fontSize : look_.fontSize);
    f.setBold(s.bold);
    f.setItalic(s.italic);
    f.setUnderline(s.underline);
    f.setStrikeOut(s.strike);
    return f;
}

QColor SpreadSheet::backColor(int col, int row) const
{
    // Headers have a fixed colour, and cell, row and column colours come next. The stripes rank
    // above a colour of the whole sheet, which shows only while they are off.
    if (row == 0 || col == 0) return look_.shadowColor;
    if (const CellExt* e = extIf(col, row); e && e->style.has(CellStyle::FBack)) return e->style.back;
    if (row >= 1 && row <= nRows_) {
        const auto& ri = rows_[size_t(row - 1)];
        if (ri.style && ri.style->has(CellStyle::FBack)) return ri.style->back;
    }
    if (const Column* k = columnIf(col); k && k->style.has(CellStyle::FBack)) return k->style.back;
    if (look_.oddEven) return row % 2 ? look_.oddBack : look_.evenBack;
    if (sheetStyle_.has(CellStyle::FBack)) return sheetStyle_.back;
    return Qt::white;
}

QColor SpreadSheet::foreColor(int col, int row) const
{
    if (row == 0 || col == 0) return look_.shadowText;
    const CellStyle s = style(col, row);
    // A negative number's red goes before any text colour that is set. Unlike the background, a
    // text colour of the whole sheet ranks above the stripes.
    if (s.negRed && s.type == CellType::Number && value(col, row) < 0) return Qt::red;
    if (s.has(CellStyle::FFore)) return s.fore;
    if (look_.oddEven) return row % 2 ? look_.oddFore : look_.evenFore;
    return Qt::black;
}

Qt::Alignment SpreadSheet::alignment(int col, int row) const
{
    const CellStyle s = style(col, row);
    Qt::Alignment h = Qt::AlignLeft;
    switch (s.hAlign) {
    case HAlign::Left: h = Qt::AlignLeft; break;
    case HAlign::Right: h = Qt::AlignRight; break;
    case HAlign::Center: h = Qt::AlignHCenter; break;
    case HAlign::General:
        // Without a set alignment, figures stand right and texts left; a number in a general cell
        // counts as a figure.
        h = s.type == CellType::Number || holdsNumber(col, row) ? Qt::AlignRight : Qt::AlignLeft;
        break;
    }
    Qt::Alignment v = Qt::AlignVCenter;
    if (s.vAlign == VAlign::Top) v = Qt::AlignTop;
    else if (s.vAlign == VAlign::Bottom) v = Qt::AlignBottom;
    return h | v;
}

// ---------------------------------------------------------------- tags

QString SpreadSheet::colTag(int col) const
{
    const Column* k = columnIf(col);
    return k ? k->tag : QString();
}

void SpreadSheet::setColTag(int col, const QString& t)
{
    if (col >= 0 && col <= nCols_) column(col).tag = t;
}

int SpreadSheet::findColByTag(const QString& t) const
{
    // The first match from the left wins; the row-header column is not searched.
    for (int c = 1; c <= nCols_; ++c)
        if (cols_[size_t(c)].tag == t) return c;
    return -1;
}

QString SpreadSheet::cellTag(int col, int row) const
{
    const CellExt* e = extIf(col, row);
    return e ? e->tag : QString();
}

void SpreadSheet::setCellTag(int col, int row, const QString& t)
{
    if (col < 0 || col > nCols_ || row < 1 || row > nRows_) return;
    // Clearing a tag that cannot exist must not give the cell an entry. extOwn keeps the tag from
    // appearing on cells that share the look.
    if (t.isEmpty() && !extIf(col, row)) return;
    extOwn(col, row).tag = t;
}

QString SpreadSheet::cellNote(int col, int row) const
{
    const CellExt* e = extIf(col, row);
    return e ? e->note : QString();
}

void SpreadSheet::setCellNote(int col, int row, const QString& t)
{
    if (col < 0 || col > nCols_ || row < 1 || row > nRows_) return;
    if (t.isEmpty() && !extIf(col, row)) return;
    extOwn(col, row).note = t;
}

// ---------------------------------------------------------------- rows and columns

double SpreadSheet::colWidth(int col) const
{
    if (col == 0) return cols_[0].width >= 0 ? cols_[0].width : look_.rowHeaderWidth;
    const Column* k = columnIf(col);
    return k && k->width >= 0 ? k->width : look_.defaultColWidth;
}

void SpreadSheet::setColWidth(int col, double w)
{
    if (col < 0) {
        for (int c = 1; c <= nCols_; ++c) column(c).width = w;
        // The default changes as well, so columns added later get the same width.
        look_.defaultColWidth = w;
    } else if (col <= nCols_) {
        column(col).width = w;
    }
    emit sheetLayoutChanged();
}

bool SpreadSheet::colHidden(int col) const
{
    const Column* k = columnIf(col);
    return k && k->hidden;
}

void SpreadSheet::setColHidden(int col, bool h)
{
    if (col < 0 || col > nCols_) return;
    column(col).hidden = h;
    emit sheetLayoutChanged();
}

double SpreadSheet::rowHeight(int row) const
{
    if (row == 0) return headerHeight_ >= 0 ? headerHeight_ : look_.defaultRowHeight;
    if (row < 1 || row > nRows_) return look_.defaultRowHeight;
    const double h = rows_[size_t(row - 1)].height;
    return h >= 0 ? h : look_.defaultRowHeight;
}

bool SpreadSheet::rowHeightSet(int row) const
{
    return row >= 1 && row <= nRows_ && rows_[size_t(row - 1)].height >= 0;
}

void SpreadSheet::setRowHeight(int row, double h)
{
    if (row == 0) {
        headerHeight_ = h;
    } else if (row < 0) {
        // Heights of single rows are dropped, so every row follows the new default. Row 0, the
        // header, keeps its own height.
        look_.defaultRowHeight = h;
        for (auto& ri : rows_) ri.height = -1;
    } else if (row <= nRows_) {
        rows_[size_t(row - 1)].height = h;
    }
    emit sheetLayoutChanged();
}

bool SpreadSheet::rowHidden(int row) const
{
    return row >= 1 && row <= nRows_ && rows_[size_t(row - 1)].hidden;
}

void SpreadSheet::setRowHidden(int row, bool h)
{
    if (row < 1 || row > nRows_) return;
    rows_[size_t(row - 1)].hidden = h;
    // With drawing off, the signal is left to setRedraw, so hiding many rows refreshes the view
    // once.
    if (redraw_ == 0) emit sheetLayoutChanged();
}

bool SpreadSheet::rowPageBreak(int row) const
{
    return row >= 1 && row <= nRows_ && rows_[size_t(row - 1)].pageBreak;
}

void SpreadSheet::setRowPageBreak(int row, bool b)
{
    if (row >= 1 && row <= nRows_) rows_[size_t(row - 1)].pageBreak = b;
}

MergeMode SpreadSheet::colMerge(int col) const
{
    const Column* k = columnIf(col);
    return k ? k->merge : MergeMode::None;
}

void SpreadSheet::setColMerge(int col, MergeMode m)
{
    if (col < 1 || col > nCols_) return;
    column(col).merge = m;
    touch(col, 1, col, nRows_);
}

void SpreadSheet::setColMergeKey(int col, int keyCol)
{
    if (col >= 1 && col <= nCols_) column(col).mergeKey = keyCol;
}

bool SpreadSheet::mergedWithAbove(int col, int row) const
{
    const Column* k = columnIf(col);
    if (!k || k->merge == MergeMode::None || row <= 1 || row > nRows_) return false;
    // The key column's text opens the comparison; without one the column compares itself.
    const int kc = k->mergeKey > 0 ? k->mergeKey : col;
    const QString t = text(kc, row);
    // Empty cells do not merge, however many follow each other.
    if (t.isEmpty() || t != text(kc, row - 1)) return false;
    if (kc != col && text(col, row) != text(col, row - 1)) return false;
    // Restricted merging goes no further than the column to the left: that one must merge at this
    // row too, so a new group there also breaks the run here. A left neighbour that does not merge
    // at all therefore prevents it.
    if (k->merge == MergeMode::Restricted && col > 1) return mergedWithAbove(col - 1, row);
    return true;
}

// ---------------------------------------------------------------- spans

void SpreadSheet::addCellSpan(int col, int row, int cols, int rows)
{
    // A span already starting at this cell is replaced; others are not checked for overlap.
    removeCellSpan(col, row);
    Span s{col, row, std::max(1, cols), std::max(1, rows)};
    auto it = std::upper_bound(spans_.begin(), spans_.end(), s,
                               [](const Span& a, const Span& b) { return a.row < b.row; });
    spans_.insert(it, s);
    if (redraw_ == 0) emit sheetLayoutChanged();
}

void SpreadSheet::removeCellSpan(int col, int row)
{
    std::erase_if(spans_, [&](const Span& s) { return s.col == col && s.row == row; });
}

const Span* SpreadSheet::spanAt(int col, int row) const
{
    // Spans are sorted by their first row; spans in use are a few rows high.
    auto it = std::upper_bound(spans_.begin(), spans_.end(), row,
                               [](int r, const Span& s) { return r < s.row; });
    // Starts at the last span beginning at or above the row and walks back. It gives up after a
    // span beginning more than 64 rows higher, so spans must stay within 65 rows to be found from
    // each of their rows.
    while (it != spans_.begin()) {
        --it;
        if (it->contains(col, row)) return &*it;
        if (row - it->row > 64) break;
    }
    return nullptr;
}

// ---------------------------------------------------------------- sorting

void SpreadSheet::sortRows(int row1, int row2, const QVector<SortKey>& keys,
                           const std::function<bool(int)>& keep)
{
    row1 = std::max(row1, 1);
    row2 = std::min(row2, nRows_);
    if (row1 >= row2 || keys.isEmpty()) return;
    std::vector<int> movable;
    movable.reserve(size_t(row2 - row1 + 1));
    // Rows that keep() accepts stay where they are and the others are sorted around them: with
    // rows 2 to 6 and row 4 kept, 2, 3, 5 and 6 trade places.
    for (int r = row1; r <= row2; ++r)
        if (!keep || !keep(r)) movable.push_back(r);
    const size_t m = movable.size();

    // The keys are read once into plain arrays; the sort compares those and
    // never goes back to the cells. A class orders numbers before texts
    // (texts first when descending) and empty cells last either way; a
    // descending number is stored negated, so numbers always compare with <.
    enum : quint8 { kFirst = 0, kSecond = 1, kNone = 2 };
    struct KeyCol {
        const Column* col;
        bool asc;
        std::vector<quint8> cls;
        std::vector<double> num;
    };
    std::vector<KeyCol> kc;
    for (const SortKey& k : keys) {
        const Column* c = columnIf(k.col);
        // Keys for columns that do not exist are skipped; if none is left, nothing is sorted.
        if (!c) continue;
        KeyCol d{c, k.ascending, std::vector<quint8>(m), std::vector<double>(m)};
        const quint8 numCls = k.ascending ? kFirst : kSecond, textCls = k.ascending ? kSecond : kFirst;
        for (size_t i = 0; i < m; ++i) {
            const size_t r = size_t(movable[i] - 1);
            const quint8 kind = c->kind[r];
            if (kind == kEmpty) {
                d.cls[i] = kNone;
            } else if (isNum(kind)) {
                d.cls[i] = numCls;
                // Numbers and formula results are compared by value. A text such as "12" in a
                // general cell counts as text, even though sums read it as a number.
                d.num[i] = k.ascending ? c->num[r] : -c->num[r];
            } else {
                d.cls[i] = textCls;
            }
        }
        kc.push_back(std::move(d));
    }
    if (kc.empty()) return;

    // The first key travels with the index, so most comparisons touch one
    // array. Items are first dealt out by the first key's class (numbers,
    // texts, empty; a stable pass), then each class sorts on its own with
    // the plainest comparison it allows.
    struct Item {
        double num;
        quint32 pos;
    };
    std::vector<Item> items(m);
    size_t bucketEnd[3] = {0, 0, 0};
    {
        const KeyCol& k0 = kc.front();
        size_t count[3] = {0, 0, 0};
        for (size_t i = 0; i < m; ++i) ++count[k0.cls[i]];
        // With three numbers, two texts and one empty cell in ascending order, the classes start
        // at 0, 3 and 5 and end at 3, 5 and 6.
        size_t next[3] = {0, count[0], count[0] + count[1]};
        for (int c = 0; c < 3; ++c) bucketEnd[c] = next[c] + count[c];
        for (size_t i = 0; i < m; ++i) items[next[k0.cls[i]]++] = {k0.num[i], quint32(i)};
    }
    auto textCmp = [&](const KeyCol& k, quint32 a, quint32 b) {
        // Compares views straight into the column's store, without copies. The cells must stay
        // unchanged until sorting is over, and the rows move only after it.
        const int res = k.col->viewAt(size_t(movable[a] - 1)).compare(k.col->viewAt(size_t(movable[b] - 1)));
        return k.asc ? res : -res;
    };
    // The keys after the first: -1, 0 or 1.
    auto restCmp = [&](quint32 a, quint32 b) {
        for (size_t j = 1; j < kc.size(); ++j) {
            const KeyCol& k = kc[j];
            const quint8 ca = k.cls[a], cb = k.cls[b];
            // Not reversed for a descending key: the class numbers were already swapped when the
            // keys were read.
            if (ca != cb) return ca < cb ? -1 : 1;
            if (ca == kNone) continue;
            if (ca == (k.asc ? kFirst : kSecond)) {
                const double x = k.num[a], y = k.num[b];
                if (x < y) return -1;
                if (y < x) return 1;
            } else if (const int res = textCmp(k, a, b)) {
                return res;
            }
        }
        return 0;
    };
    const bool oneKey = kc.size() == 1;
    const bool numbersFirst = kc.front().asc;
    for (int c = 0; c < 3; ++c) {
        const auto b = items.begin() + std::ptrdiff_t(c ? bucketEnd[c - 1] : 0);
        const auto e = items.begin() + std::ptrdiff_t(bucketEnd[c]);
        if (e - b < 2) continue;
        // Numbers are class 0 when ascending and class 1 when descending; empty cells belong to
        // neither case.
        const bool numbers = c != kNone && (c == kFirst) == numbersFirst;
        if (numbers && oneKey) {
            // Stable, so rows with equal keys keep the order they had.
            std::stable_sort(b, e, [](const Item& x, const Item& y) { return x.num < y.num; });
        } else if (numbers) {
            std::stable_sort(b, e, [&](const Item& x, const Item& y) {
                if (x.num < y.num) return true;
                if (y.num < x.num) return false;
                return restCmp(x.pos, y.pos) < 0;
            });
        } else if (c != kNone) {
            std::stable_sort(b, e, [&](const Item& x, const Item& y) {
                if (const int res = textCmp(kc.front(), x.pos, y.pos)) return res < 0;
                return !oneKey && restCmp(x.pos, y.pos) < 0;
            });
        } else if (!oneKey) {
            // Rows empty in the first key are still ordered by the remaining ones.
            std::stable_sort(b, e, [&](const Item& x, const Item& y) { return restCmp(x.pos, y.pos) < 0; });
        }
    }

    std::vector<int> oldToNew(static_cast<size_t>(nRows_), 0);
    // Every row starts out mapped to itself, so kept rows and rows outside the range stay in
    // place.
    std::iota(oldToNew.begin(), oldToNew.end(), 1);
    // The i-th item goes to the i-th movable row: with movable rows 2, 3 and 5 and the smallest
    // key in row 5, old row 5 maps to 2.
    for (size_t i = 0; i < m; ++i) oldToNew[size_t(movable[items[i].pos] - 1)] = movable[i];
    remapRows(oldToNew, nRows_);
}

// ---------------------------------------------------------------- search

static bool matches(const QString& cell, const QString& text, int flags)
{
    // Upper and lower case are treated alike in both modes; without SearchPartial the whole cell
    // text has to match.
    if (flags & SpreadSheet::SearchPartial) return cell.contains(text, Qt::CaseInsensitive);
    return cell.compare(text, Qt::CaseInsensitive) == 0;
}

int SpreadSheet::searchRow(int row, int colStart, int colEnd, const QString& t, int flags) const
{
    if (colEnd < 0 || colEnd > nCols_) colEnd = nCols_;
    // Starts one column after colStart, so passing in the last hit finds the next one, and 0
    // searches from the first column. -1 is returned when nothing matches.
    for (int c = std::max(colStart + 1, 1); c <= colEnd; ++c)
        if (matches(text(c, row), t, flags)) return c;
    return -1;
}

int SpreadSheet::searchCol(int col, int rowStart, int rowEnd, const QString& t, int flags) const
{
    if (rowEnd < 0 || rowEnd > nRows_) rowEnd = nRows_;
    // As in searchRow, the start row itself is not searched.
    for (int r = std::max(rowStart + 1, 1); r <= rowEnd; ++r)
        if (matches(text(col, r), t, flags)) return r;
    return -1;
}

// ---------------------------------------------------------------- formulas

std::shared_ptr<Formula> SpreadSheet::formulaFor(int col, int row) const
{
    if (col < 1 || col > nCols_ || row < 1 || row > nRows_) return nullptr;
    // The cell's own formula comes first, then the row's, then the column's. noFormula returns
    // null here and so keeps the row's and column's formula away from this cell.
    if (const CellExt* e = extIf(col, row); e && (e->formula || e->noFormula)) return e->formula;
    if (const auto& rf = rows_[size_t(row - 1)].formula) return rf;
    return cols_[size_t(col)].formula;
}

QString SpreadSheet::formula(int col, int row) const
{
    // With -1 the column's or row's own formula is given; for a cell it is the one that applies
    // there, wherever it comes from.
    if (col > 0 && row < 0) {
        const Column* k = columnIf(col);
        return k && k->formula ? k->formula->text() : QString();
    }
    if (col < 0 && row > 0 && row <= nRows_) {
        const auto& f = rows_[size_t(row - 1)].formula;
        return f ? f->text() : QString();
    }
    const auto f = formulaFor(col, row);
    return f ? f->text() : QString();
}

bool SpreadSheet::setFormula(int col, int row, const QString& text)
{
    std::shared_ptr<Formula> f;
    // Blank text removes the formula. Text that cannot be parsed returns false and leaves the
    // existing formula as it was.
    if (!text.trimmed().isEmpty()) {
        f = Formula::parse(text);
        if (!f) return false;
    }
    if (col > nCols_ || row > nRows_ || (col < 0 && row < 0)) return false;
    if (row < 0) {
        if (col < 1) return false;
        column(col).formula = f;
    } else if (col < 0) {
        if (row < 1) return false;
        rows_[size_t(row - 1)].formula = f;
    } else {
        if (col < 1 || row < 1) return false;
        // There is nothing to remove, so no entry is made for it.
        if (!f && !extIf(col, row)) return true;
        CellExt& e = extOwn(col, row);
        e.formula = f;
        // The mark of an earlier removal goes as well; a cell left without its own formula then
        // comes under the row's or column's again.
        e.noFormula = false;
    }
    deps_->valid = false;
    if (autoCalc_) recalcAll();
    return true;
}

void SpreadSheet::removeFormulaKeepValue(int col, int row)
{
    const int c1 = col < 0 ? 1 : col, c2 = col < 0 ? nCols_ : col;
    const int r1 = row < 0 ? 1 : row, r2 = row < 0 ? nRows_ : row;
    // The shared formulas go first, so the test in the loop sees just those that remain.
    if (row < 0)
        for (int c = c1; c <= c2; ++c) column(c).formula.reset();
    if (col < 0)
        for (int r = r1; r <= r2; ++r) rows_[size_t(r - 1)].formula.reset();
    for (int c = c1; c <= c2; ++c) {
        if (c < 1 || c > nCols_) continue;
        for (int r = r1; r <= r2; ++r) {
            if (r < 1 || r > nRows_) continue;
            // A cell under a remaining column or row formula keeps its value too.
            // The result kept becomes a value of the cell.
            if (cols_[size_t(c)].kind[size_t(r - 1)] == kResult) cols_[size_t(c)].kind[size_t(r - 1)] = kNumber;
            // Removing one cell's formula while the column's stays would have the next calculation
            // overwrite the kept value, so the cell is marked as having none.
            const bool shared = (row >= 0 && cols_[size_t(c)].formula) || (col >= 0 && rows_[size_t(r - 1)].formula);
            if (shared) {
                CellExt& e = extOwn(c, r);
                e.formula.reset();
                e.noFormula = true;
            } else if (const CellExt* e = extIf(c, r); e && e->formula) {
                extOwn(c, r).formula.reset();
            }
        }
    }
    // Nothing is recalculated here; the values are meant to stay as they are.
    deps_->valid = false;
}

void SpreadSheet::setAutoCalc(bool b)
{
    autoCalc_ = b;
    // Changes made while it was off were not followed up, so everything is computed again.
    if (b) recalcAll();
}

void SpreadSheet::rebuildDeps()
{
    Deps& d = *deps_;
    d.points.clear();
    d.rects.clear();
    d.formulaCols.clear();
    d.formulaRows.clear();
    d.cellOwners.clear();
    // Cell formulas are entered by the cells they read. Column and row formulas are listed once
    // each, and recalcFrom works out their readers, so a formula over 100,000 rows needs no
    // 100,000 entries.
    for (int c = 1; c <= nCols_; ++c) {
        const Column& k = cols_[size_t(c)];
        if (k.formula) d.formulaCols.push_back(c);
        for (int r = 1; r <= int(k.ext.size()); ++r) {
            const quint32 e = k.ext[size_t(r - 1)];
            if (!e || !extPool_[e - 1].formula) continue;
            d.cellOwners.push_back(key(c, r));
            for (const RefRange& rr : extPool_[e - 1].formula->refs()) {
                // Relative references depend on where the formula stands, so they are resolved for
                // its own cell; reversed corners are put in order next.
                int r1 = rr.r1.resolve(r), r2 = rr.r2.resolve(r), c1 = rr.c1.resolve(c), c2 = rr.c2.resolve(c);
                if (r1 > r2) std::swap(r1, r2);
                if (c1 > c2) std::swap(c1, c2);
                // SUM(R1C3:R9C3) becomes nine single entries, while a range over 100 rows is kept
                // as one rectangle that each change is tested against.
                if (qint64(r2 - r1 + 1) * (c2 - c1 + 1) <= 64) {
                    for (int x = c1; x <= c2; ++x)
                        for (int y = r1; y <= r2; ++y) d.points[key(x, y)].push_back(key(c, r));
                } else {
                    d.rects.push_back({c1, r1, c2, r2, key(c, r)});
                }
            }
        }
    }
    for (int r = 1; r <= nRows_; ++r)
        if (rows_[size_t(r - 1)].formula) d.formulaRows.push_back(r);
    d.none = d.formulaCols.empty() && d.formulaRows.empty() && d.cellOwners.empty();
    d.valid = true;
}

void SpreadSheet::markDirty(int col, int row)
{
    Column& k = column(col);
    quint32& s = k.stampRef(size_t(row - 1));
    const quint32 dirty = deps_->pass * 4 + 1;
    // Marking twice would raise the column's counter twice, and it would no longer come back to 0.
    if (s >= dirty) return;   // already marked, running or done in this pass
    s = dirty;
    ++k.dirty;
}

double SpreadSheet::evalCell(int col, int row)
{
    if (col < 1 || col > nCols_ || row < 1 || row > nRows_) return 0;   // past the sheet: empty
    Column& k = column(col);
    const size_t i = size_t(row - 1);
    const quint32 base = deps_->pass * 4;
    // Marked cells are computed on first reading, so formulas can be evaluated in any order:
    // whatever they read is brought up to date first.
    if (k.stampAt(i) == base + 1) {
        // The mark changes before the evaluation starts, so a formula that leads back to this cell
        // reads the old number and does not recurse without end.
        k.stamp[i] = base + 2;   // running: a circular reference reads the old value
        --k.dirty;
        evalFormulaCell(col, row, true);
        k.stamp[i] = base + 3;
    }
    return k.num[i];
}

double SpreadSheet::rangeSum(int c1, int r1, int c2, int r2)
{
    c1 = std::max(c1, 1);
    r1 = std::max(r1, 1);
    c2 = std::min(c2, nCols_);
    r2 = std::min(r2, nRows_);
    double s = 0;
    for (int c = c1; c <= c2; ++c) {
        Column& k = column(c);
        // A column with marked cells is read through evalCell, which computes them on the way;
        // otherwise the plain loop gives the same sum faster.
        if (k.dirty > 0) {
            for (int r = r1; r <= r2; ++r) s += evalCell(c, r);
        } else {
            const double* p = k.num.data();
            for (int r = r1 - 1; r < r2; ++r) s += p[r];
        }
    }
    return s;
}

void SpreadSheet::evalFormulaCell(int col, int row, bool notify)
{
    const auto f = formulaFor(col, row);
    // A cell marked through its column or row may carry noFormula; it then keeps its value.
    if (!f) return;
    const double v = f->eval(
        col, row, [this](int c, int r) { return evalCell(c, r); },
        [this](int c1, int r1, int c2, int r2) { return rangeSum(c1, r1, c2, r2); });
    Column& k = column(col);
    const size_t i = size_t(row - 1);
    // An unchanged result sends no signals, so the view does not repaint for it.
    if (k.kind[i] == kResult && k.num[i] == v) return;
    ++contentGen_;
    k.num[i] = v;
    // Marked as a result, so dataRowCount does not take it for entered data.
    k.kind[i] = kResult;
    k.clearText(i);
    if (notify) {
        touch(col, row, col, row);
        emit formulaResultChanged(col, row);
    }
}

void SpreadSheet::recalcAll()
{
    if (!deps_->valid) rebuildDeps();
    Deps& d = *deps_;
    if (d.formulaCols.empty() && d.formulaRows.empty() && d.cellOwners.empty()) return;
    // A new pass number makes every older stamp count as unmarked, so just the counters have to be
    // reset.
    ++d.pass;
    for (auto& k : cols_) k.dirty = 0;
    // Everything is marked before anything is evaluated. Otherwise a formula could read another
    // one's old result because that cell did not yet look outdated.
    for (int c : d.formulaCols)
        for (int r = 1; r <= nRows_; ++r) markDirty(c, r);
    for (int r : d.formulaRows)
        for (int c = 1; c <= nCols_; ++c) markDirty(c, r);
    for (quint64 o : d.cellOwners) markDirty(keyCol(o), keyRow(o));
    for (int c : d.formulaCols)
        for (int r = 1; r <= nRows_; ++r) evalCell(c, r);
    for (int r : d.formulaRows)
        for (int c = 1; c <= nCols_; ++c) evalCell(c, r);
    for (quint64 o : d.cellOwners) evalCell(keyCol(o), keyRow(o));
}

void SpreadSheet::valueChanged(int col, int row)
{
    // The lists being valid and empty is the common case of a grid without formulas: filling it
    // then costs one test per cell.
    if (!autoCalc_ || (deps_->valid && deps_->none)) return;
    recalcFrom(col, row);
}

// Recomputes only what depends, directly or not, on the cell.
void SpreadSheet::recalcFrom(int col, int row)
{
    if (!deps_->valid) rebuildDeps();
    Deps& d = *deps_;
    if (d.formulaCols.empty() && d.formulaRows.empty() && d.cellOwners.empty()) return;
    ++d.pass;
    for (auto& k : cols_) k.dirty = 0;
    // A breadth-first walk: each cell found to depend on the change joins the queue, so the cells
    // reading that one are found in turn.
    std::vector<quint64> queue{key(col, row)};
    std::vector<quint64> owners;
    auto push = [&](int c, int r) {
        if (c < 1 || c > nCols_ || r < 1 || r > nRows_) return;
        const quint32 s = column(c).stampAt(size_t(r - 1));
        // Already found in this pass. This also ends the walk where formulas refer to each other
        // in a circle.
        if (s >= d.pass * 4 + 1) return;
        markDirty(c, r);
        owners.push_back(key(c, r));
        queue.push_back(key(c, r));
    };
    for (size_t qi = 0; qi < queue.size(); ++qi) {
        const int c0 = keyCol(queue[qi]), r0 = keyRow(queue[qi]);
        if (auto it = d.points.constFind(key(c0, r0)); it != d.points.constEnd())
            for (quint64 o : *it) push(keyCol(o), keyRow(o));
        for (const auto& rc : d.rects)
            if (c0 >= rc.c1 && c0 <= rc.c2 && r0 >= rc.r1 && r0 <= rc.r2) push(keyCol(rc.owner), keyRow(rc.owner));
        for (int fc : d.formulaCols) {
            for (const RefRange& rr : cols_[size_t(fc)].formula->refs()) {
                int c1 = rr.c1.resolve(fc), c2 = rr.c2.resolve(fc);
                if (c1 > c2) std::swap(c1, c2);
                if (c0 < c1 || c0 > c2) continue;
                if (!rr.r1.abs && !rr.r2.abs) {
                    const int a = std::min(rr.r1.n, rr.r2.n), b = std::max(rr.r1.n, rr.r2.n);
                    // A formula in row r reads rows r + a to r + b, so row r0 is read by the
                    // formulas in rows r0 - b to r0 - a. If it reads the row above (a = b = -1), a
                    // change in row 5 reaches row 6.
                    for (int r = r0 - b; r <= r0 - a; ++r) push(fc, r);
                } else if (rr.r1.abs && rr.r2.abs) {
                    // Fixed rows are the same for every row of the column, so one change inside
                    // them affects the whole column.
                    if (r0 >= std::min(rr.r1.n, rr.r2.n) && r0 <= std::max(rr.r1.n, rr.r2.n))
                        for (int r = 1; r <= nRows_; ++r) push(fc, r);
                } else {
                    // With one fixed and one relative end, all rows are taken: this may compute
                    // more than needed but misses none.
                    for (int r = 1; r <= nRows_; ++r) push(fc, r);
                }
            }
        }
        for (int fr : d.formulaRows) {
            for (const RefRange& rr : rows_[size_t(fr - 1)].formula->refs()) {
                int r1 = rr.r1.resolve(fr), r2 = rr.r2.resolve(fr);
                if (r1 > r2) std::swap(r1, r2);
                if (r0 < r1 || r0 > r2) continue;
                if (!rr.c1.abs && !rr.c2.abs) {
                    const int a = std::min(rr.c1.n, rr.c2.n), b = std::max(rr.c1.n, rr.c2.n);
                    // The same reasoning sideways: a row formula reading the column to its left (a
                    // = b = -1) is affected one column to the right of the change.
                    for (int c = c0 - b; c <= c0 - a; ++c) push(c, fr);
                } else if (rr.c1.abs && rr.c2.abs) {
                    if (c0 >= std::min(rr.c1.n, rr.c2.n) && c0 <= std::max(rr.c1.n, rr.c2.n))
                        for (int c = 1; c <= nCols_; ++c) push(c, fr);
                } else {
                    for (int c = 1; c <= nCols_; ++c) push(c, fr);
                }
            }
        }
    }
    // Evaluated after the walk, when every affected cell is marked, so the order of the list does
    // not matter.
    for (quint64 o : owners) evalCell(keyCol(o), keyRow(o));
}

// ---------------------------------------------------------------- Qt model

int SpreadSheet::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nRows_; }

int SpreadSheet::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : nCols_; }

QVariant SpreadSheet::data(const QModelIndex& idx, int role) const
{
    if (!idx.isValid()) return {};
    const int col = idx.column() + 1, row = idx.row() + 1;
    switch (role) {
    case Qt::DisplayRole:
        // In a run of merged cells the top one shows the text; the cells below hold theirs but
        // display nothing.
        if (mergedWithAbove(col, row)) return QString();
        return displayText(col, row);
    case Qt::EditRole: {
        // Editing starts from the stored number, because text() would give it rounded to the
        // cell's decimals.
        if (cellType(col, row) == CellType::Number && !isEmpty(col, row))
            return PlainFigureText(value(col, row));
        return text(col, row);
    }
    case Qt::BackgroundRole: return backColor(col, row);
    case Qt::ForegroundRole: return foreColor(col, row);
    case Qt::FontRole: return cellFont(col, row);
    case Qt::TextAlignmentRole: return int(alignment(col, row));
    case Qt::ToolTipRole: {
        const QString n = cellNote(col, row);
        return n.isEmpty() ? QVariant() : QVariant(n);
    }
    default: return {};
    }
}

bool SpreadSheet::setData(const QModelIndex& idx, const QVariant& v, int role)
{
    if (!idx.isValid() || role != Qt::EditRole) return false;
    return enterText(idx.column() + 1, idx.row() + 1, v.toString());
}

// The way typed text comes in, unlike setText, which does not check the range. Text that is no
// number passes the test, and setCellRaw then leaves a number cell unchanged; the result is true
// all the same.
bool SpreadSheet::enterText(int col, int row, const QString& t)
{
    if (col < 1 || col > nCols_ || row < 1 || row > nRows_) return false;
    if (cellType(col, row) == CellType::Number) {
        double v = 0;
        // With a range of 0 to 100, typing 150 over 50 is refused; if the cell already holds 150,
        // it may be changed to 200.
        const CellStyle& st = styleWith(col, row, CellStyle::FRange);
        const auto outside = [&st](double x) { return !(x >= st.min && x <= st.max); };
        // A figure held past the range (an older file's) may be edited.
        if (parseNumber(t, &v) && outside(v) && !(holdsNumber(col, row) && outside(value(col, row)))) return false;
    }
    setText(col, row, t);
    return true;
}

Qt::ItemFlags SpreadSheet::flags(const QModelIndex& idx) const
{
    if (!idx.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const int col = idx.column() + 1, row = idx.row() + 1;
    const CellType t = cellType(col, row);
    // Locked, static and button cells can still be selected but not opened for editing.
    if (!isLocked(col, row) && t != CellType::Static && t != CellType::Button) f |= Qt::ItemIsEditable;
    return f;
}

QVariant SpreadSheet::headerData(int section, Qt::Orientation o, int role) const
{
    if (o == Qt::Horizontal) {
        const int col = section + 1;
        // Qt's header gets the lowest header line; with two lines that is the second one.
        if (role == Qt::DisplayRole) return headerText(colHeaderRows() - 1, col);
        if (role == Qt::FontRole) return cellFont(col, 0);
        if (role == Qt::BackgroundRole) return look_.shadowColor;
        if (role == Qt::ForegroundRole) return look_.shadowText;
        return {};
    }
    const int row = section + 1;
    if (role == Qt::DisplayRole) {
        const Column& k = cols_[0];
        // A row header without a text of its own shows the row number.
        if (row <= nRows_ && k.kind[size_t(row - 1)] != kEmpty) return text(0, row);
        return QString::number(row);
    }
    if (role == Qt::FontRole) return cellFont(0, row);
    return {};
}

}  // namespace grid
