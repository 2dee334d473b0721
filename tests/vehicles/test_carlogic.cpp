// The vehicle register's data logic, headless: saving with its questions and
// refusals, the customer row of a vehicle, the guarded delete, and the
// queries of the list, the picker and the seven vehicle reports.
#include "fixture.h"
#include "fuelposting.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "search.h"

using namespace carlogic;

namespace {

// Looked for only as an absence: failedCustomerStepKeepsNothing checks that a save which was
// rolled back does not also report success.
const QString kSaved = QStringLiteral("자료가 저장되었습니다.");

// One column of every row of a query, in order.
QStringList columnOf(const QString& name, const QString& sql, const SqlParams& params = {})
{
    QStringList out;
    Recordset rs = Conn().queryOrThrow(sql, params);
    // Rows are collected in the order the query returns them, so comparing the result with a list
    // checks the ORDER BY as well as the selection.
    for (; !rs.eof(); rs.MoveNext()) out << rs.text(name);
    return out;
}

}  // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. init and cleanup run around every one of those runs, so no row sees what
// another wrote. The tests depend on that: many count whole tables such as delcar or customer and
// expect only their own rows. Most go through SaveCar, whose first argument is 1 for a new vehicle
// and 2 for an edit, then read the tables back and look at the messages recorded in env.
class TestCarLogic : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void fieldTableFromSchema();
    void codeFromNumber_data();
    void codeFromNumber();
    void addWithCustomer();
    void duplicateNumberQuestion_data();
    void duplicateNumberQuestion();
    void existingCodeRefused();
    void customerOfAnotherKindRefused_data();
    void customerOfAnotherKindRefused();
    void orphanedCustomerReused_data();
    void orphanedCustomerReused();
    void failedCustomerStepKeepsNothing_data();
    void failedCustomerStepKeepsNothing();
    void valuesChecked_data();
    void valuesChecked();
    void editRefreshesCustomer();
    void editOfVanishedVehicleFails();
    void loadRoundTrip();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteCascades();
    void deleteRefusedWithFuelLines();

    void listQuery_data();
    void listQuery();
    void pickerQuery();
    void reports_data();
    void reports();
    void reportCells();
    void contractTotals();
    void summaries_data();
    void summaries();

private:
    // Valid only between init and cleanup. It records the message boxes and notices that the logic
    // raises and supplies the scripted answers to its questions.
    TestEnv* env = nullptr;
};

// Opens only the database. The tests call the data functions directly, so the form and lookup
// registration done by carfix::openForms is not needed.
void TestCarLogic::init()
{
    env = new TestEnv;
    dbfix::open(*env);
}

// A failed QCOMPARE or QVERIFY returns from the test function at once, so closing has to happen
// here and not at the end of a test. The database is closed before env is deleted because
// dbfix::open was handed a reference to it.
void TestCarLogic::cleanup()
{
    dbfix::close();
    delete env;
    env = nullptr;
}

void TestCarLogic::fieldTableFromSchema()
{
    // Returns -1 for a column the table does not know, which keeps it apart from the 0 that a
    // known column such as cc reports.
    const auto limit = [](const char* c) {
        const CarField* f = FindCarField(QString::fromLatin1(c));
        return f ? f->maxChars : -1;
    };
    QCOMPARE(limit("carcode"), 4);
    QCOMPARE(limit("caruse"), 10);
    QCOMPARE(limit("cargroup"), 10);
    QCOMPARE(limit("aircontype"), 50);
    QCOMPARE(limit("bigo2"), 250);
    QCOMPARE(limit("enddate"), 10);
    QCOMPARE(limit("carno"), 20);
    QCOMPARE(limit("sa_item"), 40);
    // 0 stands for no character limit, not for a limit of nothing: editRefreshesCustomer stores
    // "11,149" in this column.
    QCOMPARE(limit("cc"), 0);
    QCOMPARE(limit("tvocode"), 0);
    QCOMPARE(limit("nosuch"), -1);
    // The count pins the whole table, so a column added to or dropped from the field list has to
    // be reflected here.
    QCOMPARE(CarFields().size(), 37);
    QCOMPARE(FindCarField(QStringLiteral("dg1money"))->kind, FieldKind::Number);
    QCOMPARE(FindCarField(QStringLiteral("carmaker"))->kind, FieldKind::List);
    QVERIFY(FindCarField(QStringLiteral("carno"))->required);
}

// The code is the last four characters of the trimmed number. "가12" has only three and comes back
// whole. In " 경기12가3456 " the blanks must go first, since the last four characters of the raw text
// would be "456 " and not "3456".
void TestCarLogic::codeFromNumber_data()
{
    QTest::addColumn<QString>("carno");
    QTest::addColumn<QString>("code");
    QTest::newRow("long") << QStringLiteral("서울70바1234") << QStringLiteral("1234");
    QTest::newRow("three") << QStringLiteral("가12") << QStringLiteral("가12");
    QTest::newRow("blanks") << QStringLiteral(" 경기12가3456 ") << QStringLiteral("3456");
    QTest::newRow("empty") << QString() << QString();
}

void TestCarLogic::codeFromNumber()
{
    QFETCH(QString, carno);
    QFETCH(QString, code);
    QCOMPARE(CodeFromCarNo(carno), code);
}

// Follows one new vehicle into all three tables that a save writes: delcar, customer and the
// opening row in cust_base. The customer's code is the vehicle's carcode, which is how later tests
// find it.
void TestCarLogic::addWithCustomer()
{
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), CodeFromCarNo(QStringLiteral("서울70바1234")));
    rec.set(QStringLiteral("carmodel"), QStringLiteral("유니버스 노블 엘리트 고속버스 45인승 모델"));
    rec.set(QStringLiteral("carmodel"), QStringLiteral("유니버스 노블"));
    rec.set(QStringLiteral("wondform"), QStringLiteral("D6CB"));
    // Typed with thousands separators as in the dialog; the separators must be gone before the
    // value is stored, giving 1000000.0 below.
    rec.set(QStringLiteral("dg1money"), QStringLiteral("1,000,000"));
    // Percentages are stored as whole numbers, rounded and not cut off: 12.6 becomes 13.0.
    rec.set(QStringLiteral("dg1pct"), QStringLiteral("12.6"));
    rec.set(QStringLiteral("tvocode"), QStringLiteral("2"));
    // The apostrophe would end a quoted SQL literal early, so this value arrives intact only if it
    // is bound as a parameter or escaped.
    rec.set(QStringLiteral("bigo"), QStringLiteral("O'Neil"));
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(r.outcome, SaveOutcome::Saved);
    // SaveCar takes the record by reference and writes the new row's key into it, so the caller
    // can go on to edit or pick the vehicle.
    QVERIFY(rec.code > 0);
    QVERIFY(env->messages.shown.isEmpty());
    // The test sets neither ocode nor regdate; SaveCar supplies 1 and the current date, which the
    // test environment holds at 2026-12-14 09:30:00. The ".0" is how SQLite writes a real number
    // when it is joined to text.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carcode || '|' || ocode || '|' || regdate || '|' || tvocode || '|'"
                                        " || dg1money || '|' || dg1pct || '|' || bigo FROM delcar WHERE code = ?"),
                         {rec.code}),
             QStringLiteral("1234|1|2026-12-14|2|1000000.0|13.0|O'Neil"));
    // The customer row carries vehicle data in borrowed columns: the number goes into both
    // compname and compalias, carmodel into telno1 and wondform into hpno. part 1 marks the kind
    // of customer that belongs to a vehicle.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname || '|' || compalias || '|' || part || '|' || telno1 || '|'"
                                        " || hpno || '|' || regdate || '|' || lastmodify FROM customer WHERE code = '1234'")),
             QStringLiteral("서울70바1234|서울70바1234|1|유니버스 노블|D6CB|2026-12-14|2026-12-14 09:30:00"));
    // The opening balance is a cust_base row under the month '000000', one per customer code.
    QCOMPARE(dbfix::count(QStringLiteral("cust_base"), QStringLiteral("yyyymm = '000000' AND ccode = '1234'")), 1);
    // The pick result is key and number joined by a NUL character, which cannot be mistaken for a
    // part of either value.
    QCOMPARE(CarPickResult(rec.code, rec.carno()), QString::number(rec.code) + QChar(0) + QStringLiteral("서울70바1234"));
}

// "vehicles" is the number of delcar rows afterwards, counting the one inserted beforehand: 1
// means nothing was written, 2 means the save went through. In the last row the scripted No is
// never used, because a vehicle with ocode 2 does not raise the question.
void TestCarLogic::duplicateNumberQuestion_data()
{
    QTest::addColumn<int>("otherOcode");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<int>("vehicles");
    QTest::newRow("no writes nothing") << 1 << int(seam::kResNo) << true << 1;
    QTest::newRow("yes saves") << 1 << int(seam::kResYes) << true << 2;
    QTest::newRow("other ocode never asks") << 2 << int(seam::kResNo) << false << 2;
}

void TestCarLogic::duplicateNumberQuestion()
{
    QFETCH(int, otherOcode);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(int, vehicles);
    // The existing vehicle has the same number but code 9999, so the new code 1234 is free and
    // only the number can stop the save.
    dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("9999"), 1, {}, {}, otherOcode);
    env->messages.answer(answer);
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(env->messages.saw(QStringLiteral("『서울70바1234』는 이미 등록된 차량번호입니다.")), asked);
    if (asked) QCOMPARE(env->messages.shown.first().title, QStringLiteral("동일 차량번호 발견"));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), qint64(vehicles));
    // dbfix::car inserts a vehicle without a customer, so only a vehicle saved through SaveCar
    // adds one: 0 customers after No, 1 after Yes.
    QCOMPARE(dbfix::count(QStringLiteral("customer")), qint64(vehicles - 1));
    // An answer of No gives Cancelled. Refused is kept for values that the user cannot confirm, as
    // in existingCodeRefused.
    QCOMPARE(r.outcome, vehicles == 2 ? SaveOutcome::Saved : SaveOutcome::Cancelled);
    if (!asked) QVERIFY(env->messages.shown.isEmpty());
}

// The code check is wider than the number question: a vehicle with ocode 2 does not raise that
// question, yet one with ocode 3 blocks its code here. The two numbers differ, so the refusal can
// come only from the code.
void TestCarLogic::existingCodeRefused()
{
    // Any vehicle row holds its code, whatever its ocode.
    dbfix::car(QStringLiteral("부산12가1234"), QStringLiteral("1234"), 1, {}, {}, 3);
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(r.outcome, SaveOutcome::Refused);
    // A refusal names the column at fault so that the dialog can put the cursor there.
    QCOMPARE(r.focusColumn, QStringLiteral("carcode"));
    QCOMPARE(env->messages.last(), QStringLiteral("『1234』는 이미 존재하는 코드입니다."));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("customer")), 0);
}

// Any part other than 1 tried here makes the customer a foreign one whose code a vehicle may not
// take over. A customer with part 1 and no vehicle is the case of orphanedCustomerReused.
void TestCarLogic::customerOfAnotherKindRefused_data()
{
    QTest::addColumn<int>("part");
    QTest::newRow("supplier") << 0;
    QTest::newRow("other kind") << 2;
}

void TestCarLogic::customerOfAnotherKindRefused()
{
    QFETCH(int, part);
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, part, telno1) VALUES ('1234', '대한정비', ?, '02-1')"),
                {part});
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(r.outcome, SaveOutcome::Refused);
    QCOMPARE(r.focusColumn, QStringLiteral("carcode"));
    QVERIFY(env->messages.saw(QStringLiteral("『1234』는 이미 거래처 코드로 사용되고 있습니다.")));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
    // The foreign customer must come through untouched: had the save refreshed it, the vehicle's
    // number and model would stand in compname and telno1.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname || telno1 FROM customer WHERE code = '1234'")),
             QStringLiteral("대한정비02-1"));
    // The refusal also comes before any opening balance is written for the code.
    QCOMPARE(dbfix::count(QStringLiteral("cust_base")), 0);
}

void TestCarLogic::orphanedCustomerReused_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("no") << int(seam::kResNo);
    QTest::newRow("yes") << int(seam::kResYes);
}

// deleteCascades shows that a deleted vehicle leaves its customer and balance behind. Giving its
// code to a new vehicle therefore raises a question: No leaves everything as it was, Yes attaches
// the new vehicle to the old customer.
void TestCarLogic::orphanedCustomerReused()
{
    QFETCH(int, answer);
    // The customer of a deleted vehicle, with its balances.
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part, regdate) VALUES"
                               " ('1234', '옛차1234', '옛차1234', 1, '2020-01-01')"));
    // A balance of 500 is put in so that a reuse which deleted and recreated the row, or reset it
    // to zero, would show up at the end.
    dbfix::exec(QStringLiteral("INSERT INTO cust_base (yyyymm, ccode, baln_sale) VALUES ('000000', '1234', 500)"));
    env->messages.answer(answer);
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    rec.set(QStringLiteral("carmodel"), QStringLiteral("에어로"));
    const SaveResult r = SaveCar(1, rec);
    QVERIFY(env->messages.saw(QStringLiteral("『1234』는 차량이 없는 매출거래처 『옛차1234』의 코드입니다.")));
    if (answer == seam::kResNo) {
        QCOMPARE(r.outcome, SaveOutcome::Cancelled);
        QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
        QCOMPARE(dbfix::text(QStringLiteral("SELECT compname FROM customer")), QStringLiteral("옛차1234"));
        return;
    }
    QCOMPARE(r.outcome, SaveOutcome::Saved);
    // Tells the caller that an existing customer was taken over and no new one was made.
    QVERIFY(r.reusedCustomer);
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
    // On reuse the names and the model are overwritten and lastmodify is set, while regdate keeps
    // 2020-01-01. This differs from an ordinary edit, which leaves compname alone; see
    // editRefreshesCustomer.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname || '|' || compalias || '|' || telno1 || '|' || regdate"
                                        " || '|' || lastmodify FROM customer")),
             QStringLiteral("서울70바1234|서울70바1234|에어로|2020-01-01|2026-12-14 09:30:00"));
    // Exactly one opening row remains, so reuse must not insert a second one for the same code.
    QCOMPARE(dbfix::count(QStringLiteral("cust_base")), 1);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT baln_sale FROM cust_base")).toDouble(), 500.0);
}

// Each trigger makes a different table refuse its insert. ABORT undoes only the failing statement,
// so rows written earlier in the same save disappear only if SaveCar rolls back its own
// transaction. The trigger's name has to stay the third word of the text, because the test cuts it
// out there to drop the trigger again.
void TestCarLogic::failedCustomerStepKeepsNothing_data()
{
    QTest::addColumn<QString>("trigger");
    QTest::newRow("customer insert") << QStringLiteral(
        "CREATE TRIGGER fail_cust BEFORE INSERT ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::newRow("opening balance") << QStringLiteral(
        "CREATE TRIGGER fail_base BEFORE INSERT ON cust_base BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

void TestCarLogic::failedCustomerStepKeepsNothing()
{
    QFETCH(QString, trigger);
    dbfix::exec(trigger);
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(r.outcome, SaveOutcome::Failed);
    // The key must not keep the number of a row that was rolled back; at 0 the record still counts
    // as unsaved and can be saved as new.
    QCOMPARE(rec.code, 0);
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
    QCOMPARE(dbfix::count(QStringLiteral("customer")), 0);
    QCOMPARE(dbfix::count(QStringLiteral("cust_base")), 0);
    QVERIFY(env->messages.saw(QStringLiteral("차량관련 거래처 자동생성중 오류가 발생했습니다.")));
    QVERIFY(!env->messages.saw(kSaved));
    // Success must not be announced by the other route either, so the notices are checked as well
    // as the message boxes.
    QVERIFY(env->notice.shown.isEmpty());
    // The next save goes through once the fault is gone.
    dbfix::exec(QStringLiteral("DROP TRIGGER ") + trigger.section(QLatin1Char(' '), 2, 2));
    // The same record is saved again without being rebuilt, which also shows that the failed
    // attempt left no transaction open and no code taken.
    QCOMPARE(SaveCar(1, rec).outcome, SaveOutcome::Saved);
}

// Each row breaks one field of an otherwise valid record. A number of two blanks counts as
// missing, so required fields are tested after trimming. The three last messages are only the
// beginning of the full text, which is enough because saw accepts a part of a message.
void TestCarLogic::valuesChecked_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::newRow("code required") << QStringLiteral("carcode") << QString()
                                   << QStringLiteral("[차량코드]은(는) 필수 입력 사항입니다.");
    QTest::newRow("number required") << QStringLiteral("carno") << QStringLiteral("  ")
                                     << QStringLiteral("[차량번호]은(는) 필수 입력 사항입니다.");
    // Eleven syllables against a limit of ten. The limit counts characters, not bytes: in UTF-8
    // even the ten that fit take 30 bytes.
    QTest::newRow("use over 10") << QStringLiteral("caruse") << QStringLiteral("가나다라마바사아자차카")
                                 << QStringLiteral("[용도]은(는) 10자까지 입력할 수 있습니다. (입력: 11자)");
    QTest::newRow("number over 20") << QStringLiteral("carno") << QString(21, QLatin1Char('9'))
                                    << QStringLiteral("[차량번호]은(는) 20자까지");
    QTest::newRow("code over 4") << QStringLiteral("carcode") << QStringLiteral("12345")
                                 << QStringLiteral("[차량코드]은(는) 4자까지");
    QTest::newRow("remark over 250") << QStringLiteral("bigo2") << QString(251, QLatin1Char('x'))
                                     << QStringLiteral("[비고]은(는) 250자까지");
}

void TestCarLogic::valuesChecked()
{
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, message);
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    rec.set(column, value);
    const SaveResult r = SaveCar(1, rec);
    QCOMPARE(r.outcome, SaveOutcome::Refused);
    QCOMPARE(r.focusColumn, column);
    // On failure the last message actually shown is printed, which tells a wrong wording from a
    // check that did not fire.
    QVERIFY2(env->messages.saw(message), qPrintable(env->messages.last()));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
    // Ten Hangul syllables are ten characters: they fit.
    if (column == QLatin1String("caruse")) {
        // Shortening the value on the same record is enough for the save to succeed, so a refusal
        // leaves the rest of the record usable.
        rec.set(column, value.left(10));
        QCOMPARE(SaveCar(1, rec).outcome, SaveOutcome::Saved);
    }
}

// The edit changes the number but not carcode, which stays 1234 although the new number ends in
// 5678. The customer is found by that code, so it is updated in place and no second one appears.
void TestCarLogic::editRefreshesCustomer()
{
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    rec.set(QStringLiteral("carmodel"), QStringLiteral("에어로"));
    QCOMPARE(SaveCar(1, rec).outcome, SaveOutcome::Saved);
    const qint64 code = rec.code;
    rec.set(QStringLiteral("carno"), QStringLiteral("서울70바5678"));
    rec.set(QStringLiteral("carmodel"), QStringLiteral("유니버스"));
    rec.set(QStringLiteral("wondform"), QStringLiteral("D6AC"));
    rec.set(QStringLiteral("cc"), QStringLiteral("11,149"));
    rec.set(QStringLiteral("i1date2"), QStringLiteral("2027-01-31"));
    QCOMPARE(SaveCar(2, rec).outcome, SaveOutcome::Saved);
    // An edit keeps the row's key; references such as carrepair.cacode depend on it.
    QCOMPARE(rec.code, code);
    // Its own number never asks.
    QVERIFY(env->messages.shown.isEmpty());
    // "11,149" is stored as 11149, with the separator removed just as for amounts.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carno || '|' || carmodel || '|' || cc || '|' || i1date2 || '|' || regdate"
                                        " FROM delcar WHERE code = ?"),
                         {code}),
             QStringLiteral("서울70바5678|유니버스|11149|2027-01-31|2026-12-14"));
    // The customer keeps the number it was made with; name and engine follow.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname || '|' || telno1 || '|' || hpno FROM customer WHERE code = '1234'")),
             QStringLiteral("서울70바1234|유니버스|D6AC"));
    // The edit adds neither a customer nor an opening balance; both counts still come from the
    // first save.
    QCOMPARE(dbfix::count(QStringLiteral("customer")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("cust_base")), 1);

    // Another vehicle's number is asked about on edit too.
    dbfix::car(QStringLiteral("서울70바9999"), QStringLiteral("9999"));
    // The record in memory now holds the other vehicle's number. After the answer No the stored
    // row must still have 서울70바5678, so the question has to come before the update.
    rec.set(QStringLiteral("carno"), QStringLiteral("서울70바9999"));
    env->messages.answer(seam::kResNo);
    QCOMPARE(SaveCar(2, rec).outcome, SaveOutcome::Cancelled);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carno FROM delcar WHERE code = ?"), {code}), QStringLiteral("서울70바5678"));
}

// Key 999 belongs to no row, so the update changes nothing. That counts as a failure with a
// message, and SaveCar must not fall back to inserting the vehicle.
void TestCarLogic::editOfVanishedVehicleFails()
{
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    rec.code = 999;
    QCOMPARE(SaveCar(2, rec).outcome, SaveOutcome::Failed);
    QCOMPARE(env->messages.last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
}

void TestCarLogic::loadRoundTrip()
{
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    rec.set(QStringLiteral("carmaker"), QStringLiteral("현대"));
    rec.set(QStringLiteral("dmmoney"), QStringLiteral("2000000"));
    // The line break has to survive both the save and the load, since remarks may run over several
    // lines.
    rec.set(QStringLiteral("bigo2"), QStringLiteral("첫줄\n둘째줄"));
    rec.set(QStringLiteral("carmakeyear"), QStringLiteral("2019-03-02"));
    QCOMPARE(SaveCar(1, rec).outcome, SaveOutcome::Saved);
    CarRecord back;
    QVERIFY(LoadCar(rec.code, back));
    QCOMPARE(back.code, rec.code);
    // The comparison is made on text, so numbers must return in the form they were entered:
    // "2000000" and not "2000000.0", and "0" for the number fields left at their default.
    for (const CarField& f : CarFields()) QCOMPARE(back.value(f.column), rec.value(f.column));
    // Loading a missing key reports false and leaves the target as it was. The number set
    // beforehand is still there and the key is still 0, so a caller does not end up with a
    // half-cleared record.
    CarRecord none;
    none.set(QStringLiteral("carno"), QStringLiteral("그대로"));
    QVERIFY(!LoadCar(rec.code + 1, none));
    QCOMPARE(none.carno(), QStringLiteral("그대로"));
    QCOMPARE(none.code, 0);
}

// "place" is the document name that the refusal message quotes for the table still holding a
// reference.
void TestCarLogic::deleteRefusals_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("place");
    QTest::newRow("sale") << QStringLiteral("sale") << QStringLiteral("매출전표");
    QTest::newRow("buy") << QStringLiteral("buy") << QStringLiteral("매입전표");
}

void TestCarLogic::deleteRefusals()
{
    QFETCH(QString, table);
    QFETCH(QString, place);
    const qint64 code = dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    // A table name cannot be bound as a parameter, so it is joined into the statement; the vehicle
    // key is bound. The key goes into delcarcode, the direct reference from a voucher to a
    // vehicle.
    dbfix::exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (code, delcarcode) VALUES ('V1', ?)"), {code});
    QCOMPARE(DeleteCar(code), DeleteOutcome::InUse);
    QCOMPARE(env->messages.last(),
             QStringLiteral("해당 데이터가 「") + place + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);

    // Only one vehicle exists, so the next key is certain to be missing. NotFound has its own
    // message, separate from the one for a vehicle in use.
    QCOMPARE(DeleteCar(code + 1), DeleteOutcome::NotFound);
    QCOMPARE(env->messages.last(), NotDeletedText());
}

// Repairs go with their vehicle while vouchers block the delete. Two repairs belong to the deleted
// vehicle and one to another, so exactly one must remain, and the check on cacode makes sure it is
// the right one.
void TestCarLogic::deleteCascades()
{
    CarRecord rec = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    QCOMPARE(SaveCar(1, rec).outcome, SaveOutcome::Saved);
    const qint64 other = dbfix::car(QStringLiteral("서울70바5678"), QStringLiteral("5678"));
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('R01', '대한정비')"));
    for (qint64 c : {rec.code, rec.code, other})
        dbfix::exec(QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details) VALUES ('2026-01-02', 'R01', ?, '타이어')"),
                    {c});
    QCOMPARE(DeleteCar(rec.code), DeleteOutcome::Deleted);
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("carrepair")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("carrepair"), QStringLiteral("cacode = ?"), {other}), 1);
    // The vehicle's customer and its opening balance stay.
    QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '1234'")), 1);
    // The single row was created by SaveCar for code 1234; dbfix::car made none for the second
    // vehicle. What stays here is what orphanedCustomerReused later meets when the code is used
    // again.
    QCOMPARE(dbfix::count(QStringLiteral("cust_base")), 1);
}

// Fuel lines name the vehicle by its customer code only (delcarcode 0).
void TestCarLogic::deleteRefusedWithFuelLines()
{
    // Two vehicles are saved so that the refusal is shown to depend on the fuel line's own code
    // and not on fuel lines existing at all.
    CarRecord fuelled = carfix::record(QStringLiteral("서울70바1234"), QStringLiteral("1234"));
    CarRecord dry = carfix::record(QStringLiteral("서울70바5678"), QStringLiteral("5678"));
    QCOMPARE(SaveCar(1, fuelled).outcome, SaveOutcome::Saved);
    QCOMPARE(SaveCar(1, dry).outcome, SaveOutcome::Saved);
    const fuel::LineHeader header{QStringLiteral("2026-03-02"), QStringLiteral("000001"), 1, QStringLiteral("1")};
    QVERIFY(fuel::InsertLine(header, {QStringLiteral("1234"), 20, 1450, 29000, {}}).ok());
    // Confirms the situation under test: the line has only ccode. A delete that looked at
    // delcarcode alone would find nothing and let the vehicle go.
    QCOMPARE(dbfix::count(QStringLiteral("sale"), QStringLiteral("ccode = '1234' AND delcarcode = 0")), 1);

    QCOMPARE(DeleteCar(fuelled.code), DeleteOutcome::InUse);
    QCOMPARE(env->messages.last(), QStringLiteral("해당 데이터가 「매출전표」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("code = ?"), {fuelled.code}), 1);
    // A refused delete must also end any transaction it began, otherwise later writes on the
    // shared connection would join it.
    QVERIFY(!Conn().inTransaction());

    QCOMPARE(DeleteCar(dry.code), DeleteOutcome::Deleted);
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
}

// ---- queries ----------------------------------------------------------------------

void TestCarLogic::listQuery_data()
{
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("carnos");
    // The filter takes the match mode as the text shown in the choice list, so these tests fetch
    // it by position: 0 for contains, 1 for starts with.
    const QString contains = MatchModeItems().value(0);
    const QString starts = MatchModeItems().value(1);
    // The expected lists are sorted by number, not by insertion: 12가1000 is inserted after 12가3000
    // and still comes first. An office of 0 means all workplaces.
    QTest::newRow("all workplaces") << qint64(0) << QStringLiteral("carno") << QString() << contains
                                    << QStringList{QStringLiteral("12가1000"), QStringLiteral("12가3000"),
                                                   QStringLiteral("34나2000"), QStringLiteral("56다4000")};
    QTest::newRow("workplace 2") << qint64(2) << QStringLiteral("carno") << QString() << contains
                                 << QStringList{QStringLiteral("34나2000")};
    QTest::newRow("starts with 12") << qint64(0) << QStringLiteral("carno") << QStringLiteral("12") << starts
                                    << QStringList{QStringLiteral("12가1000"), QStringLiteral("12가3000")};
    QTest::newRow("vehicle kind") << qint64(0) << QStringLiteral("cargroup") << QStringLiteral("대형") << contains
                                  << QStringList{QStringLiteral("34나2000")};
    // As a wildcard, % would match all four vehicles. It has to be taken literally, and no number
    // contains it.
    QTest::newRow("percent is a letter") << qint64(0) << QStringLiteral("carno") << QStringLiteral("%") << contains
                                         << QStringList{};
    // A column name cannot be bound like a value, so a name outside the known ones is not put into
    // the SQL and carno is searched instead; "56" then finds 56다4000.
    QTest::newRow("unknown column searches the number")
        << qint64(0) << QStringLiteral("1=1) OR (1") << QStringLiteral("56") << starts
        << QStringList{QStringLiteral("56다4000")};
}

void TestCarLogic::listQuery()
{
    QFETCH(qint64, office);
    QFETCH(QString, column);
    QFETCH(QString, word);
    QFETCH(QString, mode);
    QFETCH(QStringList, carnos);
    dbfix::car(QStringLiteral("12가3000"), QStringLiteral("3000"), 1);
    dbfix::car(QStringLiteral("34나2000"), QStringLiteral("2000"), 2, QStringLiteral("cargroup"), {QStringLiteral("대형")});
    dbfix::car(QStringLiteral("12가1000"), QStringLiteral("1000"), 1);
    dbfix::car(QStringLiteral("56다4000"), QStringLiteral("4000"), 3, {}, {}, 2);  // any ocode is listed
    dbfix::car(QStringLiteral("12가0000"), QStringLiteral("0000"), 0);             // no workplace: never listed
    CarListFilter f{office, column, word, mode};
    SqlParams p;
    // CarListQuery returns SQL with placeholders and fills p with the matching values, so the two
    // belong together and must be passed on as a pair.
    const QString sql = CarListQuery(f, p);
    QCOMPARE(columnOf(QStringLiteral("carno"), sql, p), carnos);
}

void TestCarLogic::pickerQuery()
{
    dbfix::car(QStringLiteral("12가3000"), QStringLiteral("3000"), 1);
    // This vehicle has workplace 0. The list leaves such vehicles out, but the picker offers them.
    dbfix::car(QStringLiteral("12가1000"), QStringLiteral("1000"), 0);
    dbfix::car(QStringLiteral("34나2000"), QStringLiteral("2000"), 2, {}, {}, 2);
    SqlParams p;
    // Ordered by number: 12가1000 (key 2) before 12가3000 (key 1); ocode 2 never.
    QCOMPARE(columnOf(QStringLiteral("code"), CarPickerQuery(QString(), {}, p), p),
             (QStringList{QStringLiteral("2"), QStringLiteral("1")}));
    // p is used for both queries, so it is emptied to hold only the values of the second one.
    p.clear();
    // The caller's own condition and its value are added to the picker's query. Only the vehicle
    // with code 1000 fits, which has key 2.
    const QString sql = CarPickerQuery(QStringLiteral("carcode = ?"), {QStringLiteral("1000")}, p);
    QCOMPARE(columnOf(QStringLiteral("code"), sql, p), QStringList{QStringLiteral("2")});
}

// The expected lists rest on the five vehicles inserted in reports(). A0 has workplace 0 and dates
// that fit several of the ranges, yet it must appear in none of them. D4 is inserted without dates
// and with ocode 2, which does not keep it out.
void TestCarLogic::reports_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<qint64>("office");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("carRange");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("carnos");
    const QStringList all = {QStringLiteral("A1"), QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("D4")};
    QTest::newRow("register, all") << int(CarReport::FR31015) << qint64(0) << QString() << QString() << false << 0 << all;
    QTest::newRow("register, workplace 2") << int(CarReport::FR31015) << qint64(2) << QString() << QString() << false << 0
                                           << QStringList{QStringLiteral("C3")};
    // The register has no date column to filter on, so a lower bound of 2030, later than every
    // date in the data, still lists all four.
    QTest::newRow("register ignores dates") << int(CarReport::FR31015) << qint64(0) << QStringLiteral("2030-01-01")
                                            << QString() << false << 0 << all;
    QTest::newRow("vehicle range") << int(CarReport::FR31015) << qint64(0) << QString() << QString() << true << 0
                                   << QStringList{QStringLiteral("B2"), QStringLiteral("C3")};
    // B2 was first registered on 2020-05-05. A1 is from 2019, and C3 and D4 have no date, which
    // the lower bound drops.
    QTest::newRow("first registration in 2020")
        << int(CarReport::FR31020) << qint64(0) << QStringLiteral("2020-01-01") << QStringLiteral("2020-12-31") << false
        << 0 << QStringList{QStringLiteral("B2")};
    // An empty date counts as earlier than any real one. With only an upper bound C3 and D4
    // therefore stay in beside A1 (2025-01-01), and only B2 (2026-01-01) falls out.
    QTest::newRow("upper bound lists empty dates")
        << int(CarReport::FR31023) << qint64(0) << QString() << QStringLiteral("2025-12-31") << false << 0
        << QStringList{QStringLiteral("A1"), QStringLiteral("C3"), QStringLiteral("D4")};
    QTest::newRow("lower bound drops empty dates")
        << int(CarReport::FR31023) << qint64(0) << QStringLiteral("2000-01-01") << QString() << false << 0
        << QStringList{QStringLiteral("A1"), QStringLiteral("B2")};
    // The upper bound is inclusive: A1 is due on 2024-05-31 and is listed, B2 on 2024-06-01 and is
    // not.
    QTest::newRow("periodic inspection") << int(CarReport::FR31025) << qint64(0) << QStringLiteral("2024-05-01")
                                         << QStringLiteral("2024-05-31") << false << 0
                                         << QStringList{QStringLiteral("A1")};
    QTest::newRow("regular check") << int(CarReport::FR31030) << qint64(1) << QStringLiteral("2024-01-01") << QString()
                                   << false << 0 << QStringList{QStringLiteral("B2")};
    // C3 falls exactly on 2024-06-30 and is kept, A1 is one day later and dropped, and D4 is
    // listed because it has no date.
    QTest::newRow("emission inspection") << int(CarReport::FR31032) << qint64(0) << QString()
                                         << QStringLiteral("2024-06-30") << false << 0
                                         << QStringList{QStringLiteral("B2"), QStringLiteral("C3"), QStringLiteral("D4")};
    QTest::newRow("contract 1") << int(CarReport::FR31035) << qint64(0) << QStringLiteral("2024-01-01")
                                << QStringLiteral("2024-12-31") << false << 0 << QStringList{QStringLiteral("A1")};
    // contractKind chooses which contract date the range applies to: 0 compares dg1date2, as in
    // the row above, and 2 compares dmdate2. B2 and C3 lie exactly on the two bounds, and A1
    // misses by one day.
    QTest::newRow("property contract in 2024") << int(CarReport::FR31035) << qint64(0) << QStringLiteral("2024-01-01")
                                               << QStringLiteral("2024-12-31") << false << 2
                                               << QStringList{QStringLiteral("B2"), QStringLiteral("C3")};
}

void TestCarLogic::reports()
{
    QFETCH(int, report);
    QFETCH(qint64, office);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, carRange);
    QFETCH(int, kind);
    QFETCH(QStringList, carnos);
    const QString cols = QStringLiteral("carmakeyear, enddate, i1date2, i2date2, i3date2, dg1date2, dmdate2");
    // Inserted out of number order on purpose: C3 gets key 1, A1 key 2 and B2 key 3, so a report
    // sorted by key would not match the expected lists.
    dbfix::car(QStringLiteral("C3"), QStringLiteral("3"), 2, cols,
               {QString(), QString(), QString(), QString(), QStringLiteral("2024-06-30"), QString(), QStringLiteral("2024-12-31")});
    dbfix::car(QStringLiteral("A1"), QStringLiteral("1"), 1, cols,
               {QStringLiteral("2019-01-01"), QStringLiteral("2025-01-01"), QStringLiteral("2024-05-31"),
                QStringLiteral("2023-12-31"), QStringLiteral("2024-07-01"), QStringLiteral("2024-03-31"),
                QStringLiteral("2025-01-01")});
    dbfix::car(QStringLiteral("B2"), QStringLiteral("2"), 1, cols,
               {QStringLiteral("2020-05-05"), QStringLiteral("2026-01-01"), QStringLiteral("2024-06-01"),
                QStringLiteral("2024-02-01"), QStringLiteral("2024-01-01"), QString(), QStringLiteral("2024-01-01")});
    dbfix::car(QStringLiteral("D4"), QStringLiteral("4"), 3, {}, {}, 2);
    dbfix::car(QStringLiteral("A0"), QStringLiteral("0"), 0, cols,
               {QStringLiteral("2020-05-05"), QString(), QStringLiteral("2024-05-05"), QStringLiteral("2024-05-05"),
                QString(), QStringLiteral("2024-05-05"), QStringLiteral("2024-05-05")});
    CarReportFilter f;
    f.office = office;
    f.dateFrom = from;
    f.dateTo = to;
    f.contractKind = kind;
    if (carRange) {
        // A bound needs both the typed number and the key found for it. The keys run backwards
        // here, from 3 to 1, so only a range that compares numbers can return B2 and C3.
        f.carFromText = QStringLiteral("B2");
        f.carFromCode = QStringLiteral("3");
        f.carToText = QStringLiteral("C3");
        f.carToCode = QStringLiteral("1");
    } else {
        // Typed but not found: no bound.
        f.carFromText = QStringLiteral("Z9");
    }
    Recordset rs;
    // OpenCarReport returns the number of rows and leaves the recordset on the first one, so the
    // loop below starts reading without moving first.
    QCOMPARE(OpenCarReport(CarReport(report), f, rs), int(carnos.size()));
    QStringList got;
    for (; !rs.eof(); rs.MoveNext()) got << rs.text(QStringLiteral("carno"));
    QCOMPARE(got, carnos);
}

void TestCarLogic::reportCells()
{
    const qint64 code = dbfix::car(
        QStringLiteral("A1"), QStringLiteral("1"), 1,
        QStringLiteral("carserial, carmodel, wondform, carmakeyear, enddate, bigo, i1date1, i1date2, i3date1, i3date2,"
                       " dg1date2, dg1money, dg1pct, dmdate2, dmmoney"),
        {QStringLiteral("KMJ1"), QStringLiteral("에어로"), QStringLiteral("D6"), QStringLiteral("2019-01-01"),
         QStringLiteral("2028-01-01"), QStringLiteral("비고문장"), QStringLiteral("2024-01-01"), QStringLiteral("2024-05-31"),
         QStringLiteral("2023-06-01"), QStringLiteral("2024-06-30"), QStringLiteral("2024-03-31"), 1000000.0, 12.0,
         QString(), 2500000.0});
    const QString key = QString::number(code);
    // CarReportCells formats the recordset's current row. One vehicle is enough here, and the
    // workplace name is passed in by the caller and becomes the first cell.
    const auto cells = [](CarReport r) {
        Recordset rs;
        OpenCarReport(r, CarReportFilter{}, rs);
        return CarReportCells(r, rs, QStringLiteral("솔담"));
    };
    QCOMPARE(cells(CarReport::FR31015),
             (QStringList{QStringLiteral("솔담"), QStringLiteral("A1"), QStringLiteral("KMJ1"), QStringLiteral("에어로"),
                          QStringLiteral("D6"), QStringLiteral("2019-01-01"), QStringLiteral("2028-01-01"),
                          QStringLiteral("비고문장"), key}));
    // Date width depends on the report: this one and the contract report shorten 2024-01-01 to
    // 24-01-01, while the register and FR31032 print the full year.
    QCOMPARE(cells(CarReport::FR31025),
             (QStringList{QStringLiteral("솔담"), QStringLiteral("A1"), QStringLiteral("KMJ1"), QStringLiteral("에어로"),
                          QStringLiteral("24-01-01"), QStringLiteral("24-05-31"), QStringLiteral("비고문장"), key}));
    QCOMPARE(cells(CarReport::FR31032),
             (QStringList{QStringLiteral("솔담"), QStringLiteral("A1"), QStringLiteral("KMJ1"), QStringLiteral("에어로"),
                          QStringLiteral("2023-06-01"), QStringLiteral("2024-06-30"), QStringLiteral("비고문장"), key}));
    // Contract fields that were not set show an empty date but "0" for amounts and percentages.
    // Whole numbers lose their decimals, so 12.0 prints as "12".
    QCOMPARE(cells(CarReport::FR31035),
             (QStringList{QStringLiteral("솔담"), QStringLiteral("A1"), QStringLiteral("KMJ1"), QStringLiteral("에어로"),
                          QStringLiteral("24-03-31"), QStringLiteral("1000000"), QStringLiteral("12"), QString(),
                          QStringLiteral("0"), QStringLiteral("0"), QString(), QStringLiteral("2500000"),
                          QStringLiteral("0"), key}));
    // Runs through the CarReport values 0 to 6 by casting, so the enum has to stay contiguous and
    // the bound has to grow with a new report. Each report must have as many cells as columns, or
    // values would slide under the wrong headers.
    for (int r = 0; r < 7; ++r) {
        const CarReport rep = CarReport(r);
        QCOMPARE(cells(rep).size(), ReportColumns(rep).size());
        // keyColumn counts from 1, hence the subtraction before it is used as an index.
        QCOMPARE(ReportColumns(rep).value(ReportInfo(rep).keyColumn - 1).header, QStringLiteral("code"));
        CarReport back;
        // Form name and report must map to each other in both directions, so no two reports may
        // share a form.
        QVERIFY(ReportOfForm(ReportInfo(rep).form, back));
        QCOMPARE(back, rep);
    }
}

// The sums cover the rows the report shows: 1,000,000 + 2,000,000 + 0 for dg1, 10 + 20 + 30 for
// dg2 and 1 + 2 + 3 for dm. Z0 would add 5 to each, so a sum taken over the whole table would be
// noticed.
void TestCarLogic::contractTotals()
{
    const QString cols = QStringLiteral("dg1money, dg2money, dmmoney");
    dbfix::car(QStringLiteral("A1"), QStringLiteral("1"), 1, cols, {1000000.0, 10.0, 1.0});
    dbfix::car(QStringLiteral("B2"), QStringLiteral("2"), 2, cols, {2000000.0, 20.0, 2.0});
    dbfix::car(QStringLiteral("C3"), QStringLiteral("3"), 1, cols, {0.0, 30.0, 3.0});
    dbfix::car(QStringLiteral("Z0"), QStringLiteral("0"), 0, cols, {5.0, 5.0, 5.0});  // no workplace: not summed
    Recordset rs;
    QCOMPARE(OpenCarReport(CarReport::FR31035, CarReportFilter{}, rs), 3);
    const ContractTotals t = SumContracts(rs);
    QCOMPARE(t.dg1, 3000000.0);
    QCOMPARE(t.dg2, 60.0);
    QCOMPARE(t.dm, 6.0);
}

void TestCarLogic::summaries_data()
{
    QTest::addColumn<int>("report");
    QTest::addColumn<QString>("office");
    QTest::addColumn<QString>("carFrom");
    QTest::addColumn<QString>("carTo");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("summary");
    // With no vehicle chosen the text says 전체, and with neither date set the date part is left out
    // altogether.
    QTest::newRow("nothing chosen") << int(CarReport::FR31025) << QStringLiteral("전지역") << QString() << QString()
                                    << QString() << QString() << 0 << QStringLiteral("( 근무지: 전지역, 차량: 전체 )");
    // A range with only its first box filled keeps the "~" with nothing after it, hence the two
    // blanks before the bracket. The date is not mentioned because the register does not filter by
    // date.
    QTest::newRow("first box only") << int(CarReport::FR31015) << QStringLiteral("솔담") << QStringLiteral("12가1000")
                                    << QString() << QStringLiteral("2024-01-01") << QString() << 0
                                    << QStringLiteral("( 근무지: 솔담, 차량: 12가1000 ~  )");
    QTest::newRow("dates") << int(CarReport::FR31025) << QStringLiteral("전지역") << QString() << QString()
                           << QStringLiteral("2024-01-01") << QStringLiteral("2024-12-31") << 0
                           << QStringLiteral("( 근무지: 전지역, 차량: 전체, 계속검사일: 2024-01-01 ~ 2024-12-31 )");
    // A missing lower date leaves its place empty before the "~", so the reader sees that the
    // range is open on that side.
    QTest::newRow("upper date only") << int(CarReport::FR31020) << QStringLiteral("벼리") << QStringLiteral("A")
                                     << QStringLiteral("B") << QString() << QStringLiteral("2024-12-31") << 0
                                     << QStringLiteral("( 근무지: 벼리, 차량: A ~ B, 최초등록일:  ~ 2024-12-31 )");
    // The label in front of the dates follows the contract kind, just as the compared column does
    // in the report itself.
    QTest::newRow("contract kind") << int(CarReport::FR31035) << QStringLiteral("전지역") << QString() << QString()
                                   << QStringLiteral("2024-01-01") << QStringLiteral("2024-12-31") << 2
                                   << QStringLiteral("( 근무지: 전지역, 차량: 전체, 대물공제: 2024-01-01 ~ 2024-12-31 )");
}

void TestCarLogic::summaries()
{
    QFETCH(int, report);
    QFETCH(QString, office);
    QFETCH(QString, carFrom);
    QFETCH(QString, carTo);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, kind);
    QFETCH(QString, summary);
    // No vehicle keys are set, and the summary still shows the vehicles, so it is built from the
    // typed texts alone.
    CarReportFilter f;
    f.officeText = office;
    f.carFromText = carFrom;
    f.carToText = carTo;
    f.dateFrom = from;
    f.dateTo = to;
    f.contractKind = kind;
    QCOMPARE(CarReportSummary(CarReport(report), f), summary);
}

QTEST_MAIN(TestCarLogic)
#include "test_carlogic.moc"
