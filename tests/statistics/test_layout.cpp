// The yearly screens at their opening size: every filter list shows its
// longest item whole, and the grids show every month without scrolling.
#include "fixture.h"
#include "spreadgrid.h"
#include "statreport.h"

#include <QComboBox>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <memory>

namespace {

std::unique_ptr<YearlyReport> makeYearly(const QString& name)
{
    if (name == QLatin1String("FR72010")) return std::make_unique<FR72010>();
    if (name == QLatin1String("FR72015")) return std::make_unique<FR72015>();
    if (name == QLatin1String("FR72020")) return std::make_unique<FR72020>();
    if (name == QLatin1String("FR72025")) return std::make_unique<FR72025>();
    if (name == QLatin1String("FR72030")) return std::make_unique<FR72030>();
    return std::make_unique<FR72035>();
}

// Width left for the text once the frame and the arrow are taken off.
int textRoom(const QComboBox* c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

void showAtOpeningSize(QWidget& w)
{
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
}

}  // namespace

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        env = new TestEnv;
        sfix::open(*env);
    }
    void cleanup()
    {
        sfix::close();
        delete env;
    }

    void filterListsShowTheirItems_data()
    {
        QTest::addColumn<QString>("form");
        for (const char* f : {"FR72010", "FR72015", "FR72020", "FR72025", "FR72030", "FR72035"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }
    void filterListsShowTheirItems()
    {
        QFETCH(QString, form);
        const std::unique_ptr<YearlyReport> f = makeYearly(form);
        showAtOpeningSize(*f);
        const QSize opening = f->size();
        for (QComboBox* c : f->findChildren<QComboBox*>()) {
            if (!c->isVisible()) continue;
            for (int i = 0; i < c->count(); ++i) {
                const QString item = c->itemText(i);
                QVERIFY2(c->fontMetrics().horizontalAdvance(item) <= textRoom(c),
                         qPrintable(c->objectName() + QLatin1Char(' ') + item));
            }
        }
        QCOMPARE(f->size(), opening);
    }

    // The month grid (with the days and hours) of the analysis screen and the
    // month rows of the totals screen.
    void monthsShowWithoutScrolling()
    {
        FR72030 a;
        showAtOpeningSize(a);
        QCOMPARE(a.spGrid[2]->maxCols(), 13);
        for (int i : {2, 3, 4}) QCOMPARE(a.spGrid[i]->horizontalScrollBar()->maximum(), 0);   // months, days, hours
        FR72010 t;
        showAtOpeningSize(t);
        QCOMPARE(t.spList->maxRows(), 13);
        QCOMPARE(t.spList->verticalScrollBar()->maximum(), 0);
        QCOMPARE(t.spList->horizontalScrollBar()->maximum(), 0);
    }

private:
    TestEnv* env = nullptr;
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
