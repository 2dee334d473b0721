/*
 * Checks the fuel posting functions in two layers: first the plain arithmetic and text rules, then
 * inserts, updates and deletes on a newly made database. A posting touches three places, the sale
 * line, the customer's balance and the tank's stock, so the database tests compare them together,
 * after success and after failure. Those tests create a TestEnv and call openFixture first,
 * because the helpers read through the shared connection. Faults come from triggers, a second
 * connection holding the write lock, and two child processes posting at once.
 */
#include "dbfixture.h"
#include "fakeseams.h"
#include "fuelposting.h"
#include "mdbfunc.h"

#include <sqlcipher/sqlite3.h>

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace fuel;

namespace {

const QString kDate = QStringLiteral("2024-03-05");
const QString kFuel = QStringLiteral("000001");
// The opening quantity of both stock rows. Tests expect this figure less the quantity issued, so a
// changed fixture must keep the two rows equal.
constexpr double kStock = 1000;

// Vehicles "0001" and "0002" (sales customers), fuel "000001" with a stock row
// in tank 1 only, the stockless product "000000", tanks 1 and 2.
void openFixture(TestEnv& env)
{
    dbfix::openNew(env);
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, part) VALUES ('0001', '서울70바1001', 1),"
                               " ('0002', '서울70바1002', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO product_m (code, name, norm) VALUES ('000001', '경유', '리터'),"
                               " ('000000', '기타', '')"));
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '주유소'), (2, '제2탱크')"));
    // Product 000000 gets a stock row as well. The tests can then show that its quantity stays
    // put, which an absent row could not prove.
    dbfix::exec(QStringLiteral("INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('000001', 1, 1, ?),"
                               " ('000000', 1, 1, ?)"),
                {kStock, kStock});
}

// With the defaults, line codes start with 24030501: the date 2024-03-05 and user 01. Tests that
// spell out full codes depend on these values.
LineHeader header(const QString& product = kFuel, qint64 tank = 1, const QString& user = QStringLiteral("01"))
{
    return LineHeader{kDate, product, tank, user};
}

// A code without a customer row reads as 0 too, so this cannot tell an absent customer from a zero
// balance. postingSequence counts the rows for that case.
double balance(const QString& code)
{
    return GetDBValue(QStringLiteral("SELECT curn_baln_sale FROM customer WHERE code = ?"), {code}).toDouble();
}

// The stock of a product in a tank; -1 when there is no stock row.
double stock(const QString& product, qint64 tank)
{
    const QVariant v =
        GetDBValue(QStringLiteral("SELECT qnt FROM invn_real WHERE pcode = ? AND ocode = 1 AND scode = ?"), {product, tank});
    return v.toString().isEmpty() ? -1 : v.toDouble();
}

// Reads the line back from the table, so a test compares what was stored and not what the posting
// returned. An unknown or empty code gives a default FuelLine, which failureRollsBackEverything
// relies on when no line exists yet.
FuelLine stored(const QString& code)
{
    FuelLine l;
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT * FROM sale WHERE code = ?"), {code});
    if (rs.eof()) return l;
    l.code = rs.text(QStringLiteral("code"));
    l.vehicle = rs.text(QStringLiteral("ccode"));
    l.qnt = rs.toDouble(QStringLiteral("qnt"));
    l.price = rs.toDouble(QStringLiteral("price"));
    l.total = rs.toDouble(QStringLiteral("total"));
    l.amount = rs.toDouble(QStringLiteral("amount"));
    l.tax = rs.toDouble(QStringLiteral("tax"));
    l.remark = rs.text(QStringLiteral("prnbigo"));
    return l;
}

// Line codes are twelve characters long, so for one day and user the greatest text is also the
// highest serial.
QString storedLineCode() { return GetDBValue(QStringLiteral("SELECT MAX(code) FROM sale")).toString(); }

}  // namespace

// Qt Test runs the private slots in the order declared and feeds each test from the slot of the
// same name ending in _data. The database tests build their own environment, so none needs rows
// left by an earlier one.
class TestPosting : public QObject {
    Q_OBJECT
private slots:
    void vatSplit_data();
    void vatSplit();
    void totalOfQuantity_data();
    void totalOfQuantity();
    void quantityOfTotal_data();
    void quantityOfTotal();
    void cellNumber_data();
    void cellNumber();
    void codePrefix_data();
    void codePrefix();

    void insertStoresTheLine();
    void postingSequence_data();
    void postingSequence();
    void totalDerivesQuantity_data();
    void totalDerivesQuantity();
    void totalOnLineWithQuantity();
    void entryRowTakenAsItStands();
    void insertRefusals_data();
    void insertRefusals();
    void lineCodes_data();
    void lineCodes();
    void serialsExhausted();

    void failureRollsBackEverything_data();
    void failureRollsBackEverything();
    void writeChangingNoRow_data();
    void writeChangingNoRow();
    void busyDatabaseAsksToRetry();
    void busyWaitGivenUpSaidOnce();
    void twoProcessesDrawCodesAtOnce();

    void registerLines();
    void presets();
};

// ---- figures ---------------------------------------------------------------------------

void TestPosting::vatSplit_data()
{
    // The total includes 10% tax. The amount is the total divided by 1.1, rounded to a whole
    // number, and the tax is the rest: 10,000 / 1.1 = 9,090.9 gives 9,091 and 909.
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("amount");
    QTest::addColumn<double>("tax");
    QTest::newRow("11,000") << 11000.0 << 10000.0 << 1000.0;
    QTest::newRow("10,000") << 10000.0 << 9091.0 << 909.0;
    QTest::newRow("-11,000") << -11000.0 << -10000.0 << -1000.0;
    QTest::newRow("0") << 0.0 << 0.0 << 0.0;
    QTest::newRow("49,071") << 49071.0 << 44610.0 << 4461.0;
    // 11.55 / 1.1 is 10.5, which goes up to 11. The fraction stays in the tax, which therefore
    // need not be a whole number.
    QTest::newRow("half won up") << 11.55 << 11.0 << 0.55;
    // Cutting toward zero would give -9,090 here. A return has to mirror the sale of the same
    // size.
    QTest::newRow("-10,000") << -10000.0 << -9091.0 << -909.0;
}

void TestPosting::vatSplit()
{
    QFETCH(double, total);
    QFETCH(double, amount);
    QFETCH(double, tax);
    QCOMPARE(AmountOfTotal(total), amount);
    // 11.55 - 11 is not exactly 0.55 in binary, hence the tolerance. The check after it holds the
    // main rule: amount and tax add up to the total, with nothing lost in rounding.
    QVERIFY(qAbs(TaxOfTotal(total) - tax) < 1e-9);
    QVERIFY(qAbs(AmountOfTotal(total) + TaxOfTotal(total) - total) < 1e-9);
}

void TestPosting::totalOfQuantity_data()
{
    QTest::addColumn<double>("qnt");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("total");
    QTest::newRow("33 at 1,487") << 33.0 << 1487.0 << 49071.0;
    // 1.5 x 1,001 = 1,501.5, and the half is dropped.
    QTest::newRow("cut, not rounded") << 1.5 << 1001.0 << 1501.0;
    // 0.7 has no exact binary form, so the product comes out a hair under 1,015. A bare cut to a
    // whole number would give 1,014.
    QTest::newRow("0.7 at 1,450") << 0.7 << 1450.0 << 1015.0;
    // -1.5 x 3 = -4.5 becomes -4. Rounding down would give -5, and a return would no longer match
    // its sale.
    QTest::newRow("return cut toward zero") << -1.5 << 3.0 << -4.0;
    QTest::newRow("no quantity") << 0.0 << 1450.0 << 0.0;
}

void TestPosting::totalOfQuantity()
{
    QFETCH(double, qnt);
    QFETCH(double, price);
    QFETCH(double, total);
    QCOMPARE(TotalOf(qnt, price), total);
}

void TestPosting::quantityOfTotal_data()
{
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("qnt");
    // The quotient goes up to the next whole number, but a very small fraction is dropped: 10,200
    // / 2,000 = 5.1 gives 6, while 10,000 / 1,980 = 5.05 gives 5. Plain rounding up would fail the
    // third row, and rounding to nearest the first two.
    QTest::newRow("34.48 up to 35") << 50000.0 << 1450.0 << 35.0;
    QTest::newRow("5.1 up to 6") << 10200.0 << 2000.0 << 6.0;
    QTest::newRow("5.05 stays 5") << 10000.0 << 1980.0 << 5.0;
    QTest::newRow("exact 25") << 50000.0 << 2000.0 << 25.0;
    // A zero price gives quantity 0 and must not reach the division.
    QTest::newRow("no unit price") << 50000.0 << 0.0 << 0.0;
}

void TestPosting::quantityOfTotal()
{
    QFETCH(double, total);
    QFETCH(double, price);
    QFETCH(double, qnt);
    QCOMPARE(QuantityOfTotal(total, price, 0), qnt);
}

void TestPosting::cellNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("separators") << QStringLiteral("49,071") << 49071.0;
    QTest::newRow("blanks and sign") << QStringLiteral(" -1,500 ") << -1500.0;
    QTest::newRow("decimals") << QStringLiteral("12.5") << 12.5;
    // Reading stops at the first character that cannot belong to the number, so a unit typed after
    // the figure does no harm.
    QTest::newRow("leading number") << QStringLiteral("20리터") << 20.0;
    // Text without a number gives 0 and no error, so a caller cannot tell it from a typed 0.
    QTest::newRow("no number") << QStringLiteral("abc") << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
}

void TestPosting::cellNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(CellNumber(text), value);
}

void TestPosting::codePrefix_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("prefix");
    // The prefix is the date as yymmdd followed by the user code in two digits: 2024-03-05 and 01
    // give 24030501. The four-digit serial comes after it.
    QTest::newRow("user 01") << kDate << QStringLiteral("01") << QStringLiteral("24030501");
    // A one-digit user is padded with a zero. Without it the codes would be a character short and
    // no longer sort by serial.
    QTest::newRow("one-digit user") << kDate << QStringLiteral("5") << QStringLiteral("24030505");
    QTest::newRow("administrator") << QStringLiteral("2026-12-31") << QStringLiteral("00") << QStringLiteral("26123100");
    QTest::newRow("no date") << QString() << QStringLiteral("01") << QString();
    // This date has the right shape but does not exist, so checking the pattern alone is not
    // enough. An unusable date or user gives an empty prefix.
    QTest::newRow("no calendar day") << QStringLiteral("2024-02-30") << QStringLiteral("01") << QString();
    QTest::newRow("no user") << kDate << QString() << QString();
}

void TestPosting::codePrefix()
{
    QFETCH(QString, date);
    QFETCH(QString, user);
    QFETCH(QString, prefix);
    QCOMPARE(LineCodePrefix(date, user), prefix);
}

// ---- posting -----------------------------------------------------------------------------

void TestPosting::insertStoresTheLine()
{
    TestEnv env;
    openFixture(env);
    // 33 x 1,487 = 49,071, which splits into 44,610 and 4,461. The caller passes only the total;
    // the posting works out amount, tax and line code.
    const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 33, 1487, 49071, QStringLiteral("오전")});
    QVERIFY(r.ok());
    QCOMPARE(r.line.code, QStringLiteral("240305010001"));
    QCOMPARE(r.line.amount, 44610.0);
    QCOMPARE(r.line.tax, 4461.0);
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT * FROM sale"));
    QCOMPARE(rs.RecordCount(), 1);
    QCOMPARE(rs.text(QStringLiteral("code")), QStringLiteral("240305010001"));
    QCOMPARE(rs.text(QStringLiteral("ccode")), QStringLiteral("0001"));
    QCOMPARE(rs.toInt(QStringLiteral("scode")), 1);
    QCOMPARE(rs.text(QStringLiteral("pcode")), kFuel);
    // Name and unit are copied from product_m into the line, since the header carries only the
    // product code.
    QCOMPARE(rs.text(QStringLiteral("pname")), QStringLiteral("경유"));
    QCOMPARE(rs.text(QStringLiteral("pnorm")), QStringLiteral("리터"));
    QCOMPARE(rs.toDouble(QStringLiteral("qnt")), 33.0);
    QCOMPARE(rs.toDouble(QStringLiteral("price")), 1487.0);
    QCOMPARE(rs.toDouble(QStringLiteral("amount")), 44610.0);
    QCOMPARE(rs.toDouble(QStringLiteral("tax")), 4461.0);
    QCOMPARE(rs.toDouble(QStringLiteral("dc")), 0.0);
    QCOMPARE(rs.toDouble(QStringLiteral("total")), 49071.0);
    QCOMPARE(rs.text(QStringLiteral("dealdate")), kDate);
    // The header's user goes into both charge and regucode.
    QCOMPARE(rs.text(QStringLiteral("charge")), QStringLiteral("01"));
    QCOMPARE(rs.text(QStringLiteral("regucode")), QStringLiteral("01"));
    QCOMPARE(rs.toInt(QStringLiteral("tcode")), 1);
    QCOMPARE(rs.text(QStringLiteral("prnbigo")), QStringLiteral("오전"));
    // The time comes from the clock, which must stand at 2026-12-14 09:30 for this test, while
    // dealdate is the header's issue date. The two are independent.
    QCOMPARE(rs.text(QStringLiteral("dealtime")), QStringLiteral("0930"));
    // The balance rises by the total with tax, and the stock falls by the quantity. Both rows also
    // get a new lastmodify stamp.
    QCOMPARE(balance(QStringLiteral("0001")), 49071.0);
    QCOMPARE(stock(kFuel, 1), kStock - 33);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT lastmodify FROM customer WHERE code = '0001'")).toString(),
             QStringLiteral("2026-12-14 09:30:00"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT lastmodify FROM invn_real WHERE pcode = '000001' AND scode = 1")).toString(),
             QStringLiteral("2026-12-14 09:30:00"));
    QVERIFY(env.messages.shown.isEmpty());
}

// One line through its life: insert, quantity, price, total, vehicle,
// quantity again, remark, delete; after each step the line, both balances
// and the stock are checked. The scenarios vary what the postings reach.
void TestPosting::postingSequence_data()
{
    QTest::addColumn<QString>("product");
    QTest::addColumn<qint64>("tank");
    QTest::addColumn<bool>("stockMoves");
    QTest::addColumn<bool>("secondVehicleExists");
    // The two flags tell the shared test what to expect: whether the stock follows the quantity,
    // and whether the second vehicle has a balance to check.
    QTest::newRow("fuel with its stock row") << kFuel << qint64(1) << true << true;
    // This product has a stock row in tank 1, so an unchanged quantity shows that the posting
    // passed it over on purpose.
    QTest::newRow("product 000000 carries no stock") << QStringLiteral("000000") << qint64(1) << false << true;
    // Without a row, stock() gives -1 before and after each step. The posting must succeed all the
    // same and must not create the row.
    QTest::newRow("tank without a stock row") << kFuel << qint64(2) << false << true;
    // The line moves to vehicle 0099, which has no customer row. The old vehicle still has to lose
    // the total although no balance can take it up.
    QTest::newRow("vehicle without a customer row") << kFuel << qint64(1) << true << false;
}

void TestPosting::postingSequence()
{
    QFETCH(QString, product);
    QFETCH(qint64, tank);
    QFETCH(bool, stockMoves);
    QFETCH(bool, secondVehicleExists);
    TestEnv env;
    openFixture(env);
    const QString a = QStringLiteral("0001");
    const QString b = secondVehicleExists ? QStringLiteral("0002") : QStringLiteral("0099");
    // Read from the table and not taken from kStock, because the tank without a row starts at -1.
    const double stockBefore = stock(product, tank);

    // op, field and value are the input; the rest is the state expected after the step. The
    // balances are absolute, and issued is the net quantity taken since the start, not the change
    // made by this step. Insert and delete ignore field and value.
    struct Step {
        const char* what;
        char op;  // 'i' insert, 'u' update the field, 'd' delete
        LineField field;
        QString value;
        QString vehicle;
        double qnt, price, total, amount, tax;
        double balanceA, balanceB, issued;
    };
    // Each step starts from the state the one before it left, so the order matters. Quantity 20
    // gives 20 x 1,450 = 29,000; price 1,500 gives 30,000. A typed total of 33,000 stays although
    // 20 x 1,500 is less, and the vehicle step moves that 33,000 between balances. Quantity 25
    // computes the total afresh as 37,500. The remark contains quote marks, which must be stored
    // as typed and leave the figures alone. The delete gives everything back.
    const Step steps[] = {
        {"insert", 'i', {}, {}, a, 0, 1450, 0, 0, 0, 0, 0, 0},
        {"quantity 20", 'u', LineField::Quantity, QStringLiteral("20"), a, 20, 1450, 29000, 26364, 2636, 29000, 0, 20},
        {"price 1,500", 'u', LineField::Price, QStringLiteral("1,500"), a, 20, 1500, 30000, 27273, 2727, 30000, 0, 20},
        {"total 33,000", 'u', LineField::Total, QStringLiteral("33,000"), a, 20, 1500, 33000, 30000, 3000, 33000, 0, 20},
        {"vehicle", 'u', LineField::Vehicle, b, b, 20, 1500, 33000, 30000, 3000, 0, 33000, 20},
        {"quantity 25", 'u', LineField::Quantity, QStringLiteral("25"), b, 25, 1500, 37500, 34091, 3409, 0, 37500, 25},
        {"remark", 'u', LineField::Remark, QStringLiteral("야간 '주유'"), b, 25, 1500, 37500, 34091, 3409, 0, 37500, 25},
        {"delete", 'd', {}, {}, b, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    QString code;
    for (const Step& s : steps) {
        const QByteArray what(s.what);
        PostResult r;
        if (s.op == 'i') {
            // The insert uses figures written here and not those in the step, so a change to the
            // first row of steps has to be made here too.
            r = InsertLine(header(product, tank), {a, 0, 1450, 0, {}});
            code = r.line.code;
        } else if (s.op == 'd') {
            r = DeleteLine(code);
        } else {
            r = UpdateLineField(code, s.field, s.value);
        }
        QVERIFY2(r.ok(), what.constData());
        QVERIFY2(env.messages.shown.isEmpty(), qPrintable(env.messages.last()));
        if (s.op == 'd') {
            QCOMPARE(dbfix::count(QStringLiteral("sale")), 0);
        } else {
            const FuelLine l = stored(code);
            QVERIFY2(l.vehicle == s.vehicle, what.constData());
            // Exact comparison is fine, as the expected figures are whole numbers that a double
            // holds exactly.
            QVERIFY2(l.qnt == s.qnt && l.price == s.price, what.constData());
            QVERIFY2(l.total == s.total && l.amount == s.amount && l.tax == s.tax, what.constData());
            // The result carries the line as stored, for the cells to show.
            QVERIFY2(r.line.qnt == l.qnt && r.line.total == l.total && r.line.vehicle == l.vehicle, what.constData());
            if (s.op == 'u' && s.field == LineField::Remark) QCOMPARE(l.remark, s.value);
        }
        QVERIFY2(balance(a) == s.balanceA, what.constData());
        // For the vehicle without a customer row, the check is that the posting did not create
        // one.
        if (secondVehicleExists)
            QVERIFY2(balance(b) == s.balanceB, what.constData());
        else
            QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = ?"), {b}), 0);
        // issued counts from the start, so it is compared with the stock before the first step.
        // After the delete it is 0 and the stock is back where it began.
        QVERIFY2(stock(product, tank) == (stockMoves ? stockBefore - s.issued : stockBefore), what.constData());
    }
    // No stock row was made for the tank without one.
    QCOMPARE(dbfix::count(QStringLiteral("invn_real")), 2);
}

void TestPosting::totalDerivesQuantity_data()
{
    // These are the figures of quantityOfTotal again, this time passing through a stored line of
    // quantity 0, with the total given as cell text.
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("qnt");
    QTest::newRow("50,000 at 1,450") << 1450.0 << QStringLiteral("50,000") << 35.0;
    QTest::newRow("10,200 at 2,000") << 2000.0 << QStringLiteral("10200") << 6.0;
    QTest::newRow("10,000 at 1,980") << 1980.0 << QStringLiteral("10000") << 5.0;
    QTest::newRow("50,000 at 2,000") << 2000.0 << QStringLiteral("50000") << 25.0;
    QTest::newRow("no unit price") << 0.0 << QStringLiteral("50000") << 0.0;
}

void TestPosting::totalDerivesQuantity()
{
    QFETCH(double, price);
    QFETCH(QString, total);
    QFETCH(double, qnt);
    TestEnv env;
    openFixture(env);
    const PostResult ins = InsertLine(header(), {QStringLiteral("0001"), 0, price, 0, {}});
    QVERIFY(ins.ok());
    const PostResult r = UpdateLineField(ins.line.code, LineField::Total, total);
    QVERIFY(r.ok());
    QCOMPARE(r.line.qnt, qnt);
    // The typed total stands and is not recomputed from the derived quantity: 50,000 at 1,450
    // gives 35, and 35 x 1,450 would be 50,750. The balance follows the typed figure too.
    QCOMPARE(r.line.total, CellNumber(total));
    QCOMPARE(stored(ins.line.code).qnt, qnt);
    QCOMPARE(stock(kFuel, 1), kStock - qnt);
    QCOMPARE(balance(QStringLiteral("0001")), CellNumber(total));
}

void TestPosting::totalOnLineWithQuantity()
{
    TestEnv env;
    openFixture(env);
    const PostResult ins = InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 29000, {}});
    QVERIFY(ins.ok());
    // Only a line of quantity 0 derives its quantity. Here 22,000 / 1,450 would give 16, but the
    // stored 20 has to stay, and the stock with it.
    const PostResult r = UpdateLineField(ins.line.code, LineField::Total, QStringLiteral("22000"));
    QVERIFY(r.ok());
    QCOMPARE(r.line.qnt, 20.0);
    QCOMPARE(r.line.amount, 20000.0);
    QCOMPARE(r.line.tax, 2000.0);
    QCOMPARE(stock(kFuel, 1), kStock - 20);
    // The new total replaces the old 29,000 in the balance; it is not added on top.
    QCOMPARE(balance(QStringLiteral("0001")), 22000.0);
}

void TestPosting::entryRowTakenAsItStands()
{
    TestEnv env;
    openFixture(env);
    // Quantity typed before the vehicle, amount left empty.
    const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 0, {}});
    QVERIFY(r.ok());
    const FuelLine l = stored(r.line.code);
    // Inserting does not fill in the 20 x 1,450 = 29,000. The total stays 0, so the balance does
    // not move, yet the stock already falls by 20.
    QCOMPARE(l.qnt, 20.0);
    QCOMPARE(l.total, 0.0);
    QCOMPARE(stock(kFuel, 1), kStock - 20);
    QCOMPARE(balance(QStringLiteral("0001")), 0.0);
}

void TestPosting::insertRefusals_data()
{
    QTest::addColumn<QString>("vehicle");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("date");
    QTest::addColumn<double>("price");
    QTest::addColumn<QString>("message");
    // An entry row without a vehicle is refused with no message, unlike the rows below, which each
    // name their reason.
    QTest::newRow("no vehicle yet") << QString() << kFuel << kDate << 1450.0 << QString();
    QTest::newRow("no product") << QStringLiteral("0001") << QString() << kDate << 1450.0
                                << QStringLiteral("먼저 품목코드를 입력하세요.");
    QTest::newRow("bad date") << QStringLiteral("0001") << kFuel << QStringLiteral("2024-13-01") << 1450.0
                              << QStringLiteral("출고일자 형식이 잘못되었습니다.");
    // The preset price as an older version could store it.
    QTest::newRow("price past the range") << QStringLiteral("0001") << kFuel << kDate << 12345678901234567890.0
                                          << QStringLiteral("단가가 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
}

void TestPosting::insertRefusals()
{
    QFETCH(QString, vehicle);
    QFETCH(QString, product);
    QFETCH(QString, date);
    QFETCH(double, price);
    QFETCH(QString, message);
    TestEnv env;
    openFixture(env);
    // Quantity, total and tank are the same valid values in each row, so the refusal can only come
    // from the column under test.
    const PostResult r = InsertLine(LineHeader{date, product, 1, QStringLiteral("01")}, {vehicle, 10, price, 14500, {}});
    QCOMPARE(r.status, PostStatus::Refused);
    QCOMPARE(r.message, message);
    // An empty message also means that no box was shown. Any other refusal shows one box, not
    // several.
    QCOMPARE(env.messages.shown.size(), message.isEmpty() ? 0 : 1);
    QCOMPARE(dbfix::count(QStringLiteral("sale")), 0);
    QCOMPARE(stock(kFuel, 1), kStock);
}

void TestPosting::lineCodes_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("code");
    QTest::newRow("first of the day") << QStringList() << QStringLiteral("01") << QStringLiteral("240305010001");
    QTest::newRow("after the first") << QStringList{QStringLiteral("240305010001")} << QStringLiteral("01")
                                     << QStringLiteral("240305010002");
    // The next serial is one above the highest in use. Gaps are not filled: after 0001 and 0007
    // comes 0008, not 0002.
    QTest::newRow("after another program's 0007")
        << QStringList{QStringLiteral("240305010001"), QStringLiteral("240305010007")} << QStringLiteral("01")
        << QStringLiteral("240305010008");
    // 0005 belongs to user 02 and 0009 to the day before. Each pair of date and user counts its
    // own serials.
    QTest::newRow("other users and days do not count")
        << QStringList{QStringLiteral("240305020005"), QStringLiteral("240304010009")} << QStringLiteral("01")
        << QStringLiteral("240305010001");
    QTest::newRow("one-digit user code") << QStringList() << QStringLiteral("5") << QStringLiteral("240305050001");
}

void TestPosting::lineCodes()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, user);
    QFETCH(QString, code);
    TestEnv env;
    openFixture(env);
    // These rows hold nothing but a code, so the serial has to be found from the code itself and
    // not from the date or user columns.
    for (const QString& c : existing) dbfix::exec(QStringLiteral("INSERT INTO sale (code) VALUES (?)"), {c});
    const PostResult r = InsertLine(header(kFuel, 1, user), {QStringLiteral("0001"), 1, 1450, 1450, {}});
    QVERIFY(r.ok());
    QCOMPARE(r.line.code, code);
    // charge keeps the user as given, so user 5 is stored as 5 although the line code contains 05.
    QCOMPARE(dbfix::count(QStringLiteral("sale"), QStringLiteral("code = ? AND charge = ?"), {code, user}), 1);
}

void TestPosting::serialsExhausted()
{
    TestEnv env;
    openFixture(env);
    // 9999 is the last serial that fits in four digits. One more would lengthen the code, so the
    // posting has to stop.
    dbfix::exec(QStringLiteral("INSERT INTO sale (code) VALUES ('240305019999')"));
    const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 10, 1450, 14500, {}});
    QCOMPARE(r.status, PostStatus::Exhausted);
    QVERIFY(env.messages.saw(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.")));
    // The one row is the one placed above. Balance and stock must not move either when no code can
    // be drawn.
    QCOMPARE(dbfix::count(QStringLiteral("sale")), 1);
    QCOMPARE(balance(QStringLiteral("0001")), 0.0);
    QCOMPARE(stock(kFuel, 1), kStock);
    // Another user still stores lines that day.
    QVERIFY(InsertLine(header(kFuel, 1, QStringLiteral("02")), {QStringLiteral("0001"), 10, 1450, 14500, {}}).ok());
}

// ---- failures ----------------------------------------------------------------------------

// A statement fails in the middle (a trigger raises): the line, the balance
// and the stock stay as they were, and the operation's message is shown.
void TestPosting::failureRollsBackEverything_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("failingTable");
    QTest::addColumn<QString>("message");
    const QString save = QStringLiteral("자료를 저장하는 중 오류가 발생했습니다.");
    const QString change = QStringLiteral("자료를 수정하는 중 오류가 발생했습니다.");
    const QString del = QStringLiteral("in procedure RowDataDelete of Form FSCarOil_save");
    // Stock and balance are made to fail in separate rows. Whichever of them a posting writes
    // first, one of the two cases leaves earlier work that must be undone.
    QTest::newRow("insert, stock fails") << QStringLiteral("insert") << QStringLiteral("invn_real") << save;
    QTest::newRow("insert, balance fails") << QStringLiteral("insert") << QStringLiteral("customer") << save;
    QTest::newRow("quantity, stock fails") << QStringLiteral("quantity") << QStringLiteral("invn_real") << change;
    QTest::newRow("vehicle, balance fails") << QStringLiteral("vehicle") << QStringLiteral("customer") << change;
    QTest::newRow("delete, stock fails") << QStringLiteral("delete") << QStringLiteral("invn_real") << del;
    QTest::newRow("delete, balance fails") << QStringLiteral("delete") << QStringLiteral("customer") << del;
}

void TestPosting::failureRollsBackEverything()
{
    QFETCH(QString, operation);
    QFETCH(QString, failingTable);
    QFETCH(QString, message);
    TestEnv env;
    openFixture(env);
    QString code;
    // Updates and deletes need a line to work on. For an insert the code stays empty, and the line
    // comparison further down is skipped.
    if (operation != QLatin1String("insert")) {
        const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 29000, {}});
        QVERIFY(r.ok());
        code = r.line.code;
    }
    const qint64 linesBefore = dbfix::count(QStringLiteral("sale"));
    const FuelLine lineBefore = stored(code);
    const double balA = balance(QStringLiteral("0001")), balB = balance(QStringLiteral("0002"));
    const double stockBefore = stock(kFuel, 1);
    // Created after the setup line is stored, or that insert would fail too. RAISE(ABORT) undoes
    // only the failing statement and leaves the transaction open, so the earlier writes disappear
    // only if the posting rolls back itself.
    dbfix::exec(QStringLiteral("CREATE TRIGGER injected BEFORE UPDATE ON ") + failingTable
                + QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'injected fault'); END"));

    PostResult r;
    if (operation == QLatin1String("insert"))
        r = InsertLine(header(), {QStringLiteral("0001"), 10, 1450, 14500, {}});
    else if (operation == QLatin1String("quantity"))
        r = UpdateLineField(code, LineField::Quantity, QStringLiteral("30"));
    else if (operation == QLatin1String("vehicle"))
        r = UpdateLineField(code, LineField::Vehicle, QStringLiteral("0002"));
    else
        r = DeleteLine(code);

    QCOMPARE(r.status, PostStatus::Failed);
    QVERIFY2(env.messages.saw(message), qPrintable(env.messages.last()));
    // The message carries the engine's own error text as well as the operation's sentence.
    QVERIFY(env.messages.saw(QStringLiteral("injected fault")));
    QCOMPARE(dbfix::count(QStringLiteral("sale")), linesBefore);
    if (!code.isEmpty()) {
        const FuelLine l = stored(code);
        QCOMPARE(l.vehicle, lineBefore.vehicle);
        QCOMPARE(l.qnt, lineBefore.qnt);
        QCOMPARE(l.total, lineBefore.total);
    }
    QCOMPARE(balance(QStringLiteral("0001")), balA);
    QCOMPARE(balance(QStringLiteral("0002")), balB);
    QCOMPARE(stock(kFuel, 1), stockBefore);
    // A transaction left open would swallow the next posting and keep the write lock from other
    // connections.
    QVERIFY(!Conn().inTransaction());
}

// A write that changes no row (the line is gone, or the engine ignored the
// statement) is reported and posts nothing.
void TestPosting::writeChangingNoRow_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("trigger");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    const QString noChange = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
    const QString noDelete = QStringLiteral("삭제도중 오류가 발생했습니다.");
    // An empty trigger means that the line is removed before the operation; otherwise the text
    // completes a CREATE TRIGGER statement.
    QTest::newRow("update of a deleted line") << QStringLiteral("update") << QString() << int(PostStatus::NoRow) << noChange;
    QTest::newRow("update ignored") << QStringLiteral("update") << QStringLiteral("BEFORE UPDATE ON sale")
                                    << int(PostStatus::NoRow) << noChange;
    QTest::newRow("delete of a deleted line") << QStringLiteral("delete") << QString() << int(PostStatus::NoRow) << noDelete;
    QTest::newRow("delete ignored") << QStringLiteral("delete") << QStringLiteral("BEFORE DELETE ON sale")
                                    << int(PostStatus::NoRow) << noDelete;
    // A refused insert has status Failed and a message of its own. NoRow is kept for an update or
    // delete that found nothing to change.
    QTest::newRow("insert ignored") << QStringLiteral("insert") << QStringLiteral("BEFORE INSERT ON sale")
                                    << int(PostStatus::Failed) << QStringLiteral("자료 저장중 오류가 발생했습니다.");
}

void TestPosting::writeChangingNoRow()
{
    QFETCH(QString, operation);
    QFETCH(QString, trigger);
    QFETCH(int, status);
    QFETCH(QString, message);
    TestEnv env;
    openFixture(env);
    const PostResult ins = InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 29000, {}});
    QVERIFY(ins.ok());
    // RAISE(IGNORE) skips the row without an error, so the statement succeeds and only the count
    // of changed rows gives it away. The direct DELETE goes round the posting functions and leaves
    // balance and stock as the insert set them.
    if (trigger.isEmpty())
        dbfix::exec(QStringLiteral("DELETE FROM sale"));  // another PC deleted it (postings aside)
    else
        dbfix::exec(QStringLiteral("CREATE TRIGGER ignored ") + trigger + QStringLiteral(" BEGIN SELECT RAISE(IGNORE); END"));
    // Taken after the interference, so the comparison below sees only what the operation itself
    // did.
    const qint64 lines = dbfix::count(QStringLiteral("sale"));
    const double bal = balance(QStringLiteral("0001")), stk = stock(kFuel, 1);

    PostResult r;
    if (operation == QLatin1String("update"))
        r = UpdateLineField(ins.line.code, LineField::Quantity, QStringLiteral("30"));
    else if (operation == QLatin1String("delete"))
        r = DeleteLine(ins.line.code);
    else
        r = InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 29000, {}});
    QCOMPARE(int(r.status), status);
    QCOMPARE(r.message, message);
    QCOMPARE(env.messages.last(), message);
    QCOMPARE(dbfix::count(QStringLiteral("sale")), lines);
    // Had the update gone on after its line was not written, quantity 30 would have added 14,500
    // to the balance and taken 10 more from the stock.
    QCOMPARE(balance(QStringLiteral("0001")), bal);
    QCOMPARE(stock(kFuel, 1), stk);
}

void TestPosting::busyDatabaseAsksToRetry()
{
    TestEnv env;
    openFixture(env);
    // SQLite keeps one busy handler per connection, and this call replaces it. A blocked write now
    // fails after 50 ms without the wait question, which leaves the save's own retry question to
    // be tested.
    sqlite3_busy_timeout(Conn().handle(), 50);
    // Another PC holds the write lock for the whole test.
    SqliteDb other;
    DbError e;
    QVERIFY(other.open(Conn().path(), QString(), false, false, &e));
    Transaction lock(other);
    QVERIFY(lock.ok());

    // The answers are used in order: Retry makes the posting try again, and Cancel ends it after
    // the second failure. That accounts for the two boxes counted below.
    env.messages.answer(seam::kResRetry);
    env.messages.answer(seam::kResCancel);
    const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 10, 1450, 14500, {}});
    QCOMPARE(r.status, PostStatus::Failed);
    QCOMPARE(env.messages.shown.size(), 2);
    QVERIFY(env.messages.last().contains(QStringLiteral("다시 시도하시겠습니까?")));
    // The low four bits of the style hold the set of buttons.
    QCOMPARE(env.messages.shown.last().style & 0xf, int(seam::kRetryCancel));
    lock.rollback();
    QCOMPARE(dbfix::count(QStringLiteral("sale")), 0);
    QCOMPARE(stock(kFuel, 1), kStock);
}

// The wait question given up: the save says so once, with no second question.
void TestPosting::busyWaitGivenUpSaidOnce()
{
    TestEnv env;
    openFixture(env);
    SqliteDb other;
    DbError e;
    // The busy timeout is not changed in this test, so the connection's own wait question comes up
    // first.
    QVERIFY(other.open(Conn().path(), QString(), false, false, &e));
    Transaction lock(other);
    QVERIFY(lock.ok());
    env.messages.answer(seam::kResCancel);
    env.messages.answer(seam::kResCancel);  // for a second question, were one asked
    const PostResult r = InsertLine(header(), {QStringLiteral("0001"), 10, 1450, 14500, {}});
    QCOMPARE(r.status, PostStatus::Failed);
    // The two boxes are the wait question and the closing notice. The notice must not offer
    // another retry, since the user has just declined to wait.
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion());
    QVERIFY(env.messages.last().contains(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QVERIFY(!env.messages.last().contains(QStringLiteral("다시 시도하시겠습니까?")));
    lock.rollback();
    QCOMPARE(dbfix::count(QStringLiteral("sale")), 0);
}

void TestPosting::twoProcessesDrawCodesAtOnce()
{
    TestEnv env;
    openFixture(env);
    const QString path = Conn().path();
    // Together that makes 120 lines, well within the four-digit serials and the opening stock of
    // 1,000.
    const int perProcess = 60;
    QProcess p[2];
    for (QProcess& c : p) {
        // Codes come on standard output and errors on standard error. Merged, error text could be
        // counted as a code.
        c.setProcessChannelMode(QProcess::SeparateChannels);
        // Both children get the same user and date, so they compete for the same serials. The
        // order of the arguments must match what the child reads.
        c.start(QStringLiteral(TOVAN_FUEL_CHILD), {path, QStringLiteral("01"), kDate, QString::number(perProcess),
                                                  QStringLiteral("0001")});
        QVERIFY(c.waitForStarted(5000));
        while (!c.canReadLine()) QVERIFY(c.waitForReadyRead(10000));
        // Reading this line also takes it out of the output, so only line codes are left to
        // collect at the end.
        QCOMPARE(c.readLine().trimmed(), QByteArray("ready"));
    }
    // Sent only after both children have reported ready, so that connecting does not put one ahead
    // of the other. The child reads a whole line, hence the newline.
    for (QProcess& c : p) c.write("go\n");
    QSet<QString> codes;
    for (QProcess& c : p) {
        QVERIFY(c.waitForFinished(60000));
        // The child returns 2 when a posting fails and 3 to 5 when it cannot start posting; its
        // error output names the failing line.
        QVERIFY2(c.exitCode() == 0, c.readAllStandardError().constData());
        for (const QByteArray& line : c.readAllStandardOutput().split('\n'))
            if (!line.trimmed().isEmpty()) codes.insert(QString::fromUtf8(line.trimmed()));
    }
    // Every line got its own code, the serials run without a gap, and every
    // posting of both processes counted.
    QCOMPARE(codes.size(), 2 * perProcess);
    QCOMPARE(dbfix::count(QStringLiteral("sale")), 2 * perProcess);
    // With 120 distinct codes stored, a highest serial of 0120 leaves no room for a gap.
    QCOMPARE(storedLineCode(), QStringLiteral("24030501%1").arg(2 * perProcess, 4, 10, QLatin1Char('0')));
    // Each line adds its total of 1,100, not its price of 1,000: 120 lines make 132,000. A lower
    // figure would mean that one process overwrote the other's update.
    QCOMPARE(balance(QStringLiteral("0001")), 1100.0 * 2 * perProcess);
    QCOMPARE(stock(kFuel, 1), kStock - 2 * perProcess);
}

// ---- what the screen reads -------------------------------------------------------------

void TestPosting::registerLines()
{
    TestEnv env;
    openFixture(env);
    // The vehicles are entered in reverse order, so the result shows whether lines are sorted by
    // code or by vehicle.
    QVERIFY(InsertLine(header(), {QStringLiteral("0002"), 10, 1450, 14500, {}}).ok());
    QVERIFY(InsertLine(header(), {QStringLiteral("0001"), 20, 1450, 29000, QStringLiteral("비고")}).ok());
    QVERIFY(InsertLine(header(), {QStringLiteral("0077"), 5, 1450, 7250, {}}).ok());   // no customer row
    QVERIFY(InsertLine(header(kFuel, 2), {QStringLiteral("0001"), 5, 1450, 7250, {}}).ok());  // other tank
    QVERIFY(InsertLine(header(QStringLiteral("000000")), {QStringLiteral("0001"), 5, 0, 0, {}}).ok());
    bool ok = false;
    const QList<RegisterLine> lines = ReadRegisterLines(kDate, kFuel, 1, &ok);
    QVERIFY(ok);
    // Of the five lines, the last three drop out: one vehicle has no customer row, one line is in
    // tank 2, and one is for another product.
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines[0].line.code, QStringLiteral("240305010001"));
    QCOMPARE(lines[0].vehicleName, QStringLiteral("서울70바1002"));
    QCOMPARE(lines[1].line.vehicle, QStringLiteral("0001"));
    QCOMPARE(lines[1].line.qnt, 20.0);
    QCOMPARE(lines[1].line.total, 29000.0);
    QCOMPARE(lines[1].line.remark, QStringLiteral("비고"));
    // A day without lines gives an empty list. The ok pointer may be left out, as here.
    QVERIFY(ReadRegisterLines(QStringLiteral("2024-03-06"), kFuel, 1).isEmpty());

    const ProductInfo p = ReadProduct(kFuel);
    QVERIFY(p.found);
    QCOMPARE(p.name, QStringLiteral("경유"));
    QCOMPARE(p.norm, QStringLiteral("리터"));
    // An unknown product is told by found, not by an error.
    QVERIFY(!ReadProduct(QStringLiteral("999999")).found);
}

void TestPosting::presets()
{
    TestEnv env;
    openFixture(env);
    // The first read runs before either preset has been saved, and it writes as well as reads: it
    // has to create both rows.
    OilOutPresets p = ReadOilOutPresets();
    QCOMPARE(p.product, QString());
    QCOMPARE(p.price, 0.0);
    // Missing rows are stored with their defaults.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT optvalue FROM options WHERE optname = 'OILOUT_PRICE'")).toString(),
             QStringLiteral("0"));
    // The product's default is empty, so the row is counted; its value alone would not show that
    // it exists.
    QCOMPARE(dbfix::count(QStringLiteral("options"), QStringLiteral("optname = 'OILOUT_PCODE'")), 1);

    QVERIFY(SaveOilOutProduct(kFuel));
    // A decimal is stored with its point and a whole price without one, as 1620 below shows. The
    // text must not depend on how a double prints by default.
    QVERIFY(SaveOilOutPrice(1234.5));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT optvalue FROM options WHERE optname = 'OILOUT_PRICE'")).toString(),
             QStringLiteral("1234.5"));
    p = ReadOilOutPresets();
    QCOMPARE(p.product, kFuel);
    QCOMPARE(p.price, 1234.5);
    QVERIFY(SaveOilOutPrice(1620));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT optvalue FROM options WHERE optname = 'OILOUT_PRICE'")).toString(),
             QStringLiteral("1620"));
    // A value written by the accounting product with separators still reads as a number.
    dbfix::exec(QStringLiteral("UPDATE options SET optvalue = '1,580' WHERE optname = 'OILOUT_PRICE'"));
    QCOMPARE(ReadOilOutPresets().price, 1580.0);
    // Repeated reads and saves still leave two rows, so saving changes the existing row and does
    // not add another.
    QCOMPARE(dbfix::count(QStringLiteral("options"), QStringLiteral("optname LIKE 'OILOUT%'")), 2);
    QVERIFY(env.messages.shown.isEmpty());
}

QTEST_MAIN(TestPosting)
#include "test_posting.moc"
