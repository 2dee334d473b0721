// The first placement of the frames' windows inside the main window: their
// designed size in pixels at the screen's logical resolution (120 dpi here),
// centred at the top; a saved layout, maximised included, replaces it.
#include "dbfixture.h"
#include "entryrowform.h"
#include "formhelpers.h"
#include "formini.h"
#include "formregistry.h"
#include "globals.h"
#include "listparts.h"
#include "listform.h"
#include "mdbfunc.h"
#include "reportframe.h"
#include "spreadgrid.h"
#include "zncombo.h"
#include "zntext.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <memory>

namespace {

class Report : public ReportForm {
public:
    explicit Report(const Design& d) : ReportForm(d)
    {
        SetColumns({QStringLiteral("이름")}, {10});
        FinishLoad();
    }

protected:
    QString BuildQuery(SqlParams&) override { return QStringLiteral("SELECT 1 AS a WHERE 0"); }
    void FillRow(int, const Recordset&) override {}
};

class Entry : public EntryRowForm {
public:
    explicit Entry(const Design& d) : EntryRowForm(d)
    {
        SetColumns({QStringLiteral("일자"), QStringLiteral("seq")}, {10, -1});
        FinishLoad();
    }

protected:
    bool CanList() const override { return false; }
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
    QString LineQuery(SqlParams&, const QString&) override { return {}; }
    bool EntryRowReady(int) const override { return false; }
    WriteResult InsertLine(int) override { return WriteResult::refused(); }
    WriteResult UpdateLine(const QString&, const CellEdit&) override { return WriteResult::refused(); }
    WriteResult DeleteLine(const QString&, int) override { return WriteResult::refused(); }
};

class List : public ListForm {
public:
    List(const Design& d, const QString& name) : ListForm(d)
    {
        // Named first, as the lists are: their layout file is read at once.
        setObjectName(name);
        lblRecCount = new QLabel(this);
        spList = new grid::SpreadGrid(this);
        auto* main = new QVBoxLayout(this);
        main->addWidget(lblRecCount);
        // A search bar as the lists have one, with their buttons.
        auto* bar = new QHBoxLayout;
        const listparts::SearchFields f = MakeSearchFields(this);
        for (const char* k : {"차량번호", "차대번호"}) f.key->AddItem(QString::fromUtf8(k));
        listparts::FinishSearchFields(f);
        listparts::MakeActionButtons(this, btnQuery, btnAdd, btnEdit, btnDel);
        listparts::MakeOutputButtons(this, btnPrint, btnExcel, btnClose);
        // Search fields on one row, the buttons on the next, as the narrow lists have them.
        for (QWidget* w : QList<QWidget*>{f.key, f.op, f.word})
            bar->addWidget(w);
        auto* buttons = new QHBoxLayout;
        for (QWidget* w : QList<QWidget*>{btnQuery, btnAdd, btnEdit, btnDel, btnPrint, btnExcel, btnClose})
            buttons->addWidget(w);
        main->addLayout(bar);
        main->addLayout(buttons);
        main->addWidget(spList, 1);
        spList->setMaxCols(1);
        spList->sheet()->setHeaderText(0, 1, QStringLiteral("이름"));
        spList->sheet()->setColWidth(1, 10);
        spList->applyLayout();
        LoadLayout();
    }
    void btnAdd_Click() override {}
    void btnEdit_Click() override {}
    void btnDel_Click() override {}

protected:
    void Fill() override { spList->setMaxRows(1); }
};

QWidget* makeForm(const QString& kind, const QString& name, QSize twips)
{
    if (kind == QLatin1String("entry")) {
        EntryRowForm::Design d;
        d.formName = name;
        d.caption = QStringLiteral("시험 등록");
        d.keyCol = 2;
        d.widthTwips = twips.width();
        d.heightTwips = twips.height();
        return new Entry(d);
    }
    if (kind == QLatin1String("list")) {
        ListForm::Design d;
        d.countTable = QStringLiteral("tvoffice");
        d.widthTwips = twips.width();
        d.heightTwips = twips.height();
        return new List(d, name);
    }
    ReportForm::Design d{name, QStringLiteral("시험보고서")};
    d.employeeRange = false;
    d.wide = kind == QLatin1String("wide");
    return new Report(d);
}

}  // namespace

class TestPlacement : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void designedSizeCentred_data();
    void designedSizeCentred();
    void savedLayoutWins_data();
    void savedLayoutWins();
    void savedMaximisedReopensMaximised_data();
    void savedMaximisedReopensMaximised();
    void restoreAfterMaximise_data();
    void restoreAfterMaximise();
    void narrowedSizeKept_data();
    void narrowedSizeKept();
    void narrowedOwnWindowKept_data();
    void narrowedOwnWindowKept();
    void opensMaximisedBesideMaximised_data();
    void opensMaximisedBesideMaximised();

private:
    QMdiSubWindow* open(QWidget* form);
    QMdiSubWindow* openFocused(QWidget* form);
    TestEnv* env = nullptr;
    QMdiArea* area = nullptr;
};

void TestPlacement::init()
{
    env = new TestEnv;
    dbfix::openNew(*env);
    g_sUserCode = QStringLiteral("00");
    LoadOfficeNames();
    area = new QMdiArea;
    area->resize(1600, 1200);
    area->show();
}

void TestPlacement::cleanup()
{
    delete area;
    DBTerminate();
    delete env;
}

QMdiSubWindow* TestPlacement::openFocused(QWidget* form)
{
    // As the menus open a form: into a frame, then shown, brought forward and focused.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(form);
    FormFocus(form);
    QApplication::processEvents();
    return sub;
}

QMdiSubWindow* TestPlacement::open(QWidget* form)
{
    // As the menu opens a form: into a frame of the main window, then shown.
    form->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = area->addSubWindow(form);
    form->show();
    sub->show();
    QApplication::processEvents();
    return sub;
}

void TestPlacement::designedSizeCentred_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QSize>("twips");
    QTest::newRow("report") << QStringLiteral("report") << QSize(10000, 9195);
    QTest::newRow("wide report") << QStringLiteral("wide") << QSize(14000, 9195);
    QTest::newRow("register") << QStringLiteral("entry") << QSize(11175, 9195);
    QTest::newRow("list") << QStringLiteral("list") << QSize(14000, 9075);
    QTest::newRow("narrow list") << QStringLiteral("list") << QSize(10350, 9075);
}

void TestPlacement::designedSizeCentred()
{
    QFETCH(QString, kind);
    QFETCH(QSize, twips);
    QCOMPARE(QGuiApplication::primaryScreen()->logicalDotsPerInchX(), 120.0);
    QMdiSubWindow* sub = open(makeForm(kind, QStringLiteral("FRTEST9"), twips));
    const QSize px(qRound(twips.width() / 12.0), qRound(twips.height() / 12.0));
    QCOMPARE(sub->size(), px);
    QCOMPARE(sub->pos(), QPoint((area->viewport()->width() - px.width()) / 2, 0));
}

void TestPlacement::savedLayoutWins_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("report") << QStringLiteral("report");
    QTest::newRow("register") << QStringLiteral("entry");
    QTest::newRow("list") << QStringLiteral("list");
}

void TestPlacement::savedLayoutWins()
{
    QFETCH(QString, kind);
    // 12 twips a pixel: at 120, 240, 1200 x 480 pixels.
    FormIni::WriteFormPosition(QStringLiteral("FRTEST9"), {}, FormIni::wsNormal, 1440, 2880, 14400, 5760);
    QMdiSubWindow* sub = open(makeForm(kind, QStringLiteral("FRTEST9"), QSize(14000, 9075)));
    QCOMPARE(sub->geometry(), QRect(120, 240, 1200, 480));
}

void TestPlacement::savedMaximisedReopensMaximised_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("report") << QStringLiteral("report");
    QTest::newRow("register") << QStringLiteral("entry");
    QTest::newRow("list") << QStringLiteral("list");
}

void TestPlacement::savedMaximisedReopensMaximised()
{
    QFETCH(QString, kind);
    const QSize twips(11175, 9195);
    QMdiSubWindow* sub = open(makeForm(kind, QStringLiteral("FRTEST9"), twips));
    sub->showMaximized();
    sub->widget()->close();
    QApplication::processEvents();
    QCOMPARE(FormIni::ReadFormPosition(FormIni::FilePath(QStringLiteral("FRTEST9"))).windowState.value_or(-1),
             int(FormIni::wsMaximized));

    sub = open(makeForm(kind, QStringLiteral("FRTEST9"), twips));
    QVERIFY(sub->isMaximized());
}

void TestPlacement::restoreAfterMaximise_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("saved");  // the layout file it opens with: none, normal, maximised
    for (const char* k : {"report", "entry", "list"})
        for (const char* saved : {"none", "normal", "maximised"})
            QTest::newRow((QByteArray(k) + " " + saved).constData()) << QString::fromLatin1(k) << QString::fromLatin1(saved);
}

// Restoring a maximised window gives the size it had before, also when it
// opened maximised from its saved layout (then its designed or saved size).
void TestPlacement::restoreAfterMaximise()
{
    QFETCH(QString, kind);
    QFETCH(QString, saved);
    const QString name = QStringLiteral("FRTEST9");
    const QSize twips(11175, 9195);
    if (saved != QLatin1String("none"))
        FormIni::WriteFormPosition(name, {}, FormIni::wsNormal, 1440, 1200, 12000, 8400);
    QMdiSubWindow* sub = open(makeForm(kind, name, twips));
    const QRect before = sub->geometry();
    if (saved == QLatin1String("maximised")) {
        sub->showMaximized();
        sub->widget()->close();
        QApplication::processEvents();
        sub = open(makeForm(kind, name, twips));
        QVERIFY(sub->isMaximized());
    } else {
        sub->showMaximized();
        QApplication::processEvents();
        QVERIFY(sub->width() > before.width());
    }
    sub->showNormal();
    QApplication::processEvents();
    QCOMPARE(sub->geometry(), before);
}

void TestPlacement::narrowedSizeKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("belowLeast");  // squeezed past what its border could give it
    for (const char* k : {"report", "list"})
        QTest::addRow("%s narrower than its content", k) << QString::fromLatin1(k) << false;
    for (const char* k : {"report", "entry", "list"})
        QTest::addRow("%s below its least size", k) << QString::fromLatin1(k) << true;
}

// The size the user leaves is written at closing and the window reopens at
// it, narrower than its content wants included, down to the least size its
// border can give it (a size below that, as an old file may hold, comes back
// at that least size).
void TestPlacement::narrowedSizeKept()
{
    QFETCH(QString, kind);
    QFETCH(bool, belowLeast);
    const QString name = QStringLiteral("FRTEST9");
    const QSize twips(11175, 9195);
    QMdiSubWindow* sub = open(makeForm(kind, name, twips));
    QWidget* form = sub->widget();
    const QSize least = sub->minimumSizeHint().expandedTo(sub->minimumSize());
    const QSize content = form->minimumSizeHint() + sub->size() - form->size();
    if (!belowLeast) QVERIFY(content.width() > least.width() + 40);
    const QSize left = belowLeast ? QSize(100, 100) : QSize((least.width() + content.width()) / 2, least.height() + 30);
    const QSize kept = left.expandedTo(least);
    sub->resize(left);
    form->close();
    QApplication::processEvents();
    const FormIni::FormPosition p = FormIni::ReadFormPosition(FormIni::FilePath(name));
    QVERIFY(p.width && p.height);
    QCOMPARE(QSize(qRound(*p.width / 12.0), qRound(*p.height / 12.0)), kept);

    sub = open(makeForm(kind, name, twips));
    QCOMPARE(sub->size(), kept);
}

void TestPlacement::narrowedOwnWindowKept_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("belowLeast");
    for (const char* k : {"report", "list"}) {
        QTest::addRow("%s narrower than its content", k) << QString::fromLatin1(k) << false;
        QTest::addRow("%s below its least size", k) << QString::fromLatin1(k) << true;
    }
}

// A window of its own carries the frame's designed least size as its own
// minimum, below what its content wants: the size the user leaves is written
// and given back as it is down to that minimum, not raised to the content's.
void TestPlacement::narrowedOwnWindowKept()
{
    QFETCH(QString, kind);
    QFETCH(bool, belowLeast);
    const QString name = QStringLiteral("FRTEST7");
    const QSize twips(11175, 9195);
    const std::unique_ptr<QWidget> form(makeForm(kind, name, twips));
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const QSize least = form->minimumSize();
    const QSize content = form->minimumSizeHint();
    QVERIFY(content.width() > least.width() + 40);
    const QSize left = belowLeast ? QSize(100, 100) : QSize((least.width() + content.width()) / 2, least.height() + 30);
    const QSize kept = left.expandedTo(least);
    form->resize(left);
    QApplication::processEvents();
    QCOMPARE(form->size(), kept);
    form->close();
    QApplication::processEvents();
    const FormIni::FormPosition p = FormIni::ReadFormPosition(FormIni::FilePath(name));
    QVERIFY(p.width && p.height);
    QCOMPARE(QSize(qRound(*p.width / 12.0), qRound(*p.height / 12.0)), kept);

    const std::unique_ptr<QWidget> again(makeForm(kind, name, twips));
    again->show();
    QVERIFY(QTest::qWaitForWindowExposed(again.get()));
    QCOMPARE(again->size(), kept);
}

void TestPlacement::opensMaximisedBesideMaximised_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("saved");  // the second window's layout file: none, normal, maximised
    for (const char* k : {"report", "entry", "list"})
        for (const char* saved : {"none", "normal", "maximised"})
            QTest::newRow((QByteArray(k) + " " + saved).constData()) << QString::fromLatin1(k) << QString::fromLatin1(saved);
}

// A window opened while the active one is maximised opens maximised too, as
// the menus open it, and the first one is maximised again when it comes
// back; restoring the new one gives its designed or saved size.
void TestPlacement::opensMaximisedBesideMaximised()
{
    QFETCH(QString, kind);
    QFETCH(QString, saved);
    const QSize twips(11175, 9195);
    const QString name = QStringLiteral("FRTEST8");
    QRect normal;
    if (saved != QLatin1String("none")) {
        // 12 twips a pixel: at 120, 100, 1000 x 700 pixels.
        FormIni::WriteFormPosition(name, {}, FormIni::wsNormal, 1440, 1200, 12000, 8400);
        normal = QRect(120, 100, 1000, 700);
        if (saved == QLatin1String("maximised")) {
            // Closed maximised: the layout says so, its size is the area's.
            QMdiSubWindow* sub = openFocused(makeForm(kind, name, twips));
            QCOMPARE(sub->geometry(), normal);
            sub->showMaximized();
            sub->widget()->close();
            QApplication::processEvents();
        }
    } else {
        QMdiSubWindow* sub = openFocused(makeForm(kind, name, twips));
        normal = sub->geometry();
        sub->widget()->close();
        QApplication::processEvents();
        QFile::remove(FormIni::FilePath(name));
    }

    QMdiSubWindow* first = openFocused(makeForm(kind, QStringLiteral("FRTEST9"), twips));
    first->showMaximized();
    QApplication::processEvents();
    QMdiSubWindow* second = openFocused(makeForm(kind, name, twips));
    QCOMPARE(area->activeSubWindow(), second);
    QVERIFY(second->isMaximized());
    area->setActiveSubWindow(first);
    QApplication::processEvents();
    QVERIFY(first->isMaximized());
    area->setActiveSubWindow(second);
    QApplication::processEvents();
    QVERIFY(second->isMaximized());
    second->showNormal();
    QApplication::processEvents();
    QCOMPARE(second->geometry(), normal);
}

int main(int argc, char** argv)
{
    // A screen of 120 logical dots per inch, unscaled: 12 twips a pixel.
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "120");
    QApplication app(argc, argv);
    TestPlacement t;
    return QTest::qExec(&t, argc, argv);
}

#include "test_placement.moc"
