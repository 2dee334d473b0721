#include "autocopy.h"
#include "fakeseams.h"
#include "mdbfunc.h"
#include "password.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void newDatabase();
};

namespace {
const QString kPw = QStringLiteral("test-password-0123");
}

void TestSchema::newDatabase()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    QString err;
    QVERIFY2(CreateNewDatabase(path, kPw, &err), qPrintable(err));
    QVERIFY(!CreateNewDatabase(path, kPw, &err));
    QVERIFY(DBConnect(path, kPw));
    QCOMPARE(ReadDBVersion(), 3);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 60);
    QCOMPARE(GetRecordCount(QStringLiteral("tvoffice")), 3);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcourse")), 2);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT loginid FROM local_user WHERE code = '00'")).toString(),
             QStringLiteral("ADMIN"));
    QVERIFY(ChkDBpatch());
    for (const auto& m : env.messages.shown) qWarning() << m.text;
    QVERIFY(env.messages.shown.isEmpty());
    DBTerminate();
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
