/*
 * Drives the base-code and workplace lists and their save dialogs as a user would, then checks the
 * grid, the stored rows, the name caches and the messages shown. Apart from the plain combo box
 * check, each test opens its own TestEnv and fixture database and ends with DBTerminate(). A modal
 * dialog is handled by a function queued in env.modal before the call that opens it; that function
 * fills in the fields, presses the buttons and returns the dialog's result. Message box answers
 * are queued the same way in env.messages, while plain notices collect in env.notice.
 */
#include "basedataforms.h"
#include "fbcode_admin.h"
#include "fbcode_save.h"
#include "fboffice_admin.h"
#include "fboffice_save.h"
#include "fixture.h"
#include "formregistry.h"
#include "listparts.h"
#include "otherpclock.h"
#include "programfolder.h"
#include "spreadgrid.h"
#include "storedrow.h"
#include "zntext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <memory>

class TestForms : public QObject {
    Q_OBJECT
private slots:
    void codeAddContinueAndCache();
    void codeEditClosesAndRewritesRow();
    void codeDeleteRefusedWhileInUse();
    void codeDuplicateAndOverflow();
    void codeLockedKeyBox();
    void codeEnterKeepsTheEditedRow();
    void codeListIgnoresEscape();
    void officeAddContinueEditAndNames();
    void officeLeaveCheckBeforeSave();
    void officeDeleteInUse();
    void storedValuesKept_data();
    void storedValuesKept();
    void dialogNeedsOwnerRight();
    void emptyOfficeListOpensAdd();
    void busyCodeListFindsNothing();
    void dialogWithoutCaller();
    void officePrintAndExcel();
    void menuOpensTheScreens();
    void storedCodeKeptInCombo();
    void officeWindowsAsDesigned();
};

void TestForms::codeAddContinueAndCache()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('011', '초졸')"));
    // Created on the heap because deleting the list is itself a step of this test: it is what
    // reloads the cache.
    auto* admin = new FBCode_admin;
    QCOMPARE(admin->spList->maxRows(), 1);
    // The handler runs in place of the dialog's own event loop. Its early return of 0 acts as a
    // cancel, so the row counts below fail if the wrong dialog opens or the continue box is
    // hidden.
    env.modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBCode_save*>(d);
        if (!dlg || dlg->chkContinueAdd->isHidden()) return 0;
        dlg->htField(1)->SetText(QStringLiteral("중졸"));
        dlg->btnSave_Click();
        dlg->htField(1)->SetText(QStringLiteral("고졸"));
        dlg->btnSave_Click();
        // Continuing: still open in add mode, the boxes cleared.
        return dlg->htField(1)->Text().isEmpty() && dlg->Mode() == fmNew && dlg->result() == 0 ? 1 : 0;
    });
    admin->btnAdd_Click();
    QCOMPARE(env.modal.opened, QStringList{QStringLiteral("FBCode_save")});
    QCOMPARE(admin->spList->maxRows(), 3);
    // Section 01 already holds 011, so the two saves are numbered 012 and 013. Column 1 shows the
    // code without its section, column 3 the full code.
    QCOMPARE(admin->spList->text(1, 3), QStringLiteral("3"));
    QCOMPARE(admin->spList->text(2, 3), QStringLiteral("고졸"));
    QCOMPARE(admin->spList->text(3, 3), QStringLiteral("013"));
    QCOMPARE(admin->spList->activeRow(), 3);
    QCOMPARE(env.notice.shown.count(QStringLiteral("자료가 저장되었습니다.")), 2);
    QCOMPARE(fixture::count(QStringLiteral("tvcode")), 3);
    // The cache follows when the list closes.
    QVERIFY(g_sBaseCode[1][2].isEmpty());
    delete admin;
    // The first index is the section number; the second counts the section's entries from 0, so
    // the third code, 3, is found at 2.
    QCOMPARE(g_sBaseCode[1][2], QStringLiteral("3 고졸"));
    DBTerminate();
}

void TestForms::codeEditClosesAndRewritesRow()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0301', '관리'), ('0302', '정비')"));
    FBCode_admin admin;
    // The combo index is one less than the section number: 2 selects section 03.
    admin.cmbSect->setCurrentIndex(2);
    admin.Refresh_Sheet();
    admin.spList->setActiveCell(1, 2);
    // A QVERIFY cannot stand in the handler, since on failure it returns without a value while the
    // handler must return an int. The outcome is therefore carried out in a variable and checked
    // after the call.
    bool closed = false;
    env.modal.push([&closed](QDialog* d) {
        auto* dlg = qobject_cast<FBCode_save*>(d);
        // The key box holds only the part after the section, 02 of 0302, and is locked because an
        // edit must not change the key.
        if (dlg->htField(0)->Text() != QLatin1String("02") || !dlg->htField(0)->Locked()) return 0;
        // The apostrophe would end an SQL string literal early if the name were put into the
        // statement unescaped; it has to reach both table and grid unchanged.
        dlg->htField(1)->SetText(QStringLiteral("정비'부"));
        dlg->btnSave_Click();
        // An edit ends with its save, although the continue box is ticked as designed.
        closed = dlg->result() == QDialog::Accepted;
        return dlg->result();
    });
    admin.btnEdit_Click();
    QVERIFY(closed);
    QCOMPARE(admin.spList->maxRows(), 2);
    QCOMPARE(admin.spList->text(1, 2), QStringLiteral("02"));
    QCOMPARE(admin.spList->text(2, 2), QStringLiteral("정비'부"));
    QCOMPARE(admin.spList->text(3, 2), QStringLiteral("0302"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT name FROM tvcode WHERE code = '0302'")).toString(), QStringLiteral("정비'부"));
    DBTerminate();
}

// Enter edits the active code and leaves it active, saved or not: the next
// Enter or F4 acts on the same code.
void TestForms::codeEnterKeepsTheEditedRow()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0701', '출생'), ('0702', '결혼'), ('0703', '이사')"));
    FBCode_admin admin;
    admin.cmbSect->setCurrentIndex(6);
    admin.Refresh_Sheet();
    admin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&admin));
    admin.spList->setFocus();
    // The middle one of three rows, so a move up or down after Enter would show.
    admin.spList->setActiveCell(1, 2);
    QStringList edited;
    env.modal.push([&edited](QDialog* d) {
        auto* dlg = qobject_cast<FBCode_save*>(d);
        edited << dlg->htField(1)->Text();
        dlg->htField(1)->SetText(QStringLiteral("혼인"));
        dlg->btnSave_Click();
        return dlg->result();
    });
    QTest::keyClick(admin.spList, Qt::Key_Return);
    QCOMPARE(admin.spList->activeRow(), 2);
    // The second Enter must open the same code again and read the name just saved. This dialog is
    // cancelled, which covers the unsaved case.
    env.modal.push([&edited](QDialog* d) {
        edited << qobject_cast<FBCode_save*>(d)->htField(1)->Text();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(admin.spList, Qt::Key_Return);
    QCOMPARE(edited, (QStringList{QStringLiteral("결혼"), QStringLiteral("혼인")}));
    QCOMPARE(admin.spList->activeRow(), 2);
    DBTerminate();
}

// Escape is no key of the code list, as of the other list windows: pressed in
// its grid or its group box, the window stays open.
void TestForms::codeListIgnoresEscape()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0301', '관리')"));
    FBCode_admin admin;
    admin.cmbSect->setCurrentIndex(2);
    admin.Refresh_Sheet();
    admin.show();
    admin.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&admin));
    // QDialog turns Escape into reject() by default. The spy also catches a rejection that would
    // leave the window visible.
    QSignalSpy rejected(&admin, &QDialog::rejected);
    // The casts give the braced list one element type; with two different pointer types the loop
    // would not compile. The focus is awaited first, so that the key goes to the widget meant.
    for (QWidget* w : {static_cast<QWidget*>(admin.spList), static_cast<QWidget*>(admin.cmbSect)}) {
        w->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w);
        QTest::keyClick(w, Qt::Key_Escape);
        QApplication::processEvents();
        QVERIFY(admin.isVisible());
    }
    QCOMPARE(rejected.count(), 0);
    admin.btnClose->click();   // its close button still closes it
    QVERIFY(!admin.isVisible());
    DBTerminate();
}

void TestForms::codeDeleteRefusedWhileInUse()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('011', '초졸'), ('012', '중졸')"));
    // The employee record stores the code without its section, 1 for 011, so the check for use has
    // to match on that part.
    fixture::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, school) VALUES ('0001', '1')"));
    FBCode_admin admin;
    admin.spList->setActiveCell(1, 1);
    admin.btnDel_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("해당 데이터가 「인사」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(admin.spList->maxRows(), 2);
    admin.spList->setActiveCell(1, 2);
    // The No serves one question only. The next btnDel_Click() has no answer queued, and the
    // deletion then goes through.
    env.messages.answer(seam::kResNo);
    admin.btnDel_Click();
    QCOMPARE(admin.spList->maxRows(), 2);
    admin.btnDel_Click();
    QCOMPARE(admin.spList->maxRows(), 1);
    QCOMPARE(fixture::count(QStringLiteral("tvcode")), 1);
    DBTerminate();
}

void TestForms::codeDuplicateAndOverflow()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0205', '과장'), ('119', '기타')"));
    // The dialog reads this setting while it is constructed, so it must be stored before the
    // dialog exists. With 0 the user types the code.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("FBCode_save_AutoCode"),
                               QStringLiteral("0"));
    {
        FBCode_save dlg;
        QVERIFY(!dlg.htField(0)->Locked());
        // For a new record the key argument is the section and the number of digits of its codes:
        // section 02 with two digits. An edit passes the full code instead.
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("02;2")));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("기초코드 - 『신규입력』"));
        dlg.htField(0)->SetText(QStringLiteral("05"));
        dlg.htField(1)->SetText(QStringLiteral("부장"));
        QVERIFY(!dlg.btnSave_Click());
        QCOMPARE(env.messages.last(), QStringLiteral("『0205』는 이미 등록된 코드입니다."));
        // A duplicate is refused outright, with no question whether to save it all the same.
        QVERIFY(!env.messages.saw(QStringLiteral("그래도")));
        // Corrected, the second save writes exactly one record.
        dlg.htField(0)->SetText(QStringLiteral("06"));
        QVERIFY(dlg.btnSave_Click());
        QCOMPARE(fixture::count(QStringLiteral("tvcode"), QStringLiteral("substr(code,1,2) = '02'")), 2);
    }
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("FBCode_save_AutoCode"),
                               QStringLiteral("1"));
    FBCode_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("11;1")));
    // Section 11 has one-digit codes and already holds 9, so the next number, 10, does not fit.
    // Nothing is written: the count stays at 0205, 0206 and 119.
    dlg.htField(1)->SetText(QStringLiteral("볼보"));
    QVERIFY(!dlg.btnSave_Click());
    QVERIFY(env.messages.last().startsWith(QStringLiteral("해당 순번이 최대값을 넘어")));
    QCOMPARE(fixture::count(QStringLiteral("tvcode")), 3);
    DBTerminate();
}

void TestForms::codeLockedKeyBox()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('0302', '정비')"));
    {
        FBCode_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("03;2")));
        QTest::keyClick(dlg.htField(0)->txtBox(), Qt::Key_A);
        QCOMPARE(env.messages.last(), QStringLiteral("코드자동에 체크된 경우, 코드를 직접입력 할 수 없습니다."));
        // Switching numbering off while shown unlocks the box and is remembered.
        env.modal.push([](QDialog* d) {
            auto* dlg = qobject_cast<FBCode_save*>(d);
            dlg->chkAutoCode->click();
            return int(!dlg->htField(0)->Locked());
        });
        // ShowModal() passes on the handler's return value, so 1 means that the key box was
        // unlocked.
        QCOMPARE(dlg.ShowModal(), 1);
        QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("FBCode_save_AutoCode")),
                 QStringLiteral("0"));
    }
    FBCode_save dlg;
    QVERIFY(!dlg.chkAutoCode->isChecked());
    // Numbering is off by now, yet an edit still locks the key, with a message of its own. The two
    // locks are independent.
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("0302")));
    QTest::keyClick(dlg.htField(0)->txtBox(), Qt::Key_Return);
    QCOMPARE(env.messages.last(), QStringLiteral("코드는 수정할 수 없습니다."));
    QCOMPARE(dlg.htField(0)->Text(), QStringLiteral("02"));
    DBTerminate();
}

void TestForms::officeAddContinueEditAndNames()
{
    TestEnv env;
    fixture::open(env);
    // The fixture keeps workplace 1, so a plain INSERT of code 1 would violate the key. Workplace
    // 5 is hidden next and must stay out of the list, its count and the names.
    fixture::exec(QStringLiteral("INSERT OR REPLACE INTO tvoffice (code, name) VALUES (1, '본사'), (5, '폐쇄')"));
    fixture::exec(QStringLiteral("UPDATE tvoffice SET hidden = 1 WHERE code = 5"));
    FBOffice_admin admin;
    QCOMPARE(admin.spList->maxRows(), 1);
    QCOMPARE(admin.lblRecCount->text(), QStringLiteral("1"));
    QString added;
    env.modal.push([&added](QDialog* d) {
        auto* dlg = qobject_cast<FBOffice_save*>(d);
        dlg->chkContinueAdd->setChecked(true);
        dlg->htField(0)->SetText(QStringLiteral("2"));
        dlg->htField(1)->SetText(QStringLiteral("부산"));
        dlg->btnSave_Click();
        dlg->htField(0)->SetText(QStringLiteral("3"));
        dlg->htField(1)->SetText(QStringLiteral("대구"));
        dlg->htField(13)->SetText(QStringLiteral("O'k"));
        dlg->btnSave_Click();
        added = dlg->AddedRec();
        return 1;
    });
    admin.btnAdd_Click();
    // AddedRec() holds only the last save: code and name, parted by a null character.
    QCOMPARE(added, QStringLiteral("3") + QChar(0) + QStringLiteral("대구"));
    QCOMPARE(admin.spList->maxRows(), 3);
    QCOMPARE(admin.lblRecCount->text(), QStringLiteral("3"));
    QCOMPARE(admin.spList->text(3, 3), QStringLiteral("O'k"));
    // Unlike the base codes, the workplace names are up to date while the list is still open.
    QCOMPARE(g_sOfficeName[2], QStringLiteral("부산"));
    QCOMPARE(g_sOfficeName[3], QStringLiteral("대구"));
    QVERIFY(g_sOfficeName[5].isEmpty());

    admin.spList->setActiveCell(1, 2);
    bool closed = false;
    env.modal.push([&closed](QDialog* d) {
        auto* dlg = qobject_cast<FBOffice_save*>(d);
        if (dlg->windowTitle() != QStringLiteral("사무실 - 『수정』")) return 0;
        dlg->htField(1)->SetText(QStringLiteral("부산지점"));
        dlg->chkHidden->setChecked(true);
        dlg->btnSave_Click();
        closed = dlg->result() == QDialog::Accepted;
        return dlg->result();
    });
    admin.btnEdit_Click();
    QVERIFY(closed);
    QCOMPARE(admin.spList->text(2, 2), QStringLiteral("부산지점"));
    // A workplace hidden by an edit keeps its row for now, in red, but its name leaves the cache
    // at once.
    QCOMPARE(admin.spList->sheet()->foreColor(2, 2), QColor(255, 0, 0));
    QVERIFY(g_sOfficeName[2].isEmpty());
    DBTerminate();
}

void TestForms::storedValuesKept_data()
{
    QTest::addColumn<bool>("office");     // the workplace dialog, else the base-code one
    QTest::addColumn<QString>("column");  // the one field the user changes
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("saved");   // that column afterwards, as quote() gives it
    // The closed mark is stored as 2, which a check box can only show as ticked; changing the
    // remark must not turn it into 1.
    QTest::newRow("workplace: closed as 2, 비고 changed") << true << "bigo" << "이전" << "'이전'";
    QTest::newRow("base code: a note the dialog does not show") << false << "name" << "혼인" << "'혼인'";
}

// Saving keeps every stored value the user did not change, also where its
// control cannot show it as it is.
void TestForms::storedValuesKept()
{
    QFETCH(bool, office);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    TestEnv env;
    fixture::open(env);
    // An older version closed a workplace with another number than 1.
    fixture::exec(QStringLiteral("INSERT INTO tvoffice (code, name, bigo, hidden) VALUES (2, '부산', '', 2)"));
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name, bigo) VALUES ('0702', '결혼', '메모')"));
    const QString table = office ? QStringLiteral("tvoffice") : QStringLiteral("tvcode");
    const QString key = office ? QStringLiteral("2") : QStringLiteral("0702");
    // The casts give both branches the common base type, which the conditional operator needs
    // here.
    std::unique_ptr<RecordDialog> dlg(office ? static_cast<RecordDialog*>(new FBOffice_save)
                                             : static_cast<RecordDialog*>(new FBCode_save));
    storedrow::checkOneChangeSaved(*dlg, env.messages, table, QStringLiteral("code = ?"), {key}, key, column, value,
                                   saved);
    // The dialog goes before its database connection is closed.
    dlg.reset();
    DBTerminate();
}

void TestForms::officeLeaveCheckBeforeSave()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvoffice (code, name) VALUES (2, '부산')"));
    FBOffice_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    dlg.htField(0)->SetText(QStringLiteral("2"));
    dlg.htField(0)->txtBox()->setFocus();
    // F2 runs the leave check of the focused field first, as the save button does.
    QTest::keyClick(dlg.htField(0)->txtBox(), Qt::Key_F2);
    // Exactly one message shows that the save did not go on after the failed leave check; the
    // missing name would otherwise have been open to complaint too.
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.last(), QStringLiteral("『2』는 이미 존재하는 사무실코드입니다."));
    QVERIFY(env.notice.shown.isEmpty());
    // Code 0 counts as missing.
    dlg.htField(0)->SetText(QStringLiteral("0"));
    QVERIFY(!dlg.btnSave_Click());
    QCOMPARE(env.messages.last(), QStringLiteral("[코드]은(는) 필수 입력 사항입니다."));
    QCOMPARE(fixture::count(QStringLiteral("tvoffice")), 2);
    // F2 from another box saves.
    dlg.htField(0)->SetText(QStringLiteral("3"));
    dlg.htField(1)->SetText(QStringLiteral("대전"));
    dlg.htField(1)->txtBox()->setFocus();
    QTest::keyClick(dlg.htField(1)->txtBox(), Qt::Key_F2);
    QCOMPARE(env.notice.shown, QStringList{QStringLiteral("자료가 저장되었습니다.")});
    QCOMPARE(fixture::count(QStringLiteral("tvoffice")), 3);
    DBTerminate();
}

void TestForms::officeDeleteInUse()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT OR REPLACE INTO tvoffice (code, name) VALUES (1, '본사'), (2, '부산')"));
    fixture::exec(QStringLiteral("INSERT INTO delcar (tvocode) VALUES (1)"));
    // Fills the name cache first. Otherwise the name of workplace 2 could be empty already and the
    // last check would prove nothing.
    LoadOfficeNames();
    FBOffice_admin admin;
    admin.spList->setActiveCell(1, 1);
    admin.btnDel_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("해당 데이터가 「차량」에서 사용중이기 때문에 삭제할 수 없습니다."));
    QCOMPARE(admin.spList->maxRows(), 2);
    admin.spList->setActiveCell(1, 2);
    admin.btnDel_Click();
    QCOMPARE(admin.spList->maxRows(), 1);
    QCOMPARE(admin.lblRecCount->text(), QStringLiteral("1"));
    QVERIFY(g_sOfficeName[2].isEmpty());
    DBTerminate();
}

void TestForms::dialogNeedsOwnerRight()
{
    TestEnv env;
    fixture::open(env);
    // Replaces the user 00 set by the fixture with one who has no menu rights yet.
    g_sUserCode = QStringLiteral("05");
    {
        FBOffice_save dlg;
        QVERIFY(!dlg.SetFormMode(fmNew, nullptr, {}));
        QCOMPARE(env.messages.last(), QStringLiteral("해당메뉴[[토반]근무지코드 관리] 사용권한이 없습니다."));
        // A dialog whose SetFormMode() was refused does not open even if the caller ignores the
        // refusal.
        QCOMPARE(dlg.ShowModal(), 0);
        QVERIFY(env.modal.opened.isEmpty());
    }
    {
        // Its own list form opens it without a further check.
        FBOffice_admin admin;
        FBOffice_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, &admin, {}));
    }
    // The right is looked up under the list form's menu name, not the dialog's: menu 7 carries
    // that name, and priv_menu links it to user 05.
    fixture::exec(QStringLiteral("INSERT INTO app_menu (menuid, menuname, bigo) VALUES (7, 'FBOFFICE_ADMIN', 'x')"));
    fixture::exec(QStringLiteral("INSERT INTO local_user (code, name, loginid) VALUES ('05', '김', 'KIM')"));
    fixture::exec(QStringLiteral("INSERT INTO priv_menu (menuid, ucode) VALUES (7, '05')"));
    FBOffice_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    DBTerminate();
}

// Another PC saving while the code list reads: its box says so, nothing is
// reported as not found.
void TestForms::busyCodeListFindsNothing()
{
    TestEnv env;
    fixture::open(env);
    FBCode_admin admin;
    admin.show();
    // The code table is empty, so opening the list may already have reported something. Only what
    // the locked read says is to be counted.
    env.notice.shown.clear();
    env.messages.shown.clear();
    {
        // The block ends the lock before DBTerminate(). held() is checked because without the lock
        // the read would succeed and the test would miss its case.
        OtherPcLock other;
        QVERIFY(other.held());
        admin.Refresh_Sheet();
    }
    QCOMPARE(env.messages.shown.size(), 2);
    QVERIFY(env.notice.shown.isEmpty());
    DBTerminate();
}

void TestForms::emptyOfficeListOpensAdd()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("DELETE FROM tvoffice"));
    FBOffice_admin admin;
    QCOMPARE(admin.lblRecCount->text(), QStringLiteral("0"));
    admin.show();
    // The add dialog opens from the event loop after the window is shown, hence the waiting
    // comparison. No handler is queued, so it closes without adding anything.
    QTRY_COMPARE(env.modal.opened, QStringList{QStringLiteral("FBOffice_save")});
    QCOMPARE(env.notice.shown, QStringList{QStringLiteral("검색된 결과가 없습니다.")});
    // Row 0 stands for no selection; edit and delete each refuse it with their own message.
    admin.spList->setActiveCell(0, 0);
    admin.btnEdit_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("먼저 그리드에서 수정할 자료를 선택하세요."));
    admin.btnDel_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요."));
    admin.close();
    DBTerminate();
}

void TestForms::storedCodeKeptInCombo()
{
    QComboBox cmb;
    cmb.addItems({QStringLiteral("1 초졸"), QStringLiteral("2 중졸")});
    // An item is matched by the code at its start, not by its whole text.
    RecordDialog::ShowStoredCode(&cmb, QStringLiteral("2"));
    QCOMPARE(cmb.currentIndex(), 1);
    // A code dropped from the list stays as it is, never the first item instead.
    RecordDialog::ShowStoredCode(&cmb, QStringLiteral("7"));
    QCOMPARE(cmb.currentText(), QStringLiteral("7 ??"));
    QCOMPARE(cmb.count(), 3);
}

void TestForms::dialogWithoutCaller()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvoffice (code, name) VALUES (4, '광주')"));
    {
        // Closed without saving: nothing added, nothing written.
        FBOffice_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
        dlg.htField(0)->SetText(QStringLiteral("5"));
        dlg.btnClose_Click();
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QVERIFY(dlg.AddedRec().isEmpty());
    }
    {
        // The close button runs the focused field's leave check first.
        FBOffice_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
        dlg.htField(0)->SetText(QStringLiteral("4"));
        dlg.htField(0)->txtBox()->setFocus();
        // -1 is neither Accepted nor Rejected. If it is still there afterwards, the failed leave
        // check stopped the close; a new dialog's result of 0 could not be told from a rejection.
        dlg.setResult(-1);
        dlg.btnClose_Click();
        QCOMPARE(dlg.result(), -1);
        QCOMPARE(env.messages.last(), QStringLiteral("『4』는 이미 존재하는 사무실코드입니다."));
    }
    // Opened by a lookup: saved, no callback, AddedRec readable after the show.
    FBOffice_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    env.modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FBOffice_save*>(d);
        dlg->htField(0)->SetText(QStringLiteral("6"));
        dlg->htField(1)->SetText(QStringLiteral("울산"));
        dlg->btnSave_Click();
        return dlg->result();
    });
    // Without a calling list the first save ends the dialog, although it is in add mode.
    QCOMPARE(dlg.ShowModal(), int(QDialog::Accepted));
    QCOMPARE(dlg.AddedRec(), QStringLiteral("6") + QChar(0) + QStringLiteral("울산"));
    // Finds 6 only, which also confirms that the closed dialog above did not write 5.
    QCOMPARE(fixture::count(QStringLiteral("tvoffice"), QStringLiteral("code IN (5, 6)")), 1);
    DBTerminate();
}

void TestForms::officePrintAndExcel()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT OR REPLACE INTO tvoffice (code, name, bigo) VALUES (1, '본사', '=1+1'), (2, '부산', '')"));
    FBOffice_admin admin;
    QTest::keyClick(&admin, Qt::Key_F8);
    // A count of 1 holds only if the folder has no earlier export in it.
    const QStringList files = QDir(ProgramFolder::file(QStringLiteral("ExpExcel"))).entryList({QStringLiteral("Exp*.xlsx")});
    QCOMPARE(files.size(), 1);
    QTest::keyClick(&admin, Qt::Key_F7);
    QVERIFY(!env.modal.opened.isEmpty());
    DBTerminate();
}

void TestForms::menuOpensTheScreens()
{
    TestEnv env;
    fixture::open(env);
    fixture::exec(QStringLiteral("INSERT INTO tvcode (code, name) VALUES ('121', '맑음')"));
    // The registry is shared by the whole program, so it is emptied before and after to keep
    // entries from passing between tests.
    ClearFormRegistry();
    RegisterBaseDataForms();
    QCOMPARE(RegisteredFormKind(QStringLiteral("FBCode_admin")), FormKind::Modal);
    QCOMPARE(RegisteredFormKind(QStringLiteral("FBOffice_admin")), FormKind::MdiChild);
    // The modal code list; its closing reloads the cache.
    QVERIFY(g_sBaseCode[12][0].isEmpty());
    OpenMenuForm(QStringLiteral("FBCode_admin"));
    QCOMPARE(env.modal.opened, QStringList{QStringLiteral("FBCode_admin")});
    // No handler is queued, so the list closes straight away, and that is enough to load code 121
    // as the first entry of section 12.
    QCOMPARE(g_sBaseCode[12][0], QStringLiteral("1 맑음"));
    ClearFormRegistry();
    DBTerminate();
}

void TestForms::officeWindowsAsDesigned()
{
    TestEnv env;
    fixture::open(env);
    // The list inside the main window: its designed size (wider where its
    // columns need it), centred at the top.
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    // Not deleted here: the subwindow takes the widget over and destroys it with itself.
    auto* admin = new FBOffice_admin;
    QMdiSubWindow* sub = area.addSubWindow(admin);
    sub->show();
    QApplication::processEvents();
    // A twip is 1/1440 inch, so at 96 dpi 15 of them make a pixel and the design is 690 by 605.
    // The area is larger, which leaves room to see the centring.
    const QSize design = listparts::TwipsToPixels(10350, 9075);
    QCOMPARE(sub->height(), design.height());
    QVERIFY(sub->width() >= design.width());
    QCOMPARE(sub->pos(), QPoint((area.viewport()->width() - sub->width()) / 2, 0));
    // The add and the edit dialog alike, at least as designed, the remark box wide.
    FBOffice_save add;
    QVERIFY(add.SetFormMode(fmNew, admin, {}));
    // Shown on the add dialog only, to make sure that this extra box does not make it larger than
    // the edit dialog.
    add.chkContinueAdd->setVisible(true);
    FBOffice_save edit;
    QVERIFY(edit.SetFormMode(fmEdit, admin, QStringLiteral("1")));
    add.show();
    edit.show();
    QCOMPARE(add.size(), edit.size());
    QVERIFY(add.width() >= RecordDialog::TwipsToPixels(QSize(7335, 2025)).width());
    QVERIFY(edit.htField(13)->width() > edit.width() / 2);
    add.hide();
    edit.hide();
    area.closeAllSubWindows();
    DBTerminate();
}

// Supplies main() with the application object the widgets need. The moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestForms)
#include "test_forms.moc"
