// The vehicle dialog FBCar_save, headless: adding with the automatic code,
// the duplicate checks, the customer row rules, the one-transaction save,
// editing, kept list values, the rights check of openers without a caller,
// and the guarded delete from the list.
#include "cardialog.h"
#include "fbcar_admin.h"
#include "fbcar_save.h"
#include "fixture.h"
#include "formregistry.h"
#include "globals.h"
#include "lookup.h"
#include "mdbfunc.h"
#include "otherpclock.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "storedrow.h"
#include "unwritablefolder.h"
#include "vehicleforms.h"
#include "vehiclereports.h"
#include "zndate.h"
#include "zntext.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QClipboard>
#include <QGuiApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

namespace {

// Emits the box's Validate signal directly. A slot can refuse the text by setting cancel through
// the reference, so the result is true when no handler objected. The flag is read right after the
// emit, which works because directly connected slots have run by then.
bool leave(ZnText* box)
{
    bool cancel = false;
    emit box->Validate(cancel);
    return !cancel;
}

// A modal script: work on the dialog, then save; records whether the save wrote.
std::function<int(QDialog*)> saving(std::function<void(FBCar_save*)> fill, bool* saved = nullptr)
{
    // Both captures are by value, because the script runs later, when the queued dialog opens, and
    // saving() has returned by then. The bool behind saved is not copied: it must live until the
    // dialog has closed.
    return [fill, saved](QDialog* d) {
        auto* dlg = qobject_cast<FBCar_save*>(d);
        // For a dialog of another kind saved stays untouched, so a test that starts it at false
        // also notices the wrong dialog.
        if (!dlg) return 0;
        if (fill) fill(dlg);
        const bool ok = dlg->btnSave_Click();
        if (saved) *saved = ok;
        return ok ? 1 : 0;
    };
}

// Types a number and leaves the box, as the user does.
void typeNumber(FBCar_save* d, const QString& carno)
{
    // SetText is followed by an explicit Validate because the automatic code for box 19 is
    // expected on leaving the number box. Tests that call SetText alone fill in box 19 themselves.
    d->htField(1)->SetText(carno);
    leave(d->htField(1));
}

}  // namespace

// Qt Test calls init() and cleanup() around each test and each data row. So every case starts from
// one vehicle and one customer, and the absolute counts below (delcar 1, customer 1) rest on that.
// A row added to init() would change them.
class TestCarDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void addWithAutomaticCode();
    void codeFromNumber_data();
    void codeFromNumber();
    void duplicateNumberQuestion();
    void existingCodeRefused();
    void customerOfAnotherKindRefused();
    void orphanedCustomerReused();
    void failedCustomerKeepsNothing();
    void editLoadsAndSaves();
    void figuresSavedAsShown_data();
    void figuresSavedAsShown();
    void editOfDeletedVehicle();
    void unwritableDatabaseSaidOnce();
    void busySaveSaysNotSaved();
    void keptListValues();
    void storedValuesKept_data();
    void storedValuesKept();
    void finerRatesKept_data();
    void finerRatesKept();
    void limitsAreColumnLengths();
    void continuedEntryKeepsDatesAndWorkplace();
    void lookupOffersNewVehicle();
    void rightsFromReportRow_data();
    void rightsFromReportRow();
    void deleteGuards_data();
    void deleteGuards();
    void listTabMovesOn_data();
    void listTabMovesOn();

private:
    // Owned here: created in init(), deleted in cleanup(). Through it the tests queue answers and
    // modal scripts, and read back the boxes and notices that were shown.
    TestEnv* env = nullptr;
    // The delcar.code key of the vehicle from init(). It is not the carcode, which is the text
    // '1234'.
    qint64 k1 = 0;
};

void TestCarDialog::init()
{
    // The environment comes first, since the forms are opened on it and the rows below need its
    // database.
    env = new TestEnv;
    carfix::openForms(*env);
    // The third argument is the workplace stored in tvocode; keptListValues passes 0 there and
    // finds tvocode = 0. The two lists pair columns with values by position.
    k1 = dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"), 1, QStringLiteral("carmodel, wondform"),
                    {QStringLiteral("유니버스"), QStringLiteral("D6CB")});
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part) VALUES ('1234', '서울70바1234', '서울70바1234', 1)"));
}

void TestCarDialog::cleanup()
{
    // The forms were opened on env, so they are closed before it is deleted.
    carfix::closeForms();
    delete env;
    env = nullptr;
}

void TestCarDialog::addWithAutomaticCode()
{
    bool saved = false;
    // The script is queued before the dialog opens, because OpenCarDialog does not return until
    // the dialog is finished. A QCOMPARE that fails inside the inner lambda returns from that
    // lambda alone: the failure is recorded, but the save still runs.
    env->modal.push(saving(
        [](FBCar_save* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("차량 - 『신규입력』"));
            // The 2 comes from the third argument of OpenCarDialog below, passed as text and
            // preselected as the workplace.
            QCOMPARE(d->cmbAreaPart->currentData().toLongLong(), 2);
            typeNumber(d, QStringLiteral("부산99가7777"));
            QCOMPARE(d->htField(19)->Text(), QStringLiteral("7777"));
            d->htField(7)->SetText(QStringLiteral("그랜버드"));
            d->htField(2)->SetText(QStringLiteral("D6AC"));
            // Typed with grouping commas, and expected in the column as the plain number 1500000.
            d->htField(6)->SetText(QStringLiteral("1,500,000"));
            d->hdField(9)->SetText(QStringLiteral("2027-03-31"));
        },
        &saved));
    QVERIFY(vehicles::OpenCarDialog(fmNew, nullptr, QStringLiteral("2"), nullptr));
    QVERIFY(saved);
    // Checks typed and supplied values in one row: 7777 is the tail of the number, tvocode 2 comes
    // from the opener, and ocode 1 is set by neither the script nor the opener's arguments.
    const QString where = QStringLiteral("carcode = '7777' AND carno = '부산99가7777' AND tvocode = 2 AND ocode = 1"
                                         " AND dg1money = 1500000 AND i1date2 = '2027-03-31' AND carmodel = '그랜버드'");
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), where), 1);
    // The customer row is built from the vehicle: the number becomes compname, the model from box
    // 7 goes to telno1 and the text of box 2 to hpno.
    QCOMPARE(dbfix::count(QStringLiteral("customer"),
                          QStringLiteral("code = '7777' AND compname = '부산99가7777' AND part = 1 AND telno1 = '그랜버드'"
                                         " AND hpno = 'D6AC'")),
             1);
    // The same save also adds a cust_base row under month '000000'. failedCustomerKeepsNothing
    // makes exactly this insert fail.
    QCOMPARE(dbfix::count(QStringLiteral("cust_base"), QStringLiteral("ccode = '7777' AND yyyymm = '000000'")), 1);
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
}

void TestCarDialog::codeFromNumber_data()
{
    QTest::addColumn<QString>("carno");
    QTest::addColumn<QString>("typedCode");
    QTest::addColumn<QString>("code");
    QTest::newRow("last four") << QStringLiteral("서울70바4321") << QString() << QStringLiteral("4321");
    // Three characters are fewer than the four the code takes, so the whole number becomes the
    // code.
    QTest::newRow("shorter than four") << QStringLiteral("가12") << QString() << QStringLiteral("가12");
    QTest::newRow("typed code stays") << QStringLiteral("서울70바4321") << QStringLiteral("A001") << QStringLiteral("A001");
}

void TestCarDialog::codeFromNumber()
{
    QFETCH(QString, carno);
    QFETCH(QString, typedCode);
    QFETCH(QString, code);
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
    // The code goes in before the number is left. With A001 already there, leaving 서울70바4321 must
    // not replace it by 4321; with an empty box it must become 4321.
    d.htField(19)->SetText(typedCode);
    typeNumber(&d, carno);
    QCOMPARE(d.htField(19)->Text(), code);
}

void TestCarDialog::duplicateNumberQuestion()
{
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
    // The number is that of the vehicle from init(), while code 9999 is unused. So the question
    // about the number is the one thing that can stop this save.
    d.htField(1)->SetText(QStringLiteral("서울70바1234"));
    d.htField(19)->SetText(QStringLiteral("9999"));
    env->messages.answer(seam::kResNo);
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("그래도, 등록하시겠습니까?")));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '9999'")), 0);
    QVERIFY(env->notice.shown.isEmpty());
    // The same dialog is saved a second time without retyping, so answering No must leave the
    // boxes as they were.
    env->messages.answer(seam::kResYes);
    QVERIFY(d.btnSave_Click());
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("carno = '서울70바1234'")), 2);
    // AddedRec joins the new key and the number with a NUL character. QString keeps an embedded
    // NUL, so the comparison covers both parts. The key is read from m_nCode, which the successful
    // save has set.
    QCOMPARE(d.AddedRec(), QString::number(d.m_nCode) + QChar(0) + QStringLiteral("서울70바1234"));
}

void TestCarDialog::existingCodeRefused()
{
    // Also a code held only by a vehicle of another ocode.
    dbfix::car(QStringLiteral("인천1"), QStringLiteral("5151"), 1, {}, {}, 2);
    // The two codes are taken in different ways: 1234 by the vehicle and customer from init(),
    // 5151 by a vehicle alone, with no customer row inserted for it. The numbers, such as
    // 경기77자1234, are new, so the question about a duplicate number does not come first.
    for (const QString& code : {QStringLiteral("1234"), QStringLiteral("5151")}) {
        FBCar_save d;
        QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
        d.htField(1)->SetText(QStringLiteral("경기77자") + code);
        d.htField(19)->SetText(code);
        QVERIFY(!d.btnSave_Click());
        QCOMPARE(env->messages.last(), QStringLiteral("『") + code + QStringLiteral("』는 이미 존재하는 코드입니다."));
    }
    // The two are the vehicle from init() and the one inserted above; neither refused save added a
    // third.
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 2);
    QVERIFY(env->notice.shown.isEmpty());
}

void TestCarDialog::customerOfAnotherKindRefused()
{
    // A supplier's account is never taken over by a new vehicle.
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, part) VALUES ('4444', '정비공장', 2)"));
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
    // The number is unused too, so the refusal can come from the customer row alone. No answer is
    // queued, as this case is a plain refusal and not a question, unlike in
    // orphanedCustomerReused.
    d.htField(1)->SetText(QStringLiteral("서울70바4444"));
    d.htField(19)->SetText(QStringLiteral("4444"));
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.last().contains(QStringLiteral("이미 거래처 코드로 사용되고 있습니다.")));
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("carcode = '4444'")), 0);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname FROM customer WHERE code = '4444'")), QStringLiteral("정비공장"));
}

void TestCarDialog::orphanedCustomerReused()
{
    // The customer row of a vehicle deleted earlier.
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part) VALUES ('6666', '옛차', '옛차', 1)"));
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
    d.htField(1)->SetText(QStringLiteral("서울70바6666"));
    d.htField(19)->SetText(QStringLiteral("6666"));
    // Part 1 is the kind that vehicles use, so the row may be taken over, but only after a
    // question that shows its old name. No must leave no vehicle behind.
    env->messages.answer(seam::kResNo);
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.last().contains(QStringLiteral("옛차")));
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("carcode = '6666'")), 0);
    env->messages.answer(seam::kResYes);
    QVERIFY(d.btnSave_Click());
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("carcode = '6666'")), 1);
    // Still one row, now under the new number: the old customer row is updated and no second one
    // is inserted.
    QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '6666'")), 1);
    QCOMPARE(dbfix::text(QStringLiteral("SELECT compname FROM customer WHERE code = '6666'")), QStringLiteral("서울70바6666"));
}

void TestCarDialog::failedCustomerKeepsNothing()
{
    // RAISE(ABORT) makes SQLite fail each insert into cust_base. The vehicle and customer rows
    // belong to the same save, so the zero count and the unchanged vehicle count below show that
    // the whole transaction was rolled back.
    dbfix::exec(QStringLiteral("CREATE TRIGGER fail_base BEFORE INSERT ON cust_base BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QString()));
    d.htField(1)->SetText(QStringLiteral("서울70바8888"));
    d.htField(19)->SetText(QStringLiteral("8888"));
    QVERIFY(!d.btnSave_Click());
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
    QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '8888'")), 0);
    QVERIFY(env->messages.saw(QStringLiteral("차량관련 거래처 자동생성중 오류가 발생했습니다.")));
    QVERIFY(!env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
    // The key must not survive the rollback, since it would name a row that no longer exists.
    // AddedRec is empty for the same reason, so an opener is not handed a vehicle that was never
    // stored.
    QCOMPARE(d.m_nCode, 0);
    QVERIFY(d.AddedRec().isEmpty());
}

void TestCarDialog::editLoadsAndSaves()
{
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    QCOMPARE(d.windowTitle(), QStringLiteral("차량 - 『수정』"));
    QCOMPARE(d.m_nCode, k1);
    QCOMPARE(d.htField(1)->Text(), QStringLiteral("서울70바1234"));
    QCOMPARE(d.htField(7)->Text(), QStringLiteral("유니버스"));
    // The code ties the vehicle to its customer row, so it is fixed once the vehicle exists. The
    // number stays editable and is changed below.
    QVERIFY(d.htField(19)->Locked());
    d.htField(7)->SetText(QStringLiteral("유니버스 노블"));
    d.htField(1)->SetText(QStringLiteral("서울70바1235"));
    QVERIFY(d.btnSave_Click());
    // Its own number asks nothing.
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carmodel FROM delcar WHERE code = ?"), {k1}), QStringLiteral("유니버스 노블"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carno FROM delcar WHERE code = ?"), {k1}), QStringLiteral("서울70바1235"));
    // The edit is carried over to the customer row with the vehicle's code: the new model lands in
    // telno1, and the count at the end shows that the row was updated and not added again.
    QCOMPARE(dbfix::text(QStringLiteral("SELECT telno1 FROM customer WHERE code = '1234'")), QStringLiteral("유니버스 노블"));
    QCOMPARE(d.SavedCar().carno(), QStringLiteral("서울70바1235"));
    QCOMPARE(dbfix::count(QStringLiteral("customer")), 1);
}

void TestCarDialog::figuresSavedAsShown_data()
{
    QTest::addColumn<int>("box");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");   // before the dialog opens ("": none)
    QTest::addColumn<QString>("typed");   // "paste:" and the clipboard's text: pasted by Ctrl+V
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("saves");
    // A pasted figure keeps its value: rounded to the box's whole numbers, never 126.
    QTest::newRow("rate, pasted decimal") << 11 << QStringLiteral("dg1pct") << QString()
                                          << QStringLiteral("paste:12.6") << QStringLiteral("13") << true;
    // The comma in the pasted text is grouping and the point is decimal: 1,523.45 rounds to 1523
    // and is shown as 1,523.
    QTest::newRow("amount, pasted grouped") << 6 << QStringLiteral("dg1money") << QString()
                                            << QStringLiteral("paste:1,523.45") << QStringLiteral("1,523") << true;
    // Twenty digits are typed one by one and the box stops after twelve, so the first twelve
    // remain: 123456789012. The excess is dropped, not rounded or clamped to the maximum.
    QTest::newRow("displacement, twenty digits") << 17 << QStringLiteral("cc") << QString()
                                                 << QStringLiteral("12345678901234567890")
                                                 << QStringLiteral("123,456,789,012") << true;
    // Twelve nines are the largest figure the range allows, so the limit itself must still save.
    QTest::newRow("insurance amount at the limit") << 8 << QStringLiteral("dg2money") << QString()
                                                   << QStringLiteral("999999999999")
                                                   << QStringLiteral("999,999,999,999") << true;
    // Fourteen nines are cut to twelve. The minus sign does not use up a digit.
    QTest::newRow("rate, negative past the limit") << 13 << QStringLiteral("dmpct") << QString()
                                                   << QStringLiteral("-99999999999999")
                                                   << QStringLiteral("-999,999,999,999") << true;
    // Stored past the range by an older version: shown as stored, not saved again.
    // (the column holds a real: the nearest double to the twenty digits).
    QTest::newRow("stored past the range") << 8 << QStringLiteral("dg2money")
                                           << QStringLiteral("12345678901234567890") << QString()
                                           << QStringLiteral("12,345,678,901,234,567,168") << false;
}

// What the box shows is what is stored, and what the dialog shows again.
void TestCarDialog::figuresSavedAsShown()
{
    QFETCH(int, box);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(bool, saves);
    // The column name and the figure are put into the statement as text, since a placeholder
    // cannot stand for a column. An empty stored value leaves the row as init() made it.
    if (!stored.isEmpty())
        dbfix::exec(QStringLiteral("UPDATE delcar SET %1 = %2 WHERE code = ?").arg(column, stored), {k1});
    {
        FBCar_save d;
        QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
        ZnText* t = d.htField(box);
        t->txtBox()->setFocus();
        // The old figure is selected so that the typing or pasting replaces it. In the row with
        // nothing typed no key is sent, and the stored figure stays in the box.
        t->txtBox()->selectAll();
        if (typed.startsWith(QStringLiteral("paste:"))) {
            // The prefix "paste:" is six characters long, so mid(6) is the bare clipboard text.
            // Pasting by key sends it through the box's own input handling, which SetText might
            // not do.
            QGuiApplication::clipboard()->setText(typed.mid(6));
            QTest::keyClick(t->txtBox(), Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(t->txtBox(), typed);
        }
        QCOMPARE(t->txtBox()->text(), shown);
        QCOMPARE(d.btnSave_Click(), saves);
        // The refused row ends here, because there is no newly stored figure to compare.
        if (!saves) {
            QCOMPARE(env->messages.last(), QStringLiteral("값이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다."));
            return;
        }
    }
    // The box groups its digits and the column does not: 123,456,789,012 on screen is compared
    // with 123456789012 in the database.
    QString plain = shown;
    plain.remove(QLatin1Char(','));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT %1 FROM delcar WHERE code = ?").arg(column), {k1}), plain);
    // A second dialog reads the row afresh, so the figure it shows comes from the database and not
    // from what the first one remembered.
    FBCar_save again;
    QVERIFY(again.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    QCOMPARE(again.htField(box)->txtBox()->text(), shown);
}

void TestCarDialog::editOfDeletedVehicle()
{
    FBCar_save d;
    // Opening succeeds although no vehicle 999 exists; the key of 0 is what shows that nothing was
    // loaded. Saving must then fail and must not turn the edit into an insert, hence the count of
    // 1 at the end.
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QStringLiteral("999")));
    QCOMPARE(d.m_nCode, 0);
    d.htField(1)->SetText(QStringLiteral("서울1"));
    d.htField(19)->SetText(QStringLiteral("1"));
    QVERIFY(!d.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.")));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
}

// A database whose folder the program cannot write: one box says so, in
// Korean, naming the file.
void TestCarDialog::unwritableDatabaseSaidOnce()
{
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    d.htField(7)->SetText(QStringLiteral("유니버스 노블"));
    {
        // The dialog is loaded and changed before the folder is closed, so the save is the first
        // step to meet it. The folder is what matters because SQLite puts its journal beside the
        // database file. The inner block restores access before the checks below read the
        // database.
        UnwritableFolder folder(QFileInfo(Conn().path()).path());
        QVERIFY(!d.btnSave_Click());
    }
    QCOMPARE(env->messages.shown.size(), 1);
    QVERIFY(env->messages.last().startsWith(QStringLiteral("데이터베이스 파일에 쓸 수 없어 자료를 저장하지 못했습니다.")));
    QVERIFY(env->messages.last().endsWith(QDir::toNativeSeparators(Conn().path())));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carmodel FROM delcar WHERE code = ?"), {k1}), QStringLiteral("유니버스"));
}

// Another PC saving when the vehicle is saved: the save's first statement
// only reads (the number's duplicate check), yet the wait and its box are the
// save's: nothing was saved and the typing stays, to be saved again.
void TestCarDialog::busySaveSaysNotSaved()
{
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    d.htField(7)->SetText(QStringLiteral("유니버스 노블"));
    {
        OtherPcLock other;
        // Without the lock the save would simply succeed, so a lock that was not obtained is
        // reported here and not as a puzzling failure further down.
        QVERIFY(other.held());
        // Cancel answers the first box, which asks whether to go on waiting. The second box then
        // reports that nothing was saved, which makes the two counted below.
        env->messages.answer(seam::kResCancel);
        QVERIFY(!d.btnSave_Click());
    }
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(false));
    QVERIFY2(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 저장하지 못했습니다.")),
             qPrintable(env->messages.last()));
    QVERIFY(env->messages.last().contains(QStringLiteral("입력한 내용은 그대로 있으니")));
    QVERIFY(env->notice.shown.isEmpty());
    QCOMPARE(d.htField(7)->Text(), QStringLiteral("유니버스 노블"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carmodel FROM delcar WHERE code = ?"), {k1}), QStringLiteral("유니버스"));
    // The block above has ended and released the lock. The same dialog now saves the text it kept,
    // with nothing typed again.
    QVERIFY(d.btnSave_Click());
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carmodel FROM delcar WHERE code = ?"), {k1}), QStringLiteral("유니버스 노블"));
}

void TestCarDialog::keptListValues()
{
    // A maker that begins a list item, a kind no longer listed, no workplace.
    dbfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('1101', '현대자동차')"));
    // Must run after the insert and before the dialog is built: the dialog's lists are already
    // filled in the next check, before SetFormMode is called.
    LoadInsaBaseCode();
    const qint64 k = dbfix::car(QStringLiteral("서울70바2222"), QStringLiteral("2222"), 0,
                                QStringLiteral("carmaker, cargroup"), {QStringLiteral("현"), QStringLiteral("옛차종")});
    FBCar_save d;
    QVERIFY(d.cmbField(0)->findText(QStringLiteral("현대자동차")) > 0);
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k)));
    QCOMPARE(d.cmbField(0)->currentText(), QStringLiteral("현 ??"));
    QCOMPARE(d.cmbField(1)->currentText(), QStringLiteral("옛차종 ??"));
    QCOMPARE(d.cmbAreaPart->currentText(), QStringLiteral("0 ??"));
    QVERIFY(d.btnSave_Click());
    QCOMPARE(dbfix::count(QStringLiteral("delcar"),
                          QStringLiteral("code = ? AND carmaker = '현' AND cargroup = '옛차종' AND tvocode = 0"), {k}),
             1);
}

void TestCarDialog::storedValuesKept_data()
{
    QTest::addColumn<QString>("stored");  // the row's values as an UPDATE sets them
    QTest::addColumn<QString>("column");  // the one field the user changes
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("saved");   // that column afterwards, as quote() gives it
    // Values that are no full dates: bare years, a year with a month, and an empty kind. Each must
    // come through a save of another field unchanged.
    const QString years = QStringLiteral("carmakeyear = '2020', i1date1 = '2019', dg1date2 = '2021.3', cargroup = ''");
    QTest::newRow("years without a date, 차대번호 changed") << years << "carserial" << "KMJ123" << "'KMJ123'";
    // Eight digits typed into the date box are stored as 2020-01-15. The inner quotes in the
    // expected text are there because quote() wraps text values in them.
    QTest::newRow("a year made a date") << years << "carmakeyear" << "20200115" << "'2020-01-15'";
    QTest::newRow("rates finer than their boxes, 차대번호 changed")
        << "dg1pct = 12.345, dmpct = 7.5, dg2money = 1500.25" << "carserial" << "KMJ123" << "'KMJ123'";
}

// Saving keeps every stored value the user did not change, also where its
// control cannot show it as it is; a changed control saves its new value.
void TestCarDialog::storedValuesKept()
{
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    // The data row's text is a ready SET list and goes into the statement as it is; the key alone
    // is bound.
    dbfix::exec(QStringLiteral("UPDATE delcar SET ") + stored + QStringLiteral(" WHERE code = ?"), {k1});
    FBCar_save d;
    storedrow::checkOneChangeSaved(d, env->messages, QStringLiteral("delcar"), QStringLiteral("code = ?"), {k1},
                                   QString::number(k1), column, value, saved);
}

void TestCarDialog::finerRatesKept_data()
{
    QTest::addColumn<int>("box");        // the box typed into (0: none)
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");  // dg1pct and dmpct afterwards, as quote() gives them
    QTest::newRow("nothing typed") << 0 << QString() << "12.345|7.5";
    // 12.345 rounds to 12 in a whole-number box, so a check that compared rounded figures would
    // see no change and keep 12.345. The typed 12 must still win, and it reads 12.0 because
    // quote() writes reals with a decimal point.
    QTest::newRow("대인공제(1) typed as it rounds") << 11 << "12" << "12.0|7.5";
    // Each rate is kept or replaced by itself: a new dmpct must not round the dg1pct that was left
    // alone.
    QTest::newRow("대물공제 typed") << 13 << "9" << "12.345|9.0";
}

// Rates stored finer than the whole-number boxes show every place as stored
// and are saved back so; a figure typed over one is saved as typed.
void TestCarDialog::finerRatesKept()
{
    QFETCH(int, box);
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    dbfix::exec(QStringLiteral("UPDATE delcar SET dg1pct = 12.345, dmpct = 7.5 WHERE code = ?"), {k1});
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    QCOMPARE(d.htField(11)->txtBox()->text(), QStringLiteral("12.345"));
    QCOMPARE(d.htField(13)->txtBox()->text(), QStringLiteral("7.5"));
    QVERIFY(d.btnSave->isEnabled());
    d.show();
    d.activateWindow();
    // Clicks and focus need an active window, otherwise the hasFocus() check below could fail for
    // reasons unrelated to the dialog.
    QVERIFY(QTest::qWaitForWindowActive(&d));
    if (box > 0) {
        // A click enters the box with its figure selected; the typing replaces it.
        QLineEdit* edit = d.htField(box)->txtBox();
        QTest::mouseClick(edit, Qt::LeftButton);
        QVERIFY(edit->hasFocus());
        QTest::keyClicks(edit, typed);
    }
    // F2 goes to the widget that has the focus, so a box just typed into is saved from while the
    // cursor is still in it. The figure must count without the box being left first.
    QTest::keyClick(d.focusWidget(), Qt::Key_F2);
    QVERIFY(env->messages.shown.isEmpty());
    const auto row = dbfix::row(QStringLiteral("delcar"), QStringLiteral("code = ?"), {k1});
    // Both columns are joined by a bar, so 12.345|9.0 checks the changed rate and the untouched
    // one together.
    QCOMPARE(row.value(QStringLiteral("dg1pct")) + QLatin1Char('|') + row.value(QStringLiteral("dmpct")), saved);
}

void TestCarDialog::limitsAreColumnLengths()
{
    FBCar_save d;
    // The use column stores 10 characters although the design allowed 20 bytes.
    QCOMPARE(d.htField(16)->MaxLength(), 10);
    QCOMPARE(d.htField(19)->MaxLength(), 4);
    QCOMPARE(d.htField(1)->MaxLength(), 20);
    // A value longer than its column, from anywhere, names the field.
    carlogic::CarRecord rec = carfix::record(QStringLiteral("서울70바3333"), QStringLiteral("3333"));
    // Eleven characters, one more than the column takes. SaveCar is called directly, so the box's
    // MaxLength plays no part and the record itself must be checked.
    rec.set(QStringLiteral("caruse"), QStringLiteral("12345678901"));
    QCOMPARE(carlogic::SaveCar(1, rec).outcome, carlogic::SaveOutcome::Refused);
    QVERIFY(env->messages.last().startsWith(QStringLiteral("[용도]")));
}

void TestCarDialog::continuedEntryKeepsDatesAndWorkplace()
{
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, QStringLiteral("3")));
    // The tick box is shown and ticked by the test itself; with it the dialog stays open for the
    // next vehicle and clears its boxes after a save.
    d.chkContinueAdd->setVisible(true);
    d.chkContinueAdd->setChecked(true);
    d.htField(1)->SetText(QStringLiteral("서울70바5555"));
    d.htField(19)->SetText(QStringLiteral("5555"));
    d.htField(17)->SetText(QStringLiteral("11,000"));
    d.hdField(1)->SetText(QStringLiteral("2030-01-31"));
    d.txtBigo->setPlainText(QStringLiteral("메모"));
    QVERIFY(d.btnSave_Click());
    QCOMPARE(d.htField(1)->Text(), QString());
    QCOMPARE(d.htField(19)->Text(), QString());
    // A figure box is cleared to "0" and not to empty text, unlike the number and code boxes
    // above.
    QCOMPARE(d.htField(17)->Text(), QStringLiteral("0"));
    QCOMPARE(d.txtBigo->toPlainText(), QString());
    // The date and the workplace stay for the next vehicle, while the number, code, figure and
    // memo are cleared.
    QCOMPARE(d.hdField(1)->Text(), QStringLiteral("2030-01-31"));
    QCOMPARE(d.cmbAreaPart->currentData().toLongLong(), 3);
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("cc = 11000 AND bigo2 = '메모'")), 1);
}

void TestCarDialog::lookupOffersNewVehicle()
{
    // No vehicle found: the lookup offers the dialog and takes the added vehicle.
    env->messages.answer(seam::kResYes);
    // The number is all the script enters, so code 9090 comes from its last four characters. That
    // code is then used to find the new row.
    env->modal.push(saving([](FBCar_save* d) { typeNumber(d, QStringLiteral("대구88사9090")); }));
    QString code;
    // The function returns the vehicle's number and writes its delcar key into code. The key is
    // compared with the row just added.
    QCOMPARE(SelectCar(QStringLiteral("대구88사9090"), code, nullptr, 2, true), QStringLiteral("대구88사9090"));
    QCOMPARE(code, dbfix::text(QStringLiteral("SELECT code FROM delcar WHERE carcode = '9090'")));
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FBCar_save")});
}

void TestCarDialog::rightsFromReportRow_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("granted");
    QTest::newRow("administrator") << QStringLiteral("00") << false;
    QTest::newRow("with the register's right") << QStringLiteral("05") << true;
    QTest::newRow("without it") << QStringLiteral("05") << false;
}

void TestCarDialog::rightsFromReportRow()
{
    QFETCH(QString, user);
    QFETCH(bool, granted);
    dbfix::exec(QStringLiteral("INSERT INTO local_user (code, loginid, name) VALUES ('05', 'KIM', '김')"));
    if (granted) {
        // The right takes two rows: the menu entry and a priv_menu row linking it to user 05. The
        // menuid is looked up by name because the insert does not set it.
        dbfix::exec(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES ('FBCAR_ADMIN', '')"));
        dbfix::exec(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) SELECT menuid, '05' FROM app_menu"
                                   " WHERE menuname = 'FBCAR_ADMIN'"));
    }
    g_sUserCode = user;
    // The administrator 00 gets in without a grant; any other user here needs the priv_menu row.
    const bool opens = user == QStringLiteral("00") || granted;
    VehicleReport r(carlogic::CarReport::FR31025);
    QCOMPARE(r.Refresh_Sheet(), 1);
    // Closes the dialog without saving. In the row without the right it is never run, which the
    // empty opened list shows.
    env->modal.push([](QDialog* d) { return qobject_cast<FBCar_save*>(d) ? 0 : -1; });
    r.OpenRow(1);
    QCOMPARE(env->modal.opened.size(), opens ? 1 : 0);
    QCOMPARE(env->messages.saw(QStringLiteral("해당메뉴[[토반]차량정보등록] 사용권한이 없습니다.")), !opens);
    // From the picker and the lookup alike: the picker is no owner of the register.
    if (!opens) {
        FBCar_save d;
        QVERIFY(!d.SetFormMode(fmEdit, nullptr, QString::number(k1)));
    }
}

void TestCarDialog::deleteGuards_data()
{
    QTest::addColumn<QString>("voucher");
    QTest::addColumn<QString>("message");
    QTest::newRow("sales") << QStringLiteral("INSERT INTO sale (code, delcarcode) VALUES ('S1', ?)")
                           << QStringLiteral("「매출전표」에서 사용중이기 때문에 삭제할 수 없습니다.");
    QTest::newRow("purchases") << QStringLiteral("INSERT INTO buy (code, delcarcode) VALUES ('B1', ?)")
                               << QStringLiteral("「매입전표」에서 사용중이기 때문에 삭제할 수 없습니다.");
    QTest::newRow("free, repairs go with it") << QString() << QString();
}

void TestCarDialog::deleteGuards()
{
    QFETCH(QString, voucher);
    QFETCH(QString, message);
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, part) VALUES ('R01', '정비소', 2)"));
    // The repair belongs to the vehicle from init(). When a voucher blocks the delete it must
    // survive together with the vehicle; otherwise both go.
    dbfix::exec(QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details) VALUES ('2026-01-02', 'R01', ?, '타이어')"), {k1});
    if (!voucher.isEmpty()) dbfix::exec(voucher, {k1});
    // The list is built after the rows are in place, so it shows the one vehicle from init().
    FBCar_admin list;
    QCOMPARE(list.spList->maxRows(), 1);
    // Column 2, row 1: the list has a single row, so row 1 is the vehicle to delete.
    list.spList->setActiveCell(2, 1);
    env->messages.answer(seam::kResYes);
    list.btnDel_Click();
    if (!message.isEmpty()) {
        QVERIFY2(env->messages.saw(message), qPrintable(env->messages.last()));
        QCOMPARE(dbfix::count(QStringLiteral("delcar")), 1);
        QCOMPARE(dbfix::count(QStringLiteral("carrepair")), 1);
        QCOMPARE(list.spList->maxRows(), 1);
    } else {
        QCOMPARE(dbfix::count(QStringLiteral("delcar")), 0);
        QCOMPARE(dbfix::count(QStringLiteral("carrepair")), 0);
        QCOMPARE(list.spList->maxRows(), 0);
        // The customer row outlives the vehicle.
        QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '1234'")), 1);
    }
}

void TestCarDialog::listTabMovesOn_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    // These are object names, which the test passes to findChild. Qt reports Shift+Tab as
    // Key_Backtab, hence the second key.
    for (const char* box : {"cmbField_0", "cmbField_1", "cmbAreaPart"}) {
        QTest::addRow("%s Tab", box) << QString::fromLatin1(box) << int(Qt::Key_Tab);
        QTest::addRow("%s Shift+Tab", box) << QString::fromLatin1(box) << int(Qt::Key_Backtab);
    }
}

// Tab (Shift+Tab) in a drop-down box whose list is shown (제작사, 차종, the
// workplace) takes the highlighted item and goes where it goes from the box
// with its list closed.
void TestCarDialog::listTabMovesOn()
{
    QFETCH(QString, box);
    QFETCH(int, key);
    // Two items for each list: the codes beginning 11 are makers, those beginning 13 are kinds.
    // The test needs at least two so that Down has somewhere to go.
    dbfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('1101', '현대자동차'), ('1102', '기아'), "
                               "('1301', '대형'), ('1302', '중형')"));
    LoadInsaBaseCode();
    FBCar_save d;
    QVERIFY(d.SetFormMode(fmNew, nullptr, {}));
    d.show();
    QVERIFY(QTest::qWaitForWindowActive(&d));
    auto* cmb = d.findChild<QComboBox*>(box);
    QVERIFY(cmb && cmb->count() >= 2);
    const Qt::KeyboardModifiers mods = key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier;
    cmb->setFocus();
    // First pass, with the list closed: it records where the key leads, so the test needs no fixed
    // tab order. The second pass must end on the same widget.
    QTest::keyClick(cmb, Qt::Key(key), mods);
    QWidget* next = QApplication::focusWidget();
    QVERIFY(next && next != cmb);
    cmb->setFocus();
    QTRY_VERIFY(cmb->hasFocus());
    const int was = cmb->currentIndex();
    cmb->showPopup();
    QTRY_VERIFY(cmb->view()->isVisible());
    // The keys go to the window and not to the box, so that Qt passes them on to the open list as
    // it does with real typing.
    QTest::keyClick(d.windowHandle(), Qt::Key_Down);
    QTest::keyClick(d.windowHandle(), Qt::Key(key), mods);
    QTRY_COMPARE(QApplication::focusWidget(), next);
    QVERIFY(!cmb->view()->isVisible());
    // One Down moves the highlight by one item, and Tab must take that item rather than drop it
    // when it closes the list.
    QCOMPARE(cmb->currentIndex(), was + 1);
}

// QTEST_MAIN sets up the QApplication that the widgets need. The moc include below is required
// because a class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestCarDialog)
#include "test_dialog.moc"
