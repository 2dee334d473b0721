// The reports, registers and dialogs at their opening size inside the main
// window (1280 x 1024), over data as an office keeps it: long workplace
// names, full resident numbers, 11-digit phones, amounts in the hundreds of
// millions. Every date box, filter list, column and printed column is at
// least as wide as the text it shows.
#include "recorddialog.h"
#include "dbfixture.h"
#include "formsarea.h"
#include "formregistry.h"
#include "fr61015.h"
#include "globals.h"
#include "gridprintsource.h"
#include "mdbfunc.h"
#include "paginator.h"
#include "reportframe.h"
#include "spreadgrid.h"
#include "fbinsa_save.h"
#include "fbsago_save.h"
#include "fbsago_subpay2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

namespace {

// 11 characters with no space, so fixedForm() counts it as a text that must show whole. init()
// writes it to the database as the name of workplace 1.
const QString kWorkplace = QStringLiteral("수원시외버스공영차고지");
const QString kResident = QStringLiteral("800101-1234567");
const QString kPhone = QStringLiteral("010-3333-4444");

// The room a line edit leaves its text: its contents less the margins it
// keeps each side (2 px) and the caret.
int lineEditRoom(const QLineEdit* e)
{
    // QLineEdit's own initStyleOption() is protected, so the option is filled in here by hand. A
    // frameless box gets line width 0; otherwise the style would take off a border that is not
    // drawn.
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    const QRect r = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).marginsRemoved(e->textMargins());
    // For example, contents 90 px wide leave 90 - 4 - 1 = 85 px, and a date of 86 px counts as
    // cut.
    return r.width() - 2 * 2 - 1;
}

// The width the style gives the edit field, with the arrow button left out. No margin is taken
// off, so a text exactly as wide as the field still passes.
int comboRoom(const QComboBox* c)
{
    QStyleOptionComboBox opt;
    opt.initFrom(c);
    opt.editable = c->isEditable();
    opt.frame = c->hasFrame();
    return c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c).width();
}

// A text of a fixed form (one word up to 20 characters, or any up to 10);
// notes and addresses may be cut, their tooltip shows them whole.
bool fixedForm(const QString& t)
{
    // "엔진 교체" (5 characters) is fixed by its length alone. "수원공영차고지 경유탱크" (12 with its space) is
    // not, so a grid cell holding it may cut it. An empty text would count as fixed; cutTexts()
    // skips those first.
    return t.size() <= 10 || (t.size() <= 20 && !t.contains(QLatin1Char(' ')));
}

// What the widgets shown in w cut of their texts, one line each; with
// columnsWhole, also grids whose columns do not all show.
QStringList cutTexts(QWidget* w, bool columnsWhole = false)
{
    QStringList cut;
    for (QLineEdit* e : w->findChildren<QLineEdit*>()) {
        // isVisible() is false on tab pages that are not current, so this pass sees just what is
        // on screen. The same test guards the lists and grids below, and is why
        // cutTextsOnAllPages() turns the pages.
        if (!e->isVisible() || e->objectName() != QLatin1String("meDate")) continue;
        const int need = e->fontMetrics().horizontalAdvance(e->displayText());
        if (need > lineEditRoom(e))
            cut << QStringLiteral("date box %1: %2 px for %3 px").arg(e->displayText()).arg(lineEditRoom(e)).arg(need);
    }
    for (QComboBox* c : w->findChildren<QComboBox*>()) {
        if (!c->isVisible()) continue;
        // Every entry is measured, not just the current one, since the user may pick any of them.
        for (int i = 0; i < c->count(); ++i)
            if (c->fontMetrics().horizontalAdvance(c->itemText(i)) > comboRoom(c))
                cut << QStringLiteral("list %1: %2").arg(c->objectName(), c->itemText(i));
    }
    for (grid::SpreadGrid* g : w->findChildren<grid::SpreadGrid*>()) {
        if (!g->isVisible()) continue;
        const grid::SpreadSheet* s = g->sheet();
        for (int c = 1; c <= s->maxCols(); ++c) {
            // The sheet counts columns from 1 and the view from 0, hence c - 1 for the view and c
            // for the sheet.
            const int px = g->columnWidth(c - 1);
            if (g->isColumnHidden(c - 1) || px <= 0) continue;
            for (int h = 0; h < s->colHeaderRows(); ++h) {
                // A heading that spans several columns has more room than px, so it is not held to
                // this one column's width.
                const auto& spans = s->headerSpans();
                if (std::any_of(spans.begin(), spans.end(), [&](const grid::Span& sp) { return sp.contains(c, h) && sp.cols > 1; }))
                    continue;
                // A heading may hold several lines; each must fit by itself, with 4 px to spare.
                for (const QString& l : s->headerText(h, c).split(QLatin1Char('\n')))
                    if (QFontMetrics(s->cellFont(c, 0)).horizontalAdvance(l.trimmed()) + 4 > px)
                        cut << QStringLiteral("%1 header %2 in %3 px").arg(g->objectName(), l).arg(px);
            }
            for (int r = 1; r <= s->maxRows(); ++r) {
                const QString t = s->displayText(c, r);
                const grid::Span* sp = s->spanAt(c, r);
                // Cells merged across columns are left out like the spanning headings. A span that
                // only runs down rows keeps one column's width and is still checked.
                if (t.isEmpty() || !fixedForm(t) || (sp && sp->cols > 1)) continue;
                // A text 60 px wide needs a column of 66 px; at 65 px it is reported.
                if (QFontMetrics(s->cellFont(c, r)).horizontalAdvance(t) + 6 > px)
                    cut << QStringLiteral("%1 cell %2 in %3 px").arg(g->objectName(), t).arg(px);
            }
        }
        if (!columnsWhole) continue;
        // Columns the main window could hold show whole at the opening width.
        const int all = g->horizontalHeader()->length() + g->verticalHeader()->width() + 2 * g->frameWidth()
                        + g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
        // A grid needing more than 1280 px in all has to scroll and is not reported, nor is one
        // whose horizontal bar is switched off. Otherwise columns totalling 900 px in a viewport
        // of 880 px are.
        if (all <= 1280 && g->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff
            && g->horizontalHeader()->length() > g->viewport()->width())
            cut << QStringLiteral("%1: columns %2 px in %3 px").arg(g->objectName()).arg(g->horizontalHeader()->length()).arg(g->viewport()->width());
    }
    return cut;
}

// Every page of every tab widget shown in turn.
QStringList cutTextsOnAllPages(QWidget* w)
{
    QStringList cut = cutTexts(w);
    for (QTabWidget* t : w->findChildren<QTabWidget*>()) {
        if (!t->isVisible()) continue;
        for (int i = 0; i < t->count(); ++i) {
            // The page must be current before it is measured, because cutTexts() skips hidden
            // widgets; processing events then lets its layout settle. The last page stays current
            // afterwards.
            t->setCurrentIndex(i);
            QApplication::processEvents();
            cut += cutTexts(t->widget(i));
        }
    }
    // The page that was current at the start is measured twice, so its lines would appear twice.
    cut.removeDuplicates();
    return cut;
}

}  // namespace

class TestFit : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void formsShowTheirTexts_data();
    void formsShowTheirTexts();
    void dialogsShowTheirTexts_data();
    void dialogsShowTheirTexts();
    void printedTankHeadersFit();

private:
    TestEnv* env = nullptr;
    QMdiArea* area = nullptr;
    // Key of the accident row written by init(); the accident and expenses dialogs are opened on
    // it.
    qint64 accident = 0;
};

// QtTest runs this before every data row, so each form or dialog starts from a newly opened
// database. The rows are written before the name and code loaders run and before any form opens.
void TestFit::init()
{
    env = new TestEnv;
    dbfix::open(*env);
    g_sUserCode = QStringLiteral("00");
    dbfix::exec(QStringLiteral("UPDATE tvoffice SET name = ? WHERE code = 1"), {kWorkplace});
    dbfix::exec(QStringLiteral("INSERT OR REPLACE INTO storehouse (code, name) VALUES (1, ?), (2, ?)"),
                {QStringLiteral("수원공영차고지 경유탱크"), QStringLiteral("화성차고지 요소수탱크")});
    const int year = QDate::currentDate().year();
    const QString day = QStringLiteral("%1-12-01").arg(year);
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_mast (code, name, tvocode, indate, serial, hpno, telno1, working)"
                               " VALUES ('0001', '남궁민수', 1, ?, ?, ?, ?, 1)"),
                {day, kResident, kPhone, kPhone});
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_family (ucode, relate, name, serial) VALUES ('0001', '배우자', '김영희', ?)"),
                {QStringLiteral("820202-2345678")});
    dbfix::exec(QStringLiteral("INSERT INTO tvinsa_license (ucode, mhcode, gotdate, mhno) VALUES ('0001', '01', ?, ?)"),
                {day, QStringLiteral("11-12-345678-90")});
    const qint64 car = dbfix::car(QStringLiteral("경기70바1234"), QStringLiteral("1234"), 1,
                                  QStringLiteral("i1date2, enddate, carmakeyear"), {day, day, day});
    dbfix::exec(QStringLiteral("INSERT INTO customer (code, compname, compalias, part, taxmode) VALUES ('R00001', ?, ?, 0, 1)"),
                {QStringLiteral("수원종합자동차정비공업사"), QStringLiteral("수원종합정비")});
    dbfix::exec(QStringLiteral("INSERT INTO carrepair (dealdate, ccode, cacode, details, qnt, total, bigo) VALUES (?, 'R00001', ?, ?, 1, ?, '')"),
                {day, car, QStringLiteral("엔진 교체"), 385000000.0});
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_mast (ucode, dealdate, dealtime, type1, type2, type3, tvocode, carno, place)"
                               " VALUES ('0001', ?, '10:30', '1', '1', '1', 1, '경기70바1234', '수원시 장안구')"),
                {day});
    // Taken right after the accident's insert and before the next one, since the person row below
    // refers to the accident by this number.
    accident = GetIdentity();
    dbfix::exec(QStringLiteral("INSERT INTO tvsago_people (mno, name, type1, type2, serial, telno1, telno2, dmtotmoney, ditotmoney)"
                               " VALUES (?, '황보영수', '1', '2', ?, ?, ?, ?, ?)"),
                {accident, kResident, kPhone, kPhone, 245000000.0, 185000000.0});
    LoadOfficeNames();
    LoadInsaBaseCode();
    // Opened shown, unlike a bare open(false): inside a hidden area no form would be visible, and
    // cutTexts() would find nothing to measure.
    area = formsarea::open();
}

void TestFit::cleanup()
{
    // The forms go first, while the database they were opened over is still there; the environment
    // goes last.
    formsarea::close(area);
    dbfix::close();
    delete env;
}

void TestFit::formsShowTheirTexts_data()
{
    QTest::addColumn<QString>("form");
    for (const char* f : {"FR22005", "FR22010", "FR22015", "FR22030", "FR22045", "FR32015", "FR32020", "FR32025",
                          "FR41015", "FR41020", "FR41025", "FR41033", "FR41035", "FR72015", "FR72020", "FR72025",
                          "FR61015", "FR31015", "FR31020", "FR31025", "FR31035", "FBInsa_admin", "FBCar_admin",
                          "FBSaGo_admin"})
        QTest::newRow(f) << QString::fromLatin1(f);
}

// Measures the form twice: as it opens, with whole columns demanded, and again once a report has
// been filled. A form that is not a ReportForm is simply measured again.
void TestFit::formsShowTheirTexts()
{
    QFETCH(QString, form);
    QCOMPARE(OpenMenuForm(form), 1);
    QApplication::processEvents();
    QWidget* w = FindOpenForm(form);
    QVERIFY(w);
    // At the opening size every column shows; a query may widen them later.
    QStringList cut = cutTexts(w, true);
    if (auto* r = qobject_cast<ReportForm*>(w)) {
        if (r->chkTerm) r->chkTerm->setChecked(false);   // every row, whatever the year
        r->Refresh_Sheet();
    }
    QApplication::processEvents();
    cut += cutTexts(w);
    cut.removeDuplicates();
    // All cut texts are gathered before failing, so one run names every place to widen.
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

void TestFit::dialogsShowTheirTexts_data()
{
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<bool>("columnsWhole");  // every column of its grids shows at the designed size
    QTest::newRow("employee") << QStringLiteral("FBInsa_save") << true;
    // The persons panel beside the accident's fields scrolls its columns.
    QTest::newRow("accident") << QStringLiteral("FBSaGo_save") << false;
    QTest::newRow("expenses") << QStringLiteral("FBSaGo_subPay2") << true;
}

void TestFit::dialogsShowTheirTexts()
{
    QFETCH(QString, dialog);
    QFETCH(bool, columnsWhole);
    std::unique_ptr<QDialog> dlg;
    // Each dialog is built under its own type, which SetFormMode() or lblMno needs, and then
    // handed to the common pointer.
    if (dialog == QLatin1String("FBInsa_save")) {
        auto d = std::make_unique<FBInsa_save>();
        QVERIFY(d->SetFormMode(fmEdit, nullptr, QStringLiteral("0001")));
        dlg = std::move(d);
    } else if (dialog == QLatin1String("FBSaGo_save")) {
        auto d = std::make_unique<FBSaGo_save>();
        QVERIFY(d->SetFormMode(fmEdit, nullptr, QString::number(accident)));
        dlg = std::move(d);
    } else {
        auto d = std::make_unique<FBSaGo_subPay2>();
        // This dialog gets its accident through the label rather than SetFormMode(), and before it
        // is shown.
        d->lblMno->setText(QString::number(accident));
        dlg = std::move(d);
    }
    dlg->show();
    // Sizes are read only once the window is exposed and its pending layout events have run.
    QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    QApplication::processEvents();
    QStringList cut = cutTextsOnAllPages(dlg.get());
    if (columnsWhole) cut += cutTexts(dlg.get(), true);
    cut.removeDuplicates();
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
}

// The tank names head their printed columns whole.
void TestFit::printedTankHeadersFit()
{
    QCOMPARE(OpenMenuForm(QStringLiteral("FR61015")), 1);
    auto* f = qobject_cast<FR61015*>(FindOpenForm(QStringLiteral("FR61015")));
    QVERIFY(f);
    SpreadGridPrintSource src(f->spList);
    GridPrintSettings s;
    s.colHeaders = true;
    const Paginator pg(src, s);
    // A one-pixel image that is never drawn on; it only gives the font metrics a resolution. 2835
    // dots per metre x 0.0254 is about 72 per inch, so the measured width compares directly with
    // printedColWidth() in points.
    QImage dev(1, 1, QImage::Format_ARGB32);
    dev.setDotsPerMeterX(2835);   // 72 dpi: a point a pixel
    dev.setDotsPerMeterY(2835);
    int tanks = 0;
    for (int c = 1; c <= f->spList->maxCols(); ++c) {
        const PrintCell h = src.headerCell(c, 0);
        // Both storehouse names from init() contain this word; the other columns are passed over.
        if (!h.text.contains(QStringLiteral("탱크"))) continue;
        ++tanks;
        QFont font = h.font;
        // The header is measured in the family that MapPrintFontFamily() gives for printing, as
        // the screen family may have other widths.
        font.setFamily(MapPrintFontFamily(h.font.family()));
        const double need = QFontMetricsF(font, &dev).horizontalAdvance(h.text);
        QVERIFY2(pg.printedColWidth(c) >= need, qPrintable(QStringLiteral("%1: %2 pt for %3 pt").arg(h.text).arg(pg.printedColWidth(c)).arg(need)));
    }
    // Without this count the test would pass with no tank column at all. Two storehouses are
    // stored, so two headers must have been measured.
    QCOMPARE(tanks, 2);
}

QTEST_MAIN(TestFit)
#include "test_fit.moc"
