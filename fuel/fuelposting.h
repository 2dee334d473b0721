// Fuel issues are sales lines of the accounting product: one `sale` row per
// issue, the vehicle being a customer and the tank a storehouse. Storing,
// changing and deleting a line keep the vehicle's running sales balance
// (customer.curn_baln_sale) and the tank's stock (invn_real.qnt) in step, all
// in one transaction: a line and its postings are written whole or not at all.
//
// The operations show their own messages (through the message seam) and
// return what happened, so the register screen only keeps, restores or
// re-reads its cells. They work on the program's one connection.
#pragma once

#include <QList>
#include <QString>

namespace fuel {

// Product code that carries no stock: no path changes invn_real for it.
inline const QString kNoStockProduct = QStringLiteral("000000");
// Stock rows of fuel tanks are kept under this `ocode`.
constexpr qint64 kStockOffice = 1;

// ---- the line's figures ---------------------------------------------------------

// Supply amount of a total that includes 10 % VAT: total / 1.1 rounded half
// away from zero (0 for 0); the tax is total − amount.
double AmountOfTotal(double total);
double TaxOfTotal(double total);
// Total of a quantity at a unit price: cut, not rounded, to whole won.
double TotalOf(double qnt, double price);
// Quantity derived from a typed total: total / unit price, rounded up from a
// tenth of the last place on (34.48 → 35, 5.05 → 5); 0 when the price is 0.
double QuantityOfTotal(double total, double price, int qtyDecimals = 0);

// The number in a grid cell's text: thousands separators and blanks ignored,
// then the leading number ("1,450원" → 1450); 0 when there is none.
double CellNumber(const QString& text);
// A number as plain decimal text without separators or exponent ("1500", "1234.5").
QString PlainNumberText(double value);

// "yymmdd" of the issue date followed by the user code as two characters
// ("5" → "05"): the first 8 characters of every line code of that date and user.
// Empty when the date is not a "YYYY-MM-DD" calendar date.
QString LineCodePrefix(const QString& dealDate, const QString& userCode);

// ---- stored lines -------------------------------------------------------------------

struct FuelLine {
    QString code;        // sale.code, 12 characters
    QString vehicle;     // ccode: the vehicle's customer code
    qint64 storehouse = 0;  // scode: the tank
    QString product;     // pcode
    QString productName; // pname
    QString productNorm; // pnorm
    double qnt = 0;
    double price = 0;
    double amount = 0;
    double tax = 0;
    double total = 0;
    QString dealDate;
    QString remark;      // prnbigo
};

// The screen's header: where new lines go.
struct LineHeader {
    QString dealDate;      // "YYYY-MM-DD"
    QString product;       // product code
    qint64 storehouse = 0; // tank (storehouse code)
    QString userCode;      // the logged-in user's code (g_sUserCode)
};

// The entry row's cells when it is stored.
struct NewLine {
    QString vehicle;  // customer code of the picked vehicle (hidden column 6)
    double qnt = 0;
    double price = 0;
    double total = 0;
    QString remark;
};

enum class PostStatus {
    Done,       // written with its postings
    NoRow,      // the line is not stored (any more): nothing written; re-read the day
    Refused,    // a check refused the value: nothing written
    Exhausted,  // every serial of the date and user is used: nothing written
    Failed,     // a statement failed: everything rolled back
};

struct PostResult {
    PostStatus status = PostStatus::Failed;
    // Done: the line as now stored (insert: with its new code; update: with the
    // derived quantity, total, amount and tax; delete: as it was before).
    FuelLine line;
    QString message;  // the message shown, empty when none was
    bool ok() const { return status == PostStatus::Done; }
};

// Fields of a stored line that the register lets the user change.
enum class LineField { Vehicle, Quantity, Price, Total, Remark };

// Stores the entry row as a new line of the header's date, product and tank,
// taken as it stands (quantity and total are not derived from each other),
// with amount and tax split from the total, and posts + total to the
// vehicle's balance and − quantity to the tank's stock. The code is drawn
// (highest serial of its prefix + 1, whoever wrote it) and the line inserted
// in one write transaction, once more with a fresh code if another writer
// took it. Refused without a vehicle (no message: the screen keeps the typed
// value), without a product or with an invalid date.
PostResult InsertLine(const LineHeader& header, const NewLine& values);

// Writes one changed field of a stored line, found by its code: the new
// vehicle's customer code, the quantity, the unit price, the total or the
// remark (numbers as the cell's text). What the field does not hold is taken
// from the stored line, read inside the transaction:
//  - quantity or price: total = TotalOf(quantity, price);
//  - total: on a line of quantity 0 and a unit price, the quantity is derived;
//  - a changed total recomputes amount and tax; the balance moves by the
//    difference to the stored total, the stock by the difference to the
//    stored quantity (not for product "000000");
//  - vehicle: the stored total leaves the stored vehicle's balance and goes
//    to the new one's.
// Refused (with the box NumberCellRangeText, numutil.h) when the total or the
// derived quantity would not fit the grid's number cell.
// NoRow when the line is gone (another PC deleted it).
PostResult UpdateLineField(const QString& code, LineField field, const QString& newValue, int qtyDecimals = 0);

// Deletes a line and reverses exactly what is stored: − its total from its
// vehicle's balance, + its quantity to its product's stock in its tank.
// Asks nothing: the screen asks "선택된 내역을 삭제하시겠습니까?" first.
PostResult DeleteLine(const QString& code);

// ---- postings (relative statements; inside the caller's transaction) ------------

// Adds the amount to the customer's curn_baln_sale with lastmodify = now;
// nothing for 0. Returns the rows changed: 0 for a missing customer, which is
// not created. Throws DbError.
qint64 AddCustBalance(const QString& customer, double amount);
// Adds the quantity to the stock row (product, ocode 1, storehouse); nothing
// for 0 or product "000000". Returns the rows changed; a missing stock row is
// not created. Throws DbError.
qint64 AddStock(const QString& product, double qnt, qint64 storehouse);

// ---- what the register screen reads ---------------------------------------------

// A day's lines of one product and tank, in code order, with the vehicle's
// customer name; lines whose vehicle has no customer row are not listed.
// ok false after the data layer's own box.
struct RegisterLine {
    FuelLine line;
    QString vehicleName;  // customer.compname
};
QList<RegisterLine> ReadRegisterLines(const QString& dealDate, const QString& product, qint64 storehouse,
                                      bool* ok = nullptr);

// Name and norm of a product; both empty when it has no product_m row.
struct ProductInfo {
    QString name;
    QString norm;
    bool found = false;
};
ProductInfo ReadProduct(const QString& code);

// ---- the register's presets (options rows shared by every PC) --------------------

inline const QString kOptProduct = QStringLiteral("OILOUT_PCODE");
inline const QString kOptPrice = QStringLiteral("OILOUT_PRICE");

struct OilOutPresets {
    QString product;  // OILOUT_PCODE, "" by default
    double price = 0; // OILOUT_PRICE as a number, "0" by default
};
// Reads both presets; a missing row is stored with its default. On a fault
// the box "프로그램 수행도중 오류가 발생했습니다." and the defaults.
OilOutPresets ReadOilOutPresets();
// Writes one preset (the price as plain number text). False after the fault box.
bool SaveOilOutProduct(const QString& product);
bool SaveOilOutPrice(double price);

}  // namespace fuel
