/*
 * Checks menu rights, the cached office and base code names, the combo fillers and the options
 * against one real database. The test functions share that database and the program's globals, and
 * Qt Test runs them in the order they are declared. Rows left by one are used by later ones:
 * hasAuthorityIsSilent needs the grant made in grantedUserPasses, and comboFillers needs the
 * offices and codes loaded last in cachesKeptWhenUnread. Moving, removing or running one function
 * alone can therefore break another. A test acts as a given user simply by setting g_sUserCode
 * before the call.
 */
#include "shellfixture.h"

#include "otherpclock.h"
#include "rights.h"

#include <QComboBox>

class RightsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void refusalShowsWholeTitle();
    void administratorPassesAndRegisters();
    void grantedUserPasses();
    void titleKeptCurrentEvenWhenRefused();
    void keysIgnoreCase();
    void hasAuthorityIsSilent();
    void busyDatabaseSaidOnce();
    void officeNames();
    void baseCodes();
    void cachesKeptWhenUnread();
    void comboFillers();
    void options();

private:
    // A result that is not a number converts to 0, so a value above 0 shows that the key has a
    // row.
    qint64 menuId(const QString& key)
    {
        return GetDBValue(QStringLiteral("SELECT menuid FROM app_menu WHERE menuname = ?"), {key}).toLongLong();
    }
    std::unique_ptr<TestEnv> env;
};

void RightsTest::initTestCase()
{
    // The order matters: the installation is made in the environment's home folder, InitApp starts
    // on it, and only then are the users added.
    env = std::make_unique<TestEnv>();
    QVERIFY(makeInstallation(env->home()));
    QVERIFY(InitApp());
    addUser(QStringLiteral("01"), QStringLiteral("KIM"), QStringLiteral("김기사"), QStringLiteral("pw"));
    addUser(QStringLiteral("02"), QStringLiteral("LEE"), QStringLiteral("이과장"), QStringLiteral("pw"));
}

// Message counts are per test function because of this; the database is not reset here.
void RightsTest::init() { env->messages.shown.clear(); }

void RightsTest::cleanupTestCase()
{
    resetProgramState();
    env.reset();
}

void RightsTest::refusalShowsWholeTitle()
{
    g_sUserCode = QStringLiteral("01");
    // User 01 is given no right anywhere in these tests, so this call must be refused.
    QVERIFY(!PassAuthority(QStringLiteral("FBInsa_admin"), QStringLiteral("[토반]인사정보 등록")));
    QCOMPARE(env->messages.shown.size(), 1);
    // The title is quoted whole, its own [토반] prefix included, which is why two brackets open the
    // message text.
    QCOMPARE(env->messages.last(), QStringLiteral("해당메뉴[[토반]인사정보 등록] 사용권한이 없습니다."));
    QCOMPARE(env->messages.shown.last().title, g_sAppName);
    QCOMPARE(env->messages.shown.last().style, seam::kOkOnly | seam::kInformation);
    // A refused key is registered all the same, so it has a menuid to which a right can be
    // granted.
    QVERIFY(menuId(QStringLiteral("FBINSA_ADMIN")) > 0);
}

void RightsTest::administratorPassesAndRegisters()
{
    g_sUserCode = QStringLiteral("00");
    // User 00 passes although no priv_menu row is inserted for it, and the title lands in bigo.
    QVERIFY(PassAuthority(QStringLiteral("FR72035"), QStringLiteral("[토반]인명사상 교통사고분석2")));
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(GetDBValue(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = 'FR72035'")).toString(),
             QStringLiteral("[토반]인명사상 교통사고분석2"));
}

void RightsTest::grantedUserPasses()
{
    g_sUserCode = QStringLiteral("00");
    // This first call registers the key; without it menuId would have no row to find for the grant
    // below.
    QVERIFY(PassAuthority(QStringLiteral("FR51025"), QStringLiteral("[토반]근태조회(기사별)")));
    Conn().execOrThrow(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) VALUES (?, '02')"),
                       {menuId(QStringLiteral("FR51025"))});
    g_sUserCode = QStringLiteral("02");
    QVERIFY(PassAuthority(QStringLiteral("FR51025"), QStringLiteral("[토반]근태조회(기사별)")));
    g_sUserCode = QStringLiteral("01");
    QVERIFY(!PassAuthority(QStringLiteral("FR51025"), QStringLiteral("[토반]근태조회(기사별)")));
    // One message for three calls: the two that passed said nothing, only the refusal of user 01
    // did.
    QCOMPARE(env->messages.shown.size(), 1);
}

void RightsTest::titleKeptCurrentEvenWhenRefused()
{
    g_sUserCode = QStringLiteral("01");
    QVERIFY(!PassAuthority(QStringLiteral("FR41025"), QStringLiteral("옛 제목")));
    // The second call is refused too, yet its title replaces the one stored by the first.
    QVERIFY(!PassAuthority(QStringLiteral("FR41025"), QStringLiteral("[토반]사고정보현황(근무지)")));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = 'FR41025'")).toString(),
             QStringLiteral("[토반]사고정보현황(근무지)"));
    // A title with an apostrophe is stored as given.
    QVERIFY(!PassAuthority(QStringLiteral("FR41025"), QStringLiteral("it's")));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT bigo FROM app_menu WHERE menuname = 'FR41025'")).toString(),
             QStringLiteral("it's"));
}

void RightsTest::keysIgnoreCase()
{
    g_sUserCode = QStringLiteral("00");
    QVERIFY(PassAuthority(QStringLiteral("FBCar_admin"), QStringLiteral("[토반]차량정보등록")));
    QVERIFY(PassAuthority(QStringLiteral("FBCAR_ADMIN"), QStringLiteral("[토반]차량정보등록")));
    QVERIFY(PassAuthority(QStringLiteral("fbcar_admin"), QStringLiteral("[토반]차량정보등록")));
    // Comparing in upper case counts a row under any spelling, so a duplicate made by one of the
    // three calls would give 2 or 3.
    QCOMPARE(GetRecordCount(QStringLiteral("app_menu"), QStringLiteral("upper(menuname) = 'FBCAR_ADMIN'")), 1);
}

void RightsTest::hasAuthorityIsSilent()
{
    g_sUserCode = QStringLiteral("00");
    // The administrator has the right even to a key that was never registered.
    QVERIFY(HasAuthority(QStringLiteral("FBNEVER_USED")));
    g_sUserCode = QStringLiteral("02");
    QVERIFY(HasAuthority(QStringLiteral("fr51025")));
    // Two ways to have no right: this key was registered by the first test but not granted to user
    // 02, the next one has no row at all.
    QVERIFY(!HasAuthority(QStringLiteral("FBINSA_ADMIN")));
    QVERIFY(!HasAuthority(QStringLiteral("FBNEVER_USED")));
    QVERIFY(env->messages.shown.isEmpty());
    // Unlike PassAuthority, asking this way must not add the key to app_menu.
    QCOMPARE(GetRecordCount(QStringLiteral("app_menu"), QStringLiteral("menuname = 'FBNEVER_USED'")), 0);
}

// Another PC saving while a menu opens a screen: giving up the wait says so
// once, and the check refuses without a fault of its own.
void RightsTest::busyDatabaseSaidOnce()
{
    g_sUserCode = QStringLiteral("00");
    // The same user, key and title pass here first, so the later refusal can only come from the
    // lock.
    QVERIFY(PassAuthority(QStringLiteral("FR61020"), QStringLiteral("[토반]차량별 주유집계")));
    OtherPcLock other(kTestDBPassword);
    QVERIFY(other.held());
    env->messages.shown.clear();
    // The answer is queued before the call, because the question comes up while PassAuthority is
    // still running.
    env->messages.answer(seam::kResCancel);
    QVERIFY(!PassAuthority(QStringLiteral("FR61020"), QStringLiteral("[토반]차량별 주유집계")));
    // Two boxes: the question whether to go on waiting, then the notice after Cancel.
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QVERIFY(!env->messages.saw(QStringLiteral("Error")));
}

void RightsTest::officeNames()
{
    SqliteDb& db = Conn();
    db.execOrThrow(QStringLiteral("DELETE FROM tvoffice"));
    db.execOrThrow(QStringLiteral("INSERT INTO tvoffice (code, name, hidden) VALUES (1, '본사', 0), (2, '숨김', 1),"
                                  " (3, '평택', 0)"));
    LoadOfficeNames();
    QCOMPARE(g_sOfficeName[1], QStringLiteral("본사"));
    // The array is indexed by office code, not packed: hidden office 2 leaves its slot empty and
    // office 3 stays at 3.
    QCOMPARE(g_sOfficeName[2], QString());
    QCOMPARE(g_sOfficeName[3], QStringLiteral("평택"));
    QCOMPARE(g_sOfficeName[0], QString());
}

void RightsTest::baseCodes()
{
    SqliteDb& db = Conn();
    db.execOrThrow(QStringLiteral("DELETE FROM tvcode"));
    // The first two digits give the group and the last two the code within it: '0102' becomes "02
    // 과장" in group 1. The rows go in out of order to show that loading sorts them.
    db.execOrThrow(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0102', '과장'), ('0101', '부장'),"
                                  " ('0201', ''), ('0301', '대형')"));
    LoadInsaBaseCode();
    QCOMPARE(g_sBaseCode[1][0], QStringLiteral("01 부장"));
    QCOMPARE(g_sBaseCode[1][1], QStringLiteral("02 과장"));
    QCOMPARE(g_sBaseCode[1][2], QString());
    // A code with a blank name keeps its slot and shows a filler in place of the name.
    QCOMPARE(g_sBaseCode[2][0], QStringLiteral("01 ▒▒"));
    QCOMPARE(GetInsaBaseName(1, QStringLiteral("02")), QStringLiteral("과장"));
    QCOMPARE(GetInsaBaseName(1, QStringLiteral("09")), QStringLiteral("??"));
    QCOMPARE(GetInsaBaseName(1, QString()), QString());
}

// Another PC saving while the caches are read again (after a code or a
// workplace is saved): names not read are not taken for no names.
void RightsTest::cachesKeptWhenUnread()
{
    SqliteDb& db = Conn();
    db.execOrThrow(QStringLiteral("DELETE FROM tvoffice"));
    db.execOrThrow(QStringLiteral("INSERT INTO tvoffice (code, name, hidden) VALUES (1, '본사', 0), (2, '숨김', 1),"
                                  " (3, '평택', 0)"));
    db.execOrThrow(QStringLiteral("DELETE FROM tvcode"));
    db.execOrThrow(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0102', '과장'), ('0101', '부장'),"
                                  " ('0201', ''), ('0301', '대형')"));
    // Both caches are filled before the lock is taken, so there are known values to lose.
    LoadOfficeNames();
    LoadInsaBaseCode();
    OtherPcLock other(kTestDBPassword);
    QVERIFY(other.held());
    env->messages.shown.clear();
    // One Cancel for each of the two loads below.
    env->messages.answer(seam::kResCancel);
    env->messages.answer(seam::kResCancel);
    // The two loads fail differently: this one throws DbError to its caller, LoadInsaBaseCode
    // returns normally.
    QVERIFY_THROWS_EXCEPTION(DbError, LoadOfficeNames());
    LoadInsaBaseCode();
    QVERIFY(env->messages.saw(QStringLiteral("자료를 읽지 못했습니다")));
    QCOMPARE(g_sOfficeName[1], QStringLiteral("본사"));
    QCOMPARE(g_sBaseCode[1][0], QStringLiteral("01 부장"));
}

void RightsTest::comboFillers()
{
    QComboBox cmb;
    // Three items: the entry for all regions, then offices 1 and 3. Hidden office 2 is left out,
    // so item 2 carries code 3; callers must read the item data, not the index.
    FillOfficeCombo(&cmb, 0, true);
    QCOMPARE(cmb.count(), 3);
    QCOMPARE(cmb.itemText(0), QStringLiteral("0 전지역"));
    QCOMPARE(cmb.itemText(2), QStringLiteral("3 평택"));
    QCOMPARE(cmb.itemData(2).toInt(), 3);
    QCOMPARE(cmb.currentIndex(), 0);
    FillOfficeCombo(&cmb, -1, false);
    QCOMPARE(cmb.currentIndex(), -1);
    // A code with no office selects nothing rather than falling back to the first item.
    FillOfficeCombo(&cmb, 5, false);
    QCOMPARE(cmb.currentIndex(), -1);

    FillInsaBaseCode(&cmb, 1);
    QCOMPARE(cmb.count(), 2);
    QCOMPARE(cmb.currentText(), QStringLiteral("01 부장"));
    SelectComboByCode(&cmb, QStringLiteral("02"));
    QCOMPARE(cmb.currentIndex(), 1);
    // An unknown code leaves the selection where it was, here on item 1.
    SelectComboByCode(&cmb, QStringLiteral("77"));
    QCOMPARE(cmb.currentIndex(), 1);

    // This variant puts a blank item first and shows names without their codes, so group 1 gives
    // three items.
    FillInsaBaseCode2(&cmb, 1);
    QCOMPARE(cmb.count(), 3);
    QCOMPARE(cmb.itemText(0), QString());
    QCOMPARE(cmb.itemText(2), QStringLiteral("과장"));
    // Starting from item 2 makes the move visible: an empty code selects the blank item.
    cmb.setCurrentIndex(2);
    SelectComboByCode(&cmb, QString());
    QCOMPARE(cmb.currentIndex(), 0);

    // Inserted in reverse, yet listed by code after the entry for all storehouses.
    Conn().execOrThrow(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (2, '부품창고'), (1, '주유소')"));
    FillStorehouseCombo(&cmb, true);
    QCOMPARE(cmb.count(), 3);
    QCOMPARE(cmb.itemText(0), QStringLiteral("전체창고"));
    QCOMPARE(cmb.itemText(1), QStringLiteral("주유소"));
    QCOMPARE(cmb.itemData(2).toInt(), 2);
    QCOMPARE(cmb.currentIndex(), 0);
}

void RightsTest::options()
{
    QCOMPARE(GetOption(QStringLiteral("OILOUT_PRICE"), QStringLiteral("1500")), QStringLiteral("1500"));
    // Still 1500 despite the default of 0: the first read stored its own default.
    QCOMPARE(GetOption(QStringLiteral("OILOUT_PRICE"), QStringLiteral("0")), QStringLiteral("1500"));
    QVERIFY(SetOption(QStringLiteral("OILOUT_PRICE"), QStringLiteral("1620")));
    QCOMPARE(GetOption(QStringLiteral("OILOUT_PRICE"), QStringLiteral("0")), QStringLiteral("1620"));
    // An apostrophe in the name or the value must come back unchanged.
    QVERIFY(SetOption(QStringLiteral("NEW'OPT"), QStringLiteral("a'b")));
    QCOMPARE(GetOption(QStringLiteral("NEW'OPT"), QString()), QStringLiteral("a'b"));
    // The stored default and the later SetOption share one row, so setting replaces and does not
    // add.
    QCOMPARE(GetRecordCount(QStringLiteral("options"), QStringLiteral("optname = 'OILOUT_PRICE'")), 1);
}

// The combo box tests need a full widget application, which this macro creates.
QTEST_MAIN(RightsTest)
#include "test_rights.moc"
