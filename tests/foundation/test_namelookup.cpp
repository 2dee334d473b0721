/*
 * Checks the lookups that turn a code into a name, using one database for the whole class. It is
 * opened once together with the environment, and the recorded message boxes are cleared before
 * each test and data row. One test stores rows and expects the name for a known code and an empty
 * text for an unknown one. The other takes a table away so that the lookup's statement fails, and
 * puts it back afterwards.
 */
#include "dbfixture.h"
#include "mdbfunc.h"
#include "namelookup.h"

#include <QtTest>

#include <functional>

// QTest keeps data columns by meta type, so the function type has to be declared before it can be
// a column.
Q_DECLARE_METATYPE(std::function<QString()>)

class NameLookupTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void nameLookups();
    void faultsThrowAndShowNothing_data();
    void faultsThrowAndShowNothing();

private:
    // Held by pointer so that it is made in initTestCase and ends in cleanupTestCase, after the
    // connection is closed.
    std::unique_ptr<TestEnv> env;
};

void NameLookupTest::initTestCase()
{
    env = std::make_unique<TestEnv>();
    dbfix::openNew(*env);
}

void NameLookupTest::init() { env->messages.shown.clear(); }

void NameLookupTest::cleanupTestCase()
{
    DBTerminate();
    env.reset();
}

void NameLookupTest::nameLookups()
{
    SqliteDb& db = Conn();
    db.execOrThrow(QStringLiteral("INSERT INTO delcar (carno) VALUES ('경기70아1234')"));
    // The database assigns the vehicle's code, so it is fetched right after the insert, before
    // another insert replaces it.
    const QString carCode = QString::number(db.lastInsertId());
    QCOMPARE(GetName_Car(carCode), QStringLiteral("경기70아1234"));
    QCOMPARE(GetName_Car(QStringLiteral("99999")), QString());
    db.execOrThrow(QStringLiteral("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('01', '김기사', 'KIM', '')"));
    QCOMPARE(GetName_User(QStringLiteral("01")), QStringLiteral("김기사"));
    // As a bound value this is just a code that nobody has. Spliced into the statement it would
    // match every user and return a name.
    QCOMPARE(GetName_User(QStringLiteral("01' OR '1'='1")), QString());
    // The workplace may already be among the default rows, hence OR IGNORE. The employee stored
    // next names it.
    db.execOrThrow(QStringLiteral("INSERT OR IGNORE INTO tvoffice (code, name) VALUES (1, '본사')"));
    db.execOrThrow(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0007', '박운전', 1)"));
    QCOMPARE(GetName_Insa(QStringLiteral("0007")), QStringLiteral("박운전"));
    QCOMPARE(GetName_Insa(QStringLiteral("0008")), QString());
    db.execOrThrow(QStringLiteral("INSERT INTO product_m (code, name, norm) VALUES ('P1', '경유', ''), ('P2', '엔진오일', '4L')"));
    QCOMPARE(GetName_Prod(QStringLiteral("P1")), QStringLiteral("경유"));
    // A norm that is not empty follows the name in parentheses, while the empty one of P1 adds
    // nothing.
    QCOMPARE(GetName_Prod(QStringLiteral("P2")), QStringLiteral("엔진오일(4L)"));
    QCOMPARE(GetName_Prod(QStringLiteral("P3")), QString());
    db.execOrThrow(QStringLiteral("INSERT INTO customer (code, compname, compalias) VALUES ('C1', '주식회사 한길', '한길')"));
    // The flag chooses the short compalias over the full compname.
    QCOMPARE(GetName_Cust(QStringLiteral("C1"), true), QStringLiteral("한길"));
    QCOMPARE(GetName_Cust(QStringLiteral("C1"), false), QStringLiteral("주식회사 한길"));
    QVERIFY(env->messages.shown.isEmpty());
}

// The caller traps (a find box shows its own fault box), so a lookup whose
// statement fails throws and shows nothing itself.
void NameLookupTest::faultsThrowAndShowNothing_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<std::function<QString()>>("lookup");
    const QString code = QStringLiteral("1");
    QTest::newRow("employee") << QStringLiteral("tvinsa_mast") << std::function<QString()>([code] { return GetName_Insa(code); });
    QTest::newRow("vehicle") << QStringLiteral("delcar") << std::function<QString()>([code] { return GetName_Car(code); });
    QTest::newRow("user") << QStringLiteral("local_user") << std::function<QString()>([code] { return GetName_User(code); });
    QTest::newRow("customer") << QStringLiteral("customer")
                              << std::function<QString()>([code] { return GetName_Cust(code, true); });
    QTest::newRow("product") << QStringLiteral("product_m") << std::function<QString()>([code] { return GetName_Prod(code); });
}

void NameLookupTest::faultsThrowAndShowNothing()
{
    QFETCH(QString, table);
    QFETCH(std::function<QString()>, lookup);
    // Renamed, not dropped, so that the same table with its rows can come back.
    dbfix::exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO gone_for_the_test"));
    bool thrown = false;
    try {
        lookup();
    } catch (const DbError&) {
        thrown = true;
    }
    // Done before the first QVERIFY, which returns from the function when it fails. The table
    // would otherwise stay away, and the next row could not use the temporary name again.
    dbfix::exec(QStringLiteral("ALTER TABLE gone_for_the_test RENAME TO ") + table);
    QVERIFY(thrown);
    QVERIFY(env->messages.shown.isEmpty());
}

QTEST_MAIN(NameLookupTest)
#include "test_namelookup.moc"
