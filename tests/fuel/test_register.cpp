// The fuel issue register screen, headless: lines entered in place through
// the entry-row base, with the vehicle's balance and the tank's stock checked
// after each path.
#include "basedataforms.h"
#include "dbfixture.h"
#include "fakeseams.h"
#include "fscaroil_save.h"
#include "globals.h"
#include "mdbfunc.h"
#include "slowsyncs.h"
#include "spreadgrid.h"
#include "ucfindbox.h"
#include "waitingsave.h"
#include "zndate.h"
#include "zntext.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

namespace {

constexpr double kStock = 1000;

double balance(const QString& code)
{
    return GetDBValue(QStringLiteral("SELECT curn_baln_sale FROM customer WHERE code = ?"), {code}).toDouble();
}

double stock()
{
    return GetDBValue(QStringLiteral("SELECT qnt FROM invn_real WHERE pcode = '000001' AND ocode = 1 AND scode = 1"))
        .toDouble();
}

// Every stored line's figures with the balances and the stock: what a refused edit leaves alone.
QString stored()
{
    Recordset rs;
    OpenRecordset(rs, QStringLiteral("SELECT code, qnt, price, amount, tax, total FROM sale ORDER BY code"));
    QStringList rows;
    for (; !rs.eof(); rs.MoveNext()) {
        QStringList cells;
        for (int i = 0; i < 6; ++i) cells << rs.text(i);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows.join(QLatin1Char(';')) + QStringLiteral(" / ") + QString::number(balance(QStringLiteral("0001")), 'f', 2)
           + QStringLiteral(" / ") + QString::number(stock(), 'f', 2);
}

double storedSum(const char* column)
{
    return GetDBValue(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM sale").arg(QLatin1String(column))).toDouble();
}

QString option(const QString& name)
{
    return GetDBValue(QStringLiteral("SELECT optvalue FROM options WHERE optname = ?"), {name}).toString();
}

using C = FSCarOil_save;

}  // namespace

class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensWithPresets();
    void insertOnceVehicleKnown();
    void updateColumn_data();
    void updateColumn();
    void refusedVehicleRestoresText();
    void lineGoneShowsStoredState();
    void entryRowNeedsProduct();
    void deleteAsks_data();
    void deleteAsks();
    void totalsWithoutEntryRow();
    void presetsWrittenOnlyWhenChanged_data();
    void presetsWrittenOnlyWhenChanged();
    void defaultPriceGoesToEntryRow();
    void enterMovement_data();
    void enterMovement();
    void typingAfterEnterInDate();
    void priceReachedByTab();
    void figureOutOfRange_data();
    void figureOutOfRange();
    void totalsAsStored_data();
    void totalsAsStored();
    void quantityTypedWithPoint_data();
    void quantityTypedWithPoint();
    void typingWhileTheSaveWaits_data();
    void typingWhileTheSaveWaits();
    void typingAfterAnUnreadClick_data();
    void typingAfterAnUnreadClick();
    void typingAroundAClickReadLate_data();
    void typingAroundAClickReadLate();
    void typingThroughALockWait_data();
    void typingThroughALockWait();
    void answeringTheWaitWithAKey_data();
    void answeringTheWaitWithAKey();
    void typingStraightOnThroughSlowSaves_data();
    void typingStraightOnThroughSlowSaves();

private:
    // A form listing the day with one stored line of vehicle 0001 (qnt, price 1500).
    C* formWithLine(double qnt = 0);
    // That form with a line of 10 and a second, of vehicle 0002, of 5.
    C* formWithTwoLines();
    TestEnv* env = nullptr;
};

void TestRegister::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("01");
    env->clock.current = QDateTime(QDate(2024, 3, 5), QTime(9, 30));
    RegisterBaseDataForms();
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part) VALUES"
                               " ('0001', '서울70바1001', '서울70바1001', 1), ('0002', '서울70바2002', '서울70바2002', 1),"
                               " ('0900', '납품처', '납품처', 3)"));
    dbfix::exec(QStringLiteral("INSERT INTO pclass (code, name) VALUES ('01', '유류')"));
    dbfix::exec(QStringLiteral("INSERT INTO product_m (code, name, norm, classcode) VALUES ('000001', '경유', '리터', '01')"));
    dbfix::exec(QStringLiteral("INSERT INTO storehouse (code, name) VALUES (1, '주유소'), (2, '제2탱크')"));
    dbfix::exec(QStringLiteral("INSERT INTO invn_real (pcode, ocode, scode, qnt) VALUES ('000001', 1, 1, ?)"), {kStock});
    dbfix::exec(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES ('OILOUT_PCODE', '000001'),"
                               " ('OILOUT_PRICE', '1500')"));
}

void TestRegister::cleanup()
{
    DBTerminate();
    delete env;
    env = nullptr;
}

C* TestRegister::formWithLine(double qnt)
{
    auto* f = new C;
    f->CommitCell(C::cQnt, 1, QString::number(qnt));
    f->CommitCell(C::cVehicle, 1, QStringLiteral("1001"));
    return f;
}

C* TestRegister::formWithTwoLines()
{
    C* f = formWithLine(10);
    f->CommitCell(C::cQnt, 2, QStringLiteral("5"));
    f->CommitCell(C::cVehicle, 2, QStringLiteral("2002"));
    return f;
}

void TestRegister::opensWithPresets()
{
    C f;
    QCOMPARE(f.ufProd->code(), QStringLiteral("000001"));
    QCOMPARE(f.cmbSHouse->currentData().toInt(), 1);
    QCOMPARE(f.hdDate->Text(), QStringLiteral("2024-03-05"));
    QCOMPARE(f.spList->maxRows(), 1);  // the entry row alone
    QCOMPARE(f.spList->text(C::cPrice, 1), QStringLiteral("1500"));
}

void TestRegister::insertOnceVehicleKnown()
{
    C f;
    // A quantity before the vehicle stays in the entry row, nothing stored.
    f.CommitCell(C::cQnt, 1, QStringLiteral("20"));
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(0));
    QCOMPARE(f.spList->text(C::cQnt, 1), QStringLiteral("20"));
    f.CommitCell(C::cVehicle, 1, QStringLiteral("1001"));
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(1));
    QCOMPARE(f.spList->maxRows(), 2);
    QCOMPARE(f.spList->text(C::cVehicle, 1), QStringLiteral("서울70바1001"));
    QCOMPARE(f.spList->text(C::cCust, 1), QStringLiteral("0001"));
    QCOMPARE(f.RowKey(1), QStringLiteral("240305010001"));
    QCOMPARE(stock(), kStock - 20);
    QCOMPARE(balance(QStringLiteral("0001")), 0.0);
    QVERIFY(f.IsEntryRow(2));
    QCOMPARE(f.spList->text(C::cPrice, 2), QStringLiteral("1500"));
}

void TestRegister::updateColumn_data()
{
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("qnt");
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("total");
    QTest::addColumn<double>("balance1");
    QTest::addColumn<double>("balance2");
    // From a line of quantity 0, price 1500, total 0.
    QTest::newRow("quantity") << int(C::cQnt) << QStringLiteral("20") << QStringLiteral("20") << QStringLiteral("1500")
                              << QStringLiteral("30000") << 30000.0 << 0.0;
    QTest::newRow("price") << int(C::cPrice) << QStringLiteral("1,600") << QStringLiteral("0") << QStringLiteral("1600")
                           << QStringLiteral("0") << 0.0 << 0.0;
    QTest::newRow("amount derives quantity") << int(C::cTotal) << QStringLiteral("50000") << QStringLiteral("34")
                                             << QStringLiteral("1500") << QStringLiteral("50000") << 50000.0 << 0.0;
    QTest::newRow("remark") << int(C::cRemark) << QStringLiteral("야간") << QStringLiteral("0")
                            << QStringLiteral("1500") << QStringLiteral("0") << 0.0 << 0.0;
    QTest::newRow("vehicle") << int(C::cVehicle) << QStringLiteral("2002") << QStringLiteral("0")
                             << QStringLiteral("1500") << QStringLiteral("0") << 0.0 << 0.0;
}

void TestRegister::updateColumn()
{
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, qnt);
    QFETCH(QString, price);
    QFETCH(QString, total);
    QFETCH(double, balance1);
    QFETCH(double, balance2);
    std::unique_ptr<C> f(formWithLine());
    f->CommitCell(col, 1, typed);
    QCOMPARE(f->spList->text(C::cQnt, 1), qnt);
    QCOMPARE(f->spList->text(C::cPrice, 1), price);
    QCOMPARE(f->spList->text(C::cTotal, 1), total);
    QCOMPARE(balance(QStringLiteral("0001")), balance1);
    QCOMPARE(balance(QStringLiteral("0002")), balance2);
    QCOMPARE(stock(), kStock - qnt.toDouble());
    // The grid shows what is stored.
    f->Refresh_Sheet();
    QCOMPARE(f->spList->text(C::cQnt, 1), qnt);
    QCOMPARE(f->spList->text(C::cTotal, 1), total);
    if (col == C::cRemark) QCOMPARE(f->spList->text(C::cRemark, 1), typed);
    if (col == C::cVehicle) QCOMPARE(f->spList->text(C::cCust, 1), QStringLiteral("0002"));
}

void TestRegister::refusedVehicleRestoresText()
{
    std::unique_ptr<C> f(formWithLine(10));
    env->messages.shown.clear();
    f->CommitCell(C::cVehicle, 1, QStringLiteral("없는차"));
    QCOMPARE(f->spList->text(C::cVehicle, 1), QStringLiteral("서울70바1001"));
    QCOMPARE(f->spList->text(C::cCust, 1), QStringLiteral("0001"));
    QCOMPARE(env->messages.shown.size(), 1);  // the lookup's own message
    // A sales customer that is not a vehicle's kind is not offered either.
    f->CommitCell(C::cVehicle, 1, QStringLiteral("납품처"));
    QCOMPARE(f->spList->text(C::cCust, 1), QStringLiteral("0001"));
    QCOMPARE(GetDBValue(QStringLiteral("SELECT ccode FROM sale")).toString(), QStringLiteral("0001"));
}

// A line deleted on another PC: one message, and the grid no longer shows it.
void TestRegister::lineGoneShowsStoredState()
{
    std::unique_ptr<C> f(formWithLine(10));
    dbfix::exec(QStringLiteral("DELETE FROM sale"));
    env->messages.shown.clear();
    f->CommitCell(C::cQnt, 1, QStringLiteral("30"));
    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    QCOMPARE(f->spList->maxRows(), 1);
    QVERIFY(f->IsEntryRow(1));
    QCOMPARE(stock(), kStock - 10);
}

void TestRegister::entryRowNeedsProduct()
{
    C f;
    f.ufProd->FindName(QString());
    f.CommitCell(C::cVehicle, 1, QStringLiteral("1001"));
    QCOMPARE(env->messages.last(), QStringLiteral("먼저 품목코드를 입력하세요."));
    QCOMPARE(f.spList->text(C::cVehicle, 1), QString());
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(0));
}

void TestRegister::deleteAsks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<qint64>("lines");
    QTest::newRow("yes") << 6 << qint64(0);
    QTest::newRow("no") << 7 << qint64(1);
}

void TestRegister::deleteAsks()
{
    QFETCH(int, answer);
    QFETCH(qint64, lines);
    std::unique_ptr<C> f(formWithLine(20));
    f->CommitCell(C::cTotal, 1, QStringLiteral("30000"));
    env->messages.shown.clear();
    env->messages.answer(answer);
    f->DeleteRow(1);
    QCOMPARE(env->messages.shown.first().text, QStringLiteral("선택된 내역을 삭제하시겠습니까?"));
    QCOMPARE(dbfix::count(QStringLiteral("sale")), lines);
    QCOMPARE(f->spList->maxRows(), int(lines) + 1);
    QCOMPARE(stock(), lines ? kStock - 20 : kStock);
    QCOMPARE(balance(QStringLiteral("0001")), lines ? 30000.0 : 0.0);
}

void TestRegister::totalsWithoutEntryRow()
{
    std::unique_ptr<C> f(formWithLine(20));
    f->CommitCell(C::cVehicle, 2, QStringLiteral("2002"));
    f->CommitCell(C::cQnt, 2, QStringLiteral("10"));
    f->CommitCell(C::cQnt, 3, QStringLiteral("7"));  // the entry row, no vehicle yet
    QCOMPARE(f->ColumnTotal(C::cQnt), 30.0);
    QCOMPARE(f->ColumnTotal(C::cTotal), 15000.0);  // the first line was stored with its total 0
    QCOMPARE(f->spTotal->text(C::cQnt, 1), QStringLiteral("30"));
    QCOMPARE(f->spTotal->text(C::cTotal, 1), QStringLiteral("15000"));
    QCOMPARE(stock(), kStock - 30);
    QCOMPARE(balance(QStringLiteral("0002")), 15000.0);
}

void TestRegister::presetsWrittenOnlyWhenChanged_data()
{
    QTest::addColumn<QString>("price");
    QTest::addColumn<QString>("storedPrice");
    QTest::newRow("nothing changed") << QString() << QStringLiteral("elsewhere");
    QTest::newRow("price changed") << QStringLiteral("1700") << QStringLiteral("1700");
}

void TestRegister::presetsWrittenOnlyWhenChanged()
{
    QFETCH(QString, price);
    QFETCH(QString, storedPrice);
    {
        C f;
        // Another PC changes both presets while the window is open.
        dbfix::exec(QStringLiteral("UPDATE options SET optvalue = 'elsewhere'"));
        if (!price.isEmpty()) f.htPrice->SetText(price);
        f.close();
    }
    QCOMPARE(option(QStringLiteral("OILOUT_PCODE")), QStringLiteral("elsewhere"));
    QCOMPARE(option(QStringLiteral("OILOUT_PRICE")), storedPrice);
}

void TestRegister::defaultPriceGoesToEntryRow()
{
    std::unique_ptr<C> f(formWithLine(20));
    f->htPrice->SetText(QStringLiteral("1800"));
    f->htPrice_LostFocus();
    QCOMPARE(f->spList->text(C::cPrice, 2), QStringLiteral("1800"));
    QCOMPARE(f->spList->text(C::cPrice, 1), QStringLiteral("1500"));
}

void TestRegister::enterMovement_data()
{
    QTest::addColumn<QStringList>("keys");  // typed texts, each followed by Enter
    QTest::addColumn<QString>("qnt");
    QTest::addColumn<QString>("total");
    QTest::newRow("vehicle, quantity") << QStringList{QStringLiteral("1001"), QStringLiteral("20")}
                                       << QStringLiteral("20") << QStringLiteral("30000");
    QTest::newRow("vehicle, no quantity, amount")
        << QStringList{QStringLiteral("1001"), QString(), QStringLiteral("50000")} << QStringLiteral("34")
        << QStringLiteral("50000");
}

// Typed into the grid: the cursor lands on the new entry row's vehicle cell.
void TestRegister::enterMovement()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, qnt);
    QFETCH(QString, total);
    C f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Refresh_Sheet();
    for (const QString& k : keys) {
        QApplication::processEvents();
        QLineEdit* editor = nullptr;
        QTRY_VERIFY((editor = f.spList->findChild<QLineEdit*>()) && editor->isVisible());
        if (!k.isEmpty()) {
            editor->selectAll();
            QTest::keyClicks(editor, k);
        }
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    QTRY_COMPARE(f.spList->activeRow(), 2);
    QCOMPARE(f.spList->activeCol(), int(C::cVehicle));
    QCOMPARE(f.spList->text(C::cQnt, 1), qnt);
    QCOMPARE(f.spList->text(C::cTotal, 1), total);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT total FROM sale")).toDouble(), total.toDouble());
    QCOMPARE(stock(), kStock - qnt.toDouble());
    f.hide();
}

// Enter in the date lists the day; what is typed next goes to the entry row's
// vehicle cell, whatever the query left queued.
void TestRegister::typingAfterEnterInDate()
{
    C f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.hdDate->setFocus();
    QApplication::processEvents();
    QVERIFY(f.hdDate->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1001"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(1));
    QCOMPARE(f.spList->text(C::cVehicle, 1), QStringLiteral("서울70바1001"));
    QTRY_COMPARE(f.spList->activeRow(), 1);
    QCOMPARE(f.spList->activeCol(), int(C::cQnt));
    f.hide();
}

// The header in the designed order: tank, date, product, then 기본단가.
void TestRegister::priceReachedByTab()
{
    C f;
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.ufProd->txtName()->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(f.htPrice->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), f.ufProd->txtName());
}

void TestRegister::figureOutOfRange_data()
{
    QTest::addColumn<double>("qnt");       // the stored line's quantity (price 1500)
    QTest::addColumn<QString>("elsewhere"); // changed on another PC after listing
    QTest::addColumn<int>("col");
    QTest::addColumn<QString>("typed");     // by keyboard, then Enter
    QTest::addColumn<QString>("message");
    const QString amount = QStringLiteral("금액이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
    // The cell takes twelve digits; at 1,500 won the amount is far beyond.
    QTest::newRow("quantity") << 0.0 << QString() << int(C::cQnt) << QStringLiteral("99999999999999999999") << amount;
    QTest::newRow("negative quantity") << 0.0 << QString() << int(C::cQnt) << QStringLiteral("-999999999999")
                                       << amount;
    QTest::newRow("price") << 20.0 << QString() << int(C::cPrice) << QStringLiteral("99999999999") << amount;
    // The grid still shows 1,500: the amount is worked out from the stored price.
    QTest::newRow("price changed elsewhere")
        << 0.0 << QStringLiteral("UPDATE sale SET price = 2000000") << int(C::cQnt) << QStringLiteral("999999")
        << amount;
    QTest::newRow("amount derives too large a quantity")
        << 0.0 << QStringLiteral("UPDATE sale SET price = 0.001") << int(C::cTotal) << QStringLiteral("999999999999")
        << QStringLiteral("수량이 입력할 수 있는 범위(±999,999,999,999)를 벗어납니다.");
}

// Refused with the box: the cell shows its old value, nothing is stored, and
// the strip still equals the sum of the stored lines.
void TestRegister::figureOutOfRange()
{
    QFETCH(double, qnt);
    QFETCH(QString, elsewhere);
    QFETCH(int, col);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    std::unique_ptr<C> f(formWithLine(qnt));
    f->CommitCell(C::cVehicle, 2, QStringLiteral("2002"));
    f->CommitCell(C::cQnt, 2, QStringLiteral("10"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->Refresh_Sheet();
    if (!elsewhere.isEmpty()) dbfix::exec(elsewhere + QStringLiteral(" WHERE code = ?"), {f->RowKey(1)});
    const QString before = stored();
    QStringList row;
    for (int c = C::cQnt; c <= C::cTotal; ++c) row << f->spList->text(c, 1);
    env->messages.shown.clear();

    f->spList->setActiveCell(col, 1);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = f->spList->findChild<QLineEdit*>()) && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();

    QCOMPARE(env->messages.shown.size(), 1);
    QCOMPARE(env->messages.last(), message);
    QStringList shown;
    for (int c = C::cQnt; c <= C::cTotal; ++c) shown << f->spList->text(c, 1);
    QCOMPARE(shown, row);
    QCOMPARE(stored(), before);
    QCOMPARE(f->spTotal->sheet()->value(C::cQnt, 1), storedSum("qnt"));
    QCOMPARE(f->spTotal->sheet()->value(C::cTotal, 1), storedSum("total"));
    f->hide();
}

void TestRegister::totalsAsStored_data()
{
    QTest::addColumn<double>("total1");
    QTest::addColumn<double>("total2");
    QTest::newRow("sum beyond one cell") << 600000000000.0 << 700000000000.0;
    // Written before amounts were checked: the line is shown and counted as stored.
    QTest::newRow("line beyond its cell") << 1499999999998500.0 << 30000.0;
}

// The strip equals the sum of the stored lines as listed, and after an edit.
void TestRegister::totalsAsStored()
{
    QFETCH(double, total1);
    QFETCH(double, total2);
    std::unique_ptr<C> f(formWithLine(20));
    f->CommitCell(C::cVehicle, 2, QStringLiteral("2002"));
    dbfix::exec(QStringLiteral("UPDATE sale SET total = ? WHERE code = ?"), {total1, f->RowKey(1)});
    dbfix::exec(QStringLiteral("UPDATE sale SET total = ? WHERE code = ?"), {total2, f->RowKey(2)});
    f->Refresh_Sheet();
    QCOMPARE(f->spList->sheet()->value(C::cTotal, 1), total1);
    QCOMPARE(f->spTotal->sheet()->value(C::cTotal, 1), total1 + total2);
    QCOMPARE(f->spTotal->displayText(C::cTotal, 1), grid::SpreadSheet::formatNumber(total1 + total2, 0, true));
    f->CommitCell(C::cRemark, 1, QStringLiteral("야간"));
    f->CommitCell(C::cQnt, 2, QStringLiteral("10"));
    QCOMPARE(f->spTotal->sheet()->value(C::cTotal, 1), storedSum("total"));
    QCOMPARE(f->spTotal->sheet()->value(C::cQnt, 1), storedSum("qnt"));
}

void TestRegister::typingWhileTheSaveWaits_data() { waitingsave::addRounds(); }

// The words typed into the first and the second line, in Hangul or plain.
static waitingsave::Word firstWord(bool hangul)
{
    using waitingsave::Word;
    return hangul ? Word{QStringLiteral("야간"),
                         {QStringLiteral("ㅇ"), QStringLiteral("야"), QStringLiteral("약"),
                          QStringLiteral("야|가"), QStringLiteral("간")}}
                  : Word{QStringLiteral("night"), {}};
}

static waitingsave::Word secondWord(bool hangul)
{
    using waitingsave::Word;
    return hangul ? Word{QStringLiteral("문서과"),
                         {QStringLiteral("ㅁ"), QStringLiteral("무"), QStringLiteral("문"),
                          QStringLiteral("문|ㅅ"), QStringLiteral("서"), QStringLiteral("석"),
                          QStringLiteral("서|고"), QStringLiteral("과")}}
                  : Word{QStringLiteral("office"), {}};
}

// 비고 of the first line typed, the second line's clicked while another PC
// holds the database, and typed into (then the entry row's clicked and typed)
// while its save waits: each cell has what was typed in it.
void TestRegister::typingWhileTheSaveWaits()
{
    QFETCH(bool, hangul);
    QFETCH(bool, clickDuring);
    QFETCH(bool, onItsWay);
    using waitingsave::Word;
    const Word first = firstWord(hangul);
    const Word second = secondWord(hangul);
    const Word third = hangul ? Word{QStringLiteral("주간"),
                                     {QStringLiteral("ㅈ"), QStringLiteral("주"), QStringLiteral("죽"),
                                      QStringLiteral("주|가"), QStringLiteral("간")}}
                              : Word{QStringLiteral("day"), {}};
    std::unique_ptr<C> f(formWithTwoLines());
    QVERIFY(f->IsEntryRow(3));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString line1 = f->RowKey(1), line2 = f->RowKey(2);
    QStringList expected{first.text, second.text};
    if (clickDuring) expected << third.text;
    QCOMPARE(waitingsave::typeWhileSaving(f->spList, {C::cRemark, 1}, first, {C::cRemark, 2}, second,
                                          clickDuring ? waitingsave::Cell{C::cRemark, 3} : waitingsave::Cell{},
                                          third, onItsWay),
             expected);
    const QString remark = QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?");
    QCOMPARE(GetDBValue(remark, {line1}).toString(), first.text);
    QCOMPARE(GetDBValue(remark, {line2}).toString(), second.text);
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(2));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::typingAfterAnUnreadClick_data() { waitingsave::addUnreadClickRounds(); }

// 야간 typed in 비고 of the first line; then, while the program read nothing,
// 비고 of the second clicked (after its 수량, whose save took a while) and
// 문서과 typed: the keys go where the click put the keyboard.
void TestRegister::typingAfterAnUnreadClick()
{
    QFETCH(bool, hangul);
    QFETCH(int, busy);
    QFETCH(bool, together);
    using waitingsave::Word;
    const Word first = firstWord(hangul);
    const Word second = secondWord(hangul);
    std::unique_ptr<C> f(formWithTwoLines());
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString line1 = f->RowKey(1), line2 = f->RowKey(2);
    QCOMPARE(waitingsave::typedAfterAnUnreadClick(f->spList, {C::cRemark, 1}, first, {C::cQnt, 2}, {C::cRemark, 2},
                                                  second, waitingsave::Busy(busy), together),
             (QStringList{first.text, second.text}));
    const QString remark = QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?");
    QCOMPARE(GetDBValue(remark, {line1}).toString(), first.text);
    QCOMPARE(GetDBValue(remark, {line2}).toString(), second.text);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::typingThroughALockWait_data() { waitingsave::addLockWaitRounds(); }

// 비고 of the first line typed (배터리), the second's clicked while another
// PC holds the database, 엔진 교체 typed during the save's wait, then the
// third's clicked and 브레이크 typed, and Return: keys and clicks as the X
// server and ibus send them, each word stored in the line it was typed in.
void TestRegister::typingThroughALockWait()
{
    std::unique_ptr<C> f(formWithTwoLines());
    f->CommitCell(C::cQnt, 3, QStringLiteral("7"));
    f->CommitCell(C::cVehicle, 3, QStringLiteral("1001"));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString line1 = f->RowKey(1), line2 = f->RowKey(2), line3 = f->RowKey(3);
    QVERIFY(!line3.isEmpty());
    using namespace waitingsave;
    QCOMPARE(playLockWaitRound(f->spList, {C::cRemark, 1}, kBattery, {C::cRemark, 2}, kEngineSwap, {C::cRemark, 3},
                               kBrake),
             (QStringList{kBattery.text, kEngineSwap.text, kBrake.text}));
    const QString remark = QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?");
    QCOMPARE(GetDBValue(remark, {line1}).toString(), kBattery.text);
    QCOMPARE(GetDBValue(remark, {line2}).toString(), kEngineSwap.text);
    QCOMPARE(GetDBValue(remark, {line3}).toString(), kBrake.text);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::answeringTheWaitWithAKey_data() { waitingsave::addAnsweredRounds(); }

// 비고 of the first line typed, the second's clicked while another PC holds
// the database past the wait's question, 엔진 교체 typed during the wait; the
// question clicked once seen (다시 시도 or 취소) with a Space sent with the
// click and 세차 after it: all of it goes to the second line through ibus,
// and the first stores its word once the clerk clicks it again.
void TestRegister::answeringTheWaitWithAKey()
{
    QFETCH(int, answer);
    QFETCH(int, clicks);
    std::unique_ptr<C> f(formWithTwoLines());
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString line1 = f->RowKey(1), line2 = f->RowKey(2);
    using namespace waitingsave;
    const QString typed = kEngineSwap.text + kSpaceWash.text;
    QCOMPARE(answeredThroughALockWait(f->spList, {C::cRemark, 1}, kBattery, {C::cRemark, 2}, kEngineSwap, kSpaceWash,
                                      answer, display::Clicks(clicks)),
             (QStringList{kBattery.text, typed}));
    const QString remark = QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?");
    QCOMPARE(GetDBValue(remark, {line1}).toString(), kBattery.text);
    QCOMPARE(GetDBValue(remark, {line2}).toString(), typed);
}

void TestRegister::typingAroundAClickReadLate_data() { waitingsave::addAroundClickRounds(); }

// 비고 of the first line clicked and qox typed (배, ㅌ composing); then,
// while the program read nothing, jfl typed, 비고 of the second clicked and
// 엔진 교체 typed (or the click and 엔진 교체 sent together): each word is
// stored in the line it was typed in.
void TestRegister::typingAroundAClickReadLate()
{
    std::unique_ptr<C> f(formWithTwoLines());
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QString line1 = f->RowKey(1), line2 = f->RowKey(2);
    const QStringList expected = waitingsave::aroundClickExpected(waitingsave::kBattery, waitingsave::kEngineSwap);
    QCOMPARE(waitingsave::playAroundClickRound(f->spList, {C::cRemark, 1}, waitingsave::kBattery, 3, {C::cRemark, 2}, waitingsave::kEngineSwap),
             expected);
    const QString remark = QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?");
    QCOMPARE(GetDBValue(remark, {line1}).toString(), expected.at(0));
    QCOMPARE(GetDBValue(remark, {line2}).toString(), expected.at(1));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRegister::typingStraightOnThroughSlowSaves_data() { slowsyncs::addRounds(); }

// Every sync of the database takes a while, and the clerk types straight on
// into 비고 of five lines, the last ended by Enter. What is typed during a
// save is read after it in one go: each word is stored in the line it was
// typed in, and nothing else changes.
void TestRegister::typingStraightOnThroughSlowSaves()
{
    std::unique_ptr<C> f(formWithTwoLines());
    for (int row = 3; row <= 5; ++row) {
        f->CommitCell(C::cQnt, row, QStringLiteral("1"));
        f->CommitCell(C::cVehicle, row, QStringLiteral("1001"));
    }
    QVERIFY(f->IsEntryRow(6));
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    const QList<waitingsave::Typed> words = slowsyncs::clerksWords();
    QList<slowsyncs::Step> steps;
    QStringList keys, typed;
    for (int i = 0; i < words.size(); ++i) {
        steps << slowsyncs::Step{{C::cRemark, i + 1}, words[i]};
        keys << f->RowKey(i + 1);
        typed << words[i].text;
    }
    const double left = stock();
    QVERIFY(slowsyncs::typeStraightOn(f->spList, steps) > 0);
    QStringList stored;
    for (const QString& key : keys)
        stored << GetDBValue(QStringLiteral("SELECT prnbigo FROM sale WHERE code = ?"), {key}).toString();
    QCOMPARE(stored, typed);
    QCOMPARE(dbfix::count(QStringLiteral("sale")), qint64(5));
    QCOMPARE(stock(), left);
    QVERIFY(env->messages.shown.isEmpty());
}

QTEST_MAIN(TestRegister)
#include "test_register.moc"

void TestRegister::quantityTypedWithPoint_data()
{
    QTest::addColumn<int>("row");  // 1 the stored line (quantity 0), 2 the entry row
    QTest::addColumn<double>("total");  // the line's amount, the vehicle's balance with it
    QTest::newRow("stored line") << 1 << 76500.0;
    // Stored once its vehicle is chosen, with the amount the row holds (none typed).
    QTest::newRow("entry row") << 2 << 0.0;
}

// 수량 typed "50.5" and Enter: the line, the tank's stock and the vehicle's
// balance take 51 L (as a paste of 50.5 would), never 505.
void TestRegister::quantityTypedWithPoint()
{
    QFETCH(int, row);
    QFETCH(double, total);
    std::unique_ptr<C> f(formWithLine());
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.get()));
    f->spList->setActiveCell(C::cQnt, row);
    QLineEdit* editor = nullptr;
    QTRY_VERIFY((editor = f->spList->findChild<QLineEdit*>()) && editor->isVisible());
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("50.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    if (row == 2) f->CommitCell(C::cVehicle, 2, QStringLiteral("1001"));
    QCOMPARE(f->spList->text(C::cQnt, row), QStringLiteral("51"));
    const QString key = f->RowKey(row);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT qnt FROM sale WHERE code = ?"), {key}).toDouble(), 51.0);
    QCOMPARE(GetDBValue(QStringLiteral("SELECT total FROM sale WHERE code = ?"), {key}).toDouble(), total);
    QCOMPARE(stock(), kStock - 51);
    QCOMPARE(balance(QStringLiteral("0001")), total);
    QVERIFY(env->messages.shown.isEmpty());
    f->hide();
}
