/*
 * Stores fuel sale lines and moves the customer's balance and the tank's stock along with them.
 * Insert, update and delete check their input first, then give runPosting a body that does the
 * database work in one transaction, so a line and its balance and stock changes are kept or undone
 * together. The body reports an Outcome instead of showing a message, and the box follows once the
 * transaction is over. The rounding and number text helpers serve both these postings and the
 * screens; the rest reads register lines and products and keeps the product and price presets in
 * the options table.
 */
#include "fuelposting.h"

#include "appglobals.h"
#include "dateutil.h"
#include "linereader.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"
#include "seams.h"

#include <sqlcipher/sqlite3.h>

#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace fuel {

namespace {

const QString kForm = QStringLiteral("FSCarOil_save");

// A stored line's columns, read by position after its select list.
const LineReader<FuelLine> kLine = {
    {QStringLiteral("s.code"), &FuelLine::code},         {QStringLiteral("s.ccode"), &FuelLine::vehicle},
    {QStringLiteral("s.scode"), &FuelLine::storehouse},  {QStringLiteral("s.pcode"), &FuelLine::product},
    {QStringLiteral("s.pname"), &FuelLine::productName}, {QStringLiteral("s.pnorm"), &FuelLine::productNorm},
    {QStringLiteral("s.qnt"), &FuelLine::qnt},           {QStringLiteral("s.price"), &FuelLine::price},
    {QStringLiteral("s.amount"), &FuelLine::amount},     {QStringLiteral("s.tax"), &FuelLine::tax},
    {QStringLiteral("s.total"), &FuelLine::total},       {QStringLiteral("s.dealdate"), &FuelLine::dealDate},
    {QStringLiteral("s.prnbigo"), &FuelLine::remark},
};

// Has to stay below kLine: objects at namespace scope in one source file are initialised in the
// order they are defined, and this text is built from kLine's select list.
const QString kSelectLine =
    QStringLiteral("SELECT ") + kLine.SelectList() + QStringLiteral(" FROM sale AS s WHERE s.code = ?");

// None ends without a message. Fault goes straight to the message seam with an OK button, while
// the other kinds use the common message helpers.
enum class Box { None, Info, Warn, Err, Fault };

// What an operation found inside its transaction; the message is shown only
// after the transaction has ended, so no box waits while the write lock is held.
struct Outcome {
    PostStatus status = PostStatus::Failed;
    FuelLine line;
    Box box = Box::None;
    QString text;
};

Outcome done(const FuelLine& line) { return Outcome{PostStatus::Done, line, Box::None, {}}; }
Outcome stop(PostStatus status, Box box, const QString& text) { return Outcome{status, {}, box, text}; }

QString now() { return seam::clock().now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

// Returns false and leaves *line untouched when the code has no row. A database error is thrown
// instead, for runPosting to handle.
bool readLine(const QString& code, FuelLine* line)
{
    const Recordset rs = Conn().queryOrThrow(kSelectLine, {code});
    if (rs.eof()) return false;
    *line = kLine.Read(rs);
    return true;
}

bool isBusy(const DbError& e)
{
    // SQLite's extended result codes carry the primary code in the low byte: SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
    const int primary = e.number & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

void show(const Outcome& o)
{
    switch (o.box) {
    case Box::None: break;
    case Box::Info: ShowInfoMsg(o.text); break;
    case Box::Warn: ShowWarnMsg(o.text); break;
    case Box::Err: ShowErrMsg(o.text); break;
    case Box::Fault: seam::messages().show(o.text, AppTitle(), seam::kOkOnly); break;
    }
}

// Runs body in one write transaction, committed only when it reports Done.
// A key taken meanwhile by another writer runs it once more (with a fresh
// code); a database busy with another PC's save asks whether to try again;
// any other fault rolls everything back and gives onFault's message.
PostResult runPosting(const std::function<Outcome()>& body, const std::function<Outcome(const DbError&)>& onFault,
                      bool retryOnKeyCollision)
{
    // Limits the automatic retry to one. Retries of a busy database have no limit, since the user
    // asks for each of them.
    bool keyRetried = false;
    for (;;) {
        Outcome o;
        try {
            Transaction tx(Conn());
            // Throwing here and after a failed commit sends faults from begin, body and commit
            // through the same handler.
            if (!tx.ok()) throw tx.error();
            o = body();
            if (o.status == PostStatus::Done) {
                if (!tx.commit()) throw tx.error();
            } else {
                // A body can stop after it has already written, as UpdateLineField does when its
                // second read finds no line; this takes those writes back.
                tx.rollback();
            }
        } catch (const DbError& e) {
            // Leaving the try block has already destroyed tx, so the question further down is
            // asked after the transaction has ended.
            SetLastError(e);
            if (retryOnKeyCollision && !keyRetried && IsKeyCollision(e)) {
                keyRetried = true;
                continue;
            }
            // A wait the user gave up when asked is not asked about again.
            if (isBusy(e) && !e.waitGivenUp) {
                const QString text = QStringLiteral("다른 PC에서 자료를 저장하고 있어 저장하지 못했습니다.\r\n"
                                                    "다시 시도하시겠습니까?");
                if (seam::messages().show(text, g_sAppName, seam::kRetryCancel | seam::kExclamation)
                    == seam::kResRetry)
                    continue;
                // Returned without show(), because the user has just seen this text in the retry
                // question.
                return PostResult{PostStatus::Failed, {}, text};
            }
            o = onFault(e);
        }
        show(o);
        return PostResult{o.status, o.line, o.box == Box::None ? QString() : o.text};
    }
}

// The standard fault box's text, naming the screen's procedure; a fault with
// a Korean cause says that instead, as ShowFaultBox does.
QString faultText(const DbError& e, const QString& procedure)
{
    const QString known = DbFaultText(e);
    if (!known.isEmpty()) return known;
    return QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(" (") + e.description
           + QStringLiteral(") in procedure ") + procedure + QStringLiteral(" of Form ") + kForm;
}

QString optionValue(const QString& name, const QString& def)
{
    SqliteDb& db = Conn();
    const QString sql = QStringLiteral("SELECT optvalue FROM options WHERE optname = ?");
    Recordset rs = db.queryOrThrow(sql, {name});
    if (!rs.eof()) return rs.text(QStringLiteral("optvalue"));
    // Another PC may store it at the same moment: whichever comes first stands.
    db.execOrThrow(QStringLiteral("INSERT OR IGNORE INTO options (optname, optvalue) VALUES (?, ?)"), {name, def});
    // Read again instead of returning def: if the insert was ignored, the table holds the value
    // another PC stored.
    rs = db.queryOrThrow(sql, {name});
    return rs.eof() ? def : rs.text(QStringLiteral("optvalue"));
}

bool saveOption(const QString& name, const QString& value)
{
    try {
        Transaction tx(Conn());
        if (!tx.ok()) throw tx.error();
        // A count of 0 means the option has no row yet. Update and insert share the transaction,
        // so no other writer can add the row between them.
        if (Conn().execOrThrow(QStringLiteral("UPDATE options SET optvalue = ? WHERE optname = ?"), {value, name}) == 0)
            Conn().execOrThrow(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (?, ?)"), {name, value});
        if (!tx.commit()) throw tx.error();
        return true;
    } catch (const DbError& e) {
        SetLastError(e);
        ShowErrMsg(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
        return false;
    }
}

}  // namespace

// ---- figures -------------------------------------------------------------------------

double AmountOfTotal(double total) { return total == 0 ? 0.0 : RoundOff(total / 1.1, 0); }

// Takes what the net amount leaves instead of rounding a tax figure of its own, so the two parts
// add up to the total: 10000 gives an amount of 9091 and a tax of 909. Adding 0.0 turns a negative
// zero into plain zero.
double TaxOfTotal(double total) { return total == 0 ? 0.0 : total - AmountOfTotal(total) + 0.0; }

// Fractions of the product are dropped: 10.5 at a price of 1333 is 13996.5 and gives 13996.
double TotalOf(double qnt, double price) { return RoundDown(price * qnt, 0); }

// Rounds up, so that the quantity times the price covers the total: 10000 at 1500 with two
// decimals gives 6.67, and 6.67 times 1500 is 10005. A price of 0 gives 0, which avoids the
// division.
double QuantityOfTotal(double total, double price, int qtyDecimals)
{
    if (price == 0) return 0;
    return RoundUp(total / price, qtyDecimals);
}

// Reads the number at the start of a text once commas and white space are gone, and ignores what
// follows it: "1,250 L" gives 1250, "12.5.3" gives 12.5 and "abc" gives 0. Exponents are not read,
// so "1e3" gives 1.
double CellNumber(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t.remove(QRegularExpression(QStringLiteral("\\s")));
    static const QRegularExpression lead(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)"));
    const QRegularExpressionMatch m = lead.match(t);
    if (!m.hasMatch()) return 0;
    return m.captured(0).toDouble() + 0.0;
}

QString PlainNumberText(double value)
{
    // Infinity and NaN would print as words that CellNumber cannot read back, so they become "0".
    if (!std::isfinite(value)) return QStringLiteral("0");
    // Whole values are printed as integers. The 1e15 bound keeps them within the range a double
    // holds exactly and far inside qint64.
    if (value == std::trunc(value) && std::fabs(value) < 1e15) return QString::number(qint64(value));
    // Fixed notation keeps exponents out of the text; the padding zeros then go, so 12.5 passes
    // through "12.5000000000" to "12.5".
    QString s = QString::number(value, 'f', 10);
    while (s.endsWith(QLatin1Char('0'))) s.chop(1);
    // The zero loop stops at the decimal point, so the zeros of a large whole number survive and
    // only the bare point is left to remove.
    if (s.endsWith(QLatin1Char('.'))) s.chop(1);
    return s;
}

// Joins six digits of the date and the user code padded to two characters: user "7" ends the
// prefix with "07". A bad date, or a user code that is blank or longer than two characters, gives
// an empty prefix, which InsertLine refuses.
QString LineCodePrefix(const QString& dealDate, const QString& userCode)
{
    if (!IsDateText(dealDate)) return {};
    const QString user = userCode.trimmed();
    if (user.isEmpty() || user.size() > 2) return {};
    return DateFromText(dealDate).toString(QStringLiteral("yyMMdd")) + user.rightJustified(2, QLatin1Char('0'));
}

// ---- postings ------------------------------------------------------------------------

qint64 AddCustBalance(const QString& customer, double amount)
{
    // A zero amount would change nothing but lastmodify, so the customer row is left alone.
    if (amount == 0) return 0;
    // The database adds to the value it holds at that moment, so no balance read earlier can
    // overwrite another posting.
    return Conn().execOrThrow(
        QStringLiteral("UPDATE customer SET curn_baln_sale = curn_baln_sale + ?, lastmodify = ? WHERE code = ?"),
        {amount, now(), customer});
}

// qnt is signed: an issue passes a negative quantity and a deletion gives it back as a positive
// one. This only updates; without a matching stock row nothing is created and 0 is returned.
qint64 AddStock(const QString& product, double qnt, qint64 storehouse)
{
    if (qnt == 0 || product == kNoStockProduct) return 0;
    return Conn().execOrThrow(QStringLiteral("UPDATE invn_real SET qnt = qnt + ?, lastmodify = ?"
                                             " WHERE pcode = ? AND ocode = ? AND scode = ?"),
                              {qnt, now(), product, kStockOffice, storehouse});
}

// ---- operations ----------------------------------------------------------------------

PostResult InsertLine(const LineHeader& header, const NewLine& values)
{
    // Refused without a message, unlike the checks that follow.
    if (values.vehicle.isEmpty()) return PostResult{PostStatus::Refused, {}, {}};
    // These checks run before the transaction opens, so they can show their box at once.
    auto refuse = [](const QString& text) {
        ShowInfoMsg(text);
        return PostResult{PostStatus::Refused, {}, text};
    };
    if (header.product.isEmpty()) return refuse(QStringLiteral("먼저 품목코드를 입력하세요."));
    if (!IsDateText(header.dealDate)) return refuse(QStringLiteral("출고일자 형식이 잘못되었습니다."));
    // A preset price stored past the range by an older version is not posted.
    if (!FitsNumberCell(values.price)) return refuse(NumberCellRangeText(QStringLiteral("단가")));
    const QString prefix = LineCodePrefix(header.dealDate, header.userCode);
    if (prefix.isEmpty()) return refuse(QStringLiteral("로그인한 사용자의 코드를 알 수 없습니다."));

    FuelLine line;
    line.vehicle = values.vehicle;
    line.storehouse = header.storehouse;
    line.product = header.product;
    line.qnt = values.qnt;
    line.price = values.price;
    line.total = values.total;
    // Splits the total into net amount and tax: 11000 becomes 10000 and 1000.
    line.amount = AmountOfTotal(values.total);
    line.tax = TaxOfTotal(values.total);
    line.dealDate = header.dealDate;
    line.remark = values.remark;
    const QString dealTime = seam::clock().now().toString(QStringLiteral("HHmm"));

    auto body = [&]() -> Outcome {
        SqliteDb& db = Conn();
        bool overflow = false;
        // Asked for inside the body, so the second pass after a key collision gets a newly found
        // code.
        line.code = NextLikeCode(QStringLiteral("sale"), QStringLiteral("code"), 12, prefix, &overflow);
        if (overflow || line.code.isEmpty())
            return stop(PostStatus::Exhausted, Box::Info,
                        QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다."));
        const Recordset prod =
            db.queryOrThrow(QStringLiteral("SELECT name, norm FROM product_m WHERE code = ?"), {header.product});
        // An unknown product code does not stop the posting; name and norm are then stored empty.
        // Both are copied into the sale line, so the line carries its own text.
        line.productName = prod.eof() ? QString() : prod.text(QStringLiteral("name"));
        line.productNorm = prod.eof() ? QString() : prod.text(QStringLiteral("norm"));
        // dc and tcode are written as literals, so 16 bound values serve 18 columns. The user code
        // is bound twice, for charge and regucode.
        const qint64 n = db.execOrThrow(
            QStringLiteral("INSERT INTO sale (code, ccode, scode, pcode, pname, pnorm, qnt, price, amount, tax, dc,"
                           " total, dealdate, charge, regucode, tcode, prnbigo, dealtime)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, 1, ?, ?)"),
            {line.code, line.vehicle, line.storehouse, line.product, line.productName, line.productNorm, line.qnt,
             line.price, line.amount, line.tax, line.total, line.dealDate, header.userCode, header.userCode,
             line.remark, dealTime});
        if (n == 0) return stop(PostStatus::Failed, Box::Warn, QStringLiteral("자료 저장중 오류가 발생했습니다."));
        // A line with quantity 20 and total 30000 raises the customer's balance by 30000 and
        // lowers the tank's stock by 20.
        AddCustBalance(line.vehicle, line.total);
        AddStock(line.product, -line.qnt, line.storehouse);
        return done(line);
    };
    auto onFault = [](const DbError&) {
        return stop(PostStatus::Failed, Box::Err, QStringLiteral("자료를 저장하는 중 오류가 발생했습니다."));
    };
    // Of the three operations only this one makes a new key, so only here can another pass get
    // round a collision.
    return runPosting(body, onFault, /*retryOnKeyCollision=*/true);
}

// Changes one field of a stored line together with the figures that follow from it. The old line
// is read from the table inside the transaction, not taken from the grid, so balance and stock
// move by the difference from what is really stored.
PostResult UpdateLineField(const QString& code, LineField field, const QString& newValue, int qtyDecimals)
{
    if (code.isEmpty()) {
        const QString text = QStringLiteral("해당라인의 코드를 알수 없습니다.");
        ShowWarnMsg(text);
        return PostResult{PostStatus::Refused, {}, text};
    }
    if (field == LineField::Vehicle && newValue.isEmpty()) {
        const QString text = QStringLiteral("차량번호를 먼저 선택하세요.");
        ShowInfoMsg(text);
        return PostResult{PostStatus::Refused, {}, text};
    }
    const QString noRow = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
    // A figure worked out from the stored line that its cell could not show:
    // never stored, or the grid, its total strip and the balance would disagree.
    const auto outOfRange = [](const QString& figure) {
        return stop(PostStatus::Refused, Box::Info, NumberCellRangeText(figure));
    };

    auto body = [&]() -> Outcome {
        SqliteDb& db = Conn();
        FuelLine old;
        if (!readLine(code, &old)) return stop(PostStatus::NoRow, Box::Info, noRow);

        QStringList sets;
        SqlParams params;
        // Adds a column and its value together: the question marks are bound by position, so the
        // nth entry of sets needs the nth of params.
        auto set = [&](const char* col, const QVariant& v) {
            sets << QString::fromLatin1(col) + QStringLiteral(" = ?");
            params << v;
        };
        // Start as the stored figures, so a field that touches neither leaves both differences
        // below at 0.
        double newTotal = old.total;
        double newQnt = old.qnt;
        switch (field) {
        case LineField::Vehicle: set("ccode", newValue); break;
        case LineField::Quantity:
            newQnt = CellNumber(newValue);
            newTotal = TotalOf(newQnt, old.price);
            // A quantity that fits its own cell can still give a total that does not. The check
            // comes before any write.
            if (!FitsNumberCell(newTotal)) return outOfRange(QStringLiteral("금액"));
            set("qnt", newQnt);
            set("total", newTotal);
            break;
        case LineField::Price: {
            const double price = CellNumber(newValue);
            newTotal = TotalOf(old.qnt, price);
            if (!FitsNumberCell(newTotal)) return outOfRange(QStringLiteral("금액"));
            set("price", price);
            set("total", newTotal);
            break;
        }
        case LineField::Total:
            newTotal = CellNumber(newValue);
            set("total", newTotal);
            // The quantity is derived only when the line has none and has a price: a total of
            // 30000 at 1500 gives 20. A quantity already stored is kept, so the total may then
            // differ from quantity times price.
            if (old.qnt == 0 && old.price != 0 && newTotal != 0) {
                const double q = QuantityOfTotal(newTotal, old.price, qtyDecimals);
                if (!FitsNumberCell(q)) return outOfRange(QStringLiteral("수량"));
                if (q != 0) {
                    newQnt = q;
                    set("qnt", q);
                }
            }
            break;
        case LineField::Remark: set("prnbigo", newValue); break;
        }
        const double balanceDiff = newTotal - old.total;
        // Amount and tax depend on the total alone. When it goes from 15000 to 18000 they become
        // 16364 and 1636.
        if (balanceDiff != 0) {
            const double amount = AmountOfTotal(newTotal);
            set("amount", amount);
            set("tax", newTotal - amount + 0.0);
        }
        // The key comes last because its question mark stands in the WHERE clause, after those of
        // the SET list.
        params << code;
        if (db.execOrThrow(QStringLiteral("UPDATE sale SET ") + sets.join(QStringLiteral(", "))
                               + QStringLiteral(" WHERE code = ?"),
                           params)
            == 0)
            return stop(PostStatus::NoRow, Box::Info, noRow);

        if (field == LineField::Vehicle) {
            // The whole total moves from the old customer to the new one. Stock stays as it is,
            // since the same quantity still left the same tank. Choosing the same vehicle again
            // moves nothing.
            if (newValue != old.vehicle) {
                AddCustBalance(old.vehicle, -old.total);
                AddCustBalance(newValue, old.total);
            }
        } else {
            // Posts differences only: a quantity raised from 10 to 12 takes 2 more from stock. For
            // a remark both differences are 0 and the helpers return without an update.
            AddCustBalance(old.vehicle, balanceDiff);
            AddStock(old.product, -(newQnt - old.qnt), old.storehouse);
        }
        FuelLine now;
        // Read once more so the caller gets the line as stored, with any figure derived above.
        if (!readLine(code, &now)) return stop(PostStatus::NoRow, Box::Info, noRow);
        return done(now);
    };
    auto onFault = [](const DbError&) {
        return stop(PostStatus::Failed, Box::Err, QStringLiteral("자료를 수정하는 중 오류가 발생했습니다."));
    };
    return runPosting(body, onFault, /*retryOnKeyCollision=*/false);
}

PostResult DeleteLine(const QString& code)
{
    if (code.isEmpty()) {
        const QString text = QStringLiteral("삭제할 행을 먼저 선택하세요.");
        ShowInfoMsg(text);
        return PostResult{PostStatus::Refused, {}, text};
    }
    const QString notDeleted = QStringLiteral("삭제도중 오류가 발생했습니다.");
    auto body = [&]() -> Outcome {
        FuelLine old;
        // Read before deleting, because the customer, tank and figures needed to reverse the
        // posting go with the row.
        if (!readLine(code, &old)) return stop(PostStatus::NoRow, Box::Warn, notDeleted);
        if (Conn().execOrThrow(QStringLiteral("DELETE FROM sale WHERE code = ?"), {code}) == 0)
            return stop(PostStatus::NoRow, Box::Warn, notDeleted);
        // Mirrors InsertLine with the signs turned round: the total leaves the balance and the
        // quantity returns to stock.
        AddCustBalance(old.vehicle, -old.total);
        AddStock(old.product, old.qnt, old.storehouse);
        return done(old);
    };
    auto onFault = [](const DbError& e) {
        // A deletion fault shows the database's own description or its known cause, where insert
        // and update give a fixed sentence.
        return stop(PostStatus::Failed, Box::Fault, faultText(e, QStringLiteral("RowDataDelete")));
    };
    return runPosting(body, onFault, /*retryOnKeyCollision=*/false);
}

// ---- reads ---------------------------------------------------------------------------

QList<RegisterLine> ReadRegisterLines(const QString& dealDate, const QString& product, qint64 storehouse, bool* ok)
{
    QList<RegisterLine> out;
    Recordset rs;
    const int n = OpenRecordset(
        rs,
        QStringLiteral("SELECT ") + kLine.SelectList()
            + QStringLiteral(", c.compname FROM sale AS s, customer AS c"
                             " WHERE s.ccode = c.code AND s.dealdate = ? AND s.pcode = ? AND s.scode = ? ORDER BY s.code"),
        {dealDate, product, storehouse});
    // Tells a failed read from an empty one, since both return an empty list: a negative count is
    // the failure.
    if (ok) *ok = n >= 0;
    if (n <= 0) return out;
    out.reserve(n);
    // compname is selected right after kLine's columns, so its position equals kLine.size().
    // Changing the select list has to keep it there.
    for (; !rs.eof(); rs.MoveNext()) out.append(RegisterLine{kLine.Read(rs), rs.text(kLine.size())});
    return out;
}

ProductInfo ReadProduct(const QString& code)
{
    ProductInfo p;
    Recordset rs;
    // An empty code, a failed read and an unknown product all return p as it was created, without
    // setting found.
    if (code.isEmpty()
        || OpenRecordset(rs, QStringLiteral("SELECT name, norm FROM product_m WHERE code = ?"), {code}) <= 0)
        return p;
    p.name = rs.text(QStringLiteral("name"));
    p.norm = rs.text(QStringLiteral("norm"));
    p.found = true;
    return p;
}

// ---- presets -------------------------------------------------------------------------

OilOutPresets ReadOilOutPresets()
{
    OilOutPresets p;
    try {
        // optionValue stores a default for an option that is not there yet, so this read can also
        // write. If reading the price fails, the product already read is still returned.
        p.product = optionValue(kOptProduct, QString());
        p.price = CellNumber(optionValue(kOptPrice, QStringLiteral("0")));
    } catch (const DbError& e) {
        SetLastError(e);
        ShowErrMsg(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
    }
    return p;
}

bool SaveOilOutProduct(const QString& product) { return saveOption(kOptProduct, product); }

// Saved without separators, in a form CellNumber turns back into the same number when the presets
// are next read.
bool SaveOilOutPrice(double price) { return saveOption(kOptPrice, PlainNumberText(price)); }

}  // namespace fuel
