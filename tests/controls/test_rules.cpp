// Input rules apart from the widgets: byte lengths, number patterns, live
// separators with the caret, telephone/time/ten-digit tidying, dates and periods.
#include "cp949.h"
#include "datelogic.h"
#include "formsetup.h"
#include "textrules.h"

#include <QtTest>

// Checks text, number and date rules as plain functions, with no widget involved. A slot whose
// name ends in _data declares typed columns and fills rows; QtTest runs it first, then calls the
// slot of the same name once for each row, where QFETCH reads the columns by name and type. A
// column renamed or retyped in one of the two must therefore be changed in the other. Rules that
// depend on the current day get that day as an argument, so the expected dates hold whenever the
// tests run. The one slot without a table, cleanNumberAndControls, makes its calls directly.
class TestRules : public QObject {
    Q_OBJECT
private slots:
    void byteLength_data();
    void byteLength();
    void byteCut_data();
    void byteCut();
    void liveFormat_data();
    void liveFormat();
    void telNo_data();
    void telNo();
    void time_data();
    void time();
    void tenDigits_data();
    void tenDigits();
    void pasteFilter_data();
    void pasteFilter();
    void cleanNumberAndControls();
    void presets_data();
    void presets();
    void arrows_data();
    void arrows();
    void moveDay_data();
    void moveDay();
    void recognise_data();
    void recognise();
    void cutBeforeMark_data();
    void cutBeforeMark();
};

// The expected count is one byte for an ASCII character and two for Hangul, single jamo, hanja and
// symbols. "A가1" is thus 1 + 2 + 1 = 4, though the string holds three characters.
void TestRules::byteLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::newRow("ascii") << QStringLiteral("AB 1-") << 5;
    QTest::newRow("hangul") << QStringLiteral("가나") << 4;
    QTest::newRow("mixed") << QStringLiteral("A가1") << 4;
    QTest::newRow("jamo and hanja") << QStringLiteral("ㄱ漢") << 4;
    QTest::newRow("symbol") << QStringLiteral("※") << 2;
    // This character is four bytes in UTF-8 and two UTF-16 units in the QString. The count must be
    // 2, so the length can't be taken from the UTF-8 form.
    QTest::newRow("outside the code page, surrogate pair") << QString::fromUtf8("\xF0\x9F\x98\x80") << 2;
    QTest::newRow("empty") << QString() << 0;
}

void TestRules::byteLength()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QCOMPARE(Cp949ByteLen(text), bytes);
}

// The kept text is the longest beginning that fits the limit in whole characters. With "가나다" and a
// limit of 5, two syllables take 4 bytes and a third would need 6, so one byte of room stays
// unused.
void TestRules::byteCut_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("limit");
    QTest::addColumn<QString>("kept");
    QTest::newRow("two syllables into 2") << QStringLiteral("가나") << 2 << QStringLiteral("가");
    QTest::newRow("never half a syllable") << QStringLiteral("A가") << 2 << QStringLiteral("A");
    QTest::newRow("odd limit") << QStringLiteral("가나다") << 5 << QStringLiteral("가나");
    QTest::newRow("fits") << QStringLiteral("AB") << 5 << QStringLiteral("AB");
    // A takes one byte and the pair two, 3 in all against a limit of 2. Cutting by UTF-16 units
    // would leave half of the pair behind, which is not a valid character, so the pair goes as a
    // whole.
    QTest::newRow("surrogate pair kept whole") << (QStringLiteral("A") + QString::fromUtf8("\xF0\x9F\x98\x80"))
                                               << 2 << QStringLiteral("A");
}

void TestRules::byteCut()
{
    QFETCH(QString, text);
    QFETCH(int, limit);
    QFETCH(QString, kept);
    QCOMPARE(Cp949Left(text, limit), kept);
}

// The text column is what the box holds just after a key, and caret is the position in it counted
// in characters. Both come back adjusted: "1234" with the caret at 4 gains a comma before the
// caret, so the caret has to move to 5 to stay behind the 4.
void TestRules::liveFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("caret");
    QTest::addColumn<int>("dec");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("newCaret");
    QTest::newRow("separator appears") << QStringLiteral("1234") << 4 << 0 << QStringLiteral("1,234") << 5;
    // This is what Backspace leaves of "1,234". Three digits need no separator, so the comma goes
    // and the caret drops from 4 to 3 with it.
    QTest::newRow("separator falls away") << QStringLiteral("1,23") << 4 << 0 << QStringLiteral("123") << 3;
    QTest::newRow("lone minus") << QStringLiteral("-") << 1 << 0 << QStringLiteral("-") << 1;
    // A minus, and a minus with a zero, must pass unchanged although neither is a finished figure.
    // They are the first steps of typing something like -0.5, and turning them into 0 would take
    // the sign away from under the user.
    QTest::newRow("minus zero") << QStringLiteral("-0") << 2 << 0 << QStringLiteral("-0") << 2;
    QTest::newRow("negative") << QStringLiteral("-1234") << 5 << 0 << QStringLiteral("-1,234") << 6;
    // The caret stays at 1, in front of the point that was added. The next digit then lands in the
    // whole part, which is what lets 1234 be typed straight through in a box with decimals.
    QTest::newRow("decimals appended") << QStringLiteral("1") << 1 << 2 << QStringLiteral("1.00") << 1;
    // A 5 typed behind the point of "1,234.00" gives three decimals. The last zero is cut, so
    // typing overwrites the zeros in effect, and the caret keeps its place right behind the 5.
    QTest::newRow("surplus decimal cut") << QStringLiteral("1,234.500") << 7 << 2 << QStringLiteral("1,234.50") << 7;
    // Here the surplus digit is the one just typed at the end. The text shrinks to 8 characters,
    // so a caret of 9 would lie past its end and is brought back to 8.
    QTest::newRow("one digit too many") << QStringLiteral("1,234.567") << 9 << 2 << QStringLiteral("1,234.56") << 8;
    // An empty text stays empty even with decimals set, so that a user can clear the box and start
    // again without a 0.00 getting in the way.
    QTest::newRow("not numeric") << QStringLiteral("") << 0 << 2 << QStringLiteral("") << 0;
    // Without decimals a typed point and its digits stay for leaving to round.
    QTest::newRow("point typed, no decimals") << QStringLiteral("1234.") << 5 << 0 << QStringLiteral("1,234.") << 6;
    QTest::newRow("digits after the point") << QStringLiteral("1,234.56") << 8 << 0 << QStringLiteral("1,234.56") << 8;
    // The zero put in front of a point that stands alone shifts the caret from 1 to 2, so digits
    // typed next still go behind the point.
    QTest::newRow("a point alone") << QStringLiteral(".") << 1 << 0 << QStringLiteral("0.") << 2;
}

void TestRules::liveFormat()
{
    QFETCH(QString, text);
    QFETCH(int, caret);
    QFETCH(int, dec);
    QFETCH(QString, shown);
    QFETCH(int, newCaret);
    const auto r = textrules::LiveFormat(text, caret, dec);
    QCOMPARE(r.text, shown);
    QCOMPARE(r.caret, newCaret);
}

// The number splits into prefix, middle and last four digits, the prefix being 02, a three-digit
// code, or 0505. The middle takes what is left: "021234567" gives 02, then 123, then 4567.
void TestRules::telNo_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("seoul") << QStringLiteral("0212345678") << QStringLiteral("02-1234-5678");
    QTest::newRow("seoul short") << QStringLiteral("021234567") << QStringLiteral("02-123-4567");
    QTest::newRow("area 3") << QStringLiteral("0311234567") << QStringLiteral("031-123-4567");
    QTest::newRow("mobile") << QStringLiteral("01012345678") << QStringLiteral("010-1234-5678");
    QTest::newRow("0505") << QStringLiteral("050512345678") << QStringLiteral("0505-1234-5678");
    QTest::newRow("local") << QStringLiteral("12345678") << QStringLiteral("1234-5678");
    // A number already carrying its dashes must come back the same, because a box may be left many
    // times with a formatted number in it.
    QTest::newRow("with dashes") << QStringLiteral("02-123-4567") << QStringLiteral("02-123-4567");
    QTest::newRow("five chars") << QStringLiteral("12345") << QStringLiteral("12345");
    // With 02 in front and four digits at the end, six digits leave nothing for the middle, so no
    // dashes are put in. The next row is one digit shorter than its prefix and ending need: 4 + 4
    // = 8 against 7, a middle of -1, which must not reach a substring call as a length.
    QTest::newRow("empty middle stays digits") << QStringLiteral("021234") << QStringLiteral("021234");
    QTest::newRow("negative middle stays digits") << QStringLiteral("0505123") << QStringLiteral("0505123");
}

void TestRules::telNo()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(textrules::FormatTelNo(in), out);
}

// The out column is the tidied time, and bad says whether the input is reported as wrong. The two
// are separate because an input can give an empty result without being reported.
void TestRules::time_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::addColumn<bool>("bad");
    QTest::newRow("9") << QStringLiteral("9") << QStringLiteral("09:00") << false;
    QTest::newRow("1425") << QStringLiteral("1425") << QStringLiteral("14:25") << false;
    QTest::newRow("14:25") << QStringLiteral("14:25") << QStringLiteral("14:25") << false;
    // Five digits are read as the first two and the last two, so the 3 in the middle is lost and
    // 12:45 remains.
    QTest::newRow("12345") << QStringLiteral("12345") << QStringLiteral("12:45") << false;
    QTest::newRow("2561") << QStringLiteral("2561") << QString() << true;
    // Three digits give an empty result but leave the flag false, so a caller that shows a message
    // on the flag shows none here.
    QTest::newRow("930 silent") << QStringLiteral("930") << QString() << false;
}

void TestRules::time()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QFETCH(bool, bad);
    // The flag starts as false, so a good input may leave it untouched and still pass the
    // comparison below.
    bool b = false;
    QString badText;
    QCOMPARE(textrules::FormatTime(in, &b, &badText), out);
    QCOMPARE(b, bad);
    // The expected text is fixed to the one bad row, 2561. Another bad row with other digits would
    // need a column of its own for this text.
    if (bad) QCOMPARE(badText, QStringLiteral("25:61"));
}

void TestRules::tenDigits_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("plain") << QStringLiteral("1234567890") << QStringLiteral("123-456-7890");
    QTest::newRow("dashed") << QStringLiteral("123-456-7890") << QStringLiteral("123-456-7890");
    // Shorter input is filled with zeros from the left to ten digits: 12345 becomes 0000012345 and
    // then 000-001-2345.
    QTest::newRow("short") << QStringLiteral("12345") << QStringLiteral("000-001-2345");
}

void TestRules::tenDigits()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    QCOMPARE(textrules::FormatTenDigits(in), out);
}

// The rows describe one insertion: a box of a given kind holding current, with pasted going in at
// position at. The kept column is just the piece that may be inserted, not the box's text
// afterwards, so "5" behind "12" is expected as "5" and not as "125".
void TestRules::pasteFilter_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("at");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("number keeps digits, minus in front") << 1 << 0 << QString() << 0 << QStringLiteral("-12a-3")
                                                         << QStringLiteral("-123");
    // The position decides about the minus. Behind "12" it would stand inside the figure, so it
    // falls away and the 5 still goes in.
    QTest::newRow("no minus behind digits") << 1 << 0 << QStringLiteral("12") << 2 << QStringLiteral("-5")
                                            << QStringLiteral("5");
    // Position 0 alone is not enough for a minus: the box already starts with one, so nothing is
    // kept.
    QTest::newRow("no second minus") << 1 << 0 << QStringLiteral("-1") << 0 << QStringLiteral("-") << QString();
    QTest::newRow("letters") << 2 << 0 << QString() << 0 << QStringLiteral("a1가B") << QStringLiteral("aB");
    QTest::newRow("time digits") << 4 << 0 << QString() << 0 << QStringLiteral("14:25") << QStringLiteral("1425");
    QTest::newRow("any text") << 0 << 0 << QString() << 0 << QStringLiteral("가 b") << QStringLiteral("가 b");
    QTest::newRow("control characters dropped") << 0 << 0 << QString() << 0
                                                << (QStringLiteral("a\tb") + QChar(1) + QChar(127) + QStringLiteral("c\r\n"))
                                                << QStringLiteral("abc");
    // A figure goes into a number box with its value: a point, grouping commas as separators,
    // decimals rounded (halves away from zero) to the box's.
    QTest::newRow("decimals kept") << 1 << 4 << QString() << 0 << QStringLiteral("1.5") << QStringLiteral("1.5");
    QTest::newRow("grouping commas") << 1 << 4 << QString() << 0 << QStringLiteral("1,523.45")
                                     << QStringLiteral("1523.45");
    QTest::newRow("rounded to the box's decimals") << 1 << 4 << QString() << 0 << QStringLiteral("1.23455")
                                                   << QStringLiteral("1.2346");
    QTest::newRow("half away from zero") << 1 << 1 << QString() << 0 << QStringLiteral("-2.25") << QStringLiteral("-2.3");
    // The carry runs through both nines into the whole part, and the result gains a digit: 9.996
    // at two decimals is 10.00.
    QTest::newRow("carry into the whole digits") << 1 << 2 << QString() << 0 << QStringLiteral("9.996")
                                                 << QStringLiteral("10.00");
    // When rounding leaves zero the minus goes as well, so that "-0.0" does not appear.
    QTest::newRow("below one half") << 1 << 1 << QString() << 0 << QStringLiteral("-0.04") << QStringLiteral("0.0");
    // The figure has 19 significant digits, more than a double can carry (about 15 to 17). The
    // expected .3 with the other digits intact comes out only if rounding works on the digits as
    // text.
    QTest::newRow("from its own digits") << 1 << 1 << QString() << 0 << QStringLiteral("12345678901234567.25")
                                         << QStringLiteral("12345678901234567.3");
    // Without decimals the typed ones stay, for the box to round the whole
    // figure when left: a piece rounded alone would be another figure.
    QTest::newRow("whole box keeps typed decimals") << 1 << 0 << QString() << 0 << QStringLiteral("12.6")
                                                    << QStringLiteral("12.6");
    QTest::newRow("whole box, decimals after its digits") << 1 << 0 << QStringLiteral("12") << 2
                                                          << QStringLiteral(".6") << QStringLiteral(".6");
    QTest::newRow("whole box, a point alone") << 1 << 0 << QStringLiteral("50") << 2 << QStringLiteral(".")
                                              << QStringLiteral(".");
    QTest::newRow("whole box, no second point") << 1 << 0 << QStringLiteral("50.5") << 4 << QStringLiteral(".")
                                                << QString();
    QTest::newRow("second point dropped") << 1 << 2 << QString() << 0 << QStringLiteral("1.2.3")
                                          << QStringLiteral("1.23");
    // The box has its point already and 3.5 brings another, so the whole piece is refused.
    // Dropping just the point would slip in 35, a different figure.
    QTest::newRow("no second point in the box") << 1 << 2 << QStringLiteral("12.00") << 2
                                                << QStringLiteral("3.5") << QString();
    // One digit behind the point is let through although the box shows both its decimals. Cutting
    // the surplus afterwards is the work of LiveFormat, as its "surplus decimal cut" row shows.
    QTest::newRow("digits beside the box's point") << 1 << 2 << QStringLiteral("12.00") << 3
                                                   << QStringLiteral("5") << QStringLiteral("5");
}

void TestRules::cleanNumberAndControls()
{
    QCOMPARE(textrules::CleanNumberText(QStringLiteral("1x2")), QStringLiteral("12"));
    QCOMPARE(textrules::CleanNumberText(QStringLiteral("1,234")), QStringLiteral("1,234"));
    QCOMPARE(textrules::CleanNumberText(QStringLiteral("-3.5원")), QStringLiteral("-3.5"));
    QCOMPARE(textrules::CleanNumberText(QStringLiteral("1.2.3")), QStringLiteral("1.23"));
    // Text that has something in it but no digit becomes "0", while an empty text stays empty in
    // the next check. Callers can so tell a box that was cleared from one that was given nonsense.
    QCOMPARE(textrules::CleanNumberText(QStringLiteral("x-")), QStringLiteral("0"));
    QCOMPARE(textrules::CleanNumberText(QString()), QString());
    const QString memo = QStringLiteral("a\tb\r\nc") + QChar(27) + QChar(127);
    // With true the tab and the line break survive, and CR LF comes back as a single LF. With
    // false both go, along with the characters 27 and 127 that are dropped either way.
    QCOMPARE(textrules::StripControlChars(memo, true), QStringLiteral("a\tb\nc"));
    QCOMPARE(textrules::StripControlChars(memo, false), QStringLiteral("abc"));
}

void TestRules::pasteFilter()
{
    QFETCH(int, kind);
    QFETCH(int, decimals);
    QFETCH(QString, current);
    QFETCH(int, at);
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    // Just the kind, the box's text, the position, the piece and the decimals vary by row; the
    // remaining arguments are the same for the whole table.
    QCOMPARE(textrules::FilterInsert(kind, 0, current, at, 0, pasted, nullptr, decimals), kept);
}

// 15 March 2024 is a Friday, and weeks run from Sunday to Saturday: this week is the 10th to the
// 16th, and the presets for other weeks shift that span by seven days a step.
void TestRules::presets_data()
{
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const QDate fri(2024, 3, 15);
    QTest::newRow("지지난주") << fri << 4 << QStringLiteral("2024-02-25") << QStringLiteral("2024-03-02");
    QTest::newRow("지난주") << fri << 5 << QStringLiteral("2024-03-03") << QStringLiteral("2024-03-09");
    QTest::newRow("이번주") << fri << 6 << QStringLiteral("2024-03-10") << QStringLiteral("2024-03-16");
    QTest::newRow("다음주") << fri << 7 << QStringLiteral("2024-03-17") << QStringLiteral("2024-03-23");
    QTest::newRow("지난달 leap") << fri << 9 << QStringLiteral("2024-02-01") << QStringLiteral("2024-02-29");
    // The start lies a number of days back, not a calendar month: 30 days before 15 March is 14
    // February in this leap year. The next two rows fit 90 and 365 days in the same way.
    QTest::newRow("최근1개월") << fri << 22 << QStringLiteral("2024-02-14") << QStringLiteral("2024-03-15");
    QTest::newRow("최근3개월") << fri << 24 << QStringLiteral("2023-12-16") << QStringLiteral("2024-03-15");
    QTest::newRow("최근1년") << fri << 26 << QStringLiteral("2023-03-16") << QStringLiteral("2024-03-15");
    // A Sunday opens its own week. Qt numbers Sunday as day 7, so counting back by dayOfWeek()
    // without special care would land in the week before.
    QTest::newRow("이번주 on sunday") << QDate(2024, 3, 17) << 6 << QStringLiteral("2024-03-17")
                                   << QStringLiteral("2024-03-23");
    QTest::newRow("지지난달 across year") << QDate(2024, 1, 10) << 8 << QStringLiteral("2023-11-01")
                                     << QStringLiteral("2023-11-30");
    QTest::newRow("지난달 across year") << QDate(2024, 1, 10) << 9 << QStringLiteral("2023-12-01")
                                    << QStringLiteral("2023-12-31");
    // 10 January 2024 is a Wednesday in the week that starts on the 7th, so the week before it
    // begins in the old year.
    QTest::newRow("지난주 across year") << QDate(2024, 1, 10) << 5 << QStringLiteral("2023-12-31")
                                    << QStringLiteral("2024-01-06");
    QTest::newRow("다음달 across year") << QDate(2024, 12, 31) << 11 << QStringLiteral("2025-01-01")
                                    << QStringLiteral("2025-01-31");
    QTest::newRow("내일") << QDate(2024, 12, 31) << 3 << QStringLiteral("2025-01-01") << QStringLiteral("2025-01-01");
    // Quarters and halves belong to the year of today and may lie wholly ahead of it, as here for
    // a day in March.
    QTest::newRow("2분기") << fri << 17 << QStringLiteral("2024-04-01") << QStringLiteral("2024-06-30");
    QTest::newRow("후반기") << fri << 21 << QStringLiteral("2024-07-01") << QStringLiteral("2024-12-31");
}

void TestRules::presets()
{
    QFETCH(QDate, today);
    QFETCH(int, k);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const auto p = datelogic::Preset(k, today);
    QCOMPARE(p.first, start);
    QCOMPARE(p.second, end);
}

// In these rows an even j moves back and an odd one forward, with a unit for each pair: 2 for a
// week, 4 and 5 for months, 6 and 7 for years, 8 for a quarter, 11 for a half year.
void TestRules::arrows_data()
{
    QTest::addColumn<int>("j");
    QTest::addColumn<QString>("s");
    QTest::addColumn<QString>("e");
    QTest::addColumn<QString>("ns");
    QTest::addColumn<QString>("ne");
    // Each end moves from its own month and then widens to the month's edge: 15 January gives 1
    // February, and 10 February gives 31 March. The period may therefore change its length.
    QTest::newRow("month forward") << 5 << QStringLiteral("2024-01-15") << QStringLiteral("2024-02-10")
                                   << QStringLiteral("2024-02-01") << QStringLiteral("2024-03-31");
    QTest::newRow("month back") << 4 << QStringLiteral("2024-01-15") << QStringLiteral("2024-02-10")
                                << QStringLiteral("2023-12-01") << QStringLiteral("2024-01-31");
    QTest::newRow("quarter back") << 8 << QStringLiteral("2024-01-01") << QStringLiteral("2024-03-31")
                                  << QStringLiteral("2023-10-01") << QStringLiteral("2023-12-31");
    QTest::newRow("half year forward") << 11 << QStringLiteral("2024-01-01") << QStringLiteral("2024-06-30")
                                       << QStringLiteral("2024-07-01") << QStringLiteral("2024-12-31");
    QTest::newRow("week back") << 2 << QStringLiteral("2024-03-10") << QStringLiteral("2024-03-16")
                               << QStringLiteral("2024-03-03") << QStringLiteral("2024-03-09");
    // The year arrows keep day and month instead of widening. 29 February does not exist in 2025,
    // so both ends fall back to the 28th.
    QTest::newRow("29 Feb into a common year") << 7 << QStringLiteral("2024-02-29") << QStringLiteral("2024-02-29")
                                               << QStringLiteral("2025-02-28") << QStringLiteral("2025-02-28");
    QTest::newRow("year back keeps day") << 6 << QStringLiteral("2024-03-31") << QStringLiteral("2024-12-31")
                                         << QStringLiteral("2023-03-31") << QStringLiteral("2023-12-31");
}

void TestRules::arrows()
{
    QFETCH(int, j);
    QFETCH(QString, s);
    QFETCH(QString, e);
    QFETCH(QString, ns);
    QFETCH(QString, ne);
    const auto p = datelogic::Arrow(j, s, e);
    QCOMPARE(p.first, ns);
    QCOMPARE(p.second, ne);
}

void TestRules::moveDay_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("out");
    QTest::newRow("leap up") << QStringLiteral("2024-02-28") << 1 << QStringLiteral("2024-02-29");
    QTest::newRow("year end") << QStringLiteral("2024-12-31") << 1 << QStringLiteral("2025-01-01");
    QTest::newRow("down into feb") << QStringLiteral("2024-03-01") << -1 << QStringLiteral("2024-02-29");
    QTest::newRow("down year") << QStringLiteral("2025-01-01") << -1 << QStringLiteral("2024-12-31");
    // An empty box gives today itself and not today plus the step; the step counts from the next
    // press on.
    QTest::newRow("empty gives today") << datelogic::Placeholder() << 1 << QStringLiteral("2026-12-14");
    // A half-typed date comes back as it stands, so the day arrows can't wipe out what the user is
    // still entering.
    QTest::newRow("partial stays") << QStringLiteral("2024-05-__") << 1 << QStringLiteral("2024-05-__");
}

void TestRules::moveDay()
{
    QFETCH(QString, box);
    QFETCH(int, step);
    QFETCH(QString, out);
    QCOMPARE(datelogic::MoveDay(box, step, QDate(2026, 12, 14)), out);
}

void TestRules::recognise_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("short parts") << QStringLiteral("2024-3-5") << QStringLiteral("2024-03-05");
    QTest::newRow("slashes") << QStringLiteral("2024/03/05") << QStringLiteral("2024-03-05");
    QTest::newRow("no leap day") << QStringLiteral("2023-02-29") << QString();
    QTest::newRow("text") << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestRules::recognise()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // Recognise hands over a date and ToText turns it back into text, so a date that can't be
    // recognised shows up here as an empty string.
    QCOMPARE(datelogic::ToText(datelogic::Recognise(in)), out);
}

// The cut falls two characters before the mark, which removes the blank and the bracket in front
// of it. In the first row the mark starts at index 10 and 8 characters remain.
void TestRules::cutBeforeMark_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("cut");
    QTest::newRow("report caption") << QStringLiteral("[토반]차량현황 (FR31015)") << QStringLiteral("FR31015")
                                    << QStringLiteral("[토반]차량현황");
    QTest::newRow("caption with a blank inside") << QStringLiteral("계속검사 만기현황 (FR31035)")
                                                 << QStringLiteral("FR31035") << QStringLiteral("계속검사 만기현황");
    QTest::newRow("mark absent") << QStringLiteral("abc") << QStringLiteral("x") << QStringLiteral("abc");
    // At index 1 there are no two characters to take off, so the result is empty and not a
    // negative length. A mark at index 0 behaves the same way.
    QTest::newRow("mark second") << QStringLiteral("abc") << QStringLiteral("b") << QString();
    QTest::newRow("mark first") << QStringLiteral("abc") << QStringLiteral("a") << QString();
}

void TestRules::cutBeforeMark()
{
    QFETCH(QString, source);
    QFETCH(QString, mark);
    QFETCH(QString, cut);
    QCOMPARE(CutBeforeMark(source, mark), cut);
}

// This main makes a QCoreApplication with no GUI, so the tests run without a display; a test that
// creates a widget can't go in this program.
QTEST_GUILESS_MAIN(TestRules)
#include "test_rules.moc"
