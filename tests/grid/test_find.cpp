/*
 * Drives the grid's search form and its field list form through their widgets and checks what
 * comes out: the active cell, the message shown, the stored settings, or the SQL condition with
 * its parameters. TestEnv is created before the forms and grids in these tests, so it is destroyed
 * after them. A search needs SetFormInit to tie the form to a grid. A field list is built with
 * AddFItem, given its defaults, and then loaded with ReadSetting.
 */
#include "fakeseams.h"
#include "frmfindfldlist.h"
#include "frmfindinspread.h"
#include "programfolder.h"
#include "spreadgrid.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace grid;

// Qt Test runs private slots in the order declared. A slot ending in _data fills a table, and the
// slot of the same name then runs once for each row of it.
class TestFind : public QObject {
    Q_OBJECT
private slots:
    void findSequence_data();
    void findSequence();
    void onlyActiveCellMatches();
    void remembersLastSearch();
    void fieldListDefaults();
    void fieldListRemembersChoices();
    void getSql_data();
    void getSql();
};

namespace {
// 5 columns x 4 rows; "kim" in a few places, column 4 hidden.
void fill(SpreadGrid& g)
{
    // Coordinates are column first, then row, and count from 1. The filler text, such as x23 for
    // column 2, row 3, cannot match kim.
    g.setMaxCols(5);
    g.setMaxRows(4);
    for (int r = 1; r <= 4; ++r)
        for (int c = 1; c <= 5; ++c) g.setText(c, r, QStringLiteral("x%1%2").arg(c).arg(r));
    g.setText(2, 1, QStringLiteral("Kim"));
    g.setText(4, 2, QStringLiteral("kim"));   // hidden column
    g.setText(5, 2, QStringLiteral("kimchi"));
    g.setText(1, 3, QStringLiteral("kim"));
    g.setText(3, 4, QStringLiteral("KIM"));
    // Column 4 holds an exact kim, so a search that did not skip hidden columns would stop at 4,2
    // and break the expected sequences.
    g.sheet()->setColHidden(4, true);
}
}  // namespace

void TestFind::findSequence_data()
{
    QTest::addColumn<int>("dir");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("minCol");
    QTest::addColumn<int>("maxCol");
    QTest::addColumn<QString>("expected");   // successive matches from (1,1)
    // After 3,4 the search wraps round to 2,1. Kim and KIM both match the typed kim, so case is
    // ignored.
    QTest::newRow("rows, partial") << 0 << false << -1 << -1 << "2,1 5,2 1,3 3,4 2,1";
    // 5,2 drops out because kimchi only contains the word.
    QTest::newRow("rows, whole cell") << 0 << true << -1 << -1 << "2,1 1,3 3,4 2,1";
    QTest::newRow("columns, partial") << 1 << false << -1 << -1 << "1,3 2,1 3,4 5,2 1,3";
    // The first hit, 2,1, lies left of column 3: the rest of the active row is still searched from
    // 1,1, and the lower limit takes hold from row 2. After that 1,3 and 2,1 are passed over.
    QTest::newRow("rows, columns 3 to 5") << 0 << false << 3 << 5 << "2,1 5,2 3,4 5,2";
}

void TestFind::findSequence()
{
    QFETCH(int, dir);
    QFETCH(bool, whole);
    QFETCH(int, minCol);
    QFETCH(int, maxCol);
    QFETCH(QString, expected);
    TestEnv env;
    SpreadGrid g;
    fill(g);
    g.setActiveCell(1, 1);
    FrmFindInSpread w;
    w.SetFormInit(&g, minCol, maxCol);
    w.txtFindWd->setText(QStringLiteral("kim"));
    w.cboFindDir->setCurrentIndex(dir);
    w.chkSameAll->setChecked(whole);
    QStringList got;
    // One click for each expected match: four spaces in the string mean five matches. The last
    // click is the one that shows the wrap.
    for (int i = 0; i < expected.count(QLatin1Char(' ')) + 1; ++i) {
        w.cmdFind->click();
        got << QStringLiteral("%1,%2").arg(g.activeCol()).arg(g.activeRow());
    }
    QCOMPARE(got.join(QLatin1Char(' ')), expected);
    QVERIFY(env.messages.shown.isEmpty());
}

void TestFind::onlyActiveCellMatches()
{
    TestEnv env;
    SpreadGrid g;
    fill(g);
    g.setActiveCell(3, 4);
    FrmFindInSpread w;
    w.SetFormInit(&g, -1, -1);
    w.txtFindWd->setText(QStringLiteral("KIM"));
    w.chkSameAll->setChecked(true);
    // With these two cells replaced, the active KIM is the one whole-cell match left, since 4,2 is
    // hidden and 5,2 holds kimchi. Arriving back at the starting cell counts as not found.
    g.setText(2, 1, QStringLiteral("lee"));
    g.setText(1, 3, QStringLiteral("lee"));
    QVERIFY(!w.FindNext());
    QCOMPARE(env.messages.last(), QStringLiteral("일치하는 데이터가 없습니다."));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("검색실패"));
}

void TestFind::remembersLastSearch()
{
    TestEnv env;
    SpreadGrid g;
    fill(g);
    {
        FrmFindInSpread w;
        w.SetFormInit(&g, -1, -1);
        w.txtFindWd->setText(QStringLiteral("x23"));
        w.cboFindDir->setCurrentIndex(1);
        w.chkSameAll->setChecked(true);
        w.cmdClose->click();
    }
    // No SetFormInit here, so the word, direction and check mark can come only from what the first
    // form left behind.
    FrmFindInSpread w2;
    QCOMPARE(w2.txtFindWd->text(), QStringLiteral("x23"));
    QCOMPARE(w2.cboFindDir->currentIndex(), 1);
    QVERIFY(w2.chkSameAll->isChecked());
    QVERIFY(!w2.FindNext());   // closing released the grid
}

void TestFind::fieldListDefaults()
{
    TestEnv env;
    FrmFindFldList f;
    f.SetParentName(QStringLiteral("FBInsa_sel"));
    f.AddFItem(QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="));
    f.AddFItem(QStringLiteral("이름"), QStringLiteral("name"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("전화"), QStringLiteral("telno,hpno"), QStringLiteral("*s"));
    // Fields are numbered from 0 in the order they were added, so this ticks the name field.
    f.SelDefFItem(1);
    f.ReadSetting();
    QCOMPARE(f.SelCount(), 1);
    QVERIFY(f.fieldTicked(1));
    QCOMPARE(f.fieldMode(2), QStringLiteral("*s"));
    QVERIFY(!f.chkAll->isChecked());
    // Nothing was written by loading.
    QVERIFY(SettingsStore::GetKeys(QStringLiteral("로벤장부II"), QStringLiteral("Config")).isEmpty());
}

void TestFind::fieldListRemembersChoices()
{
    TestEnv env;
    auto load = [](FrmFindFldList& f) {
        f.SetParentName(QStringLiteral("FBInsa_sel"));
        f.AddFItem(QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="));
        f.AddFItem(QStringLiteral("이름"), QStringLiteral("name"), QStringLiteral("*s*"));
        // The default has to be set before ReadSetting, so that a stored choice can override it.
        f.SelDefFItem(1);
        f.ReadSetting();
    };
    {
        FrmFindFldList f;
        load(f);
        f.show();
        f.setFieldTicked(1, false);   // the user clears the default field
        f.setFieldTicked(0, true);
        f.setCurrentField(0);
        f.chooseMode(1);              // "s* : 검색어로 시작"
        f.btnClose->click();
        QVERIFY(!f.isVisible());
        // With no current field a choice in the combo writes nothing.
        FrmFindFldList g;
        load(g);
        g.show();
        g.chooseMode(3);
    }
    // The key is the parent name plus the field number, with _OP added for the match mode. A
    // cleared default is stored as 0; if it were left out, the next load would tick it again.
    QCOMPARE(SettingsStore::GetSetting(QStringLiteral("로벤장부II"), QStringLiteral("Config"), QStringLiteral("FBInsa_sel_1")),
             QStringLiteral("0"));
    QCOMPARE(SettingsStore::GetSetting(QStringLiteral("로벤장부II"), QStringLiteral("Config"),
                                       QStringLiteral("FBInsa_sel_0_OP")),
             QStringLiteral("s*"));
    FrmFindFldList f;
    load(f);
    QVERIFY(f.fieldTicked(0));
    QVERIFY(!f.fieldTicked(1));
    QCOMPARE(f.fieldMode(0), QStringLiteral("s*"));
}

void TestFind::getSql_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("params");
    // An = field takes the word as typed and a *s* field puts a percent sign on both sides. The
    // telephone field is not selected, so it adds neither a condition nor a parameter.
    QTest::newRow("code and name") << "김" << "code = ? OR name LIKE ? ESCAPE '\\'"
                                   << QStringList{QStringLiteral("김"), QStringLiteral("%김%")};
    QTest::newRow("apostrophe is only a value") << "A'B" << "code = ? OR name LIKE ? ESCAPE '\\'"
                                                << QStringList{QStringLiteral("A'B"), QStringLiteral("%A'B%")};
}

void TestFind::getSql()
{
    QFETCH(QString, word);
    QFETCH(QString, sql);
    QFETCH(QStringList, params);
    TestEnv env;
    FrmFindFldList f;
    f.SetParentName(QStringLiteral("P"));
    f.AddFItem(QStringLiteral("코드"), QStringLiteral("code"), QStringLiteral("="));
    f.AddFItem(QStringLiteral("이름"), QStringLiteral("name"), QStringLiteral("*s*"));
    f.AddFItem(QStringLiteral("전화"), QStringLiteral("c.telno1,c.hpno"), QStringLiteral("*s"));
    f.SelDefFItem(0);
    f.SelDefFItem(1);
    f.ReadSetting();
    SqlParams p;
    QCOMPARE(f.GetSQL(word, p), sql);
    QStringList got;
    for (const QVariant& v : p) got << v.toString();
    QCOMPARE(got, params);

    // Telephone fields get the formatted number; the name field the word as typed.
    FrmFindFldList t;
    t.SetParentName(QStringLiteral("T"));
    t.AddFItem(QStringLiteral("이름"), QStringLiteral("name"), QStringLiteral("="));
    t.AddFItem(QStringLiteral("전화"), QStringLiteral("c.telno1,c.hpno"), QStringLiteral("*s"));
    t.SelDefFItem(0);
    t.SelDefFItem(1);
    t.ReadSetting();
    SqlParams tp;
    const QString cond = t.GetSQL(QStringLiteral("01012345678"), tp);
    // A field that names two columns becomes a bracketed group with a placeholder for each, so the
    // number is bound twice. 01012345678 becomes 010-1234-5678, and *s puts a percent sign in
    // front only.
    QVERIFY(cond.startsWith(QStringLiteral("name = ? OR (c.telno1 LIKE ? ESCAPE")));
    QCOMPARE(tp.value(0).toString(), QStringLiteral("01012345678"));
    QCOMPARE(tp.value(1).toString(), QStringLiteral("%010-1234-5678"));
    QCOMPARE(tp.value(2).toString(), QStringLiteral("%010-1234-5678"));
    SqlParams none;
    FrmFindFldList e;
    QCOMPARE(e.SelCount(), 0);
    QVERIFY(e.GetSQL(QStringLiteral("x"), none).isEmpty());
}

// The class is defined in a source file, so its moc output has to be included below it; without
// that the Q_OBJECT members have no definitions and linking fails.
QTEST_MAIN(TestFind)
#include "test_find.moc"
