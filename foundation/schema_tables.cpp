// The accounting product's baseline and the creators of the system's own tables.
#include "schema.h"
#include "schema_internal.h"

#include "mdbfunc.h"

#include <QStringList>

namespace schema_detail {

// Produces one column definition for createTable. For example, colV("sex", 1, "1") gives `sex`
// TEXT NOT NULL DEFAULT '1' CHECK(length(`sex`) <= 1). SQLite does not enforce a declared text
// length by itself, so the CHECK is what makes an insert or update with a longer value fail. Its
// length() counts characters, not bytes, so a Korean name of ten syllables counts as 10.
QString colV(const QString& name, int size, const QString& def)
{
    // The default lands inside a quoted SQL literal and therefore goes through SQLStr. The name is
    // only wrapped in backticks, so it has to be a plain identifier. Callers may append a further
    // constraint such as PRIMARY KEY to the finished text, since SQLite accepts column constraints
    // in any order.
    return QLatin1Char('`') + name + QStringLiteral("` TEXT NOT NULL DEFAULT '") + SQLStr(def)
           + QStringLiteral("' CHECK(length(`") + name + QStringLiteral("`) <= ") + QString::number(size)
           + QLatin1Char(')');
}
// Same as colV but without the CHECK, for memo text whose length the schema does not limit.
QString colM(const QString& name)
{
    return QLatin1Char('`') + name + QStringLiteral("` TEXT NOT NULL DEFAULT ''");
}
// The default matters for link columns: an insert that omits the column stores this number, which
// must then exist in the parent table if a foreign key covers it.
QString colL(const QString& name, int def)
{
    return QLatin1Char('`') + name + QStringLiteral("` INTEGER NOT NULL DEFAULT ") + QString::number(def);
}
QString colD(const QString& name, double def)
{
    // QString::number ignores the locale, so the decimal sign is a point as SQL requires. It keeps
    // six significant digits, which would round a longer default; the defaults used below are 0
    // and 1.
    return QLatin1Char('`') + name + QStringLiteral("` REAL NOT NULL DEFAULT ") + QString::number(def);
}
QString colA(const QString& name)
{
    // This text already makes the column the primary key, so a table using it must not declare
    // another one. With AUTOINCREMENT, SQLite does not hand out the number of a deleted row again,
    // so an old reference cannot come to point at a new row.
    return QLatin1Char('`') + name + QStringLiteral("` INTEGER PRIMARY KEY AUTOINCREMENT");
}
// Builds a table constraint, not a column, so in the parts list it has to follow the last column
// or SQLite rejects the statement. Both cascades are fixed here and correspond to the caBoth that
// the creators pass to AddForeignKey. The parent column must be a primary key or unique. Note the
// order of the arguments: child column first, then parent table and parent column.
QString fk(const QString& name, const QString& childCol, const QString& parent, const QString& parentCol)
{
    return QStringLiteral("CONSTRAINT `") + name + QStringLiteral("` FOREIGN KEY(`") + childCol
           + QStringLiteral("`) REFERENCES `") + parent + QStringLiteral("`(`") + parentCol
           + QStringLiteral("`) ON DELETE CASCADE ON UPDATE CASCADE");
}
// Joins the parts in the order given. With IF NOT EXISTS, a table that is already there keeps its
// old columns and constraints and the statement still succeeds, which is why the creators call
// AddForeignKey afterwards instead of relying on the constraints in the parts.
QString createTable(const QString& table, const QStringList& parts)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS `") + table + QStringLiteral("` (")
           + parts.join(QStringLiteral(", ")) + QStringLiteral(")");
}

}  // namespace schema_detail

using namespace schema_detail;

namespace {

// Returns the whole baseline as one script. The CREATE statements have no IF NOT EXISTS, so
// running it on a database that already holds one of these tables fails instead of mixing two
// schemas. The insert of the first user comes last because it needs local_user to exist.
QString baselineScript()
{
    // Tables of the accounting product with the columns this system uses.
    const QStringList stmts = {
        QStringLiteral("CREATE TABLE dbversion (dbid TEXT PRIMARY KEY, ver INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE options (optname TEXT PRIMARY KEY, optvalue TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE local_user (code TEXT PRIMARY KEY CHECK(length(code) BETWEEN 1 AND 2),"
                       " name TEXT NOT NULL DEFAULT '', loginid TEXT NOT NULL UNIQUE,"
                       " loginpwd TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE app_menu (menuid INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " menuname TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE priv_menu (menuid INTEGER NOT NULL REFERENCES app_menu(menuid) ON DELETE CASCADE,"
                       " ucode TEXT NOT NULL REFERENCES local_user(code) ON DELETE CASCADE ON UPDATE CASCADE,"
                       " PRIMARY KEY(menuid, ucode))"),
        QStringLiteral("CREATE TABLE custgroup (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE customer (code TEXT PRIMARY KEY, compname TEXT NOT NULL DEFAULT '',"
                       " compalias TEXT NOT NULL DEFAULT '', ceoname TEXT NOT NULL DEFAULT '',"
                       " telno1 TEXT NOT NULL DEFAULT '', telno2 TEXT NOT NULL DEFAULT '',"
                       " telno3 TEXT NOT NULL DEFAULT '', telno4 TEXT NOT NULL DEFAULT '',"
                       " hpno TEXT NOT NULL DEFAULT '', addr1 TEXT NOT NULL DEFAULT '',"
                       " addr2 TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '',"
                       " charge TEXT NOT NULL DEFAULT '', gcode TEXT NOT NULL DEFAULT '',"
                       " part INTEGER NOT NULL DEFAULT 0, maketype INTEGER NOT NULL DEFAULT 0,"
                       " ocode INTEGER NOT NULL DEFAULT 1, hidden INTEGER NOT NULL DEFAULT 0,"
                       " taxmode INTEGER NOT NULL DEFAULT 0, curn_baln_sale REAL NOT NULL DEFAULT 0,"
                       " regdate TEXT NOT NULL DEFAULT '', lastmodify TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE cust_base (yyyymm TEXT NOT NULL, ccode TEXT NOT NULL,"
                       " baln_buy REAL NOT NULL DEFAULT 0, baln_sale REAL NOT NULL DEFAULT 0,"
                       " PRIMARY KEY(yyyymm, ccode))"),
        QStringLiteral("CREATE TABLE pclass (code TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE product_m (code TEXT PRIMARY KEY, code2 TEXT NOT NULL DEFAULT '',"
                       " name TEXT NOT NULL DEFAULT '', norm TEXT NOT NULL DEFAULT '',"
                       " unit TEXT NOT NULL DEFAULT '', classcode TEXT NOT NULL DEFAULT '',"
                       " hidden INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE storehouse (code INTEGER PRIMARY KEY, name TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE invn_real (pcode TEXT NOT NULL, ocode INTEGER NOT NULL DEFAULT 1,"
                       " scode INTEGER NOT NULL, qnt REAL NOT NULL DEFAULT 0, lastmodify TEXT NOT NULL DEFAULT '',"
                       " PRIMARY KEY(pcode, ocode, scode))"),
        QStringLiteral("CREATE TABLE delcar (code INTEGER PRIMARY KEY AUTOINCREMENT, ocode INTEGER NOT NULL DEFAULT 1,"
                       " carno TEXT NOT NULL DEFAULT '', carmodel TEXT NOT NULL DEFAULT '',"
                       " carmakeyear TEXT NOT NULL DEFAULT '', sa_name TEXT NOT NULL DEFAULT '',"
                       " sa_item TEXT NOT NULL DEFAULT '', bigo TEXT NOT NULL DEFAULT '',"
                       " regdate TEXT NOT NULL DEFAULT '')"),
        QStringLiteral("CREATE TABLE sale (code TEXT PRIMARY KEY, ccode TEXT NOT NULL DEFAULT '',"
                       " scode INTEGER NOT NULL DEFAULT 0, pcode TEXT NOT NULL DEFAULT '',"
                       " pname TEXT NOT NULL DEFAULT '', pnorm TEXT NOT NULL DEFAULT '',"
                       " qnt REAL NOT NULL DEFAULT 0, price REAL NOT NULL DEFAULT 0, amount REAL NOT NULL DEFAULT 0,"
                       " tax REAL NOT NULL DEFAULT 0, dc REAL NOT NULL DEFAULT 0, total REAL NOT NULL DEFAULT 0,"
                       " dealdate TEXT NOT NULL DEFAULT '', charge TEXT NOT NULL DEFAULT '',"
                       " regucode TEXT NOT NULL DEFAULT '', tcode INTEGER NOT NULL DEFAULT 1,"
                       " prnbigo TEXT NOT NULL DEFAULT '', dealtime TEXT NOT NULL DEFAULT '',"
                       " delcarcode INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE buy (code TEXT PRIMARY KEY, dealdate TEXT NOT NULL DEFAULT '',"
                       " scode INTEGER NOT NULL DEFAULT 0, ccode TEXT NOT NULL DEFAULT '',"
                       " pcode TEXT NOT NULL DEFAULT '', pname TEXT NOT NULL DEFAULT '',"
                       " pnorm TEXT NOT NULL DEFAULT '', qnt REAL NOT NULL DEFAULT 0,"
                       " price REAL NOT NULL DEFAULT 0, total REAL NOT NULL DEFAULT 0,"
                       " prnbigo TEXT NOT NULL DEFAULT '', tcode INTEGER NOT NULL DEFAULT 1,"
                       " delcarcode INTEGER NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE INDEX sale_dealdate ON sale(dealdate)"),
        QStringLiteral("CREATE INDEX buy_dealdate ON buy(dealdate)"),
        QStringLiteral("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES ('00', '관리자', 'ADMIN', '')"),
    };
    // The join puts a semicolon between the statements and the extra character ends the last one.
    return stmts.join(QStringLiteral(";\n")) + QLatin1Char(';');
}

}  // namespace

// Runs the script as a unit: SQLite can roll back CREATE statements like data changes, so either
// the full baseline is committed or none of it. It works on the connection passed in, unlike the
// creators below, whose calls take no connection.
bool CreateBaseline(SqliteDb& db, DbError* err)
{
    Transaction tx(db);
    // A transaction that did not start stops the routine before the first statement, as the tables
    // would otherwise be created one by one. The caller may pass a null err, hence the test before
    // each assignment.
    if (!tx.ok()) {
        if (err) *err = tx.error();
        return false;
    }
    // execScript receives err itself and reports the failing statement there; returning at this
    // point skips the commit.
    if (!db.execScript(baselineScript(), err)) return false;
    // The commit can fail after every statement has succeeded, so its result decides whether the
    // baseline exists.
    if (!tx.commit()) {
        if (err) *err = tx.error();
        return false;
    }
    return true;
}

// --- creators ----------------------------------------------------------------

bool CreateOfficeTable()
{
    // The code is a plain key, not a counter: the rows below choose their own numbers, and other
    // tables refer to them through tvocode.
    if (!stepExec(createTable(QStringLiteral("tvoffice"),
                              {colL(QStringLiteral("code"), 0) + QStringLiteral(" PRIMARY KEY"),
                               colV(QStringLiteral("name"), 20), colV(QStringLiteral("bigo"), 200),
                               colL(QStringLiteral("hidden"), 0)})))
        return false;
    // The position gives the code: i + 1 stores 솔담 as 1, 벼리 as 2 and 다온 as 3. Code 0 is left out
    // because a vehicle uses it for "no workplace", and code 1 is the tvocode default in
    // tvinsa_mast and tvsago_mast. Reordering the names would therefore change what existing links
    // mean. OR IGNORE keeps a row already stored under a code, so a repeated run does not
    // overwrite a renamed office.
    const char* const names[] = {"솔담", "벼리", "다온"};
    for (int i = 0; i < 3; ++i)
        if (!stepExec(QStringLiteral("INSERT OR IGNORE INTO tvoffice (code, name) VALUES (?, ?)"),
                      {i + 1, QString::fromUtf8(names[i])}))
            return false;
    // This comes after the inserts because vehicles are checked against the offices present; with
    // an empty tvoffice, each vehicle with a nonzero workplace would count as having no parent.
    // The baseline delcar has no tvocode, so that column must have been added before this creator
    // runs. Declined and Interrupted both turn into false here.
    return AddForeignKey(QStringLiteral("fk_tvoffice_delcar"), QStringLiteral("tvoffice"), QStringLiteral("delcar"),
                         QStringLiteral("code"), QStringLiteral("tvocode"), caBoth, /*bZeroIsNone=*/true)
           == FkResult::Added;
}

bool CreateCarRepairTable()
{
    // Both parents, delcar and customer, belong to the baseline. The two relations are declared
    // here for a new table and requested again below for one that existed before. Deleting a
    // vehicle or a customer takes its repair rows along through the cascade.
    if (!stepExec(createTable(QStringLiteral("carrepair"),
                              {colA(QStringLiteral("seq")), colV(QStringLiteral("dealdate"), 10),
                               colV(QStringLiteral("ccode"), 6), colL(QStringLiteral("cacode"), 0),
                               colV(QStringLiteral("details"), 200), colD(QStringLiteral("qnt"), 0),
                               colD(QStringLiteral("total"), 0), colV(QStringLiteral("bigo"), 200),
                               fk(QStringLiteral("fk_delcar_carrepair"), QStringLiteral("cacode"),
                                  QStringLiteral("delcar"), QStringLiteral("code")),
                               fk(QStringLiteral("fk_cust_carrepair"), QStringLiteral("ccode"),
                                  QStringLiteral("customer"), QStringLiteral("code"))})))
        return false;
    // SQLite does not index the child side of a foreign key by itself. Without this index and the
    // next one, deleting or renumbering a vehicle or customer would scan the whole repair table to
    // find the rows to cascade to.
    if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS carrepair_cacode ON carrepair(cacode)"))) return false;
    if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS carrepair_ccode ON carrepair(ccode)"))) return false;
    // The relation name and columns repeat the fk() entry above and must be kept in step with it.
    // Here the parent column comes before the child column, the reverse of fk(), so arguments
    // cannot be copied from one call to the other.
    if (AddForeignKey(QStringLiteral("fk_delcar_carrepair"), QStringLiteral("delcar"), QStringLiteral("carrepair"),
                      QStringLiteral("code"), QStringLiteral("cacode"), caBoth)
        != FkResult::Added)
        return false;
    return AddForeignKey(QStringLiteral("fk_cust_carrepair"), QStringLiteral("customer"), QStringLiteral("carrepair"),
                         QStringLiteral("code"), QStringLiteral("ccode"), caBoth)
           == FkResult::Added;
}

bool CreateBaseCodeTable()
{
    // The code is text so that leading zeros survive; as a number, "011" and "11" would become the
    // same key.
    if (!stepExec(createTable(QStringLiteral("tvcode"),
                              {colV(QStringLiteral("code"), 6) + QStringLiteral(" PRIMARY KEY"),
                               colV(QStringLiteral("name"), 20), colV(QStringLiteral("bigo"), 50)})))
        return false;
    // The first two digits of a code form its group, 01 to 13, and the rest numbers the entry
    // within it. That rest has one digit in some groups and two in others: "018" is entry 8 of
    // group 01, "1001" is entry 01 of group 10. Entries 0301 to 0303 carry the same names as the
    // offices in tvoffice, but nothing links the two, so a change to one does not reach the other.
    static const char* const rows[][2] = {
        {"011", "무학"}, {"012", "초졸"}, {"013", "중졸"}, {"014", "고졸"}, {"015", "전문대"},
        {"016", "대졸"}, {"017", "대학원"}, {"018", "기타"},
        {"0201", "운전원"},
        {"0301", "솔담"}, {"0302", "벼리"}, {"0303", "다온"},
        {"041", "공란"},
        {"0501", "공란"},
        {"0601", "공란"},
        {"071", "발령"}, {"072", "시말서"}, {"073", "각서"}, {"074", "교육"},
        {"0801", "병가"}, {"0802", "결혼"},
        {"0901", "단일로"}, {"0902", "교차로"}, {"0903", "철길건널목"}, {"0904", "커브길"},
        {"0905", "경사로"}, {"0906", "주차장"}, {"0907", "골목길"}, {"0908", "기타"},
        {"1001", "무면허 운전"}, {"1002", "음주운전"}, {"1003", "과로운전"}, {"1004", "과속운전"},
        {"1005", "앞지르기방법위반"}, {"1006", "앞지르기금지위반"}, {"1007", "중앙선침범"},
        {"1008", "신호위반"}, {"1009", "안전거리미확보"}, {"1010", "일시정지위반"},
        {"1011", "부당한회전"}, {"1012", "우선권양보불이행"}, {"1013", "진로양보불이행"},
        {"1014", "안전운전불이행"}, {"1015", "난폭운전"}, {"1016", "교차로통행방법위반"},
        {"1017", "보행자보호의무위반"}, {"1018", "차선위반(진로변경)"}, {"1019", "직진우회전진행방해"},
        {"1020", "철길건널목통과위반"}, {"1021", "긴급차피양의무위반"}, {"1022", "기타"},
        {"111", "현대"}, {"112", "대우"},
        {"121", "맑음"}, {"122", "비"}, {"123", "눈"}, {"124", "흐림"}, {"125", "기타"},
        {"131", "대형"}, {"132", "중형"},
    };
    // Adding or removing a row breaks the build until this number is changed too, which catches an
    // entry lost by accident.
    static_assert(sizeof(rows) / sizeof(rows[0]) == 60, "sixty base codes");
    // A code already present is left as it is, so names edited by users survive a repeated run,
    // while a deleted code comes back. In SQLite, OR IGNORE also skips a row that breaks a CHECK,
    // without an error: a new name over 20 characters would be missing silently.
    for (const auto& r : rows)
        if (!stepExec(QStringLiteral("INSERT OR IGNORE INTO tvcode (code, name) VALUES (?, ?)"),
                      {QString::fromUtf8(r[0]), QString::fromUtf8(r[1])}))
            return false;
    return true;
}

// Creates the employee master and five detail tables in two passes: first the tables and indexes,
// then the relations. CreateOfficeTable has to run earlier, because each employee must refer to an
// existing office.
bool CreateInsaTables()
{
    const QString mast = QStringLiteral("tvinsa_mast");
    // The tvocode default of 1 is the first office inserted by CreateOfficeTable. Unlike a
    // vehicle, an employee has no "none" value, so 0 would need an office with that code. The
    // cascade also runs on from here: deleting an office deletes its employees, and with them the
    // rows that refer to those employees.
    if (!stepExec(createTable(
            mast,
            {colV(QStringLiteral("code"), 4) + QStringLiteral(" PRIMARY KEY"), colV(QStringLiteral("writer"), 2),
             colV(QStringLiteral("name"), 20), colV(QStringLiteral("namehanja"), 20),
             colV(QStringLiteral("serial"), 20), colV(QStringLiteral("sex"), 1, QStringLiteral("1")),
             colV(QStringLiteral("indate"), 10), colV(QStringLiteral("outdate"), 10),
             colV(QStringLiteral("firstindate"), 10), colV(QStringLiteral("telno1"), 20),
             colV(QStringLiteral("hpno"), 20), colV(QStringLiteral("zipcode"), 7), colV(QStringLiteral("addr1"), 60),
             colV(QStringLiteral("addr2"), 40), colM(QStringLiteral("bigo")), colL(QStringLiteral("working"), 1),
             colV(QStringLiteral("school"), 1), colL(QStringLiteral("tvocode"), 1),
             colV(QStringLiteral("krdate"), 10), colV(QStringLiteral("jikwi"), 2), colV(QStringLiteral("busu"), 2),
             colV(QStringLiteral("jikjong"), 1), colL(QStringLiteral("susub"), 1), colV(QStringLiteral("gubho"), 4),
             colV(QStringLiteral("birthday"), 10), colL(QStringLiteral("birthdaytype"), 1),
             colV(QStringLiteral("bonjukzip"), 7), colV(QStringLiteral("bonjuk1"), 60),
             colV(QStringLiteral("bonjuk2"), 40), colV(QStringLiteral("telno2"), 20), colV(QStringLiteral("mhno"), 20),
             colV(QStringLiteral("juksungdate1"), 10), colV(QStringLiteral("juksungdate2"), 10),
             colM(QStringLiteral("outbigo")), colV(QStringLiteral("inout1date1"), 10),
             colV(QStringLiteral("inout1date2"), 10), colV(QStringLiteral("inout2date1"), 10),
             colV(QStringLiteral("inout2date2"), 10), colV(QStringLiteral("regdate"), 10),
             colL(QStringLiteral("hidden"), 0),
             fk(QStringLiteral("fk_tvoffice_tvinsa_mast"), QStringLiteral("tvocode"), QStringLiteral("tvoffice"),
                QStringLiteral("code"))})))
        return false;
    if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS tvinsa_mast_tvocode ON tvinsa_mast(tvocode)")))
        return false;

    // Holds only what differs between the detail tables. The key, the employee code and the
    // relation are the same for all and are added in the loop, so a new detail table needs just an
    // entry in this list.
    struct Detail {
        const char* table;
        QStringList cols;
    };
    const QList<Detail> details = {
        {"tvinsa_family",
         {colV(QStringLiteral("relate"), 10), colV(QStringLiteral("name"), 20), colV(QStringLiteral("serial"), 20),
          colV(QStringLiteral("hakryuk"), 30), colV(QStringLiteral("jikup"), 30), colV(QStringLiteral("bigo"), 50)}},
        {"tvinsa_school",
         {colL(QStringLiteral("kind"), 1), colV(QStringLiteral("schoolname"), 30), colV(QStringLiteral("indate"), 10),
          colV(QStringLiteral("outdate"), 10), colV(QStringLiteral("jungong"), 30), colV(QStringLiteral("sojeji"), 100),
          colV(QStringLiteral("grad"), 1)}},
        {"tvinsa_career",
         {colV(QStringLiteral("compname"), 40), colV(QStringLiteral("jikcheck"), 20),
          colV(QStringLiteral("damdang"), 20), colV(QStringLiteral("indate"), 10), colV(QStringLiteral("outdate"), 10),
          colV(QStringLiteral("bigo"), 50)}},
        {"tvinsa_license",
         {colV(QStringLiteral("mhcode"), 2), colV(QStringLiteral("gotdate"), 10), colV(QStringLiteral("mhno"), 20)}},
        {"tvinsa_event",
         {colV(QStringLiteral("evcode"), 1), colV(QStringLiteral("indate"), 10), colV(QStringLiteral("outdate"), 10),
          colV(QStringLiteral("bigo"), 50)}},
    };
    // For tvinsa_family this yields seq, ucode, the six listed columns, the constraint
    // fk_tvinsa_mast_tvinsa_family and the index tvinsa_family_ucode.
    for (const Detail& d : details) {
        const QString table = QString::fromLatin1(d.table);
        // ucode has the same width of 4 as the master's code, so each valid employee code fits.
        // Its empty default normally matches no employee, so an insert has to name one.
        QStringList parts = {colA(QStringLiteral("seq")), colV(QStringLiteral("ucode"), 4)};
        parts += d.cols;
        // Appended last because SQLite wants table constraints after the columns.
        parts << fk(QStringLiteral("fk_tvinsa_mast_") + table, QStringLiteral("ucode"), mast, QStringLiteral("code"));
        if (!stepExec(createTable(table, parts))) return false;
        if (!stepExec(QStringLiteral("CREATE INDEX IF NOT EXISTS ") + table + QStringLiteral("_ucode ON ") + table
                      + QStringLiteral("(ucode)")))
            return false;
    }
    // The master is handled before its details. This call may remove employees without an office,
    // once the user agrees, and the detail tables are then checked against the employees that
    // remain.
    if (AddForeignKey(QStringLiteral("fk_tvoffice_tvinsa_mast"), QStringLiteral("tvoffice"), mast,
                      QStringLiteral("code"), QStringLiteral("tvocode"), caBoth)
        != FkResult::Added)
        return false;
    // The name is composed exactly as in the first loop, so the relation asked for here is the one
    // a newly created table already declares. The first table that does not end in Added stops the
    // creator, and the caller sees false.
    for (const Detail& d : details) {
        const QString table = QString::fromLatin1(d.table);
        if (AddForeignKey(QStringLiteral("fk_tvinsa_mast_") + table, mast, table, QStringLiteral("code"),
                          QStringLiteral("ucode"), caBoth)
            != FkResult::Added)
            return false;
    }
    return true;
}

// Creates the accident master, then its payments and the people involved, which both hang on the
// master's number mno. The offices and employees must exist first, as the master refers to both.
bool CreateSagoTables()
{
    // Each accident belongs to one office and one employee, and deleting either removes it. The
    // office is stored separately from the employee's own, so moving an employee to another office
    // leaves earlier accidents where they were.
    if (!stepExec(createTable(
            QStringLiteral("tvsago_mast"),
            {colA(QStringLiteral("mno")), colV(QStringLiteral("ucode"), 4), colL(QStringLiteral("tvocode"), 1),
             colV(QStringLiteral("writer"), 2), colV(QStringLiteral("type1"), 1), colV(QStringLiteral("dealdate"), 10),
             colV(QStringLiteral("dealtime"), 5), colV(QStringLiteral("weather"), 30), colV(QStringLiteral("type2"), 1),
             colV(QStringLiteral("roaddesc"), 30), colV(QStringLiteral("roadtype"), 1, QStringLiteral("1")),
             colV(QStringLiteral("carname"), 20), colV(QStringLiteral("carno"), 20), colV(QStringLiteral("caryear"), 10),
             colV(QStringLiteral("place"), 100), colV(QStringLiteral("type3"), 1), colV(QStringLiteral("cause"), 30),
             colV(QStringLiteral("jong"), 20), colV(QStringLiteral("damage"), 50), colV(QStringLiteral("bigo"), 250),
             colV(QStringLiteral("law"), 20), colV(QStringLiteral("fault"), 20), colV(QStringLiteral("regdate"), 10),
             colM(QStringLiteral("geyomemo")), colM(QStringLiteral("dealmemo")),
             fk(QStringLiteral("fk_tvoffice_tvsago_mast"), QStringLiteral("tvocode"), QStringLiteral("tvoffice"),
                QStringLiteral("code")),
             fk(QStringLiteral("fk_tvinsa_tvsago_mast"), QStringLiteral("ucode"), QStringLiteral("tvinsa_mast"),
                QStringLiteral("code"))})))
        return false;
    // The default 0 for mno is not a number the master's counter hands out, as it starts at 1. An
    // insert that forgets the accident therefore fails on the foreign key instead of attaching the
    // payment to a wrong one.
    if (!stepExec(createTable(QStringLiteral("tvsago_pay"),
                              {colA(QStringLiteral("seq")), colL(QStringLiteral("mno"), 0),
                               colV(QStringLiteral("dealdate"), 10), colD(QStringLiteral("amount"), 0),
                               colV(QStringLiteral("details"), 100), colV(QStringLiteral("bigo"), 30),
                               fk(QStringLiteral("fk_tvsago_mast_tvsago_pay"), QStringLiteral("mno"),
                                  QStringLiteral("tvsago_mast"), QStringLiteral("mno"))})))
        return false;
    // The same rule holds for mno as in tvsago_pay. The text columns default to '' or a code and
    // the amounts to 0, so a row can be stored with only the fields that apply to it.
    if (!stepExec(createTable(
            QStringLiteral("tvsago_people"),
            {colA(QStringLiteral("seq")), colL(QStringLiteral("mno"), 0), colV(QStringLiteral("type1"), 1),
             colV(QStringLiteral("type2"), 1), colV(QStringLiteral("name"), 20),
             colV(QStringLiteral("sex"), 1, QStringLiteral("1")), colV(QStringLiteral("serial"), 20),
             colV(QStringLiteral("carno"), 20), colV(QStringLiteral("carname"), 20), colV(QStringLiteral("caryear"), 10),
             colV(QStringLiteral("telno1"), 20), colV(QStringLiteral("telno2"), 20), colV(QStringLiteral("zipcode"), 7),
             colV(QStringLiteral("addr1"), 60), colV(QStringLiteral("addr2"), 40), colV(QStringLiteral("bigo"), 100),
             colV(QStringLiteral("injury"), 1, QStringLiteral("0")), colL(QStringLiteral("age"), 0),
             colV(QStringLiteral("dmtype"), 10), colV(QStringLiteral("dmthing"), 200), colV(QStringLiteral("dmsuri"), 40),
             colD(QStringLiteral("dmtotmoney"), 0), colD(QStringLiteral("dmdirmoney"), 0),
             colD(QStringLiteral("dmindirmoney"), 0), colV(QStringLiteral("dmupjong"), 20),
             colV(QStringLiteral("dmenddate"), 10), colV(QStringLiteral("dmcharge"), 10),
             colV(QStringLiteral("dijindan"), 200), colL(QStringLiteral("dichojin"), 0),
             colV(QStringLiteral("dihospital"), 40), colD(QStringLiteral("ditotmoney"), 0),
             colD(QStringLiteral("diagreemoney"), 0), colD(QStringLiteral("dicaremoney"), 0),
             colD(QStringLiteral("dichekim"), 0), colV(QStringLiteral("dienddate"), 10),
             colV(QStringLiteral("dicharge"), 10),
             fk(QStringLiteral("fk_tvsago_mast_tvsago_people"), QStringLiteral("mno"), QStringLiteral("tvsago_mast"),
                QStringLiteral("mno"))})))
        return false;
    // One index for each child column of the four relations below, so that cascades and lookups by
    // parent need no full scan.
    for (const char* ix : {"CREATE INDEX IF NOT EXISTS tvsago_mast_ucode ON tvsago_mast(ucode)",
                           "CREATE INDEX IF NOT EXISTS tvsago_mast_tvocode ON tvsago_mast(tvocode)",
                           "CREATE INDEX IF NOT EXISTS tvsago_pay_mno ON tvsago_pay(mno)",
                           "CREATE INDEX IF NOT EXISTS tvsago_people_mno ON tvsago_people(mno)"})
        if (!stepExec(QString::fromLatin1(ix))) return false;
    // The fields follow the parameter order of AddForeignKey: name, parent, child, parent column,
    // child column. All five are strings, so the compiler would not notice two of them swapped.
    const struct {
        const char *name, *parent, *child, *pcol, *ccol;
    } keys[] = {
        {"fk_tvoffice_tvsago_mast", "tvoffice", "tvsago_mast", "code", "tvocode"},
        {"fk_tvinsa_tvsago_mast", "tvinsa_mast", "tvsago_mast", "code", "ucode"},
        {"fk_tvsago_mast_tvsago_pay", "tvsago_mast", "tvsago_pay", "mno", "mno"},
        {"fk_tvsago_mast_tvsago_people", "tvsago_mast", "tvsago_people", "mno", "mno"},
    };
    // The order of the entries counts: accidents are checked against offices and employees first,
    // and only then payments and people against the accidents that are left.
    for (const auto& k : keys)
        if (AddForeignKey(QString::fromLatin1(k.name), QString::fromLatin1(k.parent), QString::fromLatin1(k.child),
                          QString::fromLatin1(k.pcol), QString::fromLatin1(k.ccol), caBoth)
            != FkResult::Added)
            return false;
    return true;
}

bool CreateCourseTable()
{
    // Stands alone without any foreign key, so this creator does not depend on the others having
    // run.
    if (!stepExec(createTable(QStringLiteral("tvcourse"),
                              {colA(QStringLiteral("seq")), colV(QStringLiteral("startdate"), 10),
                               colL(QStringLiteral("cos"), 0), colV(QStringLiteral("stnames"), 250),
                               colV(QStringLiteral("sttimes"), 250), colV(QStringLiteral("stnames2"), 250),
                               colV(QStringLiteral("sttimes2"), 250)})))
        return false;
    // Default courses only into an empty table: the key is a counter, so a
    // repeated run must not add them twice.
    if (GetRecordCount(QStringLiteral("tvcourse")) > 0) return true;
    // Each row pairs two lists separated by semicolons, with as many names as numbers: in the
    // first row 솔담 goes with 605, 라온 with 720, 다온 with 740 and 해솔 with 1030. Keep both lists the
    // same length when editing them.
    const char* const rows[][2] = {{"솔담;라온;다온;해솔", "605;720;740;1030"}, {"벼리;마로;누리;솔담", "610;740;820;1100"}};
    // cos becomes 1 and 2, while seq is left to the counter. If the second insert fails, false
    // rolls back the whole step, so no half-filled table remains that would make the count test
    // above skip the missing course on the next run.
    for (int i = 0; i < 2; ++i)
        if (!stepExec(QStringLiteral("INSERT INTO tvcourse (cos, stnames, sttimes) VALUES (?, ?, ?)"),
                      {i + 1, QString::fromUtf8(rows[i][0]), QString::fromUtf8(rows[i][1])}))
            return false;
    return true;
}

// Needs tvinsa_mast from CreateInsaTables, the parent of dvcode1.
bool CreateAttendTable()
{
    // Only dvcode1 is tied to an employee; dvcode2 may stay empty, and a changed or deleted
    // employee code does not cascade to it. cosseq and cosno are plain numbers without a relation
    // to tvcourse, so deleting a course leaves these rows alone. days is a REAL with default 1 and
    // can hold fractions such as 0.5. carno takes at most 4 characters here, against 20 in
    // tvsago_mast, so a longer value fails the CHECK.
    if (!stepExec(createTable(QStringLiteral("tvattend"),
                              {colA(QStringLiteral("code")), colV(QStringLiteral("dealdate"), 10),
                               colL(QStringLiteral("cosseq"), 0), colL(QStringLiteral("cosno"), 0),
                               colV(QStringLiteral("carno"), 4), colD(QStringLiteral("days"), 1),
                               colV(QStringLiteral("dvcode1"), 4), colV(QStringLiteral("dvcode2"), 4),
                               colV(QStringLiteral("bigo"), 10),
                               fk(QStringLiteral("fk_tvinsa_tvattend"), QStringLiteral("dvcode1"),
                                  QStringLiteral("tvinsa_mast"), QStringLiteral("code"))})))
        return false;
    // Only the dvcode1 index serves a cascade; the other three speed up searches by date, second
    // code and car number. dvcode2 needs its own because an index on dvcode1 does not help a
    // search on it.
    for (const char* ix : {"CREATE INDEX IF NOT EXISTS tvattend_dealdate ON tvattend(dealdate)",
                           "CREATE INDEX IF NOT EXISTS tvattend_dvcode1 ON tvattend(dvcode1)",
                           "CREATE INDEX IF NOT EXISTS tvattend_dvcode2 ON tvattend(dvcode2)",
                           "CREATE INDEX IF NOT EXISTS tvattend_carno ON tvattend(carno)"})
        if (!stepExec(QString::fromLatin1(ix))) return false;
    // Without bZeroIsNone, a row whose dvcode1 matches no employee counts as breaking the relation
    // and can only stay out of it by being removed with the user's consent.
    return AddForeignKey(QStringLiteral("fk_tvinsa_tvattend"), QStringLiteral("tvinsa_mast"), QStringLiteral("tvattend"),
                         QStringLiteral("code"), QStringLiteral("dvcode1"), caBoth)
           == FkResult::Added;
}
