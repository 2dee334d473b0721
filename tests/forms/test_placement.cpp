// Where and how large the registers, reports and lists first open inside the
// main window (no layout file yet) on a 1280 x 1024 screen.
#include "dbfixture.h"
#include "formregistry.h"
#include "formsarea.h"
#include "globals.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "spreadgrid.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAsDesigned_data();
    void opensAsDesigned();
    void fixedOpensInsideTheArea_data();
    void fixedOpensInsideTheArea();

private:
    TestEnv* env = nullptr;
    QMdiArea* area = nullptr;
};

void TestPlacement::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    area = formsarea::open();
}

void TestPlacement::cleanup()
{
    formsarea::close(area);
    DBTerminate();
    delete env;
}

void TestPlacement::opensAsDesigned_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("정비등록") << QStringLiteral("FSRepair_save") << QSize(11175, 9195);
    QTest::newRow("출근등록") << QStringLiteral("FSAttend_save") << QSize(10680, 9195);
    QTest::newRow("출근부") << QStringLiteral("FR51040") << QSize(15300, 9195);
    QTest::newRow("코스등록") << QStringLiteral("FBCos_save") << QSize(14000, 9075);
    QTest::newRow("근무지") << QStringLiteral("FBOffice_admin") << QSize(10350, 9075);
    QTest::newRow("사원") << QStringLiteral("FBInsa_admin") << QSize(14000, 9075);
    QTest::newRow("차량") << QStringLiteral("FBCar_admin") << QSize(14000, 9075);
    QTest::newRow("사고") << QStringLiteral("FBSaGo_admin") << QSize(14000, 9075);
}

// The designed height; the designed width, or more where that shows the grids'
// columns whole within the main window's area; centred at the top.
void TestPlacement::opensAsDesigned()
{
    QFETCH(QString, form);
    QFETCH(QSize, twips);
    QCOMPARE(OpenMenuForm(form), 1);
    QApplication::processEvents();
    QWidget* w = FindOpenForm(form);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(sub);
    const int areaWidth = area->viewport()->width();
    const QSize design = listparts::TwipsToPixels(twips.width(), twips.height());
    QCOMPARE(sub->height(), design.height());
    QVERIFY(sub->width() >= design.width());
    QVERIFY(sub->width() <= qMax(design.width(), areaWidth));
    QCOMPARE(sub->pos(), QPoint(qMax(0, (areaWidth - sub->width()) / 2), 0));
    bool clipped = false, fitsArea = true;
    for (grid::SpreadGrid* g : w->findChildren<grid::SpreadGrid*>()) {
        if (!g->isVisible() || g->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff) continue;
        const int last = g->horizontalHeader()->logicalIndexAt(g->horizontalHeader()->length() - 1);
        const int right = g->horizontalHeader()->sectionViewportPosition(last) + g->columnWidth(last);
        if (right > g->viewport()->width()) clipped = true;
        if (g->horizontalHeader()->length() + g->verticalHeader()->width() >= areaWidth) fitsArea = false;
    }
    // Columns that the area can hold show whole; a grid too wide even for the
    // area keeps the designed width and scrolls.
    if (clipped) {
        QVERIFY2(!fitsArea, "columns cut at the first placement");
        QCOMPARE(sub->width(), design.width());
    }
}

void TestPlacement::fixedOpensInsideTheArea_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FR71005", "FR72010", "FR72030", "FR72035"}) QTest::newRow(f) << QString::fromLatin1(f);
}

// A window the user cannot resize opens at the top, centred, wholly inside
// the area, however many windows are open before it.
void TestPlacement::fixedOpensInsideTheArea()
{
    QFETCH(QString, form);
    for (const char* other : {"FBInsa_admin", "FBCar_admin", "FBSaGo_admin", "FR72015"})
        QCOMPARE(OpenMenuForm(QString::fromLatin1(other)), 1);
    QApplication::processEvents();
    QCOMPARE(OpenMenuForm(form), 1);
    QApplication::processEvents();
    QWidget* w = FindOpenForm(form);
    QVERIFY(w);
    QCOMPARE(w->minimumSize(), w->maximumSize());
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QVERIFY(sub);
    const QRect inside = area->viewport()->rect();
    QVERIFY2(inside.contains(sub->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                              .arg(sub->x()).arg(sub->y()).arg(sub->width()).arg(sub->height())));
    QCOMPARE(sub->pos(), QPoint(qMax(0, (inside.width() - sub->width()) / 2), 0));
    // Its whole form shows: the frame is not cut below the form's fixed size.
    QCOMPARE(w->size(), w->minimumSize());
}

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
