// Keystroke tests of the input controls under the offscreen platform: typed
// input, leave checks, Enter and arrow movement, calendar and preset pickers.
#include "controlform.h"
#include "fakeseams.h"
#include "textentry.h"
#include "frmcalendar.h"
#include "frmeasydate.h"
#include "ucfindbox.h"
#include "znbase.h"
#include "zncombo.h"
#include "zndate.h"
#include "znterm.h"
#include "zntext.h"
#include "znmemo.h"

#include <QCalendarWidget>
#include <QTextCursor>
#include <QTimer>
#include <QDrag>
#include <QElapsedTimer>
#include <QLabel>
#include <QLibraryInfo>
#include <QTranslator>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Typed characters outside ASCII (Hangul) as key events carrying their text.
void typeText(QWidget* w, const QString& text)
{
    // Each character goes out as one press and one release with key code 0, so the receiver can go
    // by the event's text alone. sendEvent returns after the event has been handled, so the caller
    // can read the box straight away. A character outside the basic plane would arrive as two
    // separate halves.
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    }
}
void settle()
{
    // The second pass is for events that handlers posted during the first, such as a focus change
    // put off until the key event is finished.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
// A number box holding "0", as a dialog shows an empty figure.
ZnText* numberBox(bool separators = false, int decimals = 0, int maxLen = 0)
{
    // The text is set last, when kind, separators and decimals already apply, so the "0" is shaped
    // by them: with separators and four decimals it shows as 0.0000. The box has no parent yet;
    // callers hand it to a Form. A maxLen of 0 leaves the length unlimited.
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(separators);
    t->SetDecPlace(decimals);
    t->SetMaxLength(maxLen);
    t->SetText(QStringLiteral("0"));
    return t;
}

// Tab from the form's first box into box, as a hand goes there (its text all selected).
bool tabInto(Form& f, QLineEdit* box)
{
    // Starting from f.before makes the Tab arrive in the box wherever the focus was earlier. The
    // result must be wrapped in QVERIFY by the caller, because a QVERIFY in here would end just
    // the helper and not the test.
    f.before->setFocus();
    QTest::keyClick(f.before, Qt::Key_Tab);
    return box->hasFocus();
}
}  // namespace

// Each slot builds its own TestEnv before the controls, so that the environment is destroyed after
// them. Through it a test reads the message boxes shown (messages), queues answers for dialogs
// before they open (modal) and sets the current time (clock). Where no time is set, the tests
// count on 14 December 2026. Most tests put the control in a Form between two other boxes, before
// and after, so that leaving it in either direction can be checked.
class TestWidgets : public QObject {
    Q_OBJECT
private slots:
    void numberBoxTyping();
    void numberBoxDecimals();
    void numberMinusOnlyInFront();
    void numberPaste_data();
    void numberPaste();
    void numberRange_data();
    void numberRange();
    void numberLeaveNormalises_data();
    void numberLeaveNormalises();
    void enterAndArrowsMove();
    void autoTabOffConsumesEnter();
    void keyPressCancelByForm();
    void byteLimitHangul();
    void leaveLengthMessage();
    void leaveTelAndTime();
    void focusEffectAndDisabledLook();
    void convertCase();
    void comboItems();
    void comboKeys();
    void dateTextWrite_data();
    void dateTextWrite();
    void dateEntryFillsToday();
    void dateLeaveCheckVetoes();
    void dateTypeOver();
    void dateAutoTabOffEnter();
    void dateCalendarPick();
    void dateCalendarRefusedWhilePartial();
    void dateAdvSpinner();
    void dateKeepsStoredText_data();
    void dateKeepsStoredText();
    void termMethodsAndMoves();
    void termPresetPicker();
    void easyDateArrowsAndBold();
    void calendarAnswers();
    void fitInside_data();
    void fitInside();
    void pickersStayOnScreen_data();
    void pickersStayOnScreen();
    void storedSettingsRoundTrip();
    void dateClickStartsAtFirstDigit_data();
    void dateClickStartsAtFirstDigit();
    void numberTextFromCode_data();
    void numberTextFromCode();
    void controlCharsDropped_data();
    void controlCharsDropped();
    void deletedWithFocusRunsNoHandler_data();
    void deletedWithFocusRunsNoHandler();
    void deleteKeyDeletes_data();
    void deleteKeyDeletes();
    void clickEntrySelectsAll_data();
    void clickEntrySelectsAll();
    void numberBoxRightAligned();
    void numberPasteWithinLength_data();
    void numberPasteWithinLength();
    void filteredPasteKeepsSelection_data();
    void filteredPasteKeepsSelection();
    void numberBoxShowsWholeFigure_data();
    void numberBoxShowsWholeFigure();
    void narrowNumberBoxShowsLeadingDigits_data();
    void narrowNumberBoxShowsLeadingDigits();
    void fastDragOutOfMemoEnds();
    void refusedDropLeavesSource_data();
    void refusedDropLeavesSource();
    void leftoverZeroAfterHome_data();
    void leftoverZeroAfterHome();
    void menuPasteInKorean();
    void pointTypedIntoWholeBox_data();
    void pointTypedIntoWholeBox();
    void figureSetByCodeKeptThroughTab();
    void pointTypedOverSelectedPoint_data();
    void pointTypedOverSelectedPoint();
    void storedFigureKeepsFinerDigits();
    void leftoverZeroBeforeLength_data();
    void leftoverZeroBeforeLength();
    void middleClickPastesOneFigure_data();
    void middleClickPastesOneFigure();
};

void TestWidgets::numberBoxTyping()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    Form f(t);
    t->txtBox()->setFocus();
    int changes = 0;
    // Four keys alone account for four signals. The fifth comes from the comma that the box puts
    // in after the 4, which changes the text once more.
    connect(t, &ZnText::Change, [&] { ++changes; });
    QTest::keyClicks(t->txtBox(), QStringLiteral("1234"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("1,234"));
    QCOMPARE(t->txtBox()->cursorPosition(), 5);
    QCOMPARE(t->Text(), QStringLiteral("1234"));
    QVERIFY(changes >= 5);  // the correction raises Change twice
    QVERIFY(t->bChanged());
    // Backspace turns "1,234" into "1,23"; the box then drops the comma and moves the caret back
    // from 4 to 3, so it still stands behind the last digit.
    QTest::keyClick(t->txtBox(), Qt::Key_Backspace);
    QCOMPARE(t->txtBox()->text(), QStringLiteral("123"));
    QCOMPARE(t->txtBox()->cursorPosition(), 3);
    QTest::keyClicks(t->txtBox(), QStringLiteral("x"));  // refused
    QCOMPARE(t->txtBox()->text(), QStringLiteral("123"));
}

void TestWidgets::numberBoxDecimals()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetDecPlace(2);
    Form f(t);
    t->txtBox()->setFocus();
    // After the first digit the box already shows both decimals, with the caret before the point.
    // That is why 234 continues the whole part below.
    QTest::keyClicks(t->txtBox(), QStringLiteral("1"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("1.00"));
    QCOMPARE(t->txtBox()->cursorPosition(), 1);
    QTest::keyClicks(t->txtBox(), QStringLiteral("234"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("1,234.00"));
    // The box has a point already, so this key steps over it and adds none. The 5 and the 6 then
    // push the zeros out at the end, one each.
    QTest::keyClick(t->txtBox(), Qt::Key_Period);
    QTest::keyClicks(t->txtBox(), QStringLiteral("56"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("1,234.56"));
    // The caret is behind the last decimal, so there is no digit left to push out and the 7 itself
    // is dropped.
    QTest::keyClicks(t->txtBox(), QStringLiteral("7"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("1,234.56"));
    QCOMPARE(t->Text(), QStringLiteral("1234.56"));
    // A negative number of decimals is answered with a message and stored as 0, not as the value
    // set before, which was 2.
    t->SetDecPlace(-1);
    QVERIFY(env.messages.saw(QStringLiteral("음수는 설정할 수 없습니다.")));
    QCOMPARE(t->DecPlace(), 0);
}

// The limit itself is allowed in both directions. What the rows tell apart is the answer: a key
// that passes it is dropped silently, while a paste, or a key that passes it just through
// rounding, brings up the message box.
void TestWidgets::numberRange_data()
{
    QTest::addColumn<QString>("held");  // the box's figure, all selected on entering
    QTest::addColumn<bool>("paste");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("message");
    // The keystroke that would pass ±999,999,999,999 is refused, the rest stays.
    QTest::newRow("typed, twenty digits") << QString() << false << 0 << QStringLiteral("12345678901234567890")
                                          << QStringLiteral("123,456,789,012") << false;
    QTest::newRow("typed, at the limit") << QString() << false << 0 << QStringLiteral("999999999999")
                                         << QStringLiteral("999,999,999,999") << false;
    // Fourteen nines are typed after the minus. The first twelve fit, the last two are refused one
    // at a time, and the minus does not use up a digit.
    QTest::newRow("typed, negative") << QString() << false << 0 << QStringLiteral("-99999999999999")
                                     << QStringLiteral("-999,999,999,999") << false;
    // The box has two decimals, so it shows .00 after the twelfth nine. The 5 would make the
    // figure 999,999,999,999.50, above the limit, and is refused without changing the zeros.
    QTest::newRow("typed, a decimal past the limit") << QString() << false << 2 << QStringLiteral("999999999999.5")
                                                     << QStringLiteral("999,999,999,999.00") << false;
    QTest::newRow("typed, decimals below the limit") << QString() << false << 2 << QStringLiteral("999999999998.5")
                                                     << QStringLiteral("999,999,999,998.50") << false;
    // Without decimals the figure counts as the box rounds it when left: a
    // key past only once rounded is refused with the box, as its paste is.
    QTest::newRow("typed, rounded past the limit") << QString() << false << 0 << QStringLiteral("999999999999.5")
                                                   << QStringLiteral("999,999,999,999.") << true;
    // Rounding goes away from zero, so -999999999999.5 would become -1,000,000,000,000 and pass
    // the lower limit.
    QTest::newRow("typed, negative rounded past it") << QString() << false << 0 << QStringLiteral("-999999999999.5")
                                                     << QStringLiteral("-999,999,999,999.") << true;
    QTest::newRow("typed, rounded within the limit") << QString() << false << 0 << QStringLiteral("999999999999.4")
                                                     << QStringLiteral("999,999,999,999.4") << false;
    QTest::newRow("pasted, rounded past the limit") << QString() << true << 0 << QStringLiteral("999999999999.5")
                                                    << QString() << true;
    // Pasted decimals are rounded at once, so the .4 is gone from the box here, while the typed
    // one in the row above stays visible until the box is left.
    QTest::newRow("pasted, rounded within the limit") << QString() << true << 0 << QStringLiteral("999999999999.4")
                                                      << QStringLiteral("999,999,999,999") << false;
    // Typing over the selected figure replaces it: what counts is the figure the key leaves.
    QTest::newRow("typed over the selected limit") << QStringLiteral("999999999999") << false << 0
                                                   << QStringLiteral("5") << QStringLiteral("5") << false;
    // A paste that would pass it is refused whole, with the box.
    QTest::newRow("pasted, twenty digits") << QString() << true << 0 << QStringLiteral("12345678901234567890") << QString()
                                           << true;
    QTest::newRow("pasted, at the limit") << QString() << true << 0 << QStringLiteral("999,999,999,999")
                                          << QStringLiteral("999,999,999,999") << false;
    QTest::newRow("pasted, negative at the limit") << QString() << true << 0 << QStringLiteral("-999999999999")
                                                   << QStringLiteral("-999,999,999,999") << false;
    QTest::newRow("pasted over the selected limit") << QStringLiteral("999999999999") << true << 0
                                                    << QStringLiteral("7") << QStringLiteral("7") << false;
    QTest::newRow("pasted, negative past it") << QString() << true << 0 << QStringLiteral("-1000000000000") << QString() << true;
}

void TestWidgets::numberRange()
{
    QFETCH(QString, held);
    QFETCH(bool, paste);
    QFETCH(int, decimals);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(bool, message);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetDecPlace(decimals);
    // The figure goes in before the box gets the focus, because entering selects the whole text. A
    // figure set later would not be selected, and the rows that type over the limit would add to
    // it instead.
    t->SetText(held);
    Form f(t);
    t->txtBox()->setFocus();
    if (paste) {
        QGuiApplication::clipboard()->setText(input);
        QTest::keySequence(t->txtBox(), QKeySequence::Paste);
    } else {
        QTest::keyClicks(t->txtBox(), input);
    }
    QCOMPARE(t->txtBox()->text(), shown);
    // The message is compared in both directions, so a row also fails when a box appears that it
    // does not expect. The count after it rules out a second box or one with another text.
    QCOMPARE(env.messages.saw(QStringLiteral("값이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.")), message);
    QCOMPARE(env.messages.shown.size(), message ? 1 : 0);
}

void TestWidgets::numberMinusOnlyInFront()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    Form f(t);
    t->txtBox()->setFocus();
    QTest::keyClicks(t->txtBox(), QStringLiteral("-"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("-"));
    // The first minus opened the figure; this one comes behind digits and is refused, while the 3
    // after it is taken.
    QTest::keyClicks(t->txtBox(), QStringLiteral("12-3"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("-123"));
    QTest::keyClicks(t->txtBox(), QStringLiteral("4"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("-1,234"));
    // A pasted figure's minus goes in front too, or the paste is refused.
    t->txtBox()->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("-5"));
    QTest::keySequence(t->txtBox(), QKeySequence::Paste);
    QCOMPARE(t->txtBox()->text(), QStringLiteral("-5"));
    // The caret stands behind "-5" after the first paste, so a second one would place a minus
    // inside the figure. It is refused whole, with the message, and the 5 is not let in alone.
    QTest::keySequence(t->txtBox(), QKeySequence::Paste);
    QCOMPARE(t->txtBox()->text(), QStringLiteral("-5"));
    QVERIFY(env.messages.saw(QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다.")));
}

void TestWidgets::numberPaste_data()
{
    // This column holds a testkeys::Entry as a number, because the test turns it back with a cast.
    QTest::addColumn<int>("route");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("said");  // the box shown, empty for none
    const QString range = QStringLiteral("값이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
    const QString noFigure = QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다.");
    // Holding the cases in an array lets the same figures run over each route, 16 figures by 4
    // routes, so no route can treat a paste differently without a row failing.
    struct Case {
        const char* name;
        int decimals;
        QString pasted, shown, value, said;
    };
    // Pasted or dropped: one figure, as the number cells take it, or nothing, with a word.
    const Case figures[] = {
        {"past the range", 0, QStringLiteral("12345678901234567890"), QString(), QString(), range},
        {"decimals kept", 4, QStringLiteral("1.5"), QStringLiteral("1.5000"), QStringLiteral("1.5000"), {}},
        {"grouped figure", 4, QStringLiteral("1,523.45"), QStringLiteral("1,523.4500"),
         QStringLiteral("1523.4500"), {}},
        {"ungrouped figure", 4, QStringLiteral("1523.45"), QStringLiteral("1,523.4500"),
         QStringLiteral("1523.4500"), {}},
        {"more decimals than the box", 4, QStringLiteral("0.12345"), QStringLiteral("0.1235"),
         QStringLiteral("0.1235"), {}},
        {"whole-number box rounds", 0, QStringLiteral("12.6"), QStringLiteral("13"), QStringLiteral("13"), {}},
        {"rounded past the range", 0, QStringLiteral("999999999999.5"), QString(), QString(), range},
        {"a copied cell's line end", 0, QStringLiteral("1,234\r\n"), QStringLiteral("1,234"), QStringLiteral("1234"), {}},
        {"negative", 2, QStringLiteral("-3.456"), QStringLiteral("-3.46"), QStringLiteral("-3.46"), {}},
        {"letter inside", 0, QStringLiteral("1x2"), QString(), QString(), noFigure},
        {"letters", 0, QStringLiteral("abc"), QString(), QString(), noFigure},
        {"exponent", 0, QStringLiteral("1e3"), QString(), QString(), noFigure},
        {"no grouping by threes", 0, QStringLiteral("12,34"), QString(), QString(), noFigure},
        {"two cells of a sheet", 0, QStringLiteral("3\n4"), QString(), QString(), noFigure},
        {"two lines", 0, QStringLiteral("12\r\n34"), QString(), QString(), noFigure},
        {"two points", 2, QStringLiteral("1.2.3"), QString(), QString(), noFigure},
    };
    // The index in this array becomes the route, so the names have to stand in the order of
    // testkeys::Entry. A wrong order would still run but put the wrong name on a failing row.
    const char* routes[] = {"Ctrl+V", "Shift+Insert", "menu", "drop"};
    for (int r = 0; r < 4; ++r)
        for (const Case& c : figures)
            QTest::addRow("%s, %s", routes[r], c.name) << r << c.decimals << c.pasted << c.shown << c.value << c.said;
    // An input method's commit is typing: what the keys would refuse falls away with a beep.
    const int composed = int(testkeys::Entry::Compose);
    // The same "1x2" that a paste refuses comes out as 12 here, since a commit counts as keys
    // pressed one after the other and just the letter is dropped.
    QTest::addRow("input method, letters dropped") << composed << 0 << QStringLiteral("1x2") << QStringLiteral("12")
                                                   << QStringLiteral("12") << QString();
    QTest::addRow("input method, decimals rounded") << composed << 4 << QStringLiteral("0.12345")
                                                    << QStringLiteral("0.1235") << QStringLiteral("0.1235") << QString();
    // A commit that passes the range is refused whole with the message. Keys pressed singly behave
    // otherwise: there the first twelve digits stay.
    QTest::addRow("input method, past the range") << composed << 0 << QStringLiteral("12345678901234567890")
                                                  << QString() << QString() << range;
}

void TestWidgets::numberPaste()
{
    QFETCH(int, route);
    QFETCH(int, decimals);
    QFETCH(QString, pasted);
    QFETCH(QString, shown);
    QFETCH(QString, value);
    QFETCH(QString, said);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetDecPlace(decimals);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    // This one call covers the various ways in, so the checks below can be the same for each. The
    // focus must already be in the box, as it is for a user who pastes.
    testkeys::enterBy(box, testkeys::Entry(route), pasted);
    QCOMPARE(box->text(), shown);
    // Text() gives the value without separators, while the box shows them, so "1,234" on the
    // screen is compared with "1234" here.
    QCOMPARE(t->Text(), value);
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
}

// These texts are put straight into the line edit and then left by Tab. They cover what leaving
// has to turn into a figure: nothing at all, a sign alone, letters behind digits and zeros in
// front.
void TestWidgets::numberLeaveNormalises_data()
{
    QTest::addColumn<bool>("separators");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("empty") << false << QString() << QStringLiteral("0");
    QTest::newRow("lone minus") << false << QStringLiteral("-") << QStringLiteral("0");
    QTest::newRow("empty with decimals") << true << QString() << QStringLiteral("0.00");
    QTest::newRow("set from outside") << false << QStringLiteral("12abc") << QStringLiteral("12");
    QTest::newRow("valid stays") << false << QStringLiteral("-45") << QStringLiteral("-45");
    QTest::newRow("leading zero") << false << QStringLiteral("013") << QStringLiteral("13");
    QTest::newRow("leading zero, negative") << false << QStringLiteral("-02") << QStringLiteral("-2");
}

void TestWidgets::numberLeaveNormalises()
{
    QFETCH(bool, separators);
    QFETCH(QString, text);
    QFETCH(QString, shown);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(separators);
    // The separators column also switches on two decimals, which is why its row expects 0.00 and
    // not 0.
    if (separators) t->SetDecPlace(2);
    Form f(t);
    t->txtBox()->setFocus();
    // The text goes to the inner line edit, not through ZnText::SetText, which would clean it
    // right away. So "12abc" really stands in the box until the Tab.
    t->txtBox()->setText(text);
    QTest::keyClick(t->txtBox(), Qt::Key_Tab);
    QVERIFY(f.after->hasFocus());
    QCOMPARE(t->txtBox()->text(), shown);
}

// Enter and Down go to the next box, Up to the one before. The focus is checked after settle so
// that a move posted to the event loop has been carried out by then.
void TestWidgets::enterAndArrowsMove()
{
    TestEnv env;
    auto* t = new ZnText;
    Form f(t);
    t->txtBox()->setFocus();
    QTest::keyClick(t->txtBox(), Qt::Key_Return);
    settle();
    QVERIFY(f.after->hasFocus());
    t->txtBox()->setFocus();
    QTest::keyClick(t->txtBox(), Qt::Key_Up);
    settle();
    QVERIFY(f.before->hasFocus());
    t->txtBox()->setFocus();
    QTest::keyClick(t->txtBox(), Qt::Key_Down);
    settle();
    QVERIFY(f.after->hasFocus());
}

void TestWidgets::autoTabOffConsumesEnter()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetAutoTab(false);
    Form f(t);
    t->txtBox()->setFocus();
    bool returned = false;
    // QLineEdit emits returnPressed when it receives Enter. With AutoTab off the key has to be
    // swallowed before it gets there, so the signal must stay out as well as the focus move.
    connect(t->txtBox(), &QLineEdit::returnPressed, [&] { returned = true; });
    QTest::keyClick(t->txtBox(), Qt::Key_Return);
    QTest::keyClick(t->txtBox(), Qt::Key_Down);
    settle();
    QVERIFY(t->txtBox()->hasFocus());
    QVERIFY(!returned);
}

void TestWidgets::keyPressCancelByForm()
{
    TestEnv env;
    auto* t = new ZnText;
    Form f(t);
    // The handler receives the key by reference, and writing 0 into it cancels the key. 13 is
    // Enter and 'x' a plain character, so the one connection shows that both kinds of key can be
    // stopped.
    connect(t, &ZnText::KeyPress, [](int& k) {
        if (k == 13 || k == 'x') k = 0;
    });
    t->txtBox()->setFocus();
    QTest::keyClicks(t->txtBox(), QStringLiteral("axb"));
    // AutoTab is on here, so Enter would move on to the next box; that the focus stays is due to
    // the handler alone.
    QTest::keyClick(t->txtBox(), Qt::Key_Return);
    settle();
    QCOMPARE(t->txtBox()->text(), QStringLiteral("ab"));
    QVERIFY(t->txtBox()->hasFocus());
}

void TestWidgets::byteLimitHangul()
{
    TestEnv env;
    auto* t = new ZnText;
    // The length counts bytes, with two for a Hangul syllable: the first syllable fills the box
    // and the second is refused. After the clear, A leaves one byte free, too little for a
    // syllable.
    t->SetMaxLength(2);
    Form f(t);
    t->txtBox()->setFocus();
    typeText(t->txtBox(), QStringLiteral("가나"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("가"));
    t->txtBox()->clear();
    typeText(t->txtBox(), QStringLiteral("A가"));
    QCOMPARE(t->txtBox()->text(), QStringLiteral("A"));  // never half a syllable
    // Keys past the length are refused without a message. The message belongs to leaving a box
    // that holds too much, as the next test shows.
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::leaveLengthMessage()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetMaxLength(5);
    Form f(t);
    t->txtBox()->setFocus();
    // Text set by code may be longer than the length allows, and is measured when the box is left.
    // Four syllables are 8 bytes against 5, so two syllables with 4 bytes remain, since a third
    // would need 6.
    t->SetText(QStringLiteral("가나다라"));
    QTest::keyClick(t->txtBox(), Qt::Key_Tab);
    QCOMPARE(t->Text(), QStringLiteral("가나"));
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.shown[0].title, QStringLiteral("입력길이 초과"));
    QVERIFY(env.messages.last().contains(QStringLiteral("현재 입력된 길이는 8 이며, 최대입력 길이는 5 입니다.")));
    QVERIFY(env.messages.last().endsWith(QStringLiteral("(한글은 한 글자당 길이가 2입니다.)")));
}

void TestWidgets::leaveTelAndTime()
{
    TestEnv env;
    auto* tel = new ZnText;
    tel->SetAcceptType(ZnText::atTelNo);
    Form f(tel);
    tel->txtBox()->setFocus();
    // Just digits are taken while typing. The dashes come in on leaving, so the number can be
    // typed or corrected without stepping over them.
    QTest::keyClicks(tel->txtBox(), QStringLiteral("02-12345678"));  // the dash is refused
    QCOMPARE(tel->txtBox()->text(), QStringLiteral("0212345678"));
    QTest::keyClick(tel->txtBox(), Qt::Key_Tab);
    QCOMPARE(tel->Text(), QStringLiteral("02-1234-5678"));

    tel->SetAcceptType(ZnText::atTime);
    tel->txtBox()->setFocus();
    // The digits of 25:61 are valid as keys, but not as a time. Leaving clears the box and names
    // the time in the message in its hh:mm form, not as it was typed.
    tel->SetText(QStringLiteral("2561"));
    QTest::keyClick(tel->txtBox(), Qt::Key_Tab);
    QCOMPARE(tel->Text(), QString());
    QVERIFY(env.messages.last().startsWith(QStringLiteral("[25:61]는 시간형식이 아닙니다.(00:00~23:59)\r\n")));
}

void TestWidgets::focusEffectAndDisabledLook()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetBackColor(0xC0FFFF);
    t->SetFocusEffect(true);
    Form f(t);
    t->txtBox()->setFocus();
    QCOMPARE(zn::BackColorOf(t->txtBox()), zn::VbColor(zn::kFocusEffectDefault));
    f.after->setFocus();
    // Once the focus is gone the box is expected white, even though another back colour was set
    // above. The same white comes back after the box has been disabled and enabled again.
    QCOMPARE(zn::BackColorOf(t->txtBox()), QColor(Qt::white));
    t->SetEnabled(false);
    QCOMPARE(zn::BackColorOf(t->txtBox()), QColor(224, 224, 224));
    t->SetEnabled(true);
    QCOMPARE(zn::BackColorOf(t->txtBox()), QColor(Qt::white));
}

void TestWidgets::convertCase()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetConvertCase(ZnText::ccUpper);
    Form f(t);
    t->txtBox()->setFocus();
    QTest::keyClicks(t->txtBox(), QStringLiteral("abc"));
    // The text is read while the box still has the focus, so the conversion has to happen key by
    // key and not on leaving.
    QCOMPARE(t->Text(), QStringLiteral("ABC"));
}

void TestWidgets::comboItems()
{
    TestEnv env;
    ZnCombo c;
    // These items get their number from the text in front: "7" gives 7, a text with no number
    // gives 0. The last argument is a second text, the one FindCODE searches and Text2 returns.
    c.AddItem(QStringLiteral("7"), -1, QStringLiteral("a"));
    c.AddItem(QStringLiteral("12"), -1, QStringLiteral("b"));
    c.AddItem(QStringLiteral("가"));
    c.AddItem(QStringLiteral("2.5"), -1, QStringLiteral("b"));
    QCOMPARE(c.ListIndex(), -1);
    QCOMPARE(c.ItemData(0), 7);
    QCOMPARE(c.ItemData(1), 12);
    QCOMPARE(c.ItemData(2), 0);
    QCOMPARE(c.ItemData(3), 2);  // halves to the even neighbour
    // An index outside the list answers 0 and does not fail.
    QCOMPARE(c.ItemData(-2), 0);
    int clicks = 0;
    connect(&c, &ZnCombo::Click, [&] { ++clicks; });
    // Two items carry the second text "b", at 1 and at 3, and the first one is found. With false
    // as the second argument the search raises no Click.
    QCOMPARE(c.FindCODE(QStringLiteral("b"), false), 1);
    QCOMPARE(clicks, 0);
    // Upper and lower case count as different, so "B" is not found. The count of 1 further down
    // shows that this failed search raised no Click either.
    QCOMPARE(c.FindCODE(QStringLiteral("B"), true), -1);
    c.SetListIndex(2);
    QCOMPARE(clicks, 1);
    QCOMPARE(c.Text2(), QString());
    c.SetListIndex(0);
    QCOMPARE(c.Text2(), QStringLiteral("a"));
    // A second text that no item has is still kept and returned, while the selected item stays 0.
    // Text2 can thus differ from the one that belongs to the selected item.
    c.SetText2(QStringLiteral("z"));
    QCOMPARE(c.Text2(), QStringLiteral("z"));
    QCOMPARE(c.ListIndex(), 0);
    QCOMPARE(c.FindItemData(12), 1);
    // A text that is not in the list leaves the selection as it was and does not clear it to -1.
    c.SetText(QStringLiteral("nothing"));
    QCOMPARE(c.ListIndex(), 0);
    c.Clear();
    QCOMPARE(c.ListCount(), 0);
}

void TestWidgets::comboKeys()
{
    TestEnv env;
    auto* c = new ZnCombo;
    c->SetAutoShowItem(false);
    c->AddItem(QStringLiteral("one"));
    c->AddItem(QStringLiteral("two"));
    Form f(c);
    c->setFocus();
    // Right and Left act as a move to the next and the previous box, so a combo can be passed
    // through with the arrow keys alone.
    QTest::keyClick(c, Qt::Key_Right);
    settle();
    QVERIFY(f.after->hasFocus());
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Left);
    settle();
    QVERIFY(f.before->hasFocus());
    // With AutoTab off, Enter has to leave the focus in the combo.
    c->SetAutoTab(false);
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Return);
    settle();
    QVERIFY(c->hasFocus());
    // A KeyDown handler that cancels the key prevents the move.
    c->SetAutoTab(true);
    // The key comes by reference, so writing 0 cancels it. AutoTab was switched on again just
    // before, so nothing but this handler can hold the focus here.
    connect(c, &ZnCombo::KeyDown, [](int& k, int&) { k = 0; });
    QTest::keyClick(c, Qt::Key_Return);
    settle();
    QVERIFY(c->hasFocus());
}

// Text from code is either turned into a full date or becomes empty. A day that does not exist,
// such as 29 February 2023, is not moved to the nearest real one.
void TestWidgets::dateTextWrite_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("padded") << QStringLiteral("2024-3-5") << QStringLiteral("2024-03-05");
    QTest::newRow("no leap day") << QStringLiteral("2023-02-29") << QString();
    QTest::newRow("abc") << QStringLiteral("abc") << QString();
    QTest::newRow("empty") << QString() << QString();
}

void TestWidgets::dateTextWrite()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    TestEnv env;
    ZnDate d;
    QCOMPARE(d.Text(), QString());
    d.SetText(in);
    QCOMPARE(d.Text(), out);
    // No message appears for a bad text set by code; messages are for what a user leaves in the
    // box.
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::dateEntryFillsToday()
{
    TestEnv env;
    auto* d = new ZnDate;
    auto* e = new ZnDate;
    // The two date boxes differ just in this setting, so today being filled into the first and not
    // into the second is due to it alone.
    e->SetAllowEmpty(true);
    // Two date boxes are needed in a row, so the window is built by hand. Adding the boxes to the
    // layout makes them children of w, which deletes them at the end of the test.
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* first = new QLineEdit(&w);
    lay->addWidget(first);
    lay->addWidget(d);
    lay->addWidget(e);
    w.show();
    w.activateWindow();
    // Focus events reach a widget only in the active window, so the test has to wait here before
    // it uses Tab.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    first->setFocus();
    int changes = 0;
    connect(d, &ZnDate::Change, [&] { ++changes; });
    // Entering an empty box that may not stay empty writes today into it. This happens on entry
    // and not on leaving, and Change is raised for it.
    QTest::keyClick(first, Qt::Key_Tab);
    QCOMPARE(d->Text(), QStringLiteral("2026-12-14"));
    QVERIFY(changes > 0);
    QTest::keyClick(d->meDate(), Qt::Key_Tab);
    QVERIFY(e->meDate()->hasFocus());
    QCOMPARE(e->Text(), QString());
    QTest::keyClick(e->meDate(), Qt::Key_Tab);  // an allowed empty date passes
    QVERIFY(!e->meDate()->hasFocus());
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::dateLeaveCheckVetoes()
{
    TestEnv env;
    auto* d = new ZnDate;
    Form f(d);
    d->meDate()->setFocus();
    bool validated = false;
    // The form's handler notes that it was asked. It must not be asked about a date that the box's
    // own check has refused, which the QVERIFY further down confirms.
    connect(d, &ZnDate::Validate, [&](bool&) { validated = true; });
    // setBoxText writes the raw content of the box, as if typed. SetText would not do, because it
    // turns an impossible date into an empty one.
    d->meDate()->setBoxText(QStringLiteral("2024-13-01"));
    QTest::keyClick(d->meDate(), Qt::Key_Tab);
    QVERIFY(d->meDate()->hasFocus());
    QCOMPARE(d->meDate()->boxText(), QStringLiteral("2024-13-01"));  // not replaced by today
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.shown[0].title, QStringLiteral("날짜입력 확인"));
    QCOMPARE(env.messages.last(), QStringLiteral("날짜의 입력형식이 잘못 되었거나,          \r\n존재하지 않는 날짜입니다."));
    QVERIFY(!validated);
    d->meDate()->setBoxText(QStringLiteral("2024-05-__"));
    // Here the focus is moved by a call and not by a key. The check has to catch it too, bring the
    // focus back and show a second message.
    f.after->setFocus();  // a click or any other move is checked too
    QVERIFY(d->meDate()->hasFocus());
    QCOMPARE(env.messages.shown.size(), 2);
    // The form's own Validate handler may keep the focus as well.
    d->meDate()->setBoxText(QStringLiteral("2024-05-17"));
    // Both handlers are now connected and run in the order of connection. The date is valid this
    // time, so the built-in check passes and the form's answer alone keeps the focus.
    connect(d, &ZnDate::Validate, [](bool& cancel) { cancel = true; });
    QTest::keyClick(d->meDate(), Qt::Key_Tab);
    QVERIFY(validated);
    QVERIFY(d->meDate()->hasFocus());
    // An exempt control (a form's close button) is reached without the check.
    auto* close = new QPushButton(&f.w);
    // The button is marked as not causing validation. The box then holds half a date, which was
    // refused a few lines earlier, and still the button must get the focus, or a form with a bad
    // date could not be closed.
    zn::SetCausesValidation(close, false);
    close->show();
    d->meDate()->setBoxText(QStringLiteral("2024-05-__"));
    close->setFocus();
    QVERIFY(close->hasFocus());
}

void TestWidgets::dateTypeOver()
{
    TestEnv env;
    auto* d = new ZnDate;
    Form f(d);
    d->meDate()->setFocus();
    d->SetText(QStringLiteral("2024-05-17"));
    // Position 6 is the second digit of the month in "2024-05-17". The 6 replaces the 5 and the
    // dates's length stays the same, so 05 becomes 06.
    d->meDate()->setCursorPosition(6);
    QTest::keyClicks(d->meDate(), QStringLiteral("6"));
    QCOMPARE(d->Text(), QStringLiteral("2024-06-17"));
    d->meDate()->setBoxText(QString());
    d->meDate()->setCursorPosition(0);
    // Eight digits are typed without dashes. The caret has to step over the two fixed dashes by
    // itself for them to end up as 2024-02-29.
    QTest::keyClicks(d->meDate(), QStringLiteral("20240229"));
    QCOMPARE(d->Text(), QStringLiteral("2024-02-29"));
}

void TestWidgets::dateAutoTabOffEnter()
{
    TestEnv env;
    auto* d = new ZnDate;
    d->SetAutoTab(false);
    Form f(d);
    d->meDate()->setFocus();
    int seen = -1;
    // KeyPress is raised with 13 for Enter even when AutoTab is off, so a form can act on the key
    // itself while the focus stays.
    connect(d, &ZnDate::KeyPress, [&](int& k) { seen = k; });
    QTest::keyClick(d->meDate(), Qt::Key_Return);
    settle();
    QCOMPARE(seen, 13);
    QVERIFY(d->meDate()->hasFocus());
}

void TestWidgets::dateCalendarPick()
{
    TestEnv env;
    auto* d = new ZnDate;
    d->SetAllowEmpty(true);
    Form f(d);
    int changes = 0, clicks = 0;
    connect(d, &ZnDate::Change, [&] { ++changes; });
    connect(d, &ZnDate::DateClick, [&] { ++clicks; });
    // The answer has to be queued before the click, since the click opens the dialog and returns
    // after it has closed. The function gets the dialog in place of a user, and the value it
    // returns stands for the dialog's result.
    env.modal.push([](QDialog* dlg) {  // Esc from an empty box
        dlg->reject();
        return 0;
    });
    QTest::mouseClick(d->cmdCaln(), Qt::LeftButton);
    QCOMPARE(d->Text(), QString());
    // Closing without a choice must leave no trace: no date, no DateClick and no Change.
    QCOMPARE(clicks, 0);
    QCOMPARE(changes, 0);
    d->SetText(QStringLiteral("2024-02-10"));
    // Setting the text by code raises Change itself, so the counter starts again from 0 to count
    // just what the pick causes.
    changes = 0;
    env.modal.push([](QDialog* dlg) {
        auto* cal = qobject_cast<FrmCalendar*>(dlg);
        if (!cal) return 0;
        // The calendar should open on the date in the box. If it does not, the answer gives up
        // without a pick, and the comparison after the click fails.
        if (cal->MonthView1()->selectedDate() != QDate(2024, 2, 10)) return 0;
        // The signal of the calendar is emitted directly, which spares the test from finding the
        // pixel where the 20th is drawn.
        emit cal->MonthView1()->clicked(QDate(2024, 2, 20));
        return 1;
    });
    QTest::mouseClick(d->cmdCaln(), Qt::LeftButton);
    QCOMPARE(d->Text(), QStringLiteral("2024-02-20"));
    QCOMPARE(clicks, 1);
    QVERIFY(changes > 0);
    QVERIFY(d->meDate()->hasFocus());
}

void TestWidgets::dateCalendarRefusedWhilePartial()
{
    TestEnv env;
    auto* d = new ZnDate;
    Form f(d);
    d->meDate()->setFocus();
    d->meDate()->setBoxText(QStringLiteral("2024-05-__"));
    // A half-typed date has to be put right before the calendar may open: the message comes, no
    // dialog is opened and the focus stays in the box.
    QTest::mouseClick(d->cmdCaln(), Qt::LeftButton);
    QVERIFY(env.messages.saw(QStringLiteral("존재하지 않는 날짜입니다.")));
    QVERIFY(env.modal.opened.isEmpty());
    QVERIFY(d->meDate()->hasFocus());
}

void TestWidgets::dateKeepsStoredText_data()
{
    // The action names are matched by the chain of comparisons in the test. What matches none of
    // them ends in the calendar branch, so a misspelt action would open the calendar instead of
    // failing.
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");  // Text() afterwards
    QTest::addColumn<bool>("kept");
    QTest::newRow("entered and left") << "tab" << "2020" << true;
    QTest::newRow("a letter") << "letter" << "2020" << true;
    QTest::newRow("a committed syllable") << "syllable" << "2020" << true;
    QTest::newRow("the calendar closed") << "calendar closed" << "2020" << true;
    // The first digit throws the stored text away and begins an empty date with it. Text() then
    // returns the unfinished form with its underscores, not an empty string.
    QTest::newRow("a digit starts a date") << "digit" << "2___-__-__" << false;
    QTest::newRow("Delete empties it") << "delete" << "" << false;
    QTest::newRow("a pasted date") << "paste" << "2024-03-05" << false;
    // The year alone is no date to count from, so the spinner answers with today, as it does for
    // an empty box.
    QTest::newRow("the spinner from today") << "spin" << "2026-12-14" << false;
    QTest::newRow("a date picked") << "calendar pick" << "2024-02-20" << false;
}

// A stored text that is no date (a year alone) stands as it is, passes the
// leave check and is never replaced by today, until the user starts a date.
void TestWidgets::dateKeepsStoredText()
{
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(bool, kept);
    TestEnv env;
    auto* d = new ZnDateAdv;
    Form f(d);
    // ShowStored takes a text that is no date and shows it unchanged, where SetText would leave
    // the box empty. This is how an old value can be looked at without being lost.
    d->ShowStored(QStringLiteral("2020"));
    QCOMPARE(d->meDate()->boxText(), QStringLiteral("2020"));
    f.before->setFocus();
    QTest::keyClick(f.before, Qt::Key_Tab);
    QVERIFY(d->meDate()->hasFocus());
    // Entering an empty box fills in today; a kept text must stop that, although it is no valid
    // date.
    QCOMPARE(d->Text(), QStringLiteral("2020"));
    if (action == QLatin1String("tab")) {
        QTest::keyClick(d->meDate(), Qt::Key_Tab);
        QVERIFY(f.after->hasFocus());
    } else if (action == QLatin1String("letter")) {
        QTest::keyClicks(d->meDate(), QStringLiteral("a"));
    } else if (action == QLatin1String("syllable")) {
        // A syllable from an input method arrives as a commit and not as a key, so it takes
        // another path into the box than the letter does. Both have to leave the stored text
        // alone.
        QInputMethodEvent ev;
        ev.setCommitString(QStringLiteral("가"));
        QApplication::sendEvent(d->meDate(), &ev);
    } else if (action == QLatin1String("digit")) {
        QTest::keyClicks(d->meDate(), QStringLiteral("2"));
    } else if (action == QLatin1String("delete")) {
        QTest::keyClick(d->meDate(), Qt::Key_Delete);
    } else if (action == QLatin1String("paste")) {
        QGuiApplication::clipboard()->setText(QStringLiteral("2024-03-05"));
        QTest::keyClick(d->meDate(), Qt::Key_V, Qt::ControlModifier);
    } else if (action == QLatin1String("spin")) {
        d->udMvDay()->upButton()->click();
    } else {
        const bool pick = action == QLatin1String("calendar pick");
        // One answer serves both calendar actions. Without a pick it returns 0, as for a calendar
        // that was closed, and the stored text must still be there.
        env.modal.push([pick](QDialog* dlg) {
            auto* cal = qobject_cast<FrmCalendar*>(dlg);
            if (!cal || !pick) return 0;
            emit cal->MonthView1()->clicked(QDate(2024, 2, 20));
            return 1;
        });
        QTest::mouseClick(d->cmdCaln(), Qt::LeftButton);
    }
    QCOMPARE(d->Text(), text);
    // KeepsText tells whether the box still holds the stored text. It has to turn false with the
    // first change by the user, because from then on the usual date checks apply.
    QCOMPARE(d->KeepsText(), kept);
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::dateAdvSpinner()
{
    TestEnv env;
    ZnDateAdv d;
    d.SetAllowEmpty(true);
    d.show();
    // From an empty box the first click gives today, not tomorrow. The clicks after it move by a
    // day, as the leap day below shows.
    d.udMvDay()->upButton()->click();
    QCOMPARE(d.Text(), QStringLiteral("2026-12-14"));
    d.SetText(QStringLiteral("2024-02-28"));
    d.udMvDay()->upButton()->click();
    QCOMPARE(d.Text(), QStringLiteral("2024-02-29"));
    QCOMPARE(d.LastStep(), 1);
    d.meDate()->setBoxText(QStringLiteral("2024-05-__"));
    // Stepping a half-typed date changes nothing, so the digits entered so far are kept.
    d.udMvDay()->downButton()->click();
    QCOMPARE(d.meDate()->boxText(), QStringLiteral("2024-05-__"));
    d.SetEnabled(false);
    // Disabling the control has to reach its parts too, or the spinner and the calendar button
    // could still change the date.
    QVERIFY(!d.udMvDay()->isEnabled() && !d.cmdCaln()->isEnabled() && !d.Enabled());
    // The box gets what the spinner, the button and the margin leave: 1815 - 240 - 285 - 120 =
    // 1170 twips. Each part is converted to pixels by itself, because converting the difference at
    // once could round to another pixel.
    d.resize(zn::TwipsToPxX(1815), zn::TwipsToPxY(390));
    QCOMPARE(d.meDate()->width(), zn::TwipsToPxX(1815) - zn::TwipsToPxX(240) - zn::TwipsToPxX(285)
                                      - zn::TwipsToPxX(120));
}

void TestWidgets::termMethodsAndMoves()
{
    TestEnv env;
    // The clock stands on 15 March 2024 for this test, so the periods below have known ends.
    env.clock.current = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
    auto* t = new ZnTerm;
    Form f(t);
    // The month runs from its first day to today, not to its last day: the end is the 15th and not
    // the 31st.
    t->ThisMonth();
    QCOMPARE(t->Text1(), QStringLiteral("2024-03-01"));
    QCOMPARE(t->Text2(), QStringLiteral("2024-03-15"));
    t->ThisYear();
    QCOMPARE(t->Text1(), QStringLiteral("2024-01-01"));
    t->ToDay();
    QCOMPARE(t->Text1(), QStringLiteral("2024-03-15"));
    // The start is set later than the end, and both are accepted without a message. The control
    // does not put the two in order, so whoever uses the period has to deal with that.
    t->SetText1(QStringLiteral("2024-05-31"));
    t->SetText2(QStringLiteral("2024-05-01"));
    QCOMPARE(t->Text1(), QStringLiteral("2024-05-31"));
    QVERIFY(env.messages.shown.isEmpty());
    t->SetText1(QStringLiteral("abc"));
    QCOMPARE(t->Text1(), QString());
    // Enter in the start box checks it and moves to the end box, then out.
    t->SetText1(QStringLiteral("2024-05-01"));
    t->meDate(0)->setFocus();
    // Inside the control Enter goes from the start box to the end box, and from there it leaves
    // for the next control. Up goes back from the end to the start in the same way.
    QTest::keyClick(t->meDate(0), Qt::Key_Return);
    settle();
    QVERIFY(t->meDate(1)->hasFocus());
    QTest::keyClick(t->meDate(1), Qt::Key_Return);
    settle();
    QVERIFY(f.after->hasFocus());
    t->meDate(1)->setFocus();
    QTest::keyClick(t->meDate(1), Qt::Key_Up);
    settle();
    QVERIFY(t->meDate(0)->hasFocus());
    // The spinner index matches the box index, so this one moves the end date from 1 to 2 May.
    t->udMvDay(1)->upButton()->click();
    QCOMPARE(t->Text2(), QStringLiteral("2024-05-02"));
}

void TestWidgets::termPresetPicker()
{
    TestEnv env;
    env.clock.current = QDateTime(QDate(2024, 3, 15), QTime(9, 0));
    auto* t = new ZnTerm;
    Form f(t);
    int changes = 0, clicks = 0;
    connect(t, &ZnTerm::Change, [&] { ++changes; });
    connect(t, &ZnTerm::DateClick, [&] { ++clicks; });
    env.modal.push([](QDialog* dlg) {
        auto* e = qobject_cast<FrmEasyDate*>(dlg);
        if (!e) return 0;
        // The preset button has the same number as the rule behind it, so 9 gives the whole of
        // February 2024 with its 29 days.
        e->cmdTermCng(9)->click();  // 지난달
        return 1;
    });
    t->cmdAdvn()->click();
    QCOMPARE(t->Text1(), QStringLiteral("2024-02-01"));
    QCOMPARE(t->Text2(), QStringLiteral("2024-02-29"));
    QVERIFY(changes > 0);
    // A preset raises Change but no DateClick, so a form that listens for DateClick alone won't
    // notice it.
    QCOMPARE(clicks, 0);
    QVERIFY(t->meDate(0)->hasFocus());
    env.modal.push([](QDialog* dlg) {
        auto* e = qobject_cast<FrmEasyDate*>(dlg);
        // The picker's own date is changed before it is closed without OK. The period outside must
        // keep its dates, so nothing may be written back while the picker is still open.
        e->SetText1(QStringLiteral("2020-01-01"));
        e->cmdClose()->click();
        return 0;
    });
    t->cmdAdvn()->click();
    QCOMPARE(t->Text1(), QStringLiteral("2024-02-01"));
    t->SetEasyDateShowPos(ZnTerm::esRight);
    // Away from the screen's edges, where nothing holds the picker back.
    f.w.move(QGuiApplication::primaryScreen()->availableGeometry().center() - f.w.rect().center());
    settle();
    QRect placed;
    env.modal.push([&](QDialog* dlg) {
        // The position is read while the dialog is open, since afterwards there is nothing left to
        // measure. The answer 0 closes it without a choice.
        placed = dlg->geometry();
        return 0;
    });
    t->cmdAdvn()->click();
    // Both sides are x plus width, so the picker's right edge meets the control's. QRect::right()
    // would not fit here, as it lies one pixel less than this sum.
    QCOMPARE(placed.x() + placed.width(), t->mapToGlobal(QPoint(0, 0)).x() + t->width());
}

void TestWidgets::easyDateArrowsAndBold()
{
    TestEnv env;
    // 20 May lies in the second quarter and the first half of the year. Buttons 17 and 20 stand
    // for these and are drawn bold to mark the current period, while 18 must not be.
    env.clock.current = QDateTime(QDate(2024, 5, 20), QTime(9, 0));
    FrmEasyDate e;
    QVERIFY(e.cmdTermCng(17)->font().bold());
    QVERIFY(e.cmdTermCng(20)->font().bold());
    QVERIFY(!e.cmdTermCng(18)->font().bold());
    QCOMPARE(FrmEasyDate::PresetCaption(2), QStringLiteral("오늘   日"));
    e.SetText1(QStringLiteral("2024-03-10"));
    e.SetText2(QStringLiteral("2024-03-16"));
    // Arrow 2 steps a week back, both ends by seven days. It changes just the boxes: OK() is still
    // false, and the dates count as chosen after the OK button.
    e.cmdMvDate(2)->click();
    QCOMPARE(e.meDate(0)->boxText(), QStringLiteral("2024-03-03"));
    QCOMPARE(e.meDate(1)->boxText(), QStringLiteral("2024-03-09"));
    QVERIFY(!e.OK());
    // Both boxes now hold something that is no date. The arrow must report this with one message,
    // not one for each box, and the end box is set back to its empty form.
    e.meDate(0)->setBoxText(QStringLiteral("2024-05-__"));
    e.meDate(1)->setBoxText(QStringLiteral("abcd"));
    e.cmdMvDate(1)->click();
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(e.meDate(1)->boxText(), QStringLiteral("____-__-__"));
    // An impossible date is ignored and the earlier one stays. That is the date set through
    // SetText1, not the one the arrow put in the box, since Text1 follows the box only on OK.
    e.SetText1(QStringLiteral("2023-02-29"));
    QCOMPARE(e.Text1(), QStringLiteral("2024-03-10"));
    e.meDate(0)->setBoxText(QStringLiteral("2024-06-01"));
    e.meDate(1)->setBoxText(QStringLiteral("2024-01-01"));
    // OK takes over the dates as they stand in the boxes, even with the start behind the end.
    e.cmdOK()->click();
    QVERIFY(e.OK());
    QCOMPARE(e.Text1(), QStringLiteral("2024-06-01"));
    QCOMPARE(e.Text2(), QStringLiteral("2024-01-01"));
}

void TestWidgets::calendarAnswers()
{
    TestEnv env;
    FrmCalendar c;
    // Before any date is set, the calendar stands on today as the test clock gives it.
    QCOMPARE(c.MonthView1()->selectedDate(), QDate(2026, 12, 14));
    // An impossible date leaves Text() empty, so a caller can't mistake the calendar's highlighted
    // day for an answer.
    c.SetText(QStringLiteral("2023-02-30"));
    QCOMPARE(c.Text(), QString());
    c.SetText(QStringLiteral("2024-02-10"));
    QCOMPARE(c.MonthView1()->selectedDate(), QDate(2024, 2, 10));
    QCOMPARE(c.Text(), QStringLiteral("2024-02-10"));
    // Enter on the day that is already selected has to count as an answer and close the dialog as
    // accepted, with no other day chosen first.
    emit c.MonthView1()->activated(c.MonthView1()->selectedDate());  // Enter at once
    QCOMPARE(c.Text(), QStringLiteral("2024-02-10"));
    QCOMPARE(c.result(), int(QDialog::Accepted));
}

void TestWidgets::storedSettingsRoundTrip()
{
    TestEnv env;
    ZnPropBag bag;
    {
        // The inner block destroys the first box before the second one reads the settings, so
        // whatever the second shows can have come only from the bag.
        ZnText t;
        t.SetAcceptType(ZnText::atNumber);
        t.SetShowSeparate(true);
        t.SetMaxLength(10);
        t.SetText(QStringLiteral("12345"));
        t.WriteProperties(bag);
        QVERIFY(!bag.contains(QStringLiteral("AutoTab")));  // defaults need not be written
    }
    ZnText u;
    u.ReadProperties(bag);
    // The stored number is shown with its separator, so the kind and the separator setting have to
    // be in force by the time the text is shown.
    QCOMPARE(u.txtBox()->text(), QStringLiteral("12,345"));
    QVERIFY(u.txtBox()->alignment() & Qt::AlignRight);
    QCOMPARE(u.MaxLength(), 10);
    ZnPropBag empty;
    ZnText n;
    n.SetAcceptType(ZnText::atNumber);
    ZnPropBag numberBag;
    // The bag holds the kind alone, 1 for a number, and no text. A number box then has to show
    // "0", while the date box below stays empty with nothing stored.
    numberBag.insert(QStringLiteral("AcceptType"), 1);
    n.ReadProperties(numberBag);
    QCOMPARE(n.txtBox()->text(), QStringLiteral("0"));
    ZnDate d;
    d.ReadProperties(empty);
    QCOMPARE(d.Text(), QString());
    ZnTerm term;
    ZnPropBag tb;
    tb.insert(QStringLiteral("Text1"), QStringLiteral("2004-01-01"));
    term.ReadProperties(tb);
    QCOMPARE(term.Text1(), QStringLiteral("2004-01-01"));
    // The bag has a start but no end, and the missing end becomes today.
    QCOMPARE(term.Text2(), QStringLiteral("2026-12-14"));
}

void TestWidgets::fitInside_data()
{
    QTest::addColumn<QPoint>("asked");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed");
    // The area is 100,50 .. 899,649.
    QTest::newRow("inside") << QPoint(200, 100) << QSize(300, 200) << QPoint(200, 100);
    // The box ends exactly on the area: 600 + 300 = 900, so its last pixel is 899. This must count
    // as inside and not be moved by one.
    QTest::newRow("touching the right and bottom edges") << QPoint(600, 450) << QSize(300, 200) << QPoint(600, 450);
    // The box is pushed back just as far as needed, to 900 - 300 = 600, and the other direction is
    // left alone.
    QTest::newRow("past the right edge") << QPoint(700, 100) << QSize(300, 200) << QPoint(600, 100);
    QTest::newRow("past the bottom edge") << QPoint(200, 500) << QSize(300, 200) << QPoint(200, 450);
    QTest::newRow("past the left and top edges") << QPoint(20, -30) << QSize(300, 200) << QPoint(100, 50);
    // Nothing fits here: from the right edge the position would be 900 - 1000 = -100. The left and
    // top edges win, so the upper left corner with the title stays reachable.
    QTest::newRow("larger than the area") << QPoint(500, 300) << QSize(1000, 700) << QPoint(100, 50);
}

void TestWidgets::fitInside()
{
    QFETCH(QPoint, asked);
    QFETCH(QSize, size);
    QFETCH(QPoint, placed);
    QCOMPARE(zn::FitInside(asked, size, QRect(100, 50, 800, 600)), placed);
}

void TestWidgets::pickersStayOnScreen_data()
{
    QTest::addColumn<int>("picker");
    QTest::newRow("calendar of a date box") << 0;
    QTest::newRow("period presets") << 1;
    QTest::newRow("calendar of the period presets") << 2;
}

// A control near the bottom-right corner of the screen opens its picker
// wholly on the screen.
void TestWidgets::pickersStayOnScreen()
{
    QFETCH(int, picker);
    TestEnv env;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget* top = nullptr;
    QAbstractButton* opener = nullptr;
    // The owner releases the window on each way out, also when a QVERIFY fails and leaves the
    // function early.
    std::unique_ptr<QWidget> owned;
    if (picker == 2) {
        auto* e = new FrmEasyDate;
        owned.reset(e);
        opener = e->cmdCaln(1);
        top = e;
        e->show();
    } else {
        // Both branches of the conditional need a common type, so one of them is cast to QWidget*.
        // The lines after it cast back by the same test on picker.
        auto* d = picker == 0 ? static_cast<QWidget*>(new ZnDate) : new ZnTerm;
        owned.reset(new QWidget);
        auto* lay = new QVBoxLayout(owned.get());
        lay->addWidget(d);
        opener = picker == 0 ? static_cast<QAbstractButton*>(static_cast<ZnDate*>(d)->cmdCaln())
                             : static_cast<ZnTerm*>(d)->cmdAdvn();
        top = owned.get();
        top->show();
    }
    // The frame around the window is known only once it has been shown, and the move below is
    // worked out from the frame's size.
    QVERIFY(QTest::qWaitForWindowExposed(top));
    if (picker == 2)   // the window itself partly past the corner, its end-date box still on screen
        top->move(area.right() - 150, area.bottom() - 80);
    else
        top->move(area.right() - top->frameGeometry().width() + 1, area.bottom() - top->frameGeometry().height() + 1);
    settle();
    // The rectangle stays empty if no dialog opens, and an empty result is refused before the
    // position is judged.
    QRect placed;
    env.modal.push([&](QDialog* dlg) {
        placed = dlg->frameGeometry();
        return 0;
    });
    opener->click();
    QVERIFY(!placed.isEmpty());
    // The failure text gives place and size of the dialog, because a bare "false" would not tell
    // over which edge it went.
    QVERIFY2(area.contains(placed), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                   .arg(placed.x()).arg(placed.y())
                                                   .arg(placed.width()).arg(placed.height())));
}

void TestWidgets::dateClickStartsAtFirstDigit_data()
{
    QTest::addColumn<int>("kind");   // 0 date, 1 date with spinner, 2 period (end box)
    QTest::addColumn<bool>("empty");  // the box empty (allowed) or holding a date
    // The position is a fraction of the box's width, so the click lands in the same part of the
    // box whatever its size in pixels.
    QTest::addColumn<double>("at");   // click position across the box
    QTest::newRow("date, middle") << 0 << false << 0.6;
    QTest::newRow("date, end") << 0 << false << 0.95;
    QTest::newRow("date, empty box") << 0 << true << 0.5;
    QTest::newRow("spinner date") << 1 << false << 0.7;
    QTest::newRow("period end box") << 2 << false << 0.6;
}

void TestWidgets::dateClickStartsAtFirstDigit()
{
    QFETCH(int, kind);
    QFETCH(bool, empty);
    QFETCH(double, at);
    TestEnv env;
    // The three controls share the base ZnDateBase, and the casts give the conditional one type.
    // From here on the test knows just the base.
    ZnDateBase* d = kind == 0 ? static_cast<ZnDateBase*>(new ZnDate)
                    : kind == 1 ? static_cast<ZnDateBase*>(new ZnDateAdv)
                                : static_cast<ZnDateBase*>(new ZnTerm);
    // A box that is to be empty has to be allowed to be, otherwise entering it would fill in today
    // and the click would find a date.
    d->SetAllowEmpty(empty);
    Form f(d);
    const int half = kind == 2 ? 1 : 0;
    ZnDateBox* box = d->meDate(half);
    box->setBoxText(empty ? QString() : QStringLiteral("2019-07-15"));
    f.before->setFocus();
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(int(box->width() * at), box->height() / 2));
    QVERIFY(box->hasFocus());
    // All eight digits are typed after a click in the middle or near the end. They give a whole
    // new date only if entering by mouse set the caret to the first digit, not to the place of the
    // click.
    QTest::keyClicks(box, QStringLiteral("20200301"));
    QCOMPARE(box->boxText(), QStringLiteral("2020-03-01"));
    // Once inside, a click places the caret where it falls (editing one digit).
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 2));
    QVERIFY(!box->hasSelectedText());
    QVERIFY(box->cursorPosition() > 0);
    // Entering from the keyboard starts at the first digit too.
    f.before->setFocus();
    QTest::keyClick(f.before, Qt::Key_Tab);
    QVERIFY(d->meDate(0)->hasFocus());
    // selectionStart is -1 when nothing is selected, so 0 says two things: there is a selection,
    // and it begins at the first digit.
    QCOMPARE(d->meDate(0)->selectionStart(), 0);
}

void TestWidgets::numberTextFromCode_data()
{
    QTest::addColumn<bool>("separators");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("text");
    QTest::newRow("letters between digits") << false << QStringLiteral("1x2") << QStringLiteral("12");
    QTest::newRow("with separators") << true << QStringLiteral("1x234") << QStringLiteral("1234");
    QTest::newRow("minus in front") << false << QStringLiteral("-5kg") << QStringLiteral("-5");
    // Text without any digit becomes 0, but an empty text stays empty until the box is visited, as
    // a later row expects.
    QTest::newRow("no digits") << false << QStringLiteral("abc") << QStringLiteral("0");
    QTest::newRow("a number stays") << true << QStringLiteral("1234567") << QStringLiteral("1234567");
    // The box has no decimals, and still 12.5 stays 12.5, also after a Tab through it. Rounding on
    // leaving is for figures typed by the user.
    QTest::newRow("decimals stay") << false << QStringLiteral("12.5") << QStringLiteral("12.5");
    QTest::newRow("empty stays empty") << false << QString() << QString();
    // Past the range a figure from code stays as given, not what a double makes of it.
    QTest::newRow("past the range") << true << QStringLiteral("12345678901234567890")
                                    << QStringLiteral("12345678901234567890");
    QTest::newRow("past the range, negative") << true << QStringLiteral("-9,223,372,036,854,775,807")
                                              << QStringLiteral("-9223372036854775807");
}

void TestWidgets::numberTextFromCode()
{
    QFETCH(bool, separators);
    QFETCH(QString, given);
    QFETCH(QString, text);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(separators);
    Form f(t);
    t->SetText(given);
    QCOMPARE(t->Text(), text);
    // Visiting the box changes nothing more (an empty one becomes 0 as before).
    t->txtBox()->setFocus();
    QTest::keyClick(t->txtBox(), Qt::Key_Tab);
    // A figure set by code must come through a visit unchanged. The empty one is the exception,
    // because leaving an empty number box writes 0.
    QCOMPARE(t->Text(), text.isEmpty() ? QStringLiteral("0") : text);
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::controlCharsDropped_data()
{
    QTest::addColumn<int>("how");  // 0 typed, 1 pasted, 2 set from code
    QTest::addColumn<bool>("memo");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("stored");
    // The sample mixes a control character, a tab and the DEL character between letters. A single
    // line drops all three, while a memo keeps the tab.
    const QString ctl = QStringLiteral("a") + QChar(1) + QStringLiteral("b\tc") + QChar(127) + QStringLiteral("d");
    QTest::newRow("typed into a line") << 0 << false << ctl << QStringLiteral("abcd");
    QTest::newRow("pasted into a line") << 1 << false << (ctl + QStringLiteral("\r\ne")) << QStringLiteral("abcde");
    QTest::newRow("set into a line") << 2 << false << ctl << QStringLiteral("abcd");
    QTest::newRow("Hangul kept") << 1 << false << (QStringLiteral("김") + QChar(31) + QStringLiteral("철수"))
                                 << QStringLiteral("김철수");
    QTest::newRow("typed into a memo") << 0 << true << ctl << QStringLiteral("ab\tcd");
    // CR LF becomes one line break in a memo. In a single line, two rows of the table earlier on,
    // both characters are dropped and the e follows directly.
    QTest::newRow("pasted into a memo") << 1 << true << (ctl + QStringLiteral("\r\ne"))
                                        << QStringLiteral("ab\tcd\ne");
}

void TestWidgets::controlCharsDropped()
{
    QFETCH(int, how);
    QFETCH(bool, memo);
    QFETCH(QString, input);
    QFETCH(QString, stored);
    TestEnv env;
    QWidget* ctl = memo ? static_cast<QWidget*>(new ZnMemo) : static_cast<QWidget*>(new ZnText);
    Form f(ctl);
    // For a memo this pointer is null. The branch that sets the text from code uses it, so rows
    // with that way can be for ZnText only.
    auto* text = qobject_cast<ZnText*>(ctl);
    auto* edit = memo ? ctl : static_cast<QWidget*>(text->txtBox());
    edit->setFocus();
    if (how == 0) {
        typeText(edit, input);
    } else if (how == 1) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        text->SetText(input);
    }
    QCOMPARE(memo ? static_cast<ZnMemo*>(ctl)->toPlainText() : text->Text(), stored);
}

void TestWidgets::deletedWithFocusRunsNoHandler_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("ZnText") << 0;
    QTest::newRow("ZnDate") << 1;
    QTest::newRow("ZnDateAdv") << 2;
    QTest::newRow("ZnTerm") << 3;
    QTest::newRow("ZnCombo") << 4;
    QTest::newRow("ucFindBox") << 5;
}

// Deleting a control that has the focus makes Qt take the focus away during destruction. A leave
// handler that ran then would touch a control already half taken apart.
void TestWidgets::deletedWithFocusRunsNoHandler()
{
    QFETCH(int, kind);
    TestEnv env;
    QWidget* ctl = nullptr;
    switch (kind) {
    case 0: {
        auto* t = new ZnText;
        t->SetAcceptType(ZnText::atNumber);
        t->SetFocusEffect(true);
        ctl = t;
        break;
    }
    case 1: ctl = new ZnDate; break;
    case 2: ctl = new ZnDateAdv; break;
    case 3: ctl = new ZnTerm; break;
    case 4: {
        auto* c = new ZnCombo;
        c->AddItem(QStringLiteral("가"));
        c->SetAutoShowItem(false);
        ctl = c;
        break;
    }
    default: ctl = new ucFindBox; break;
    }
    Form f(ctl);
    ctl->setFocus();
    settle();
    // Most of these controls pass the focus on to a box inside them, so either the control or
    // something within it may hold it. Without the focus the deletion below would test nothing.
    QVERIFY(ctl->isAncestorOf(QApplication::focusWidget()) || ctl->hasFocus());
    // Every handler of the control's focus boxes records that it ran.
    QStringList ran;
    // The children are searched as plain objects and then tested by dynamic_cast, which finds the
    // zn::FocusBox part whatever widget type it is joined to.
    for (QObject* o : ctl->findChildren<QObject*>()) {
        auto* fb = dynamic_cast<zn::FocusBox*>(o);
        if (!fb) continue;
        // The earlier handler is copied into the new one and still called, so the box behaves as
        // before and the list just notes the call.
        fb->onEnter = [&ran, old = fb->onEnter] {
            ran << QStringLiteral("enter");
            if (old) old();
        };
        fb->onLeave = [&ran, old = fb->onLeave] {
            ran << QStringLiteral("leave");
            if (old) old();
        };
        // The return value decides whether the focus may go. Where no handler was set the wrapper
        // answers false, which lets it go.
        fb->validate = [&ran, old = fb->validate](QWidget* target) {
            ran << QStringLiteral("validate");
            return old ? old(target) : false;
        };
    }
    // The list is declared outside the control and outlives it, so a handler running during the
    // deletion would still be recorded and not write to freed memory.
    delete ctl;
    settle();
    QCOMPARE(ran, QStringList());
}

// Slots defined after this line belong to the tests as well: the class declaration above lists
// them, and the generated code needs just that declaration. This main makes a full QApplication,
// which widgets require.
QTEST_MAIN(TestWidgets)
#include "test_widgets.moc"

void TestWidgets::deleteKeyDeletes_data()
{
    // The kind goes in as a number, because a table column of type int can't take the enumeration
    // without a cast.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("held");
    QTest::addColumn<bool>("home");  // Home first, else the whole text selected (as on entering)
    QTest::addColumn<QString>("shown");
    QTest::newRow("text, Home + Delete") << int(ZnText::atAny) << QStringLiteral("ABCDEF") << true
                                         << QStringLiteral("BCDEF");
    // Deleting the whole figure leaves the box empty, not "0". The zero comes back when the box is
    // left.
    QTest::newRow("number, selected + Delete") << int(ZnText::atNumber) << QStringLiteral("13") << false << QString();
    QTest::newRow("number, Home + Delete") << int(ZnText::atNumber) << QStringLiteral("135") << true
                                           << QStringLiteral("35");
    QTest::newRow("time, Home + Delete") << int(ZnText::atTime) << QStringLiteral("1425") << true
                                         << QStringLiteral("425");
}

void TestWidgets::deleteKeyDeletes()
{
    QFETCH(int, kind);
    QFETCH(QString, held);
    QFETCH(bool, home);
    QFETCH(QString, shown);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(kind);
    t->SetText(held);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    // Home removes the selection that entering made and puts the caret before the first character,
    // so Delete takes one character instead of all.
    if (home) QTest::keyClick(box, Qt::Key_Home);
    // The key as the X server sends it: with the DEL character as its text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    // The text of this event is character 127, which the boxes drop when it is typed or pasted.
    // The key itself must get through that filter and still delete.
    QApplication::sendEvent(box, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
    QApplication::sendEvent(box, &release);
    QCOMPARE(box->text(), shown);
}

// A first click into the box selects the whole figure, just as Tab does, and a second click places
// the caret. The rows with one click expect the input to replace the figure, those with two expect
// it to be inserted.
void TestWidgets::clickEntrySelectsAll_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("held");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<bool>("atLeft");  // the click left of the figure, else right of it
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::newRow("price, 1500 typed") << 4 << QStringLiteral("0") << 1 << false << false << QStringLiteral("1500")
                                       << QStringLiteral("1,500.0000");
    // The 1 replaces the selected 0.0000 and shows as 1.0000 with the caret before the point. The
    // point steps over the one shown, and the 5 pushes out the last zero.
    QTest::newRow("price, 1.5 typed") << 4 << QStringLiteral("0") << 1 << false << false << QStringLiteral("1.5")
                                      << QStringLiteral("1.5000");
    QTest::newRow("price, 1500 pasted") << 4 << QStringLiteral("0") << 1 << true << true << QStringLiteral("1500")
                                        << QStringLiteral("1,500.0000");
    QTest::newRow("whole, 15 typed") << 0 << QStringLiteral("0") << 1 << true << false << QStringLiteral("15")
                                     << QStringLiteral("15");
    QTest::newRow("whole, 15 pasted") << 0 << QStringLiteral("0") << 1 << true << true << QStringLiteral("15")
                                      << QStringLiteral("15");
    QTest::newRow("figure replaced") << 0 << QStringLiteral("1234") << 1 << false << false << QStringLiteral("5")
                                     << QStringLiteral("5");
    // A second click places the caret; a leftover zero is still not joined.
    QTest::newRow("second click, left of 0, typed") << 0 << QStringLiteral("0") << 2 << true << false
                                                    << QStringLiteral("15") << QStringLiteral("15");
    QTest::newRow("second click, left of 0, pasted") << 0 << QStringLiteral("0") << 2 << true << true
                                                     << QStringLiteral("15") << QStringLiteral("15");
    // The caret is behind the last of four decimals, so the 7 is one digit too many and is
    // dropped.
    QTest::newRow("second click, right of 0.0000") << 4 << QStringLiteral("0") << 2 << false << false
                                                   << QStringLiteral("7") << QStringLiteral("0.0000");
    // The zero in 0.5 belongs to a figure that is not zero, so it is no leftover. A 1 typed before
    // it gives 10.5.
    QTest::newRow("second click, left of 0.5") << 4 << QStringLiteral("0.5") << 2 << true << false
                                               << QStringLiteral("1") << QStringLiteral("10.5000");
    QTest::newRow("second click, after a figure") << 0 << QStringLiteral("12") << 2 << false << false
                                                  << QStringLiteral("3") << QStringLiteral("123");
}

void TestWidgets::clickEntrySelectsAll()
{
    QFETCH(int, decimals);
    QFETCH(QString, held);
    QFETCH(int, clicks);
    QFETCH(bool, atLeft);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetDecPlace(decimals);
    t->SetText(held);
    Form f(t);
    QLineEdit* box = t->txtBox();
    f.before->setFocus();
    // Number boxes are right-aligned, so three pixels from the left lies before the figure, and
    // three from the right lies behind it.
    const QPoint at(atLeft ? 3 : box->width() - 3, box->height() / 2);
    for (int i = 0; i < clicks; ++i) QTest::mouseClick(box, Qt::LeftButton, {}, at);
    QVERIFY(box->hasFocus());
    if (paste)
        testkeys::enterBy(box, testkeys::Entry::CtrlV, input);
    else
        QTest::keyClicks(box, input);
    QCOMPARE(box->text(), shown);
}

void TestWidgets::numberBoxRightAligned()
{
    ZnText number;
    number.SetAcceptType(ZnText::atNumber);
    ZnText text;
    // The time kind stands for the kinds that are not numbers: their text stays on the left.
    text.SetAcceptType(ZnText::atTime);
    QCOMPARE(number.txtBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    QCOMPARE(text.txtBox()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
}

// The box has one place and shows a selected 0. A refused paste has to leave that 0, and the
// message names the real reason: a text that is no figure is told so, even when it is too long as
// well.
void TestWidgets::numberPasteWithinLength_data()
{
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");  // the box shown, empty for none
    const QString tooLong = QStringLiteral("값이 입력할 수 있는 자릿수(1자리)를 넘습니다.");
    const QString noFigure = QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다.");
    // A one-digit code box: a figure goes in rounded, or is refused with the box
    // saying why; the length only for a figure too long.
    QTest::newRow("4.6 pasted") << true << QStringLiteral("4.6") << QStringLiteral("5") << QString();
    // The length is measured on the rounded figure: 0.5 has three characters but becomes 1, which
    // fits.
    QTest::newRow("0.5 pasted") << true << QStringLiteral("0.5") << QStringLiteral("1") << QString();
    QTest::newRow("12 pasted") << true << QStringLiteral("12") << QStringLiteral("0") << tooLong;
    // The minus takes a place too, so -3 needs two.
    QTest::newRow("-3 pasted") << true << QStringLiteral("-3") << QStringLiteral("0") << tooLong;
    QTest::newRow("1e3 pasted") << true << QStringLiteral("1e3") << QStringLiteral("0") << noFigure;
    QTest::newRow("1x2 pasted") << true << QStringLiteral("1x2") << QStringLiteral("0") << noFigure;
    QTest::newRow("12,34 pasted") << true << QStringLiteral("12,34") << QStringLiteral("0") << noFigure;
    QTest::newRow("abc pasted") << true << QStringLiteral("abc") << QStringLiteral("0") << noFigure;
    // The 1 fills the box and the 2 is refused without a message, since a key too many is
    // something the user sees at once.
    QTest::newRow("12 typed") << false << QStringLiteral("12") << QStringLiteral("1") << QString();
    // A figure past the length only once rounded: typed as pasted, refused with the box.
    QTest::newRow("9.5 pasted") << true << QStringLiteral("9.5") << QStringLiteral("0") << tooLong;
    // The 9 and the point are taken. With the 5 the figure would round to 10, two places, so this
    // key is refused with the message and "9." stays.
    QTest::newRow("9.5 typed") << false << QStringLiteral("9.5") << QStringLiteral("9.") << tooLong;
    // Three characters stand in a box of one place, which is allowed while typing because the
    // figure they round to, 9, has one.
    QTest::newRow("9.4 typed") << false << QStringLiteral("9.4") << QStringLiteral("9.4") << QString();
}

void TestWidgets::numberPasteWithinLength()
{
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    TestEnv env;
    auto* t = numberBox(false, 0, 1);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    if (paste)
        testkeys::enterBy(box, testkeys::Entry::CtrlV, input);
    else
        QTest::keyClicks(box, input);
    QCOMPARE(box->text(), shown);
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
}

void TestWidgets::filteredPasteKeepsSelection_data()
{
    // As with the paste table, the route is a testkeys::Entry written as a number, and the names
    // below must follow the same order.
    QTest::addColumn<int>("route");
    QTest::addColumn<QString>("held");  // all selected on entering
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    const char* routes[] = {"Ctrl+V", "Shift+Insert", "menu", "drop", "input method"};
    for (int r = 0; r < 5; ++r) {
        // For the input method the letter is dropped and 12 goes in over the selection. The other
        // routes refuse the whole text, so the selection must survive and the 7 typed next must
        // replace it.
        if (r == int(testkeys::Entry::Compose))  // typing: the letter falls away
            QTest::addRow("%s, letters dropped over a selection", routes[r])
                << r << QStringLiteral("123") << QStringLiteral("1x2") << QString() << QStringLiteral("12");
        else
            QTest::addRow("%s, no figure, then a key", routes[r])
                << r << QStringLiteral("123") << QStringLiteral("1x2") << QStringLiteral("7") << QStringLiteral("7");
        // A figure past the range is refused on all five routes. The old 5 must still be selected
        // afterwards: if the selection were lost, the 7 would join it and give 57 or 75.
        QTest::addRow("%s, refused, then a key", routes[r]) << r << QStringLiteral("5")
                                                            << QStringLiteral("12345678901234567890")
                                                            << QStringLiteral("7") << QStringLiteral("7");
    }
}

void TestWidgets::filteredPasteKeepsSelection()
{
    QFETCH(int, route);
    QFETCH(QString, held);
    QFETCH(QString, pasted);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetText(held);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    // This makes sure that the figure really is selected to begin with, as the result after the
    // refusal would otherwise prove nothing.
    QCOMPARE(box->selectedText(), held);
    testkeys::enterBy(box, testkeys::Entry(route), pasted);
    // For the row with nothing more to type this string is empty, and no key is sent.
    QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), shown);
}

void TestWidgets::numberBoxShowsWholeFigure_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("figure");
    // These are the widest texts a box has to show: twelve nines with separators and a minus, or
    // with four decimals.
    QTest::newRow("whole") << 0 << QStringLiteral("-999999999999");
    QTest::newRow("four decimals") << 4 << QStringLiteral("999999999999.9999");
}

void TestWidgets::numberBoxShowsWholeFigure()
{
    QFETCH(int, decimals);
    QFETCH(QString, figure);
    TestEnv env;
    // A box in a row of a bar, the window at its least width.
    QWidget w;
    auto* row = new QHBoxLayout(&w);
    row->addWidget(new QLabel(QStringLiteral("기본단가"), &w));
    auto* t = new ZnText(&w);
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    t->SetDecPlace(decimals);
    row->addWidget(t);
    // The stretch takes up the spare room, so the number box is not simply widened by the layout
    // and has to ask for enough width itself.
    row->addStretch();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The window shrinks to the least size its layout allows. If the box asked for too little,
    // this is where the figure would no longer fit.
    w.resize(w.minimumSizeHint());
    settle();
    t->SetText(figure);
    QLineEdit* box = t->txtBox();
    QStyleOptionFrame opt;
    opt.initFrom(box);
    // initFrom fills in the general state but not the frame width, and without it the room inside
    // the frame would come out too large.
    opt.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, box);
    const QRect room = box->style()->subElementRect(QStyle::SE_LineEditContents, &opt, box);
    // The width of the text is measured with separators and decimals, as drawn, and compared with
    // the room inside the frame, not with the width of the widget.
    QVERIFY2(box->fontMetrics().horizontalAdvance(box->text()) + 4 <= room.width(), qPrintable(box->text()));
}

void TestWidgets::narrowNumberBoxShowsLeadingDigits_data()
{
    QTest::addColumn<bool>("typed");  // typed and left, else set by code
    QTest::newRow("typed, then left") << true;
    QTest::newRow("set by code") << false;
}

void TestWidgets::narrowNumberBoxShowsLeadingDigits()
{
    QFETCH(bool, typed);
    TestEnv env;
    // A box laid out narrower than the figure it is given.
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    t->SetShowSeparate(true);
    // The fixed width overrules the size the box would ask for, so the figure can't fit and the
    // test can ask which part of it stays visible.
    t->setFixedWidth(60);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("999999999999"));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    // The box no longer has the focus when this text comes, so the view must go back to the first
    // digits on a change from code too, and not just on leaving.
    if (!typed) t->SetText(QStringLiteral("888888888888"));
    box->grab();  // painted: the text placed in the box
    // The character found a few pixels from the left edge must be the first one. Were the text
    // scrolled to its end, as it is after typing, a higher position would come back.
    QCOMPARE(box->cursorPositionAt(QPoint(box->rect().left() + 4, box->height() / 2)), 0);
}

void TestWidgets::fastDragOutOfMemoEnds()
{
    TestEnv env;
    auto* memo = new ZnMemo;
    memo->setPlainText(QStringLiteral("abcdef"));
    Form f(memo);
    memo->setFocus();
    memo->selectAll();
    QWidget* vp = memo->viewport();
    // Each drag the box starts makes its drag object, a child of the box.
    int drags = 0;
    // The counter counts child objects that are not widgets. It answers false to every event, so
    // the memo works as if it were not there.
    struct DragCounter : QObject {
        int* n;
        explicit DragCounter(int* c) : n(c) {}
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::ChildAdded && !static_cast<QChildEvent*>(e)->child()->isWidgetType()) ++*n;
            return false;
        }
    } counter(&drags);
    // The memo and its viewport are both watched, since the drag object may be made as a child of
    // either.
    memo->installEventFilter(&counter);
    vp->installEventFilter(&counter);
    QTextCursor c(memo->document());
    // Position 2 lies inside the selected text. A press there prepares a drag of the selection,
    // whereas a press elsewhere would begin a new one.
    c.setPosition(2);
    QTest::mousePress(vp, Qt::LeftButton, {}, memo->cursorRect(c).center());
    // Straight out of the box onto the next one: the drag starts, and drops there.
    QTest::mouseMove(vp, vp->mapFrom(&f.w, f.after->geometry().center()));
    QCOMPARE(drags, 1);
    // The wait gives a second drag time to start. A press that was not cleared after the first one
    // would show up as a count above 1.
    QTest::qWait(500);
    QCOMPARE(drags, 1);
}

// The last column is the drop action reported to the source. A source deletes its text after a
// move only, so the action must be a move just when the target has taken all of it.
void TestWidgets::refusedDropLeavesSource_data()
{
    QTest::addColumn<QString>("target");   // the kind of box the text is dropped on
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("shown");    // the box afterwards
    QTest::addColumn<int>("told");         // what the drag's source is told
    // The actions are held as int, the type of the column, and compared as int in the test.
    const int refused = Qt::IgnoreAction, copied = Qt::CopyAction, moved = Qt::MoveAction;
    // A box that takes nothing of it refuses the drop: the source keeps its text.
    QTest::newRow("memo text onto a number box") << "number" << "xyz memo" << "0" << refused;
    QTest::newRow("memo text onto a code box") << "code" << "xyz memo" << "0" << refused;
    QTest::newRow("letters onto a time box") << "time" << "ab" << "" << refused;
    QTest::newRow("memo text onto a date box") << "date" << "xyz memo" << "2026-12-14" << refused;
    // Some of it lost going in (cut, rounded): a copy.
    QTest::newRow("cut to the text box's length") << "text" << "abcdef" << "abcd" << copied;
    // 13 stands in the box, but 12.6 was dragged. The source has to keep its text, or the .6 would
    // exist nowhere any more.
    QTest::newRow("figure rounded") << "number" << "12.6" << "13" << copied;
    // Taken whole: the move the user made.
    QTest::newRow("figure regrouped") << "amount" << "1234" << "1,234" << moved;
    QTest::newRow("figure onto a number box") << "number" << "1234" << "1234" << moved;
    // The find box is another control than ZnText, and has to follow the same rule for drops.
    QTest::newRow("name onto a find box") << "find" << "홍길동" << "홍길동" << moved;
}

// A drop a box refuses is no move: the box the text was dragged from keeps
// it (Qt::IgnoreAction reaches its drag), whatever the box it was let go on.
void TestWidgets::refusedDropLeavesSource()
{
    QFETCH(QString, target);
    QFETCH(QString, dragged);
    QFETCH(QString, shown);
    QFETCH(int, told);
    TestEnv env;
    QWidget* ctl = nullptr;
    QLineEdit* box = nullptr;
    if (target == QLatin1String("date")) {
        auto* d = new ZnDate;
        d->SetText(QStringLiteral("2026-12-14"));
        ctl = d;
        box = d->meDate();
    } else if (target == QLatin1String("find")) {
        auto* b = new ucFindBox;
        ctl = b;
        box = b->txtName();
    } else {
        auto* t = new ZnText;
        if (target == QLatin1String("time")) t->SetAcceptType(ZnText::atTime);
        if (target == QLatin1String("text")) t->SetMaxLength(4);
        // The three number targets share this setup and differ in what is added after it: "code"
        // gets a length of 1, "amount" gets separators, and "number" stays plain.
        if (target == QLatin1String("number") || target == QLatin1String("code") || target == QLatin1String("amount")) {
            t->SetAcceptType(ZnText::atNumber);
            t->SetText(QStringLiteral("0"));
        }
        if (target == QLatin1String("code")) t->SetMaxLength(1);
        if (target == QLatin1String("amount")) t->SetShowSeparate(true);
        ctl = t;
        box = t->txtBox();
    }
    Form f(ctl);
    box->setFocus();
    // The drop itself happens inside this comparison, so the text of the box can be checked only
    // afterwards.
    QCOMPARE(int(testkeys::dropAsMove(box, dragged)), told);
    QCOMPARE(box->text(), shown);
}

void TestWidgets::leftoverZeroAfterHome_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("shown");
    QTest::newRow("whole, 0") << 0 << QStringLiteral("15");
    QTest::newRow("price, 0.0000") << 4 << QStringLiteral("15.0000");
}

// A "0" box entered by Tab, then Home, then a figure typed: the figure takes
// the zero's place, never joins it (150, 0.15).
void TestWidgets::leftoverZeroAfterHome()
{
    QFETCH(int, decimals);
    QFETCH(QString, shown);
    TestEnv env;
    auto* t = numberBox(true, decimals);
    Form f(t);
    QLineEdit* box = t->txtBox();
    QVERIFY(tabInto(f, box));
    // Entering selected the whole text, and typing over a selection would replace the zero anyway.
    // Home removes the selection, so the test meets the case where the caret stands before the
    // zero.
    QTest::keyClick(box, Qt::Key_Home);
    QVERIFY(!box->hasSelectedText());
    QTest::keyClicks(box, QStringLiteral("15"));
    QCOMPARE(box->text(), shown);
    // Text() keeps the decimals that the box shows, so a price of 15 reads back as 15.0000.
    QCOMPARE(t->Text(), QStringLiteral("15") + (decimals > 0 ? QStringLiteral(".0000") : QString()));
}

// The box's own menu in the program's language pastes as the keys do: a text
// that is no figure is refused with a word, not filtered.
void TestWidgets::menuPasteInKorean()
{
    QTranslator korean;
    if (!korean.load(QLocale(QLocale::Korean, QLocale::SouthKorea), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QSKIP("no Korean translation of Qt installed");
    // The translator is installed before the box and its menu exist, so the menu entries carry
    // Korean captions. Recognising the paste entry by an English word would fail here.
    QCoreApplication::installTranslator(&korean);
    TestEnv env;
    auto* t = numberBox();
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    testkeys::enterBy(box, testkeys::Entry::Menu, QStringLiteral("1x2"));
    // The translation is taken out as soon as the paste is done, so the tests that follow see the
    // captions they expect.
    QCoreApplication::removeTranslator(&korean);
    QCOMPARE(box->text(), QStringLiteral("0"));
    QCOMPARE(env.messages.last(), QStringLiteral("숫자가 아닌 값은 입력할 수 없습니다."));
}

void TestWidgets::pointTypedIntoWholeBox_data()
{
    QTest::addColumn<bool>("separators");
    QTest::addColumn<int>("maxLen");
    QTest::addColumn<QString>("how");     // keys, or keys with the tail after '|' committed by the input method
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leave");   // tab, enter, click (on the next box)
    // The text is checked twice, before leaving with the decimals still there and after leaving
    // with the rounding done. A box that rounds too early fails on the first.
    QTest::addColumn<QString>("typing");  // shown before leaving
    QTest::addColumn<QString>("left");    // shown after leaving; Text() is it without separators
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("said");    // the box shown, empty for none
    // The figure a paste of the same text gives (50.5 gives 51, 12.6 gives 13).
    QTest::newRow("50.5, Enter") << true << 0 << "keys" << "50.5" << "enter" << "50.5" << "51" << 0 << "";
    QTest::newRow("12.6, Tab") << false << 0 << "keys" << "12.6" << "tab" << "12.6" << "13" << 0 << "";
    // Half goes away from zero below zero as well: -2.5 gives -3, where rounding upwards would
    // give -2.
    QTest::newRow("-2.5, a click") << true << 0 << "keys" << "-2.5" << "click" << "-2.5" << "-3" << 0 << "";
    QTest::newRow("grouped as typed") << true << 0 << "keys" << "1234.5" << "tab" << "1,234.5" << "1,235" << 0 << "";
    QTest::newRow("below a half") << true << 0 << "keys" << "0.4" << "tab" << "0.4" << "0" << 0 << "";
    QTest::newRow("a point first") << true << 0 << "keys" << ".5" << "tab" << "0.5" << "1" << 0 << "";
    QTest::newRow("a point last") << false << 0 << "keys" << "50." << "tab" << "50." << "50" << 0 << "";
    // The second point is refused and the 6 after it is kept, so the figure is 1.26 and rounds to
    // 1.
    QTest::newRow("second point refused") << true << 0 << "keys" << "1.2.6" << "tab" << "1.26" << "1" << 0 << "";
    // Rounding adds a digit here, so the separator has to be worked out after it.
    QTest::newRow("carried into a new digit") << true << 0 << "keys" << "999.5" << "tab" << "999.5" << "1,000" << 0 << "";
    // The length is that of the figure kept: 12.6 fits two places, 99.5 (100)
    // does not, and its 5 is refused with the box, as a paste of 99.5 is.
    QTest::newRow("within the length") << false << 2 << "keys" << "12.6" << "tab" << "12.6" << "13" << 0 << "";
    QTest::newRow("past the length once rounded") << false << 2 << "keys" << "99.5" << "tab" << "99." << "99" << 0
                                                  << "값이 입력할 수 있는 자릿수(2자리)를 넘습니다.";
    // Typed through the input method: its commits are typing too.
    QTest::newRow("decimals committed") << true << 0 << "compose" << "12|.6" << "tab" << "12.6" << "13" << 0 << "";
    // A box with decimals but no separators shows no point until one is typed:
    // the point goes where it is typed (sent to the start, it gave 571234).
    QTest::newRow("decimals, none shown") << false << 0 << "keys" << "1234.57" << "tab" << "1234.57" << "1234.57" << 2 << "";
    // This box has two decimals but no separators, so the third decimal is not cut while typing.
    // Leaving rounds it, and .567 becomes .57.
    QTest::newRow("decimals, finer typed") << false << 0 << "keys" << "1234.567" << "tab" << "1234.567" << "1234.57" << 2 << "";
}

// A point typed into a number box without decimals is taken, and leaving
// the box rounds the figure half away from zero, as a paste of it would.
void TestWidgets::pointTypedIntoWholeBox()
{
    QFETCH(bool, separators);
    QFETCH(int, maxLen);
    QFETCH(QString, how);
    QFETCH(QString, typed);
    QFETCH(QString, leave);
    QFETCH(QString, typing);
    QFETCH(QString, left);
    QFETCH(int, decimals);
    QFETCH(QString, said);
    TestEnv env;
    auto* t = numberBox(separators, decimals, maxLen);
    Form f(t);
    QLineEdit* box = t->txtBox();
    QVERIFY(tabInto(f, box));
    if (how == QLatin1String("compose")) {
        // The part before the bar is typed with keys, the part after it is committed by the input
        // method. So "12|.6" checks that a commit joins the figure already typed.
        QTest::keyClicks(box, typed.section(QLatin1Char('|'), 0, 0));
        testkeys::enterBy(box, testkeys::Entry::Compose, typed.section(QLatin1Char('|'), 1));
    } else {
        QTest::keyClicks(box, typed);
    }
    QCOMPARE(box->text(), typing);
    if (leave == QLatin1String("tab"))
        QTest::keyClick(box, Qt::Key_Tab);
    else if (leave == QLatin1String("enter"))
        QTest::keyClick(box, Qt::Key_Return);
    else
        QTest::mouseClick(f.after, Qt::LeftButton);
    // Enter and the mouse click may move the focus by way of the event loop, so pending events are
    // handled before the box is read.
    settle();
    QVERIFY(f.after->hasFocus());
    QCOMPARE(box->text(), left);
    // The value has to follow the rounding, not just the display: "1,235" on the screen means
    // "1235" from Text().
    QCOMPARE(t->Text(), QString(left).remove(QLatin1Char(',')));
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
}

// A figure the program put in the box, finer than the box (a stored one), is
// not the clerk's: tabbing through leaves it as it stands, also after the
// clerk had typed one of his own into the box before it came.
void TestWidgets::figureSetByCodeKeptThroughTab()
{
    TestEnv env;
    auto* t = new ZnText;
    t->SetAcceptType(ZnText::atNumber);
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    // Typing marks the content as the user's own, to be rounded on leaving. The SetText after it
    // must withdraw that mark, or 12.345 would become 12.
    QTest::keyClicks(box, QStringLiteral("50.5"));
    t->SetText(QStringLiteral("12.345"));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(f.after->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("12.345"));
    // The second visit goes through without typing, so the figure has to stand up to being entered
    // and left again as well.
    f.before->setFocus();
    QTest::keyClick(f.before, Qt::Key_Tab);
    QVERIFY(box->hasFocus());
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(f.after->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("12.345"));
    QCOMPARE(t->Text(), QStringLiteral("12.345"));
}

void TestWidgets::pointTypedOverSelectedPoint_data()
{
    QTest::addColumn<QString>("how");   // keys, or compose (the input method commits ".5" at once)
    QTest::addColumn<QString>("held");  // a stored figure with a point, all selected on entering
    // The held figures have decimals although the box has none, which a stored figure may have.
    QTest::newRow("keys") << "keys" << "1,234.567";
    QTest::newRow("keys, a half") << "keys" << "0.5";
    QTest::newRow("input method") << "compose" << "12.3";
}

// ".5" typed over the whole of a figure that holds a point, in a box without
// decimals: the point goes in, as the selection it replaces takes the old
// point with it; leaving rounds the figure.
void TestWidgets::pointTypedOverSelectedPoint()
{
    QFETCH(QString, how);
    QFETCH(QString, held);
    TestEnv env;
    auto* t = numberBox(true, 0);
    Form f(t);
    // The stored figure is shown after the form is built and before the box is entered, so that
    // the Tab below selects all of it.
    t->ShowStoredFigure(held);
    QLineEdit* box = t->txtBox();
    QCOMPARE(box->text(), held);
    QVERIFY(tabInto(f, box));
    QCOMPARE(box->selectedText(), held);
    if (how == QLatin1String("compose"))
        testkeys::enterBy(box, testkeys::Entry::Compose, QStringLiteral(".5"));
    else
        QTest::keyClicks(box, QStringLiteral(".5"));
    // The old point is gone with the selection, so the new one is not counted as a second. The
    // zero before it is added by the box.
    QCOMPARE(box->text(), QStringLiteral("0.5"));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(f.after->hasFocus());
    // 0.5 is now a typed figure and rounds away from zero to 1, unlike the stored one it replaced,
    // which would have stayed.
    QCOMPARE(box->text(), QStringLiteral("1"));
    QVERIFY(env.messages.shown.isEmpty());
}

// A stored figure finer than a grouped box with two decimals shows all its
// digits, grouped, and keeps them through a Tab (the live format would cut it).
void TestWidgets::storedFigureKeepsFinerDigits()
{
    TestEnv env;
    auto* t = numberBox(true, 2);
    Form f(t);
    // ShowStoredFigure adds the separators but leaves the third decimal alone, although the box is
    // set to two.
    t->ShowStoredFigure(QStringLiteral("1234.567"));
    QLineEdit* box = t->txtBox();
    QCOMPARE(box->text(), QStringLiteral("1,234.567"));
    QVERIFY(tabInto(f, box));
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(f.after->hasFocus());
    QCOMPARE(box->text(), QStringLiteral("1,234.567"));
}

void TestWidgets::leftoverZeroBeforeLength_data()
{
    // A key is not one of the testkeys entries, so -1 marks it, and the test tells the two apart
    // by the sign.
    QTest::addColumn<int>("route");  // -1 a key, else a testkeys::Entry
    QTest::newRow("typed") << -1;
    QTest::newRow("input method") << int(testkeys::Entry::Compose);
    QTest::newRow("Ctrl+V") << int(testkeys::Entry::CtrlV);
}

// In a box of one place showing "0", a figure entered behind the zero takes
// the zero's place before the length is counted: "5", not a refused "05".
void TestWidgets::leftoverZeroBeforeLength()
{
    QFETCH(int, route);
    TestEnv env;
    auto* t = numberBox(false, 0, 1);
    Form f(t);
    QLineEdit* box = t->txtBox();
    QVERIFY(tabInto(f, box));
    // End removes the selection and puts the caret behind the zero. The box is now full, and
    // counting before the zero is taken out would refuse the 5.
    QTest::keyClick(box, Qt::Key_End);
    QVERIFY(!box->hasSelectedText());
    if (route < 0)
        QTest::keyClicks(box, QStringLiteral("5"));
    else
        testkeys::enterBy(box, testkeys::Entry(route), QStringLiteral("5"));
    QCOMPARE(box->text(), QStringLiteral("5"));
    QVERIFY(env.messages.shown.isEmpty());
}

void TestWidgets::middleClickPastesOneFigure_data()
{
    // The selection column is what the window system would hand over on a middle click, which is
    // not the same as the clipboard.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("said");
    QTest::newRow("no figure") << "1x2" << "0" << "숫자가 아닌 값은 입력할 수 없습니다.";
    QTest::newRow("a figure, rounded") << "12.6" << "13" << "";
}

// A middle-click pastes the window system's selection by the paste rule:
// one figure, rounded to the box's places, or nothing with a word.
void TestWidgets::middleClickPastesOneFigure()
{
    QFETCH(QString, selection);
    QFETCH(QString, shown);
    QFETCH(QString, said);
    TestEnv env;
    // selectionRead() gives access to the function that reads the selection, and it is shared by
    // all number boxes. The present one is saved to be put back.
    const ZnText::SelectionRead platform = ZnText::selectionRead();
    ZnText::selectionRead() = [&selection](QString* text) {
        *text = selection;
        // The text goes out through the pointer, and true says that a selection was there to read.
        return true;
    };
    auto* t = numberBox();
    Form f(t);
    QLineEdit* box = t->txtBox();
    box->setFocus();
    QTest::mouseClick(box, Qt::MiddleButton, {}, box->rect().center());
    // The reader is put back before the first comparison, because a failing QCOMPARE leaves the
    // function at once. The replacement refers to a local variable and must not outlive this call.
    ZnText::selectionRead() = platform;
    QCOMPARE(box->text(), shown);
    QCOMPARE(env.messages.shown.size(), said.isEmpty() ? 0 : 1);
    if (!said.isEmpty()) QCOMPARE(env.messages.last(), said);
}
