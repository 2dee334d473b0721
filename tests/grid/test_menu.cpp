/*
 * Runs the grid's context menu commands without a user: a replaceable runner picks the menu entry,
 * queued scripts answer the dialogs, and queued replies answer the message boxes. Answers have to
 * be queued before the command starts, because the command asks for them while it runs. Results
 * are then read from three places: the grid, the messages recorded in TestEnv, and the layout
 * file, whose name comes from the form's object name and whose sections start with the grid's.
 */
#include "fakeseams.h"
#include "filemode.h"
#include "formhelpers.h"
#include "formini.h"
#include "frmsprrptcol.h"
#include "inifile.h"
#include "spreadmenu.h"
#include "spreadservices.h"

#include <QAction>
#include <QFile>
#include <QInputDialog>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace grid;

class TestMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { InitGridStyle(); }
    // Qt Test calls cleanup after each test and each data row. The runner is set globally, so one
    // left in place would go on choosing the previous test's command.
    void cleanup() { SetPopupMenuRunner({}); }
    void entries_data();
    void entries();
    void rowHeight_data();
    void rowHeight();
    void fontSize();
    void cancelStoresNothing();
    void resetLayout();
    void subTotalViews();
    void shortcutList();
    void reportColumns();
    void reportColumnsEscapeAsks();
    void savedLayoutApplied();
};

namespace {
// A minimal host window. The grid is a child of the form and is deleted with it, so nothing here
// frees it. The object names must be set before a command runs, since the layout is stored under
// them.
struct Form {
    QWidget form;
    SpreadGrid* grid;
    Form()
    {
        form.setObjectName(QStringLiteral("FR22015"));
        grid = new SpreadGrid(&form);
        grid->setObjectName(QStringLiteral("spList"));
    }
};

// The text is captured by value because the script runs later, when the dialog opens. If some
// other dialog turns up, it is treated as cancelled instead of being given the text.
fake::Modal::Script answer(const QString& text)
{
    return [text](QDialog* d) {
        auto* in = qobject_cast<QInputDialog*>(d);
        if (!in) return int(QDialog::Rejected);
        in->setTextValue(text);
        return int(QDialog::Accepted);
    };
}

fake::Modal::Script cancel()
{
    return [](QDialog*) { return int(QDialog::Rejected); };
}

QString ini(const QString& section, const QString& key)
{
    IniFile f(FormIni::FilePath(QStringLiteral("FR22015")));
    f.load();
    return f.value(section, key, QStringLiteral("<none>"));
}

// Picks a command from the real menu the grid builds.
QStringList g_menuTexts;
void choose(int cmd)
{
    // No menu appears on screen: the runner notes the texts, with a dash for a separator, and
    // returns cmd as if the user had picked that entry.
    SetPopupMenuRunner([cmd](QMenu* m, const QPoint&) {
        g_menuTexts.clear();
        for (QAction* a : m->actions()) g_menuTexts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        return cmd;
    });
}
}  // namespace

void TestMenu::entries_data()
{
    QTest::addColumn<bool>("reportCols");
    QTest::addColumn<bool>("shortcuts");
    QTest::addColumn<bool>("subTotals");
    QTest::addColumn<QString>("ids");
    // Entries 06 and 07 come with the subtotal flag. Entries 04 and 05 need the report column
    // flag, so shortcuts alone add nothing, as the last row shows.
    QTest::newRow("forms' flags") << false << false << true << "01 02 - 03 - 06 07 - 00";
    QTest::newRow("all") << true << true << true << "01 02 - 03 - 04 - 05 - 06 07 - 00";
    QTest::newRow("shortcuts need report cols") << false << true << false << "01 02 - 03 - 00";
}

void TestMenu::entries()
{
    QFETCH(bool, reportCols);
    QFETCH(bool, shortcuts);
    QFETCH(bool, subTotals);
    QFETCH(QString, ids);
    QStringList got;
    // The first two characters of an entry are its command number; a separator is reduced to a
    // dash.
    for (const QString& e : SpreadMenuItems(reportCols, shortcuts, subTotals)) got << e.left(2).trimmed();
    QCOMPARE(got.join(QLatin1Char(' ')), ids);
    QVERIFY(SpreadMenuItems(true, true, true).contains(QStringLiteral("02【글자크기】       변경")));
    QVERIFY(SpreadMenuItems(true, true, true).contains(QStringLiteral("00메    뉴      닫    기")));
}

void TestMenu::rowHeight_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("asked");
    QTest::addColumn<double>("rowHeight");
    QTest::addColumn<double>("headerHeight");
    QTest::addColumn<QString>("stored");
    // The header row is made 2 higher than the data rows but stops at 20, so 17 gives 19 while
    // both 18 and 100 give 20.
    QTest::newRow("18 gives header 20") << QStringList{QStringLiteral("18")} << 1 << 18.0 << 20.0 << "18";
    QTest::newRow("17 gives header 19") << QStringList{QStringLiteral("17")} << 1 << 17.0 << 19.0 << "17";
    QTest::newRow("100 gives header 20") << QStringList{QStringLiteral("100")} << 1 << 100.0 << 20.0 << "100";
    // 7 and 101 are outside the accepted range, so the question comes back until 30 is given,
    // which makes three dialogs.
    QTest::newRow("7 and 101 ask again")
        << QStringList{QStringLiteral("7"), QStringLiteral("101"), QStringLiteral("30")} << 3 << 30.0 << 20.0 << "30";
    // Text that is no number counts as 0 and leaves the heights alone, yet it is stored exactly as
    // typed.
    QTest::newRow("abc counts as 0") << QStringList{QStringLiteral("abc")} << 1 << 12.75 << 12.75 << "abc";
    QTest::newRow("0 keeps the grid") << QStringList{QStringLiteral("0")} << 1 << 12.75 << 12.75 << "0";
    // 12 is the whole part of the current 12.75 and counts as no change, so nothing is written,
    // unlike the answer 0.
    QTest::newRow("unchanged does nothing") << QStringList{QStringLiteral("12")} << 1 << 12.75 << 12.75 << "<none>";
}

void TestMenu::rowHeight()
{
    QFETCH(QStringList, answers);
    QFETCH(int, asked);
    QFETCH(double, rowHeight);
    QFETCH(double, headerHeight);
    QFETCH(QString, stored);
    TestEnv env;
    Form f;
    f.grid->setMaxCols(2);
    f.grid->setMaxRows(3);
    for (const QString& a : answers) env.modal.push(answer(a));
    choose(smRowHeight);
    ShowSpreadMenu(&f.form, f.grid, false, {}, false, true);
    // The menu shows the entry without its command number.
    QCOMPARE(g_menuTexts.first(), QStringLiteral("그리드 【줄높이】변경"));
    QCOMPARE(env.modal.opened.size(), asked);
    QCOMPARE(f.grid->sheet()->rowHeight(2), rowHeight);
    // Row 0 is the column header.
    QCOMPARE(f.grid->sheet()->rowHeight(0), headerHeight);
    QCOMPARE(ini(QStringLiteral("spList_General"), QStringLiteral("RowHeight")), stored);
}

void TestMenu::fontSize()
{
    TestEnv env;
    Form f;
    f.grid->setMaxCols(2);
    f.grid->setMaxRows(2);
    // 21 is refused and asked again, 14 is taken; hence two dialogs.
    env.modal.push(answer(QStringLiteral("21")));
    env.modal.push(answer(QStringLiteral("14")));
    RunSpreadMenuCommand(smFontSize, &f.form, f.grid, {});
    QCOMPARE(env.modal.opened.size(), 2);
    QCOMPARE(f.grid->sheet()->cellFont(2, 2).pointSizeF(), 14.0);
    // The header font stays as it was; the new size goes to the data cells.
    QCOMPARE(f.grid->sheet()->cellFont(1, 0).pointSizeF(), 10.0);
    QCOMPARE(ini(QStringLiteral("spList_General"), QStringLiteral("FontSize")), QStringLiteral("14"));
    env.modal.push(answer(QStringLiteral("0")));
    RunSpreadMenuCommand(smFontSize, &f.form, f.grid, {});
    // 0 is stored, but the cells keep the 14 they have now. The stored 0 has its effect when a
    // layout is loaded.
    QCOMPARE(f.grid->sheet()->cellFont(2, 2).pointSizeF(), 14.0);
    QCOMPARE(ini(QStringLiteral("spList_General"), QStringLiteral("FontSize")), QStringLiteral("0"));
}

void TestMenu::cancelStoresNothing()
{
    TestEnv env;
    Form f;
    f.grid->setMaxRows(2);
    env.modal.push(cancel());
    RunSpreadMenuCommand(smRowHeight, &f.form, f.grid, {});
    env.modal.push(cancel());
    RunSpreadMenuCommand(smFontSize, &f.form, f.grid, {});
    // Cancelling must not even create the file.
    QVERIFY(!QFile::exists(FormIni::FilePath(QStringLiteral("FR22015"))));
}

void TestMenu::resetLayout()
{
    TestEnv env;
    Form f;
    // Writes one setting so that there is a file to delete.
    FormIni::WriteGridGeneral(QStringLiteral("FR22015"), {}, QStringLiteral("spList"), QStringLiteral("RowHeight"),
                              QStringLiteral("20"));
    const QString file = FormIni::FilePath(QStringLiteral("FR22015"));
    QVERIFY(QFile::exists(file));
    // With No the file has to survive; the same command with Yes removes it further down.
    env.messages.answer(seam::kResNo);
    RunSpreadMenuCommand(smResetLayout, &f.form, f.grid, {});
    QVERIFY(QFile::exists(file));
    QVERIFY(env.messages.shown.first().text.startsWith(QStringLiteral("해당폼의 폼의 위치 및 크기")));
    QVERIFY(!(env.messages.shown.first().style & seam::kDefaultButton2));   // Yes is the default
    env.messages.answer(seam::kResYes);
    RunSpreadMenuCommand(smResetLayout, &f.form, f.grid, {});
    QVERIFY(!QFile::exists(file));
    QVERIFY(env.messages.last().startsWith(QStringLiteral("초기화를 완료하였습니다.")));
}

void TestMenu::subTotalViews()
{
    TestEnv env;
    Form f;
    SpreadGrid* g = f.grid;
    g->setMaxCols(2);
    g->setMaxRows(4);
    const char* keys[] = {"A", "A", "B", "B"};
    for (int r = 1; r <= 4; ++r) {
        g->setText(1, r, QString::fromLatin1(keys[r - 1]));
        g->setText(2, r, QStringLiteral("1"));
    }
    // The total is added first as row 5. The two subtotals then go in after each pair, as rows 3
    // and 6, and push the total down to row 7.
    AddSpreadTotalRow(g, 1, true, QStringLiteral("[합 계]"));
    InsertSubTotal(g, 1, {2}, 0, 1, 0, 1, true, 0, false, 0, false, 0, true, false, 0, QStringLiteral("[소 계]"), 0,
                   false, 0);
    QCOMPARE(g->maxRows(), 7);
    // One character for each row, h for hidden. It looks at the grid on every call, so it can be
    // used again after each command.
    auto hidden = [&] {
        QString s;
        for (int r = 1; r <= g->maxRows(); ++r) s += g->sheet()->rowHidden(r) ? QLatin1Char('h') : QLatin1Char('.');
        return s;
    };
    RunSpreadMenuCommand(smToggleSubTotals, &f.form, g, {});
    QCOMPARE(hidden(), QStringLiteral("..h..h."));
    // One choice: "subtotals only" after "hide subtotals" shows the subtotals, never an empty grid.
    RunSpreadMenuCommand(smSubTotalsOnly, &f.form, g, {});
    QCOMPARE(hidden(), QStringLiteral("hh.hh.h"));   // the total row carries no tag
    // Choosing the active view a second time switches it off and shows the whole grid again.
    RunSpreadMenuCommand(smSubTotalsOnly, &f.form, g, {});
    QCOMPARE(hidden(), QStringLiteral("......."));
    RunSpreadMenuCommand(smToggleSubTotals, &f.form, g, {});
    RunSpreadMenuCommand(smToggleSubTotals, &f.form, g, {});
    QCOMPARE(hidden(), QStringLiteral("......."));
}

void TestMenu::shortcutList()
{
    TestEnv env;
    Form f;
    choose(smShortcuts);
    ShowSpreadMenu(&f.form, f.grid, true, {}, true, false);
    QCOMPARE(env.messages.shown.size(), 1);
    QCOMPARE(env.messages.shown.first().title, QStringLiteral("시트내 단축키 목록"));
    QCOMPARE(env.messages.last(), QStringLiteral(" - Ctrl + H : 단축키 목록보기\r\n\r\n - Ctrl + F : 찾기\r\n\r\n"
                                                 " - Ctrl + E : 행숨김\r\n\r\n - Ctrl + W : 행숨김 취소(아래/위행)"));
}

void TestMenu::reportColumns()
{
    TestEnv env;
    Form f;
    SpreadGrid* g = f.grid;
    g->setMaxCols(4);
    // The headings are the same in every column, so entries can be told apart only by column
    // number, which is also the key in the file.
    for (int c = 1; c <= 4; ++c) g->setText(c, 0, c == 4 ? QStringLiteral("이름") : QStringLiteral("이름"));
    g->sheet()->setColHidden(2, true);
    // No layout file: every visible column ticked; untick column 3 and save.
    env.modal.push([](QDialog* d) {
        auto* w = qobject_cast<FrmSprRPTCol*>(d);
        if (!w || w->List1->count() != 3) return int(QDialog::Rejected);
        if (w->List1->item(0)->checkState() != Qt::Checked) return int(QDialog::Rejected);
        // With column 2 hidden, the list holds columns 1, 3 and 4, so item 1 is column 3. List
        // positions and column numbers must not be mixed up.
        w->List1->item(1)->setCheckState(Qt::Unchecked);
        w->cmdSave->click();
        return w->result();
    });
    choose(smReportCols);
    ShowSpreadMenu(&f.form, g, true, {}, false, true);
    QCOMPARE(env.modal.opened, QStringList{QStringLiteral("FrmSprRPTCol")});
    QCOMPARE(env.messages.last(), QStringLiteral("저장을 완료하였습니다."));
    QCOMPARE(ini(QStringLiteral("spList_RPTCOL"), QStringLiteral("3")), QStringLiteral("0"));
    QCOMPARE(ini(QStringLiteral("spList_RPTCOL"), QStringLiteral("1")), QStringLiteral("1"));
    // The hidden column was not in the list, so no choice is stored for it.
    QCOMPARE(ini(QStringLiteral("spList_RPTCOL"), QStringLiteral("2")), QStringLiteral("<none>"));
    // The folder and the file are open to their owner only.
    QCOMPARE(FileMode(FormIni::Folder()), 0700);
    QCOMPARE(FileMode(FormIni::FilePath(QStringLiteral("FR22015"))), 0600);
    // Reopened: the choice comes back; a column shown again comes up ticked.
    g->sheet()->setColHidden(2, false);
    FrmSprRPTCol w;
    w.SetParam(&f.form, g);
    QCOMPARE(w.List1->count(), 4);
    // Column 2 is back in the list as item 1. It has no stored value and so starts ticked, while
    // column 3 has moved to item 2 and keeps its 0.
    QCOMPARE(w.List1->item(1)->checkState(), Qt::Checked);
    QCOMPARE(w.List1->item(2)->checkState(), Qt::Unchecked);
    // Setting the ticks while loading must not count as an edit, or closing an untouched form
    // would ask about unsaved changes.
    QVERIFY(!w.changed());
}

void TestMenu::reportColumnsEscapeAsks()
{
    TestEnv env;
    Form f;
    f.grid->setMaxCols(2);
    FrmSprRPTCol w;
    w.SetParam(&f.form, f.grid);
    w.show();
    // This edit is what makes closing ask. Escape and the close button both lead to the question,
    // and No keeps the form open.
    w.List1->item(0)->setCheckState(Qt::Unchecked);
    env.messages.answer(seam::kResNo);
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(w.isVisible());
    QCOMPARE(env.messages.last(), QStringLiteral("수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?"));
    // The second button is the default here, so pressing Enter by reflex does not throw the
    // changes away.
    QVERIFY(env.messages.shown.last().style & seam::kDefaultButton2);
    env.messages.answer(seam::kResYes);
    w.cmdClose->click();
    QVERIFY(!w.isVisible());
}

void TestMenu::savedLayoutApplied()
{
    TestEnv env;
    Form f;
    f.grid->setMaxCols(3);
    f.grid->setMaxRows(2);
    FormIni::WriteColWidth(QStringLiteral("FR22015"), {}, QStringLiteral("spList"), 2, 17);
    FormIni::WriteGridGeneral(QStringLiteral("FR22015"), {}, QStringLiteral("spList"), QStringLiteral("RowHeight"),
                              QStringLiteral("16"));
    FormIni::WriteGridGeneral(QStringLiteral("FR22015"), {}, QStringLiteral("spList"), QStringLiteral("FontSize"),
                              QStringLiteral("0"));
    ApplySpreadIni(f.grid, FormIni::FilePath(QStringLiteral("FR22015")));
    QCOMPARE(f.grid->sheet()->colWidth(2), 17.0);
    QCOMPARE(f.grid->sheet()->rowHeight(1), 16.0);
    // The header follows the same rule as in the menu command: 16 + 2 = 18.
    QCOMPARE(f.grid->sheet()->rowHeight(0), 18.0);
    QCOMPARE(f.grid->sheet()->cellFont(1, 1).pointSizeF(), 9.0);   // 0 keeps the designed size
}

QTEST_MAIN(TestMenu)
#include "test_menu.moc"
