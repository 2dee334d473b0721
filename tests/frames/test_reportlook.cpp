// The report frame's look: the yellow workplace box and its list.
#include "dbfixture.h"
#include "globals.h"
#include "listlook.h"
#include "mdbfunc.h"
#include "reportframe.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QtTest>

namespace {

// The smallest form that can be shown: one column, a query with no table and rows left unfilled.
// The look can then be tested without report data.
class PlainReport : public ReportForm {
public:
    explicit PlainReport(const Design& d) : ReportForm(d)
    {
        SetColumns({QStringLiteral("이름")}, {10});
        FinishLoad();
    }

protected:
    QString BuildQuery(SqlParams&) override { return QStringLiteral("SELECT 1"); }
    void FillRow(int, const Recordset&) override {}
};

}  // namespace

class TestReportLook : public QObject {
    Q_OBJECT
private slots:
    void workplaceListHighlightStandard();
};

void TestReportLook::workplaceListHighlightStandard()
{
    TestEnv env;
    dbfix::openNew(env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    {
        // The inner block destroys the form and both boxes before DBTerminate runs.
        PlainReport f(ReportForm::Design{QStringLiteral("FRTEST1"), QStringLiteral("시험보고서")});
        auto* plain = new QComboBox(&f);
        f.layout()->addWidget(plain);
        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        QComboBox* yellow = f.cmbAreaPart;
        // Index 1 is selected below, so the list needs at least two entries.
        QVERIFY(yellow->count() > 1);
        for (int i = 0; i < yellow->count(); ++i) plain->addItem(yellow->itemText(i));
        yellow->setCurrentIndex(1);
        plain->setCurrentIndex(1);
        // The box stays yellow; its list shows the current item as any other list does.
        QCOMPARE(yellow->palette().color(QPalette::Button), QColor(0xFF, 0xFF, 0x80));
        // Reads a painted pixel near the left edge, halfway down, because a style may ignore the
        // palette colour. Yellow shows as high red and green with low blue.
        const QColor face = yellow->grab().toImage().pixelColor(6, yellow->height() / 2);
        QVERIFY2(face.red() > 230 && face.green() > 230 && face.blue() < 200, qPrintable(face.name()));
        // The plain box holds the same items and index, so its fill is the reference and no theme
        // colour is written into the test.
        const QColor standard = listlook::currentItemFill(plain);
        QCOMPARE(listlook::currentItemFill(yellow), standard);
    }
    DBTerminate();
}

QTEST_MAIN(TestReportLook)
#include "test_reportlook.moc"
