// A syllable still being composed by the input method (ibus-hangul) when the
// mouse is pressed: it ends once, in the box it was typed in, whatever the
// box and wherever the click; and typing onto a cell composes whole syllables.
#include "dbfixture.h"
#include "fakeibus.h"
#include "fbcar_save.h"
#include "fbcos_save.h"
#include "fbinsa_save.h"
#include "formsarea.h"
#include "formregistry.h"
#include "globals.h"
#include "mdbfunc.h"
#include "recorddialog.h"
#include "reportframe.h"
#include "spreadgrid.h"
#include "spreadservices.h"
#include "ucfindbox.h"
#include "zncombo.h"
#include "znmemo.h"
#include "zntext.h"

#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(5);
    }
}

// A press and release as the window system delivers them: to the window,
// which gives the focus and passes them on to the widget under the pointer.
void click(QWidget* on, Qt::MouseButton button, QPoint at = {})
{
    if (at.isNull()) at = on->rect().center();
    QWidget* top = on->window();
    const QPoint p = on->mapTo(top, at);
    QTest::mousePress(top->windowHandle(), button, {}, p);
    QTest::mouseRelease(top->windowHandle(), button, {}, p);
}

// The text of the box typing went into (its own editor: a composite's inner box).
QString textOf(QWidget* w)
{
    if (auto* le = qobject_cast<QLineEdit*>(w)) return le->text();
    if (auto* pe = qobject_cast<QPlainTextEdit*>(w)) return pe->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(w)) return cb->currentText();
    if (auto* te = qobject_cast<QTextEdit*>(w)) return te->toPlainText();
    return QStringLiteral("<%1>").arg(QString::fromLatin1(w->metaObject()->className()));
}

// The shown menu, once it shows.
QMenu* shownMenu()
{
    QMenu* menu = nullptr;
    if (!QTest::qWaitFor([&menu] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
        return nullptr;
    return menu;
}

// A dialog with the box of one kind, another box, a button that takes the
// focus and one that does not (as the tool bar's); a grid's box is its cell (1,1).
struct Stage {
    QDialog dlg;
    QWidget* box = nullptr;
    grid::SpreadGrid* grid = nullptr;
    QLineEdit* other = new QLineEdit(&dlg);
    QPushButton* button = new QPushButton(QStringLiteral("저장"), &dlg);
    QPushButton* tool = new QPushButton(QStringLiteral("조회"), &dlg);
    QString atButton;   // what the box held when a button acted

    explicit Stage(const QString& kind)
    {
        auto* lay = new QVBoxLayout(&dlg);
        if (kind == QLatin1String("line edit")) box = new QLineEdit(&dlg);
        else if (kind == QLatin1String("text box")) box = new ZnText(&dlg);
        else if (kind == QLatin1String("memo")) box = new ZnMemo(&dlg);
        else if (kind == QLatin1String("rich text")) box = new QTextEdit(&dlg);
        else if (kind == QLatin1String("find box")) box = new ucFindBox(&dlg);
        else if (kind == QLatin1String("drop-down")) {
            auto* cb = new QComboBox(&dlg);
            cb->setEditable(true);
            box = cb;
        } else if (kind == QLatin1String("grid cell")) {
            grid = new grid::SpreadGrid(&dlg);
            grid->setMaxCols(2);
            CommonSpreadDesign(grid, false, true, false, true, true);
            grid->setMaxRows(3);
            box = grid;
        }
        lay->addWidget(box);
        lay->addWidget(other);
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(button);
        buttons->addWidget(tool);
        lay->addLayout(buttons);
        tool->setFocusPolicy(Qt::NoFocus);
        for (QPushButton* b : {button, tool})
            QObject::connect(b, &QPushButton::clicked, &dlg, [this] { atButton = typed(); });
        dlg.resize(500, 400);
    }

    // Shown and active with the keyboard in the box (a grid: in its cell
    // (1,1)'s editor); the widget that gets what is typed.
    QWidget* open()
    {
        dlg.show();
        dlg.activateWindow();
        if (!QTest::qWaitForWindowActive(&dlg)) return nullptr;
        if (grid) {
            grid->setFocus();
            grid->setActiveCell(1, 1);
            if (!QTest::qWaitFor([this] { return QApplication::focusWidget() != grid; })) return nullptr;
        } else {
            box->setFocus();
        }
        settle();
        editor = QApplication::focusWidget();
        return editor;
    }

    // What the box holds: a grid's cell as its editor has it.
    QString typed() const
    {
        if (grid) return editor ? textOf(editor) : grid->text(1, 1);
        return textOf(editor);
    }

    QPointer<QWidget> editor;
};

}  // namespace

class TestCompose : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void clickWhileComposing_data();
    void clickWhileComposing();
    void clickInScreens_data();
    void clickInScreens();
    void keyOnItsWayAtTheClick_data();
    void keyOnItsWayAtTheClick();
    void oneResetPerClickWhileComposing();
    void typingOntoACell_data();
    void typingOntoACell();

private:
    TestEnv* env = nullptr;
    QMdiArea* area = nullptr;
};

void TestCompose::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    LoadInsaBaseCode();
    area = formsarea::open(false);
    QApplication::clipboard()->clear(QClipboard::Selection);
}

void TestCompose::cleanup()
{
    formsarea::close(area);
    DBTerminate();
    delete env;
}

void TestCompose::clickWhileComposing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("button");
    const QStringList kinds{QStringLiteral("line edit"), QStringLiteral("text box"), QStringLiteral("find box"),
                            QStringLiteral("drop-down"), QStringLiteral("memo"),     QStringLiteral("rich text"),
                            QStringLiteral("grid cell")};
    const struct {
        const char* where;
        Qt::MouseButton button;
    } clicks[] = {
        {"another box", Qt::LeftButton},  {"another box", Qt::MiddleButton},   {"another box", Qt::RightButton},
        {"same box", Qt::LeftButton},     {"same box", Qt::RightButton},       {"same box", Qt::MiddleButton},
        {"button", Qt::LeftButton},       {"tool button", Qt::LeftButton},
    };
    const auto name = [](Qt::MouseButton b) {
        return b == Qt::LeftButton ? "left" : b == Qt::RightButton ? "right" : "middle";
    };
    for (const QString& kind : kinds) {
        for (const auto& c : clicks)
            QTest::addRow("%s, %s on %s", qPrintable(kind), name(c.button), c.where)
                << kind << QString::fromLatin1(c.where) << int(c.button);
        if (kind == QLatin1String("grid cell"))
            QTest::addRow("grid cell, left on another cell") << kind << QStringLiteral("another cell") << int(Qt::LeftButton);
    }
}

// "31" typed, "수" composing: the click commits it into the box once; ibus's
// late repeat lands nowhere; a right-click on the box shows its menu, which
// Escape closes alone; a button acting sees the syllable.
void TestCompose::clickWhileComposing()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QFETCH(int, button);
    Stage s(kind);
    QWidget* editor = s.open();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("31"));
    testime::FakeIbus ime;
    ime.compose(QStringLiteral("수"));
    QWidget* on = where == QLatin1String("another box")   ? s.other
                  : where == QLatin1String("button")      ? s.button
                  : where == QLatin1String("tool button") ? s.tool
                  : where == QLatin1String("same box")    ? editor
                                                          : s.grid->viewport();
    QPoint at;
    if (on == editor && qobject_cast<QLineEdit*>(editor)) at = QPoint(editor->width() - 4, editor->height() / 2);
    if (where == QLatin1String("another cell")) at = s.grid->visualRect(s.grid->model()->index(1, 0)).center();
    click(on, Qt::MouseButton(button), at);
    settle();
    ime.deliverLate();
    settle();
    const bool menuOnBox = button == Qt::RightButton && where == QLatin1String("same box");
    if (menuOnBox) {
        QMenu* menu = shownMenu();
        QVERIFY2(menu, "the box's menu did not show");
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(s.dlg.isVisible());
        QCOMPARE(QApplication::focusWidget(), editor);
    } else if (QWidget* popup = QApplication::activePopupWidget()) {
        popup->close();
    }
    if (where.contains(QLatin1String("button"))) QCOMPARE(s.atButton, QStringLiteral("31수"));
    if (s.grid) {
        QVERIFY(s.grid->commitEdit());
        QCOMPARE(s.grid->text(1, 1), QStringLiteral("31수"));
        QCOMPARE(s.grid->text(1, 2), QString());
    } else {
        QCOMPARE(textOf(editor), QStringLiteral("31수"));
    }
    QCOMPARE(s.other->text(), QString());
}

void TestCompose::clickInScreens_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("onItsWay");   // the key of 수's ㅜ is answered after the click
    const struct {
        const char* name;
        const char* screen;
        Qt::MouseButton button;
    } rows[] = {
        {"employee: 성명, left on 현주소's second line", "employee", Qt::LeftButton},
        {"employee: 성명, right on it", "employee", Qt::RightButton},
        {"vehicle: 차량번호, left on 차대번호", "vehicle", Qt::LeftButton},
        {"vehicle: 차량번호, right on it", "vehicle", Qt::RightButton},
        {"FR51020: 사원번호, left on 코스", "FR51020", Qt::LeftButton},
        {"FR51020: 사원번호, right on it", "FR51020", Qt::RightButton},
        {"코스관리: a station, left on another", "FBCos_save", Qt::LeftButton},
        {"코스관리: a station, right on it", "FBCos_save", Qt::RightButton},
    };
    for (const auto& r : rows)
        for (const bool onItsWay : {false, true})
            QTest::addRow("%s%s", r.name, onItsWay ? ", ㅜ on its way" : "")
                << QString::fromLatin1(r.screen) << int(r.button) << onItsWay;
}

// The screens the clerks found it in: "석하늘" typed and "수" composing (or
// its ㅜ still on its way to ibus), then a left click on the next box or a
// right-click on the box, and Escape.
void TestCompose::clickInScreens()
{
    QFETCH(QString, screen);
    QFETCH(int, button);
    QFETCH(bool, onItsWay);
    std::unique_ptr<QDialog> dialog;
    QWidget* window = nullptr;
    QWidget* from = nullptr;   // the box typed into
    QWidget* next = nullptr;   // the box a left click goes to
    grid::SpreadGrid* grid = nullptr;
    if (screen == QLatin1String("employee")) {
        auto* d = new FBInsa_save;
        dialog.reset(d);
        QVERIFY(d->SetFormMode(fmNew, nullptr, QString()));
        from = d->htField(7);
        next = d->htField(12);
    } else if (screen == QLatin1String("vehicle")) {
        auto* d = new FBCar_save;
        dialog.reset(d);
        QVERIFY(d->SetFormMode(fmNew, nullptr, QString()));
        from = d->htField(1);
        next = d->htField(0);
    }
    if (dialog) {
        window = dialog.get();
        dialog->show();
    } else {
        area->show();
        area->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(area));
        QCOMPARE(OpenMenuForm(screen), 1);
        settle();
        window = area;
        QWidget* form = FindOpenForm(screen);
        QVERIFY(form);
        if (auto* report = qobject_cast<ReportForm*>(form)) {
            from = report->ufDriv[0];
            next = report->txtFind[2];
        } else {
            grid = form->findChild<grid::SpreadGrid*>(QStringLiteral("spList"));
            QVERIFY(grid);
            from = grid;
        }
    }
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    if (grid) {
        grid->setFocus();
        grid->setActiveCell(8, 5);
        QVERIFY(QTest::qWaitFor([grid] { return QApplication::focusWidget() != grid; }));
    } else {
        from->setFocus();
    }
    settle();
    QPointer<QWidget> editor = QApplication::focusWidget();
    QVERIFY(editor && (editor == from || from->isAncestorOf(editor)));
    testime::FakeIbus ime;
    ime.type({QStringLiteral("ㅅ"), QStringLiteral("서"), QStringLiteral("석"), QStringLiteral("석|ㅎ"),
              QStringLiteral("하"), QStringLiteral("할"), QStringLiteral("하|늘"), QStringLiteral("늘|ㅅ")});
    if (onItsWay) ime.keyInFlight(QStringLiteral("수"), 2);
    else ime.type({QStringLiteral("수")});
    if (button == Qt::RightButton) {
        click(editor, Qt::RightButton, QPoint(editor->width() - 4, editor->height() / 2));
    } else if (grid) {
        click(grid->viewport(), Qt::LeftButton, grid->visualRect(grid->model()->index(4, 8)).center());
    } else {
        click(next, Qt::LeftButton);
    }
    settle();
    ime.deliverLate();
    settle();
    if (button == Qt::RightButton) {
        QMenu* menu = shownMenu();
        QVERIFY2(menu, "the box's menu did not show");
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QVERIFY(window->isVisible());
        QVERIFY(editor);
        QCOMPARE(QApplication::focusWidget(), editor.data());
    }
    if (grid) {
        QVERIFY(grid->commitEdit());
        QCOMPARE(grid->text(8, 5), QStringLiteral("석하늘수"));
        QCOMPARE(grid->text(9, 5), QString());
    } else {
        QVERIFY(editor);
        QCOMPARE(textOf(editor), QStringLiteral("석하늘수"));
        QCOMPARE(textOf(next->focusProxy() ? next->focusProxy() : next), QString());
    }
}

void TestCompose::keyOnItsWayAtTheClick_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QStringList>("typed");   // answered before the click
    QTest::addColumn<QString>("onItsWay");    // the key ibus answers after it
    QTest::addColumn<int>("begun");           // parts of the answer that came before the click
    QTest::addColumn<int>("resetsFirst");     // resets ibus takes before its engine has answered
    QTest::addColumn<bool>("resetsLate");     // ibus commits for the resets only after the next key
    QTest::addColumn<QString>("word");        // what the keys make in the box typed in
    const QStringList rkq{QStringLiteral("ㄱ"), QStringLiteral("가"), QStringLiteral("갑")};
    const struct {
        const char* name;
        QStringList typed;
        QString onItsWay;
        int begun;   // parts of the answer that came before the click
        QString word;
    } keys[] = {
        {"갑, ㅅ on its way", rkq, QStringLiteral("값"), 0, QStringLiteral("값")},
        {"값, ㅇ on its way", rkq + QStringList{QStringLiteral("값")}, QStringLiteral("값|ㅇ"), 0,
         QStringLiteral("값ㅇ")},
        {"값, ㅇ on its way, 값 cleared", rkq + QStringList{QStringLiteral("값")}, QStringLiteral("값|ㅇ"), 1,
         QStringLiteral("값ㅇ")},
        {"값, ㅇ on its way, 값 committed", rkq + QStringList{QStringLiteral("값")}, QStringLiteral("값|ㅇ"), 2,
         QStringLiteral("값ㅇ")},
        {"값, ㅣ on its way (갑 and 시)", rkq + QStringList{QStringLiteral("값")}, QStringLiteral("갑|시"), 0,
         QStringLiteral("갑시")},
        {"고, ㅏ on its way (과)", {QStringLiteral("ㄱ"), QStringLiteral("고")}, QStringLiteral("과"), 0,
         QStringLiteral("과")},
        {"nothing composing, ㄱ on its way", {}, QStringLiteral("ㄱ"), 0, QStringLiteral("ㄱ")},
    };
    const QStringList kinds{QStringLiteral("line edit"), QStringLiteral("text box"), QStringLiteral("find box"),
                            QStringLiteral("drop-down"), QStringLiteral("memo"),     QStringLiteral("rich text"),
                            QStringLiteral("grid cell")};
    for (const QString& kind : kinds) {
        QStringList wheres{QStringLiteral("another box"), QStringLiteral("same box")};
        if (kind == QLatin1String("grid cell")) wheres << QStringLiteral("another cell");
        // The press resets ibus, and so does Qt as the focus moves: every
        // order ibus may answer in for a line edit and a grid cell (whose
        // editor the click closes), the two far ends for the other boxes.
        const bool everyOrder = kind == QLatin1String("line edit") || kind == QLatin1String("grid cell");
        for (const QString& where : std::as_const(wheres))
            for (const auto& k : keys)
                for (int first = 0; first <= (where == QLatin1String("same box") ? 1 : 2); ++first)
                    for (const bool late : {false, true}) {
                        if ((late && first > 0) || (!everyOrder && (late || first == 1))) continue;
                        QTest::addRow("%s, left on %s: %s, answered after %d resets%s", qPrintable(kind),
                                      qPrintable(where), k.name, first, late ? ", resets taken late" : "")
                            << kind << where << k.typed << k.onItsWay << k.begun << first << late << k.word;
                    }
    }
}

// "31" typed, then a key ibus answers only after the click, then "이": the
// keys typed before the click make their word in the box they were typed in,
// whether the click went to another box or cell or to the box itself, and
// whichever of the resets the click brings ibus takes before it answers,
// or after the next key; the box clicked gets only what is typed after the
// click.
void TestCompose::keyOnItsWayAtTheClick()
{
    QFETCH(QString, kind);
    QFETCH(QString, where);
    QFETCH(QStringList, typed);
    QFETCH(QString, onItsWay);
    QFETCH(int, begun);
    QFETCH(int, resetsFirst);
    QFETCH(bool, resetsLate);
    QFETCH(QString, word);
    Stage s(kind);
    QWidget* editor = s.open();
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("31"));
    testime::FakeIbus ime;
    ime.type(typed);
    ime.keyInFlight(onItsWay, resetsFirst);
    ime.answerBegins(begun);
    QWidget* on = where == QLatin1String("another box") ? s.other
                  : where == QLatin1String("same box")  ? editor
                                                        : s.grid->viewport();
    QPoint at;
    if (on == editor && qobject_cast<QLineEdit*>(editor)) at = QPoint(editor->width() - 4, editor->height() / 2);
    if (where == QLatin1String("another cell")) at = s.grid->visualRect(s.grid->model()->index(1, 0)).center();
    click(on, Qt::LeftButton, at);
    if (resetsLate) ime.answerKeyOnly();
    else ime.deliverLate();
    settle();
    ime.type({QStringLiteral("ㅇ"), QStringLiteral("이")});
    ime.commit(QStringLiteral("이"));
    settle();
    ime.deliverLate();
    const bool same = where == QLatin1String("same box");
    const QString after = QStringLiteral("이");
    if (s.grid) {
        QVERIFY(s.grid->commitEdit());
        QCOMPARE(s.grid->text(1, 1), QStringLiteral("31") + word + (same ? after : QString()));
        QCOMPARE(s.grid->text(1, 2), where == QLatin1String("another cell") ? after : QString());
        QCOMPARE(s.other->text(), where == QLatin1String("another box") ? after : QString());
    } else {
        QCOMPARE(textOf(editor), QStringLiteral("31") + word + (same ? after : QString()));
        QCOMPARE(s.other->text(), same ? QString() : after);
    }
}

// Each click that finds a syllable composing resets the input method once;
// a click with nothing composing leaves it alone.
void TestCompose::oneResetPerClickWhileComposing()
{
    Stage s(QStringLiteral("line edit"));
    QWidget* editor = s.open();
    QVERIFY(editor);
    testime::FakeIbus ime;
    const QPoint end(editor->width() - 4, editor->height() / 2);
    ime.type({QStringLiteral("ㅅ"), QStringLiteral("수")});
    click(s.other, Qt::LeftButton);
    ime.deliverLate();
    QCOMPARE(env->inputMethod.resets, 1);
    click(editor, Qt::LeftButton, end);
    ime.deliverLate();
    QCOMPARE(env->inputMethod.resets, 1);
    ime.type({QStringLiteral("ㄱ"), QStringLiteral("가")});
    click(editor, Qt::LeftButton, end);
    ime.deliverLate();
    QCOMPARE(env->inputMethod.resets, 2);
    QCOMPARE(textOf(editor), QStringLiteral("수가"));
    QCOMPARE(s.other->text(), QString());
}

void TestCompose::typingOntoACell_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("word");
    QTest::newRow("값이 (rkqtdl)") << QStringList{QStringLiteral("ㄱ"), QStringLiteral("가"), QStringLiteral("갑"),
                                                 QStringLiteral("값"), QStringLiteral("값|ㅇ"), QStringLiteral("이")}
                                  << QStringLiteral("값이");
    QTest::newRow("불국사 (qnfrnrtk)") << QStringList{QStringLiteral("ㅂ"), QStringLiteral("부"), QStringLiteral("불"),
                                                     QStringLiteral("붉"), QStringLiteral("불|구"), QStringLiteral("국"),
                                                     QStringLiteral("굯"), QStringLiteral("국|사")}
                                      << QStringLiteral("불국사");
}

// 코스관리's station cell, its editor dropped with Escape: the word typed onto
// the cell composes whole from its first letter and is stored with Enter.
void TestCompose::typingOntoACell()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, word);
    area->show();
    area->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(area));
    QCOMPARE(OpenMenuForm(QStringLiteral("FBCos_save")), 1);
    settle();
    auto* grid = FindOpenForm(QStringLiteral("FBCos_save"))->findChild<grid::SpreadGrid*>(QStringLiteral("spList"));
    QVERIFY(grid);
    grid->setFocus();
    grid->setActiveCell(8, 5);
    QVERIFY(QTest::qWaitFor([grid] { return QApplication::focusWidget() != grid; }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    settle();
    QCOMPARE(QApplication::focusWidget(), grid);
    testime::FakeIbus ime;
    ime.type(steps);
    ime.commit(word.right(1));   // ibus ends the last syllable on Enter
    settle();
    ime.deliverLate();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    QCOMPARE(grid->text(8, 5), word);
}

QTEST_MAIN(TestCompose)
#include "test_compose.moc"
