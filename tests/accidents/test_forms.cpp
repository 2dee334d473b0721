// The accident register's flows, headless: the accident dialog with its
// people grid, the person dialog, the expense view, the list, the reports
// and the rights check of a report row.
#include "exportedsheet.h"
#include "formregistry.h"
#include "listlook.h"
#include "sagoforms.h"
#include "fbsago_admin.h"
#include "fbsago_save.h"
#include "fbsago_submemo.h"
#include "fbsago_subpay2.h"
#include "fbsago_subpeople.h"
#include "fixture.h"
#include "mainwindow.h"
#include "otherpclock.h"
#include "printedpdf.h"
#include "sagoreports.h"
#include "spreadgrid.h"
#include "spreadsheet.h"
#include "storedrow.h"
#include "ucfindbox.h"
#include "zndate.h"
#include "znterm.h"
#include "zntext.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <memory>

namespace {

// The dialog shown and active, as the modal run shows it, so focus moves happen.
bool showActive(QDialog* d)
{
    // Key presses only reach the right control in an active window, so callers verify the result;
    // it is false when the window does not become active in time.
    d->show();
    d->activateWindow();
    return QTest::qWaitForWindowActive(d);
}

// The key goes to the control that holds the focus, not to the window. Events are then processed,
// so a focus move or a dialog closed by the key is done before the caller looks.
void press(QWidget* win, Qt::Key key)
{
    QTest::keyClick(win->focusWidget(), key);
    QApplication::processEvents();
}

// The dialog's own control holding the focus (a box inside a control names the control).
QString focusedName(QWidget* win)
{
    // Climbs from the focused widget to the direct child of the window, so the inner edit of
    // ufDriv reports "ufDriv". Without a focused widget the loop ends on null and the name is
    // empty.
    QWidget* w = win->focusWidget();
    while (w && w->parentWidget() != win) w = w->parentWidget();
    return w ? w->objectName() : QString();
}

// Grid cells count from 1, so the headers at index 0 stay out of the result.
QStringList rowTexts(grid::SpreadGrid* g, int row)
{
    QStringList out;
    for (int c = 1; c <= g->maxCols(); ++c) out << g->text(c, row);
    return out;
}

// Goes down to maxRows, so a total row is part of the text, and an empty cell leaves an empty
// item: ",2026-02-01" starts with a blank first row.
QString column(grid::SpreadGrid* g, int col)
{
    QStringList out;
    for (int r = 1; r <= g->maxRows(); ++r) out << g->text(col, r);
    return out.join(QLatin1Char(','));
}

// A person dialog script: fills the name and saves; the dialog stays open
// while "계속 등록하기" is ticked, so the script closes it.
fake::Modal::Script addPeople(const QStringList& names)
{
    // The names are captured by value, because the script runs later, when the caller's list may
    // be gone.
    return [names](QDialog* d) {
        auto* p = qobject_cast<FBSaGo_subPeople*>(d);
        // A script may be handed some other dialog; it then leaves that one alone and the test's
        // later checks fail.
        if (!p) return 0;
        for (const QString& n : names) {
            p->htField(7)->SetText(n);
            // Stops at the first refused save, so later names are not typed over a person that was
            // not stored.
            if (!p->btnSave_Click()) break;
        }
        return 0;
    };
}

}  // namespace

// init() and cleanup() run around each test function and each of its data rows, so every case
// starts with a new database holding just the two drivers and no accident.
class TestForms : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void driverOnly();
    void withoutDriver();
    void firstPersonStoresAccidentOnce();
    void failedPersonLeavesNoAccident();
    void continueAddingEmptiesPeople();
    void keptListValuesAndLimits();
    void storedValuesKept_data();
    void storedValuesKept();
    void kindsPastTheirListsKept_data();
    void kindsPastTheirListsKept();
    void keptReportKindGoesToNewPerson();
    void laterReadFailsOpensNothing_data();
    void laterReadFailsOpensNothing();
    void editLoadsAndSyncs();
    void remarkLimit();
    void expenseButtonBeforeStore();
    void enterFollowsTheLayout();
    void memoButtonsByKey_data();
    void memoButtonsByKey();
    void peopleGridLetsTabOut_data();
    void peopleGridLetsTabOut();
    void residentNumber_data();
    void residentNumber();
    void sameNamePerAccident();
    void busyPersonSaveSaysNotSaved();
    void untouchedNewPerson();
    void personFinerFigureShown();
    void expenseView();
    void listDeleteWithPersons();
    void listAddPresetsSide();
    void editShowsStoredRows();
    void reportTotalsAndSort();
    void reportFiltersClear();
    void printedSummary_data();
    void printedSummary();
    void peopleReportOpensClickedRow();
    void reportRowNeedsRight();
    void yellowBoxesHighlightReadable_data();
    void yellowBoxesHighlightReadable();
    void editableListsRowsWhole();

    void exportMatchesScreen_data();
    void exportMatchesScreen();
private:
    // Owned by init() and cleanup(). It also carries what the program showed: message boxes,
    // notices and opened dialogs, which the tests script and inspect.
    TestEnv* env = nullptr;
};

void TestForms::init()
{
    // The environment has to exist before the database is opened in it.
    env = new TestEnv;
    afix::open(*env);
}

void TestForms::cleanup()
{
    // The connection is closed first, while the environment that the database was opened in still
    // exists.
    afix::close();
    delete env;
}

// Saves an accident with nothing but a driver and a preset side, then reads the row to check the
// defaults of the fields left alone.
void TestForms::driverOnly()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("2")));
    QCOMPARE(dlg.cmbField(1)->currentIndex(), 1);  // the list's "2 피해" preset
    // The lookup by code sets the driver; DispUserDetails() then brings in his details, the
    // workplace among them.
    dlg.ufDriv->FindName(QStringLiteral("0002"));
    dlg.DispUserDetails();
    QCOMPARE(dlg.cmbAreaPart->currentData().toLongLong(), 2);  // the driver's workplace
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 1);
    const QString row = afix::value(QStringLiteral(
        "SELECT ucode || '|' || tvocode || '|' || type1 || '|' || type2 || '|' || type3 || '|' || roadtype || '|' ||"
        " writer || '|' || regdate || '|' || weather || '|' || jong || '|' || carno FROM tvsago_mast"));
    // Driver 0002, his office 2, report kind 1, the preset side 2, accident kind 1, road kind 1,
    // the user code 00 set by the fixture and the registration date; weather, jong and carno stay
    // empty texts, since a NULL would make the whole concatenation NULL.
    QCOMPARE(row, QStringLiteral("0002|2|1|2|1|1|00|2026-12-14|||"));
    // The zero character ends the number, so a record of accident 10 would not pass for accident
    // 1.
    QVERIFY(dlg.AddedRec().startsWith(dlg.lblNo->text() + QChar(0)));
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료가 저장되었습니다.")));
}

void TestForms::withoutDriver()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    QCOMPARE(dlg.cmbField(1)->currentIndex(), 0);
    // SetText() only puts a name in the box; it takes a lookup such as FindName() to give the
    // driver a code, and the save insists on the code.
    dlg.ufDriv->SetText(QStringLiteral("김운전"));  // typed, not looked up
    QVERIFY(!dlg.btnSave_Click());
    QVERIFY(env->messages.saw(QStringLiteral("사원번호를 입력하지 않았습니다.(사원입력후 엔터를 치세요.)")));
    QCOMPARE(env->messages.shown.last().title, QStringLiteral("필수입력"));
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 0);
    // Adding a person asks for the driver first and opens nothing.
    dlg.btnDtlAdd_Click();
    // The missing driver stops the add before a person dialog is made, so the list of opened
    // dialogs stays empty.
    QVERIFY(env->modal.opened.isEmpty());
}

// A person needs the number of a stored accident, so the first person saved from a new accident
// stores the accident as well. The test checks that this happens once, however many persons and
// saves follow.
void TestForms::firstPersonStoresAccidentOnce()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    dlg.ufDriv->FindName(QStringLiteral("0001"));
    dlg.cmbField(0)->setCurrentIndex(1);  // 미신고
    int report = -1, side = -1;
    bool continuing = false;
    // The script runs inside btnDtlAdd_Click(), so the locals captured by reference are still
    // alive. It notes the presets before it adds anyone, because saving may change the dialog's
    // fields.
    env->modal.push([&](QDialog* d) {
        auto* p = qobject_cast<FBSaGo_subPeople*>(d);
        if (!p) return 0;
        report = p->cmbField(0)->currentIndex();
        side = p->cmbField(1)->currentIndex();
        continuing = p->chkContinueAdd->isChecked();
        // Hands the same dialog on to the common script, which saves two persons in one opening.
        return addPeople({QStringLiteral("갑"), QStringLiteral("을")})(d);
    });
    dlg.btnDtlAdd_Click();
    // 신고구분 copied, the opposite side preset, continue-adding ticked.
    QCOMPARE(report, 1);
    QCOMPARE(side, 1);
    QVERIFY(continuing);
    // From here the dialog counts as stored and carries the real number, although its own save
    // button was not pressed.
    QVERIFY(dlg.Stored());
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 1);
    const qint64 mno = dlg.AccidentNo();
    QCOMPARE(dlg.lblNo->text(), QString::number(mno));
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {mno}), 2);
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("갑,을"));
    // A second add updates the stored accident instead of inserting another.
    dlg.htField(3)->SetText(QStringLiteral("사거리"));
    env->modal.push(addPeople({QStringLiteral("병")}));
    dlg.btnDtlAdd_Click();
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 1);
    QCOMPARE(afix::value(QStringLiteral("SELECT place FROM tvsago_mast")), QStringLiteral("사거리"));
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("갑,을,병"));
    // Saving now updates too.
    QVERIFY(dlg.btnSave_Click());
    // Three routes have stored the accident by now: the first person, the second add and the save
    // button. There is still one row.
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 1);
}

void TestForms::failedPersonLeavesNoAccident()
{
    // The trigger makes each insert of a person fail while inserts into tvsago_mast still work, so
    // an accident left behind alone would show up in the count.
    afix::exec(QStringLiteral(
        "CREATE TRIGGER no_people BEFORE INSERT ON tvsago_people BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    dlg.ufDriv->FindName(QStringLiteral("0001"));
    env->modal.push(addPeople({QStringLiteral("갑")}));
    dlg.btnDtlAdd_Click();
    // The accident insert must not outlive the failed person: both tables are empty, and the
    // dialog is back to unstored with the number 0.
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 0);
    QCOMPARE(afix::count(QStringLiteral("tvsago_people")), 0);
    QVERIFY(!dlg.Stored());
    QCOMPARE(dlg.lblNo->text(), QStringLiteral("0"));
    // Closing the person dialog without a save stores no accident either.
    env->modal.push([](QDialog*) { return 0; });
    dlg.btnDtlAdd_Click();
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 0);
    // The accident is then saved normally, once.
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 1);
}

void TestForms::continueAddingEmptiesPeople()
{
    // Someone else's accident and person are stored beforehand, so a dialog that lost its own
    // number and reached for other rows would be noticed.
    const qint64 other = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-01-01"));
    const qint64 otherSeq = afix::person(other, QStringLiteral("남의사람"));
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    // The dialog is opened directly here and not from the list, so the test shows the check box
    // itself.
    dlg.chkContinueAdd->setVisible(true);
    dlg.chkContinueAdd->setChecked(true);
    dlg.ufDriv->FindName(QStringLiteral("0001"));
    env->modal.push(addPeople({QStringLiteral("갑")}));
    dlg.btnDtlAdd_Click();
    dlg.txtSub(0)->setPlainText(QStringLiteral("개요"));
    // With the box ticked, the save stores the accident and then returns the dialog to a new
    // record: mode fmNew, number 0, no persons and an empty outline.
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(dlg.Mode(), int(fmNew));
    QCOMPARE(dlg.lblNo->text(), QStringLiteral("0"));
    QCOMPARE(dlg.spList->maxRows(), 0);
    QVERIFY(dlg.txtSub(0)->toPlainText().isEmpty());
    QCOMPARE(dlg.ufDriv->code(), QStringLiteral("0001"));  // the driver stays
    // Nothing of another accident can be edited or deleted from the new one.
    dlg.btnDtlDel_Click();
    QVERIFY(env->messages.saw(QStringLiteral("먼저 그리드에서 삭제할 자료를 선택하세요.")));
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("seq = ?"), {otherSeq}), 1);
    // The next save inserts a new accident.
    QVERIFY(dlg.btnSave_Click());
    // One accident made by the fixture, one from the first save and one from the second.
    QCOMPARE(afix::count(QStringLiteral("tvsago_mast")), 3);
}

// Covers texts outside the editable lists, an office and a code outside the fixed lists, and the
// length limits of typed texts. The values are written by SQL, since the dialog may not offer
// them.
void TestForms::keptListValuesAndLimits()
{
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::exec(QStringLiteral("UPDATE tvsago_mast SET weather = '황사', roaddesc = '터널', law = '졸음', jong = '기타사고',"
                              " carmaker = '옛제작사', cargroup = '중형' WHERE mno = ?"),
               {mno});
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    QVERIFY(!dlg.LoadFailed());
    QCOMPARE(dlg.cmbField(7)->currentText(), QStringLiteral("황사"));
    QCOMPARE(dlg.cmbField(4)->currentText(), QStringLiteral("터널"));
    QCOMPARE(dlg.cmbField(5)->currentText(), QStringLiteral("졸음"));
    QVERIFY(dlg.btnSave_Click());
    // Six columns joined in a fixed order, so a value that got lost or swapped changes the text.
    QCOMPARE(afix::value(QStringLiteral("SELECT weather || roaddesc || law || jong || carmaker || cargroup FROM tvsago_mast"
                                        " WHERE mno = ?"),
                         {mno}),
             QStringLiteral("황사터널졸음기타사고옛제작사중형"));
    // A workplace no longer offered by the list is shown and saved back as stored.
    afix::exec(QStringLiteral("INSERT INTO tvoffice (code, name) VALUES (9, '폐업지')"));
    // Office 9 was added after the fixture loaded the office names, so the dialog has no item for
    // it.
    afix::exec(QStringLiteral("UPDATE tvsago_mast SET tvocode = 9 WHERE mno = ?"), {mno});
    {
        // A block of its own, so this dialog is gone before the next one is made.
        FBSaGo_save kept;
        QVERIFY(kept.SetFormMode(fmEdit, nullptr, QString::number(mno)));
        QVERIFY(!kept.LoadFailed());
        QCOMPARE(kept.cmbAreaPart->currentText(), QStringLiteral("9 ??"));
        QVERIFY(kept.btnSave_Click());
        QCOMPARE(afix::value(QStringLiteral("SELECT tvocode FROM tvsago_mast WHERE mno = ?"), {mno}), QStringLiteral("9"));
    }
    // Typed texts never outgrow their columns.
    FBSaGo_save fresh;
    // These figures cap what can be typed, so a text cannot be longer than the column it is saved
    // to.
    QCOMPARE(fresh.cmbField(7)->lineEdit()->maxLength(), 30);
    QCOMPARE(fresh.cmbField(4)->lineEdit()->maxLength(), 30);
    QCOMPARE(fresh.cmbField(5)->lineEdit()->maxLength(), 20);
    QCOMPARE(fresh.cmbField(3)->lineEdit()->maxLength(), 20);
    QCOMPARE(fresh.ufCar->txtName()->maxLength(), 20);
    // A stored value past a fixed list: shown as it stands, the record saved with it.
    afix::exec(QStringLiteral("UPDATE tvsago_mast SET type3 = '9' WHERE mno = ?"), {mno});
    FBSaGo_save past;
    QVERIFY(past.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    QVERIFY(!past.LoadFailed());
    QCOMPARE(past.cmbField(2)->currentText(), QStringLiteral("9 ??"));
    // Saves without touching the list, so the 9 has to come from what was loaded.
    QVERIFY(past.btnSave_Click());
    QCOMPARE(afix::value(QStringLiteral("SELECT type3 FROM tvsago_mast WHERE mno = ?"), {mno}), QStringLiteral("9"));
}

// Each row stores values its dialog cannot show properly, names the one field to change and gives
// the result expected for it. The stored text is pasted into an UPDATE, so it must be valid SQL.
void TestForms::storedValuesKept_data()
{
    QTest::addColumn<bool>("person");     // the person dialog, else the accident's
    QTest::addColumn<QString>("stored");  // the row's values as an UPDATE sets them
    QTest::addColumn<QString>("column");  // the one field the user changes
    QTest::addColumn<QString>("value");
    // As quote() writes a text in quotes, '2' as text differs from a number 2.
    QTest::addColumn<QString>("saved");   // that column afterwards, as quote() gives it
    // A year without month and day, and empty codes where the lists expect one.
    const QString accident = QStringLiteral("caryear = '2018', type1 = '', roadtype = '', weather = ''");
    QTest::newRow("accident: a year, empty lists, 비고 changed") << false << accident << "bigo" << "점검" << "'점검'";
    // The eight digits typed become a full date, 20180301 to 2018-03-01, which replaces the bare
    // year.
    QTest::newRow("accident: the year made a date") << false << accident << "caryear" << "20180301" << "'2018-03-01'";
    QTest::newRow("accident: an empty report kind chosen") << false << accident << "type1" << "2" << "'2'";
    const QString past = QStringLiteral("type1 = '9', type2 = '9', type3 = '9', roadtype = '9'");
    QTest::newRow("accident: kinds past their lists, 비고 changed") << false << past << "bigo" << "점검" << "'점검'";
    QTest::newRow("accident: a kept report kind changed") << false << past << "type1" << "2" << "'2'";
    // Here two date fields hold bare years, 1999 and 2020, and three lists have an empty code.
    const QString person = QStringLiteral("type1 = '', sex = '', injury = '', caryear = '1999', dmenddate = '2020'");
    QTest::newRow("person: years, empty lists, 참고사항 changed") << true << person << "bigo" << "메모" << "'메모'";
    // The value column names the item as the list shows it, while the code behind it is saved: 중상
    // becomes '2', and 경상 further down becomes '1'.
    QTest::newRow("person: an empty injury chosen") << true << person << "injury" << "중상" << "'2'";
    // An age of 12.5 is finer than a whole number, so it would change if the save rewrote it from
    // a rounded display.
    const QString pastPerson = QStringLiteral("type1 = '9', type2 = '9', sex = '9', injury = '9', age = 12.5");
    QTest::newRow("person: kinds past their lists, a finer age, 참고사항 changed")
        << true << pastPerson << "bigo" << "메모" << "'메모'";
    QTest::newRow("person: a kept injury changed") << true << pastPerson << "injury" << "경상" << "'1'";
}

// Saving keeps every stored value the user did not change, also where its
// control cannot show it as it is; a changed control saves its new value.
void TestForms::storedValuesKept()
{
    QFETCH(bool, person);
    QFETCH(QString, stored);
    QFETCH(QString, column);
    QFETCH(QString, value);
    QFETCH(QString, saved);
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    // A person is found by its own seq, an accident by its mno; the same key later opens the
    // dialog.
    const qint64 key = person ? afix::person(mno, QStringLiteral("갑")) : mno;
    const QString table = person ? QStringLiteral("tvsago_people") : QStringLiteral("tvsago_mast");
    const QString where = person ? QStringLiteral("seq = ?") : QStringLiteral("mno = ?");
    // Table, column and condition are joined into the text because SQL parameters can only stand
    // for values; the key itself is bound.
    afix::exec(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + stored + QStringLiteral(" WHERE ") + where,
               {key});
    // Both branches are cast to the common base, since a conditional expression cannot combine two
    // unrelated pointer types.
    std::unique_ptr<RecordDialog> dlg(person ? static_cast<RecordDialog*>(new FBSaGo_subPeople)
                                             : static_cast<RecordDialog*>(new FBSaGo_save));
    // The shared check opens the record, changes the one field and saves; it needs the key both as
    // an SQL value and as the text SetFormMode() takes.
    storedrow::checkOneChangeSaved(*dlg, env->messages, table, where, {key}, QString::number(key), column, value, saved);
}

// The first column holds the object name of a list and a key, separated by a blank, which the test
// splits again.
void TestForms::kindsPastTheirListsKept_data()
{
    QTest::addColumn<QString>("by");     // the list changed by key ("" none), and the key
    QTest::addColumn<QString>("saved");  // type1, type2, type3, roadtype afterwards
    QTest::newRow("nothing changed") << QString() << "9|9|9|9";
    QTest::newRow("가해구분 by Up") << "cmbField_1 Up" << "9|2|9|9";
    QTest::newRow("사고구분 by Home") << "cmbField_2 Home" << "9|9|1|9";
    QTest::newRow("도로 by Up") << "cmbField_8 Up" << "9|9|9|2";
}

// An accident whose 신고구분, 가해구분, 사고구분 and road kind are each '9'
// (no item of their lists) opens with no box and can be saved; each list
// shows "9 ??" and saves 9 back unless the clerk picks another item.
void TestForms::kindsPastTheirListsKept()
{
    QFETCH(QString, by);
    QFETCH(QString, saved);
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"), QStringLiteral("9"),
                                      QStringLiteral("9"), QStringLiteral("9"));
    afix::exec(QStringLiteral("UPDATE tvsago_mast SET roadtype = '9' WHERE mno = ?"), {mno});
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    // The load itself must not complain about the four values.
    QVERIFY(env->messages.shown.isEmpty());
    QVERIFY(!dlg.LoadFailed());
    QVERIFY(dlg.btnSave->isEnabled());
    // The indexes belong to the lists for type1, type2, type3 and roadtype, in the order in which
    // the saved text joins them.
    for (int i : {0, 1, 2, 8}) QCOMPARE(dlg.cmbField(i)->currentText(), QStringLiteral("9 ??"));
    QVERIFY(showActive(&dlg));
    // The first data row skips this, so there the save must return all four values unchanged.
    if (!by.isEmpty()) {
        const QStringList parts = by.split(QLatin1Char(' '));
        auto* list = dlg.findChild<QComboBox*>(parts[0]);
        // A wrong object name in the data fails here and not through a null pointer below.
        QVERIFY(list);
        list->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        press(&dlg, parts[1] == QLatin1String("Up") ? Qt::Key_Up : Qt::Key_Home);
    }
    // F2 saves, and it does so from whichever control has the focus.
    press(&dlg, Qt::Key_F2);
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(afix::value(QStringLiteral("SELECT type1 || '|' || type2 || '|' || type3 || '|' || roadtype"
                                        " FROM tvsago_mast WHERE mno = ?"),
                         {mno}),
             saved);
}

// A person added to an accident whose 신고구분 is kept as stored takes that
// value, shown as the accident shows it.
void TestForms::keptReportKindGoesToNewPerson()
{
    // Only the report kind is '9'; side and accident kind keep the fixture's defaults.
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"), QStringLiteral("9"));
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    QString report;
    env->modal.push([&](QDialog* d) {
        auto* p = qobject_cast<FBSaGo_subPeople*>(d);
        if (!p) return 0;
        report = p->cmbField(0)->currentText();
        return addPeople({QStringLiteral("갑")})(d);
    });
    // The accident is stored already, so this opens the person dialog, which the script reads and
    // saves.
    dlg.btnDtlAdd_Click();
    QCOMPARE(report, QStringLiteral("9 ??"));
    QCOMPARE(afix::value(QStringLiteral("SELECT type1 FROM tvsago_people WHERE mno = ?"), {mno}), QStringLiteral("9"));
}

// The two tables are read at different points of the load, the persons and the driver, so a
// failure is tried at each.
void TestForms::laterReadFailsOpensNothing_data()
{
    QTest::addColumn<QString>("table");  // made unreadable after the accident's own row was read
    QTest::newRow("the persons") << QStringLiteral("tvsago_people");
    QTest::newRow("the driver") << QStringLiteral("tvinsa_mast");
}

// The accident's own row read, a later read of its load (the driver's name
// and details, the persons) fails: its box is shown and the dialog does not
// open, half filled.
void TestForms::laterReadFailsOpensNothing()
{
    QFETCH(QString, table);
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(mno, QStringLiteral("갑"));
    // Renaming the table makes each later query on it fail, while the row in tvsago_mast stays
    // readable. The data are inserted beforehand for that reason.
    afix::exec(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO ") + table + QStringLiteral("_gone"));
    FBSaGo_save dlg;
    QVERIFY(!dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    // The database's error text names the table it could not find, so the box can be recognised by
    // that name.
    QVERIFY(env->messages.saw(table));
    // Even a caller that ignored the false from SetFormMode() gets no window: ShowModal() returns
    // 0 without opening one.
    QCOMPARE(dlg.ShowModal(), 0);
    QVERIFY(env->modal.opened.isEmpty());
}

// Follows one stored accident through load, edit and delete of its persons, a delete that meets a
// locked database, and the expense view, checking the grid against the table in between.
void TestForms::editLoadsAndSyncs()
{
    // The accident is given office 1 although driver 0002 belongs to office 2, so the workplace
    // check below can tell the two apart.
    const qint64 mno = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-01-02"), QStringLiteral("2"),
                                      QStringLiteral("2"), QStringLiteral("3"), 1);
    afix::person(mno, QStringLiteral("갑"));
    afix::person(mno, QStringLiteral("을"));
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("교통사고 - 『수정』"));
    QCOMPARE(dlg.ufDriv->Text(), QStringLiteral("이기사"));
    // The accident's own workplace wins over the driver's present one.
    QCOMPARE(dlg.cmbAreaPart->currentData().toLongLong(), 1);
    // Code '3' is the third item, at index 2.
    QCOMPARE(dlg.cmbField(2)->currentIndex(), 2);
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("갑,을"));
    // Editing a person rewrites its row; deleting removes it.
    dlg.spList->setActiveCell(1, 2);
    env->modal.push([](QDialog* d) {
        auto* p = qobject_cast<FBSaGo_subPeople*>(d);
        if (!p) return 0;
        p->htField(7)->SetText(QStringLiteral("을수정"));
        p->btnSave_Click();
        return 1;
    });
    dlg.btnDtlEdit_Click();
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("갑,을수정"));
    dlg.spList->setActiveCell(1, 1);
    dlg.btnDtlDel_Click();
    // Row 1 is removed from the grid and the edited person moves up without being lost.
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("을수정"));
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {mno}), 1);
    {
        // Another PC saving: the question, the wait, and one word why.
        OtherPcLock other;
        QVERIFY(other.held());
        // Earlier boxes are dropped, so the count below covers this one delete.
        env->messages.shown.clear();
        dlg.btnDtlDel_Click();
        // The box asking whether to delete, the one asking about the wait, and the one giving the
        // reason: no second error box follows.
        QCOMPARE(env->messages.shown.size(), 3);
        QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    }
    // A delete that failed in the database must leave the row in the grid as well.
    QCOMPARE(column(dlg.spList, 1), QStringLiteral("을수정"));
    dlg.btnDetailType2_Click();
    // This accident has persons stored, so the view opens; expenseButtonBeforeStore checks the
    // same button without them.
    QVERIFY(env->modal.opened.contains(QStringLiteral("FBSaGo_subPay2")));
}

// The remark dialog accepts a long text, but only 250 of the 300 characters reach the accident's
// remark box.
void TestForms::remarkLimit()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    env->modal.push([](QDialog* d) {
        auto* m = qobject_cast<FBSaGo_subMemo*>(d);
        if (!m) return 0;
        m->txtMemo->setPlainText(QString(300, QLatin1Char('x')));
        // A real click, so the connection of the button is tested too and not just its handler.
        m->btnOK->click();
        return 1;
    });
    dlg.btnbigo_Click();
    QCOMPARE(dlg.txtBigo->toPlainText().size(), 250);
}

// An accident that is not stored has no number to look up expenses by, so the button gives a
// message and opens no view.
void TestForms::expenseButtonBeforeStore()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    dlg.btnDetailType2_Click();
    QVERIFY(env->messages.saw(QStringLiteral("입력된 지출내용 자료가 없습니다.")));
    QVERIFY(env->modal.opened.isEmpty());
}

// Enter (Tab in the two memo boxes, which take Enter as a line break) visits
// every field row by row, left to right, the buttons under 발생개요 included.
void TestForms::enterFollowsTheLayout()
{
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    dlg.ufDriv->FindName(QStringLiteral("0001"));   // a found driver only moves on
    dlg.ufCar->Setcode(QStringLiteral("1"));
    QVERIFY(showActive(&dlg));
    // The walk starts at the side list, the first field of the layout.
    dlg.cmbField(1)->setFocus();
    QApplication::processEvents();
    // Object names in the order they should be reached; a control moved in the layout needs the
    // matching move here.
    const QStringList expected = {
        QStringLiteral("cmbField_1"), QStringLiteral("ufDriv"),     QStringLiteral("cmbAreaPart"), QStringLiteral("cmbField_0"),
        QStringLiteral("hdField_0"),  QStringLiteral("htField_8"),  QStringLiteral("cmbField_7"),  QStringLiteral("cmbField_4"),
        QStringLiteral("cmbField_8"), QStringLiteral("ufCar"),      QStringLiteral("htField_1"),   QStringLiteral("htField_2"),
        QStringLiteral("hdField_1"),  QStringLiteral("htField_0"),  QStringLiteral("htField_3"),   QStringLiteral("cmbField_5"),
        QStringLiteral("cmbField_3"), QStringLiteral("cmbField_2"), QStringLiteral("htField_6"),   QStringLiteral("txtSub_0"),
        QStringLiteral("btnbigo"),    QStringLiteral("btnDetailType2"), QStringLiteral("txtSub_1")};
    // The starting control counts as the first stop, so the loop begins with the second.
    QStringList reached{focusedName(&dlg)};
    for (int i = 1; i < expected.size(); ++i) {
        // Enter would add a line in a memo box and press a button, which could open a dialog in
        // the middle of the walk. Tab only moves on.
        const bool memo = qobject_cast<QPlainTextEdit*>(dlg.focusWidget());
        const bool button = qobject_cast<QPushButton*>(dlg.focusWidget());
        press(&dlg, memo || button ? Qt::Key_Tab : Qt::Key_Return);
        reached << focusedName(&dlg);
    }
    // The lists are compared at the end, so a failure names the first stop that differs.
    QCOMPARE(reached, expected);
    dlg.hide();
}

// Both keys are listed because a plain Qt push button reacts to Space, while Enter needs support
// from the dialog or the button.
void TestForms::memoButtonsByKey_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::newRow("Enter") << Qt::Key_Return;
    QTest::newRow("Space") << Qt::Key_Space;
}

// The remark and expense buttons press by key once Tab reaches them.
void TestForms::memoButtonsByKey()
{
    QFETCH(Qt::Key, key);
    FBSaGo_save dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, QStringLiteral("0")));
    QVERIFY(showActive(&dlg));
    dlg.txtSub(0)->setFocus();
    // Starts from the outline box, where Tab leaves the field instead of typing a tab character.
    press(&dlg, Qt::Key_Tab);
    QCOMPARE(dlg.focusWidget(), dlg.btnbigo);
    // The script closes the memo at once with 0, as if cancelled; the test only asks whether it
    // opened.
    env->modal.push([](QDialog* d) { return qobject_cast<FBSaGo_subMemo*>(d) ? 0 : 1; });
    press(&dlg, key);
    QVERIFY(env->modal.opened.contains(QStringLiteral("FBSaGo_subMemo")));
    // After the memo closes, the focus must be back on its button, otherwise this Tab would not
    // arrive at the expense button.
    press(&dlg, Qt::Key_Tab);
    QCOMPARE(dlg.focusWidget(), dlg.btnDetailType2);
    press(&dlg, key);
    // No expense exists for the new accident, so the message proves that the key pressed the
    // button.
    QVERIFY(env->messages.saw(QStringLiteral("입력된 지출내용 자료가 없습니다.")));
    dlg.hide();
}

// The grid has four columns and the test stores two persons, so the cell at column 4, row 2 is the
// last one and column 1, row 1 the first.
void TestForms::peopleGridLetsTabOut_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("reached");  // "" the dialog closed
    QTest::addColumn<bool>("mdi");   // opened from a window of the main window, as the list opens it
    // The grid closes the dialog's chain: after it the first field, before it the panel's 닫기.
    QTest::newRow("tab at the last cell") << 4 << 2 << int(Qt::Key_Tab) << 0 << QStringLiteral("cmbField_1") << false;
    QTest::newRow("shift+tab at the first cell") << 1 << 1 << int(Qt::Key_Backtab) << int(Qt::ShiftModifier)
                                                 << QStringLiteral("닫기 &C") << false;
    // QMdiArea uses Ctrl+Tab itself to switch between its windows, so the two Ctrl cases are
    // repeated with the dialog owned by such a child window.
    for (bool mdi : {false, true}) {
        const char* from = mdi ? ", from a child window" : "";
        QTest::addRow("ctrl+tab inside%s", from) << 2 << 1 << int(Qt::Key_Tab) << int(Qt::ControlModifier)
                                                 << QStringLiteral("cmbField_1") << mdi;
        QTest::addRow("ctrl+shift+tab inside%s", from) << 2 << 2 << int(Qt::Key_Backtab)
                                                       << int(Qt::ControlModifier | Qt::ShiftModifier)
                                                       << QStringLiteral("닫기 &C") << mdi;
    }
    // The panel's 닫기 closes the whole dialog, by its access key too.
    QTest::newRow("alt+c inside") << 2 << 1 << int(Qt::Key_C) << int(Qt::AltModifier) << QString() << false;
}

// The persons grid is one stop of the dialog's tab chain, not a trap.
void TestForms::peopleGridLetsTabOut()
{
    QFETCH(int, col);
    QFETCH(int, row);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, reached);
    QFETCH(bool, mdi);
    const qint64 mno = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-01-02"));
    afix::person(mno, QStringLiteral("갑"));
    afix::person(mno, QStringLiteral("을"));
    // Declared before the dialog, so it is destroyed after it. The other way round, the main
    // window would delete its child window and, with that, a dialog that lives on the stack.
    std::unique_ptr<FrmMain> main;
    QWidget* owner = nullptr;
    if (mdi) {
        main = std::make_unique<FrmMain>();
        owner = new QWidget;
        // The MDI area takes ownership of the widget, so it is not deleted here.
        main->mdiArea()->addSubWindow(owner);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    FBSaGo_save dlg(owner);
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QString::number(mno)));
    QVERIFY(showActive(&dlg));
    dlg.spList->setFocus();
    // Set after the focus, so the key starts from the cell that the data row names.
    dlg.spList->setActiveCell(col, row);
    QTest::keyClick(dlg.spList, Qt::Key(key), Qt::KeyboardModifiers(mods));
    QApplication::processEvents();
    if (reached.isEmpty()) {
        // Closing may take another turn of the event loop, so the check is repeated until it holds
        // or time runs out.
        QTRY_VERIFY(!dlg.isVisible());
        return;
    }
    const auto* button = qobject_cast<QPushButton*>(dlg.focusWidget());
    // The panel's buttons have no object name and are told by their text; other controls are told
    // by the name of the dialog's direct child.
    QCOMPARE(button && button->objectName().isEmpty() ? button->text() : focusedName(&dlg), reached);
    dlg.hide();
}

// A 13-digit number ends in a check digit. For 800101-123456 the digits times 2 to 9 and then 2 to
// 5 add up to 122; 122 mod 11 is 1, 11 minus 1 is 10, and its last digit is 0. So 1234560 is valid
// and 1234567 is not.
void TestForms::residentNumber_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");     // the answer to a question (0: none expected)
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("question");
    QTest::newRow("empty") << QString() << 0 << true << QString() << QString();
    QTest::newRow("13 digits valid") << QStringLiteral("8001011234560") << 0 << true << QStringLiteral("800101-1234560")
                                     << QString();
    QTest::newRow("12 digits, no") << QStringLiteral("800101123456") << int(seam::kResNo) << false << QString()
                                   << QStringLiteral("자리수가 맞지 않습니다");
    // After Yes the incomplete number is stored just as typed, without the hyphen that a full
    // number gets after its sixth digit.
    QTest::newRow("12 digits, yes") << QStringLiteral("800101123456") << int(seam::kResYes) << true
                                    << QStringLiteral("800101123456") << QStringLiteral("자리수가 맞지 않습니다");
    QTest::newRow("bad check digit") << QStringLiteral("800101-1234567") << int(seam::kResNo) << false << QString()
                                     << QStringLiteral("규칙에 맞지 않습니다");
}

void TestForms::residentNumber()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, saved);
    QFETCH(QString, stored);
    QFETCH(QString, question);
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    FBSaGo_subPeople p;
    QVERIFY(p.SetFormMode(fmNew, nullptr, QString::number(mno)));
    p.htField(7)->SetText(QStringLiteral("갑"));
    p.htField(2)->SetText(typed);
    bool cancel = false;
    // Setting the text by program does not leave the box, so the signal is sent by hand to run the
    // check and formatting tied to it.
    emit p.htField(2)->Validate(cancel);  // leaving the box
    // Queued before the save, since the question comes up inside btnSave_Click().
    if (answer) env->messages.answer(answer);
    QCOMPARE(p.btnSave_Click(), saved);
    // Without an expected question, no box at all may appear.
    if (!question.isEmpty()) QVERIFY(env->messages.saw(question));
    else QVERIFY(env->messages.shown.isEmpty());
    // A refused number leaves no row behind, while an accepted one is read back in its stored
    // form.
    if (saved) QCOMPARE(afix::value(QStringLiteral("SELECT serial FROM tvsago_people WHERE mno = ?"), {mno}), stored);
    else QCOMPARE(afix::count(QStringLiteral("tvsago_people")), 0);
}

// The same name is questioned only within one accident. Three cases show the limits: another
// accident, the same accident, and the person's own row.
void TestForms::sameNamePerAccident()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    const qint64 b = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-03"));
    const qint64 seq = afix::person(a, QStringLiteral("홍길동"));
    // Another accident: no question.
    {
        // The block ends this dialog before the next case opens its own.
        FBSaGo_subPeople p;
        QVERIFY(p.SetFormMode(fmNew, nullptr, QString::number(b)));
        p.htField(7)->SetText(QStringLiteral("홍길동"));
        QVERIFY(p.btnSave_Click());
        QVERIFY(env->messages.shown.isEmpty());
    }
    // The same accident: asked, No stores nothing.
    {
        FBSaGo_subPeople p;
        QVERIFY(p.SetFormMode(fmNew, nullptr, QString::number(a)));
        p.htField(7)->SetText(QStringLiteral("홍길동"));
        QVERIFY(!p.btnSave_Click());
        QVERIFY(env->messages.saw(QStringLiteral("『홍길동』는 이미 등록된 가(피)해자명입니다.")));
        // The one row is the person stored by the fixture; the second was not added.
        QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a}), 1);
    }
    // Editing the person without changing the name: no question.
    env->messages.shown.clear();
    // An edit finds its own row under the same name, and that must not count as a duplicate.
    FBSaGo_subPeople e;
    QVERIFY(e.SetFormMode(fmEdit, nullptr, QString::number(seq)));
    QVERIFY(e.btnSave_Click());
    QVERIFY(env->messages.shown.isEmpty());
}

// Another PC saving when a person is saved: the save's first statement reads
// (the same name in the accident), yet the wait and its box are the save's:
// nothing saved, the typing stays.
void TestForms::busyPersonSaveSaysNotSaved()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    FBSaGo_subPeople p;
    QVERIFY(p.SetFormMode(fmNew, nullptr, QString::number(a)));
    p.htField(7)->SetText(QStringLiteral("홍길동"));
    // Only the boxes of the save are to be counted below.
    env->messages.shown.clear();
    {
        OtherPcLock other;
        QVERIFY(other.held());
        // Gives up waiting for the other PC. That leaves two boxes, the question and the result,
        // where the delete in editLoadsAndSyncs had a question of its own before them.
        env->messages.answer(seam::kResCancel);
        QVERIFY(!p.btnSave_Click());
    }
    QCOMPARE(env->messages.shown.size(), 2);
    QCOMPARE(env->messages.shown.first().text, DbBusyQuestion(false));
    QVERIFY2(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 저장하지 못했습니다.")),
             qPrintable(env->messages.last()));
    QVERIFY(env->messages.last().contains(QStringLiteral("입력한 내용은 그대로 있으니")));
    // The typed name survives the failed save, so the user can simply try again.
    QCOMPARE(p.htField(7)->Text(), QStringLiteral("홍길동"));
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a}), 0);
    // The lock ended with the block above, so the same dialog can now store the person.
    QVERIFY(p.btnSave_Click());
    QCOMPARE(afix::count(QStringLiteral("tvsago_people"), QStringLiteral("mno = ?"), {a}), 1);
}

// Stores a person with only a name to check the defaults, then edits a row holding values in
// columns the dialog does not show.
void TestForms::untouchedNewPerson()
{
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    FBSaGo_subPeople p;
    QVERIFY(p.SetFormMode(fmNew, nullptr, QString::number(mno)));
    p.cmbField(1)->setCurrentIndex(1);  // as the accident dialog presets it
    p.htField(7)->SetText(QStringLiteral("갑"));
    QVERIFY(p.btnSave_Click());
    // SQLite makes a concatenation NULL as soon as one part is NULL, so the result also proves
    // that the four text columns hold empty texts. 1210 is report kind 1, side 2, sex 1 and injury
    // 0; then come the empty texts, 0, 0.0 and the age 0.
    QCOMPARE(afix::value(QStringLiteral("SELECT type1 || type2 || sex || injury || '|' || dmtype || dmupjong || dmcharge"
                                        " || dicharge || '|' || dichojin || '|' || dichekim || '|' || age FROM tvsago_people")),
             QStringLiteral("1210||0|0.0|0"));
    // The save hands the new key back to the dialog; the edit below opens the row by it.
    QVERIFY(p.m_nSeq > 0);
    // The six hidden columns survive an edit unchanged.
    afix::exec(QStringLiteral("UPDATE tvsago_people SET dmtype = 'T', dmupjong = 'U', dmcharge = 'C', dicharge = 'D',"
                              " dichojin = 7, dichekim = 12.5"));
    FBSaGo_subPeople e;
    QVERIFY(e.SetFormMode(fmEdit, nullptr, QString::number(p.m_nSeq)));
    QVERIFY(e.btnSave_Click());
    QCOMPARE(afix::value(QStringLiteral("SELECT dmtype || dmupjong || dmcharge || dicharge || '|' || dichojin || '|' ||"
                                        " dichekim FROM tvsago_people")),
             QStringLiteral("TUCD|7|12.5"));
}

// A stored figure finer than the person's grouped box of two decimals shows
// all its digits, and a save that did not touch it keeps it.
void TestForms::personFinerFigureShown()
{
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    const qint64 seq = afix::person(mno, QStringLiteral("갑"));
    // Three decimals, one more than the box formats by itself.
    afix::exec(QStringLiteral("UPDATE tvsago_people SET dichekim = 1234.567 WHERE seq = ?"), {seq});
    FBSaGo_subPeople p;
    QVERIFY(p.SetFormMode(fmEdit, nullptr, QString::number(seq)));
    // Rounded to the usual two decimals it would read 1,234.57, and a save taking its value from
    // that text would change the stored figure.
    QCOMPARE(p.htField(25)->txtBox()->text(), QStringLiteral("1,234.567"));
    QVERIFY(p.btnSave_Click());
    QCOMPARE(afix::value(QStringLiteral("SELECT dichekim FROM tvsago_people WHERE seq = ?"), {seq}),
             QStringLiteral("1234.567"));
    QVERIFY(env->messages.shown.isEmpty());
}

// The view gathers the dm and di halves of all persons of one accident by date, with a total row
// below. The data include a shared date, a half without a date, a zero total and a negative one.
void TestForms::expenseView()
{
    const qint64 mno = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(mno, QStringLiteral("갑"), {QStringLiteral("2026-03-10"), 300000, 200000, 100000, QStringLiteral("수리")},
                 {QStringLiteral("2026-02-01"), 1200000, 1000000, 200000, QStringLiteral("치료")});
    // The dm half has a total of 0 but parts of 9 and 9, which must not enter the sums. The di
    // half is negative and has no date, and it still counts.
    afix::person(mno, QStringLiteral("을"), {QStringLiteral("2026-02-01"), 0, 9, 9}, {QString(), -50000, 0, -50000});
    FBSaGo_subPay2 v;
    v.lblMno->setText(QString::number(mno));
    // Counts the data rows only; the grid has one more for the total.
    QCOMPARE(v.Refresh_Sheet(), 3);
    QCOMPARE(v.spList->maxRows(), 4);
    QCOMPARE(column(v.spList, 1), QStringLiteral(",2026-02-01,2026-03-10,[합 계]"));
    // Row 4 is the total: 1,200,000 + 300,000 - 50,000 = 1,450,000.
    QCOMPARE(v.spList->sheet()->value(2, 4), 1450000.0);
    // 1,000,000 + 200,000 + 0 = 1,200,000; with the half whose total is 0 it would be 1,200,009.
    QCOMPARE(v.spList->sheet()->value(3, 4), 1200000.0);
    // 200,000 + 100,000 - 50,000 = 250,000.
    QCOMPARE(v.spList->sheet()->value(4, 4), 250000.0);
    v.lblMno->setText(QStringLiteral("999"));
    // Without any expense there is no total row either.
    QCOMPARE(v.Refresh_Sheet(), 0);
    QCOMPARE(v.spList->maxRows(), 0);
    // A query that fails shows its box once the wait is over.
    QVERIFY(env->messages.shown.isEmpty());
    // Renamed only now, after the successful queries, so that the next refresh fails.
    afix::exec(QStringLiteral("ALTER TABLE tvsago_people RENAME TO tvsago_people_gone"));
    v.lblMno->setText(QString::number(mno));
    v.show();
    QCOMPARE(v.Refresh_Sheet(), 0);
    QVERIFY(env->messages.saw(QStringLiteral("tvsago_people")));
    QVERIFY(env->notice.shown.isEmpty());  // found nothing only in its box
    // A box under the wait cursor would look as if the program were still busy; the cursor has to
    // be restored before the box and must not stay behind afterwards.
    QVERIFY(!env->messages.anyUnderWaitCursor());
    QVERIFY(!QApplication::overrideCursor());
}

void TestForms::listDeleteWithPersons()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(a, QStringLiteral("갑"));
    afix::person(a, QStringLiteral("을"));
    // A second accident without persons, so the list keeps one row while the persons table must
    // end up empty.
    afix::accident(QStringLiteral("0002"), QStringLiteral("2026-01-03"));
    FBSaGo_admin list;
    // The list fills itself when it is made; no refresh is needed here.
    QCOMPARE(list.spList->maxRows(), 2);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("2"));
    list.spList->setActiveCell(1, 1);
    // Answers the question that the delete asks first.
    env->messages.answer(seam::kResYes);
    list.btnDel_Click();
    QCOMPARE(list.spList->maxRows(), 1);
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("1"));
    // Both persons of the accident go with it.
    QCOMPARE(afix::count(QStringLiteral("tvsago_people")), 0);
    QVERIFY(env->notice.shown.contains(QStringLiteral("자료를 삭제하였습니다.")));
}

// Adding from the list passes the side chosen in its filter to the dialog and offers to keep
// adding. The new accident then appears in the list with its count.
void TestForms::listAddPresetsSide()
{
    FBSaGo_admin list;
    QCOMPARE(list.spList->maxRows(), 0);
    // The list's filter has one more item in front than the dialog's side list, so its index 2
    // arrives there as 1.
    list.cmbType->setCurrentIndex(2);
    int side = -1;
    bool continueShown = false;
    env->modal.push([&](QDialog* d) {
        auto* s = qobject_cast<FBSaGo_save*>(d);
        if (!s) return 0;
        side = s->cmbField(1)->currentIndex();
        // The window is tested with isHidden(), which tells whether the box was hidden itself,
        // even if the dialog is not on screen.
        continueShown = !s->chkContinueAdd->isHidden();
        s->ufDriv->FindName(QStringLiteral("0001"));
        s->htField(1)->SetText(QStringLiteral("버스"));
        s->btnSave_Click();
        return 1;
    });
    list.btnAdd_Click();
    QCOMPARE(side, 1);
    QVERIFY(continueShown);
    QCOMPARE(list.spList->maxRows(), 1);
    // The row shows the side by its name and the driver by his name, not by the codes that are
    // stored.
    QCOMPARE(list.spList->text(2, 1), QStringLiteral("피해"));
    QCOMPARE(list.spList->text(5, 1), QStringLiteral("김운전"));
    QCOMPARE(list.spList->text(8, 1), QStringLiteral("버스"));
    QCOMPARE(list.lblRecCount->text(), QStringLiteral("1"));
}

// After an edit the accident list and the dialog's persons grid show the
// rows as stored, the same as a fresh listing shows them.
void TestForms::editShowsStoredRows()
{
    // Given a time and side 2, so more of the list's columns have something to compare.
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"), QStringLiteral("1"), QStringLiteral("2"),
                                    QStringLiteral("1"), 1, QStringLiteral("09:30"));
    afix::person(a, QStringLiteral("갑"));
    FBSaGo_admin list;
    list.spList->setActiveCell(1, 1);
    QStringList personRow, freshPersonRow;
    env->modal.push([&](QDialog* d) {
        auto* s = qobject_cast<FBSaGo_save*>(d);
        if (!s) return 0;
        // The inner script is queued while the outer one runs, so it is there when
        // btnDtlEdit_Click() opens the person dialog.
        env->modal.push([](QDialog* pd) {
            auto* p = qobject_cast<FBSaGo_subPeople*>(pd);
            if (!p) return 0;
            p->htField(8)->SetText(QStringLiteral("010-1234-5678"));
            p->btnSave_Click();
            return 1;
        });
        s->spList->setActiveCell(1, 1);
        s->btnDtlEdit_Click();
        // First the row as the edit left it, then the same row after the grid was read again from
        // the database.
        personRow = rowTexts(s->spList, 1);
        s->DispPeopleList();
        freshPersonRow = rowTexts(s->spList, 1);
        s->htField(3)->SetText(QStringLiteral("새 장소"));
        s->btnSave_Click();
        return 1;
    });
    list.btnEdit_Click();
    QVERIFY(personRow.contains(QStringLiteral("010-1234-5678")));
    QCOMPARE(personRow, freshPersonRow);
    // A second list made after the edit reads everything anew and serves as the measure for the
    // row that was updated in place.
    FBSaGo_admin fresh;
    QCOMPARE(list.spList->text(10, 1), QStringLiteral("새 장소"));
    QCOMPARE(rowTexts(list.spList, 1), rowTexts(fresh.spList, 1));
}

// The report has a row for each expense half with an amount, sorted by date, and a total that
// takes no part in sorting.
void TestForms::reportTotalsAndSort()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(a, QStringLiteral("갑"), {QStringLiteral("2026-03-10"), 300000, 200000, 100000},
                 {QStringLiteral("2026-02-01"), 1200000, 1000000, 200000});
    // This person has no di half, and the empty one adds no row: three rows come from two persons.
    afix::person(a, QStringLiteral("을"), {QStringLiteral("2026-04-01"), 50000, 50000, 0});
    FR41033 f;
    QCOMPARE(f.Refresh_Sheet(), 3);
    QCOMPARE(f.spList->maxRows(), 4);
    QCOMPARE(column(f.spList, 2), QStringLiteral("2026-02-01,2026-03-10,2026-04-01,"));
    QCOMPARE(f.spList->text(1, 4), QStringLiteral("[합 계]"));
    // 1,200,000 + 300,000 + 50,000 = 1,550,000.
    QCOMPARE(f.spList->sheet()->value(4, 4), 1550000.0);
    // Descending by column 4 gives 1,200,000, then 300,000, then 50,000. The total is larger than
    // each of them and would move to the top if it were sorted too.
    f.SortDataRows(4, false);
    QCOMPARE(f.spList->text(1, 4), QStringLiteral("[합 계]"));
    QCOMPARE(f.spList->text(2, 1), QStringLiteral("2026-02-01"));
    QCOMPARE(f.spList->text(2, 3), QStringLiteral("2026-04-01"));
    QCOMPARE(f.spList->sheet()->value(4, 4), 1550000.0);
    // The total row opens nothing.
    f.OpenRow(4);
    QVERIFY(env->modal.opened.isEmpty());
}

// Changing a filter empties the grid at once, so it never shows rows that do not match the filter
// above them.
void TestForms::reportFiltersClear()
{
    afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    FR41015 f;
    QCOMPARE(f.spList->maxRows(), 0);  // nothing until F5
    QVERIFY(f.chkTerm->isChecked());
    // The term starts with the first day of the year.
    QCOMPARE(f.hmDate->Text1(), QStringLiteral("2026-01-01"));
    f.show();
    QCOMPARE(f.Refresh_Sheet(), 1);
    // The accident has report kind '1'; the item at index 2 excludes it, so the new query finds
    // nothing.
    f.cmbType[0]->setCurrentIndex(2);
    QCOMPARE(f.spList->maxRows(), 0);
    QCOMPARE(f.Refresh_Sheet(), 0);
    f.close();
}

// The title takes its first word from the chosen side and the summary names the other filters;
// FR41015 has no accident kind in its summary.
void TestForms::printedSummary_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("summary");
    QTest::newRow("FR41015") << QStringLiteral("FR41015") << QStringLiteral("피해 사고정보현황(일자별)")
                             << QStringLiteral("( 전지역, 2026-01-01 ~ 2026-12-14, 사원: 전체, 신고구분: 신고건 )");
    QTest::newRow("FR41033") << QStringLiteral("FR41033") << QStringLiteral("피해 지출내역현황")
                             << QStringLiteral("( 전지역, 2026-01-01 ~ 2026-12-14, 사원: 전체, 신고구분: 신고건, 사고구분: 전체 )");
    QTest::newRow("FR41035") << QStringLiteral("FR41035") << QStringLiteral("피해 가(피)해자 정보현황")
                             << QStringLiteral("( 전지역, 2026-01-01 ~ 2026-12-14, 사원: 전체, 신고구분: 신고건, 사고구분: 전체 )");
}

void TestForms::printedSummary()
{
    QFETCH(QString, form);
    QFETCH(QString, title);
    QFETCH(QString, summary);
    // Report kind 1 and side 2 match the filters set below, so each of the three reports has rows
    // to print.
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"), QStringLiteral("1"),
                                    QStringLiteral("2"));
    afix::person(a, QStringLiteral("갑"), {QStringLiteral("2026-03-10"), 300000, 200000, 100000}, {}, QStringLiteral("1"),
                 QStringLiteral("2"));
    // Held by the base class, because the test uses only what the three reports share.
    std::unique_ptr<SagoReport> f;
    if (form == QLatin1String("FR41015")) f = std::make_unique<FR41015>();
    else if (form == QLatin1String("FR41033")) f = std::make_unique<FR41033>();
    else f = std::make_unique<FR41035>();
    // Both filters are set before the refresh, since a change of filter clears the rows.
    f->cmbType[1]->setCurrentIndex(2);
    f->cmbType[0]->setCurrentIndex(1);
    QVERIFY(f->Refresh_Sheet() > 0);
    QCOMPARE(f->FilterSummary(), summary);
    // Spacing in text taken from a PDF need not match the screen, so both sides of the comparison
    // are reduced in the same way.
    const auto oneBlank = testprint::OneBlank;
    const QString text = oneBlank(testprint::PrintedPdfText(*env, form, [&f] { f->btnPrint_Click(); }));
    QVERIFY2(text.contains(oneBlank(title)), qPrintable(text.left(400)));
    QVERIFY2(text.contains(oneBlank(summary)), qPrintable(text.left(600)));
}

// Opens the row that was clicked, not the active one, and queries again after the person was
// saved.
void TestForms::peopleReportOpensClickedRow()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(a, QStringLiteral("갑"));
    afix::person(a, QStringLiteral("을"));
    FR41035 f;
    QCOMPARE(f.Refresh_Sheet(), 2);  // the last row is active
    QString opened;
    env->modal.push([&opened](QDialog* d) {
        auto* p = qobject_cast<FBSaGo_subPeople*>(d);
        if (!p) return 0;
        // Read before it is overwritten; the name proves which person was opened.
        opened = p->htField(7)->Text();
        p->htField(7)->SetText(opened + QStringLiteral("2"));
        p->btnSave_Click();
        return 1;
    });
    // The last row is active at this point, so opening by the active row would give 을.
    f.OpenRow(1);
    QCOMPARE(opened, QStringLiteral("갑"));
    QCOMPARE(column(f.spList, 5), QStringLiteral("갑2,을"));  // re-queried
    f.OpenRow(0);  // the header
    // Still only the dialog from the first call.
    QCOMPARE(env->modal.opened.size(), 1);
}

// Opening a row from a report needs the right to the menu item of the register, and both reports
// are tried.
void TestForms::reportRowNeedsRight()
{
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(a, QStringLiteral("갑"));
    // A user other than the fixture's 00, to whom no rights were given; the rows can still be
    // listed.
    g_sUserCode = QStringLiteral("05");
    FR41015 f;
    QCOMPARE(f.Refresh_Sheet(), 1);
    f.OpenRow(1);
    FR41035 g;
    QCOMPARE(g.Refresh_Sheet(), 1);
    g.OpenRow(1);
    QVERIFY(env->modal.opened.isEmpty());
    // One box for each refused opening.
    QCOMPARE(env->messages.shown.size(), 2);
    QVERIFY(env->messages.saw(QStringLiteral("해당메뉴[[토반]사고정보등록] 사용권한이 없습니다.")));
    // The administrator passes.
    g_sUserCode = QStringLiteral("00");
    // The same report, made while the other user was set, now opens its row: the right is checked
    // at each opening and not once when the form is made.
    f.OpenRow(1);
    QCOMPARE(env->modal.opened.size(), 1);
}

// The second column is how many yellow boxes each form has; adding or removing one on a form means
// changing its number here.
void TestForms::yellowBoxesHighlightReadable_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("yellow");
    QTest::newRow("accident dialog") << QStringLiteral("FBSaGo_save") << 2;
    QTest::newRow("person dialog") << QStringLiteral("FBSaGo_subPeople") << 1;
    QTest::newRow("accident list") << QStringLiteral("FBSaGo_admin") << 2;
    QTest::newRow("accident report") << QStringLiteral("FR41015") << 2;
}

// A yellow box's open list shows its current item as any other list does:
// never white on light yellow.
void TestForms::yellowBoxesHighlightReadable()
{
    QFETCH(QString, form);
    QFETCH(int, yellow);
    std::unique_ptr<QWidget> w;
    if (form == QLatin1String("FBSaGo_save")) w = std::make_unique<FBSaGo_save>();
    else if (form == QLatin1String("FBSaGo_subPeople")) w = std::make_unique<FBSaGo_subPeople>();
    else if (form == QLatin1String("FBSaGo_admin")) w = std::make_unique<FBSaGo_admin>();
    else w = std::make_unique<FR41015>();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    // Filled by the helper. Without the count, a form in which no yellow box was recognised would
    // pass with an empty list of faults.
    int found = 0;
    QCOMPARE(listlook::unreadableYellowBoxes(w.get(), found), QStringList());
    QCOMPARE(found, yellow);
}

// The dialog's editable lists (날씨, 도로구분, 사고원인, 사고종류) give each row
// the height its other lists give it: a row lower than its text cuts the
// tops of the letters.
void TestForms::editableListsRowsWhole()
{
    // Compares each editable list with a plain one that has the same font and items, which serves
    // as the measure for the row height.
    FBSaGo_save dlg;
    QVERIFY(showActive(&dlg));
    int editable = 0;
    for (QComboBox* box : dlg.findChildren<QComboBox*>()) {
        // Lists that cannot be edited, or that have no items to measure, are passed over.
        if (!box->isEditable() || box->count() < 1) continue;
        ++editable;
        QComboBox plain;
        plain.setFont(box->font());
        for (int i = 0; i < box->count(); ++i) plain.addItem(box->itemText(i));
        plain.show();
        // Both lists are opened, because the row rectangles are read from views that have been
        // laid out.
        for (QComboBox* b : {box, &plain}) b->showPopup();
        for (int i = 0; i < box->count(); ++i) {
            const int row = box->view()->visualRect(box->model()->index(i, 0)).height();
            const int need = plain.view()->visualRect(plain.model()->index(i, 0)).height();
            // The message names the list, the item and both heights.
            QVERIFY2(row >= need, qPrintable(QStringLiteral("%1 %2: %3 < %4").arg(box->objectName(), box->itemText(i)).arg(row).arg(need)));
        }
        for (QComboBox* b : {box, &plain}) b->hidePopup();
    }
    // Makes sure the loop really measured the four lists and did not skip them all.
    QCOMPARE(editable, 4);
}

// The rows come from the registration itself, so a report added to RegisterAccidentForms is tested
// without a change here. Only FR41033 has a total row; the others get an empty label.
void TestForms::exportMatchesScreen_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("total");  // the label of the report's total row
    for (const QString& f : testexcel::RegisteredReports(RegisterAccidentForms))
        QTest::newRow(qPrintable(f)) << f << (f == QLatin1String("FR41033") ? QStringLiteral("[합 계]") : QString());
}

// The Excel file has the rows (the total row among them), row labels and
// header rows the screen shows.
void TestForms::exportMatchesScreen()
{
    QFETCH(QString, form);
    QFETCH(QString, total);
    const qint64 a = afix::accident(QStringLiteral("0001"), QStringLiteral("2026-01-02"));
    afix::person(a, QStringLiteral("갑"), {QStringLiteral("2026-03-10"), 300000, 200000, 100000},
                 {QStringLiteral("2026-02-01"), 1200000, 1000000, 200000});
    // Differs from the first accident in driver, date and report kind, so rows exported in the
    // wrong order or twice would not go unnoticed.
    const qint64 b = afix::accident(QStringLiteral("0002"), QStringLiteral("2026-05-06"), QStringLiteral("2"));
    afix::person(b, QStringLiteral("을"), {QStringLiteral("2026-06-01"), 50000, 50000, 0});
    // Opens the report through the same registration that gave the data rows; the next line stops
    // the test if that failed.
    testexcel::OpenedReport f(RegisterAccidentForms, form);
    QVERIFY(f);
    f->Refresh_Sheet();
    // An empty text means that the file and the screen agree; otherwise it describes the
    // difference and becomes the failure message.
    const QString diff = testexcel::CompareExportWithScreen(*env, f.get(), total);
    QVERIFY2(diff.isEmpty(), qPrintable(diff));
}

QTEST_MAIN(TestForms)
#include "test_forms.moc"
