// The 근무지 변경 dialog at its opening size: each box as high as it asks to
// be, and the dialog no larger than its content needs.
#include "afix.h"
#include "fsattend_save_sub1.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QComboBox>
#include <QLayout>
#include <QPushButton>

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        env = new TestEnv;
        afix::open(*env);
    }
    void cleanup()
    {
        afix::close();
        delete env;
    }

    void workplaceChangeFitsItsRows()
    {
        FSAttend_save_sub1 d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCoreApplication::processEvents();
        const QList<QWidget*> boxes{d.hmDate, d.ufDriv, d.cmbAreaPart, d.btnSave, d.btnClose};
        for (QWidget* w : boxes) QCOMPARE(w->height(), w->sizeHint().height());
        QCOMPARE(d.size(), d.sizeHint());
    }

private:
    TestEnv* env = nullptr;
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
