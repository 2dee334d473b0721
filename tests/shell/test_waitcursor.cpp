/*
 * Runs work under the wait cursor through WhileWaiting and checks when a box asked for by that
 * work really appears. Each data row picks the box style, whether the work throws afterwards and
 * whether one wait runs inside another. The work calls seam::messages(), the fake messages in
 * TestEnv record the box, and the checks at the end compare its timing, its answer and the cursor
 * that is left.
 */
#include "fakeseams.h"
#include "waitcursor.h"

#include <QApplication>
#include <QCursor>
#include <QtTest>
#include <stdexcept>

class TestWaitCursor : public QObject {
    Q_OBJECT
private slots:
    void boxesDuringAWait_data();
    void boxesDuringAWait();
};

namespace {
// overrideCursor() is null while no override is set, so the pointer is tested before the shape.
bool waitCursorUp()
{
    const QCursor* c = QApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}
}  // namespace

void TestWaitCursor::boxesDuringAWait_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("throws");
    QTest::addColumn<bool>("nested");
    QTest::addColumn<bool>("heldToTheEnd");  // shown once the work is over, or answered at once
    QTest::newRow("fault box") << int(seam::kOkOnly | seam::kExclamation) << false << false << true;
    QTest::newRow("fault box, work throws") << int(seam::kOkOnly) << true << false << true;
    QTest::newRow("fault box of an inner wait") << int(seam::kOkOnly | seam::kCritical) << false << true << true;
    QTest::newRow("question") << int(seam::kRetryCancel | seam::kExclamation) << false << false << false;
    QTest::newRow("question of an inner wait") << int(seam::kYesNo | seam::kQuestion) << false << true << false;
}

// Work under the wait cursor: a box it shows waits until the cursor is back,
// a question is asked at once with the normal pointer; no cursor stays.
void TestWaitCursor::boxesDuringAWait()
{
    QFETCH(int, style);
    QFETCH(bool, throws);
    QFETCH(bool, nested);
    QFETCH(bool, heldToTheEnd);
    TestEnv env;
    env.messages.answer(seam::kResRetry);
    bool workOver = false;
    bool shownAfterWork = false;
    // Copies workOver at the moment the box appears: still false for a question asked inside the
    // work, true for a box held back.
    env.messages.onShow = [&](const fake::ShownMessage&) { shownAfterWork = workOver; };
    int answer = 0;
    bool waitedMeanwhile = false;
    const auto work = [&] {
        waitedMeanwhile = waitCursorUp();
        answer = seam::messages().show(QStringLiteral("조회 중 오류"), QStringLiteral("제목"), style);
        workOver = true;
        // Thrown after show() has returned, so a held box has to outlast the unwinding and still
        // appear.
        if (throws) throw std::runtime_error("stop");
    };
    try {
        if (nested)
            WhileWaiting([&] { WhileWaiting(work); });
        else
            WhileWaiting(work);
    } catch (const std::runtime_error&) {
        QVERIFY(throws);
    }
    QVERIFY(waitedMeanwhile);
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.shown.first().text, QStringLiteral("조회 중 오류"));
    QCOMPARE(env.messages.shown.first().style, style);
    QVERIFY(!env.messages.anyUnderWaitCursor());
    QCOMPARE(shownAfterWork, heldToTheEnd);
    // The work cannot wait for the answer to a held box, so show() hands it OK at once; a question
    // brings back the scripted Retry.
    QCOMPARE(answer, heldToTheEnd ? int(seam::kResOk) : int(seam::kResRetry));
    QVERIFY(!QApplication::overrideCursor());
}

QTEST_MAIN(TestWaitCursor)
#include "test_waitcursor.moc"
