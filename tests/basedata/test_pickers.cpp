/*
 * Drives the customer and product pickers, directly and through the lookups SelectCust and
 * SelectProd, with the test answering the dialogs. A lookup takes a single hit at once and opens a
 * picker when there are several. A test that expects a dialog must queue a handler on env.modal
 * beforehand; what the handler returns is the dialog's result. The choices made in a picker are
 * kept as settings and read when the next one is built.
 */
#include "basedataforms.h"
#include "fbcust_sel.h"
#include "fbprod_sel.h"
#include "fixture.h"
#include "frmfindfldlist.h"
#include "lookup.h"
#include "otherpclock.h"
#include "programfolder.h"
#include "spreadgrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>

class TestPickers : public QObject {
    Q_OBJECT
private slots:
    void init();
    void customerLookupOneHitAndChoice();
    void customerNameShownFollowsSetting();
    void customerTelephoneField();
    void productLookup();
    void selectWithoutRow();
    void searchFieldChoiceOpensOnShiftF3();
    void gridRowsWrapAround();
    void failedQueryBoxAfterWait();
    void busySearchIsNoNotFound();

private:
    void fill();
};

// Qt Test calls this before each test. Clearing first leaves a registry with just the base data
// forms, whatever ran earlier.
void TestPickers::init()
{
    ClearLookupRegistry();
    RegisterBaseDataForms();
}

void TestPickers::fill()
{
    fixture::exec(QStringLiteral("INSERT INTO custgroup VALUES ('G1', '운수'), ('G2', '상사')"));
    // C02 has 가 only in its alias, so a search for 가 finds it there and not by company name. C03
    // alone has part 1, and C02 alone a telephone number.
    fixture::exec(QStringLiteral(
        "INSERT INTO customer (code, compname, compalias, part, gcode, hpno) VALUES "
        "('C01', '가나상사(주)', '가나상사', 0, 'G2', ''),"
        "('C02', '다라운수(주)', '가다운수', 0, 'G1', '010-1234-5678'),"
        "('C03', '가마정비', '가마', 1, 'G1', ''),"
        "('C04', '가바유통', '가바', 2, 'G2', '')"));
    fixture::exec(QStringLiteral("INSERT INTO pclass VALUES ('1', '유류')"));
    fixture::exec(QStringLiteral("INSERT INTO product_m (code, code2, name, norm, classcode) VALUES "
                                 "('P01', 'K1', '경유', '20L', '1'), ('P02', 'K2', '휘발유', '', '1')"));
}

void TestPickers::customerLookupOneHitAndChoice()
{
    TestEnv env;
    fixture::open(env);
    fill();
    QString code;
    // One hit is taken at once, the picker never shown.
    QCOMPARE(SelectCust(QStringLiteral("가나"), code, QStringLiteral("0"), nullptr, 2, false), QStringLiteral("가나상사"));
    QCOMPARE(code, QStringLiteral("C01"));
    QVERIFY(env.modal.opened.isEmpty());

    // Several: the picker opens; purchase side = parts 0 and 2, groups by name.
    QStringList listed;
    env.modal.push([&listed](QDialog* d) {
        auto* p = qobject_cast<FBCust_sel*>(d);
        for (int r = 1; r <= p->spList->maxRows(); ++r) listed << p->spList->text(3, r);
        // A lookup with several hits is expected to set ClickFocus on the customer grid; returning
        // 0 otherwise makes the choice below fail.
        if (p->spList->focusPolicy() != Qt::ClickFocus) return 0;
        // Column first, then row, both counted from 1: row 2 is C04.
        p->spList->setActiveCell(3, 2);
        p->btnSel_Click();
        return p->result();
    });
    QCOMPARE(SelectCust(QStringLiteral("가"), code, QStringLiteral("0"), nullptr, 2, false), QStringLiteral("가바"));
    QCOMPARE(code, QStringLiteral("C04"));
    // Group names sort 상사 before 운수, against the order of their codes, so C01 and C04 of G2 come
    // ahead of C02. C03 has part 1 and is left out.
    QCOMPARE(listed, (QStringList{QStringLiteral("C01"), QStringLiteral("C04"), QStringLiteral("C02")}));
    QCOMPARE(env.modal.opened, QStringList{QStringLiteral("FBCust_sel")});

    // Closed without a choice: nothing.
    env.modal.push([](QDialog*) { return 0; });
    // code still holds C04 here; closing has to clear it, or the caller would keep the earlier
    // customer.
    QCOMPARE(SelectCust(QStringLiteral("가"), code, QStringLiteral("0"), nullptr, 2, false), QString());
    QVERIFY(code.isEmpty());
    DBTerminate();
}

void TestPickers::customerNameShownFollowsSetting()
{
    TestEnv env;
    fixture::open(env);
    fill();
    // Saved before the picker is built, because the box takes its state from it then.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("거래처검색_상호명보기"),
                               QStringLiteral("1"));
    {
        FBCust_sel p;
        QVERIFY(p.chkViewCName->isChecked());
        QCOMPARE(p.FindRecords(QStringLiteral("C03"), QStringLiteral("1")), 1);
        QCOMPARE(p.Result(), QStringLiteral("C03") + QChar(0) + QStringLiteral("가마정비"));
        // Toggled while loading (not shown) is not remembered.
        p.chkViewCName->click();
        QCOMPARE(p.Result(), QStringLiteral("C03") + QChar(0) + QStringLiteral("가마정비"));
    }
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("거래처검색_상호명보기")),
             QStringLiteral("1"));
    // Toggled in the shown picker, it is.
    FBCust_sel p;
    // The click is remembered only while the picker is visible, hence show and hide around it. The
    // box starts ticked from the stored 1, so one click stores 0.
    env.modal.push([](QDialog* d) {
        d->show();
        qobject_cast<FBCust_sel*>(d)->chkViewCName->click();
        d->hide();
        return 0;
    });
    seam::modal().exec(&p);
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("거래처검색_상호명보기")),
             QStringLiteral("0"));
    DBTerminate();
}

void TestPickers::customerTelephoneField()
{
    TestEnv env;
    fixture::open(env);
    fill();
    // The telephone field ticked (as the choice window saves it): the typed
    // digits are matched in their dashed form.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("FBCust_sel_4"), QStringLiteral("1"));
    FBCust_sel p;
    // The telephone and three fields that are ticked without a saved setting.
    QCOMPARE(p.findFields().SelCount(), 4);
    QCOMPARE(p.FindRecords(QStringLiteral("01012345678"), QStringLiteral("0")), 1);
    QCOMPARE(p.Result(), QStringLiteral("C02") + QChar(0) + QStringLiteral("가다운수"));
    // A word with LIKE wildcards matches itself only.
    QCOMPARE(p.FindRecords(QStringLiteral("%"), QStringLiteral("0")), 0);
    DBTerminate();
}

void TestPickers::productLookup()
{
    TestEnv env;
    fixture::open(env);
    fill();
    QString code;
    // The standard follows in brackets, 20L giving 경유(20L); P02 has none and comes back as plain
    // 휘발유.
    QCOMPARE(SelectProd(QStringLiteral("경"), code, nullptr, 2, false), QStringLiteral("경유(20L)"));
    QCOMPARE(code, QStringLiteral("P01"));
    QCOMPARE(SelectProd(QStringLiteral("K2"), code, nullptr, 2, false), QStringLiteral("휘발유"));
    QCOMPARE(code, QStringLiteral("P02"));
    FBProd_sel p;
    QCOMPARE(p.FindRecords(QStringLiteral("휘발"), QString()), 1);
    // The parts are code, name and standard. An empty standard still leaves its separator, so the
    // text ends in a NUL.
    QCOMPARE(p.Result(), QStringLiteral("P02") + QChar(0) + QStringLiteral("휘발유") + QChar(0));
    // Several hits keep the grid in the tab order here.
    QCOMPARE(p.FindRecords(QString(), QString()), 2);
    QVERIFY(p.spList->focusPolicy() != Qt::ClickFocus);
    QVERIFY(env.modal.opened.isEmpty());
    DBTerminate();
}

void TestPickers::selectWithoutRow()
{
    TestEnv env;
    fixture::open(env);
    FBProd_sel p;
    QCOMPARE(p.FindRecords(QStringLiteral("없음"), QString()), 0);
    // With no row to take, selecting only warns and Result stays empty.
    p.btnSel_Click();
    QCOMPARE(env.messages.last(), QStringLiteral("리스트에서 자료를 선택하세요."));
    QVERIFY(p.Result().isEmpty());
    p.SearchFromBox();
    QCOMPARE(env.notice.shown.last(), QStringLiteral("검색된 결과가 없습니다."));
    QCOMPARE(env.messages.last(), QStringLiteral("검색된 자료가 없습니다."));
    DBTerminate();
}

void TestPickers::searchFieldChoiceOpensOnShiftF3()
{
    TestEnv env;
    fixture::open(env);
    fill();
    FBProd_sel p;
    // The user clears every field but the standard (규격): the next search uses it alone.
    env.modal.push([](QDialog* d) {
        auto* f = qobject_cast<FrmFindFldList*>(d);
        if (!f) return 0;
        d->show();
        // Fields count from 0, and index 2 is the standard.
        for (int i = 0; i < f->fieldCount(); ++i) f->setFieldTicked(i, i == 2);
        d->hide();
        return 1;
    });
    QTest::keyClick(&p, Qt::Key_F3, Qt::ShiftModifier);
    QCOMPARE(env.modal.opened.size(), 1);
    QCOMPARE(p.findFields().SelCount(), 1);
    QCOMPARE(p.FindRecords(QStringLiteral("20"), QString()), 1);
    // P01 was just found through its standard 20L; its name 경유 no longer finds it, as the name
    // field is off.
    QCOMPARE(p.FindRecords(QStringLiteral("경유"), QString()), 0);
    // Remembered for the next picker.
    FBProd_sel q;
    QCOMPARE(q.findFields().SelCount(), 1);
    DBTerminate();
}

void TestPickers::gridRowsWrapAround()
{
    TestEnv env;
    fixture::open(env);
    fill();
    FBCust_sel p;
    QCOMPARE(p.FindRecords(QString(), QStringLiteral("2")), 4);
    QCOMPARE(p.spList->activeRow(), 1);
    QTest::keyClick(p.spList, Qt::Key_Up);
    QCOMPARE(p.spList->activeRow(), 4);
    QCOMPARE(p.spList->activeCol(), 3);
    QTest::keyClick(p.spList, Qt::Key_Down);
    QCOMPARE(p.spList->activeRow(), 1);
    // Enter on a row selects it.
    QTest::keyClick(p.spList, Qt::Key_Return);
    QCOMPARE(p.result(), int(QDialog::Accepted));
    // The NUL after the code makes this compare the whole code, not just its first characters.
    QVERIFY(p.Result().startsWith(p.spList->text(3, 1) + QChar(0)));
    DBTerminate();
}

// A search whose query fails shows its box once the wait is over.
void TestPickers::failedQueryBoxAfterWait()
{
    TestEnv env;
    fixture::open(env);
    fill();
    FBCust_sel p;
    // Renaming the table makes the query itself fail; FindRecords then returns -1, which keeps
    // failure apart from 0 hits.
    fixture::exec(QStringLiteral("ALTER TABLE customer RENAME TO customer_gone"));
    QCOMPARE(p.FindRecords(QStringLiteral("가"), QStringLiteral("0")), -1);
    QVERIFY(env.messages.saw(QStringLiteral("customer")));
    QVERIFY(!env.messages.anyUnderWaitCursor());
    // The wait cursor has to be taken back on the failure path too.
    QVERIFY(!QApplication::overrideCursor());
    DBTerminate();
}

// Another PC saving while a lookup searches: giving up the wait says so once,
// never that the customer is not registered.
void TestPickers::busySearchIsNoNotFound()
{
    TestEnv env;
    fixture::open(env);
    fill();
    // Locked after fill, which has to write.
    OtherPcLock other;
    QVERIFY(other.held());
    // Filled beforehand to show that giving up the wait clears it. Unlocked, 가나 would hit C01.
    QString code = QStringLiteral("old");
    QCOMPARE(SelectCust(QStringLiteral("가나"), code, QStringLiteral("0"), nullptr, 2, false), QString());
    QVERIFY(code.isEmpty());
    QCOMPARE(env.messages.shown.size(), 2);
    QCOMPARE(env.messages.shown.first().text, DbBusyQuestion(true));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QVERIFY(env.modal.opened.isEmpty());
    // The picker's own search box alike.
    env.messages.shown.clear();
    FBCust_sel p;
    p.txtinput->setText(QStringLiteral("가나"));
    p.SearchFromBox();
    QCOMPARE(env.messages.shown.size(), 2);
    QVERIFY(!env.messages.saw(QStringLiteral("검색된 자료가 없습니다.")));
    // Neither the message nor the notice for an empty result may appear: a search that was given
    // up says nothing about the customer.
    QVERIFY(env.notice.shown.isEmpty());
    DBTerminate();
}

QTEST_MAIN(TestPickers)
#include "test_pickers.moc"
