// The picker protocol with a scripted picker, the find box, the zip-code
// search on the fixture database, form set-up and one form with every control.
#include "fakeseams.h"
#include "formsetup.h"
#include "frmzipcode.h"
#include "globals.h"
#include "installsettings.h"
#include "lookup.h"
#include "programfolder.h"
#include "sqlitedb.h"
#include "ucfindbox.h"
#include "zncombo.h"
#include "zndate.h"
#include "znterm.h"
#include "zntext.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Separates the fields of a record in this file: code, name and, for products, a third field. A
// record such as "E01", NUL, "홍길동" is what the pickers match on and what SplitCodeName takes
// apart.
const QChar kNul(QChar::Null);

// A picker over a fixed list: the word matches names that contain it.
class ScriptPicker : public QDialog, public IPicker {
public:
    explicit ScriptPicker(QStringList rows) : rows_(std::move(rows)) { setObjectName(QStringLiteral("ScriptPicker")); }
    QDialog* dialog() override { return this; }
    // The word is compared with everything after the first NUL, so a record's code does not match
    // but its third field does: "20" would find the product P1. An empty word takes every row. The
    // count returned decides the path of the lookup: one hit is taken at once, several open the
    // dialog, none leads to a message or an offer.
    int FindRecords(const QString& w, const QString& p) override
    {
        lastParam = p;
        found.clear();
        for (const QString& r : rows_)
            if (w.isEmpty() || r.section(kNul, 1).contains(w)) found << r;
        // A single hit becomes the result before any dialog is shown, which is what lets the
        // lookup skip the window. With several hits the result stays empty until a scripted step
        // fills it in, so closing the picker without a choice yields nothing.
        if (found.size() == 1) result = found.first();
        return int(found.size());
    }
    QString Result() const override { return result; }
    QStringList rows_;
    QStringList found;
    QString result;
    // Static because the registry's factory makes the picker and the test holds no pointer to it;
    // custKindAndProduct reads the value after the lookup has returned.
    static inline QString lastParam;
};

// Stands in for the window that registers a new record. What it was asked for goes into static
// fields, which a test can read once the dialog is gone; the record it hands back belongs to the
// instance, so a newly made dialog has added nothing until a scripted step says otherwise.
class ScriptRecordDialog : public QDialog, public IRecordDialog {
public:
    QDialog* dialog() override { return this; }
    bool SetFormMode(int m, QObject* frm, const QString& p) override
    {
        mode = m;
        preset = p;
        // Notes whether a calling form was passed on; the lookups here give nullptr for it.
        noCaller = frm == nullptr;
        return true;
    }
    QString AddedRec() const override { return added; }
    static inline int mode = 0;
    static inline QString preset;
    static inline bool noCaller = false;
    QString added;
};

// Replaces the registered pickers with scripted ones. The lists are captured by value because the
// factories run later, during a lookup, when the temporaries the tests pass in no longer exist.
// Each call of a factory makes a new picker, so hits and results do not carry over from one lookup
// to the next.
void registerPickers(const QStringList& insa, const QStringList& cars)
{
    ClearLookupRegistry();
    RegisterPicker(QStringLiteral("FBInsa_sel"), [insa] { return std::make_unique<ScriptPicker>(insa); });
    RegisterPicker(QStringLiteral("FBCar_sel"), [cars] { return std::make_unique<ScriptPicker>(cars); });
    // Customers have no rows, so a customer lookup takes the path for nothing found.
    RegisterPicker(QStringLiteral("FBCust_sel"), [] { return std::make_unique<ScriptPicker>(QStringList()); });
    // One product has a filled third field and the other an empty one, to cover both ways a
    // product name is put together.
    RegisterPicker(QStringLiteral("FBProd_sel"), [] {
        return std::make_unique<ScriptPicker>(QStringList{QStringLiteral("P1") + kNul + QStringLiteral("경유") + kNul
                                                              + QStringLiteral("20L"),
                                                          QStringLiteral("P2") + kNul + QStringLiteral("요소수") + kNul});
    });
}

QString rec(const char* code, const QString& name)
{
    return QString::fromLatin1(code) + kNul + name;
}

// Builds the zip-code database under the given home from the SQL fixture; it is an SQLite file in
// spite of its extension. The function returns void because QVERIFY leaves with a plain return. A
// failed step therefore ends this helper and marks the test as failed, while the calling test runs
// on.
void makeZipDb(const QString& home, const QString& folder = QStringLiteral("DBS"))
{
    QDir().mkpath(home + QLatin1Char('/') + folder);
    SqliteDb db;
    DbError e;
    QVERIFY(db.open(home + QLatin1Char('/') + folder + QStringLiteral("/dbPost.mdb"), QString(), false, true, &e));
    QFile sql(QStringLiteral(TOVAN_TEST_DATA "/dbPost.sql"));
    QVERIFY(sql.open(QIODevice::ReadOnly));
    QVERIFY(db.execScript(QString::fromUtf8(sql.readAll()), &e));
}
}  // namespace

class TestLookups : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before every test function and every data row. It restores the user code
    // for which the registration offer appears, after offerNeedsMenuRight has switched to another
    // one.
    void init() { g_sUserCode = QStringLiteral("00"); }
    // Runs after each test, also after a failed one. The zip-code form is shared between lookups,
    // so it is released here to keep its connection and search state out of the next test.
    void cleanup() { ReleaseZipcodeForm(); }
    void oneHitTakenAtOnce();
    void severalOpenThePicker();
    void noneReported();
    void offerToRegister();
    void offerNeedsMenuRight();
    void custKindAndProduct();
    void splitCodeName();
    void findBoxFlow();
    void findBoxTypesAndLayout();
    void findBoxLookupFault();
    void zipSearch_data();
    void zipSearch();
    void zipFindAndSearchZipcode();
    void zipWindowStaysOnScreen();
    void zipWindowAndDownload();
    void zipMissingFileThenReopen();
    void zipQueryFaultAfterWait();
    void idNumber_data();
    void idNumber();
    void styleForm();
    void testFormWithEveryControl();
};

// "홍" is contained in one of the two names, so FindRecords returns 1 and the result is ready
// without a window. The name comes back as the return value and the code through the reference.
void TestLookups::oneHitTakenAtOnce()
{
    TestEnv env;
    registerPickers({rec("E01", QStringLiteral("홍길동")), rec("E02", QStringLiteral("김철수"))}, {});
    QString code;
    QCOMPARE(SelectInsa(QStringLiteral("홍"), code, nullptr, 2, false), QStringLiteral("홍길동"));
    QCOMPARE(code, QStringLiteral("E01"));
    QVERIFY(env.modal.opened.isEmpty());
    QVERIFY(env.messages.shown.isEmpty());
}

// An empty word matches both employees, so the count is 2 and the user has to choose. The queued
// step plays that user while the lookup is waiting for the dialog.
void TestLookups::severalOpenThePicker()
{
    TestEnv env;
    registerPickers({rec("E01", QStringLiteral("홍길동")), rec("E02", QStringLiteral("김철수"))}, {});
    env.modal.push([](QDialog* d) {
        auto* p = dynamic_cast<ScriptPicker*>(d);
        // Returning 0 here stands for a dialog closed without a choice, so a wrong picker or a
        // wrong hit count shows up as a failed name comparison below.
        if (!p || p->found.size() != 2) return 0;
        p->result = p->found.at(1);
        p->accept();
        return 1;
    });
    QString code = QStringLiteral("old");
    QCOMPARE(SelectInsa(QString(), code, nullptr, 2, false), QStringLiteral("김철수"));
    QCOMPARE(code, QStringLiteral("E02"));
    QCOMPARE(env.modal.opened.size(), 1);
    // Closed without a choice: nothing, no message.
    QCOMPARE(SelectInsa(QString(), code, nullptr, 2, false), QString());
    // The code of the choice before, E02, must be emptied as well; otherwise a caller would pair
    // an empty name with an old code.
    QCOMPARE(code, QString());
    QVERIFY(env.messages.shown.isEmpty());
}

void TestLookups::noneReported()
{
    TestEnv env;
    registerPickers({}, {});
    QString code;
    QCOMPARE(SelectInsa(QString(), code, nullptr, 2, false), QString());
    QCOMPARE(env.messages.last(), QStringLiteral("등록된 사원이(가) 없습니다."));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("사원 검색"));
    // A word that finds nothing gets a different message from an empty word: the first says the
    // searched entry is not registered, the second that there are no entries at all.
    SelectCar(QStringLiteral("12가"), code, nullptr, 2, false);
    QCOMPARE(env.messages.last(), QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다."));
    QCOMPARE(SelectUser(QStringLiteral("x"), code, nullptr, 2, true), QString());
}

// Follows the whole offer: no hits, the question answered with Yes, the record dialog opened, and
// its record split into code "17" and name "12가3456". The answer and the dialog step are queued
// beforehand because both are used up while SelectCar is still running.
void TestLookups::offerToRegister()
{
    TestEnv env;
    registerPickers({}, {});
    RegisterRecordDialog(QStringLiteral("FBCar_save"), [] {
        auto d = std::make_unique<ScriptRecordDialog>();
        return d;
    });
    env.messages.answer(seam::kResYes);
    env.modal.push([](QDialog* d) {
        // The step gets a QDialog pointer, and IRecordDialog is a separate base of the same
        // object, so the way across needs dynamic_cast. The static_cast down is valid because the
        // dialog registered above is a ScriptRecordDialog.
        static_cast<ScriptRecordDialog*>(dynamic_cast<IRecordDialog*>(d))->added = rec("17", QStringLiteral("12가3456"));
        return 1;
    });
    QString code;
    QCOMPARE(SelectCar(QStringLiteral("12가"), code, nullptr, 2, true), QStringLiteral("12가3456"));
    QCOMPARE(code, QStringLiteral("17"));
    QCOMPARE(env.messages.last(), QStringLiteral("검색한 차량이 등록되어 있지 않습니다.\r\n신규 등록하겠습니까?"));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("차량 검색"));
    // Here the second button is not the default, unlike in the questions about the zip-code
    // download and the ID number.
    QVERIFY(!(env.messages.shown.last().style & seam::kDefaultButton2));
    QCOMPARE(ScriptRecordDialog::mode, 1);
    // The word that found nothing is handed to the record dialog, so the user need not type it
    // again.
    QCOMPARE(ScriptRecordDialog::preset, QStringLiteral("12가"));
    QVERIFY(ScriptRecordDialog::noCaller);
    // Closed without saving: empty, also though an earlier showing added one.
    RegisterRecordDialog(QStringLiteral("FBInsa_save"), [] { return std::make_unique<ScriptRecordDialog>(); });
    env.messages.answer(seam::kResYes);
    QCOMPARE(SelectInsa(QStringLiteral("박"), code, nullptr, 2, true), QString());
    // The variable still held "17" from the car lookup, so this shows that giving up the
    // registration clears it.
    QCOMPARE(code, QString());
    QCOMPARE(env.messages.last(), QStringLiteral("검색한 사원가 등록되어 있지 않습니다.\r\n신규 등록하겠습니까?"));
    env.messages.answer(seam::kResNo);
    QCOMPARE(SelectInsa(QString(), code, nullptr, 2, true), QString());
    QVERIFY(env.messages.last().startsWith(QStringLiteral("등록된 사원가 없습니다.")));
}

void TestLookups::offerNeedsMenuRight()
{
    TestEnv env;
    registerPickers({}, {});
    g_sUserCode = QStringLiteral("07");  // no right (no database: nothing granted)
    QString code;
    QCOMPARE(SelectCar(QStringLiteral("12가"), code, nullptr, 2, true), QString());
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다."));
    // The mask keeps the low bits that hold the button set; icon and default-button bits do not
    // disturb the comparison. One OK button means that the user was told and not asked, although
    // the lookup was called with the offer switched on.
    QCOMPARE(env.messages.shown.last().style & 7, int(seam::kOkOnly));
}

// The customer kind can be one code or several joined by NUL. "0" alone and "0" with "1" give
// different words, and an unlisted code such as "5" falls back to the general word for customer.
void TestLookups::custKindAndProduct()
{
    TestEnv env;
    registerPickers({}, {});
    QCOMPARE(CustKindWord(QStringLiteral("0")), QStringLiteral("매입거래처"));
    QCOMPARE(CustKindWord(QStringLiteral("0") + kNul + QStringLiteral("1")), QStringLiteral("외주거래처"));
    QCOMPARE(CustKindWord(QStringLiteral("1")), QStringLiteral("매출거래처"));
    QCOMPARE(CustKindWord(QStringLiteral("5")), QStringLiteral("거래처"));
    QString code;
    // The kind serves twice: its word forms the title of the message, and the unchanged string
    // reaches the picker as its parameter.
    SelectCust(QString(), code, QStringLiteral("0") + kNul + QStringLiteral("1"), nullptr, 2, false);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("외주거래처 검색"));
    QCOMPARE(ScriptPicker::lastParam, QStringLiteral("0") + kNul + QStringLiteral("1"));
    QCOMPARE(SelectCust(QString(), code, QStringLiteral("1"), nullptr, 2, true), QString());
    QCOMPARE(env.messages.shown.size(), 1);  // silent with bAddNew
    // A filled third field is added in brackets, so "경유" with "20L" becomes "경유(20L)". The lookup
    // of "요소" below has an empty third field and gets the bare name without empty brackets.
    QCOMPARE(SelectProd(QStringLiteral("경유"), code, nullptr, 2, false), QStringLiteral("경유(20L)"));
    QCOMPARE(code, QStringLiteral("P1"));
    QCOMPARE(SelectProd(QStringLiteral("요소"), code, nullptr, 2, false), QStringLiteral("요소수"));
}

// The outputs start with known values so that an untouched variable can be told from an emptied
// one. A record with an empty code leaves the code as it was, and text without a separator leaves
// the name as it was.
void TestLookups::splitCodeName()
{
    QString c = QStringLiteral("c"), n = QStringLiteral("n");
    SplitCodeName(kNul + QStringLiteral("x"), c, n);
    QCOMPARE(c, QStringLiteral("c"));
    SplitCodeName(QStringLiteral("noNul"), c, n);
    QCOMPARE(n, QStringLiteral("n"));
    SplitCodeName(QStringLiteral("K") + kNul + QStringLiteral("이름"), c, n);
    QCOMPARE(c, QStringLiteral("K"));
    QCOMPARE(n, QStringLiteral("이름"));
}

// Runs the find box in a real, active window, because the focus checks need one and Enter has to
// have a next control to move to. The steps build on each other: text, code and focus left by one
// part are the starting point of the next.
void TestLookups::findBoxFlow()
{
    TestEnv env;
    registerPickers({rec("E01", QStringLiteral("홍길동")), rec("E02", QStringLiteral("김철수"))}, {});
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* fb = new ucFindBox(&w);
    auto* next = new QPushButton(&w);
    lay->addWidget(fb);
    lay->addWidget(next);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QList<bool> events;
    // The signal passes its flag by reference; this handler just records the value and leaves it
    // unchanged.
    connect(fb, &ucFindBox::AfterFind, [&](bool& s) { events << s; });
    fb->txtName()->setFocus();
    QTest::keyClicks(fb->txtName(), QStringLiteral("x"));
    fb->txtName()->clear();
    // Drops the reports caused by typing and clearing, so that the checks below look at the search
    // alone.
    events.clear();
    fb->SetText(QStringLiteral("홍"));
    QTest::keyClick(fb->txtName(), Qt::Key_Return);
    QCOMPARE(fb->Text(), QStringLiteral("홍길동"));
    QCOMPARE(fb->code(), QStringLiteral("E01"));
    QCOMPARE(events.last(), true);
    // The report of the successful find has to come last. A False after it would tell the form
    // that the code is gone although the box holds E01.
    QCOMPARE(events.at(events.size() - 2), false);
    QTRY_VERIFY(next->hasFocus());
    // Typing forgets the code at once.
    fb->txtName()->setFocus();
    QTest::keyClicks(fb->txtName(), QStringLiteral("z"));
    QCOMPARE(fb->code(), QString());
    QCOMPARE(events.last(), false);
    // Nothing found: the focus stays, AfterFind(False).
    QTest::keyClick(fb->txtName(), Qt::Key_Return);
    QCOMPARE(events.last(), false);
    // Lets a queued focus change run first. Without this the next check could pass simply because
    // the move had not happened yet.
    QCoreApplication::processEvents();
    QVERIFY(fb->txtName()->hasFocus());
    // Setting code after Text keeps both; before Text loses it.
    fb->SetText(QStringLiteral("김철수"));
    // The order matters: SetText drops the code, so a form that loads a record has to set the text
    // first and the code second.
    fb->Setcode(QStringLiteral("E02"));
    QCOMPARE(fb->code(), QStringLiteral("E02"));
    fb->SetText(QStringLiteral("other"));
    QCOMPARE(fb->code(), QString());
    // With a code set Enter only moves on.
    fb->Setcode(QStringLiteral("E02"));
    const int shown = int(env.messages.shown.size());
    fb->txtName()->setFocus();
    QTest::keyClick(fb->txtName(), Qt::Key_Return);
    QTRY_VERIFY(next->hasFocus());
    // The box still shows "other", which matches no employee, so a lookup would have led to a
    // message. The unchanged count shows that Enter started none.
    QCOMPARE(int(env.messages.shown.size()), shown);
}

void TestLookups::findBoxTypesAndLayout()
{
    TestEnv env;
    registerPickers({}, {});
    ucFindBox fb;
    // An unknown find type is refused and the old one stays, which the return value tells the
    // caller.
    QVERIFY(!fb.SetFindType(7));
    QCOMPARE(fb.FindType(), 0);
    QVERIFY(fb.SetFindType(ucFindBox::ftLocalUser));
    fb.SetText(QStringLiteral("a"));
    fb.ProcFind();
    QCOMPARE(fb.code(), QString());
    QVERIFY(env.messages.shown.isEmpty());
    fb.resize(300, 24);
    ZnPropBag bag;
    bag.insert(QStringLiteral("CodeShow"), false);
    // Unlike SetFindType, reading properties has no return value to refuse with: an out-of-range
    // type ends as 0 and does not leave the type set before.
    bag.insert(QStringLiteral("FindType"), 99);
    fb.ReadProperties(bag);
    QCOMPARE(fb.FindType(), 0);
    QCOMPARE(fb.txtName()->x(), 0);
    // With the code hidden the name box takes the full 300 pixels set by the resize above.
    QCOMPARE(fb.txtName()->width(), 300);
    fb.SetCodeShow(true);
    // Both distances are converted separately, as rounding the sum could differ by a pixel on some
    // screens. At 15 twips per pixel 735 gives 49 and 50 gives about 3, so the name box starts
    // near 52.
    QCOMPARE(fb.txtName()->x(), zn::TwipsToPxX(735) + zn::TwipsToPxX(50));
    fb.SetEnabled(false);
    QCOMPARE(zn::BackColorOf(fb.txtName()), QColor(224, 224, 224));
    // Disabling a Qt parent disables its children too. The code panel staying enabled shows that
    // SetEnabled acts on the name box and not on the whole control.
    QVERIFY(fb.pnlCCode()->isEnabled());
    fb.FindName(QString());
    QCOMPARE(fb.Text(), QString());
}

void TestLookups::findBoxLookupFault()
{
    // No connection: the lookup fails, the box says so and shows nothing.
    TestEnv env;
    ucFindBox fb;
    fb.setObjectName(QStringLiteral("ufDriv"));
    // Text is put in first so that the empty box at the end proves that the failed lookup cleared
    // it.
    fb.SetText(QStringLiteral("김"));
    fb.FindName(QStringLiteral("0001"));
    QCOMPARE(env.messages.shown.size(), 1);
    QVERIFY(env.messages.last().contains(QStringLiteral("FindName of User Control ufDriv")));
    QCOMPARE(fb.Text(), QString());
    QCOMPARE(fb.code(), QString());
}

// Each row gives a search word, the expected outcome and the zip code and address the form should
// then hold. The outcome is stored as int, which needs no metatype of its own in the test table.
void TestLookups::zipSearch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("post");
    QTest::addColumn<QString>("addr");
    QTest::newRow("digits") << QStringLiteral("135080") << int(zrChosen) << QStringLiteral("135-080")
                            << QStringLiteral("서울 강남구 역삼동");
    QTest::newRow("dashed input") << QStringLiteral("135-080") << int(zrChosen) << QStringLiteral("135-080")
                                  << QStringLiteral("서울 강남구 역삼동");
    QTest::newRow("dashed stored") << QStringLiteral("612020") << int(zrChosen) << QStringLiteral("612-020")
                                   << QStringLiteral("부산 해운대구 우동");
    // Several places begin with this word, so the outcome is a list, and zip code and address stay
    // empty until a row is chosen.
    QTest::newRow("name prefix") << QStringLiteral("역삼") << int(zrList) << QString() << QString();
    // The quote has to reach the query as part of the word; taken as the end of an SQL string it
    // would break the statement.
    QTest::newRow("apostrophe") << QStringLiteral("O'N") << int(zrChosen) << QStringLiteral("447-001")
                                << QStringLiteral("경기 오산시 O'Neil동");
    // Six digits are shown as three and three, 612020 as 612-020. A code of another length, here
    // seven digits, comes back as it is stored.
    QTest::newRow("not six long") << QStringLiteral("칠자리") << int(zrChosen) << QStringLiteral("1234567")
                                  << QStringLiteral("경기 성남시 칠자리동");
    QTest::newRow("nothing") << QStringLiteral("없는") << int(zrNone) << QString() << QString();
    // An empty word counts as a list with no rows: the window is to open so that the user can type
    // a word.
    QTest::newRow("empty word") << QString() << int(zrList) << QString() << QString();
    // The place is there but its zip code is empty, so it counts as nothing found and has a
    // message of its own, checked in zipSearch.
    QTest::newRow("empty zip") << QStringLiteral("빈동") << int(zrNone) << QString() << QString();
}

void TestLookups::zipSearch()
{
    QFETCH(QString, word);
    QFETCH(int, result);
    QFETCH(QString, post);
    QFETCH(QString, addr);
    TestEnv env;
    // The file has to be in place before the form is loaded and searched. A new environment for
    // each data row also starts with an empty list of messages.
    makeZipDb(env.home());
    FrmZipcode* f = ZipcodeForm();
    f->Load();
    QCOMPARE(int(f->InitForm(word)), result);
    QCOMPARE(f->Post(), post);
    QCOMPARE(f->Addr(), addr);
    if (word == QStringLiteral("빈동"))
        QCOMPARE(env.messages.last(), QStringLiteral("데이터에 문제가 있어 우편번호를 찾을 수 없습니다."));
    if (word.isEmpty()) QCOMPARE(f->spList()->rowCount(), 0);
    f->Unload();
}

// Centred on an owner in the screen's corner, the window still opens wholly on the screen.
void TestLookups::zipWindowStaysOnScreen()
{
    TestEnv env;
    makeZipDb(env.home());
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    owner.resize(200, 150);
    owner.show();
    // QRect::right() is the last column inside the area, so a 200 pixel wide window starting at
    // right - 199 ends exactly on it. For an area from 0 to 1919 it covers 1720 to 1919; the
    // height works the same way with 149.
    owner.move(area.right() - 199, area.bottom() - 149);
    owner.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QRect placed;
    env.modal.push([&](QDialog* d) {
        // The frame geometry includes the title bar and borders, which must stay on the screen
        // too. It is taken inside the step, while the dialog is open.
        placed = d->frameGeometry();
        qobject_cast<FrmZipcode*>(d)->btnClose()->click();
        return 0;
    });
    QString zip, addr;
    QVERIFY(!FindZipcode(QStringLiteral("역삼"), zip, addr));
    // An empty rectangle would mean that the step did not run and nothing was measured.
    QVERIFY(!placed.isEmpty());
    QVERIFY(area.contains(placed));
}

void TestLookups::zipFindAndSearchZipcode()
{
    TestEnv env;
    makeZipDb(env.home());
    QString zip, addr;
    QVERIFY(FindZipcode(QStringLiteral("135080"), zip, addr));
    QCOMPARE(zip, QStringLiteral("135-080"));
    QVERIFY(env.modal.opened.isEmpty());
    QVERIFY(!FindZipcode(QStringLiteral("없는"), zip, addr));
    QCOMPARE(env.messages.last(), QStringLiteral("해당 주소를 찾을 수 없습니다."));
    // Several rows: the user picks the second one.
    env.modal.push([](QDialog* d) {
        auto* f = qobject_cast<FrmZipcode*>(d);
        // Rows count from 0, so this makes the second hit current, and the button then takes the
        // current row.
        f->spList()->setCurrentCell(1, 0);
        f->btnSel()->click();
        return 1;
    });
    QVERIFY(FindZipcode(QStringLiteral("역삼"), zip, addr));
    QCOMPARE(zip, QStringLiteral("135-081"));
    QCOMPARE(addr, QStringLiteral("서울 강남구 역삼1동"));
    // Closed without a choice.
    env.modal.push([](QDialog* d) {
        qobject_cast<FrmZipcode*>(d)->btnClose()->click();
        return 0;
    });
    QVERIFY(!FindZipcode(QStringLiteral("역삼"), zip, addr));
    // SearchZipcode fills both boxes and moves on; an empty box opens the window at once.
    QWidget w;
    auto* lay = new QVBoxLayout(&w);
    auto* tz = new ZnText(&w);
    auto* ta = new ZnText(&w);
    auto* next = new ZnText(&w);
    lay->addWidget(tz);
    lay->addWidget(ta);
    lay->addWidget(next);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    tz->SetText(QStringLiteral("612-020"));
    SearchZipcode(tz, ta, next);
    QCOMPARE(tz->Text(), QStringLiteral("612-020"));
    QCOMPARE(ta->Text(), QStringLiteral("부산 해운대구 우동"));
    QVERIFY(next->txtBox()->hasFocus());
    tz->SetText(QString());
    // Both variables start with values that the checks below reject, so a window that does not
    // open makes the test fail.
    bool emptyGrid = false;
    QString searchWord = QStringLiteral("not shown");
    env.modal.push([&](QDialog* d) {
        auto* f = qobject_cast<FrmZipcode*>(d);
        emptyGrid = f->spList()->rowCount() == 0;
        searchWord = f->txtInput()->text();
        return 0;
    });
    SearchZipcode(tz, ta, next);
    QVERIFY(emptyGrid);
    QCOMPARE(searchWord, QString());  // not the word of the lookup before
    // After the window closes without a choice the focus is back in the zip-code box, not in the
    // next field.
    QVERIFY(tz->txtBox()->hasFocus());
}

void TestLookups::zipWindowAndDownload()
{
    TestEnv env;
    makeZipDb(env.home());
    // The update button builds its download address from this base, read from the settings saved
    // in the test's home folder, and a fixed path behind it.
    InstallSettings st;
    st.downloadBase = QStringLiteral("https://dl.example.kr/");
    QVERIFY(st.save(env.home()));
    FrmZipcode* f = ZipcodeForm();
    f->Load();
    f->SearchZip();
    QCOMPARE(env.messages.last(), QStringLiteral("검색어를 입력하세요."));
    f->txtInput()->setText(QStringLiteral("없는"));
    f->SearchZip();
    QCOMPARE(env.messages.last(), QStringLiteral("'없는' 를 찾을 수 없습니다."));
    f->spList()->setRowCount(0);
    f->btnSel_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("리스트에서 선택하세요."));
    env.messages.answer(seam::kResNo);
    f->btnDBUpdate_Click();
    QVERIFY(env.shell.opened.isEmpty());
    // Answering No leaves everything as it was, connection included. Answering Yes, checked
    // further down, closes it, and the next lookup has to open the database again.
    QVERIFY(f->hasConnection());
    QVERIFY(env.messages.shown.last().style & seam::kDefaultButton2);
    env.messages.answer(seam::kResYes);
    f->btnDBUpdate_Click();
    QCOMPARE(env.shell.opened, QStringList{QStringLiteral("https://dl.example.kr/download/zipcode/adozip/dbPost.zip")});
    QVERIFY(!f->hasConnection());
    // The next lookup opens the database again.
    QString zip, addr;
    QVERIFY(FindZipcode(QStringLiteral("135080"), zip, addr));
    // No program opens the download: the address is shown to open by hand.
    const auto asked = env.messages.shown.size();
    env.shell.result = false;
    env.messages.answer(seam::kResYes);
    f->btnDBUpdate_Click();
    // Two boxes are expected: the question whether to download and then the address, as the shell
    // reported failure.
    QCOMPARE(env.messages.shown.size(), asked + 2);
    QCOMPARE(env.messages.last(), QStringLiteral("주소를 열 프로그램을 찾지 못했습니다.\r\n웹 브라우저에서 아래 주소를 직접 여십시오.\r\n\r\n"
                                                 "https://dl.example.kr/download/zipcode/adozip/dbPost.zip"));
}

// A post file without its table: the query's fault box shows once the wait cursor is gone.
void TestLookups::zipQueryFaultAfterWait()
{
    TestEnv env;
    QDir().mkpath(env.home() + QStringLiteral("/DBS"));
    {
        // The block ends the life of this connection before the form opens the same file. The
        // database itself opens without trouble, so the fault comes from the query and not from a
        // missing file.
        SqliteDb db;
        DbError e;
        QVERIFY(db.open(env.home() + QStringLiteral("/DBS/dbPost.mdb"), QString(), false, true, &e));
        QVERIFY(db.execScript(QStringLiteral("CREATE TABLE other (x INTEGER);"), &e));
    }
    FrmZipcode* f = ZipcodeForm();
    f->Load();
    f->InitForm(QStringLiteral("역삼"));
    QVERIFY(!env.messages.shown.isEmpty());
    QVERIFY(!env.messages.anyUnderWaitCursor());
    // The override cursor has to be taken back on the failing path as well, or the whole
    // application would keep showing it.
    QVERIFY(!QApplication::overrideCursor());
    f->Unload();
}

void TestLookups::zipMissingFileThenReopen()
{
    TestEnv env;
    QString zip, addr;
    QVERIFY(!FindZipcode(QStringLiteral("135080"), zip, addr));
    // The missing file is told once, naming the place it belongs; no "not
    // found" box after it, and no empty search window for an empty word.
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("우편번호 DB를 찾을 수 없습니다.\r\n")
                                      + QDir(env.home()).filePath(QStringLiteral("DBS/dbPost.mdb")));
    QVERIFY(!FindZipcode(QString(), zip, addr));
    QCOMPARE(env.messages.shown.size(), 2);
    QVERIFY(env.modal.opened.isEmpty());
    // The file appears while the shared form is still alive, so the lookup below shows that a
    // failed opening is tried again and not remembered.
    makeZipDb(env.home());
    QVERIFY(FindZipcode(QStringLiteral("135080"), zip, addr));
    QCOMPARE(zip, QStringLiteral("135-080"));
    // A file in the old lower-case folder is still found.
    ReleaseZipcodeForm();
    // The form is released before this, since an open connection could go on answering lookups,
    // and Windows does not delete a file that is in use.
    QVERIFY(QFile::remove(env.home() + QStringLiteral("/DBS/dbPost.mdb")));
    // The empty DBS folder is still there, so the search has to look for the file and not just for
    // the folder. Where file names ignore case, both names mean the same folder.
    makeZipDb(env.home(), QStringLiteral("dbs"));
    // The variable already holds the expected code from the lookup before, so it is emptied to
    // make the last check count.
    zip.clear();
    QVERIFY(FindZipcode(QStringLiteral("135080"), zip, addr));
    QCOMPARE(zip, QStringLiteral("135-080"));
}

// An answer of 0 marks numbers that must pass without a question; the other rows name the button
// pressed and the exact text asked.
void TestLookups::idNumber_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("asked");
    QTest::newRow("empty") << QString() << 0 << true << QString();
    // The check digit worked out: 800101123456 times the weights 2 to 9 and then 2 to 5 sums to
    // 122. That leaves 1 when divided by 11, 11 - 1 is 10, and its last digit 0 is the thirteenth
    // digit. The number ending in 7 below fails for this reason.
    QTest::newRow("valid with hyphen") << QStringLiteral("800101-1234560") << 0 << true << QString();
    QTest::newRow("valid without") << QStringLiteral("8001011234560") << 0 << true << QString();
    QTest::newRow("wrong check digit, No") << QStringLiteral("8001011234567") << int(seam::kResNo) << false
                                           << QStringLiteral("주민등록번호가 규칙에 맞지 않습니다.\r\n그래도, 저장하시겠습니까?");
    // Without the hyphen this has 12 digits, so the question is about the length and not about the
    // rule. Yes accepts the number all the same.
    QTest::newRow("12 long, Yes") << QStringLiteral("800101-123456") << int(seam::kResYes) << true
                                  << QStringLiteral("주민등록번호 자리수가 맞지 않습니다.(xxxxxx-xxxxxxx)\r\n그래도, 저장하시겠습니까?");
    // The length is right here, 13 without the hyphen, so the letter is what breaks the rule.
    QTest::newRow("letters") << QStringLiteral("80010a-1234568") << int(seam::kResNo) << false
                             << QStringLiteral("주민등록번호가 규칙에 맞지 않습니다.\r\n그래도, 저장하시겠습니까?");
}

void TestLookups::idNumber()
{
    QFETCH(QString, number);
    QFETCH(int, answer);
    QFETCH(bool, ok);
    QFETCH(QString, asked);
    TestEnv env;
    // An answer is queued just for the rows that expect a question.
    if (answer) env.messages.answer(answer);
    QCOMPARE(IDNo_Check2(number), ok);
    QCOMPARE(env.messages.last(), asked);
    if (!asked.isEmpty()) QVERIFY(env.messages.shown.last().style & seam::kDefaultButton2);
}

// All the labels are made before the first call, which must leave them alone: the second call
// chooses the new colours by the old background, so it needs the original values.
void TestLookups::styleForm()
{
    extern bool g_bColorStyle;
    QWidget form;
    form.setObjectName(QStringLiteral("FR22005"));
    form.setWindowTitle(QStringLiteral("[토반]신규입사자"));
    // The background role depends on the widget, so it is asked for and not assumed. The checks
    // turn the colours back with ToVbColor and so compare the same kind of number as is put in
    // here.
    auto panel = [&](const QString& caption, qint64 back) {
        auto* l = new QLabel(caption, &form);
        l->setAutoFillBackground(true);
        QPalette p = l->palette();
        p.setColor(l->backgroundRole(), zn::VbColor(back));
        l->setPalette(p);
        return l;
    };
    // This label and the next share one background, so the leading asterisk, the mark of a
    // required field, is the difference that gives them separate text colours.
    QLabel* req = panel(QStringLiteral("*성명"), 8421376);
    QLabel* plain = panel(QStringLiteral("주소"), 8421376);
    QLabel* other = panel(QStringLiteral("기타"), 9613499);
    // This background is not among those replaced, so it must come through the styling unchanged.
    QLabel* untouched = panel(QStringLiteral("x"), 255);
    g_bColorStyle = false;
    StyleForm(&form, true, false);
    QCOMPARE(form.windowTitle(), QStringLiteral("[토반]신규입사자"));
    QCOMPARE(zn::ToVbColor(req->palette().color(req->backgroundRole())), 8421376);
    g_bColorStyle = true;
    StyleForm(&form, true, true);
    QCOMPARE(form.windowTitle(), QStringLiteral("[토반]신규입사자 (FR22005)"));
    QCOMPARE(zn::ToVbColor(req->palette().color(req->backgroundRole())), 12180665);
    QCOMPARE(zn::ToVbColor(req->palette().color(QPalette::WindowText)), 9844483);
    QCOMPARE(zn::ToVbColor(plain->palette().color(QPalette::WindowText)), 407299);
    QCOMPARE(zn::ToVbColor(other->palette().color(other->backgroundRole())), 13468813);
    QCOMPARE(zn::ToVbColor(untouched->palette().color(untouched->backgroundRole())), 255);
    // The flag is global and would otherwise stay on for testFormWithEveryControl, which styles a
    // form as well.
    g_bColorStyle = false;
}

void TestLookups::testFormWithEveryControl()
{
    TestEnv env;
    // A single employee makes even the empty word in the find box a direct hit, so the walk with
    // Enter is not stopped by a picker window.
    registerPickers({rec("E01", QStringLiteral("홍길동"))}, {});
    makeZipDb(env.home());
    QWidget form;
    form.setObjectName(QStringLiteral("FTestAll"));
    auto* lay = new QVBoxLayout(&form);
    auto* text = new ZnText;
    auto* combo = new ZnCombo;
    auto* find = new ucFindBox;
    auto* date = new ZnDate;
    auto* adv = new ZnDateAdv;
    auto* term = new ZnTerm;
    // The list would otherwise open as the focus comes in, and Enter would go to the open list
    // instead of moving on.
    combo->SetAutoShowItem(false);
    combo->AddItem(QStringLiteral("사원번호"), -1, QStringLiteral("code"));
    // The layout makes the form the parent of each control, so the form deletes them. The order in
    // this list is also the order in which the focus walks.
    for (QWidget* w : std::initializer_list<QWidget*>{text, combo, find, date, adv, term}) lay->addWidget(w);
    StyleForm(&form, true, false);
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    // Enter walks the form: text → combo → find box (lookup) → date → date → start → end.
    text->txtBox()->setFocus();
    QTest::keyClicks(text->txtBox(), QStringLiteral("abc"));
    QTest::keyClick(text->txtBox(), Qt::Key_Return);
    QTRY_VERIFY(combo->hasFocus());
    QTest::keyClick(combo, Qt::Key_Return);
    QTRY_VERIFY(find->txtName()->hasFocus());
    QTest::keyClick(find->txtName(), Qt::Key_Return);  // empty word, one employee: taken
    QCOMPARE(find->code(), QStringLiteral("E01"));
    QTRY_VERIFY(date->meDate()->hasFocus());
    // Nothing has been typed here, so the box shows its starting day; the comparison holds just as
    // long as the test environment keeps that day fixed.
    QCOMPARE(date->Text(), QStringLiteral("2026-12-14"));
    QTest::keyClick(date->meDate(), Qt::Key_Return);
    QTRY_VERIFY(adv->meDate()->hasFocus());
    QTest::keyClick(adv->meDate(), Qt::Key_Return);
    QTRY_VERIFY(term->meDate(0)->hasFocus());
    QTest::keyClick(term->meDate(0), Qt::Key_Return);
    QTRY_VERIFY(term->meDate(1)->hasFocus());
    // The pickers of the form: calendar, presets and the zip window.
    env.modal.push([](QDialog* d) { return d->objectName() == QLatin1String("FrmCalendar") ? 0 : -1; });
    // The click does not return until the dialog is closed, so its step has to be queued
    // beforehand. A dialog with another name makes the step return -1.
    adv->cmdCaln()->click();
    env.modal.push([](QDialog* d) { return d->objectName() == QLatin1String("FrmEasyDate") ? 0 : -1; });
    term->cmdAdvn()->click();
    env.modal.push([](QDialog*) { return 0; });
    QString zip, addr;
    FindZipcode(QStringLiteral("역삼"), zip, addr);
    // The list keeps the order of opening. The employee picker is not in it, because its single
    // hit was taken without a window.
    QCOMPARE(env.modal.opened, (QStringList{QStringLiteral("FrmCalendar"), QStringLiteral("FrmEasyDate"),
                                            QStringLiteral("frmZipcode")}));
    QVERIFY(env.messages.shown.isEmpty());
}

QTEST_MAIN(TestLookups)
#include "test_lookups.moc"
