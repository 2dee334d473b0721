// Headless flows of the employee register: the employee dialog, the list
// with its guarded delete, the detail tabs and their dialogs, the picker.
#include "fbcode_admin.h"
#include "fbcode_save.h"
#include "fbinsa_admin.h"
#include "fbinsa_save.h"
#include "fbinsa_savesub.h"
#include "fbinsa_sel.h"
#include "fboffice_admin.h"
#include "fboffice_save.h"
#include "basedatalogic.h"
#include "fbsago_submemo.h"
#include "fixture.h"
#include "listlook.h"
#include "lookup.h"
#include "otherpclock.h"
#include "personnelforms.h"
#include "programfolder.h"
#include "storedrow.h"
#include "spreadgrid.h"
#include "zndate.h"
#include "zntext.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include "zncombo.h"
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QPlainTextEdit>
#include <QInputMethodEvent>
#include <QMdiArea>
#include <QTabBar>

namespace {

// Writes the automatic numbering setting that the employee dialog reads. Call it before the dialog
// is constructed: manualCode finds chkAutoCode unticked straight after construction, before
// SetFormMode has run.
void setAutoCode(bool on)
{
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("FBInsa_save_AutoCode"),
                               on ? QStringLiteral("1") : QStringLiteral("0"));
}

// Runs the leave check of a text box as leaving it does; true when it let go.
bool leave(ZnText* box)
{
    // The check answers by changing cancel through the signal's argument, before emit returns. It
    // starts false, so a box to which no check objects lets go. The focus itself does not move
    // here; tests that need a real focus change show the dialog and call setFocus.
    bool cancel = false;
    emit box->Validate(cancel);
    return !cancel;
}

// A user without any menu right.
void plainUser()
{
    // Only the current user changes, so forms made before this call stay as they are. pfix::open
    // sets g_sUserCode back to "00" in the next init, so the switch lasts for one test.
    pfix::exec(QStringLiteral("INSERT INTO local_user (code, loginid, name) VALUES ('05', 'KIM', '김')"));
    g_sUserCode = QStringLiteral("05");
}

// Shows a window as the program would, active, so that focus moves and leave checks happen.
bool showActive(QWidget* w)
{
    // activateWindow is only a request to the window system, so keys are sent after the wait. The
    // result is false when the window did not become active in time; tests wrap the call in
    // QVERIFY, or test or store the result where they are inside a dialog script.
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

// A key pressed wherever the focus is in the window.
void press(QWidget* win, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // focusWidget() of the window gives the child that holds its focus; a window without one gets
    // the key itself. If the key opens a dialog scripted through env->modal, the script has run by
    // the time this returns, so callers check its results on the next line.
    QWidget* target = win->focusWidget() ? win->focusWidget() : win;
    QTest::keyClick(target, key, mods);
    QApplication::processEvents();
}

// Typed into the focused field: Latin keys as keys, Hangul as the input method commits it.
void type(QWidget* win, const QString& text)
{
    // The target is looked up again for each character, since a key may move the focus. Characters
    // below 0x80 go as key clicks, the others as one commit event each: "5" is one click, "대전" two
    // commits. Unlike press there is no fallback to the window, so some child must hold the focus.
    for (const QChar c : text) {
        QWidget* target = win->focusWidget();
        if (c.unicode() < 0x80) {
            QTest::keyClicks(target, QString(c));
        } else {
            QInputMethodEvent ev;
            ev.setCommitString(QString(c));
            QApplication::sendEvent(target, &ev);
        }
    }
    QApplication::processEvents();
}

// The employee register in a window area as the program opens it; the area
// takes Ctrl+Tab for itself.
struct InWindowArea {
    QMdiArea area;
    // Not deleted here: addSubWindow wraps the form in a subwindow that belongs to area, and both
    // go when area is destroyed. The form may be used only while this struct lives. area is
    // declared first, so it exists before the constructor adds the form to it.
    FBInsa_admin* form = new FBInsa_admin;
    InWindowArea() { area.addSubWindow(form); }
    bool show()
    {
        area.resize(1200, 900);
        form->show();
        return showActive(&area);
    }
};

// The objectName of the field control that holds the focus (a ZnText's or ZnDate's, not its inner box).
QString focusedField(const RecordDialog* d)
{
    // A field matches when its control is the focus widget or an ancestor of it, because a ZnText
    // leaves the focus to its inner line edit. A focus outside the fields comes back as the object
    // name in parentheses, and no focus as an empty string, so callers can tell a field from a
    // button by the first character.
    const QWidget* w = d->focusWidget();
    for (const RecordField& f : d->Fields())
        if (w && (w == f.control || f.control->isAncestorOf(w))) return f.control->objectName();
    return w ? QStringLiteral("(") + w->objectName() + QLatin1Char(')') : QString();
}

}  // namespace

// Drives the real forms against a new database for each test function and data row. Replies are
// arranged before the action: env->messages.answer sets the reply to message boxes, and
// env->modal.push hands over a function that acts on the next modal dialog and returns its result.
// The call under test then runs to its end, and the test checks the grid, the messages and the
// tables. Scripts only collect values in captured locals, since QVERIFY and QCOMPARE leave a
// function with a plain return and do not fit in a lambda that returns int.
class TestEmployee : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void autoCode_data();
    void autoCode();
    void manualCode_data();
    void manualCode();
    void existingCodeKeepsFocusAndBlocksClose();
    void f2RunsLeaveCheckFirst();
    void leaveChecksFormat();
    void duplicateAtSaveWritesNothing();
    void residentNumberQuestion();
    void workplaceRequired();
    void presetAndContinuedAdds();
    void editLoadsAndSaves();
    void storedOutOfListKept();
    void schoolingKindPastTheList_data();
    void schoolingKindPastTheList();
    void storedWorkingZeroKept();
    void storedCodesKept();
    void storedValuesKept_data();
    void storedValuesKept();
    void photoMatchedByFileName();
    void memoEditor_data();
    void memoEditor();

    void listQueryAndSearch_data();
    void listQueryAndSearch();
    void addThroughList();
    void editShowsStoredRow();
    void deleteRefusals_data();
    void deleteRefusals();
    void deleteCascades();
    void failedRefreshShowsNoOldCount();

    void detailTabsLazy();
    void detailAddEditDelete_data();
    void detailAddEditDelete();
    void detailKeepsStoredCode_data();
    void detailKeepsStoredCode();
    void detailWithoutEmployee();
    void detailTabByKeyboard_data();
    void detailTabByKeyboard();
    void detailKeysActOnShownTab();
    void detailDialogGivesFocusBack_data();
    void detailDialogGivesFocusBack();

    void dialogsOpenInTheirFirstField_data();
    void dialogsOpenInTheirFirstField();
    void employeeTabReachesEveryField();
    void keyboardOnlyRegistration();
    void residentNumberShownWhole();
    void yellowBoxesHighlightReadable_data();
    void yellowBoxesHighlightReadable();

    void pickerOneAndMany();
    void pickerAddAndEdit();
    void lookupOffersDialogOnlyWithRight();

private:
    // Made in init and deleted in cleanup, so it serves one test function call or one data row.
    // The forms are locals of the test functions and are destroyed before cleanup closes the
    // database, also when a check fails and returns early.
    TestEnv* env = nullptr;
};

void TestEmployee::init()
{
    // env comes first because the database is opened through it. The lookup registry is cleared
    // before it is filled, so each test starts with just the forms registered here and nothing is
    // carried over from the test before.
    env = new TestEnv;
    pfix::open(*env);
    ClearLookupRegistry();
    RegisterPersonnelForms();
}

void TestEmployee::cleanup()
{
    // The reverse of init: the connection is ended while the environment it was opened with still
    // exists.
    pfix::close();
    delete env;
    env = nullptr;
}

void TestEmployee::autoCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << QStringList() << QStringLiteral("0001");
    // The next number is taken from numeric codes alone. Compared as text, A999 would be the
    // highest code; leaving it out makes 0123 the highest, and 0123 + 1 gives 0124.
    QTest::newRow("letter code ignored") << QStringList{QStringLiteral("0123"), QStringLiteral("A999")} << QStringLiteral("0124");
}

void TestEmployee::autoCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, expected);
    for (const QString& c : existing) pfix::employee(c, QStringLiteral("기존") + c);
    setAutoCode(true);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    // With numbering on, the code box (field 0) is locked and the clerk starts with the name
    // (field 7). The number itself is read back after the save, from AddedRec and from the table.
    QVERIFY(dlg.htField(0)->Locked());
    dlg.htField(7)->SetText(QStringLiteral("한가람"));
    QVERIFY(dlg.btnSave_Click());
    // AddedRec joins code and name with a null character, which cannot be mistaken for part of
    // either. The list, the picker and the lookup tests rely on the same form.
    QCOMPARE(dlg.AddedRec(), expected + QChar(0) + QStringLiteral("한가람"));
    QCOMPARE(pfix::value(QStringLiteral("SELECT name FROM tvinsa_mast WHERE code = ?"), {expected}),
             QStringLiteral("한가람"));
    QCOMPARE(pfix::value(QStringLiteral("SELECT regdate FROM tvinsa_mast WHERE code = ?"), {expected}),
             QStringLiteral("2026-12-14"));
    QCOMPARE(pfix::value(QStringLiteral("SELECT writer FROM tvinsa_mast WHERE code = ?"), {expected}), QStringLiteral("00"));
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
}

void TestEmployee::manualCode_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("overflow");
    // A typed prefix is completed to four digits with the next number under it: "1" becomes 1001
    // when no code starts with 1, and 1006 when 1005 is there. An empty box takes the highest code
    // of all plus one, so 0041 leads to 0042.
    QTest::newRow("prefix alone") << QStringList() << QStringLiteral("1") << QStringLiteral("1001") << false;
    QTest::newRow("prefix next") << QStringList{QStringLiteral("1005")} << QStringLiteral("1") << QStringLiteral("1006") << false;
    QTest::newRow("empty box") << QStringList{QStringLiteral("0041")} << QString() << QStringLiteral("0042") << false;
    // 7999 is the last four-digit code that starts with 7; the next number, 8000, would leave the
    // prefix. The box is then emptied and a message shown, which is what the empty expected value
    // and the true flag stand for.
    QTest::newRow("overflow") << QStringList{QStringLiteral("7999")} << QStringLiteral("7") << QString() << true;
}

void TestEmployee::manualCode()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    QFETCH(bool, overflow);
    for (const QString& c : existing) pfix::employee(c, QStringLiteral("기존"));
    setAutoCode(false);
    FBInsa_save dlg;
    QVERIFY(!dlg.chkAutoCode->isChecked());
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    dlg.htField(0)->SetText(typed);
    // The box lets go even on overflow, although it is left empty. The clerk is not held in it;
    // the missing code is caught later, when the save asks for the required fields.
    QVERIFY(leave(dlg.htField(0)));
    QCOMPARE(dlg.htField(0)->Text(), expected);
    // Comparing with the flag tests both directions: the message must appear for the overflow row
    // and must be absent for the others.
    QCOMPARE(env->messages.saw(QStringLiteral("해당 순번이 최대값을 넘어 자동으로 값을 구할 수가 없습니다.(tvinsa_mast.code)")),
             overflow);
    if (overflow) {
        // The save then stops at the required code.
        dlg.htField(7)->SetText(QStringLiteral("이름"));
        QVERIFY(!dlg.btnSave_Click());
        QVERIFY(env->messages.saw(QStringLiteral("[사원번호]은(는) 필수 입력 사항입니다.")));
    }
}

void TestEmployee::existingCodeKeepsFocusAndBlocksClose()
{
    pfix::employee(QStringLiteral("0007"), QStringLiteral("기존"));
    setAutoCode(false);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    dlg.htField(0)->SetText(QStringLiteral("0007"));
    // Nothing is completed here, since 0007 already has four digits. The check finds the code in
    // the table and refuses to let go, which leave() reports as false.
    QVERIFY(!leave(dlg.htField(0)));
    QCOMPARE(env->messages.last(), QStringLiteral("『0007』는 이미 존재하는 코드입니다."));
    // The close button runs the same check first and does not close.
    dlg.show();
    // The close button can only run the leave check of a box that holds the focus, so the dialog
    // is shown and the focus put in the code box first. processEvents lets the focus change take
    // effect.
    dlg.htField(0)->txtBox()->setFocus();
    QApplication::processEvents();
    // The same message was already shown by the check above. Clearing the record makes sure that
    // the one found after the click comes from the close button. saw() accepts a part of a
    // message, while last() is compared with the whole text.
    env->messages.shown.clear();
    dlg.btnClose_Click();
    QVERIFY(env->messages.saw(QStringLiteral("이미 존재하는 코드입니다.")));
    QCOMPARE(dlg.result(), 0);
    // result() is 0 both for a dialog still open and for one that was rejected, so visibility is
    // what shows that the close was stopped.
    QVERIFY(dlg.isVisible());
    dlg.hide();
}

void TestEmployee::f2RunsLeaveCheckFirst()
{
    setAutoCode(false);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    dlg.show();
    dlg.htField(7)->SetText(QStringLiteral("둘째"));
    // SetText alone does not run the leave check, so the box really holds the bare prefix when F2
    // is pressed. The name is filled in beforehand so that no other required field can stop the
    // save.
    dlg.htField(0)->SetText(QStringLiteral("12"));
    dlg.htField(0)->txtBox()->setFocus();
    QApplication::processEvents();
    // The code box's leave check completes the typed prefix before the save.
    QTest::keyClick(dlg.htField(0)->txtBox(), Qt::Key_F2);
    // A save that skipped the check would have stored 12 as it was typed. The check turns 12 into
    // 1201, the first number under that prefix, and only this code may be in the table.
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast"), QStringLiteral("code = '12'")), 0);
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast"), QStringLiteral("code = '1201'")), 1);
    dlg.hide();
}

void TestEmployee::leaveChecksFormat()
{
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    // Leaving the name (field 7) fills field 1 with the same text; in this new record field 1 was
    // still empty.
    dlg.htField(7)->SetText(QStringLiteral("한가람"));
    QVERIFY(leave(dlg.htField(7)));
    QCOMPARE(dlg.htField(1)->Text(), QStringLiteral("한가람"));
    // Thirteen digits get a hyphen after the sixth: 8001011234567 becomes 800101-1234567. The
    // check rewrites the text and still lets go.
    dlg.htField(2)->SetText(QStringLiteral("8001011234567"));
    QVERIFY(leave(dlg.htField(2)));
    QCOMPARE(dlg.htField(2)->Text(), QStringLiteral("800101-1234567"));
    // Twelve digits are split into groups of four, six and two: 112233445566 becomes
    // 1122-334455-66.
    dlg.htField(15)->SetText(QStringLiteral("112233445566"));
    QVERIFY(leave(dlg.htField(15)));
    QCOMPARE(dlg.htField(15)->Text(), QStringLiteral("1122-334455-66"));
    // A changed zip code empties the first address line of its row.
    dlg.htField(11)->SetText(QStringLiteral("서울시"));
    dlg.htField(10)->SetText(QStringLiteral("12345"));
    // No leave() was called for the zip code, so the address is emptied by the change of text
    // itself. The order of the two SetText calls matters: an address set after the zip code would
    // stay.
    QCOMPARE(dlg.htField(11)->Text(), QString());
}

void TestEmployee::duplicateAtSaveWritesNothing()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("기존"));
    setAutoCode(false);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    // The code is set without running its leave check, so the duplicate reaches the save, which
    // has to find it by its own test.
    dlg.htField(0)->SetText(QStringLiteral("0001"));
    dlg.htField(7)->SetText(QStringLiteral("새사람"));
    // Refused at once: no question, no failed insert.
    QVERIFY(!dlg.btnSave_Click());
    // Exactly one message proves that the save stopped at the duplicate. A question before it or a
    // database error after it would raise the count.
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("『0001』는 이미 등록된 사원번호입니다."));
    QCOMPARE(pfix::value(QStringLiteral("SELECT name FROM tvinsa_mast WHERE code = '0001'")), QStringLiteral("기존"));
    QVERIFY(dlg.AddedRec().isEmpty());
}

void TestEmployee::residentNumberQuestion()
{
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    dlg.htField(7)->SetText(QStringLiteral("가"));
    dlg.htField(2)->SetText(QStringLiteral("800101123456"));  // 12 digits
    // The wrong length is a question and not a refusal: No makes the save return false with
    // nothing written, Yes stores the record with its twelve digits. The same dialog is used for
    // both, so a save that was declined must leave it usable.
    env->messages.answer(seam::kResNo);
    QVERIFY(!dlg.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("주민등록번호 자리수가 맞지 않습니다.")));
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast")), 0);
    env->messages.answer(seam::kResYes);
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast")), 1);
}

void TestEmployee::workplaceRequired()
{
    pfix::exec(QStringLiteral("DELETE FROM tvoffice"));
    // The names are kept in memory, so deleting the rows is not enough. They are loaded again
    // before the dialog is made, which then has no workplace to offer or to choose by default.
    LoadOfficeNames();
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    QCOMPARE(dlg.cmbAreaPart->count(), 0);
    dlg.htField(7)->SetText(QStringLiteral("가"));
    QVERIFY(!dlg.btnSave_Click());
    QCOMPARE(env->messages.last(), QStringLiteral("[근무지]은(는) 필수 입력 사항입니다."));
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast")), 0);
}

void TestEmployee::presetAndContinuedAdds()
{
    {
        FBInsa_save dlg;
        // For a new record the third argument is a preset. A number selects the workplace with
        // that code, as here; any other text becomes the name, as in the next block. The lists
        // pass their chosen workplace this way and the lookup passes the text that was not found.
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("3")));
        QCOMPARE(dlg.cmbAreaPart->currentData().toInt(), 3);
    }
    {
        FBInsa_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("한가람")));
        QCOMPARE(dlg.htField(7)->Text(), QStringLiteral("한가람"));
    }
    setAutoCode(true);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("2")));
    // The list opens the dialog with this box shown and ticked, as addThroughList checks. Here the
    // dialog is made directly, so the test sets both.
    dlg.chkContinueAdd->setVisible(true);
    dlg.chkContinueAdd->setChecked(true);
    dlg.htField(7)->SetText(QStringLiteral("첫째"));
    dlg.cmbField(0)->setCurrentIndex(2);
    dlg.cmbField(8)->setCurrentIndex(1);
    QVERIFY(dlg.btnSave_Click());
    // After a continued add the name is empty and working state and sex are back at their first
    // items, while the workplace stays at the preset 2. The values chosen for the first person
    // must not pass to the next.
    QCOMPARE(dlg.htField(7)->Text(), QString());
    QCOMPARE(dlg.cmbField(0)->currentText(), QStringLiteral("1 재직"));
    QCOMPARE(dlg.cmbField(8)->currentText(), QStringLiteral("1 남자"));
    QCOMPARE(dlg.cmbAreaPart->currentData().toInt(), 2);
    dlg.htField(7)->SetText(QStringLiteral("둘째"));
    QVERIFY(dlg.btnSave_Click());
    // Each row is joined as code, name, working, sex and workplace. The first gives 0001첫째 with 3,
    // 2 and 2, from list items 2 and 1 and the preset; the second gives 0002둘째 with the defaults 1
    // and 1 and the kept workplace 2.
    QCOMPARE(pfix::value(QStringLiteral("SELECT group_concat(code || name || working || sex || tvocode, ',') FROM "
                                        "(SELECT * FROM tvinsa_mast ORDER BY code)")),
             QStringLiteral("0001첫째322,0002둘째112"));
    // After several adds in one dialog, AddedRec holds the last one only.
    QCOMPARE(dlg.AddedRec(), QStringLiteral("0002") + QChar(0) + QStringLiteral("둘째"));
}

void TestEmployee::editLoadsAndSaves()
{
    // The values given here and the checks below tie controls to columns: text box 0 is code, 7
    // name, 10 zipcode and 11 addr1; list 0 is working, 1 school and 8 sex; date box 0 is indate;
    // memo 0 is outbigo and 1 bigo. The other tests use the same numbers without naming them.
    pfix::employee(QStringLiteral("1000"), QStringLiteral("한가람"), 2, QStringLiteral("2020-03-01"),
                   QStringLiteral("working, sex, school, jikwi, zipcode, addr1, addr2, bigo, outbigo"),
                   {2, QStringLiteral("2"), QStringLiteral("6"), QStringLiteral("01"), QStringLiteral("04522"),
                    QStringLiteral("서울 중구"), QStringLiteral("1-1"), QStringLiteral("특이"), QStringLiteral("퇴직메모")});
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1000")));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("사원 - 『수정』"));
    QVERIFY(dlg.htField(0)->Locked());
    QVERIFY(!dlg.chkAutoCode->isEnabled());
    QCOMPARE(dlg.htField(7)->Text(), QStringLiteral("한가람"));
    QCOMPARE(dlg.cmbField(0)->currentText(), QStringLiteral("2 휴직"));
    QCOMPARE(dlg.cmbField(8)->currentText(), QStringLiteral("2 여자"));
    QCOMPARE(dlg.cmbField(1)->currentText(), QStringLiteral("6 대졸"));
    QCOMPARE(dlg.cmbAreaPart->currentData().toInt(), 2);
    QCOMPARE(dlg.htField(10)->Text(), QStringLiteral("04522"));
    QCOMPARE(dlg.htField(11)->Text(), QStringLiteral("서울 중구"));
    QCOMPARE(dlg.hdField(0)->Text(), QStringLiteral("2020-03-01"));
    QCOMPARE(dlg.txtSub(0)->toPlainText(), QStringLiteral("퇴직메모"));
    dlg.htField(7)->SetText(QStringLiteral("한가람2"));
    dlg.txtSub(1)->setPlainText(QStringLiteral("바뀐 특이"));
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // Two fields were changed, the name and bigo. working and addr1 are read back as well, to show
    // that the save did not disturb what the clerk left alone.
    QCOMPARE(pfix::value(QStringLiteral("SELECT name || '/' || bigo || '/' || working || '/' || addr1 FROM tvinsa_mast")),
             QStringLiteral("한가람2/바뀐 특이/2/서울 중구"));
    // AddedRec reports new records only, so after an edit it must be empty; otherwise a caller
    // would take the edited employee for an added one.
    QVERIFY(dlg.AddedRec().isEmpty());
}

void TestEmployee::storedOutOfListKept()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("영"), 1, {}, QStringLiteral("working, susub"), {0, 7});
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("0001")));
    // working 0 shows no selection; susub 7, past its list, shows as it stands;
    // no box, and the record can be saved.
    QCOMPARE(dlg.cmbField(0)->currentIndex(), -1);
    QCOMPARE(dlg.cmbField(6)->currentText(), QStringLiteral("7 ??"));
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(dlg.htField(7)->Text(), QStringLiteral("영"));
    QVERIFY(!dlg.LoadFailed());
    QVERIFY(dlg.btnSave->isEnabled());
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(pfix::value(QStringLiteral("SELECT working || '/' || susub FROM tvinsa_mast")), QStringLiteral("0/7"));
}

void TestEmployee::schoolingKindPastTheList_data()
{
    QTest::addColumn<QString>("column");  // the one field changed by hand
    QTest::addColumn<QString>("saved");   // that column afterwards, as quote() gives it
    // quote() puts text in single quotes and leaves integers bare, so the expected strings also
    // check the type: 'Hanbit' is text, 7 a number.
    QTest::newRow("학교명 typed") << "schoolname" << "'Hanbit'";
    QTest::newRow("구분 chosen by key") << "kind" << "7";
}

// A schooling row of kind 9 (no item of the list) opens from the register
// whole and editable, its kind shown as stored; it is saved back as 9 unless
// the clerk picks another kind.
void TestEmployee::schoolingKindPastTheList()
{
    QFETCH(QString, column);
    QFETCH(QString, saved);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    const qint64 seq = dbfix::insert(QStringLiteral("tvinsa_school"),
                                     QStringLiteral("ucode, kind, schoolname, indate, outdate, sojeji, grad"),
                                     {QStringLiteral("0001"), 9, QStringLiteral("한빛고"), QStringLiteral("1999-03-02"),
                                      QStringLiteral("2002-02-15"), QStringLiteral("서울"), QStringLiteral("N")});
    // The whole row is read before the dialog opens and compared with the row afterwards, so a
    // change to any column is noticed, also in those the dialog does not show.
    const auto before = dbfix::row(QStringLiteral("tvinsa_school"), QStringLiteral("seq = ?"), {seq});
    FBInsa_admin f;
    f.SelectTab(idSchool);
    QCOMPARE(f.spDetail[idSchool]->maxRows(), 1);
    f.spDetail[idSchool]->setActiveCell(1, 1);
    QStringList shown;
    bool editable = false;
    // The script runs inside btnDtlEdit_Click. It first copies what the dialog shows, before any
    // key can change it, then works by keyboard alone. The captured locals outlive the call and
    // are checked after it.
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        shown << d->cmbField(0)->currentText() << d->htField(0)->Text() << d->hdField(0)->Text()
              << d->hdField(1)->Text() << d->htField(2)->Text() << d->cmbField(1)->currentText();
        editable = d->btnSave->isEnabled() && !d->LoadFailed();
        // Without an active window the keys would not follow the focus. Returning 0 leaves the row
        // as it was, and the comparison with the saved value below then fails.
        if (!showActive(d)) return 0;
        // The dialog opens in 구분; 학교명 is the next field.
        if (column == QLatin1String("kind")) {
            press(d, Qt::Key_Up);
        } else {
            press(d, Qt::Key_Tab);
            type(d, QStringLiteral("Hanbit"));
        }
        press(d, Qt::Key_F2);
        d->hide();
        return 1;
    });
    f.btnDtlEdit_Click();
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(shown, (QStringList{QStringLiteral("9 ??"), QStringLiteral("한빛고"), QStringLiteral("1999-03-02"),
                                 QStringLiteral("2002-02-15"), QStringLiteral("서울"), QStringLiteral("N")}));
    QVERIFY(editable);
    const auto after = dbfix::row(QStringLiteral("tvinsa_school"), QStringLiteral("seq = ?"), {seq});
    // The changed column is passed as the exception, so the list returned must be empty: dates,
    // place, graduation and, in the 학교명 row, the kind 9 are all as before.
    QCOMPARE(dbfix::changedColumns(before, after, {column}), QStringList());
    QCOMPARE(after.value(column), saved);
}

void TestEmployee::storedWorkingZeroKept()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("영"), 1, {}, QStringLiteral("working"), {0});
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("0001")));
    // working 0 shows no selection, and a save writes 0 again.
    QCOMPARE(dlg.cmbField(0)->currentIndex(), -1);
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(pfix::value(QStringLiteral("SELECT working FROM tvinsa_mast")), QStringLiteral("0"));
}

void TestEmployee::storedCodesKept()
{
    // A workplace hidden since and a schooling code deleted since stay as stored.
    pfix::exec(QStringLiteral("INSERT INTO tvoffice (code, name, hidden) VALUES (7, '폐지', 1)"));
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"), 7, {}, QStringLiteral("school"), {QStringLiteral("9")});
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("0001")));
    QCOMPARE(dlg.cmbAreaPart->currentText(), QStringLiteral("7 ??"));
    QCOMPARE(dlg.cmbField(1)->currentText(), QStringLiteral("9 ??"));
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(pfix::value(QStringLiteral("SELECT tvocode || '/' || school FROM tvinsa_mast WHERE code = '0001'")),
             QStringLiteral("7/9"));
}

void TestEmployee::storedValuesKept_data()
{
    QTest::addColumn<int>("kind");        // -1 the employee, else the detail kind
    QTest::addColumn<QString>("stored");  // the row's values as an UPDATE sets them
    QTest::addColumn<QString>("column");  // the one field the user changes
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("saved");   // that column afterwards, as quote() gives it
    // All six codes are stored as empty strings. The rows that use this text change one field, and
    // the others must stay '' and not turn into the first item of their lists.
    const QString codes = QStringLiteral("school = '', jikwi = '', busu = '', jikjong = '', gubho = '', sex = ''");
    QTest::newRow("employee: empty codes, 휴대전화 changed")
        << -1 << codes << "hpno" << "010-1234-5678" << "'010-1234-5678'";
    // A bare year such as 1970 or a value such as 2019.5 is no date that a date box can show. It
    // must survive a save in which only a telephone number changes.
    QTest::newRow("employee: years without a date, 전화 changed")
        << -1 << "birthday = '1970', firstindate = '2001', juksungdate1 = '2019.5', working = 0"
        << "telno1" << "02-123-4567" << "'02-123-4567'";
    QTest::newRow("employee: an empty 직위 chosen") << -1 << codes << "jikwi" << "01" << "'01'";
    QTest::newRow("employee: an empty sex chosen") << -1 << codes << "sex" << "2" << "'2'";
    // The opposite case: here the clerk does replace the year. The eight digits 19700305 are
    // stored as 1970-03-05, so keeping old values must not block a new one.
    QTest::newRow("employee: a year made a date") << -1 << "birthday = '1970'" << "birthday" << "19700305"
                                                 << "'1970-03-05'";
    QTest::newRow("schooling: no kind, no graduation, years")
        << int(idSchool) << "kind = 0, grad = '', indate = '1999', outdate = '2003'" << "schoolname" << "한빛고"
        << "'한빛고'";
    QTest::newRow("schooling: a graduation chosen") << int(idSchool) << "grad = ''" << "grad" << "N" << "'N'";
    QTest::newRow("career: years") << int(idCareer) << "compname = '한빛', indate = '1999', outdate = '2003'"
                                   << "damdang" << "운행" << "'운행'";
    QTest::newRow("licence: a code gone, a year") << int(idLicense) << "mhcode = '99', gotdate = '2001'" << "mhno"
                                                  << "L-1" << "'L-1'";
    QTest::newRow("history: a code gone, years") << int(idEvent) << "evcode = '9', indate = '2005', outdate = '2006'"
                                                 << "bigo" << "내용" << "'내용'";
}

// Saving keeps every stored value the user did not change, also where its
// control cannot show it as it is; a changed control saves its new value.
void TestEmployee::storedValuesKept()
{
    QFETCH(int, kind);
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"), 1, QStringLiteral("2020-03-01"));
    const QString table = kind < 0 ? QStringLiteral("tvinsa_mast") : InsaDetail(kind).table;
    QString key = QStringLiteral("0001");
    // An employee is found by code, a detail row by its seq. The detail row is inserted with its
    // ucode alone and the insert returns the new seq, which then serves as the key for the UPDATE,
    // the dialog and the final check.
    if (kind >= 0) key = QString::number(dbfix::insert(table, QStringLiteral("ucode"), {QStringLiteral("0001")}));
    const QString where = kind < 0 ? QStringLiteral("code = ?") : QStringLiteral("seq = ?");
    // The values are pasted in as SQL assignments and not sent through a dialog, because the
    // dialogs would not produce several of them, such as a bare year in a date column.
    pfix::exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + stored + QStringLiteral(" WHERE ") + where,
               {key});
    // NewInsaDetailDialog is called without a parent, so the unique_ptr owns the dialog in both
    // cases. The cast gives the two branches of the condition a common type.
    std::unique_ptr<RecordDialog> dlg(kind < 0 ? static_cast<RecordDialog*>(new FBInsa_save)
                                               : NewInsaDetailDialog(kind, nullptr));
    storedrow::checkOneChangeSaved(*dlg, env->messages, table, where, {key}, key, column, value, saved);
}

void TestEmployee::photoMatchedByFileName()
{
    const QString folder = basedata::PhotoFolder();
    QVERIFY(QDir().mkpath(folder));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    // A photo belongs to an employee when its file name is code and name joined together, here
    // 1000한가람. The second file has a Latin letter so that upper and lower case can be tested
    // below.
    QVERIFY(img.save(folder + QStringLiteral("/1000한가람.png")));
    QVERIFY(img.save(folder + QStringLiteral("/1001a.png")));
    pfix::employee(QStringLiteral("1000"), QStringLiteral("한가람"));
    {
        FBInsa_save dlg;
        QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1000")));
        QVERIFY(dlg.HasPhoto());
        // Renaming the employee does not rename the file. After the save the name looked for is
        // 1000두리, so the dialog opened next finds no photo. The block ends the first dialog before
        // the second one reads the row.
        dlg.htField(7)->SetText(QStringLiteral("두리"));
        QVERIFY(dlg.btnSave_Click());
    }
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1000")));
    QVERIFY(!dlg.HasPhoto());
    // Names are matched as text: wildcards and path parts find nothing.
    QCOMPARE(basedata::FindPhotoFile(folder, QStringLiteral("1000"), QStringLiteral("한*")), QString());
    // As a wildcard, 100?a would match 1001a.png, so an empty answer shows that the question mark
    // is taken as a plain character. In the next line the path would lead back into the same
    // folder and must not be followed either.
    QCOMPARE(basedata::FindPhotoFile(folder, QStringLiteral("100"), QStringLiteral("?a")), QString());
    QCOMPARE(basedata::FindPhotoFile(folder, QStringLiteral("../사원사진/1000"), QStringLiteral("한가람")), QString());
    // Case is ignored, and the answer is the name as it stands on disk: 1001 with A finds
    // 1001a.png.
    QCOMPARE(basedata::FindPhotoFile(folder, QStringLiteral("1001"), QStringLiteral("A")), QStringLiteral("1001a.png"));
}

void TestEmployee::memoEditor_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("확인") << true;
    QTest::newRow("취소") << false;
}

void TestEmployee::memoEditor()
{
    QFETCH(bool, ok);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    dlg.txtSub(1)->setPlainText(QStringLiteral("원래"));
    QString caption, shownText;
    // The memo dialog is ended by a click on its own button, so the result handed back is the one
    // a clerk would cause. Caption and text are copied first, because the script replaces the
    // text.
    env->modal.push([&](QDialog* d) {
        auto* m = qobject_cast<FBSaGo_subMemo*>(d);
        caption = m->windowTitle();
        shownText = m->txtMemo->toPlainText();
        m->txtMemo->setPlainText(QStringLiteral("새 메모"));
        (ok ? m->btnOK : m->btnCancel)->click();
        return m->result();
    });
    // The argument is the index of the memo box, the same 1 as in txtSub(1), and decides both the
    // caption and the box that receives the text. The call returns once the script has ended the
    // memo dialog.
    dlg.btnTxtZoom_Click(1);
    QCOMPARE(caption, QStringLiteral("특이사항 등록"));
    QCOMPARE(shownText, QStringLiteral("원래"));
    QCOMPARE(dlg.txtSub(1)->toPlainText(), ok ? QStringLiteral("새 메모") : QStringLiteral("원래"));
}

// ---- list -----------------------------------------------------------------

void TestEmployee::listQueryAndSearch_data()
{
    QTest::addColumn<int>("office");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("codes");
    // Office 0 means all workplaces. key picks the column to search, 0 the code and 3 the name; op
    // 0 is "contains" and 3 "equals". So 12 with "contains" finds 0012 and 1203, and with "equals"
    // 0012 must be typed in full.
    QTest::newRow("all") << 0 << 0 << 0 << QString() << QStringLiteral("0012,1203,1300,1400");
    QTest::newRow("workplace 2") << 2 << 0 << 0 << QString() << QStringLiteral("1300");
    QTest::newRow("code contains 12") << 0 << 0 << 0 << QStringLiteral("12") << QStringLiteral("0012,1203");
    QTest::newRow("code equals") << 0 << 0 << 3 << QStringLiteral("0012") << QStringLiteral("0012");
    // A quote mark in the search word has to reach the query as data. Pasted into the SQL as it
    // is, it would end the string early and the query would fail.
    QTest::newRow("apostrophe") << 0 << 3 << 0 << QStringLiteral("'") << QStringLiteral("1400");
}

void TestEmployee::listQueryAndSearch()
{
    QFETCH(int, office);
    QFETCH(int, key);
    QFETCH(int, op);
    QFETCH(QString, word);
    QFETCH(QString, codes);
    pfix::employee(QStringLiteral("0012"), QStringLiteral("가"), 1, {}, QStringLiteral("busu, jikwi"),
                   {QStringLiteral("02"), QStringLiteral("09")});
    pfix::employee(QStringLiteral("1203"), QStringLiteral("나"));
    pfix::employee(QStringLiteral("1300"), QStringLiteral("다"), 2);
    pfix::employee(QStringLiteral("1400"), QStringLiteral("O'Neil"));
    FBInsa_admin f;
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("4"));
    QCOMPARE(f.spList->text(1, 1), QStringLiteral("솔담"));
    QCOMPARE(f.spList->text(3, 1), QStringLiteral("벼리"));
    QCOMPARE(f.spList->text(4, 1), QStringLiteral("??"));
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(office));
    f.cmbFindKey->SetListIndex(key);
    f.cmbFindOP->setCurrentIndex(op);
    f.htName->SetText(word);
    f.Refresh_Sheet();
    QStringList got;
    for (int r = 1; r <= f.spList->maxRows(); ++r) got << f.spList->text(2, r);
    QCOMPARE(got.join(QLatin1Char(',')), codes);
    // The label counts the whole table and not the rows found, so it still says 4 when the search
    // leaves one row.
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("4"));
}

void TestEmployee::addThroughList()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"));
    setAutoCode(true);
    FBInsa_admin f;
    // The workplace chosen in the list goes to the dialog as its preset. The script never touches
    // the workplace, yet the new rows show 벼리, the name of workplace 2.
    f.cmbAreaPart->setCurrentIndex(f.cmbAreaPart->findData(2));
    bool continueTicked = false;
    env->modal.push([&](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        // isHidden is asked and not isVisible, since the scripted dialog need not be on the
        // screen; a widget inside a window that is not shown is never visible.
        continueTicked = dlg->chkContinueAdd->isChecked() && !dlg->chkContinueAdd->isHidden();
        for (const QString& n : {QStringLiteral("둘"), QStringLiteral("셋")}) {
            dlg->htField(7)->SetText(n);
            dlg->btnSave_Click();
        }
        // The dialog ends as cancelled, although two employees were saved in it. The list has to
        // take them over all the same: three rows, the last one added active.
        return 0;
    });
    f.btnAdd_Click();
    QVERIFY(continueTicked);
    QCOMPARE(f.spList->maxRows(), 3);
    QCOMPARE(f.spList->text(2, 3), QStringLiteral("0003"));
    QCOMPARE(f.spList->text(1, 3), QStringLiteral("벼리"));
    QCOMPARE(f.spList->activeRow(), 3);
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("3"));
    // Edit of the active row rewrites it.
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        dlg->htField(7)->SetText(QStringLiteral("셋째"));
        dlg->btnSave_Click();
        return 1;
    });
    // The edit works on the active row, which is row 3 after the adds. Column 5 holds the name and
    // is updated without a new search.
    f.btnEdit_Click();
    QCOMPARE(f.spList->text(5, 3), QStringLiteral("셋째"));
}

// After an edit the list shows the row as stored, the same as a fresh
// listing shows it; a workplace and a rank code out of the dialog's lists
// (shown there as "?? ") included.
void TestEmployee::editShowsStoredRow()
{
    pfix::exec(QStringLiteral("INSERT INTO tvoffice (code, name, hidden) VALUES (7, '폐지', 1)"));
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"), 7, QStringLiteral("2020-03-01"), QStringLiteral("jikwi, sex"),
                   {QStringLiteral("99"), QStringLiteral("2")});
    FBInsa_admin f;
    QCOMPARE(f.spList->maxRows(), 1);
    f.spList->setActiveCell(1, 1);
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        dlg->htField(7)->SetText(QStringLiteral("가나"));
        dlg->btnSave_Click();
        return 1;
    });
    f.btnEdit_Click();
    // Made after the edit, so it reads every value from the database. Comparing all columns with
    // it catches an edited row that was filled from the dialog's texts, where a code without a
    // list item looks different.
    FBInsa_admin fresh;
    QCOMPARE(f.spList->maxRows(), 1);
    QCOMPARE(f.spList->text(5, 1), QStringLiteral("가나"));
    for (int c = 1; c <= f.spList->maxCols(); ++c) QCOMPARE(f.spList->text(c, 1), fresh.spList->text(c, 1));
}

void TestEmployee::deleteRefusals_data()
{
    QTest::addColumn<QString>("use");
    QTest::addColumn<QString>("place");
    QTest::newRow("accident") << QStringLiteral("INSERT INTO tvsago_mast (ucode) VALUES ('0002')") << QStringLiteral("사건정보");
    QTest::newRow("first driver") << QStringLiteral("INSERT INTO tvattend (dvcode1) VALUES ('0002')")
                                  << QStringLiteral("배차/출근정보");
    // Employee 0002 stands only in the second driver column here; a check that looked at dvcode1
    // alone would find 0001 and let the delete pass.
    QTest::newRow("second driver") << QStringLiteral("INSERT INTO tvattend (dvcode1, dvcode2) VALUES ('0001', '0002')")
                                   << QStringLiteral("배차/출근정보");
}

void TestEmployee::deleteRefusals()
{
    QFETCH(QString, use);
    QFETCH(QString, place);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"));
    pfix::employee(QStringLiteral("0002"), QStringLiteral("나"));
    pfix::exec(use);
    FBInsa_admin f;
    f.spList->setActiveCell(1, 2);
    // Yes is prepared so that a delete question, if one is asked, cannot be what saves the row.
    // The refusal has to come from the use found in the other table.
    env->messages.answer(seam::kResYes);
    f.btnDel_Click();
    QCOMPARE(env->messages.last(), QStringLiteral("해당 데이터가 「") + place + QStringLiteral("」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(f.spList->maxRows(), 2);
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_mast")), 2);
}

void TestEmployee::deleteCascades()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"));
    pfix::employee(QStringLiteral("0002"), QStringLiteral("나"));
    // One row for 0002 in each of the five detail tables. They must disappear together with the
    // employee, or they would be left without an owner.
    for (const char* t : {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license", "tvinsa_event"})
        pfix::exec(QStringLiteral("INSERT INTO ") + QString::fromLatin1(t) + QStringLiteral(" (ucode) VALUES ('0002')"));
    FBInsa_admin f;
    f.spList->setActiveCell(1, 2);
    // No comes first, on the same selected row: nothing may be gone after it. The second click
    // then finds the row still active and deletes it.
    env->messages.answer(seam::kResNo);
    f.btnDel_Click();
    QCOMPARE(f.spList->maxRows(), 2);
    env->messages.answer(seam::kResYes);
    f.btnDel_Click();
    QCOMPARE(f.spList->maxRows(), 1);
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("1"));
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료를 삭제하였습니다.")));
    for (const char* t : {"tvinsa_family", "tvinsa_school", "tvinsa_career", "tvinsa_license", "tvinsa_event"})
        QCOMPARE(pfix::count(QString::fromLatin1(t)), 0);
}

// ---- detail tabs ----------------------------------------------------------------

// Another PC saving when 조회 F5 is pressed: the wait given up, the list
// shows nothing, and its count says so rather than the count of before. Once
// the other PC is done, F5 lists and counts the table again.
void TestEmployee::failedRefreshShowsNoOldCount()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"));
    pfix::employee(QStringLiteral("0002"), QStringLiteral("나"));
    FBInsa_admin f;
    QVERIFY(showActive(&f));
    QCOMPARE(f.spList->maxRows(), 2);
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("2"));
    env->messages.shown.clear();
    {
        // The lock is held until the end of this block, so the refresh inside it cannot read and
        // the one after it can. held() is checked first, because without the lock the test would
        // prove nothing.
        OtherPcLock other;
        QVERIFY(other.held());
        // Cancel gives up the wait. Two messages follow in all: the one that is answered with
        // Cancel, and then the notice that the data could not be read.
        env->messages.answer(seam::kResCancel);
        press(&f, Qt::Key_F5);
        QCOMPARE(env->messages.shown.size(), 2);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.")));
        QCOMPARE(f.spList->maxRows(), 0);
        QCOMPARE(f.lblRecCount->text(), QStringLiteral("0"));
    }
    pfix::employee(QStringLiteral("0003"), QStringLiteral("다"));
    press(&f, Qt::Key_F5);
    QCOMPARE(f.spList->maxRows(), 3);
    QCOMPARE(f.lblRecCount->text(), QStringLiteral("3"));
    // Still the two messages from before: the refresh that worked shows none.
    QCOMPARE(env->messages.shown.size(), 2);
}

void TestEmployee::detailTabsLazy()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가"));
    pfix::employee(QStringLiteral("0002"), QStringLiteral("나"));
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_event (ucode, evcode, bigo) VALUES ('0001', '2', '지각'), ('0001', '9', '?')"));
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_school (ucode, kind, schoolname) VALUES ('0001', 3, '한빛고')"));
    FBInsa_admin f;
    // Opening the form may already have loaded the first tab, so queries are counted from here and
    // only differences are compared.
    const int q0 = f.detailQueries();
    f.SelectTab(4);
    QCOMPARE(f.spDetail[4]->maxRows(), 2);
    QCOMPARE(f.spDetail[4]->text(1, 1), QStringLiteral("2"));
    QCOMPARE(f.spDetail[4]->text(2, 1), QStringLiteral("시말서"));
    QCOMPARE(f.spDetail[4]->text(2, 2), QStringLiteral("??"));
    QVERIFY(f.spDetail[4]->isVisibleTo(&f));
    QVERIFY(!f.spDetail[0]->isVisibleTo(&f));
    f.SelectTab(1);
    QCOMPARE(f.spDetail[1]->text(1, 1), QStringLiteral("3"));
    f.SelectTab(4);
    f.SelectTab(4);  // the selected tab: nothing
    // Tab 4 was queried once and tab 1 once. Going back to tab 4 and selecting it again cost
    // nothing, because its rows still belonged to the same employee: two queries in all.
    QCOMPARE(f.detailQueries() - q0, 2);
    // Another employee refreshes the visible tab only.
    f.spList->setActiveCell(1, 2);
    QCOMPARE(f.spDetail[4]->maxRows(), 0);
    // Tab 1 is hidden and keeps the one row of employee 0001, while the visible tab 4 was queried
    // again and is empty for 0002. That single query brings the difference to 3.
    QCOMPARE(f.spDetail[1]->maxRows(), 1);
    QCOMPARE(f.detailQueries() - q0, 3);
}

void TestEmployee::detailAddEditDelete_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("family") << int(idFamily);
    QTest::newRow("school") << int(idSchool);
    QTest::newRow("career") << int(idCareer);
    QTest::newRow("license") << int(idLicense);
    QTest::newRow("event") << int(idEvent);
}

void TestEmployee::detailAddEditDelete()
{
    QFETCH(int, kind);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    pfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0602', '1종대형')"));
    // The licence list is filled from codes held in memory. The new row 0602 has to be loaded
    // before the form and its dialogs are made, or item 1, which fill() picks for a licence, would
    // not be 1종대형.
    LoadInsaBaseCode();
    FBInsa_admin f;
    f.SelectTab(kind);
    const QString table = InsaDetail(kind).table;
    // The required field of each kind, filled with a value that shows in column 1 or 2.
    const auto fill = [kind](InsaDetailDialog* d, const QString& v) {
        switch (kind) {
        case idFamily: d->htField(1)->SetText(v); break;
        case idSchool: d->htField(0)->SetText(v); break;
        case idCareer: d->htField(0)->SetText(v); break;
        // A licence and a history entry need a code from the list besides their text. The code is
        // set on every call, because the dialog is cleared for the next record after a continued
        // add.
        case idLicense: d->htField(0)->SetText(v); d->cmbField(0)->setCurrentIndex(1); break;
        case idEvent: d->htField(0)->SetText(v); d->cmbField(0)->setCurrentIndex(1); break;
        }
    };
    QString caption;
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        caption = d->windowTitle();
        // Two records are saved in one dialog, which stays open for continued adding. Returning 0
        // afterwards must not undo them: both are expected in the table and in the grid.
        fill(d, QStringLiteral("첫"));
        d->btnSave_Click();
        fill(d, QStringLiteral("둘"));
        d->btnSave_Click();
        return 0;
    });
    f.btnDtlAdd_Click();
    QCOMPARE(caption, InsaDetail(kind).word + QStringLiteral(" - 『신규입력』 - 0001 가람"));
    QCOMPARE(pfix::count(table, QStringLiteral("ucode = '0001'")), 2);
    grid::SpreadGrid* g = f.spDetail[kind];
    QCOMPARE(g->maxRows(), 2);
    // The last column of a detail grid holds the seq of its row. Edit and delete find the record
    // through it, and here it must be the highest seq, that of the row added second.
    const QString seq2 = g->text(g->maxCols(), 2);
    QCOMPARE(seq2, pfix::value(QStringLiteral("SELECT max(seq) FROM ") + table));
    if (kind == idLicense) QCOMPARE(g->text(2, 1), QStringLiteral("1종대형"));
    if (kind == idEvent) QCOMPARE(g->text(2, 1), QStringLiteral("시말서"));
    // The script never sets the graduation, so Y is the default of a new schooling row, the same
    // in the grid as in the table.
    if (kind == idSchool) {
        QCOMPARE(g->text(7, 1), QStringLiteral("Y"));
        QCOMPARE(pfix::value(QStringLiteral("SELECT grad FROM tvinsa_school ORDER BY seq LIMIT 1")), QStringLiteral("Y"));
    }
    // Edit the second row.
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        // If the dialog opened another record than the one in row 2, nothing is saved. The stored
        // value is then not 셋 and the check below fails.
        if (d->m_nCode != seq2.toLongLong()) return 0;
        fill(d, QStringLiteral("셋"));
        d->btnSave_Click();
        return 1;
    });
    f.btnDtlEdit_Click();
    QVERIFY(!g->text(1, 2).contains(QStringLiteral("둘")) || kind == idLicense || kind == idEvent);
    // The column that fill() writes its text to, for each kind. The grid shows it in different
    // places, so the table is asked directly.
    const QString valueCol = kind == idFamily ? QStringLiteral("name") : kind == idSchool ? QStringLiteral("schoolname")
                             : kind == idCareer ? QStringLiteral("compname") : kind == idLicense ? QStringLiteral("mhno")
                                                                                                 : QStringLiteral("bigo");
    QCOMPARE(pfix::value(QStringLiteral("SELECT ") + valueCol + QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE seq = ?"),
                         {seq2}),
             QStringLiteral("셋"));
    // Delete it: the question names the tab.
    env->messages.answer(seam::kResYes);
    // The edited row is still the active one, so this removes the second record. The first must
    // remain in the grid and in the table.
    f.btnDtlDel_Click();
    QVERIFY(env->messages.saw(QStringLiteral("선택된 [") + f.TabStrip1->tabText(kind) + QStringLiteral("]자료를 정말로 삭제 하시겠습니까?")));
    QCOMPARE(g->maxRows(), 1);
    QCOMPARE(pfix::count(table), 1);
}

void TestEmployee::detailKeepsStoredCode_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("license") << int(idLicense) << QStringLiteral("mhcode");
    QTest::newRow("event") << int(idEvent) << QStringLiteral("evcode");
}

void TestEmployee::detailKeepsStoredCode()
{
    QFETCH(int, kind);
    QFETCH(QString, column);
    // A kind whose base code was deleted since: shown as it is and saved unchanged.
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    const QString table = InsaDetail(kind).table;
    // Written straight into the table, since the dialog offers only codes that exist and could not
    // store an 8.
    pfix::exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (ucode, ") + column +
               QStringLiteral(") VALUES ('0001', '8')"));
    FBInsa_admin f;
    f.SelectTab(kind);
    QCOMPARE(f.spDetail[kind]->maxRows(), 1);
    QString shown;
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        shown = d->cmbField(0)->currentText();
        // Another field is changed so that the save has something to write; the code must come
        // through that save untouched.
        d->htField(0)->SetText(QStringLiteral("고침"));
        d->btnSave_Click();
        return 1;
    });
    f.btnDtlEdit_Click();
    QCOMPARE(shown, QStringLiteral("8 ??"));
    QCOMPARE(pfix::value(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + table), QStringLiteral("8"));
}

void TestEmployee::detailWithoutEmployee()
{
    FBInsa_admin f;
    // The employee table is empty, so there is neither an owner for a new row nor a row to edit or
    // delete. Each button gives its own message and returns before a dialog is made, as the last
    // line checks.
    f.btnDtlAdd_Click();
    QCOMPARE(env->messages.last(), QStringLiteral("먼저 인사 기본정보부터 입력하세요."));
    f.btnDtlEdit_Click();
    QCOMPARE(env->messages.last(), QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    f.btnDtlDel_Click();
    QCOMPARE(env->messages.last(), QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    QVERIFY(env->modal.opened.isEmpty());
}

// The tabs reached from the first one by each way of changing it without the
// mouse, from the tab strip or from the grid shown; the focus stays on the
// strip, or goes with the grid to the one shown next.
void TestEmployee::detailTabByKeyboard_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<bool>("fromGrid");
    QTest::newRow("arrows") << QStringLiteral("arrows") << false;
    QTest::newRow("ctrl+tab") << QStringLiteral("ctrl+tab") << false;
    QTest::newRow("ctrl+shift+tab") << QStringLiteral("ctrl+shift+tab") << false;
    QTest::newRow("setCurrentIndex") << QStringLiteral("setCurrentIndex") << false;
    QTest::newRow("ctrl+tab in the grid") << QStringLiteral("ctrl+tab") << true;
    QTest::newRow("ctrl+shift+tab in the grid") << QStringLiteral("ctrl+shift+tab") << true;
}

void TestEmployee::detailTabByKeyboard()
{
    QFETCH(QString, way);
    QFETCH(bool, fromGrid);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_family (ucode, relate, name) VALUES ('0001', '처', '배우자')"));
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_license (ucode, mhcode, mhno) VALUES ('0001', '02', 'L-1')"));
    // The window area matters here: it has its own use for Ctrl+Tab, and the form must receive the
    // keys before the area changes windows with them.
    InWindowArea w;
    FBInsa_admin& f = *w.form;
    QVERIFY(w.show());
    if (fromGrid)
        f.spDetail[0]->setFocus();
    else
        f.TabStrip1->setFocus();
    // Each way ends on tab 3 of five. From tab 0 it takes three steps forward, but only two
    // backward, because going back from 0 wraps round to 4 and then reaches 3.
    if (way == QLatin1String("arrows"))
        for (int i = 0; i < 3; ++i) press(&f, Qt::Key_Right);
    else if (way == QLatin1String("ctrl+tab"))
        for (int i = 0; i < 3; ++i) press(&f, Qt::Key_Tab, Qt::ControlModifier);
    else if (way == QLatin1String("ctrl+shift+tab"))
        for (int i = 0; i < 2; ++i) press(&f, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    else
        f.TabStrip1->setCurrentIndex(3);
    QCOMPARE(f.TabStrip1->currentIndex(), 3);
    QCOMPARE(f.SelectedGrid(), 3);
    for (int i = 0; i < 5; ++i) QCOMPARE(f.spDetail[i]->isVisibleTo(&f), i == 3);
    QCOMPARE(f.spDetail[3]->maxRows(), 1);
    QCOMPARE(f.spDetail[3]->text(4, 1), QStringLiteral("L-1"));
    // From the grid, the focus has to move to the grid now shown, since the old one is hidden and
    // could not keep it. From the strip it stays on the strip.
    QCOMPARE(QApplication::focusWidget(), fromGrid ? static_cast<QWidget*>(f.spDetail[3]) : f.TabStrip1);
    // Back to the first tab by the arrow: its grid again.
    f.TabStrip1->setFocus();
    // Three steps back without a wrap. The family grid must show its row again, so switching away
    // did not clear it.
    for (int i = 0; i < 3; ++i) press(&f, Qt::Key_Left);
    for (int i = 0; i < 5; ++i) QCOMPARE(f.spDetail[i]->isVisibleTo(&f), i == 0);
    QCOMPARE(f.spDetail[0]->text(2, 1), QStringLiteral("배우자"));
}

// After a switch by the keyboard, Ctrl+F2, Alt+D and Ctrl+F4 work on the
// table and the row of the grid shown.
void TestEmployee::detailKeysActOnShownTab()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    pfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0602', '1종대형')"));
    LoadInsaBaseCode();
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_family (ucode, relate, name) VALUES ('0001', '처', '배우자')"));
    FBInsa_admin f;
    QVERIFY(showActive(&f));
    QCOMPARE(f.spDetail[0]->maxRows(), 1);
    f.TabStrip1->setFocus();
    for (int i = 0; i < 3; ++i) press(&f, Qt::Key_Right);
    grid::SpreadGrid* shown = f.spDetail[3];
    QVERIFY(shown->isVisibleTo(&f));
    // Add: the licence dialog, and the new row listed in the grid shown.
    QString added;
    QRect placed;
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        // The position is read while the dialog is open; it is compared with the form after the
        // dialog has ended.
        placed = dlg->geometry();
        added = d ? QString::fromLatin1(d->metaObject()->className()) : QString();
        // Without the tick, a single save is enough to finish the dialog, so exactly one licence
        // is added.
        d->chkContinueAdd->setChecked(false);
        d->cmbField(0)->setCurrentIndex(1);
        d->htField(0)->SetText(QStringLiteral("L-7"));
        d->btnSave_Click();
        return 1;
    });
    press(&f, Qt::Key_F2, Qt::ControlModifier);
    // The class number is the tab index plus one: tab 3 opens FBInsa_save_sub4. A shortcut still
    // tied to the first tab would open FBInsa_save_sub1.
    QCOMPARE(added, QStringLiteral("FBInsa_save_sub4"));
    // Placed over the tab row, centred on the grid, not out of the form on the left.
    const QRect form(f.mapToGlobal(QPoint(0, 0)), f.size());
    QVERIFY2(placed.left() >= form.left(), qPrintable(QStringLiteral("%1 < %2").arg(placed.left()).arg(form.left())));
    // One pixel of difference is allowed, because the centre of an even width is rounded to a
    // whole pixel.
    QVERIFY(qAbs(placed.center().x() - shown->mapToGlobal(shown->rect().center()).x()) <= 1);
    // bottom() of a QRect is the last row inside it, one less than top plus height. With 1 added,
    // the lower edge of the dialog meets the upper edge of the tab strip exactly.
    QCOMPARE(placed.bottom() + 1, f.TabStrip1->mapToGlobal(QPoint(0, 0)).y());
    const QString seq = pfix::value(QStringLiteral("SELECT seq FROM tvinsa_license WHERE ucode = '0001' AND mhno = 'L-7'"));
    QVERIFY(!seq.isEmpty());
    QVERIFY(shown->isVisibleTo(&f));
    QCOMPARE(shown->maxRows(), 1);
    // The new row is also the active one, so the edit and the delete that follow act on it without
    // a further selection.
    QCOMPARE(shown->text(shown->maxCols(), shown->activeRow()), seq);
    QCOMPARE(shown->text(2, 1), QStringLiteral("1종대형"));
    QCOMPARE(f.spDetail[0]->maxRows(), 1);
    // Edit: the dialog of the shown tab with the shown active row.
    QString edited;
    qint64 editedSeq = 0;
    env->modal.push([&](QDialog* dlg) {
        auto* d = qobject_cast<InsaDetailDialog*>(dlg);
        edited = d ? QString::fromLatin1(d->metaObject()->className()) : QString();
        // Only the record number is noted and the dialog is cancelled, so the licence is unchanged
        // for the delete test that follows.
        editedSeq = d ? d->m_nCode : 0;
        return 0;
    });
    f.TabStrip1->setFocus();
    press(&f, Qt::Key_D, Qt::AltModifier);  // the button's access key clicks it a moment later
    QTRY_COMPARE(edited, QStringLiteral("FBInsa_save_sub4"));
    QCOMPARE(QString::number(editedSeq), seq);
    // Delete: the question names the shown tab, and only its row goes.
    env->messages.answer(seam::kResYes);
    f.TabStrip1->setFocus();
    press(&f, Qt::Key_F4, Qt::ControlModifier);
    QVERIFY(env->messages.saw(QStringLiteral("선택된 [자격면허]자료를 정말로 삭제 하시겠습니까?")));
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_license")), 0);
    QCOMPARE(pfix::count(QStringLiteral("tvinsa_family")), 1);
    QCOMPARE(shown->maxRows(), 0);
    QCOMPARE(f.spDetail[0]->maxRows(), 1);
}

void TestEmployee::detailDialogGivesFocusBack_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("ctrl+f2 in the grid") << "grid" << int(Qt::Key_F2) << int(Qt::ControlModifier) << "FBInsa_save_sub1";
    QTest::newRow("enter in the grid") << "grid" << int(Qt::Key_Return) << 0 << "FBInsa_save_sub1";
    QTest::newRow("enter on 추가") << "add" << int(Qt::Key_Return) << 0 << "FBInsa_save_sub1";
    QTest::newRow("enter on 수정") << "edit" << int(Qt::Key_Return) << 0 << "FBInsa_save_sub1";
}

// A detail dialog opened by a key gives the focus back to the control the key
// was pressed in: the next arrow moves in the grid, the next Enter presses the
// same button.
void TestEmployee::detailDialogGivesFocusBack()
{
    QFETCH(QString, from);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, dialog);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    // Two rows are needed, so that the arrow key at the end has a second row to move to.
    pfix::exec(QStringLiteral("INSERT INTO tvinsa_family (ucode, relate, name) VALUES ('0001', '처', '배우자'), ('0001', '자', '아들')"));
    InWindowArea w;
    FBInsa_admin& f = *w.form;
    QVERIFY(w.show());
    grid::SpreadGrid* g = f.spDetail[0];
    QCOMPARE(g->maxRows(), 2);
    // The casts give the three controls a common type for the condition. The same pointer is used
    // to set the focus and to compare it afterwards.
    QWidget* start = from == QLatin1String("grid") ? static_cast<QWidget*>(g)
                     : from == QLatin1String("add") ? static_cast<QWidget*>(f.btnDtlAdd)
                                                     : static_cast<QWidget*>(f.btnDtlEdit);
    start->setFocus();
    QTRY_VERIFY(start->hasFocus());
    // The dialog is rejected at once. Nothing is saved and no row is added, so the only thing left
    // to observe is where the focus returns to.
    env->modal.push([](QDialog*) { return int(QDialog::Rejected); });
    press(&f, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QCOMPARE(env->modal.opened, QStringList{dialog});
    QCOMPARE(QApplication::focusWidget(), start);
    // Holding the focus is not enough for the grid; it must also still react to keys. Down from
    // row 1 has to arrive at row 2.
    if (start == g) {
        press(&f, Qt::Key_Down);
        QCOMPARE(g->activeRow(), 2);
    }
}

void TestEmployee::yellowBoxesHighlightReadable_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("employee dialog") << QStringLiteral("FBInsa_save");
    QTest::newRow("employee list") << QStringLiteral("FBInsa_admin");
}

// The yellow 근무지 box's open list shows its current item as any other list
// does: never white on light yellow.
void TestEmployee::yellowBoxesHighlightReadable()
{
    QFETCH(QString, form);
    std::unique_ptr<QWidget> w;
    if (form == QLatin1String("FBInsa_save")) w = std::make_unique<FBInsa_save>();
    else w = std::make_unique<FBInsa_admin>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    int found = 0;
    QCOMPARE(listlook::unreadableYellowBoxes(w.get(), found), QStringList());
    // Guards the check above. If no yellow box were found, the list of unreadable ones would be
    // empty as well and the test would pass without having looked at anything.
    QCOMPARE(found, 1);
}

// ---- keyboard and focus ---------------------------------------------------------

void TestEmployee::dialogsOpenInTheirFirstField_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("autoCode");
    QTest::addColumn<QString>("field");
    // The start field depends on numbering and mode: with numbering on, or in an edit, the code
    // box is locked and the name (field 7) comes first. With typed codes a new record starts in
    // the code box.
    QTest::newRow("employee, numbered") << "FBInsa_save" << int(fmNew) << true << "htField_7";
    QTest::newRow("employee, typed code") << "FBInsa_save" << int(fmNew) << false << "htField_0";
    QTest::newRow("employee, edit") << "FBInsa_save" << int(fmEdit) << true << "htField_7";
    QTest::newRow("family") << "FBInsa_save_sub1" << int(fmNew) << true << "htField_0";
    QTest::newRow("schooling") << "FBInsa_save_sub2" << int(fmNew) << true << "cmbField_0";
    QTest::newRow("career") << "FBInsa_save_sub3" << int(fmNew) << true << "htField_0";
    QTest::newRow("licence: its number") << "FBInsa_save_sub4" << int(fmNew) << true << "htField_0";
    QTest::newRow("history: its content") << "FBInsa_save_sub5" << int(fmNew) << true << "htField_0";
    QTest::newRow("base code, numbered") << "FBCode_save" << int(fmNew) << true << "htField_1";
    QTest::newRow("workplace") << "FBOffice_save" << int(fmNew) << true << "htField_0";
    QTest::newRow("workplace, edit") << "FBOffice_save" << int(fmEdit) << true << "htField_1";
}

void TestEmployee::dialogsOpenInTheirFirstField()
{
    QFETCH(QString, form);
    QFETCH(int, mode);
    QFETCH(bool, autoCode);
    QFETCH(QString, field);
    pfix::employee(QStringLiteral("0001"), QStringLiteral("가람"));
    pfix::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0602', '1종대형')"));
    LoadInsaBaseCode();
    setAutoCode(autoCode);
    std::unique_ptr<RecordDialog> dlg;
    QString param = mode == fmEdit ? QStringLiteral("0001") : QString();
    if (form == QLatin1String("FBInsa_save")) {
        dlg = std::make_unique<FBInsa_save>();
    } else if (form == QLatin1String("FBCode_save")) {
        dlg = std::make_unique<FBCode_save>();
        param = QStringLiteral("06;2");
    } else if (form == QLatin1String("FBOffice_save")) {
        dlg = std::make_unique<FBOffice_save>();
        param = mode == fmEdit ? QStringLiteral("1") : QString();
    } else {
        // The last character of the class name gives the kind: FBInsa_save_sub2 ends in 2, and 2 -
        // 1 is kind 1, schooling. The names in the data rows therefore have to end in one digit.
        dlg.reset(NewInsaDetailDialog(form.right(1).toInt() - 1, nullptr));
        param = QStringLiteral("0001");
    }
    QVERIFY(dlg->SetFormMode(mode, nullptr, param));
    if (mode == fmNew) {
        // The box is shown and ticked before the window appears, as the lists do it. It is then a
        // possible first stop for the focus, which makes the check below meaningful.
        dlg->chkContinueAdd->setVisible(true);
        dlg->chkContinueAdd->setChecked(true);
    }
    QVERIFY(showActive(dlg.get()));
    // Never the continue box: typed text would be lost and the space bar would tick it.
    QCOMPARE(focusedField(dlg.get()), field);
    // The content of the first text box must be selected as a whole, so that typing replaces it.
    // For an empty box both sides are empty. Start fields without a line edit are left out of this
    // check.
    if (auto* box = qobject_cast<QLineEdit*>(dlg->focusWidget()))
        QCOMPARE(box->selectedText(), box->text());
    dlg->hide();
}

void TestEmployee::employeeTabReachesEveryField()
{
    setAutoCode(true);
    FBInsa_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QString()));
    QVERIFY(showActive(&dlg));
    // The designed order of the fields; the code box is locked while numbering is on.
    QStringList expected;
    // Built from the dialog's own field table, so a field added there is expected in the Tab order
    // without a change to this test.
    for (const RecordField& f : dlg.Fields())
        if (f.control != dlg.htField(0)) expected << f.control->objectName();
    QStringList reached{focusedField(&dlg)};
    // Stops at the save button, which follows the last field. The limit of 60 steps ends the loop
    // if the button is never reached; the comparison below then shows how far the focus came.
    for (int i = 0; i < 60 && dlg.focusWidget() != dlg.btnSave; ++i) {
        press(&dlg, Qt::Key_Tab);
        const QString f = focusedField(&dlg);
        // Stops on buttons and boxes that are no fields come back in parentheses and are skipped.
        // A field with more than one stop inside it is counted once, by comparing with the last
        // one reached.
        if (!f.startsWith(QLatin1Char('(')) && f != reached.last()) reached << f;
    }
    QCOMPARE(reached, expected);
    // Enter moves on through text, list and date boxes alike, up to the first address.
    dlg.htField(7)->txtBox()->setFocus();
    QApplication::processEvents();
    reached = QStringList{focusedField(&dlg)};
    // The size limit does the same work as the step limit above: if Enter stays in one field, the
    // loop ends at 30 entries and the comparison fails, where it would otherwise never stop.
    while (reached.last() != QLatin1String("htField_3") && reached.size() < 30) {
        press(&dlg, Qt::Key_Return);
        reached << focusedField(&dlg);
    }
    // With numbering on the walk starts at the name, the first entry of expected. mid takes the
    // entries up to and including htField_3, hence the + 1.
    QCOMPARE(reached, expected.mid(0, expected.indexOf(QStringLiteral("htField_3")) + 1));
    dlg.hide();
}

void TestEmployee::keyboardOnlyRegistration()
{
    setAutoCode(true);
    // A workplace: F2 on the list, the code, Tab, the name, F2.
    {
        FBOffice_admin list;
        QVERIFY(showActive(&list));
        bool active = false;
        // The script notes whether the dialog became active and goes on typing in either case; the
        // test checks the note once the key press that opened the dialog has returned.
        env->modal.push([&](QDialog* d) {
            active = showActive(d);
            type(d, QStringLiteral("5"));
            press(d, Qt::Key_Tab);
            type(d, QStringLiteral("대전"));
            press(d, Qt::Key_F2);
            return d->result();
        });
        press(&list, Qt::Key_F2);
        QVERIFY(active);
        QCOMPARE(pfix::value(QStringLiteral("SELECT name FROM tvoffice WHERE code = 5")), QStringLiteral("대전"));
        list.close();
    }
    // A base code of the first group: F2, the name, F2, then Esc ends the continued adding.
    {
        FBCode_admin codes;
        QVERIFY(showActive(&codes));
        bool closed = false;
        env->modal.push([&](QDialog* d) {
            showActive(d);
            type(d, QStringLiteral("박사후"));
            press(d, Qt::Key_F2);
            // The save leaves the dialog open for the next code, so it takes Escape to end it.
            // closed records that Escape really did so, with an empty new record in the fields.
            press(d, Qt::Key_Escape);
            closed = !d->isVisible();
            return d->result();
        });
        press(&codes, Qt::Key_F2);
        QVERIFY(closed);
        QCOMPARE(pfix::count(QStringLiteral("tvcode"), QStringLiteral("code LIKE '01%' AND name = '박사후'")), 1);
        codes.reject();
    }
    // An employee in the new workplace, then a family member of theirs.
    FBInsa_admin list;
    QVERIFY(showActive(&list));
    env->modal.push([&](QDialog* d) {
        showActive(d);
        type(d, QStringLiteral("홍길동"));
        // To the workplace list by the keyboard: name, Chinese name, working state, entry date, sex, schooling, workplace.
        for (int i = 0; i < 6; ++i) press(d, Qt::Key_Tab);
        // End picks the last item of the workplace list, which must be the workplace 5 added
        // above. No test code loads the names again, so the workplace form itself has to have
        // brought the list up to date.
        press(d, Qt::Key_End);
        press(d, Qt::Key_F2);
        press(d, Qt::Key_Escape);
        return d->result();
    });
    // F2 with the focus in the (empty) list grid: the grid passes it on to the list.
    press(&list, Qt::Key_F2);
    const QString code = pfix::value(QStringLiteral("SELECT code FROM tvinsa_mast WHERE name = '홍길동'"));
    QCOMPARE(code, QStringLiteral("0001"));
    // Proves the whole chain: the six Tab presses reached the workplace, End chose the new one,
    // and F2 stored its code.
    QCOMPARE(pfix::value(QStringLiteral("SELECT tvocode FROM tvinsa_mast WHERE code = '0001'")), QStringLiteral("5"));
    env->modal.push([&](QDialog* d) {
        showActive(d);
        type(d, QStringLiteral("부"));
        press(d, Qt::Key_Tab);
        type(d, QStringLiteral("홍판서"));
        press(d, Qt::Key_Tab);
        // Typed without the hyphen, and F2 is pressed while the box still holds the focus. The
        // hyphen in the stored number shows that the leave check ran before the save.
        type(d, QStringLiteral("5001011234565"));
        press(d, Qt::Key_F2);
        press(d, Qt::Key_Escape);
        return d->result();
    });
    // Ctrl+F2 adds to the detail tab shown, which is the family tab in a form just opened. The
    // employee added before is the active row and becomes the owner.
    press(&list, Qt::Key_F2, Qt::ControlModifier);
    QCOMPARE(pfix::value(QStringLiteral("SELECT relate || name || '/' || serial FROM tvinsa_family WHERE ucode = ?"), {code}),
             QStringLiteral("부홍판서/500101-1234565"));
    QCOMPARE(list.spDetail[0]->maxRows(), 1);
    list.close();
}

void TestEmployee::residentNumberShownWhole()
{
    // At the default font every resident number box shows all of "750512-1234567".
    const QString number = QStringLiteral("750512-1234567");
    FBInsa_save emp;
    QVERIFY(emp.SetFormMode(fmNew, nullptr, QString()));
    std::unique_ptr<InsaDetailDialog> family(NewInsaDetailDialog(idFamily, nullptr));
    QVERIFY(family->SetFormMode(fmNew, nullptr, QStringLiteral("0001")));
    for (RecordDialog* d : {static_cast<RecordDialog*>(&emp), static_cast<RecordDialog*>(family.get())}) {
        // The box gets its final width from the layout, so the dialog is shown before anything is
        // measured.
        QVERIFY(showActive(d));
        // Text box 2 holds the resident number in both dialogs.
        ZnText* box = d == &emp ? emp.htField(2) : family->htField(2);
        box->SetText(number);
        QLineEdit* edit = box->txtBox();
        // The text width is measured in the box's own font, and 8 pixels are asked for beyond it.
        // On failure the actual width is printed.
        QVERIFY2(edit->width() >= QFontMetrics(edit->font()).horizontalAdvance(number) + 8,
                 qPrintable(QString::number(edit->width())));
        d->hide();
    }
}

// ---- picker ---------------------------------------------------------------------

void TestEmployee::pickerOneAndMany()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("김철수"), 1, {}, QStringLiteral("hpno"), {QStringLiteral("010-1")});
    pfix::employee(QStringLiteral("0002"), QStringLiteral("김영희"), 1, {}, QStringLiteral("working"), {3});
    pfix::employee(QStringLiteral("0003"), QStringLiteral("숨김"), 1, {}, QStringLiteral("hidden"), {1});
    {
        FBInsa_sel p;
        // A single hit is chosen at once: Result is filled without a click. Part of the name is
        // enough to find it.
        QCOMPARE(p.FindRecords(QStringLiteral("철수"), QString()), 1);
        QCOMPARE(p.Result(), QStringLiteral("0001") + QChar(0) + QStringLiteral("김철수"));
        QCOMPARE(p.spList->text(3, 1), QStringLiteral("010-1"));
    }
    {
        FBInsa_sel p;
        // An empty search finds everyone who is not hidden. Three employees are stored and one of
        // them is hidden, which leaves two; working state 3 does not exclude a person. With two
        // hits nothing is chosen beforehand.
        QCOMPARE(p.FindRecords(QString(), QString()), 2);
        QVERIFY(p.Result().isEmpty());
        QCOMPARE(p.spList->text(2, 2), QStringLiteral("김영희"));
    }
    // Through the lookup: several hits show the picker; the chosen row is taken.
    env->modal.push([](QDialog* d) {
        auto* p = qobject_cast<FBInsa_sel*>(d);
        p->spList->setActiveCell(1, 2);
        p->btnSel_Click();
        return p->result();
    });
    QString code;
    // The lookup returns the name and puts the code into the argument passed by reference. Row 2
    // of the picker is 0002, so both must belong to that employee.
    QCOMPARE(SelectInsa(QStringLiteral("김"), code, nullptr, 0, false), QStringLiteral("김영희"));
    QCOMPARE(code, QStringLiteral("0002"));
    // Closing the picker chooses nothing.
    env->modal.push([](QDialog* d) { return qobject_cast<FBInsa_sel*>(d)->result(); });
    // A value that no lookup would give. Finding it empty afterwards shows that a cancelled choice
    // clears the code, so the caller is not left with an old one.
    code = QStringLiteral("x");
    QCOMPARE(SelectInsa(QStringLiteral("김"), code, nullptr, 0, false), QString());
    QCOMPARE(code, QString());
}

void TestEmployee::pickerAddAndEdit()
{
    pfix::employee(QStringLiteral("0001"), QStringLiteral("김철수"));
    setAutoCode(true);
    FBInsa_sel p;
    QCOMPARE(p.FindRecords(QString(), QString()), 1);
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        for (const QString& n : {QStringLiteral("하나"), QStringLiteral("두울"), QStringLiteral("세엣")}) {
            // Ticked before each save, so that the dialog stays open and all three employees go
            // through the same one.
            dlg->chkContinueAdd->setChecked(true);
            dlg->htField(7)->SetText(n);
            dlg->htField(9)->SetText(QStringLiteral("010-9"));
            dlg->btnSave_Click();
        }
        return 0;
    });
    p.AddInsaRecord();
    QCOMPARE(p.spList->maxRows(), 4);
    QCOMPARE(p.spList->activeRow(), 4);
    QCOMPARE(p.spList->text(2, 4), QStringLiteral("세엣"));
    QCOMPARE(p.spList->text(3, 4), QStringLiteral("010-9"));
    // Adding a row does not choose it. Result may still hold the single hit from the search, 0001,
    // but none of the employees just added.
    QVERIFY(p.Result().isEmpty() || p.Result().startsWith(QStringLiteral("0001")));
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        dlg->txtSub(1)->setPlainText(QStringLiteral("메모"));
        dlg->btnSave_Click();
        return 1;
    });
    // The edit takes the active row, which is row 4, the last one added. Column 5 shows the memo
    // and must be rewritten in place.
    p.btnRecEdit_Click();
    QCOMPARE(p.spList->text(5, 4), QStringLiteral("메모"));
}

void TestEmployee::lookupOffersDialogOnlyWithRight()
{
    // With the right: nothing found, Yes, the dialog adds the employee.
    setAutoCode(true);
    env->messages.answer(seam::kResYes);
    env->modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBInsa_save*>(d);
        // The cast gives null for any other dialog, such as the picker. Returning 0 then cancels
        // it, and the name compared below is not found.
        if (!dlg) return 0;
        // The script types nothing. The save can only succeed because the text looked up was
        // passed to the dialog as the name, and numbering supplies the code.
        dlg->btnSave_Click();
        return 1;
    });
    QString code;
    QCOMPARE(SelectInsa(QStringLiteral("새사람"), code, nullptr, 0, true), QStringLiteral("새사람"));
    QCOMPARE(code, QStringLiteral("0001"));
    // Without it: no offer, and the picker's own add and edit open nothing.
    plainUser();
    code.clear();
    // The first half did open a dialog. The record is emptied so that the check at the end covers
    // the user without rights alone.
    env->modal.opened.clear();
    QCOMPARE(SelectInsa(QStringLiteral("없는"), code, nullptr, 0, true), QString());
    FBInsa_sel p;
    p.FindRecords(QString(), QString());
    p.AddInsaRecord();
    // A row is made active first, so that the edit is not stopped merely because nothing is
    // selected; what is left to stop it is the missing right.
    p.spList->setActiveCell(1, 1);
    p.btnRecEdit_Click();
    QVERIFY(env->modal.opened.isEmpty());
    QVERIFY(env->messages.saw(QStringLiteral("해당메뉴[[토반]인사정보 등록] 사용권한이 없습니다.")));
}

// Creates the QApplication that widgets need. The moc file is included below because a class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestEmployee)
#include "test_employee.moc"
