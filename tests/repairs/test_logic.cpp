// The repair register's and the repair and purchase reports' data logic over
// a small database: VAT modes, the line writes and their guard against lines
// changed elsewhere, and the reports' statements with their filters.
#include "fixture.h"
#include "repairlogic.h"

using namespace repairs;

namespace {

// The rows of a statement, one text per row with the fields joined by '|'.
QStringList rowsOf(const QString& sql, const SqlParams& params, const QStringList& fields)
{
    Recordset rs;
    // A failed statement comes back as the single row "<failed>", which no expected list contains.
    // Returning an empty list instead would make a broken statement look like one that found
    // nothing.
    if (OpenRecordset(rs, sql, params) < 0) return {QStringLiteral("<failed>")};
    QStringList out;
    for (; !rs.eof(); rs.MoveNext()) {
        // An empty field still takes its place in the join, so a purchase line without a norm ends
        // in a bare '|', as in "2026-12-01|2|가람공업사|요소수|".
        QStringList f;
        for (const QString& name : fields) f << rs.text(name);
        out << f.join(QLatin1Char('|'));
    }
    return out;
}

}  // namespace

// Qt Test pairs each test with the slot of the same name plus "_data", runs that slot first, and
// then runs init, the test and cleanup once per data row. Every row therefore starts from the same
// three repairers and three vehicles with no lines left over. The _data slots run before init, so
// they must describe their cases by plain text and numbers and not use env or the vehicle ids.
class TestRepairLogic : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void storedAmount_data();
    void storedAmount();
    void taxMode();
    void listQuery_data();
    void listQuery();
    void lineWrites();
    void staleLineWrites_data();
    void staleLineWrites();
    void reportQuery_data();
    void reportQuery();
    void repairSummary_data();
    void repairSummary();
    void purchaseQuery_data();
    void purchaseQuery();
    void purchaseSummary();

private:
    // Owned by the fixture: created in init and deleted in cleanup, so it lives for one data row.
    TestEnv* env = nullptr;
    // Vehicle ids handed out by the database in init; tests pass them as the cacode of a line.
    qint64 car1 = 0, car2 = 0, car3 = 0;
};

// Repairers and vehicles can be inserted only once dbfix::open has run. The three repairers cover
// VAT modes 0, 2 and 1. The first two share the short name 한빛정비, so a sort on that name alone
// cannot tell them apart and the code has to decide.
void TestRepairLogic::init()
{
    env = new TestEnv;
    dbfix::open(*env);
    rfix::repairer(QStringLiteral("000101"), QStringLiteral("한빛정비"), 0);
    rfix::repairer(QStringLiteral("000102"), QStringLiteral("한빛정비"), 2, QStringLiteral("한빛정비 2공장"));
    rfix::repairer(QStringLiteral("000103"), QStringLiteral("가람공업사"), 1);
    car1 = dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"), 1);
    car2 = dbfix::car(QStringLiteral("서울70바5678"), QStringLiteral("5678"), 2);
    // The last argument is the workplace; 0 means none, so this vehicle's lines drop out as soon
    // as a report is limited to a workplace.
    car3 = dbfix::car(QStringLiteral("경기11아0001"), QStringLiteral("0001"), 0);
}

void TestRepairLogic::cleanup()
{
    // The database is closed while the environment it was opened with still exists, the reverse of
    // the order in init.
    dbfix::close();
    delete env;
    env = nullptr;
}

void TestRepairLogic::storedAmount_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("stored");
    // The amounts cover zero, a negative and halves. In mode 2, 12345 becomes 13579.5 and is
    // stored as 13580, and 5 becomes 5.5 and is stored as 6. 1234.5 shows that rounding comes
    // once, after the VAT: 1234.5 * 1.1 = 1357.95 gives 1358, while rounding first would give 1235
    // * 1.1 = 1358.5 and so 1359.
    const double amounts[] = {10000, 12345, 0, -500, 5, 1234.5};
    // Stored totals per mode 0, 1, 2 for each typed amount.
    const double expected[][3] = {{10000, 10000, 11000}, {12345, 12345, 13580}, {0, 0, 0},
                                  {-500, -500, -550},    {5, 5, 6},             {1235, 1235, 1358}};
    // The 6 must equal the length of both arrays, and the column index of expected is the mode
    // itself. An amount added without raising the bound would not be tested.
    for (int i = 0; i < 6; ++i)
        for (int mode = 0; mode <= 2; ++mode)
            QTest::addRow("mode %d, %g", mode, amounts[i]) << mode << amounts[i] << expected[i][mode];
}

// Mode 2 adds 10 %; every mode stores exactly what the whole-number cell shows.
void TestRepairLogic::storedAmount()
{
    QFETCH(int, mode);
    QFETCH(double, typed);
    QFETCH(double, stored);
    const double v = StoredAmount(typed, mode, 0);
    // Compared with == because QCOMPARE accepts doubles that are merely close, and a tiny
    // remainder after rounding has to fail here. Seventeen digits make such a remainder visible in
    // the message.
    QVERIFY2(v == stored, qPrintable(QString::number(v, 'g', 17)));
}

void TestRepairLogic::taxMode()
{
    QCOMPARE(TaxModeOf(QStringLiteral("000101")), 0);
    QCOMPARE(TaxModeOf(QStringLiteral("000102")), 2);
    // No repairer has this code. The answer is -1 and not 0, because 0 is a real mode.
    QCOMPARE(TaxModeOf(QStringLiteral("999999")), -1);
    QCOMPARE(VatLabelText(0), QStringLiteral("( 부가세: 계산안함 )"));
    QCOMPARE(VatLabelText(1), QStringLiteral("( 부가세: 포함 )"));
    QCOMPARE(VatLabelText(2), QStringLiteral("( 부가세: 별도 )"));
    // A mode outside 0 to 2 gives an empty label.
    QCOMPARE(VatLabelText(7), QString());
    QVERIFY(VatLabelRed(2) && !VatLabelRed(1) && !VatLabelRed(0));
}

void TestRepairLogic::listQuery_data()
{
    QTest::addColumn<bool>("term");
    QTest::addColumn<QStringList>("rows");
    // The period runs from 2026-12-01 to 2026-12-31. The 엔진오일 line lies on the first day and is
    // expected, so the lower bound is inclusive; the 2026-11-30 line falls out.
    QTest::newRow("period") << true
                            << QStringList{QStringLiteral("2026-12-01|서울70바5678|엔진오일"),
                                           QStringLiteral("2026-12-03|서울70바1234|타이어"),
                                           QStringLiteral("2026-12-03|서울70바1234|와이퍼")};
    // The filter carries the same two dates here as well; with term false they must have no
    // effect, so the November line appears.
    QTest::newRow("every date") << false
                                << QStringList{QStringLiteral("2026-11-30|서울70바1234|브레이크"),
                                               QStringLiteral("2026-12-01|서울70바5678|엔진오일"),
                                               QStringLiteral("2026-12-03|서울70바1234|타이어"),
                                               QStringLiteral("2026-12-03|서울70바1234|와이퍼")};
}

// One repairer's lines by date and entry order.
void TestRepairLogic::listQuery()
{
    QFETCH(bool, term);
    QFETCH(QStringList, rows);
    const QString a = QStringLiteral("000101");
    // Lines are entered out of date order so that the sort has work to do. 타이어 and 와이퍼 share a
    // date and must keep their entry order; sorting by the text would put 와이퍼 first.
    rfix::line(a, car1, QStringLiteral("2026-12-03"), 1, 100, QStringLiteral("타이어"));
    rfix::line(a, car2, QStringLiteral("2026-12-01"), 1, 100, QStringLiteral("엔진오일"));
    rfix::line(a, car1, QStringLiteral("2026-11-30"), 1, 100, QStringLiteral("브레이크"));
    rfix::line(a, car1, QStringLiteral("2026-12-03"), 1, 100, QStringLiteral("와이퍼"));
    // Another repairer's line inside the period and on one of the same vehicles; it must be kept
    // out by the repairer code.
    rfix::line(QStringLiteral("000103"), car1, QStringLiteral("2026-12-02"), 1, 100, QStringLiteral("남의 것"));
    ListFilter f{a, term, QStringLiteral("2026-12-01"), QStringLiteral("2026-12-31")};
    SqlParams p;
    const QString sql = RepairListQuery(f, p);
    QCOMPARE(rowsOf(sql, p, {QStringLiteral("dealdate"), QStringLiteral("carno"), QStringLiteral("details")}), rows);
}

// Follows one line through its whole life: insert, read back, change the total, move to another
// vehicle, delete. Each write is checked in the table itself as well as by its outcome.
void TestRepairLogic::lineWrites()
{
    RepairLine l;
    l.dealdate = QStringLiteral("2026-12-14");
    l.cacode = car1;
    l.qnt = 1;
    l.details = QStringLiteral("오일 교환");
    l.seq = InsertRepairLine(l, QStringLiteral("000101"));
    QVERIFY(l.seq > 0);
    SqlParams p;
    Recordset rs;
    QCOMPARE(OpenRecordset(rs, RepairLineQuery(l.seq, p), p), 1);
    const RepairLine read = LineFromRecord(rs);
    // The number was never set on the inserted line; it is found through cacode when the line is
    // read back.
    QCOMPARE(read.carno, QStringLiteral("서울70바1234"));
    QCOMPARE(read.details, l.details);
    // The repairer is passed to the insert beside the line and not in it, so it is checked
    // directly in the table.
    QCOMPARE(dbfix::value(QStringLiteral("SELECT ccode FROM carrepair WHERE seq = ?"), {l.seq}).toString(),
             QStringLiteral("000101"));

    // An update takes the line as last read, the field to write and the line with the new value.
    // Starting from a copy keeps the two equal in all but that field.
    RepairLine changed = read;
    changed.total = 11000;
    QCOMPARE(int(UpdateRepairLine(read, LineField::Total, changed)), int(WriteOutcome::Written));
    QCOMPARE(dbfix::value(QStringLiteral("SELECT total FROM carrepair WHERE seq = ?"), {l.seq}).toDouble(), 11000.0);
    // Built on changed, not on read, because the row now holds the total 11000. Passing read as
    // the old state would look like a change made elsewhere and give NoRow.
    RepairLine moved = changed;
    moved.cacode = car2;
    QCOMPARE(int(UpdateRepairLine(changed, LineField::Vehicle, moved)), int(WriteOutcome::Written));
    QCOMPARE(dbfix::value(QStringLiteral("SELECT cacode FROM carrepair WHERE seq = ?"), {l.seq}).toLongLong(), car2);

    QCOMPARE(int(DeleteRepairLine(l.seq)), int(WriteOutcome::Written));
    // Deleting a line that is already gone reports NoRow, which tells it apart from a delete that
    // took effect.
    QCOMPARE(int(DeleteRepairLine(l.seq)), int(WriteOutcome::NoRow));
    QCOMPARE(dbfix::count(QStringLiteral("carrepair")), 0);
}

// Each statement plays the other PC. They need no WHERE because the test puts a single line in the
// table. The edit under test concerns details, yet a changed total or date must block it too: the
// guard compares more than the edited column.
void TestRepairLogic::staleLineWrites_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("deleted") << QStringLiteral("DELETE FROM carrepair");
    QTest::newRow("same column changed") << QStringLiteral("UPDATE carrepair SET details = '교체'");
    QTest::newRow("another column changed") << QStringLiteral("UPDATE carrepair SET total = 777");
    QTest::newRow("date changed") << QStringLiteral("UPDATE carrepair SET dealdate = '2026-01-01'");
}

// A line changed or deleted by another PC since it was listed is never overwritten.
void TestRepairLogic::staleLineWrites()
{
    QFETCH(QString, elsewhere);
    const qint64 seq = rfix::line(QStringLiteral("000101"), car1, QStringLiteral("2026-12-01"), 2, 5000,
                                  QStringLiteral("점검"));
    SqlParams p;
    Recordset rs;
    QCOMPARE(OpenRecordset(rs, RepairLineQuery(seq, p), p), 1);
    // This is the state the user would have on screen, so it has to be read before the other PC's
    // statement runs.
    const RepairLine listed = LineFromRecord(rs);
    dbfix::exec(elsewhere);
    // Taken after the other PC's change, so the final comparison shows that the refused update
    // left that change alone. In the total case, the row must still hold 점검 and 777 afterwards.
    const QVariant before = dbfix::value(QStringLiteral("SELECT details || '/' || total FROM carrepair"));
    RepairLine changed = listed;
    changed.details = QStringLiteral("내 변경");
    QCOMPARE(int(UpdateRepairLine(listed, LineField::Details, changed)), int(WriteOutcome::NoRow));
    QCOMPARE(dbfix::value(QStringLiteral("SELECT details || '/' || total FROM carrepair")), before);
}

void TestRepairLogic::reportQuery_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QString>("cust");
    QTest::addColumn<QString>("carFrom");
    QTest::addColumn<QString>("carTo");
    QTest::addColumn<bool>("term");
    QTest::addColumn<QStringList>("seqs");
    // Lines 1..6 (see below).
    QTest::newRow("FR32015, all") << 0 << qint64(0) << QString() << QString() << QString() << false
                                  << QStringList{QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("3"),
                                                 QStringLiteral("4"), QStringLiteral("2"), QStringLiteral("5")};
    QTest::newRow("FR32015, period") << 0 << qint64(0) << QString() << QString() << QString() << true
                                     << QStringList{QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("4"),
                                                    QStringLiteral("2")};
    QTest::newRow("FR32015, workplace 1") << 0 << qint64(1) << QString() << QString() << QString() << false
                                          << QStringList{QStringLiteral("1"), QStringLiteral("3"),
                                                         QStringLiteral("4")};
    // Equal bounds select exactly that vehicle, so both ends are inclusive.
    QTest::newRow("FR32015, one vehicle") << 0 << qint64(0) << QString() << QStringLiteral("서울70바1234")
                                          << QStringLiteral("서울70바1234") << false
                                          << QStringList{QStringLiteral("1"), QStringLiteral("3"),
                                                         QStringLiteral("4")};
    // With no upper bound the range stays open. 경기11아0001 sorts before 서울70바5678, as does
    // 서울70바1234, so the lines of car2 remain.
    QTest::newRow("FR32015, lower bound only") << 0 << qint64(0) << QString() << QStringLiteral("서울70바5678")
                                               << QString() << false
                                               << QStringList{QStringLiteral("2"), QStringLiteral("5")};
    QTest::newRow("FR32015, repairer") << 0 << qint64(0) << QStringLiteral("000103") << QString() << QString()
                                       << false << QStringList{QStringLiteral("6"), QStringLiteral("4")};
    // Sorted by short name, then code: the two 한빛정비 stay two runs.
    QTest::newRow("FR32020") << 1 << qint64(0) << QString() << QString() << QString() << false
                             << QStringList{QStringLiteral("6"), QStringLiteral("4"), QStringLiteral("1"),
                                            QStringLiteral("3"), QStringLiteral("2"), QStringLiteral("5")};
    QTest::newRow("FR32025") << 2 << qint64(0) << QString() << QString() << QString() << false
                             << QStringList{QStringLiteral("6"), QStringLiteral("1"), QStringLiteral("2"),
                                            QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")};
}

void TestRepairLogic::reportQuery()
{
    QFETCH(int, report);
    QFETCH(qint64, office);
    QFETCH(QString, cust);
    QFETCH(QString, carFrom);
    QFETCH(QString, carTo);
    QFETCH(bool, term);
    QFETCH(QStringList, seqs);
    const QString a = QStringLiteral("000101"), b = QStringLiteral("000102"), c = QStringLiteral("000103");
    // The numbers at the line ends are the seqs, which start at 1 in the fresh database. The
    // expected lists refer to them, so a line inserted earlier or in another place would shift
    // them all.
    rfix::line(a, car1, QStringLiteral("2026-12-01"), 1, 100);   // 1
    rfix::line(b, car2, QStringLiteral("2026-12-02"), 1, 100);   // 2
    rfix::line(a, car1, QStringLiteral("2026-12-03"), 1, 100);   // 3
    rfix::line(c, car1, QStringLiteral("2026-12-04"), 1, 100);   // 4
    rfix::line(b, car2, QStringLiteral("2027-01-05"), 1, 100);   // 5
    rfix::line(c, car3, QStringLiteral("2026-11-06"), 1, 100);   // 6: a vehicle without a workplace
    RepairReportFilter f;
    f.office = office;
    f.custCode = cust;
    f.carFromText = carFrom;
    // The code is the same "x" for whichever vehicle is given and merely marks the bound as
    // filled. The expected rows differ by the vehicle number text alone.
    f.carFromCode = carFrom.isEmpty() ? QString() : QStringLiteral("x");
    f.carToText = carTo;
    f.carToCode = carTo.isEmpty() ? QString() : QStringLiteral("x");
    f.term = term;
    f.dateFrom = QStringLiteral("2026-12-01");
    f.dateTo = QStringLiteral("2026-12-31");
    SqlParams p;
    // The data rows give the report as 0, 1 or 2, so they depend on the order of the RepairReport
    // values.
    const QString sql = RepairReportQuery(RepairReport(report), f, p);
    QCOMPARE(rowsOf(sql, p, {QStringLiteral("seq")}), seqs);
}

void TestRepairLogic::repairSummary_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("cust");
    QTest::addColumn<QString>("summary");
    // The vehicle part appears even without bounds, as 전체, while an empty repairer adds nothing.
    QTest::newRow("nothing") << QString() << QString() << QString() << QStringLiteral(", 차량: 전체");
    // A missing upper bound leaves the '~' and its blank in place, so the text reads "1234 ~ "
    // before the next comma.
    QTest::newRow("range and repairer") << QStringLiteral("1234") << QString() << QStringLiteral("한빛정비")
                                        << QStringLiteral(", 차량: 1234 ~ , 한빛정비");
}

void TestRepairLogic::repairSummary()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, cust);
    QFETCH(QString, summary);
    QCOMPARE(RepairOwnSummary(from, to, cust), summary);
}

void TestRepairLogic::purchaseQuery_data()
{
    QTest::addColumn<qint64>("store");
    QTest::addColumn<QString>("prod");
    QTest::addColumn<QStringList>("rows");
    // Store -1 means every storehouse, since 0 is a code that lines can carry. The rows are B3,
    // B1, B2 and B6. Within one day and storehouse, suppliers go by code and not by name: 한빛정비
    // (000101) comes before 가람공업사 (000103), though its name sorts later.
    QTest::newRow("every storehouse")
        << qint64(-1) << QString()
        << QStringList{QStringLiteral("2026-12-01|1|한빛정비|경유|0.1L"), QStringLiteral("2026-12-01|1|가람공업사|경유|0.1L"),
                       QStringLiteral("2026-12-01|2|가람공업사|요소수|"), QStringLiteral("2026-12-05|0|가람공업사|경유|0.1L")};
    QTest::newRow("storehouse 2") << qint64(2) << QString() << QStringList{QStringLiteral("2026-12-01|2|가람공업사|요소수|")};
    // Code 0 must act as a real filter and return B6 alone, not fall back to every storehouse.
    QTest::newRow("storehouse code 0") << qint64(0) << QString()
                                       << QStringList{QStringLiteral("2026-12-05|0|가람공업사|경유|0.1L")};
    QTest::newRow("product") << qint64(1) << QStringLiteral("P01")
                             << QStringList{QStringLiteral("2026-12-01|1|한빛정비|경유|0.1L"),
                                            QStringLiteral("2026-12-01|1|가람공업사|경유|0.1L")};
}

// Lines of tcode 1 only, by date, storehouse, supplier and line; the period always applies.
void TestRepairLogic::purchaseQuery()
{
    QFETCH(qint64, store);
    QFETCH(QString, prod);
    QFETCH(QStringList, rows);
    dbfix::exec(QStringLiteral("INSERT INTO product_m (code, code2, name, norm) VALUES ('P01', 'K-1', '경유', '0.1L'),"
                               " ('P02', 'U-2', '요소수', '')"));
    // B4 is left out for its tcode 2 and B5 for its date, one day before the period. B7 has the
    // right tcode and date, but its supplier 999999 is not in the customer table, so it is missing
    // from the result as well.
    dbfix::exec(QStringLiteral(
        "INSERT INTO buy (code, dealdate, scode, ccode, pcode, pname, pnorm, qnt, price, total, tcode) VALUES"
        " ('B1', '2026-12-01', 1, '000103', 'P01', '경유', '0.1L', 10, 1500, 15000, 1),"
        " ('B2', '2026-12-01', 2, '000103', 'P02', '요소수', '', 1, 900, 900, 1),"
        " ('B3', '2026-12-01', 1, '000101', 'P01', '경유', '0.1L', 1, 1500, 1500, 1),"
        " ('B4', '2026-12-01', 1, '000101', 'P01', '경유', '0.1L', 5, 1500, 7500, 2),"
        " ('B5', '2026-11-30', 1, '000101', 'P01', '경유', '0.1L', 5, 1500, 7500, 1),"
        " ('B6', '2026-12-05', 0, '000103', 'P01', '경유', '0.1L', 2, 1500, 3000, 1),"
        " ('B7', '2026-12-06', 1, '999999', 'P01', '경유', '0.1L', 2, 1500, 3000, 1)"));
    PurchaseFilter f;
    f.dateFrom = QStringLiteral("2026-12-01");
    f.dateTo = QStringLiteral("2026-12-31");
    f.store = store;
    // An empty product code sets no limit on the product.
    f.prodCode = prod;
    SqlParams p;
    const QString sql = PurchaseQuery(f, p);
    QCOMPARE(rowsOf(sql, p,
                    {QStringLiteral("dealdate"), QStringLiteral("scode"), QStringLiteral("compalias"),
                     QStringLiteral("pname"), QStringLiteral("pnorm")}),
             rows);
}

void TestRepairLogic::purchaseSummary()
{
    // With no product text the summary ends after the period, without the ", 상품:" part that the
    // next case shows.
    QCOMPARE(PurchaseSummary(QStringLiteral("본창고"), QStringLiteral("2004-03-01"), QStringLiteral("2004-03-31"), {}),
             QStringLiteral("( 창고: 본창고, 기간: 2004-03-01 ~ 2004-03-31 )"));
    QCOMPARE(PurchaseSummary(QStringLiteral("전체창고"), QStringLiteral("2004-03-01"), QStringLiteral("2004-03-31"),
                             QStringLiteral("경유(0.1L)")),
             QStringLiteral("( 창고: 전체창고, 기간: 2004-03-01 ~ 2004-03-31, 상품: 경유(0.1L) )"));
    // The first two characters are cut off, which turns a four-digit year into a two-digit one.
    QCOMPARE(DateFromThirdChar(QStringLiteral("2004-01-31")), QStringLiteral("04-01-31"));
}

// Runs the tests under QCoreApplication, so no display is needed and nothing here may create a
// widget. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_GUILESS_MAIN(TestRepairLogic)
#include "test_logic.moc"
