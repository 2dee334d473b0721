/*
 * Checks the date, telephone, text, Base64, rounding, pasted-number and file-copy helpers against
 * tables of known results. Qt Test calls a slot ending in _data first and then runs the slot of
 * the same name once per row, fetching each column by name and type. Tests that need a fixed
 * clock, a temporary home folder or a record of the boxes shown build their own TestEnv, so no
 * state passes from one test to the next. The copy tests also hand the copier a progress recorder
 * and look at the resulting files on disk.
 */
#include "base64.h"
#include "dateutil.h"
#include "fakeseams.h"
#include "filecopy.h"
#include "numutil.h"
#include "textutil.h"

#include <QFile>
#include <QtTest>

class TestUtils : public QObject {
    Q_OBJECT
private slots:
    void formatDate_data();
    void formatDate();
    void formatDateBox();
    void lastDayOfMonth_data();
    void lastDayOfMonth();
    void weekdayName();
    void moveYear_data();
    void moveYear();
    void telNo_data();
    void telNo();
    void textHelpers();
    void base64Encode_data();
    void base64Encode();
    void base64Decode_data();
    void base64Decode();
    void rounding_data();
    void rounding();
    void pastedFigure_data();
    void pastedFigure();
    void copyFiles();
    void copyFailures();
};

namespace {

// Reads the literal as UTF-8, which the Korean texts need. S("") is empty but not null; comparing
// it with QString() still succeeds, because QString's == treats the two alike.
QString S(const char* s) { return QString::fromUtf8(s); }

// A progress listener without a window: it keeps what the copier reports and can ask it to stop.
class RecordingProgress : public ICopyProgress {
public:
    void begin(qint64 total) override { totalSeen = total; }
    bool progress(qint64 done, qint64, const QString&) override
    {
        lastDone = done;
        // Returning false asks the copier to give up, so with abortNow set the first report
        // already ends the copy.
        return !abortNow;
    }
    void end() override { ended = true; }
    // Starts at -1 so that a copy which never called begin() differs from one that announced a
    // total of 0 bytes.
    qint64 totalSeen = -1;
    qint64 lastDone = 0;
    bool abortNow = false;
    bool ended = false;
};

// QVERIFY here returns from this helper only: the calling test is marked as failed but runs on.
// The QFile closes when it goes out of scope, so the data is on disk when the caller continues.
void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A file that cannot be opened reads as empty, just like an empty file. Callers therefore compare
// with content or a size that is not empty.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

// In the refused rows the result repeats the input, because a text that is no date must be left as
// it was typed.
void TestUtils::formatDate_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");  // the argument afterwards

    const QDate mar3(2024, 3, 3), mar6(2024, 3, 6);
    QTest::newRow("day 7") << mar3 << S("7") << true << S("2024-03-07");
    // A high day typed early in the month means the month before: 28 on 3 March gives 28 February.
    QTest::newRow("28 early in month") << mar3 << S("28") << true << S("2024-02-28");
    // The same rule leads to 30 February, which does not exist. The input is refused, not moved to
    // the last day of that month.
    QTest::newRow("30 early: 30 Feb") << mar3 << S("30") << false << S("30");
    QTest::newRow("28 on the 6th") << mar6 << S("28") << true << S("2024-03-28");
    // These three rows mark the edges of the rule. Day 25 on the 5th goes back a month, on the 6th
    // it stays, and day 24 stays even on the 1st.
    QTest::newRow("25 on the 5th") << QDate(2024, 3, 5) << S("25") << true << S("2024-02-25");
    QTest::newRow("25 on the 6th") << mar6 << S("25") << true << S("2024-03-25");
    QTest::newRow("24 on the 1st") << QDate(2024, 3, 1) << S("24") << true << S("2024-03-24");
    // Going back from January must also take one off the year.
    QTest::newRow("January to December") << QDate(2024, 1, 2) << S("31") << true << S("2023-12-31");
    QTest::newRow("day 0") << mar3 << S("0") << false << S("0");
    QTest::newRow("empty") << mar3 << QString() << false << QString();
    // Three digits are read as a one-digit month and a two-digit day, so 101 is 1 January, while 1
    // October needs all four digits, 1001.
    QTest::newRow("101") << mar3 << S("101") << true << S("2024-01-01");
    QTest::newRow("0101") << mar3 << S("0101") << true << S("2024-01-01");
    QTest::newRow("1001") << mar3 << S("1001") << true << S("2024-10-01");
    QTest::newRow("1231") << mar3 << S("1231") << true << S("2024-12-31");
    QTest::newRow("1301") << mar3 << S("1301") << false << S("1301");
    QTest::newRow("YYMMDD") << mar3 << S("040101") << true << S("2004-01-01");
    QTest::newRow("YYYYMMDD") << mar3 << S("20040101") << true << S("2004-01-01");
    QTest::newRow("month 13") << mar3 << S("20041301") << false << S("20041301");
    QTest::newRow("full date") << mar3 << S("2004-01-01") << true << S("2004-01-01");
    QTest::newRow("full date no leap") << mar3 << S("2023-02-29") << false << S("2023-02-29");
    // A written date may leave out leading zeros and comes back padded. A two-digit year is taken
    // only in the six-digit form, so 04-01-01 is refused although 040101 passes.
    QTest::newRow("short written date") << mar3 << S("2004-1-1") << true << S("2004-01-01");
    QTest::newRow("two-digit year written") << mar3 << S("04-01-01") << false << S("04-01-01");
    QTest::newRow("5 digits") << mar3 << S("20040") << false << S("20040");
    QTest::newRow("letters") << mar3 << S("ab") << false << S("ab");
    // A plain integer parse would accept -1, so the sign needs a row of its own.
    QTest::newRow("sign") << mar3 << S("-1") << false << S("-1");
}

void TestUtils::formatDate()
{
    QFETCH(QDate, today);
    QFETCH(QString, typed);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    TestEnv env;
    // The short forms take their month and year from the current date. Pinning the clock to the
    // row's day keeps the expected results true whenever the test runs.
    env.clock.current = QDateTime(today, QTime(10, 0));
    // MyFormatDate rewrites its argument in place, so it works on a copy of the fetched text.
    QString s = typed;
    QCOMPARE(MyFormatDate(s), ok);
    QCOMPARE(s, result);
    // A refusal shows exactly one box, a success none.
    QCOMPARE(env.messages.shown.size(), ok ? 0 : 1);
}

void TestUtils::formatDateBox()
{
    TestEnv env;
    QString s;
    QVERIFY(!MyFormatDate(s));
    const fake::ShownMessage m = env.messages.shown.last();
    QCOMPARE(m.title, S("인사관리"));
    QCOMPARE(m.style, int(seam::kOkOnly | seam::kInformation));
    // The brackets at the start quote the refused text, which is empty here. The comparison covers
    // every blank and line break, so a change to the wording or spacing has to be made here too.
    QCOMPARE(m.text, S("[]는 날짜형식이 아닙니다.             \r\n\r\n 가능한 형식은 아래와 같습니다.\r\n\r\n"
                       "   * 2004-01-01\r\n   * 20040101\r\n   * 040101\r\n   * 0101\r\n"
                       "   * 101 (※10월1일은 1001)\r\n   * 1 (당월의 일자지정시)"));
}

void TestUtils::lastDayOfMonth_data()
{
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("month");
    QTest::addColumn<QString>("result");
    QTest::newRow("leap February") << S("2024") << S("2") << S("2024-02-29");
    // The month may come with or without its leading zero: "02" here, "2" in the row above.
    QTest::newRow("February") << S("2023") << S("02") << S("2023-02-28");
    QTest::newRow("December") << S("2023") << S("12") << S("2023-12-31");
    QTest::newRow("no number") << S("abc") << S("1") << QString();
}

void TestUtils::lastDayOfMonth()
{
    QFETCH(QString, year);
    QFETCH(QString, month);
    QFETCH(QString, result);
    QCOMPARE(GetLastDayOfMonth(year, month), result);
}

void TestUtils::weekdayName()
{
    // The flag picks the short name: Monday 4 March 2024 gives one syllable, while false gives the
    // full name for Sunday the 10th. An invalid date has no name and gives an empty text.
    QCOMPARE(GetWeekdayName(QDate(2024, 3, 4), true), S("월"));
    QCOMPARE(GetWeekdayName(QDate(2024, 3, 10), false), S("일요일"));
    QCOMPARE(GetWeekdayName(QDate(), true), QString());
}

void TestUtils::moveYear_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("result");
    // 29 February moves to the 28th when the target year has no such day, and stays when it has
    // one, as 2028 does.
    QTest::newRow("29 Feb into a common year") << S("2024-02-29") << 2025 << S("2025-02-28");
    QTest::newRow("29 Feb into a leap year") << S("2024-02-29") << 2028 << S("2028-02-29");
    QTest::newRow("ordinary day") << S("2024-03-15") << 2023 << S("2023-03-15");
    // The input must itself be a date. 29 February would exist in the target year 2024 but not in
    // 2023, so the result is empty.
    QTest::newRow("no date") << S("2023-02-29") << 2024 << QString();
    QTest::newRow("empty") << QString() << 2024 << QString();
}

void TestUtils::moveYear()
{
    QFETCH(QString, date);
    QFETCH(int, year);
    QFETCH(QString, result);
    QCOMPARE(MoveDateToYear(date, year), result);
    // The same move given as a difference: from 2024-02-29 to 2025 the offset is 2025 - 2024 = 1.
    // Rows with an empty result are left out, as their input is no valid date to count from.
    if (!result.isEmpty()) QCOMPARE(AddYearsToDate(date, year - date.left(4).toInt()), result);
}

void TestUtils::telNo_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("local");  // "-" = not written

    // The last four digits and the area code are split off and the rest stands between them: 02,
    // 1234, 5678. Seoul's 02 has two digits, the other codes here three.
    QTest::newRow("Seoul") << S("0212345678") << S("02-1234-5678") << S("1234-5678");
    QTest::newRow("already formatted") << S("031-123-4567") << S("031-123-4567") << S("123-4567");
    QTest::newRow("mobile") << S("01012345678") << S("010-1234-5678") << S("1234-5678");
    QTest::newRow("no area code") << S("12345678") << S("1234-5678") << S("1234-5678");
    QTest::newRow("031") << S("0311234567") << S("031-123-4567") << S("123-4567");
    QTest::newRow("short unchanged") << S("1234") << S("1234") << S("-");
    QTest::newRow("5 chars unchanged") << S("02123") << S("02123") << S("-");
    // With 02 in front and 1234 at the end nothing is left for the middle, so the digits come back
    // without hyphens.
    QTest::newRow("empty middle stays digits") << S("021234") << S("021234") << S("-");
    // Five digits are one too few for 02 plus four, so the middle would have length -1. The hyphen
    // typed is dropped and none is put in.
    QTest::newRow("negative middle stays digits") << S("02-123") << S("02123") << S("-");
    QTest::newRow("few digits") << S("1-2-3-4") << S("1234") << S("-");
    // Eight digits split four and four even when the first one is 0, and the whole number then
    // counts as the local part.
    QTest::newRow("8 digits from 0") << S("01234567") << S("0123-4567") << S("0123-4567");
    QTest::newRow("letters dropped") << S("tel 02) 123-4567") << S("02-123-4567") << S("123-4567");
}

void TestUtils::telNo()
{
    QFETCH(QString, input);
    QFETCH(QString, result);
    QFETCH(QString, local);
    // The marker "-" shows whether the function wrote the local part. A number too short to format
    // must leave it as it is.
    QString out = S("-");
    QCOMPARE(FormatTelNoEx(input, &out), result);
    QCOMPARE(out, local);
    QCOMPARE(FormatTelNoEx(input), result);
}

void TestUtils::textHelpers()
{
    QCOMPARE(NullToStr(QVariant()), QString());
    QCOMPARE(NullToStr(QVariant(QMetaType::fromType<QString>())), QString());
    QCOMPARE(NullToStr(42), S("42"));
    QCOMPARE(GetFirstWord(S("  ")), QString());
    QCOMPARE(GetFirstWord(S("")), QString());
    // Without a blank there is no first word, not the whole text. GetAfterFirstSpace does the
    // opposite below and returns "abc" unchanged.
    QCOMPARE(GetFirstWord(S("abc")), QString());
    QCOMPARE(GetFirstWord(S(" abc def")), QString());
    QCOMPARE(GetFirstWord(S("0201 운전원")), S("0201"));
    QCOMPARE(GetAfterFirstSpace(S("abc")), S("abc"));
    QCOMPARE(GetAfterFirstSpace(S("0201 운전원 A")), S("운전원 A"));
    QCOMPARE(GetAfterFirstSpace(S("1 ")), QString());
    QCOMPARE(AppendParen(S("볼트"), QVariant()), S("볼트"));
    QCOMPARE(AppendParen(S("볼트"), S("")), S("볼트"));
    // A single blank counts as content and gets its parentheses; a null or an empty value adds
    // none.
    QCOMPARE(AppendParen(S("볼트"), S(" ")), S("볼트( )"));
    QCOMPARE(AppendParen(S("볼트"), S("M8")), S("볼트(M8)"));
}

void TestUtils::base64Encode_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("encoded");
    // RFC 4648 test vectors.
    QTest::newRow("empty") << QString() << QString();
    // One byte fills two characters and two pads: f is 01100110, split into 011001 (Z) and 10
    // padded to 100000 (g).
    QTest::newRow("f") << S("f") << S("Zg==");
    QTest::newRow("fo") << S("fo") << S("Zm8=");
    QTest::newRow("foo") << S("foo") << S("Zm9v");
    QTest::newRow("foob") << S("foob") << S("Zm9vYg==");
    QTest::newRow("fooba") << S("fooba") << S("Zm9vYmE=");
    QTest::newRow("foobar") << S("foobar") << S("Zm9vYmFy");
    // 100 bytes give 34 groups of four, 136 characters. That is past the 76 at which MIME encoders
    // break lines, and no break may appear.
    QTest::newRow("long, no line breaks") << QString(100, QLatin1Char('a'))
                                          << QString::fromLatin1(QByteArray(100, 'a').toBase64());
}

void TestUtils::base64Encode()
{
    QFETCH(QString, plain);
    QFETCH(QString, encoded);
    bool ok = false;
    QCOMPARE(Base64Encode(plain, &ok), encoded);
    QVERIFY(ok);
    QCOMPARE(Base64Decode(encoded, &ok), plain);
    QVERIFY(ok);
    // Hangul has no one-byte code.
    QCOMPARE(Base64Encode(plain + S("가"), &ok), QString());
    // The decode above left the flag true, so this also shows that a failed encode sets it to
    // false.
    QVERIFY(!ok);
}

void TestUtils::base64Decode_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    // The first four characters give "foo". The two left over make no full group and are dropped
    // without counting as an error.
    QTest::newRow("trailing pair ignored") << S("Zm9vYm") << true << S("foo");
    QTest::newRow("blank fails") << S("Zm9v Ym") << false << QString();
    QTest::newRow("line break fails") << S("Zm9v\r\nYmFy") << false << QString();
    QTest::newRow("padding inside fails") << S("Zg==Zm9v") << false << QString();
    QTest::newRow("padding first fails") << S("=Zm9") << false << QString();
    QTest::newRow("hangul fails") << S("Zm9v가") << false << QString();
    // The characters stand for 63 and 48, that is 111111 and 110000, whose first eight bits are
    // 0xff. The byte becomes the one character with that code.
    QTest::newRow("high bytes") << S("/w==") << true << QString(QChar(0xff));
}

void TestUtils::base64Decode()
{
    QFETCH(QString, input);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    // Starting from the opposite of the expected flag, the check passes only if the decoder really
    // writes it.
    bool got = !ok;
    QCOMPARE(Base64Decode(input, &got), result);
    QCOMPARE(got, ok);
}

void TestUtils::rounding_data()
{
    QTest::addColumn<int>("kind");  // 0 off, 1 up, 2 down
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("decimals");
    QTest::addColumn<double>("result");
    QTest::newRow("off 2.5") << 0 << 2.5 << 0.0 << 3.0;
    QTest::newRow("off -2.5") << 0 << -2.5 << 0.0 << -3.0;
    // The double nearest to 1.005 lies slightly below it, so rounding its exact value would give
    // 1.00. The helper must go by the decimal figure and give 1.01.
    QTest::newRow("off 1.005") << 0 << 1.005 << 2.0 << 1.01;
    QTest::newRow("off -0.4") << 0 << -0.4 << 0.0 << 0.0;
    QTest::newRow("off 1234.5678 2") << 0 << 1234.5678 << 2.0 << 1234.57;
    QTest::newRow("off 1234.5678 -2") << 0 << 1234.5678 << -2.0 << 1200.0;
    // Negative decimals round to tens, hundreds, …: the result is a whole
    // multiple of the unit, never a hair below it.
    QTest::newRow("off 1250 -2") << 0 << 1250.0 << -2.0 << 1300.0;
    QTest::newRow("off -1250 -2") << 0 << -1250.0 << -2.0 << -1300.0;
    QTest::newRow("off 150000 -5") << 0 << 150000.0 << -5.0 << 200000.0;
    QTest::newRow("up 150000 -5") << 1 << 150000.0 << -5.0 << 200000.0;
    QTest::newRow("down 250000 -5") << 2 << 250000.0 << -5.0 << 200000.0;
    // Ten to the minus fifth has no exact binary form, so scaling by it can land just under 3.
    // Rounding down must still keep a whole 300000.
    QTest::newRow("down whole 300000 -5") << 2 << 300000.0 << -5.0 << 300000.0;
    QTest::newRow("off VAT") << 0 << 55000.0 / 1.1 << 0.0 << 50000.0;
    // Whole products past 10^14 come out exact, and a real fraction there is not noise.
    QTest::newRow("off whole past 1e14") << 0 << 621.0 * 999999999999.0 << 0.0 << 620999999999379.0;
    // Above 2^53 neighbouring doubles lie 2 apart, so there is no fraction to round and the value
    // must come back unchanged.
    QTest::newRow("off whole past 2^53") << 0 << 9007199254740994.0 << 0.0 << 9007199254740994.0;
    QTest::newRow("off quarter past 1e14") << 0 << 620999999999379.25 << 0.0 << 620999999999379.0;
    QTest::newRow("up quarter past 1e14") << 1 << 620999999999379.25 << 0.0 << 620999999999380.0;
    QTest::newRow("down 0.75 past 1e14") << 2 << 620999999999379.75 << 0.0 << 620999999999379.0;
    QTest::newRow("off noise at 1e11") << 0 << 110000000000.0 / 1.1 << 0.0 << 100000000000.0;
    // Ten additions of 0.1 give 0.9999999999999999. Rounding down must take this as 1 and not cut
    // it to 0.
    QTest::newRow("down ten tenths") << 2 << [] { double s = 0; for (int i = 0; i < 10; ++i) s += 0.1; return s; }() << 0.0 << 1.0;
    QTest::newRow("up 1.1") << 1 << 1.1 << 0.0 << 2.0;
    // Rounding up is no plain ceiling: 1.1 goes to 2, but the smaller fraction of 1.05 is dropped.
    QTest::newRow("up 1.05") << 1 << 1.05 << 0.0 << 1.0;
    QTest::newRow("up -1.2") << 1 << -1.2 << 0.0 << -2.0;
    QTest::newRow("up 2") << 1 << 2.0 << 0.0 << 2.0;
    QTest::newRow("down 2.675") << 2 << 2.675 << 2.0 << 2.67;
    // Down means toward zero and up means away from it, so -1.9 gives -1 here while -1.2 rounded
    // up gives -2.
    QTest::newRow("down -1.9") << 2 << -1.9 << 0.0 << -1.0;
    QTest::newRow("down noise") << 2 << 0.1 * 3 * 100 << 0.0 << 30.0;
}

void TestUtils::rounding()
{
    QFETCH(int, kind);
    QFETCH(double, value);
    QFETCH(double, decimals);
    QFETCH(double, result);
    const double got = kind == 0 ? RoundOff(value, decimals) : kind == 1 ? RoundUp(value, decimals)
                                                                          : RoundDown(value, decimals);
    // Exactly: QCOMPARE's fuzzy compare takes 620999999999380 for ...379.
    QVERIFY2(got == result, qPrintable(QString::number(got, 'f', 6)));
    // -0.0 equals 0.0 in the comparison above, so the sign bit is checked separately. -0.4 rounded
    // off must give a zero without a sign, which would otherwise print as "-0".
    QVERIFY(!std::signbit(got) || result < 0);
}

void TestUtils::copyFiles()
{
    TestEnv env;
    const QString src = env.home() + S("/src");
    QVERIFY(QDir().mkpath(src));
    writeFile(src + S("/dbMain.mdb"), QByteArray(3 << 20, 'x'));
    writeFile(src + S("/a.ini"), "a");
    writeFile(src + S("/b.ini"), "b");

    // Into a folder that is made when missing.
    RecordingProgress p;
    const QString old = env.home() + S("/OVSoft/OldDB/20070227_094840");
    // The target folder exists before this copy, so the file goes into it under its own name.
    QVERIFY(QDir().mkpath(old));
    QVERIFY(ShellCopyFiles(src + S("/dbMain.mdb"), old, &p));
    QCOMPARE(readFile(old + S("/dbMain.mdb")).size(), 3 << 20);
    QCOMPARE(p.totalSeen, qint64(3 << 20));
    QCOMPARE(p.lastDone, qint64(3 << 20));
    QVERIFY(p.ended);

    // An existing file of the same name is replaced without a question.
    writeFile(env.home() + S("/target.ini"), "old content");
    QVERIFY(ShellCopyFiles(src + S("/a.ini"), env.home() + S("/target.ini")));
    // The old content is longer than the new, so an exact match also shows that no tail of it is
    // left.
    QCOMPARE(readFile(env.home() + S("/target.ini")), QByteArray("a"));
    QVERIFY(env.messages.shown.isEmpty());

    // Wildcards.
    QVERIFY(ShellCopyFiles(src + S("/*.ini"), env.home() + S("/inis")));
    // Nothing in the test created the inis folder, so the copier must have made it.
    QCOMPARE(readFile(env.home() + S("/inis/b.ini")), QByteArray("b"));
    QVERIFY(!QFile::exists(env.home() + S("/inis/dbMain.mdb")));
}

void TestUtils::copyFailures()
{
    TestEnv env;
    const QString src = env.home() + S("/big.bin");
    writeFile(src, QByteArray(3 << 20, 'y'));

    // A missing source: the error number is the box's only text.
    QVERIFY(!ShellCopyFiles(env.home() + S("/nosuch.mdb"), env.home() + S("/out")));
    // The box holds the bare errno value as a decimal number.
    QCOMPARE(env.messages.last(), QString::number(ENOENT));
    QCOMPARE(env.messages.shown.last().title, S("인사관리"));

    // The user aborts: "Operation Failed", and the existing target is untouched.
    writeFile(env.home() + S("/copy.bin"), "keep");
    RecordingProgress p;
    p.abortNow = true;
    QVERIFY(!ShellCopyFiles(src, env.home() + S("/copy.bin"), &p));
    QCOMPARE(env.messages.last(), S("Operation Failed"));
    // An aborted copy may not leave part of the new data in the target, so the old content must
    // survive until the copy is complete.
    QCOMPARE(readFile(env.home() + S("/copy.bin")), QByteArray("keep"));
    QVERIFY(p.ended);

    // Copying a file onto itself is refused, the file stays whole.
    QVERIFY(!ShellCopyFiles(src, src));
    // Opening the file for writing as its own target would have cut it to nothing, hence the check
    // of its size.
    QCOMPARE(readFile(src).size(), 3 << 20);
}

void TestUtils::pastedFigure_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("figure");
    QTest::addColumn<QString>("plain");
    QTest::newRow("grouped, rounded") << "1,234.56" << 1 << true << "1234.6";
    QTest::newRow("ungrouped") << "1234" << 0 << true << "1234";
    QTest::newRow("half away from zero") << "-2.25" << 1 << true << "-2.3";
    QTest::newRow("to a whole number") << "12.5" << 0 << true << "13";
    // The carry runs through every digit and adds one in front. The decimal asked for stays even
    // as a zero, while "1.5" with four decimals in the next row is not filled up.
    QTest::newRow("carried into a new digit") << "999.96" << 1 << true << "1000.0";
    QTest::newRow("fewer decimals kept") << "1.5" << 4 << true << "1.5";
    QTest::newRow("point first") << ".5" << 2 << true << "0.5";
    QTest::newRow("point last") << "12." << 0 << true << "12";
    // A result of zero loses its minus sign.
    QTest::newRow("negative zero") << "-0.4" << 0 << true << "0";
    // Past a double's precision: rounded from its own digits.
    QTest::newRow("twenty digits") << "12345678901234567890.5" << 0 << true << "12345678901234567891";
    // Blanks and line ends around the figure are trimmed. A line break between two figures, as in
    // "3\n4" below, is refused.
    QTest::newRow("a copied cell's line end") << "  42\r\n" << 0 << true << "42";
    QTest::newRow("letter inside") << "1x2" << 0 << false << "";
    QTest::newRow("letters") << "abc" << 0 << false << "";
    QTest::newRow("exponent") << "1e3" << 0 << false << "";
    QTest::newRow("not grouped by threes") << "12,34" << 0 << false << "";
    QTest::newRow("two cells") << "3\n4" << 0 << false << "";
    QTest::newRow("two points") << "1.2.3" << 2 << false << "";
    QTest::newRow("minus inside") << "1-2" << 0 << false << "";
    QTest::newRow("a minus alone") << "-" << 0 << false << "";
    // Unicode counts these as digits too, but only the ASCII ones are accepted.
    QTest::newRow("fullwidth digits") << "\uFF11\uFF12" << 0 << false << "";
}

// One rule for a pasted figure, in the number boxes and the number cells.
void TestUtils::pastedFigure()
{
    QFETCH(QString, pasted);
    QFETCH(int, decimals);
    QFETCH(bool, figure);
    QFETCH(QString, plain);
    QString out;
    QCOMPARE(PastedFigure(pasted, decimals, &out), figure);
    // The output is compared only for accepted figures; a refusal sets no rule here for what it
    // holds.
    if (figure) QCOMPARE(out, plain);
}

QTEST_GUILESS_MAIN(TestUtils)
#include "test_utils.moc"
