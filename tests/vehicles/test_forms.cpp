// Headless flows of the vehicle picker behind the vehicle lookup and of the
// vehicle list, with the vehicle dialog FBCar_save scripted through the modal seam.
#include "cardialog.h"
#include "fbcar_save.h"
#include "fbcar_admin.h"
#include "fbcar_sel.h"
#include "fixture.h"
#include "formregistry.h"
#include "globals.h"
#include "listlook.h"
#include "lookup.h"
#include "otherpclock.h"
#include "recorddialog.h"
#include "programfolder.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "vehicleforms.h"
#include "zncombo.h"
#include "zntext.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

namespace {

// What the next scripted save types into the vehicle dialog.
carlogic::CarRecord g_next;

// A modal script that types g_next's number (and, adding, its code) into
// the vehicle dialog and saves; it records the workplace preset and whether
// continued entry was offered.
struct SaveScript {
    // Either pointer may be null, and the script then skips that observation. Both are written
    // while the dialog is open, so the variables behind them must outlive the click that opens it.
    QString* preset;
    bool* continueShown;
    int operator()(QDialog* d) const
    {
        // A dialog of another type returns 0, the same result as closing without a save.
        auto* f = qobject_cast<FBCar_save*>(d);
        if (!f) return 0;
        // Read before anything is typed or saved, so the value is what the caller handed to the
        // dialog, not something the script caused.
        if (preset) *preset = QString::number(f->cmbAreaPart->currentData().toLongLong());
        // isHidden rather than isVisible: a child of a dialog that was never shown is not visible
        // either way, while isHidden tells whether the box itself was hidden.
        if (continueShown) *continueShown = !f->chkContinueAdd->isHidden();
        f->htField(1)->SetText(g_next.carno());
        // On an edit the code field is left as loaded, so g_next's code has no effect there and
        // only the number changes.
        if (f->Mode() == fmNew) f->htField(19)->SetText(g_next.carcode());
        return f->btnSave_Click() ? 1 : 0;
    }
};

// Leaves the lookups without the vehicle dialog.
void withoutCarDialog()
{
    // Clearing drops the vehicle dialog together with the picker, so the picker has to be
    // registered again or the lookups would have no FBCar_sel left. A test that needs the dialog
    // later in the same run calls RegisterVehicleForms.
    ClearLookupRegistry();
    RegisterPicker(QStringLiteral("FBCar_sel"), [] { return std::unique_ptr<IPicker>(new FBCar_sel); });
}

// Writes one search option under the Config section. The keys used here end in _0 for the code, _1
// for the number and _1_OP for the number's operator.
void setPickerSetting(const QString& key, const QString& value)
{
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), key, value);
}

}  // namespace

// Qt Test runs init before and cleanup after every test function and every data row, so each
// starts from the same four vehicles and an untouched g_next. Scripts and answers are queued on
// env before the click that consumes them; afterwards the tests read what env recorded, the grid
// cells and the database.
class TestVehicleForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void registration();
    void lookupOneHit();
    void lookupManyHits();
    void lookupNothing();
    void pickerOperators_data();
    void pickerOperators();
    void pickerAddAndEdit();
    void withoutDialogNothingHappens();

    void listQuery();
    void listDelete();
    void listAddAndEdit();
    void failedSaveAddsNoRow();
    void emptyListOpensAddSilently();
    void yellowBoxHighlightReadable_data();
    void yellowBoxHighlightReadable();
    void failedRefreshShowsNoOldCount();

private:
    // Owned here through a raw pointer: created in init, deleted in cleanup. The forms work on top
    // of it, so it has to outlive them.
    TestEnv* env = nullptr;
    // Database keys of the three vehicles that the picker may offer, fresh for each test. Expected
    // values are built from them, never from fixed numbers.
    qint64 k1 = 0, k2 = 0, k3 = 0;
};

void TestVehicleForms::init()
{
    env = new TestEnv;
    carfix::openForms(*env);
    // A number and code that no fixture vehicle has, so a row or customer found under 7777 can
    // only come from a scripted save.
    g_next = carfix::record(QStringLiteral("부산99가7777"), QStringLiteral("7777"));
    // The workplace is the argument after the code: 1 for k1 and k3, 2 for k2. k1 alone is given a
    // model, which later shows that an edit keeps fields the script did not touch.
    k1 = dbfix::car(QStringLiteral("서울70바1234"), QStringLiteral("1234"), 1, QStringLiteral("carmodel"),
                    {QStringLiteral("유니버스")});
    k2 = dbfix::car(QStringLiteral("서울70바5678"), QStringLiteral("5678"), 2);
    k3 = dbfix::car(QStringLiteral("경기11아1111"), QStringLiteral("1111"), 1);
    // This row makes the expected totals differ: the picker finds 3 vehicles, while FBCar_admin
    // lists 4.
    dbfix::car(QStringLiteral("서울70바0000"), QStringLiteral("0000"), 1, {}, {}, 2);  // not the firm's own: never offered
}

void TestVehicleForms::cleanup()
{
    // Reverse order of init: the forms are closed while the environment they were opened on still
    // exists.
    carfix::closeForms();
    delete env;
    env = nullptr;
}

void TestVehicleForms::registration()
{
    QVERIFY(IsFormRegistered(QStringLiteral("FBCar_admin")));
    QCOMPARE(RegisteredFormKind(QStringLiteral("FBCar_admin")), FormKind::MdiChild);
    QVERIFY(IsPickerRegistered(QStringLiteral("FBCar_sel")));
    QVERIFY(CreateRecordDialog(QStringLiteral("FBCar_save")));
    for (const char* r : {"FR31015", "FR31020", "FR31023", "FR31025", "FR31030", "FR31032", "FR31035"})
        QCOMPARE(RegisteredFormKind(QString::fromLatin1(r)), FormKind::MdiChild);
}

void TestVehicleForms::lookupOneHit()
{
    QString code;
    // The first search matches a code, the second a whole number. One hit is returned directly,
    // with its key as text in code, and the picker never opens.
    QCOMPARE(SelectCar(QStringLiteral("1234"), code, nullptr, 2, false), QStringLiteral("서울70바1234"));
    QCOMPARE(code, QString::number(k1));
    QCOMPARE(SelectCar(QStringLiteral("경기11아1111"), code, nullptr, 2, false), QStringLiteral("경기11아1111"));
    QCOMPARE(code, QString::number(k3));
    QVERIFY(env->modal.opened.isEmpty());
    QVERIFY(env->messages.shown.isEmpty());
}

void TestVehicleForms::lookupManyHits()
{
    QStringList listed;
    // Stands in for the user once the picker is open. Grid positions are column first, then row,
    // both counted from 1; column 3 holds the number. Row 2 in number order is 서울70바1234, which is
    // why k1 is expected back.
    env->modal.push([&listed](QDialog* d) {
        auto* p = static_cast<FBCar_sel*>(d);
        for (int r = 1; r <= p->spList->maxRows(); ++r) listed << GetSpreadText(p->spList, 3, r);
        p->spList->setActiveCell(1, 2);
        p->btnSel_Click();
        return 1;
    });
    QString code;
    QCOMPARE(SelectCar(QString(), code, nullptr, 2, false), QStringLiteral("서울70바1234"));
    QCOMPARE(code, QString::number(k1));
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FBCar_sel")});
    // Every vehicle with ocode 1, by number.
    QCOMPARE(listed, (QStringList{QStringLiteral("경기11아1111"), QStringLiteral("서울70바1234"),
                                  QStringLiteral("서울70바5678")}));

    // Closed without a choice: no vehicle.
    env->modal.push([](QDialog*) { return 0; });
    // code still holds k1 from the lookup above, so finding it empty proves that a cancelled
    // lookup clears it.
    QCOMPARE(SelectCar(QString(), code, nullptr, 2, false), QString());
    QVERIFY(code.isEmpty());
}

void TestVehicleForms::lookupNothing()
{
    QString code;
    withoutCarDialog();
    // 서울 begins several numbers, but the default search wants the whole code or number, so nothing
    // matches. With the last argument false the user is merely told; with true, as below, the text
    // becomes an offer to register.
    QCOMPARE(SelectCar(QStringLiteral("서울"), code, nullptr, 2, false), QString());
    QCOMPARE(env->messages.last(), QStringLiteral("검색한 차량이(가) 등록되어 있지 않습니다."));
    // The offer to register asks; with no vehicle dialog available yet the
    // lookup ends without a vehicle.
    env->messages.answer(seam::kResYes);
    QCOMPARE(SelectCar(QStringLiteral("서울"), code, nullptr, 2, true), QString());
    QVERIFY(env->messages.last().startsWith(QStringLiteral("검색한 차량이 등록되어 있지 않습니다.")));
    QVERIFY(code.isEmpty());
    QVERIFY(env->modal.opened.isEmpty());
}

void TestVehicleForms::pickerOperators_data()
{
    // An empty setting means that the row leaves it unsaved and runs on the picker's default. Code
    // and number are alternatives: a match on either ticked field is enough.
    QTest::addColumn<QString>("codeTicked");
    QTest::addColumn<QString>("numberTicked");
    QTest::addColumn<QString>("numberOp");
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("found");
    QTest::newRow("defaults: exact number") << QString() << QString() << QString() << QStringLiteral("서울70바5678") << 1;
    QTest::newRow("defaults: part finds nothing") << QString() << QString() << QString() << QStringLiteral("서울") << 0;
    // 70바 occurs in three numbers, but 서울70바0000 belongs to the other ocode, leaving 2.
    QTest::newRow("contains") << QString() << QString() << QStringLiteral("*s*") << QStringLiteral("70바") << 2;
    QTest::newRow("ends with") << QString() << QString() << QStringLiteral("*s") << QStringLiteral("1111") << 1;
    // With the code out of the search, 1234 is compared with whole numbers only, and 서울70바1234 is
    // not equal to it.
    QTest::newRow("code unticked") << QStringLiteral("0") << QString() << QString() << QStringLiteral("1234") << 0;
    // With neither field ticked the word restricts nothing, so even a meaningless one returns all
    // 3.
    QTest::newRow("both unticked list all") << QStringLiteral("0") << QStringLiteral("0") << QString()
                                            << QStringLiteral("아무거나") << 3;
    // A quote in the word must reach the query as plain data: no hits, and no error message
    // either.
    QTest::newRow("apostrophe") << QString() << QString() << QStringLiteral("*s*") << QStringLiteral("'") << 0;
}

void TestVehicleForms::pickerOperators()
{
    QFETCH(QString, codeTicked);
    QFETCH(QString, numberTicked);
    QFETCH(QString, numberOp);
    QFETCH(QString, word);
    QFETCH(int, found);
    if (!codeTicked.isEmpty()) setPickerSetting(QStringLiteral("FBCar_sel_0"), codeTicked);
    if (!numberTicked.isEmpty()) setPickerSetting(QStringLiteral("FBCar_sel_1"), numberTicked);
    if (!numberOp.isEmpty()) setPickerSetting(QStringLiteral("FBCar_sel_1_OP"), numberOp);
    // Built after the settings are stored, so the picker sees them whether it reads them on
    // creation or on searching.
    FBCar_sel p;
    QCOMPARE(p.FindRecords(word, QString()), found);
    // A single hit is taken as the choice at once. With none or several, Result stays empty until
    // the user picks a row.
    if (found == 1) QVERIFY(!p.Result().isEmpty());
    else QVERIFY(p.Result().isEmpty());
    QVERIFY(env->messages.shown.isEmpty());
}

void TestVehicleForms::pickerAddAndEdit()
{
    FBCar_sel p;
    QCOMPARE(p.FindRecords(QString(), QString()), 3);
    bool continueShown = false;
    // A value the script cannot produce, so the comparison below also proves that the script ran.
    QString preset = QStringLiteral("x");
    env->modal.push(SaveScript{&preset, &continueShown});
    p.btnAdd_Click();
    QVERIFY(continueShown);
    QCOMPARE(preset, QStringLiteral("1"));  // no preset: the first workplace
    QCOMPARE(p.spList->maxRows(), 4);
    // The new row goes to the end and becomes active instead of being sorted in; by number 부산
    // would stand second, after 경기.
    QCOMPARE(GetSpreadText(p.spList, 3, 4), QStringLiteral("부산99가7777"));
    QCOMPARE(GetSpreadText(p.spList, 2, 4), QStringLiteral("7777"));
    QCOMPARE(p.spList->activeRow(), 4);
    // Adding a vehicle does not choose it.
    QVERIFY(p.Result().isEmpty());
    // Saving a new vehicle also creates a customer under the vehicle's code.
    QCOMPARE(dbfix::count(QStringLiteral("customer"), QStringLiteral("code = '7777'")), 1);

    // Edit rewrites the active row with the saved values.
    p.spList->setActiveCell(1, 2);
    g_next.set(QStringLiteral("carno"), QStringLiteral("서울70바9999"));
    env->modal.push(SaveScript{nullptr, &continueShown});
    p.btnEdit_Click();
    QVERIFY(!continueShown);
    QCOMPARE(GetSpreadText(p.spList, 3, 2), QStringLiteral("서울70바9999"));
    // The script typed only the number, so the model must have come through the dialog's load and
    // save unchanged.
    QCOMPARE(GetSpreadText(p.spList, 5, 2), QStringLiteral("유니버스"));
    QCOMPARE(dbfix::text(QStringLiteral("SELECT carno FROM delcar WHERE code = ?"), {k1}), QStringLiteral("서울70바9999"));
    QCOMPARE(p.spList->maxRows(), 4);
}

void TestVehicleForms::withoutDialogNothingHappens()
{
    withoutCarDialog();
    FBCar_sel p;
    QCOMPARE(p.FindRecords(QString(), QString()), 3);
    p.btnAdd_Click();
    QCOMPARE(env->messages.last(), vehicles::NoCarDialogText());
    p.spList->setActiveCell(1, 1);
    p.btnEdit_Click();
    // One message per click, for add and for edit. The list below adds two more, giving 4.
    QCOMPARE(env->messages.shown.size(), 2);
    QVERIFY(env->modal.opened.isEmpty());
    QCOMPARE(p.spList->maxRows(), 3);

    FBCar_admin list;
    list.btnAdd_Click();
    list.btnEdit_Click();
    QCOMPARE(env->messages.shown.size(), 4);
    QCOMPARE(env->messages.last(), vehicles::NoCarDialogText());
    QVERIFY(env->modal.opened.isEmpty());
}

void TestVehicleForms::listQuery()
{
    dbfix::car(QStringLiteral("서울70바0001"), QStringLiteral("0001"), 0);  // no workplace: counted, never listed
    FBCar_admin list;
    QCOMPARE(list.spList->maxRows(), 4);
    // The label counts the whole table, so it reads 5 beside 4 rows, and a filter does not change
    // it.
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("5"));
    QCOMPARE(GetSpreadText(list.spList, 2, 1), QStringLiteral("경기11아1111"));
    // Row 2 is the vehicle of another ocode: the list shows every vehicle with a workplace.
    QCOMPARE(GetSpreadText(list.spList, 2, 2), QStringLiteral("서울70바0000"));
    QCOMPARE(GetSpreadText(list.spList, 1, 3), GetOfficeName(1));
    QCOMPARE(GetSpreadText(list.spList, 5, 3), QStringLiteral("유니버스"));
    // Column 11 carries the key of the row's vehicle and is hidden from the user. Thousands
    // separators are stripped so the comparison holds for keys of any size.
    QCOMPARE(GetSpreadText(list.spList, 11, 3).remove(QLatin1Char(',')), QString::number(k1));
    QVERIFY(list.spList->sheet()->colHidden(11));
    QCOMPARE(list.PrintHeadLeft(), QStringLiteral("등록지: 전지역"));
    // Excel: the question (Yes), then the file is written and opened.
    list.btnExcel_Click();
    QCOMPARE(env->shell.opened.size(), 1);
    QVERIFY(env->shell.opened.first().endsWith(QStringLiteral(".xlsx")));
    QVERIFY(QFile::exists(env->shell.opened.first()));

    // Index 0 stands for all workplaces; index 2 selects workplace 2, where k2 is the only
    // vehicle.
    list.cmbAreaPart->setCurrentIndex(2);
    list.Refresh_Sheet();
    QCOMPARE(list.spList->maxRows(), 1);
    QCOMPARE(GetSpreadText(list.spList, 2, 1), QStringLiteral("서울70바5678"));
    QCOMPARE(list.PrintHeadLeft(), QStringLiteral("등록지: ") + GetOfficeName(2));

    list.cmbAreaPart->setCurrentIndex(0);
    list.cmbFindOP->setCurrentIndex(1);  // starts with
    list.htName->SetText(QStringLiteral("서울"));
    list.Refresh_Sheet();
    // 서울70바0000, 1234 and 5678. 서울70바0001 also starts with 서울 but has no workplace.
    QCOMPARE(list.spList->maxRows(), 3);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("5"));
}

void TestVehicleForms::listDelete()
{
    FBCar_admin list;
    QCOMPARE(list.spList->maxRows(), 4);
    // In use by a sales voucher: refused, the row stays.
    dbfix::exec(QStringLiteral("INSERT INTO sale (code, delcarcode) VALUES ('S1', ?)"), {k3});
    // Row 1 is 경기11아1111, the vehicle k3 that the voucher refers to.
    list.spList->setActiveCell(2, 1);
    env->messages.answer(seam::kResYes);
    list.btnDel_Click();
    QVERIFY(env->messages.saw(QStringLiteral("「매출전표」에서 사용중이기 때문에 삭제할 수 없습니다.")));
    QCOMPARE(list.spList->maxRows(), 4);

    // No keeps it; Yes deletes it.
    list.spList->setActiveCell(2, 3);
    env->messages.answer(seam::kResNo);
    list.btnDel_Click();
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 4);
    env->messages.answer(seam::kResYes);
    // The same row is still active after the No, so this click acts on k1 again.
    list.btnDel_Click();
    QCOMPARE(dbfix::count(QStringLiteral("delcar"), QStringLiteral("code = ?"), {k1}), 0);
    QCOMPARE(list.spList->maxRows(), 3);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("3"));
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료를 삭제하였습니다.")));
}

void TestVehicleForms::listAddAndEdit()
{
    FBCar_admin list;
    list.cmbAreaPart->setCurrentIndex(2);
    list.Refresh_Sheet();
    QString preset;
    bool continueShown = false;
    env->modal.push(SaveScript{&preset, &continueShown});
    list.btnAdd_Click();
    // The workplace chosen in the list's filter is passed on as the preset of a new vehicle.
    QCOMPARE(preset, QStringLiteral("2"));
    QVERIFY(continueShown);
    // Appended even though the filter would not list it.
    QCOMPARE(list.spList->maxRows(), 2);
    QCOMPARE(GetSpreadText(list.spList, 2, 2), QStringLiteral("부산99가7777"));
    QCOMPARE(GetSpreadText(list.spList, 1, 2), GetOfficeName(2));
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("5"));
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));

    list.spList->setActiveCell(2, 1);
    g_next.set(QStringLiteral("carno"), QStringLiteral("서울70바5679"));
    env->modal.push(SaveScript{nullptr, nullptr});
    list.btnEdit_Click();
    QCOMPARE(GetSpreadText(list.spList, 2, 1), QStringLiteral("서울70바5679"));
    // The hidden key is unchanged, so later actions on the edited row still reach k2.
    QCOMPARE(GetSpreadText(list.spList, 11, 1).remove(QLatin1Char(',')), QString::number(k2));
    QCOMPARE(list.spList->maxRows(), 2);
}

void TestVehicleForms::failedSaveAddsNoRow()
{
    // Makes SQLite refuse every new customer, which a vehicle save also has to create. The save
    // then fails as a whole: no vehicle remains in delcar, and the list must not append a row for
    // it.
    dbfix::exec(QStringLiteral("CREATE TRIGGER fail_cust BEFORE INSERT ON customer BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    FBCar_admin list;
    env->modal.push(SaveScript{nullptr, nullptr});
    list.btnAdd_Click();
    QCOMPARE(list.spList->maxRows(), 4);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("4"));
    QCOMPARE(dbfix::count(QStringLiteral("delcar")), 4);
    QVERIFY(env->messages.saw(QStringLiteral("차량관련 거래처 자동생성중 오류가 발생했습니다.")));
    QVERIFY(!env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
}

void TestVehicleForms::emptyListOpensAddSilently()
{
    dbfix::exec(QStringLiteral("DELETE FROM delcar"));
    withoutCarDialog();
    FBCar_admin list;
    list.show();
    // The add dialog of an empty list is started after the window is shown, so pending events must
    // run before the result is checked. Unlike a click on add, this automatic start gives no
    // message when the dialog is unavailable.
    QCoreApplication::processEvents();
    QCOMPARE(list.spList->maxRows(), 0);
    QVERIFY(env->messages.shown.isEmpty());
    QVERIFY(env->modal.opened.isEmpty());
    list.close();

    RegisterVehicleForms();
    env->modal.push(SaveScript{nullptr, nullptr});
    FBCar_admin again;
    again.show();
    QCoreApplication::processEvents();
    QCOMPARE(env->modal.opened, QStringList{QStringLiteral("FBCar_save")});
    QCOMPARE(again.spList->maxRows(), 1);
    again.close();
}

void TestVehicleForms::yellowBoxHighlightReadable_data()
{
    QTest::addColumn<bool>("dialog");
    QTest::newRow("vehicle dialog") << true;
    QTest::newRow("vehicle list") << false;
}

// The yellow 등록지 box's open list shows its current item as any other list
// does: never white on light yellow.
void TestVehicleForms::yellowBoxHighlightReadable()
{
    QFETCH(bool, dialog);
    // Owns the form, and yellow points into it, so the combo is valid only as long as w holds the
    // form.
    std::unique_ptr<QWidget> w;
    QComboBox* yellow = nullptr;
    if (dialog) {
        auto* d = new FBCar_save;
        yellow = d->cmbAreaPart;
        w.reset(d);
    } else {
        auto* l = new FBCar_admin;
        yellow = l->cmbAreaPart;
        w.reset(l);
    }
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    QVERIFY(yellow->count() > 1);
    QComboBox plain;
    // The same entries and the same current index leave the styling as the one difference between
    // the two boxes.
    for (int i = 0; i < yellow->count(); ++i) plain.addItem(yellow->itemText(i));
    plain.show();
    yellow->setCurrentIndex(1);
    plain.setCurrentIndex(1);
    // Confirms that the box really is yellow; without this the comparison of fills could pass on
    // an unstyled box.
    QCOMPARE(yellow->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0x80));
    QCOMPARE(listlook::currentItemFill(yellow), listlook::currentItemFill(&plain));
}

// Another PC saving when 조회 F5 is pressed: the wait given up, the list
// shows nothing, and its count says so rather than the count of before. Once
// the other PC is done, F5 lists and counts the table again.
void TestVehicleForms::failedRefreshShowsNoOldCount()
{
    FBCar_admin list;
    list.show();
    list.activateWindow();
    // Keys go to the focused widget, and there is none until the window is active.
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QCOMPARE(list.spList->maxRows(), 4);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("4"));
    env->messages.shown.clear();
    {
        // The lock lasts until the end of this block, so the second F5 runs after it has been
        // released.
        OtherPcLock other;
        QVERIFY(other.held());
        // Cancel gives up the wait for the other PC. Two messages are expected in all, the last
        // one reporting that nothing could be read.
        env->messages.answer(seam::kResCancel);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
        QCOMPARE(env->messages.shown.size(), 2);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
        QCOMPARE(list.spList->maxRows(), 0);
        QCOMPARE(list.lblRecCount->text(), QStringLiteral("0"));
    }
    // Counted (the whole table), never listed: the count is read again.
    dbfix::car(QStringLiteral("서울70바0001"), QStringLiteral("0001"), 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    QCOMPARE(list.spList->maxRows(), 4);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("5"));
    // Still the two from before: the successful refresh shows no message.
    QCOMPARE(env->messages.shown.size(), 2);
}

// Supplies main with a QApplication, which the widgets need. As the Q_OBJECT class is defined in a
// source file, its moc output has to be included after it.
QTEST_MAIN(TestVehicleForms)
#include "test_forms.moc"
