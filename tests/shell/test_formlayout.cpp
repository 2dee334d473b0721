/*
 * Checks that a form's place, size and state, and its grids' settings, survive a round trip
 * through the form's ini file, and checks the match mode combo and the title panel style. Tests
 * either save from a live widget and read the keys back, or write the ini by hand and load it into
 * a fresh widget. The form's object name picks the ini file, so two widgets with the same name
 * share one. Positions are stored in twips and compared in pixels, so the expected values go
 * through the twips-per-pixel factors.
 */
#include "fakeseams.h"
#include "formhelpers.h"
#include "formlayout.h"
#include "inifile.h"
#include "matchmodecombo.h"
#include "titlepanel.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

// A grid as the forms name it; the grid services register how it applies its layout.
class FpSpread : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

class TestFormLayout : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs these slots in the order declared; one ending in _data supplies the rows for
    // the slot of the same name.
    void saveAndLoadNormal();
    void maximizedKeepsLastNormal();
    void hiddenOrMinimizedWritesNothing();
    void leftZeroNotApplied();
    void positionOnly();
    void mdiChild();
    void mdiChildFramedAfterLoad_data();
    void mdiChildFramedAfterLoad();
    void gridsHandedToLoader();
    void gridColumnWidths();
    void delFormIni();
    void geometryMark();
    void matchModeCombo_data();
    void matchModeCombo();
    void titlePanel();
};

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

QString iniValue(const QString& form, const QString& section, const QString& key)
{
    IniFile ini(FormIni::FilePath(form));
    ini.load();
    return ini.value(section, key, S("<none>"));
}

// Makes the folder first, since QFile::open does not create directories. The bytes go out
// unchanged, \r\n included, and the file is closed on return, so a load can follow at once.
void writeIni(const QString& form, const QByteArray& content)
{
    QDir().mkpath(FormIni::Folder());
    QFile f(FormIni::FilePath(form));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

void TestFormLayout::saveAndLoadNormal()
{
    TestEnv env;
    // The two axes have factors of their own. At 15 twips per pixel, Left 100 is stored as 1500
    // and Height 400 as 6000.
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    {
        QWidget form;
        form.setObjectName(S("FBCar_admin"));
        form.move(100, 80);
        form.resize(600, 400);
        form.show();
        // Saved while still shown, because a hidden form writes nothing.
        SaveFormIni(&form);
    }
    QCOMPARE(iniValue(S("FBCar_admin"), S("FormPosition"), S("WindowState")), S("0"));
    QCOMPARE(iniValue(S("FBCar_admin"), S("FormPosition"), S("Left")), QString::number(qRound(100 * tx)));
    QCOMPARE(iniValue(S("FBCar_admin"), S("FormPosition"), S("Height")), QString::number(qRound(400 * ty)));

    QWidget again;
    again.setObjectName(S("FBCar_admin"));
    // Starts from another geometry, so that a match below can only come from the load.
    again.move(5, 5);
    again.resize(200, 100);
    LoadFormIni(&again);
    QCOMPARE(again.pos(), QPoint(100, 80));
    QCOMPARE(again.size(), QSize(600, 400));
}

void TestFormLayout::maximizedKeepsLastNormal()
{
    TestEnv env;
    QWidget form;
    form.setObjectName(S("FBInsa_admin"));
    form.move(120, 90);
    form.resize(500, 300);
    form.show();
    SaveFormIni(&form);
    const QString left = iniValue(S("FBInsa_admin"), S("FormPosition"), S("Left"));
    // Maximised after a normal save: the second save must change WindowState to 2 but leave the
    // stored Left as it was.
    form.setWindowState(Qt::WindowMaximized);
    QVERIFY(form.isMaximized());
    SaveFormIni(&form);
    QCOMPARE(iniValue(S("FBInsa_admin"), S("FormPosition"), S("WindowState")), S("2"));
    QCOMPARE(iniValue(S("FBInsa_admin"), S("FormPosition"), S("Left")), left);

    QWidget next;
    next.setObjectName(S("FBInsa_admin"));
    LoadFormIni(&next);
    QVERIFY(next.isMaximized());
    // Leaving the maximised state brings out the normal geometry that the load set beneath it.
    next.setWindowState(Qt::WindowNoState);
    QCOMPARE(next.pos(), QPoint(120, 90));
    QCOMPARE(next.size(), QSize(500, 300));
}

void TestFormLayout::hiddenOrMinimizedWritesNothing()
{
    TestEnv env;
    QWidget hidden;
    hidden.setObjectName(S("FR31015"));
    SaveFormIni(&hidden);
    QVERIFY(!QFile::exists(FormIni::FilePath(S("FR31015"))));

    QWidget minimized;
    minimized.setObjectName(S("FR31015"));
    minimized.show();
    // A minimised window still counts as visible in Qt, so this is a separate case from the hidden
    // form above.
    minimized.setWindowState(Qt::WindowMinimized);
    SaveFormIni(&minimized);
    QVERIFY(!QFile::exists(FormIni::FilePath(S("FR31015"))));
    // Not even the folder may be created when there is nothing to save.
    QVERIFY(!QDir(FormIni::Folder()).exists());
}

void TestFormLayout::leftZeroNotApplied()
{
    TestEnv env;
    // Each key takes a different path: a zero, a usable number, text that is no number, and one of
    // ten digits.
    writeIni(S("FBCar_admin"), "[FormPosition]\r\nLeft=0\r\nTop=1500\r\nWidth=abc\r\nHeight=1234567890\r\n");
    QWidget form;
    form.setObjectName(S("FBCar_admin"));
    form.move(33, 44);
    form.resize(300, 200);
    LoadFormIni(&form);
    QCOMPARE(form.x(), 33);
    // Top is applied although Left was skipped: each key stands alone. At 15 twips per pixel, 1500
    // gives y = 100.
    QCOMPARE(form.y(), qRound(1500 / TwipsPerPixelY()));
    QCOMPARE(form.width(), 300);  // no number: unchanged
    // Only 9 characters are read: 123456789 twips, far too high for a window but applied as read.
    QVERIFY(form.height() > 200);
}

void TestFormLayout::positionOnly()
{
    TestEnv env;
    writeIni(S("FBSaGoExp_admin"), "[FormPosition]\r\nWindowState=2\r\nLeft=1500\r\nTop=1500\r\nWidth=3000\r\nHeight=3000\r\n");
    QWidget form;
    form.setObjectName(S("FBSaGoExp_admin"));
    form.resize(300, 200);
    // With true only the position is taken. The file's size, 200 x 200 at 15 twips per pixel, and
    // its maximised state must both be ignored.
    LoadFormIni(&form, true);
    QCOMPARE(form.pos(), QPoint(qRound(1500 / TwipsPerPixelX()), qRound(1500 / TwipsPerPixelY())));
    QCOMPARE(form.size(), QSize(300, 200));
    QVERIFY(!form.isMaximized());
}

void TestFormLayout::mdiChild()
{
    TestEnv env;
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    auto* form = new QWidget;
    form->setObjectName(S("FBInsa_admin"));
    // The area takes the form over inside a new frame, so neither is deleted here.
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->move(40, 30);
    sub->resize(400, 300);
    sub->show();
    // The form is passed, but the geometry saved and loaded is its frame's: the 400 expected below
    // is the width of sub.
    SaveFormIni(form);
    QCOMPARE(iniValue(S("FBInsa_admin"), S("FormPosition"), S("Width")), QString::number(qRound(400 * TwipsPerPixelX())));
    sub->move(0, 0);
    LoadFormIni(form);
    QCOMPARE(sub->pos(), QPoint(40, 30));
}

// The forms read their layout before the main window puts them into a frame.
void TestFormLayout::mdiChildFramedAfterLoad_data()
{
    QTest::addColumn<QByteArray>("state");
    QTest::newRow("maximised") << QByteArray("2");
    QTest::newRow("normal") << QByteArray("0");
}

void TestFormLayout::mdiChildFramedAfterLoad()
{
    QFETCH(QByteArray, state);
    TestEnv env;
    writeIni(S("FBCar_admin"), "[FormPosition]\r\nWindowState=" + state + "\r\nLeft=600\r\nTop=450\r\nWidth=6000\r\nHeight=4500\r\n");
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    auto* form = new QWidget;
    form->setObjectName(S("FBCar_admin"));
    // The form has no frame yet, so what is loaded has to be kept and passed on to the frame made
    // next.
    LoadFormIni(form);
    QMdiSubWindow* sub = area.addSubWindow(form);
    sub->show();
    QApplication::processEvents();
    QCOMPARE(sub->isMaximized(), state == "2");
    // The normal geometry can only be compared once the frame is no longer maximised.
    if (state == "2") sub->showNormal();
    // At 15 twips per pixel the frame should be 400 x 300 at (40, 30).
    const QSize saved(qRound(6000 / TwipsPerPixelX()), qRound(4500 / TwipsPerPixelY()));
    QCOMPARE(sub->geometry(), QRect(QPoint(qRound(600 / TwipsPerPixelX()), qRound(450 / TwipsPerPixelY())), saved));
}

void TestFormLayout::gridsHandedToLoader()
{
    TestEnv env;
    writeIni(S("FR31015"), "[spList_General]\r\nFontSize=12\r\nRowHeight=12\r\n");
    QWidget form;
    form.setObjectName(S("FR31015"));
    // Two kinds of child must reach the loader: an FpSpread, and a plain widget with the
    // tovanSpread property set. The label must not.
    auto* grid = new FpSpread(&form);
    grid->setObjectName(S("spList"));
    auto* other = new QWidget(&form);
    other->setObjectName(S("spOther"));
    other->setProperty("tovanSpread", true);
    new QLabel(&form);

    QStringList seen;
    FormIni::GridLayout layout;
    // The lambda holds references to locals of this test, so the loader is cleared again right
    // after the load.
    SetSpreadIniLoader([&](QWidget* g, const QString& file) {
        seen << g->objectName();
        if (g == grid) layout = LoadSpreadIni(g->objectName(), 5, file);
    });
    LoadFormIni(&form);
    SetSpreadIniLoader({});
    // Sorted because the order in which the grids are visited is not what is tested.
    seen.sort();
    QCOMPARE(seen, (QStringList{S("spList"), S("spOther")}));
    QCOMPARE(layout.fontSize.value_or(0), 12.0);
    QCOMPARE(layout.rowHeight.value_or(0), 12.0);
    // The ini has no header height; it is worked out on loading, 14 here with RowHeight 12.
    QCOMPARE(layout.headerRowHeight.value_or(0), 14.0);
    QCOMPARE(FormIni::kHeaderFontSize, 10.0);

    // No file: the loader is not called.
    seen.clear();
    QWidget bare;
    bare.setObjectName(S("FR99999"));
    new FpSpread(&bare);
    SetSpreadIniLoader([&](QWidget* g, const QString&) { seen << g->objectName(); });
    LoadFormIni(&bare);
    SetSpreadIniLoader({});
    QVERIFY(seen.isEmpty());
}

void TestFormLayout::gridColumnWidths()
{
    TestEnv env;
    // With false nothing is stored, so no file appears.
    SaveSpreadColWidth(S("FBCar_admin"), S("spList"), false, 1, 12);
    QVERIFY(!QFile::exists(FormIni::FilePath(S("FBCar_admin"))));
    SaveSpreadColWidth(S("FBCar_admin"), S("spList"), true, 1, 12.5);
    SaveSpreadColWidth(S("FBCar_admin"), S("spList"), true, 3, 8);
    SaveSpreadIni_Gn(S("FBCar_admin"), S("spList"), S("RowHeight"), S("25"));
    const FormIni::GridLayout g = LoadSpreadIni(S("spList"), 3, FormIni::FilePath(S("FBCar_admin")));
    // Three columns are asked for, but column 2 has no stored width and so gets no entry.
    QCOMPARE(g.colWidths.size(), 2);
    QCOMPARE(g.colWidths.value(1), 12.5);
    QCOMPARE(g.colWidths.value(3), 8.0);
    // RowHeight 25 gives 20, less than the row itself, while RowHeight 12 gave 14 above: the
    // header is not just the row height plus a fixed amount.
    QCOMPARE(g.headerRowHeight.value_or(0), 20.0);
}

void TestFormLayout::delFormIni()
{
    TestEnv env;
    // Deleting when there is no file must pass without a message.
    DelFormIni(S("FBCar_admin"));
    QVERIFY(env.messages.shown.isEmpty());
    SaveSpreadIni_Gn(S("FBCar_admin"), S("spList"), S("FontSize"), S("11"));
    QVERIFY(QFile::exists(FormIni::FilePath(S("FBCar_admin"))));
    DelFormIni(S("FBCar_admin"));
    QVERIFY(!QFile::exists(FormIni::FilePath(S("FBCar_admin"))));
    QVERIFY(env.messages.shown.isEmpty());
}

void TestFormLayout::geometryMark()
{
    QWidget form;
    form.move(10, 10);
    form.resize(300, 200);
    const FormGeometryMark mark = RecordFormGeometry(&form);
    QVERIFY(!FormGeometryChanged(&form, mark));
    // A single pixel of width is enough to count as a change.
    form.resize(301, 200);
    QVERIFY(FormGeometryChanged(&form, mark));
}

void TestFormLayout::matchModeCombo_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::newRow("first") << 0 << 0;
    QTest::newRow("last") << 3 << 3;
    // Valid indexes run from 0 to 3; one outside them, on either side, selects 3.
    QTest::newRow("past the end: exact match") << 4 << 3;
    QTest::newRow("negative: exact match") << -1 << 3;
}

void TestFormLayout::matchModeCombo()
{
    QFETCH(int, index);
    QFETCH(int, selected);
    QComboBox cmb;
    // An item already there must be replaced, not added to: the count below is 4, not 5.
    cmb.addItem(S("old"));
    FillMatchModeCombo(&cmb, index);
    QCOMPARE(cmb.count(), 4);
    QCOMPARE(cmb.itemText(0), S("*s*: 검색어를 포함"));
    QCOMPARE(cmb.itemText(3), S("=  : 검색어와 일치"));
    QCOMPARE(cmb.currentIndex(), selected);
}

void TestFormLayout::titlePanel()
{
    QLabel panel;
    SetTitlePanelStyle(&panel);
    QCOMPARE(panel.palette().color(QPalette::Window), QColor(234, 233, 233));
    QCOMPARE(panel.palette().color(QPalette::WindowText), QColor(87, 159, 174));
    QVERIFY(panel.font().bold());
    // pointSize() returns -1 for a font sized in pixels, so the size has to be set in points.
    QCOMPARE(panel.font().pointSize(), 16);
}

// Starts a QApplication, which widgets need. The moc output is included below because the Q_OBJECT
// classes are declared in a .cpp.
QTEST_MAIN(TestFormLayout)
#include "test_formlayout.moc"
