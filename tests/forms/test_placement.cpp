// Where and how large the registers and reports first open inside the main
// window (no layout file yet) on a 1280 x 1024 screen.
#include "attendanceforms.h"
#include "dbfixture.h"
#include "formregistry.h"
#include "globals.h"
#include "listform.h"
#include "mdbfunc.h"
#include "repairforms.h"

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
    ClearFormRegistry();
    RegisterAttendanceForms();
    RegisterRepairForms();
    // The main window's client area on a 1280 x 1024 screen.
    area = new QMdiArea;
    area->resize(1280, 900);
    area->show();
    SetMdiArea(area);
}

void TestPlacement::cleanup()
{
    area->closeAllSubWindows();
    delete area;
    SetMdiArea(nullptr);
    ClearFormRegistry();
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
}

void TestPlacement::opensAsDesigned()
{
    QFETCH(QString, form);
    QFETCH(QSize, twips);
    QCOMPARE(OpenMenuForm(form), 1);
    QApplication::processEvents();
    auto* sub = qobject_cast<QMdiSubWindow*>(FindOpenForm(form)->parentWidget());
    QVERIFY(sub);
    const QSize design = listform::TwipsToPixels(twips.width(), twips.height());
    QCOMPARE(sub->size(), design);
    QCOMPARE(sub->pos(), QPoint((area->viewport()->width() - design.width()) / 2, 0));
}

QTEST_MAIN(TestPlacement)
#include "test_placement.moc"
