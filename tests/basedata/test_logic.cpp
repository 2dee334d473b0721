/*
 * Runs the base code, office, customer list and product list functions against a database and
 * compares results, stored rows and message boxes. Each test builds a TestEnv, opens the database
 * with it, plants rows by plain SQL, makes its calls and ends with DBTerminate. The environment
 * comes first because the open needs it and because it collects the messages read afterwards. A
 * base code is one string, a two-character group followed by a sub-code, and much of the expected
 * data rests on that split.
 */
#include "basedatalogic.h"
#include "fixture.h"
#include "otherpclock.h"
#include "search.h"

using namespace basedata;

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row, so rename the two together.
class TestLogic : public QObject {
    Q_OBJECT
private slots:
    void nextSubCode_data();
    void nextSubCode();
    void insertRefusesExistingKey();
    void autoNumberTakesFreshNumber();
    void deleteRefusedWhileInUse_data();
    void deleteRefusedWhileInUse();
    void deleteMissingCodeWarns();
    void officeSaveAndDelete();
    void busySaveSaidOnce();
    void custQuery_data();
    void custQuery();
    void prodQuery();
};

void TestLogic::nextSubCode_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("overflowMsg");
    // The group decides the width: 01 uses one digit and starts at 1, 02 pads to two and starts at
    // 01.
    QTest::newRow("empty length 1") << QStringList{} << QStringLiteral("01") << QStringLiteral("1") << false;
    QTest::newRow("empty length 2") << QStringList{} << QStringLiteral("02") << QStringLiteral("01") << false;
    // Numbering goes on from the highest stored sub-code, 05 to 06; the gap between 01 and 05 is
    // not filled.
    QTest::newRow("after 0205") << QStringList{QStringLiteral("0201"), QStringLiteral("0205")} << QStringLiteral("02")
                                << QStringLiteral("06") << false;
    // Only 0203 counts for group 02: 025 has one digit where the group uses two, A1 is no number,
    // and 0399 belongs to group 03. So the next number is 04.
    QTest::newRow("short and typed ignored")
        << QStringList{QStringLiteral("025"), QStringLiteral("02A1"), QStringLiteral("0203"), QStringLiteral("0399")}
        << QStringLiteral("02") << QStringLiteral("04") << false;
    // 9 + 1 = 10 does not fit one digit, nor 99 + 1 = 100 two, so both full rows expect an empty
    // sub-code and the overflow message.
    QTest::newRow("length 1 full") << QStringList{QStringLiteral("019")} << QStringLiteral("01") << QString() << true;
    QTest::newRow("length 2 full") << QStringList{QStringLiteral("0299")} << QStringLiteral("02") << QString() << true;
}

void TestLogic::nextSubCode()
{
    QFETCH(QStringList, stored);
    QFETCH(QString, group);
    QFETCH(QString, expected);
    QFETCH(bool, overflowMsg);
    TestEnv env;
    fixture::open(env);
    for (const QString& c : stored) fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES (?, 'x')"), {c});
    QCOMPARE(NextSubCode(group, GroupSubLength(group)), expected);
    QCOMPARE(env.messages.saw(QStringLiteral("해당 순번이 최대값을 넘어")), overflowMsg);
    DBTerminate();
}

void TestLogic::insertRefusesExistingKey()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0205', '과장')"));
    QString sub = QStringLiteral("05");
    // Group 02 and sub-code 05 join to the stored key 0205. The names differ, so the key alone
    // causes the refusal.
    QCOMPARE(InsertBaseCode(QStringLiteral("02"), 2, sub, QStringLiteral("부장"), false), SaveResult::Duplicate);
    // Refused at once: no "그래도" question, no database error box after it.
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("『0205』는 이미 등록된 코드입니다."));
    QCOMPARE(fixture::count(QStringLiteral("tvcode")), 1);
    // A typed sub-code is stored unpadded; an apostrophe stays as typed.
    sub = QStringLiteral("5");
    QCOMPARE(InsertBaseCode(QStringLiteral("02"), 2, sub, QStringLiteral("O'Neil"), false), SaveResult::Saved);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = '025'")).toString(), QStringLiteral("O'Neil"));
    DBTerminate();
}

// With the last argument true the sub-code is only a proposal: if its key is taken, the save moves
// on to the next number instead of reporting a duplicate.
void TestLogic::autoNumberTakesFreshNumber()
{
    TestEnv env;
    fixture::open(env);
    // The number shown in the dialog was taken meanwhile by another PC.
    QString sub = QStringLiteral("01");
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0301', 'a')"));
    QCOMPARE(InsertBaseCode(QStringLiteral("03"), 2, sub, QStringLiteral("b"), true), SaveResult::Saved);
    // sub now holds the number really used; a caller that kept 01 would point at the other PC's
    // row.
    QCOMPARE(sub, QStringLiteral("02"));
    QVERIFY(env.messages.shown.isEmpty());
    // sub still holds 02, taken by 0302 since the save above, and the highest number is now 99.
    // The next would be 100, so the save overflows although 03 to 98 are free.
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0399', 'z')"));
    QCOMPARE(InsertBaseCode(QStringLiteral("03"), 2, sub, QStringLiteral("c"), true), SaveResult::Overflow);
    QCOMPARE(fixture::count(QStringLiteral("tvcode")), 3);
    DBTerminate();
}

// A row gives the code to delete, its name, a statement that makes another table use it, and the
// place the refusal must name. Some tables refer to a code by sub-code, others by name. For 012,
// group 01, school holds just 2.
void TestLogic::deleteRefusedWhileInUse_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("useSql");
    QTest::addColumn<QString>("place");
    QTest::newRow("school") << QStringLiteral("012") << QStringLiteral("고졸")
                            << QStringLiteral("INSERT INTO tvinsa_mast (code, school) VALUES ('0001', '2')") << QStringLiteral("인사");
    QTest::newRow("position") << QStringLiteral("0203") << QStringLiteral("과장")
                              << QStringLiteral("INSERT INTO tvinsa_mast (code, jikwi) VALUES ('0001', '03')") << QStringLiteral("인사");
    QTest::newRow("department") << QStringLiteral("0301") << QStringLiteral("관리")
                                << QStringLiteral("INSERT INTO tvinsa_mast (code, busu) VALUES ('0001', '01')") << QStringLiteral("인사");
    QTest::newRow("job kind") << QStringLiteral("041") << QStringLiteral("운전")
                              << QStringLiteral("INSERT INTO tvinsa_mast (code, jikjong) VALUES ('0001', '1')") << QStringLiteral("인사");
    QTest::newRow("grade") << QStringLiteral("0507") << QStringLiteral("7호")
                           << QStringLiteral("INSERT INTO tvinsa_mast (code, gubho) VALUES ('0001', '07')") << QStringLiteral("인사");
    QTest::newRow("licence") << QStringLiteral("0611") << QStringLiteral("1종대형")
                             << QStringLiteral("INSERT INTO tvinsa_license (ucode, mhcode) VALUES ('0009', '11')") << QStringLiteral("자격면허");
    QTest::newRow("history") << QStringLiteral("073") << QStringLiteral("포상")
                             << QStringLiteral("INSERT INTO tvinsa_event (ucode, evcode) VALUES ('0009', '3')") << QStringLiteral("개인이력");
    // From this row to the last the reference is the name: bigo holds 병가, and the sub-code 01 is
    // not stored there.
    QTest::newRow("absence") << QStringLiteral("0801") << QStringLiteral("병가")
                             << QStringLiteral("INSERT INTO tvattend (dvcode1, bigo) VALUES ('0009', '병가')") << QStringLiteral("배차/출근정보");
    QTest::newRow("road form") << QStringLiteral("0902") << QStringLiteral("교차로")
                               << QStringLiteral("INSERT INTO tvsago_mast (ucode, roaddesc) VALUES ('0009', '교차로')") << QStringLiteral("사건정보");
    QTest::newRow("cause") << QStringLiteral("1008") << QStringLiteral("신호위반")
                           << QStringLiteral("INSERT INTO tvsago_mast (ucode, law) VALUES ('0009', '신호위반')") << QStringLiteral("사건정보");
    // Group 11 can be in use in delcar or in tvsago_mast. This row and the next cover one each, as
    // the two rows for group 13 do.
    QTest::newRow("maker") << QStringLiteral("111") << QStringLiteral("현대")
                           << QStringLiteral("INSERT INTO delcar (carmaker) VALUES ('현대')") << QStringLiteral("차량");
    QTest::newRow("maker of an accident")
        << QStringLiteral("112") << QStringLiteral("대우")
        << QStringLiteral("INSERT INTO tvsago_mast (ucode, carmaker) VALUES ('0009', '대우')") << QStringLiteral("사건정보");
    QTest::newRow("weather") << QStringLiteral("122") << QStringLiteral("비")
                             << QStringLiteral("INSERT INTO tvsago_mast (ucode, weather) VALUES ('0009', '비')") << QStringLiteral("사건정보");
    QTest::newRow("vehicle kind") << QStringLiteral("133") << QStringLiteral("대형")
                                  << QStringLiteral("INSERT INTO delcar (cargroup) VALUES ('대형')") << QStringLiteral("차량");
    QTest::newRow("vehicle kind of an accident")
        << QStringLiteral("132") << QStringLiteral("중형")
        << QStringLiteral("INSERT INTO tvsago_mast (ucode, cargroup) VALUES ('0009', '중형')") << QStringLiteral("사건정보");
}

// The twin row checks that the search for uses is tied to the group. For 0203 it is 9903 with the
// same name: SQL substr(?, 3) counts from 1 and mid(2) from 0, so both give the tail 03.
void TestLogic::deleteRefusedWhileInUse()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, useSql);
    QFETCH(QString, place);
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES (?, ?)"), {code, name});
    // The same sub-code or name in another group does not count.
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('99' || substr(?, 3), ?)"), {code, name});
    // An employee for the detail rows to belong to.
    fixture::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0009', '홍길동')"));
    fixture::exec(useSql);
    QCOMPARE(DeleteBaseCode(code), DeleteResult::InUse);
    QCOMPARE(env.messages.last(),
             QStringLiteral("해당 데이터가 「") + place + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(fixture::count(QStringLiteral("tvcode"), QStringLiteral("code = ?"), {code}), 1);
    // Unused elsewhere, the twin in group 99 goes.
    QCOMPARE(DeleteBaseCode(QStringLiteral("99") + code.mid(2)), DeleteResult::Deleted);
    DBTerminate();
}

void TestLogic::deleteMissingCodeWarns()
{
    TestEnv env;
    fixture::open(env);
    QCOMPARE(DeleteBaseCode(QStringLiteral("0299")), DeleteResult::NotFound);
    QVERIFY(env.messages.last().startsWith(QStringLiteral("자료를 삭제 할 수 없습니다.\r\n\r\n")));
    DBTerminate();
}

void TestLogic::officeSaveAndDelete()
{
    TestEnv env;
    fixture::open(env);
    QCOMPARE(InsertOffice({2, QStringLiteral("부산"), QStringLiteral("O'k"), false}), SaveResult::Saved);
    QCOMPARE(InsertOffice({2, QStringLiteral("대구"), {}, false}), SaveResult::Duplicate);
    QCOMPARE(env.messages.last(), QStringLiteral("『2』는 이미 존재하는 사무실코드입니다."));
    QCOMPARE(UpdateOffice({2, QStringLiteral("부산2"), QStringLiteral("b"), true}), SaveResult::Saved);
    // There is no office 7, so the update changes no row; that counts as Failed and brings the
    // text for nothing changed.
    QCOMPARE(UpdateOffice({7, QStringLiteral("x"), {}, false}), SaveResult::Failed);
    QCOMPARE(env.messages.last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    fixture::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0009', '홍길동')"));
    fixture::exec(QStringLiteral("INSERT INTO tvattend (dvcode1, tvocode) VALUES ('0009', 2)"));
    QCOMPARE(DeleteOffice(2), DeleteResult::InUse);
    QVERIFY(env.messages.last().contains(QStringLiteral("「배차/출근정보」")));
    fixture::exec(QStringLiteral("DELETE FROM tvattend"));
    QCOMPARE(DeleteOffice(2), DeleteResult::Deleted);
    QCOMPARE(fixture::count(QStringLiteral("tvoffice"), QStringLiteral("code = 2")), 0);
    DBTerminate();
}

// Another PC saving: a base-code or workplace save given up says so once.
void TestLogic::busySaveSaidOnce()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('101', '가')"));
    // Taken after the insert above, which the lock would otherwise hold up.
    OtherPcLock other;
    QVERIFY(other.held());
    QCOMPARE(UpdateBaseCodeName(QStringLiteral("101"), QStringLiteral("나")), SaveResult::Failed);
    QCOMPARE(UpdateOffice({1, QStringLiteral("x"), {}, false}), SaveResult::Failed);
    QCOMPARE(env.messages.shown.size(), 4);  // each: the wait question, then its outcome
    // Failed has another cause here than for the unknown office: the wait was given up, so the
    // text for nothing changed would mislead.
    QVERIFY(!env.messages.saw(QStringLiteral("수정된 내용이 없거나")));
    other.release();
    QCOMPARE(fixture::count(QStringLiteral("tvcode"), QStringLiteral("name = '가'")), 1);
    DBTerminate();
}

void TestLogic::custQuery_data()
{
    // The parameter is a list parted by NUL characters: kind, make type, office. Later parts may
    // be left out. Kind 0 takes parts 0 and 2.
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("expectedCodes");
    // parts: A0 B1 C2 D5 E0(maketype 1) F0(office 2) G hidden
    QTest::newRow("kind 0") << QStringLiteral("0") << QStringLiteral("A,C,E");
    QTest::newRow("kind 1") << QStringLiteral("1") << QStringLiteral("B,C");
    QTest::newRow("kind 2") << QStringLiteral("2") << QStringLiteral("A,B,C,E");
    QTest::newRow("kind 5") << QStringLiteral("5") << QStringLiteral("D");
    // A make type narrows the parts already chosen: of A, C and E only E has maketype 1. Left out,
    // or 0 as in the next row, it does not filter.
    QTest::newRow("make type 1") << QStringLiteral("0") + QChar(0) + QStringLiteral("1") << QStringLiteral("E");
    // Office 0 lifts the office filter and lets F of office 2 in. Without an office part the list
    // keeps to office 1. G stays out because it is hidden.
    QTest::newRow("every office") << QStringLiteral("0") + QChar(0) + QStringLiteral("0") + QChar(0) + QStringLiteral("0")
                                  << QStringLiteral("A,C,E,F");
    // An empty parameter gives the same list as kind 0.
    QTest::newRow("no param") << QString() << QStringLiteral("A,C,E");
}

void TestLogic::custQuery()
{
    QFETCH(QString, param);
    QFETCH(QString, expectedCodes);
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO custgroup VALUES ('G1', '가그룹')"));
    const char* rows[][5] = {{"A", "0", "0", "1", "0"}, {"B", "1", "0", "1", "0"}, {"C", "2", "0", "1", "0"},
                             {"D", "5", "0", "1", "0"}, {"E", "0", "1", "1", "0"}, {"F", "0", "0", "2", "0"},
                             {"G", "0", "0", "1", "1"}};
    for (auto& r : rows)
        fixture::exec(QStringLiteral("INSERT INTO customer (code, part, maketype, ocode, hidden, gcode) VALUES (?, ?, ?, ?, ?, 'G1')"),
                      {QString::fromLatin1(r[0]), QString::fromLatin1(r[1]).toInt(), QString::fromLatin1(r[2]).toInt(),
                       QString::fromLatin1(r[3]).toInt(), QString::fromLatin1(r[4]).toInt()});
    CustFilter f;
    ApplyCustParam(f, param);
    SqlParams params;
    // CustQuery adds the values to bind to params while it builds the text, so it must run before
    // the query, which needs both.
    const QString sql = CustQuery(f, {}, {}, true, params);
    Recordset rs = Conn().queryOrThrow(sql, params);
    QStringList codes;
    for (; !rs.eof(); rs.MoveNext()) codes << rs.text(QStringLiteral("code"));
    QCOMPARE(codes.join(QLatin1Char(',')), expectedCodes);
    DBTerminate();
}

void TestLogic::prodQuery()
{
    TestEnv env;
    fixture::open(env);
    // Class 1 is named 하 and class 2 가, so sorting by name would put P1 first, while sorting by
    // code puts P2 first.
    fixture::exec(QStringLiteral("INSERT INTO pclass VALUES ('2', '가'), ('1', '하')"));
    fixture::exec(QStringLiteral("INSERT INTO product_m (code, name, norm, classcode) VALUES "
                                 "('P2', '경유', '20L', '1'), ('P1', '휘발유', '', '2'), ('P0', '고아', '', '9'),"
                                 "('P3', '요소수', '', '1')"));
    fixture::exec(QStringLiteral("UPDATE product_m SET hidden = 1 WHERE code = 'P3'"));
    SqlParams params;
    // 유 stands at the end of both 경유 and 휘발유. The condition goes into ProdQuery as text, its bound
    // value travels in params.
    const QString cond = MakeSearchCond(QStringLiteral("p.name"), QStringLiteral("유"), QStringLiteral("*s*"), params);
    Recordset rs = Conn().queryOrThrow(ProdQuery(cond), params);
    QStringList codes;
    for (; !rs.eof(); rs.MoveNext()) codes << rs.text(QStringLiteral("code"));
    // Ordered by class code, whatever the class names; no orphan, no hidden one.
    QCOMPARE(codes, (QStringList{QStringLiteral("P2"), QStringLiteral("P1")}));
    DBTerminate();
}

// The Q_OBJECT class is defined in this .cpp, so its moc output must be included here or the link
// fails.
QTEST_MAIN(TestLogic)
#include "test_logic.moc"
