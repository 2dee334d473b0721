// The record-dialog base on a small sample dialog over a small table: each
// field kind's load and save, a stored value missing from its list, a load
// that fails, the first focus, the tab order and the date checks before a save.
#include "fixture.h"
#include "otherpclock.h"
#include "recorddialog.h"
#include "storedrow.h"
#include "zndate.h"
#include "zntext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kForm = QStringLiteral("FBSample_save");

// One field of every kind, in the table's order.
class SampleDialog : public RecordDialog {
    Q_OBJECT
public:
    // Controls are built first because AddField takes their pointers, and the layout comes after
    // AddField because it walks Fields(). ClearFields runs last, when the controls and their
    // fields are all in place. The design size is in twips, 1440 to the inch, so a width of 6000
    // is 400 pixels at 96 dots per inch.
    explicit SampleDialog(QWidget* parent = nullptr)
        : RecordDialog({kForm, QStringLiteral("견본"), QStringLiteral("FBOffice_admin"),
                        QStringLiteral("[토반]근무지코드 관리"), QStringLiteral("tvsample"), QStringLiteral("id"),
                        QSize(6000, 4000)},
                       parent)
    {
        id = text(QStringLiteral("id"));
        id->SetAcceptType(ZnText::atNumber);
        txt = text(QStringLiteral("txt"));
        num = text(QStringLiteral("num"));
        num->SetAcceptType(ZnText::atNumber);
        // Two places are shown, so 1234.5 appears as 1234.50, while a stored 1234.567 is finer
        // than the box and exercises the kept-value path.
        num->SetDecPlace(2);
        whole = text(QStringLiteral("whole"));
        whole->SetAcceptType(ZnText::atNumber);
        // Grouping is display only: 1234567 shows as 1,234,567 and is stored without separators.
        // No decimal places are set here, so 12.345 counts as a finer figure than this box
        // normally shows.
        whole->SetShowSeparate(true);
        dt = new ZnDate(this);
        dt->setObjectName(QStringLiteral("dt"));
        dt->SetAllowEmpty(true);
        // This list stores the item's index plus one: the second item, index 1, is stored as 2,
        // and 0 means that nothing is chosen.
        pos1 = list(QStringLiteral("pos1"), {QStringLiteral("1 가"), QStringLiteral("2 나"), QStringLiteral("3 다")});
        pos1t = list(QStringLiteral("pos1t"), {QStringLiteral("1 남"), QStringLiteral("2 여")});
        // This list stores the index itself, so B is stored as 1 and 0 is a real choice, not an
        // empty one.
        pos = list(QStringLiteral("pos"), {QStringLiteral("A"), QStringLiteral("B")});
        // Only the part before the space is stored: choosing the second item writes 02.
        fw = list(QStringLiteral("fw"), {QStringLiteral("01 가"), QStringLiteral("02 나")});
        // The blank first item takes index 0, so the first real name is at index 1. The whole item
        // text is stored.
        cname = list(QStringLiteral("cname"), {QString(), QStringLiteral("현대"), QStringLiteral("볼보")});
        office = list(QStringLiteral("office"), {});
        // The number travels as item data, and it is this number, not the index, that ends up in
        // the column: the second item, index 1, stores 2.
        office->addItem(QStringLiteral("1 본사"), 1);
        office->addItem(QStringLiteral("2 지점"), 2);
        memo = new QPlainTextEdit(this);
        memo->setObjectName(QStringLiteral("memo"));
        // Without this a Tab in the memo would be typed into the text, and the walk through the
        // fields would stop here.
        memo->setTabChangesFocus(true);
        flag = new QCheckBox(QStringLiteral("종결"), this);
        flag->setObjectName(QStringLiteral("flag"));

        using F = RecordField;
        // The key is required like the name, but its check comes after the other fields' checks
        // although it stands first in the table; requiredInTableOrder holds this.
        AddField(QStringLiteral("id"), id, F::fkNumber, 3).Required(QStringLiteral("번호")).Flags(F::ffKey);
        AddField(QStringLiteral("txt"), txt, F::fkText, 10).Required(QStringLiteral("이름"));
        AddField(QStringLiteral("num"), num, F::fkNumber).Decimals(2);
        AddField(QStringLiteral("whole"), whole, F::fkNumber);
        AddField(QStringLiteral("dt"), dt, F::fkDate);
        AddField(QStringLiteral("pos1"), pos1, F::fkListPos1);
        // Same index-plus-one rule as the field above, but kept in a text column, so stored values
        // such as an empty string or x are possible and have to survive a save.
        AddField(QStringLiteral("pos1t"), pos1t, F::fkListPos1).Flags(F::ffAsText);
        AddField(QStringLiteral("pos"), pos, F::fkListPos);
        AddField(QStringLiteral("fw"), fw, F::fkFirstWord);
        AddField(QStringLiteral("cname"), cname, F::fkCodeName);
        AddField(QStringLiteral("office"), office, F::fkWorkplace);
        // The 20 is the memo's length limit; addWritesEveryKind sets 30 characters and expects 20
        // to remain.
        AddField(QStringLiteral("memo"), memo, F::fkMemo, 20);
        AddField(QStringLiteral("flag"), flag, F::fkFlag);

        auto* form = new QFormLayout;
        // The rows are made from the field table, so a field added above gets its row in the right
        // place without a change here.
        for (const RecordField& f : Fields()) form->addRow(f.column, f.control);
        auto* main = new QVBoxLayout(this);
        main->addLayout(form);
        main->addLayout(MakeButtonRow());
        FinishFields();
        SetupKeyBox(id);
        ClearFields();
    }

    ZnText* id;
    ZnText* txt;
    ZnText* num;
    ZnText* whole;
    ZnDate* dt;
    QComboBox* pos1;
    QComboBox* pos1t;
    QComboBox* pos;
    QComboBox* fw;
    QComboBox* cname;
    QComboBox* office;
    QPlainTextEdit* memo;
    QCheckBox* flag;

    // How a field shows its value.
    QString shown(const QString& column) const
    {
        // Finds the field by column name and then tries the control types in turn. An unknown
        // column, or a control of another type, falls through to a marker text, so a misspelt name
        // in a data row cannot pass for an empty value.
        for (const RecordField& f : Fields()) {
            if (f.column != column) continue;
            // Read from the inner edit box, so that the comparison sees the text as displayed,
            // with its separators and decimals.
            if (auto* t = qobject_cast<ZnText*>(f.control)) return t->txtBox()->text();
            if (auto* d = qobject_cast<ZnDate*>(f.control)) return d->Text();
            if (auto* c = qobject_cast<QComboBox*>(f.control)) return c->currentText();
            if (auto* m = qobject_cast<QPlainTextEdit*>(f.control)) return m->toPlainText();
            // A check box has just these two displays here, so a stored 2 is seen as 1 although
            // the save must still give back 2.
            if (auto* k = qobject_cast<QCheckBox*>(f.control)) return k->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
        }
        return QStringLiteral("<none>");
    }
    // A statement run after the record's own row was read, as a dialog reads
    // the record's detail rows ("": none).
    QString laterRead;
    // The field whose control holds the focus widget.
    QString focusedColumn() const
    {
        // This is the dialog's own focus widget, which may be an inner part of a control, such as
        // the edit box inside a ZnText. The ancestor test below maps that part back to its field.
        const QWidget* w = focusWidget();
        for (const RecordField& f : Fields())
            if (w && (w == f.control || f.control->isAncestorOf(w))) return f.column;
        // Focus outside the fields, on a button for instance, gives that widget's object name, and
        // no focus at all gives an empty string, so a failed comparison tells where the focus
        // went.
        return w ? w->objectName() : QString();
    }

protected:
    // The key column is an integer, so the text parameter is turned into a number before it is
    // used. Text that is not a number would become 0.
    QVariant KeyFromParam(const QString& param) const override { return param.toLongLong(); }
    void AfterLoad(const Recordset&) override
    {
        // With no statement set the hook does nothing, so the other tests load the record's own
        // row and no more.
        if (laterRead.isEmpty()) return;
        Recordset rows;
        // The result is not passed on from here, since the hook returns nothing.
        // failedLoadSavesNothing expects SetFormMode to report the failure all the same.
        OpenRecordset(rows, laterRead);
    }

private:
    ZnText* text(const QString& name)
    {
        // The dialog is the parent and so owns the control. The object name equals the column
        // name, which ties a control to its field when looked up by name.
        auto* t = new ZnText(this);
        t->setObjectName(name);
        return t;
    }
    QComboBox* list(const QString& name, const QStringList& items)
    {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems(items);
        return c;
    }
};

void createSampleTable()
{
    // The defaults let a test insert a row with just id and txt. SQLite column types are
    // affinities, not strict types: an empty string put into the INTEGER column pos stays an empty
    // string, which the case of an empty position relies on.
    fixture::exec(QStringLiteral(
        "CREATE TABLE tvsample (id INTEGER PRIMARY KEY, txt TEXT NOT NULL DEFAULT '', num REAL NOT NULL DEFAULT 0,"
        " whole REAL NOT NULL DEFAULT 0,"
        " dt TEXT NOT NULL DEFAULT '', pos1 INTEGER NOT NULL DEFAULT 0, pos1t TEXT NOT NULL DEFAULT '',"
        " pos INTEGER NOT NULL DEFAULT 0, fw TEXT NOT NULL DEFAULT '', cname TEXT NOT NULL DEFAULT '',"
        " office INTEGER NOT NULL DEFAULT 0, memo TEXT NOT NULL DEFAULT '', flag INTEGER NOT NULL DEFAULT 0)"));
}

QString stored(const QString& column, int id = 1)
{
    // A column name cannot be bound as a parameter, so it is joined into the statement, while the
    // id is bound. The value comes back as text, so that numbers and strings are compared in one
    // way.
    return GetDBValue(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM tvsample WHERE id = ?"), {id}).toString();
}

// Shows the dialog as the modal run would, active, so that focus moves and leave checks happen.
bool showActive(QDialog* d)
{
    // Showing and activating a window takes effect through the event loop, so the wait is needed
    // before any focus check. It gives false when the window does not become active in time, and
    // the callers stop the test on that.
    d->show();
    d->activateWindow();
    return QTest::qWaitForWindowActive(d);
}

void press(QWidget* win, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    // The key goes to whatever holds the focus in the window at that moment, so the window needs a
    // focus widget. Pending events are then processed, so that the next check or key press sees
    // the focus where it has settled.
    QTest::keyClick(win->focusWidget(), key, mods);
    QApplication::processEvents();
}

}  // namespace

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, and init and cleanup surround every row, so no row sees another's data or
// messages.
class TestRecordDialog : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void kindRoundTrip_data();
    void kindRoundTrip();
    void keptValueChanged_data();
    void keptValueChanged();
    void keptValueChangedByHand_data();
    void keptValueChangedByHand();
    void addWritesEveryKind();
    void requiredInTableOrder();
    void failedLoadSavesNothing_data();
    void failedLoadSavesNothing();
    void missingRowFailsAtSave();
    void busyDatabaseSaidOnce();
    void firstFocus();
    void tabAndEnterFollowTheTable();
    void refusedDateStoresNothing_data();
    void refusedDateStoresNothing();
    void addAndEditAlike();

private:
    // Owned by the fixture: created in init, deleted in cleanup, and valid only between the two.
    TestEnv* env = nullptr;
};

void TestRecordDialog::init()
{
    // The environment has to exist before the database is opened in it, and the database before
    // the table is made.
    env = new TestEnv;
    fixture::open(*env);
    createSampleTable();
}

void TestRecordDialog::cleanup()
{
    // The reverse of the order in init: the database is ended while its environment still exists.
    DBTerminate();
    delete env;
    env = nullptr;
}

// Each row names a column, the value put into the table, the text the control must show and the
// text the column must hold after a save with nothing touched.
void TestRecordDialog::kindRoundTrip_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("saved");
    QTest::newRow("text") << "txt" << QVariant(QStringLiteral("가나'다")) << QStringLiteral("가나'다") << QStringLiteral("가나'다");
    // The display pads to two places, but the saved figure is the number, not its display text.
    QTest::newRow("number") << "num" << QVariant(1234.5) << QStringLiteral("1234.50") << QStringLiteral("1234.5");
    QTest::newRow("date") << "dt" << QVariant(QStringLiteral("2024-03-05")) << QStringLiteral("2024-03-05")
                          << QStringLiteral("2024-03-05");
    QTest::newRow("no date") << "dt" << QVariant(QStringLiteral("")) << QString() << QString();
    QTest::newRow("position + 1") << "pos1" << QVariant(2) << QStringLiteral("2 나") << QStringLiteral("2");
    // Zero selects no item, so the list shows nothing, and the save has to write 0 again rather
    // than the first item's 1.
    QTest::newRow("position + 1, none") << "pos1" << QVariant(0) << QString() << QStringLiteral("0");
    QTest::newRow("position + 1 as text") << "pos1t" << QVariant(QStringLiteral("2")) << QStringLiteral("2 여")
                                          << QStringLiteral("2");
    QTest::newRow("position") << "pos" << QVariant(1) << QStringLiteral("B") << QStringLiteral("1");
    QTest::newRow("first word") << "fw" << QVariant(QStringLiteral("02")) << QStringLiteral("02 나") << QStringLiteral("02");
    // A code that is no longer in the list is shown with question marks behind it, and the save
    // must write the bare code without them.
    QTest::newRow("first word, gone from the list") << "fw" << QVariant(QStringLiteral("09")) << QStringLiteral("09 ??")
                                                    << QStringLiteral("09");
    QTest::newRow("base-code name") << "cname" << QVariant(QStringLiteral("볼보")) << QStringLiteral("볼보")
                                    << QStringLiteral("볼보");
    QTest::newRow("base-code name, gone from the list") << "cname" << QVariant(QStringLiteral("대우"))
                                                        << QStringLiteral("대우 ??") << QStringLiteral("대우");
    QTest::newRow("workplace") << "office" << QVariant(2) << QStringLiteral("2 지점") << QStringLiteral("2");
    // The items carry the numbers 1 and 2, so 7 matches none and is shown as the number alone.
    QTest::newRow("workplace, hidden since") << "office" << QVariant(7) << QStringLiteral("7 ??") << QStringLiteral("7");
    QTest::newRow("memo") << "memo" << QVariant(QStringLiteral("첫 줄\n둘")) << QStringLiteral("첫 줄\n둘")
                          << QStringLiteral("첫 줄\n둘");
    QTest::newRow("flag") << "flag" << QVariant(1) << QStringLiteral("1") << QStringLiteral("1");
    // Stored values the control cannot give back as they are: shown as they
    // stand where the control can, and saved back unchanged.
    QTest::newRow("first word, empty") << "fw" << QVariant(QStringLiteral("")) << QStringLiteral("??") << QString();
    QTest::newRow("position + 1 as text, empty") << "pos1t" << QVariant(QStringLiteral("")) << QString() << QString();
    QTest::newRow("position + 1 as text, no position") << "pos1t" << QVariant(QStringLiteral("x"))
                                                       << QStringLiteral("x ??") << QStringLiteral("x");
    QTest::newRow("position, empty") << "pos" << QVariant(QStringLiteral("")) << QString() << QString();
    QTest::newRow("date, a year alone") << "dt" << QVariant(QStringLiteral("2020")) << QStringLiteral("2020")
                                        << QStringLiteral("2020");
    // The box shows the date in its own form while the column keeps its old spelling, because
    // nothing was changed by the user.
    QTest::newRow("date, written otherwise") << "dt" << QVariant(QStringLiteral("2024/3/5"))
                                             << QStringLiteral("2024-03-05") << QStringLiteral("2024/3/5");
    // Rounding to the box's two places would turn 1234.567 into 1234.57 and alter the record on a
    // save that changed nothing.
    QTest::newRow("number, more decimals than shown") << "num" << QVariant(1234.567) << QStringLiteral("1234.567")
                                                      << QStringLiteral("1234.567");
    QTest::newRow("whole number, a finer figure") << "whole" << QVariant(12.345) << QStringLiteral("12.345")
                                                  << QStringLiteral("12.345");
    QTest::newRow("whole number, a finer figure grouped") << "whole" << QVariant(1234567.5)
                                                          << QStringLiteral("1,234,567.5") << QStringLiteral("1234567.5");
    QTest::newRow("whole number, a whole figure") << "whole" << QVariant(1234567.0) << QStringLiteral("1,234,567")
                                                  << QStringLiteral("1234567");
    // The value 9 would mean index 8 in a list of three, so it can be neither selected nor
    // dropped.
    QTest::newRow("position + 1, past the list") << "pos1" << QVariant(9) << QStringLiteral("9 ??") << QStringLiteral("9");
    QTest::newRow("position + 1, below the list") << "pos1" << QVariant(-3) << QStringLiteral("-3 ??")
                                                  << QStringLiteral("-3");
    QTest::newRow("position + 1 as text, past the list") << "pos1t" << QVariant(QStringLiteral("9"))
                                                         << QStringLiteral("9 ??") << QStringLiteral("9");
    // Positions here count from 0, so with two items the value 2 is already the first one past the
    // end.
    QTest::newRow("position, past the list") << "pos" << QVariant(2) << QStringLiteral("2 ??") << QStringLiteral("2");
    QTest::newRow("flag, stored as 2") << "flag" << QVariant(2) << QStringLiteral("1") << QStringLiteral("2");
}

void TestRecordDialog::kindRoundTrip()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, shown);
    QFETCH(QString, saved);
    // The name is filled because it is a required field; without it the save would be refused
    // before the tested column mattered.
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt) VALUES (1, '기존')"));
    // The table holds one row, so no condition is needed. The value is bound, which keeps its type
    // and lets text with a quote mark through.
    fixture::exec(QStringLiteral("UPDATE tvsample SET ") + column + QStringLiteral(" = ?"), {value});
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    QVERIFY(!dlg.LoadFailed());
    QCOMPARE(dlg.shown(column), shown);
    // No control is touched between load and save, so any difference in the column below comes
    // from the round trip itself.
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(stored(column), saved);
    // Guards the neighbouring column too: saving one kind of field must not disturb another. The
    // text case is left out because it replaced this value itself.
    if (column != QLatin1String("txt")) QCOMPARE(stored(QStringLiteral("txt")), QStringLiteral("기존"));
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRecordDialog::keptValueChanged_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");   // stored, not shown as it is
    QTest::addColumn<QString>("changed");  // as the user changes it
    QTest::addColumn<QString>("saved");
    QTest::newRow("empty code chosen") << "fw" << QVariant(QStringLiteral("")) << "02" << "02";
    QTest::newRow("empty position chosen") << "pos1t" << QVariant(QStringLiteral("")) << "2" << "2";
    // A year alone is kept while untouched, but once eight digits are entered the column gets the
    // full date with dashes.
    QTest::newRow("a year made a date") << "dt" << QVariant(QStringLiteral("2020")) << "20240305" << "2024-03-05";
    QTest::newRow("a number typed over") << "num" << QVariant(1234.567) << "5" << "5";
}

// The kept value gives way to what the user chooses.
void TestRecordDialog::keptValueChanged()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, changed);
    QFETCH(QString, saved);
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt) VALUES (1, '기존')"));
    fixture::exec(QStringLiteral("UPDATE tvsample SET ") + column + QStringLiteral(" = ?"), {value});
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    // Unlike in kindRoundTrip, the control is changed before the save, so the stored value must no
    // longer be written back.
    QVERIFY(storedrow::change(dlg, column, changed));
    QVERIFY(dlg.btnSave_Click());
    QCOMPARE(stored(column), saved);
    QVERIFY(env->messages.shown.isEmpty());
}

void TestRecordDialog::keptValueChangedByHand_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QVariant>("value");  // stored, shown as it stands
    QTest::addColumn<QString>("keys");    // "Up", "Down", "Home" on a list; else typed into the box, then Tab
    QTest::addColumn<QString>("saved");
    // Going up from the kept 9 lands on the last listed item, index 2, which is stored as 3. The
    // kept value therefore stands after the regular items.
    QTest::newRow("past the list, the item above") << "pos1" << QVariant(9) << "Up" << "3";
    QTest::newRow("past the list, the first item") << "pos" << QVariant(2) << "Home" << "0";
    // Up leaves the kept item and Down returns to it, and then the original 9 must be written, not
    // a position worked out from its place in the list.
    QTest::newRow("past the list, chosen back") << "pos1t" << QVariant(QStringLiteral("9")) << "Up Down" << "9";
    // With no keys the box is entered and left by Tab alone. That is not a change, so 12.345 must
    // not be cut to 12.
    QTest::newRow("finer figure, entered and left") << "whole" << QVariant(12.345) << "" << "12.345";
    // Here the user does type 12, so 12 is stored, although it equals the rounded form of the old
    // figure. Comparing rounded values would not tell this case from the one above.
    QTest::newRow("finer figure, typed as it rounds") << "whole" << QVariant(12.345) << "12" << "12";
    QTest::newRow("finer figure, another typed") << "whole" << QVariant(12.345) << "15" << "15";
    QTest::newRow("more decimals, another typed") << "num" << QVariant(1234.567) << "8" << "8";
}

// A value kept as stored gives way to what the user picks by key or types
// into its box, also where that is what the box would round it to; the kept
// item chosen back is the stored value again.
void TestRecordDialog::keptValueChangedByHand()
{
    QFETCH(QString, column);
    QFETCH(QVariant, value);
    QFETCH(QString, keys);
    QFETCH(QString, saved);
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt) VALUES (1, '기존')"));
    fixture::exec(QStringLiteral("UPDATE tvsample SET ") + column + QStringLiteral(" = ?"), {value});
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    // Key presses and leaving a box need a window that really has the focus, which
    // keptValueChanged does without.
    QVERIFY(showActive(&dlg));
    QWidget* control = nullptr;
    for (const RecordField& f : dlg.Fields())
        if (f.column == column) control = f.control;
    QVERIFY(control);
    // Text boxes are driven by typing and lists by keys, so the two kinds take separate paths and
    // meet again at the save.
    if (auto* box = qobject_cast<ZnText*>(control)) {
        // A click enters the box with its text selected; the typing replaces it.
        QTest::mouseClick(box->txtBox(), Qt::LeftButton);
        QCOMPARE(dlg.focusedColumn(), column);
        // If the text were not selected, the typed digits would be added to the old ones instead
        // of replacing them.
        QVERIFY(box->txtBox()->hasSelectedText());
        QTest::keyClicks(box->txtBox(), keys);
        press(&dlg, Qt::Key_Tab);
    } else {
        control->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
        QCOMPARE(dlg.focusedColumn(), column);
        const QHash<QString, Qt::Key> named{{QStringLiteral("Up"), Qt::Key_Up},
                                            {QStringLiteral("Down"), Qt::Key_Down},
                                            {QStringLiteral("Home"), Qt::Key_Home}};
        // The names are separated by spaces and pressed one after another, with events processed
        // between them, so each press starts from the item the one before it reached.
        for (const QString& k : keys.split(QLatin1Char(' '))) press(&dlg, named.value(k));
    }
    // Saves by keyboard from wherever the focus stands. The message check comes next, so a refused
    // save shows up as such and not just as a wrong value.
    press(&dlg, Qt::Key_F2);
    QVERIFY(env->messages.shown.isEmpty());
    QCOMPARE(stored(column), saved);
    QCOMPARE(stored(QStringLiteral("txt")), QStringLiteral("기존"));
}

void TestRecordDialog::addWritesEveryKind()
{
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    dlg.id->SetText(QStringLiteral("5"));
    dlg.txt->SetText(QStringLiteral("새"));
    dlg.num->SetText(QStringLiteral("12.5"));
    dlg.dt->SetText(QStringLiteral("2024-02-29"));
    // The indexes here and below are what the long comparison decodes: index 2 becomes 3 and index
    // 1 becomes 2 in the index-plus-one lists, while pos keeps 1, fw gives 02 and the workplace
    // gives its number 2.
    dlg.pos1->setCurrentIndex(2);
    dlg.pos1t->setCurrentIndex(1);
    dlg.pos->setCurrentIndex(1);
    dlg.fw->setCurrentIndex(1);
    dlg.cname->setCurrentIndex(1);
    dlg.office->setCurrentIndex(1);
    dlg.memo->setPlainText(QStringLiteral("메모"));
    dlg.flag->setChecked(true);
    QVERIFY(dlg.btnSave_Click());
    // One joined string checks the columns in a single read. In SQL, joining with a NULL gives
    // NULL, so a column written as NULL would spoil the whole result rather than go unseen.
    QCOMPARE(GetDBValue(QStringLiteral("SELECT txt || '|' || num || '|' || dt || '|' || pos1 || '|' || pos1t || '|' || pos"
                                       " || '|' || fw || '|' || cname || '|' || office || '|' || memo || '|' || flag"
                                       " FROM tvsample WHERE id = 5"))
                 .toString(),
             QStringLiteral("새|12.5|2024-02-29|3|2|1|02|현대|2|메모|1"));
    // ClearFields empties each kind as its kind is emptied; the workplace stays.
    dlg.chkContinueAdd->setVisible(true);
    dlg.chkContinueAdd->setChecked(true);
    // A new key is needed because 5 is already in the table, and the second save has to succeed
    // for the dialog to clear itself for the next record.
    dlg.id->SetText(QStringLiteral("6"));
    QVERIFY(dlg.btnSave_Click());
    // An emptied number box shows 0, not blank, which is why a key of 0 has to count as missing.
    QCOMPARE(dlg.id->Text(), QStringLiteral("0"));
    QCOMPARE(dlg.txt->Text(), QString());
    QCOMPARE(dlg.dt->Text(), QString());
    QCOMPARE(dlg.pos1->currentIndex(), 0);
    QCOMPARE(dlg.office->currentText(), QStringLiteral("2 지점"));
    QVERIFY(dlg.memo->toPlainText().isEmpty());
    QVERIFY(!dlg.flag->isChecked());
    // The memo keeps to its column's length.
    dlg.memo->setPlainText(QString(30, QLatin1Char('x')));
    QCOMPARE(dlg.memo->toPlainText().size(), 20);
}

void TestRecordDialog::requiredInTableOrder()
{
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    // The key's check comes after the other fields' (after automatic numbering would).
    QVERIFY(!dlg.btnSave_Click());
    QCOMPARE(env->messages.last(), QStringLiteral("[이름]은(는) 필수 입력 사항입니다."));
    dlg.txt->SetText(QStringLiteral("가"));
    QVERIFY(!dlg.btnSave_Click());
    // A number key of 0 counts as missing.
    QCOMPARE(env->messages.last(), QStringLiteral("[번호]은(는) 필수 입력 사항입니다."));
    QCOMPARE(env->messages.shown.last().title, QStringLiteral("필수입력"));
    // Neither refused save may have left a row behind.
    QCOMPARE(fixture::count(QStringLiteral("tvsample")), 0);
}

void TestRecordDialog::failedLoadSavesNothing_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("laterRead");  // a statement after the record's row, as a detail read
    QTest::addColumn<QString>("message");
    // A record that could not be read at all is not opened, blank or half filled.
    QTest::newRow("query fails") << QStringLiteral("ALTER TABLE tvsample RENAME TO tvsample_gone") << QString()
                                 << QStringLiteral("tvsample");
    // Nor one whose row was read but whose later read failed.
    QTest::newRow("a later read fails") << QString()
                                        << QStringLiteral("SELECT * FROM tvsample_rows") << QStringLiteral("tvsample_rows");
}

void TestRecordDialog::failedLoadSavesNothing()
{
    QFETCH(QString, fault);
    QFETCH(QString, laterRead);
    QFETCH(QString, message);
    // The memo text is the witness: it must still be there at the end, whichever way the load
    // failed.
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt, memo) VALUES (1, '기존', '원래')"));
    if (!fault.isEmpty()) fixture::exec(fault);
    SampleDialog dlg;
    dlg.laterRead = laterRead;
    // The failure has to come back from the load itself, so that a caller can stop before showing
    // anything.
    QVERIFY(!dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    QVERIFY(env->messages.saw(message));
    // The load's wait is over before its box shows, and leaves no cursor.
    QVERIFY(!env->messages.anyUnderWaitCursor());
    QVERIFY(!QApplication::overrideCursor());
    // Even if a caller goes on regardless, the modal run returns 0 at once, and the list of opened
    // dialogs stays empty.
    QCOMPARE(dlg.ShowModal(), 0);
    QVERIFY(env->modal.opened.isEmpty());
    QVERIFY(env->notice.shown.isEmpty());
    // In the first case the table was renamed, so the schema is asked which name now holds the row
    // before the memo is read.
    const QString table = fixture::count(QStringLiteral("sqlite_master"), QStringLiteral("name = 'tvsample'")) == 1
                              ? QStringLiteral("tvsample")
                              : QStringLiteral("tvsample_gone");
    QCOMPARE(GetDBValue(QStringLiteral("SELECT memo FROM ") + table).toString(), QStringLiteral("원래"));
}

void TestRecordDialog::missingRowFailsAtSave()
{
    // A row removed meanwhile: the dialog opens empty, and its save changes nothing.
    SampleDialog dlg;
    // Finding no row is not a failed read: the load succeeds and LoadFailed stays false, in
    // contrast to failedLoadSavesNothing.
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("3")));
    QVERIFY(!dlg.LoadFailed());
    dlg.txt->SetText(QStringLiteral("가"));
    // Name and key are filled in so that the required checks pass and the save gets as far as the
    // update, which then matches no row.
    dlg.id->SetText(QStringLiteral("3"));
    QVERIFY(!dlg.btnSave_Click());
    QCOMPARE(env->messages.last(), QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다."));
    // An edit that finds no row must not turn into an insert.
    QCOMPARE(fixture::count(QStringLiteral("tvsample")), 0);
}

// Another PC saving: giving up the wait says so once, and the dialog keeps
// what was typed.
void TestRecordDialog::busyDatabaseSaidOnce()
{
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    dlg.id->SetText(QStringLiteral("5"));
    dlg.txt->SetText(QStringLiteral("새"));
    // The lock is taken after the dialog is set up, so it is the save and not the opening that
    // meets it.
    OtherPcLock other;
    QVERIFY(other.held());
    QVERIFY(!dlg.btnSave_Click());
    // Two messages are expected over the whole attempt, and the one about the other PC is the
    // last.
    QCOMPARE(env->messages.shown.size(), 2);
    QVERIFY(env->messages.last().startsWith(QStringLiteral("다른 PC에서 자료를 저장하고 있어")));
    QCOMPARE(dlg.txt->Text(), QStringLiteral("새"));
    // Released before the count, so that the table is read without the lock in place.
    other.release();
    QCOMPARE(fixture::count(QStringLiteral("tvsample")), 0);
}

void TestRecordDialog::firstFocus()
{
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt) VALUES (1, '기존')"));
    {
        // The block ends this dialog's life before the second one is shown, so the two do not
        // compete for the focus.
        SampleDialog dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
        dlg.chkContinueAdd->setVisible(true);
        dlg.chkContinueAdd->setChecked(true);
        QVERIFY(showActive(&dlg));
        // The key box, not the continue box, has the focus, its text selected.
        QCOMPARE(dlg.focusedColumn(), QStringLiteral("id"));
        // The cleared key shows 0. With it selected, typing 4 gives key 4, which the read by id
        // below depends on.
        QCOMPARE(dlg.id->txtBox()->selectedText(), QStringLiteral("0"));
        QTest::keyClicks(dlg.focusWidget(), QStringLiteral("4"));
        press(&dlg, Qt::Key_Tab);
        QTest::keyClicks(dlg.focusWidget(), QStringLiteral("abc"));
        // Pressed while the focus is still in the name box, so the text just typed must be taken
        // over without leaving the box first.
        press(&dlg, Qt::Key_F2);
        QCOMPARE(stored(QStringLiteral("txt"), 4), QStringLiteral("abc"));
        // After a continued save the focus is back in the first field.
        QCOMPARE(dlg.focusedColumn(), QStringLiteral("id"));
        QVERIFY(dlg.id->txtBox()->hasSelectedText());
        dlg.hide();
    }
    // In edit mode the locked key box is passed over.
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    QVERIFY(showActive(&dlg));
    QCOMPARE(dlg.focusedColumn(), QStringLiteral("txt"));
    QCOMPARE(dlg.txt->txtBox()->selectedText(), QStringLiteral("기존"));
    dlg.hide();
}

void TestRecordDialog::tabAndEnterFollowTheTable()
{
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    QVERIFY(showActive(&dlg));
    QStringList expected;
    // The expected walk is read from the field table itself, so it follows when a field is added
    // or moved.
    for (const RecordField& f : dlg.Fields()) expected << f.column;
    // The walk is done twice, once per key, each time from the key box.
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Return}) {
        dlg.id->txtBox()->setFocus();
        QApplication::processEvents();
        // The starting field is noted before any key is pressed, so the loop below needs one press
        // fewer than there are fields.
        QStringList reached{dlg.focusedColumn()};
        for (int i = 1; i < expected.size(); ++i) {
            // The memo and the check box take no Enter: Tab moves on from there.
            const bool enterMoves = !qobject_cast<QPlainTextEdit*>(dlg.focusWidget())
                                    && !qobject_cast<QCheckBox*>(dlg.focusWidget());
            press(&dlg, key == Qt::Key_Return && !enterMoves ? Qt::Key_Tab : key);
            reached << dlg.focusedColumn();
        }
        QCOMPARE(reached, expected);
    }
    // After the last field: the buttons (the hidden continue box is passed over).
    press(&dlg, Qt::Key_Tab);
    // The walk has ended on the check box, the last field, so the next Tab must reach the buttons,
    // save before close.
    QCOMPARE(dlg.focusWidget(), dlg.btnSave);
    press(&dlg, Qt::Key_Tab);
    QCOMPARE(dlg.focusWidget(), dlg.btnClose);
    dlg.hide();
}

void TestRecordDialog::refusedDateStoresNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    // Month 13 with day 40, all zeros, 29 February in a year that is not a leap year, and a year
    // alone. A lone year that was loaded is kept on save, but one typed by the user is refused.
    for (const QString& typed : {QStringLiteral("20231340"), QStringLiteral("00000000"), QStringLiteral("20230229"),
                                 QStringLiteral("9999")}) {
        // Four inputs in three ways give twelve rows, each run on a fresh table.
        for (const QString& how : {QStringLiteral("F2"), QStringLiteral("저장"), QStringLiteral("F2 after the message")})
            QTest::newRow(qPrintable(typed + QLatin1Char(' ') + how)) << typed << how;
    }
}

void TestRecordDialog::refusedDateStoresNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    SampleDialog dlg;
    QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
    // Key and name are filled in so that the date is what the save is refused for.
    dlg.id->SetText(QStringLiteral("1"));
    dlg.txt->SetText(QStringLiteral("가"));
    QVERIFY(showActive(&dlg));
    dlg.dt->meDate()->setFocus();
    QApplication::processEvents();
    // Typing starts at the first position of the date box, so the digits fall into year, month and
    // day in that order.
    dlg.dt->meDate()->setCursorPosition(0);
    QTest::keyClicks(dlg.dt->meDate(), typed);
    if (how == QLatin1String("F2 after the message")) {
        // Leaving the box already brings the message and keeps the focus on the date. The F2 below
        // then tests that a second try is refused as well, not let through because the user was
        // already told.
        press(&dlg, Qt::Key_Tab);
        QCOMPARE(env->messages.shown.size(), 1);
        QCOMPARE(env->messages.shown.last().title, QStringLiteral("날짜입력 확인"));
        QCOMPARE(dlg.focusedColumn(), QStringLiteral("dt"));
    }
    if (how == QLatin1String("저장"))
        QTest::mouseClick(dlg.btnSave, Qt::LeftButton);
    else
        press(&dlg, Qt::Key_F2);
    QCOMPARE(fixture::count(QStringLiteral("tvsample")), 0);
    QCOMPARE(env->messages.last(), ZnDateBase::DateMessage());
    QCOMPARE(dlg.focusedColumn(), QStringLiteral("dt"));
    // No notice may appear either, since nothing was saved.
    QVERIFY(env->notice.shown.isEmpty());
    // Corrected, the same save goes through.
    dlg.dt->SetText(QStringLiteral("2024-02-29"));
    // 2024 is a leap year, so 29 February is valid. That the same dialog now saves shows the
    // refusal left nothing blocked behind.
    press(&dlg, Qt::Key_F2);
    QCOMPARE(stored(QStringLiteral("dt")), QStringLiteral("2024-02-29"));
}

void TestRecordDialog::addAndEditAlike()
{
    fixture::exec(QStringLiteral("INSERT INTO tvsample (id, txt) VALUES (1, '기존')"));
    SampleDialog add;
    QVERIFY(add.SetFormMode(fmNew, nullptr, {}));
    // The two dialogs differ in this box, visible when adding and not made visible for editing,
    // and it must not make one larger than the other.
    add.chkContinueAdd->setVisible(true);
    SampleDialog edit;
    QVERIFY(edit.SetFormMode(fmEdit, nullptr, QStringLiteral("1")));
    QVERIFY(showActive(&add));
    QVERIFY(showActive(&edit));
    // Compared after both are shown, when their layouts have settled on the final sizes.
    QCOMPARE(add.size(), edit.size());
    // At least the designed size (twips at the screen's resolution).
    QVERIFY(add.width() >= RecordDialog::TwipsToPixels(QSize(6000, 4000)).width());
    add.hide();
    edit.hide();
}

// Supplies a main with a QApplication, which the widgets need. The generated include that follows
// is required because the classes with Q_OBJECT are defined in this source file and not in a
// header.
QTEST_MAIN(TestRecordDialog)
#include "test_recorddialog.moc"
