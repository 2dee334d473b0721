// Every store on a database that cannot take the write (the disk full, the
// file read-only) tells the user the cause in Korean, never the engine's
// English text alone.
#include "attenddata.h"
#include "carlogic.h"
#include "dbfixture.h"
#include "fakeseams.h"
#include "fuelposting.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "sagologic.h"

#include <QtTest>

namespace {

// A SQLite page holds at most 65,536 bytes, so a row with these 200,000 characters needs several
// more pages and cannot fit into slack left in the file.
const QString kHuge(200000, QLatin1Char('x'));

// Gives every known column a default first and then overrides three; with the order swapped the
// loop would wipe them. The plate differs from the 서울70바1001 that init() stores, so the save is
// not a repeat of that vehicle.
carlogic::CarRecord newCar()
{
    carlogic::CarRecord r;
    for (const carlogic::CarField& f : carlogic::CarFields())
        r.set(f.column, f.kind == carlogic::FieldKind::Number ? QStringLiteral("0") : QString());
    r.set(QStringLiteral("tvocode"), QStringLiteral("1"));
    r.set(QStringLiteral("carno"), QStringLiteral("서울70바5678"));
    r.set(QStringLiteral("carcode"), QStringLiteral("5678"));
    return r;
}

}  // namespace

// Qt Test runs init() and cleanup() around each data row, so each store meets its fault on a newly
// opened database and no limit set by one row reaches the next.
class TestStoreFaults : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void koreanCause_data();
    void koreanCause();

private:
    TestEnv* env = nullptr;
};

// Seeds the rows that the change and delete cases work on. This has to happen before any fault is
// set, since these inserts need a writable file.
void TestStoreFaults::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    env->clock.current = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part) VALUES ('0001', '서울70바1001', '서울70바1001', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO delcar (carno, carcode, tvocode) VALUES ('서울70바1001', '0001', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김철수', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO tvattend (dealdate, dvcode1, tvocode) VALUES ('2024-03-04', '0001', 1)"));
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, dealdate) VALUES ('0001', 1, '2024-03-04')"));
    const fuel::LineHeader header{QStringLiteral("2024-03-05"), QStringLiteral("000001"), 1, QStringLiteral("01")};
    // Creates the sale row whose code koreanCause() reads back for the change and delete cases.
    QVERIFY(fuel::InsertLine(header, {QStringLiteral("0001"), 20, 1450, 29000, {}}).ok());
    // Drops whatever the setup showed, so that only messages from the failing store are judged.
    env->messages.shown.clear();
}

void TestStoreFaults::cleanup()
{
    // Closes the database before the environment it was opened with is deleted, the reverse of
    // init().
    DBTerminate();
    delete env;
    env = nullptr;
}

void TestStoreFaults::koreanCause_data()
{
    QTest::addColumn<QString>("store");
    QTest::addColumn<QString>("fault");
    // The disk-full rows are the stores given kHuge. A delete needs no room for new data, so it is
    // tried under the read-only fault only.
    for (const char* store : {"fuel insert", "fuel change", "fuel preset"})
        QTest::newRow((QByteArray(store) + " / disk full").constData()) << QString::fromLatin1(store) << QStringLiteral("full");
    for (const char* store : {"fuel insert", "fuel delete", "course save", "workplace change", "vehicle save",
                              "vehicle delete", "accident delete"})
        QTest::newRow((QByteArray(store) + " / read-only").constData()) << QString::fromLatin1(store) << QStringLiteral("readonly");
}

void TestStoreFaults::koreanCause()
{
    QFETCH(QString, store);
    QFETCH(QString, fault);
    DbError e;
    // The fault is set after init() has written its rows. With a page_count of 40, for example,
    // the cap becomes 40 and a write needing page 41 fails.
    if (fault == QLatin1String("full")) {
        // The file may not grow by another page.
        const qint64 pages = GetDBValue(QStringLiteral("PRAGMA page_count")).toLongLong();
        QVERIFY(Conn().execScript(QStringLiteral("PRAGMA max_page_count = ") + QString::number(pages), &e));
    } else {
        // query_only makes SQLite refuse writes on this connection while the SELECTs below still
        // work.
        QVERIFY(Conn().execScript(QStringLiteral("PRAGMA query_only = 1"), &e));
    }
    const QString code = GetDBValue(QStringLiteral("SELECT code FROM sale")).toString();
    const fuel::LineHeader header{QStringLiteral("2024-03-05"), QStringLiteral("000001"), 1, QStringLiteral("01")};

    QString returned;  // a cause handed to the screen to show
    // These names must match the strings in koreanCause_data(); one without a branch ends in QFAIL
    // instead of passing untested.
    if (store == QLatin1String("fuel insert")) {
        QVERIFY(!fuel::InsertLine(header, {QStringLiteral("0001"), 20, 1450, 29000, kHuge}).ok());
    } else if (store == QLatin1String("fuel change")) {
        QVERIFY(!fuel::UpdateLineField(code, fuel::LineField::Remark, kHuge).ok());
    } else if (store == QLatin1String("fuel delete")) {
        QVERIFY(!fuel::DeleteLine(code).ok());
    } else if (store == QLatin1String("fuel preset")) {
        QVERIFY(!fuel::SaveOilOutProduct(kHuge));
    } else if (store == QLatin1String("course save")) {
        attend::CoursePair p;
        p.row = 1;
        p.marked = true;
        p.cosText = QStringLiteral("7");
        p.names = {kHuge};
        p.times = {QStringLiteral("07:00")};
        QCOMPARE(attend::SaveCourses({p}, QStringLiteral("2024-03-01"), &returned), 1);
    } else if (store == QLatin1String("workplace change")) {
        QCOMPARE(attend::ChangeDriverWorkplace(QStringLiteral("0001"), QStringLiteral("2024-03-01"),
                                               QStringLiteral("2024-03-31"), 2),
                 -1);
    } else if (store == QLatin1String("vehicle save")) {
        carlogic::CarRecord rec = newCar();
        QCOMPARE(carlogic::SaveCar(1, rec).outcome, carlogic::SaveOutcome::Failed);
    } else if (store == QLatin1String("vehicle delete")) {
        const qint64 car = GetDBValue(QStringLiteral("SELECT code FROM delcar")).toLongLong();
        QCOMPARE(carlogic::DeleteCar(car), carlogic::DeleteOutcome::Failed);
    } else if (store == QLatin1String("accident delete")) {
        const qint64 mno = GetDBValue(QStringLiteral("SELECT mno FROM tvsago_mast")).toLongLong();
        QCOMPARE(sagologic::DeleteAccident(mno, &returned), sagologic::DeleteOutcome::Failed);
        // The sentence itself names no cause, so these words alone cannot satisfy the check below.
        ShowErrMsg(QStringLiteral("자료를 삭제 할 수 없습니다."));  // what the list shows then
    } else {
        QFAIL("unknown store");
    }

    // Shown messages and the returned cause are pooled, because a store may report either way.
    QStringList seen;
    for (const fake::ShownMessage& m : env->messages.shown) seen << m.text;
    if (!returned.isEmpty()) seen << returned;
    QVERIFY2(!seen.isEmpty(), "the fault went unsaid");
    const QString cause = fault == QLatin1String("full") ? QStringLiteral("디스크 공간이 부족하여")
                                                          : QStringLiteral("데이터베이스 파일에 쓸 수 없어");
    // Fragments of SQLite's own wording: "database or disk is full" and "attempt to write a
    // readonly database".
    const QString engine = fault == QLatin1String("full") ? QStringLiteral("disk is full") : QStringLiteral("readonly");
    QVERIFY2(!seen.filter(cause).isEmpty(), qPrintable(seen.join(QStringLiteral(" | "))));
    // Checked text by text: a message with only the English wording fails even if another one
    // carries the Korean cause.
    for (const QString& text : std::as_const(seen))
        QVERIFY2(!text.contains(engine) || text.contains(cause), qPrintable(text));
    // A failed store must also have ended its transaction, or later writes would land inside it.
    QVERIFY(!Conn().inTransaction());
}

QTEST_MAIN(TestStoreFaults)
#include "test_storefaults.moc"
