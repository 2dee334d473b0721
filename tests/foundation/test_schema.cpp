/*
 * Checks how a database file is created, upgraded step by step and kept consistent by its
 * relations, and how passwords are hashed. The upgrade tests point the program folder into the
 * test's home, mostly build an older file or reset the version of a new one, and run ChkDBpatch or
 * DBpatch_MDB on the global connection. They then compare version, columns, rows and the message
 * boxes shown. The helpers depend on that connection: makeVersion0 opens it, and buildOldVersion
 * needs it open on a version-0 file.
 */
#include "autocopy.h"
#include "fakeseams.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "password.h"
#include "programfolder.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QtTest>

class TestSchema : public QObject {
    Q_OBJECT
private slots:
    void newDatabase();
    void relations();
    void upgrade_data();
    void upgrade();
    void currentAndNewerVersion();
    void versionReadAsZeroRerunsStepOne_data();
    void versionReadAsZeroRerunsStepOne();
    void failedStepRollsBackAndKeepsVersion();
    void stepDoneByAnotherPcIsSkipped();
    void orphanQuestion_data();
    void orphanQuestion();
    void addColumnAndProbe();
    void passwords();
};

namespace {
const QString kPw = QStringLiteral("test-password-0123");

// These tests check content, not durability: no flush to disk per statement.
bool connectDb(const QString& path, const QString& pw = kPw)
{
    if (!DBConnect(path, pw)) return false;
    DbError e;
    // SQLite keeps this setting per connection and not in the file, so it has to be given again
    // after every connect.
    return g_oConn->execScript(QStringLiteral("PRAGMA synchronous = OFF"), &e);
}

QStringList columnsOf(const QString& table)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("PRAGMA table_info(") + table + QLatin1Char(')'));
    QStringList out;
    for (const QVariantList& row : rs.rows()) out << row.value(rs.fieldIndex(QStringLiteral("name"))).toString();
    return out;
}

// A program folder below the test's folder, so the pre-upgrade copies land
// in the test's folder too.
QString useProgramFolder(const TestEnv& env)
{
    const QString prog = env.home() + QStringLiteral("/prog");
    // Opening a database does not make the folder it is to lie in.
    QDir().mkpath(prog + QStringLiteral("/DBS"));
    ProgramFolder::setPath(prog);
    return prog + QStringLiteral("/DBS/dbMain.mdb");
}

// The accounting product's file as it is before this system first runs,
// connected as the global connection, with two stored vehicles.
void makeVersion0(const QString& path)
{
    {
        // A connection of its own writes the baseline and is closed by the end of the block,
        // before the global one opens the file.
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, kPw, false, true, &e));
        QVERIFY(CreateBaseline(db, &e));
        db.execOrThrow(QStringLiteral("INSERT INTO delcar (carno, carmodel) VALUES ('서울70자1234', '에어로시티')"));
        db.execOrThrow(QStringLiteral("INSERT INTO delcar (carno, carmodel) VALUES ('서울70자5678', '')"));
        // The version row of the other product. No row for cust is stored, which has to read as
        // version 0, and upgrade() checks that this 7 is left alone.
        db.execOrThrow(QStringLiteral("INSERT INTO dbversion (dbid, ver) VALUES ('acct', 7)"));
    }
    QVERIFY(connectDb(path));
}

// Brings a version-0 file to the given version the way an older build did,
// then stores employees and dispatch rows as that version holds them.
void buildOldVersion(int version)
{
    // These 22 text columns, with 6 doubles and 3 longs below, make 31. Together with the
    // baseline's 9 they give the 40 columns that upgrade() expects, so a column left out here
    // would be added by the upgrade and fail its unchanged-columns check.
    for (const char* c : {"carcode", "enddate", "dg1date1", "dg1date2", "dg2date1", "dg2date2", "dmdate1",
                          "dmdate2", "i1date1", "i1date2", "i2date1", "i2date2", "i3date1", "i3date2", "bigo2",
                          "wondform", "carform", "carserial", "caruse", "cargroup", "aircontype", "carmaker"})
        QVERIFY(AddColumn(QStringLiteral("delcar"), QString::fromLatin1(c), ctVarChar, 250, QString(), DEF_UPDATE));
    for (const char* c : {"dg1money", "dg1pct", "dg2money", "dg2pct", "dmmoney", "dmpct"})
        QVERIFY(AddColumn(QStringLiteral("delcar"), QString::fromLatin1(c), ctDouble, 0, 0, DEF_UPDATE));
    for (const char* c : {"tvocode", "fixnum", "cc"})
        QVERIFY(AddColumn(QStringLiteral("delcar"), QString::fromLatin1(c), ctLong, 0, 0, DEF_UPDATE));
    // CreateAttendTable makes tvattend without tvocode, which arrives only with step 3 of the
    // upgrade.
    QVERIFY(CreateOfficeTable() && CreateCarRepairTable() && CreateBaseCodeTable() && CreateInsaTables()
            && CreateSagoTables() && CreateCourseTable() && CreateAttendTable());
    // Version 2 is version 1 with these two columns on tvsago_mast, bringing it from 25 to 27.
    if (version >= 2) {
        QVERIFY(AddColumn(QStringLiteral("tvsago_mast"), QStringLiteral("carmaker"), ctVarChar, 20, QString(), DEF_UPDATE));
        QVERIFY(AddColumn(QStringLiteral("tvsago_mast"), QStringLiteral("cargroup"), ctVarChar, 10, QString(), DEF_UPDATE));
    }
    // Inserted, not updated, because a version-0 file has no row for cust.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO dbversion (dbid, ver) VALUES ('cust', ?)"), {version}), 1);
    // The dispatch rows below name the vehicle by this carcode, so it is set before they are
    // stored.
    ExecuteSQL(QStringLiteral("UPDATE delcar SET carcode = '0001', tvocode = 2 WHERE code = 1"));
    ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김기사', 2)"));
    // The two employees belong to different workplaces, 2 and 3, so the upgrade shows whose
    // workplace it copies to a dispatch row.
    ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0002', '이기사', 3)"));
    ExecuteSQL(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, place) VALUES ('0001', 2, '교차로')"));
    // The first driver alternates 0001, 0002, 0001, 0002, 0001. Rows led by 0002 have 0001 as
    // second driver, so 0001 appears in all five rows.
    for (int i = 0; i < 5; ++i)
        QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvattend (dealdate, carno, dvcode1, dvcode2) VALUES (?, '0001', ?, ?)"),
                            {QStringLiteral("2024-03-0%1").arg(i + 1), i % 2 ? QStringLiteral("0002") : QStringLiteral("0001"),
                             i % 2 ? QStringLiteral("0001") : QString()}),
                 1);
}
}  // namespace

void TestSchema::newDatabase()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    QString err;
    QVERIFY2(CreateNewDatabase(path, kPw, &err), qPrintable(err));
    // A file that already exists is refused, so creating a database cannot replace one that holds
    // data.
    QVERIFY(!CreateNewDatabase(path, kPw, &err));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(!f.read(16).startsWith("SQLite format 3"));
    f.close();

    QVERIFY(connectDb(path));
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    QCOMPARE(GetRecordCount(QStringLiteral("dbversion"), QStringLiteral("dbid = 'cust'")), 1);
    // In SQL a NULL joined with || makes the whole result NULL. The text ADMIN/ therefore shows
    // that the password is stored as an empty text, and the joined checks further down rely on the
    // same effect.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT loginid || '/' || loginpwd FROM local_user WHERE code = '00'")).toString(),
             QStringLiteral("ADMIN/"));
    // Default rows.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 60);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(code || name, ',') FROM tvoffice WHERE bigo = '' AND hidden = 0")).toString(),
             QStringLiteral("1솔담,2벼리,3다온"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = '1018'")).toString(),
             QStringLiteral("차선위반(진로변경)"));
    // The start date is empty, hence the two bars in a row. Each course has four names and four
    // times as parallel lists split by semicolons.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(cos || '|' || startdate || '|' || stnames || '|' || sttimes, ',') FROM tvcourse")).toString(),
             QStringLiteral("1||솔담;라온;다온;해솔|605;720;740;1030,2||벼리;마로;누리;솔담|610;740;820;1100"));
    for (const char* t : {"carrepair", "tvattend", "tvinsa_mast", "tvinsa_family", "tvinsa_school", "tvinsa_career",
                          "tvinsa_license", "tvinsa_event", "tvsago_mast", "tvsago_pay", "tvsago_people"})
        QCOMPARE(GetRecordCount(QString::fromLatin1(t)), 0);
    // Columns.
    QCOMPARE(columnsOf(QStringLiteral("delcar")).size(), 9 + 31);
    // The added columns follow the baseline's nine, the place where ALTER TABLE puts a new column,
    // so a new file and an upgraded one can agree in order.
    QCOMPARE(columnsOf(QStringLiteral("delcar")).mid(9, 2), QStringList({QStringLiteral("carcode"), QStringLiteral("enddate")}));
    QCOMPARE(columnsOf(QStringLiteral("delcar")).last(), QStringLiteral("carmaker"));
    QCOMPARE(columnsOf(QStringLiteral("tvinsa_mast")).size(), 40);
    const QStringList sago = columnsOf(QStringLiteral("tvsago_mast"));
    QCOMPARE(sago.size(), 27);
    QCOMPARE(sago.mid(25), QStringList({QStringLiteral("carmaker"), QStringLiteral("cargroup")}));
    QCOMPARE(columnsOf(QStringLiteral("tvattend")).last(), QStringLiteral("tvocode"));
    // Defaults of a row that gives only its key.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code) VALUES ('0001')")), 1);
    // Reads as 1 for sex, working, tvocode, susub and birthdaytype and 0 for hidden, followed by
    // an empty name and bigo.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT sex || working || tvocode || susub || birthdaytype || hidden || name || bigo FROM tvinsa_mast")).toString(),
             QStringLiteral("111110"));
    ExecuteSQL(QStringLiteral("INSERT INTO tvsago_mast (ucode) VALUES ('0001')"));
    // 1 is the number the database gave to the first tvsago_mast row, stored just above.
    QCOMPARE(ExecuteSQL(QStringLiteral("INSERT INTO tvsago_people (mno) VALUES (1)")), 1);
    // Splits into 1, 0, 0, 0.0, 0.0 and 0.0. The decimals show that the three amounts are stored
    // as real numbers and not as integers.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT sex || injury || age || dmtotmoney || ditotmoney || dichekim FROM tvsago_people")).toString(),
             QStringLiteral("1000.00.00.0"));
    // A second check of a current database changes and shows nothing.
    QVERIFY(ChkDBpatch());
    QVERIFY(env.messages.shown.isEmpty());
    // With nothing to upgrade, no copy of the file is made either.
    QVERIFY(!QDir(OldDBFolder()).exists());
    DBTerminate();
}

void TestSchema::relations()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/DBS/dbMain.mdb");
    QString err;
    QVERIFY2(CreateNewDatabase(path, kPw, &err), qPrintable(err));
    QVERIFY(connectDb(path));
    // The final true keeps a refused statement from showing a message box, as this test provokes
    // many refusals on purpose.
    auto quiet = [](const QString& sql, const SqlParams& p = {}) { return ExecuteSQLEx(sql, p, true); };
    QVERIFY(quiet(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('0001', '서울70자1234')")).ok);
    QVERIFY(quiet(QStringLiteral("INSERT INTO customer (code, compname) VALUES ('R001', '정비소')")).ok);
    QVERIFY(quiet(QStringLiteral("INSERT INTO delcar (carcode, carno, tvocode) VALUES ('0001', '서울70자1234', 1)")).ok);
    // No workplace has the code 0, so a plain foreign key would refuse this row. Triggers keep the
    // relation instead, among them fk_tvoffice_delcar_ins.
    QVERIFY(quiet(QStringLiteral("INSERT INTO delcar (carcode, carno, tvocode) VALUES ('0002', '서울70자9999', 0)")).ok);
    // A vehicle needs an existing workplace unless its workplace is 0.
    QVERIFY(!quiet(QStringLiteral("INSERT INTO delcar (carcode, tvocode) VALUES ('0003', 8)")).ok);
    // The relation has to hold for a changed row as well as for a new one.
    QVERIFY(!quiet(QStringLiteral("UPDATE delcar SET tvocode = 8 WHERE carcode = '0002'")).ok);
    // The 1 is the code the database gave to the first vehicle, not its carcode 0001.
    QVERIFY(quiet(QStringLiteral("INSERT INTO carrepair (cacode, ccode, details) VALUES (1, 'R001', '타이어')")).ok);
    QVERIFY(!quiet(QStringLiteral("INSERT INTO carrepair (cacode, ccode) VALUES (99, 'R001')")).ok);
    // People.
    QVERIFY(quiet(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0001', '김기사', 1)")).ok);
    QVERIFY(quiet(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode) VALUES ('0002', '이기사', 1)")).ok);
    QVERIFY(!quiet(QStringLiteral("INSERT INTO tvinsa_mast (code, tvocode) VALUES ('0003', 7)")).ok);
    QVERIFY(!quiet(QStringLiteral("INSERT INTO tvinsa_family (ucode) VALUES ('9999')")).ok);
    QVERIFY(quiet(QStringLiteral("INSERT INTO tvinsa_family (ucode, name) VALUES ('0001', '가족')")).ok);
    QVERIFY(!quiet(QStringLiteral("INSERT INTO tvsago_mast (ucode) VALUES ('9999')")).ok);
    QVERIFY(quiet(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode) VALUES ('0001', 1)")).ok);
    QVERIFY(!quiet(QStringLiteral("INSERT INTO tvattend (dvcode1) VALUES ('9999')")).ok);
    // Names two drivers, a vehicle and a workplace in one row, so each of the code changes below
    // has something to follow here.
    QVERIFY(quiet(QStringLiteral("INSERT INTO tvattend (dvcode1, dvcode2, carno, tvocode) VALUES ('0001', '0002', '0001', 1)")).ok);
    // Over-long text is refused, and nothing stored changes.
    QVERIFY(!quiet(QStringLiteral("UPDATE tvinsa_mast SET name = ? WHERE code = '0001'"), {QString(21, QChar(0xAC00))}).ok);
    QVERIFY(quiet(QStringLiteral("UPDATE tvinsa_mast SET name = ? WHERE code = '0001'"), {QString(20, QChar(0xAC00))}).ok);
    // Five characters where carcode holds four.
    QVERIFY(!quiet(QStringLiteral("UPDATE delcar SET carcode = '00001' WHERE code = 1")).ok);

    // Code changes carry to every row that names the code.
    QVERIFY(quiet(QStringLiteral("UPDATE tvinsa_mast SET code = 'A001' WHERE code = '0001'")).ok);
    QVERIFY(quiet(QStringLiteral("UPDATE tvinsa_mast SET code = 'A002' WHERE code = '0002'")).ok);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT dvcode1 || dvcode2 FROM tvattend")).toString(), QStringLiteral("A001A002"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT ucode FROM tvinsa_family")).toString(), QStringLiteral("A001"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT ucode FROM tvsago_mast")).toString(), QStringLiteral("A001"));
    QVERIFY(quiet(QStringLiteral("UPDATE tvoffice SET code = 5 WHERE code = 1")).ok);
    // The inner query fixes the order: the first vehicle followed its workplace from 1 to 5, and
    // the second keeps 0.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(tvocode) FROM (SELECT tvocode FROM delcar ORDER BY code)")).toString(), QStringLiteral("5,0"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(DISTINCT tvocode) FROM tvinsa_mast")).toString(), QStringLiteral("5"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT tvocode FROM tvsago_mast")).toLongLong(), 5);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT tvocode FROM tvattend")).toLongLong(), 5);
    QVERIFY(quiet(QStringLiteral("UPDATE delcar SET carcode = '0009' WHERE carcode = '0001'")).ok);
    // Dispatch rows refer to a vehicle by its carcode, although their column is called carno.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT carno FROM tvattend")).toString(), QStringLiteral("0009"));
    // Deleting a workplace takes its vehicles and their repair lines; the
    // vehicle without a workplace stays.
    QVERIFY(quiet(QStringLiteral("DELETE FROM tvoffice WHERE code = 5")).ok);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(carcode) FROM delcar")).toString(), QStringLiteral("0002"));
    QCOMPARE(GetRecordCount(QStringLiteral("carrepair")), 0);
    // Both employees belonged to the deleted workplace and go with it, and so does the dispatch
    // row that named them.
    QCOMPARE(GetRecordCount(QStringLiteral("tvinsa_mast")), 0);
    QCOMPARE(GetRecordCount(QStringLiteral("tvattend")), 0);
    // Lists a row for each broken foreign key that a table declares. Relations kept by triggers
    // are outside what it can see, which is why the rows themselves are counted above.
    QCOMPARE(Conn().queryOrThrow(QStringLiteral("PRAGMA foreign_key_check")).RecordCount(), 0);
    DBTerminate();
}

// One row for each older version: 0 is the baseline alone, and 1 and 2 are built on top of it.
void TestSchema::upgrade_data()
{
    QTest::addColumn<int>("version");
    QTest::newRow("0") << 0;
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
}

void TestSchema::upgrade()
{
    QFETCH(int, version);
    TestEnv env;
    const QString path = useProgramFolder(env);
    makeVersion0(path);
    if (version > 0) buildOldVersion(version);
    // Drops whatever building the old file may have shown, so that the messages seen later belong
    // to the upgrade.
    env.messages.shown.clear();
    // Columns and vehicles are recorded before the upgrade, as afterwards there would be nothing
    // to compare them with.
    const QStringList vehicleColsBefore = columnsOf(QStringLiteral("delcar"));
    const QVariant vehiclesBefore = GetDBValue(QStringLiteral("SELECT group_concat(code || carno || carmodel, ',') FROM delcar"));

    QVERIFY(ChkDBpatch());
    // Prints the texts first, because the failing check after it would only say that the list is
    // not empty.
    for (const auto& m : env.messages.shown) qWarning() << m.text;
    QVERIFY(env.messages.shown.isEmpty());  // no question, no error
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    // Version 0 had no such row and the others had one, so the upgrade must insert in one case and
    // update in the other.
    QCOMPARE(GetRecordCount(QStringLiteral("dbversion"), QStringLiteral("dbid = 'cust'")), 1);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT ver FROM dbversion WHERE dbid = 'acct'")).toLongLong(), 7);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(code || carno || carmodel, ',') FROM delcar")), vehiclesBefore);
    QCOMPARE(columnsOf(QStringLiteral("delcar")).size(), 40);
    QCOMPARE(columnsOf(QStringLiteral("tvsago_mast")).size(), 27);
    // The default rows number the same whether the upgrade stored them or they came with the old
    // file, so a step must not add them twice.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 60);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcourse")), 2);
    if (version == 0) {
        QCOMPARE(vehicleColsBefore.size(), 9);
        // Each of the two stored vehicles gives 0[]0.0: workplace 0, three empty texts between the
        // brackets and an amount of 0.0. No added column may be left NULL in an existing row.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(tvocode || '[' || carcode || enddate || bigo2 || ']' || dg1money) FROM delcar")).toString(),
                 QStringLiteral("0[]0.0,0[]0.0"));
    } else {
        // Columns already there are left alone; stored dispatch rows take
        // their first driver's workplace.
        QCOMPARE(vehicleColsBefore, columnsOf(QStringLiteral("delcar")));
        // Driver 0001 belongs to workplace 2 and 0002 to 3, so the alternating first drivers give
        // 2, 3, 2, 3, 2. The second driver has no influence.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(dvcode1 || ':' || tvocode, ',') FROM tvattend ORDER BY code")).toString(),
                 QStringLiteral("0001:2,0002:3,0001:2,0002:3,0001:2"));
        // Only the place remains visible, so carmaker and cargroup are empty texts and not NULL,
        // also where the upgrade has just added them.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT carmaker || cargroup || place FROM tvsago_mast")).toString(),
                 QStringLiteral("교차로"));
        // Dispatch rows follow changed codes from now on.
        QVERIFY(ExecuteSQLEx(QStringLiteral("UPDATE tvinsa_mast SET code = 'B001' WHERE code = '0001'")).ok);
        // All five rows name this employee, three as first driver and two as second, so both
        // columns have to follow the change.
        QCOMPARE(GetRecordCount(QStringLiteral("tvattend"), QStringLiteral("dvcode1 = 'B001' OR dvcode2 = 'B001'")), 5);
    }
    // One copy of the file as it was, openable with the same password.
    const QString copy = OldDBFolder() + QStringLiteral("/20261214_093000/dbMain.mdb");
    QVERIFY(QFile::exists(copy));
    QCOMPARE(QFileInfo(OldDBFolder()).absolutePath(), env.home() + QStringLiteral("/OVSoft"));
    DBTerminate();
    SqliteDb old;
    DbError e;
    QVERIFY(old.open(copy, kPw, true, false, &e));
    // The copy must still hold the old version. A file of version 0 has no row for cust, and
    // ifnull turns that into none, so a copy taken after the upgrade could not pass.
    const QString ver = old.queryOrThrow(QStringLiteral("SELECT ifnull((SELECT ver FROM dbversion WHERE dbid='cust'), 'none')")).field(0).toString();
    QCOMPARE(ver, version == 0 ? QStringLiteral("none") : QString::number(version));
}

void TestSchema::currentAndNewerVersion()
{
    TestEnv env;
    const QString path = useProgramFolder(env);
    QString err;
    QVERIFY(CreateNewDatabase(path, kPw, &err));
    // The phone number is saved before the check runs, because the message expected below quotes
    // it from the install settings.
    InstallSettings inst;
    inst.supportPhone = QStringLiteral("02-123-4567");
    QVERIFY(inst.save(ProgramFolder::path()));
    QVERIFY(connectDb(path));
    // One above what this build knows, as if a newer program had already upgraded the shared file.
    QVERIFY(ExecuteSQLEx(QStringLiteral("UPDATE dbversion SET ver = ? WHERE dbid = 'cust'"), {kDBSchemaVersion + 1}).ok);
    QVERIFY(!ChkDBpatch());
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("데이터베이스 구조가 업그레이드 되었습니다.\r\n\r\n프로그램을 재설치하시기 바랍니다.\r\n\r\n"
                                                 "문의전화: 02-123-4567\r\n\r\n오르벨Soft"));
    QCOMPARE(env.messages.shown.last().style, seam::kOkOnly | seam::kExclamation);
    // The file is left as it was found: the version is not lowered, and no copy is made.
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion + 1);
    QVERIFY(!QDir(OldDBFolder()).exists());
    DBTerminate();
}

// Three stored values that all have to read as version 0, the empty one being a null text.
void TestSchema::versionReadAsZeroRerunsStepOne_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("zero") << QStringLiteral("0");
    QTest::newRow("empty") << QString();
    QTest::newRow("text") << QStringLiteral("abc");
}

void TestSchema::versionReadAsZeroRerunsStepOne()
{
    QFETCH(QString, stored);
    TestEnv env;
    const QString path = useProgramFolder(env);
    QString err;
    QVERIFY(CreateNewDatabase(path, kPw, &err));
    QVERIFY(connectDb(path));
    // An employee and a renamed code stand for the user's own data, which running the first step
    // again must neither remove nor reset.
    ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code, name) VALUES ('0001', '김기사')"));
    ExecuteSQL(QStringLiteral("UPDATE tvcode SET name = '무학력' WHERE code = '011'"));
    QVERIFY(ExecuteSQLEx(QStringLiteral("UPDATE dbversion SET ver = ? WHERE dbid = 'cust'"), {stored}).ok);
    QCOMPARE(ReadDBVersion(), 0);
    QVERIFY(ChkDBpatch());
    QVERIFY(env.messages.shown.isEmpty());  // what exists counts as done
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    QCOMPARE(GetRecordCount(QStringLiteral("dbversion"), QStringLiteral("dbid = 'cust'")), 1);
    // The default rows are not stored a second time, although the step that brings them has run
    // again.
    QCOMPARE(GetRecordCount(QStringLiteral("tvcode")), 60);
    QCOMPARE(GetRecordCount(QStringLiteral("tvcourse")), 2);
    // The changed name shows that existing default rows are not overwritten either.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = '011'")).toString(), QStringLiteral("무학력"));
    QCOMPARE(GetRecordCount(QStringLiteral("tvinsa_mast")), 1);
    DBTerminate();
}

void TestSchema::failedStepRollsBackAndKeepsVersion()
{
    TestEnv env;
    const QString path = useProgramFolder(env);
    makeVersion0(path);
    // Starting at version 2 leaves step 3 to run, the one that updates tvattend.
    buildOldVersion(2);
    // Something in the file refuses the back-fill of step 3.
    QVERIFY(ExecuteSQLEx(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON tvattend BEGIN SELECT RAISE(ABORT, 'refused'); END")).ok);
    env.messages.shown.clear();
    QVERIFY(!ChkDBpatch());
    // The trigger's own text has to reach the user, not just a general failure notice.
    QVERIFY(env.messages.saw(QStringLiteral("refused")));
    QCOMPARE(ReadDBVersion(), 2);
    // The new column is added before the rows are filled, so its absence shows that the step was
    // undone as a whole and not only its last statement.
    QVERIFY(!columnsOf(QStringLiteral("tvattend")).contains(QStringLiteral("tvocode")));
    // With the cause removed, the same file must upgrade without any repair, which works only
    // because the failed step left no trace.
    QVERIFY(ExecuteSQLEx(QStringLiteral("DROP TRIGGER refuse")).ok);
    env.messages.shown.clear();
    QVERIFY(ChkDBpatch());
    QVERIFY(env.messages.shown.isEmpty());
    QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
    // Both employees have a workplace other than 0, so a 0 left in a row would mean that the
    // back-fill missed it.
    QCOMPARE(GetRecordCount(QStringLiteral("tvattend"), QStringLiteral("tvocode = 0")), 0);
    DBTerminate();
}

void TestSchema::stepDoneByAnotherPcIsSkipped()
{
    TestEnv env;
    const QString path = useProgramFolder(env);
    makeVersion0(path);
    // Read before the other PC upgrades, and used after it, so it is out of date by then.
    const int seen = ReadDBVersion();
    {
        // The other PC upgrades between our read and our steps.
        SqliteDb other;
        DbError e;
        QVERIFY(other.open(path, kPw, false, false, &e));
        SqliteDb* mine = g_oConn;
        // DBpatch_MDB works on the global connection, so the other PC's connection takes its place
        // for the duration of the call.
        g_oConn = &other;
        QVERIFY(DBpatch_MDB(0));
        // Put back before the block ends, as the other connection is destroyed there. The two
        // inserts below already go through our own.
        g_oConn = mine;
        ExecuteSQL(QStringLiteral("INSERT INTO tvinsa_mast (code) VALUES ('0001')"));
        // The employee has the default workplace 1 while this row holds 0, so a second back-fill
        // would change it to 1.
        ExecuteSQL(QStringLiteral("INSERT INTO tvattend (dvcode1, tvocode) VALUES ('0001', 0)"));
    }
    QCOMPARE(seen, 0);
    // The 0 passed in is stale, so each step must go by the version stored in the file and not by
    // the argument alone.
    QVERIFY(DBpatch_MDB(seen));
    QVERIFY(env.messages.shown.isEmpty());
    QCOMPARE(GetRecordCount(QStringLiteral("tvcourse")), 2);
    // Our step 3 did not run again over the new row.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT tvocode FROM tvattend")).toLongLong(), 0);
    DBTerminate();
}

void TestSchema::orphanQuestion_data()
{
    QTest::addColumn<bool>("repair");
    QTest::newRow("declined") << false;
    QTest::newRow("repaired") << true;
}

void TestSchema::orphanQuestion()
{
    QFETCH(bool, repair);
    TestEnv env;
    const QString path = useProgramFolder(env);
    QString err;
    QVERIFY(CreateNewDatabase(path, kPw, &err));
    QVERIFY(connectDb(path));
    // Vehicles written while the relation was not enforced: two name the
    // missing workplace 7, one the missing 8, one none (0).
    QVERIFY(ExecuteSQLEx(QStringLiteral("DROP TRIGGER fk_tvoffice_delcar_ins")).ok);
    for (int w : {7, 7, 8, 0, 1})
        QVERIFY(ExecuteSQLEx(QStringLiteral("INSERT INTO delcar (carno, tvocode) VALUES (?, ?)"),
                             {QStringLiteral("차%1").arg(w), w}).ok);
    // Version 0 makes the upgrade run from its first step again, which comes upon the orphaned
    // vehicles when it sets up the relation.
    QVERIFY(ExecuteSQLEx(QStringLiteral("UPDATE dbversion SET ver = 0 WHERE dbid = 'cust'")).ok);
    // The answer has to be waiting before the upgrade asks, since the box is answered while
    // ChkDBpatch is still running.
    env.messages.answer(repair ? seam::kResYes : seam::kResNo);
    QCOMPARE(ChkDBpatch(), repair);
    // The second button is No, so pressing Enter without reading does not start a repair that
    // deletes rows.
    QCOMPARE(env.messages.shown.first().style, seam::kYesNo | seam::kQuestion | seam::kDefaultButton2);
    QVERIFY(env.messages.shown.first().text.endsWith(QStringLiteral("해 주세요.\r\n\r\n백업을 하셨습니까? 자동 복구를 진행해도 되겠습니까?")));
    if (repair) {
        QCOMPARE(env.messages.shown.size(), 1);
        // The repair removes the three vehicles of workplaces 7 and 8 and keeps the one without a
        // workplace and the one in workplace 1.
        QCOMPARE(GetDBValue(QStringLiteral("SELECT group_concat(tvocode) FROM delcar")).toString(), QStringLiteral("0,1"));
        QCOMPARE(ReadDBVersion(), kDBSchemaVersion);
        // The trigger dropped above is back, so a new orphan is refused.
        QVERIFY(!ExecuteSQLEx(QStringLiteral("INSERT INTO delcar (tvocode) VALUES (7)"), {}, true).ok);
    } else {
        QCOMPARE(env.messages.last(), QStringLiteral("데이터백업 후 다시 시작해 주세요."));
        // Declining leaves all five vehicles and version 0, so the question comes again at the
        // next start.
        QCOMPARE(GetRecordCount(QStringLiteral("delcar")), 5);
        QCOMPARE(ReadDBVersion(), 0);
    }
    DBTerminate();
}

void TestSchema::addColumnAndProbe()
{
    TestEnv env;
    const QString path = env.home() + QStringLiteral("/t.mdb");
    {
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(path, QString(), false, true, &e));
        db.execOrThrow(QStringLiteral("CREATE TABLE t (a TEXT)"));
        db.execOrThrow(QStringLiteral("INSERT INTO t (a) VALUES ('x')"));
    }
    QVERIFY(connectDb(path, QString()));
    QVERIFY(DBChkExistence(ceTable, QStringLiteral("t")));
    QVERIFY(!DBChkExistence(ceTable, QStringLiteral("nosuch")));
    QVERIFY(!DBChkExistence(ceColumn, QStringLiteral("t"), QStringLiteral("b")));
    QVERIFY(DBChkExistence(ceColumn, QStringLiteral("t"), QStringLiteral("a")));
    // An existing column is left as it is.
    QVERIFY(AddColumn(QStringLiteral("t"), QStringLiteral("a"), ctLong, 0, 5, DEF_UPDATE));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT a FROM t")).toString(), QStringLiteral("x"));
    // Size 0 allows 255 characters; a default of only double quotes is empty.
    QVERIFY(AddColumn(QStringLiteral("t"), QStringLiteral("b"), ctVarChar, 0, QStringLiteral("\"\""), DEF_UPDATE));
    // Here the last argument is empty where the other calls pass DEF_UPDATE, yet the existing row
    // still reads 0.0.
    QVERIFY(AddColumn(QStringLiteral("t"), QStringLiteral("c"), ctDouble, 0, 0, QString()));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT '[' || b || ']' || c FROM t")).toString(), QStringLiteral("[]0.0"));
    // 255 characters fit and 256 are refused, so the pair pins the limit from both sides.
    QVERIFY(ExecuteSQLEx(QStringLiteral("UPDATE t SET b = ?"), {QString(255, QLatin1Char('b'))}).ok);
    QVERIFY(!ExecuteSQLEx(QStringLiteral("UPDATE t SET b = ?"), {QString(256, QLatin1Char('b'))}, true).ok);
    QVERIFY(env.messages.shown.isEmpty());
    DBTerminate();
}

void TestSchema::passwords()
{
    const QString h = HashPassword(QStringLiteral("비밀번호1"));
    // The prefix names the hash method, so a stored value tells how it was made.
    QVERIFY(h.startsWith(QStringLiteral("$argon2id$")));
    QVERIFY(h != HashPassword(QStringLiteral("비밀번호1")));  // salted
    QVERIFY(VerifyPassword(h, QStringLiteral("비밀번호1")));
    QVERIFY(!VerifyPassword(h, QStringLiteral("비밀번호2")));
    // An empty password is stored as an empty text and not as a hash, the form in which a new
    // database holds the ADMIN user's.
    QCOMPARE(HashPassword(QString()), QString());
    QVERIFY(VerifyPassword(QString(), QString()));
    // An empty stored value accepts the empty password and nothing else.
    QVERIFY(!VerifyPassword(QString(), QStringLiteral("x")));
    // A stored text that is no hash matches nothing, not even itself, so there is no fallback to
    // comparing plain text.
    QVERIFY(!VerifyPassword(QStringLiteral("plain"), QStringLiteral("plain")));
}

QTEST_GUILESS_MAIN(TestSchema)
#include "test_schema.moc"
