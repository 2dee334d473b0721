// The forms' function keys with and without Shift, Ctrl and Alt: which
// action runs, or nothing (Ctrl+F4 closes a window and must never delete).
#include "attendreports.h"
#include "dbfixture.h"
#include "fboffice_save.h"
#include "fbcos_save.h"
#include "fsattend_save.h"
#include "globals.h"
#include "listparts.h"
#include "mdbfunc.h"
#include "zntext.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QtTest>

namespace {
// What the key did: the box it showed, the notice, or the list action it ran.
QString pressAndSee(TestEnv& env, QWidget* form, int key, Qt::KeyboardModifiers mods)
{
    env.messages.shown.clear();
    env.notice.shown.clear();
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(form, &press);
    QCoreApplication::processEvents();
    if (!env.messages.shown.isEmpty()) return QStringLiteral("box: ") + env.messages.last();
    if (!env.notice.shown.isEmpty()) return QStringLiteral("notice: ") + env.notice.shown.last();
    return QString();
}

// A stand-in list form: its keys go through the list forms' handler.
class ListProbe : public QWidget {
public:
    QString ran;
protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        listparts::ListActions a;
        a.add = [this] { ran = QStringLiteral("add"); };
        a.del = [this] { ran = QStringLiteral("delete"); };
        a.refresh = [this] { ran = QStringLiteral("refresh"); };
        a.print = [this] { ran = QStringLiteral("print"); };
        a.excel = [this] { ran = QStringLiteral("excel"); };
        if (!listparts::HandleListKey(e, a)) QWidget::keyPressEvent(e);
    }
};
}  // namespace

class TestFormKeys : public QObject {
    Q_OBJECT
private slots:
    void keys_data();
    void keys();
    void recordDialogEnterOnButton_data();
    void recordDialogEnterOnButton();
};

void TestFormKeys::keys_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mods");
    QTest::addColumn<QString>("action");
    const int none = Qt::NoModifier, shift = Qt::ShiftModifier, ctrl = Qt::ControlModifier, alt = Qt::AltModifier;
    const QString noRow = QStringLiteral("box: 먼저 그리드에서 삭제할 자료를 선택하세요.");
    const QString unchanged = QStringLiteral("box: 수정한 자료가 없습니다.");
    const QString empty = QStringLiteral("notice: 검색된 결과가 없습니다.");
    // The course register binds F2, F4 and F5 alone (Shift does not matter).
    QTest::newRow("course F2") << "FBCos_save" << int(Qt::Key_F2) << none << unchanged;
    QTest::newRow("course Shift+F2") << "FBCos_save" << int(Qt::Key_F2) << shift << unchanged;
    QTest::newRow("course Ctrl+F2") << "FBCos_save" << int(Qt::Key_F2) << ctrl << QString();
    QTest::newRow("course F4") << "FBCos_save" << int(Qt::Key_F4) << none << noRow;
    QTest::newRow("course Ctrl+F4") << "FBCos_save" << int(Qt::Key_F4) << ctrl << QString();
    QTest::newRow("course Alt+F4") << "FBCos_save" << int(Qt::Key_F4) << alt << QString();
    QTest::newRow("course F5") << "FBCos_save" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("course Ctrl+F5") << "FBCos_save" << int(Qt::Key_F5) << ctrl << QString();
    // The entry-row base (the dispatch register).
    QTest::newRow("register F5") << "FSAttend_save" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("register Ctrl+F5") << "FSAttend_save" << int(Qt::Key_F5) << ctrl << QString();
    QTest::newRow("register F4") << "FSAttend_save" << int(Qt::Key_F4) << none << QStringLiteral("box: 삭제할 행을 먼저 선택하세요.");
    QTest::newRow("register Ctrl+F4") << "FSAttend_save" << int(Qt::Key_F4) << ctrl << QString();
    // The report frame.
    QTest::newRow("report F5") << "FR51040" << int(Qt::Key_F5) << none << empty;
    QTest::newRow("report Ctrl+F5") << "FR51040" << int(Qt::Key_F5) << ctrl << QString();
    // The list forms.
    QTest::newRow("list F2") << "list" << int(Qt::Key_F2) << none << QStringLiteral("add");
    QTest::newRow("list Shift+F4") << "list" << int(Qt::Key_F4) << shift << QStringLiteral("delete");
    QTest::newRow("list F4 keypad") << "list" << int(Qt::Key_F4) << int(Qt::KeypadModifier) << QStringLiteral("delete");
    QTest::newRow("list Ctrl+F4") << "list" << int(Qt::Key_F4) << ctrl << QString();
    QTest::newRow("list Alt+F4") << "list" << int(Qt::Key_F4) << alt << QString();
    QTest::newRow("list Ctrl+F5") << "list" << int(Qt::Key_F5) << ctrl << QString();
    QTest::newRow("list F8") << "list" << int(Qt::Key_F8) << none << QStringLiteral("excel");
}

void TestFormKeys::keys()
{
    QFETCH(QString, form);
    QFETCH(int, key);
    QFETCH(int, mods);
    QFETCH(QString, action);
    TestEnv env;
    dbfix::openNew(env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    dbfix::exec(QStringLiteral("DELETE FROM tvcourse"));
    std::unique_ptr<QWidget> w;
    ListProbe* list = nullptr;
    if (form == QStringLiteral("FBCos_save")) w = std::make_unique<FBCos_save>();
    else if (form == QStringLiteral("FSAttend_save")) w = std::make_unique<FSAttend_save>();
    else if (form == QStringLiteral("FR51040")) w = std::make_unique<FR51040>();
    else w.reset(list = new ListProbe);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    const QString seen = pressAndSee(env, w.get(), key, Qt::KeyboardModifiers(mods));
    QCOMPARE(list ? list->ran : seen, action);
    w->close();
    QCoreApplication::processEvents();
    w.reset();
    DBTerminate();
}

void TestFormKeys::recordDialogEnterOnButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("box");
    QTest::newRow("닫기") << "btnClose" << true << QString();
    QTest::newRow("저장") << "btnSave" << false << QStringLiteral("[코드]은(는) 필수 입력 사항입니다.");
}

void TestFormKeys::recordDialogEnterOnButton()
{
    // Enter on a focused button of a record dialog presses it.
    QFETCH(QString, button);
    QFETCH(bool, closes);
    QFETCH(QString, box);
    TestEnv env;
    dbfix::openNew(env);
    g_sUserCode = QStringLiteral("00");
    {
        FBOffice_save dlg;
        QVERIFY(dlg.SetFormMode(fmNew, nullptr, {}));
        dlg.htField(0)->SetText(QStringLiteral("0"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        auto* b = dlg.findChild<QPushButton*>(button);
        QVERIFY(b);
        b->setFocus();
        QVERIFY(b->hasFocus());
        env.messages.shown.clear();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(dlg.isVisible(), !closes);
        if (closes) QCOMPARE(dlg.result(), int(QDialog::Rejected));
        QCOMPARE(env.messages.shown.isEmpty() ? QString() : env.messages.last(), box);
    }
    DBTerminate();
}

QTEST_MAIN(TestFormKeys)
#include "test_keys.moc"
