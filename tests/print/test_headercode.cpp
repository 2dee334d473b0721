/*
 * Checks the slash codes of print headers and footers on three levels: codes to tokens and back,
 * codes to laid-out lines, and codes to the editor's cells and back. Lines and cells are both
 * indexed by line and then by part, with 0 for left and 1 for centre. The model tests call
 * ReadHeaderDetail and WriteHeaderDetail directly; the last two tests go through the dialog, which
 * works on the settings of the grid in PrintState().m_oPrintGrid. That pointer is therefore set
 * before the dialog is built and cleared before the test's grid goes away.
 */
#include "fakeseams.h"
#include "fppreview.h"
#include "frmspprint_headerfooter.h"
#include "headercode.h"
#include "memorysource.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QtTest>

using T = HeaderToken;

class TestHeaderCode : public QObject {
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void escapedTextStaysText();
    void composedHeaderLayout();
    void editorReadsComposedHeader();
    void editorReadsPageFooter();
    void editorWritesCell();
    void editorWritesEmptyMiddleLine();
    void editorEscapesTypedSlash();
    void editorParseErrors_data();
    void editorParseErrors();
    void editorMarkerToggle();
    void editorOkWritesGridHeader();
};

// Each row is parsed and also written back, so its codes must be in the form the writer produces.
// A token holds its kind, its text and a number; the number is the flag of a style code or the
// slot of a font save or recall.
void TestHeaderCode::roundTrip_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QList<HeaderToken>>("tokens");
    QTest::newRow("lines and alignment")
        << QStringLiteral("/lLeft/cMid/rRight/n")
        << QList<T>{{T::AlignLeft, {}, 0}, {T::Text, QStringLiteral("Left"), 0}, {T::AlignCenter, {}, 0},
                    {T::Text, QStringLiteral("Mid"), 0}, {T::AlignRight, {}, 0}, {T::Text, QStringLiteral("Right"), 0},
                    {T::NewLine, {}, 0}};
    QTest::newRow("fonts") << QStringLiteral("/fn\"굴림체\"/fz\"9.75\"/fb1/fi0/fu1/fk0/fs3/f3")
                           << QList<T>{{T::FontName, QStringLiteral("굴림체"), 0}, {T::FontSize, QStringLiteral("9.75"), 0},
                                       {T::Bold, {}, 1}, {T::Italic, {}, 0}, {T::Underline, {}, 1},
                                       {T::Strike, {}, 0}, {T::FontSave, {}, 3}, {T::FontRecall, {}, 3}};
    // The slashes pair up from left to right: /p///pc reads as /p, then // for a literal slash,
    // then /pc.
    QTest::newRow("page number and count")
        << QStringLiteral("Page:/p///pc")
        << QList<T>{{T::Text, QStringLiteral("Page:"), 0}, {T::PageNumber, {}, 0}, {T::Text, QStringLiteral("/"), 0},
                    {T::PageCount, {}, 0}};
    QTest::newRow("escaped slashes") << QStringLiteral("a//b////c")
                                     << QList<T>{{T::Text, QStringLiteral("a/b//c"), 0}};
}

void TestHeaderCode::roundTrip()
{
    QFETCH(QString, codes);
    QFETCH(QList<HeaderToken>, tokens);
    QCOMPARE(ParseHeaderCodes(codes), tokens);
    QCOMPARE(WriteHeaderCodes(tokens), codes);
}

// EscapeHeaderText doubles the slashes, so /n in the title becomes //n and reads back as text.
// Taken as codes, /n would start a second line, /p would split the run and /fb1 would turn on
// bold; the checks look for these three effects.
void TestHeaderCode::escapedTextStaysText()
{
    // A title with "/n", "/p" and "/fb1" in it prints as written.
    const QString title = QStringLiteral("차량/n운행/p현황/fb1 (2026/12)");
    const QList<HeaderLine> lines = LayoutHeaderCodes(QStringLiteral("/c") + EscapeHeaderText(title) + QStringLiteral("/n"));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].parts[1].size(), 1);
    QCOMPARE(lines[0].parts[1][0].text, title);
    QCOMPARE(lines[0].parts[1][0].font.bold, false);
}

void TestHeaderCode::composedHeaderLayout()
{
    TestEnv env;
    MemoryGrid g(2, 2);
    PrintState().m_sPrintAppName = QStringLiteral("로벤장부II");
    PrintState().m_sPrintRegKey = QStringLiteral("FR22015");
    ApplyPrintSetting(&g, QStringLiteral("사원입사현황"), QStringLiteral("(본사)"), QString(), 1, 0.3, 0.3, 0.5, 0.5,
                      true, QString());
    const QList<HeaderLine> head = LayoutHeaderCodes(g.printSettings().header);
    QCOMPARE(head.size(), 3);
    QCOMPARE(head[0].parts[1][0].text, QStringLiteral("사원입사현황"));
    QCOMPARE(head[0].parts[1][0].font.size, 16.0);
    QVERIFY(head[0].parts[1][0].font.bold);
    QVERIFY(head[1].isEmpty());
    QCOMPARE(head[2].parts[0][0].text, QStringLiteral("(본사)"));
    QCOMPARE(head[2].parts[0][0].font.size, 10.0);
    QVERIFY(head[2].parts[0][0].font.bold);
    const QList<HeaderLine> foot = LayoutHeaderCodes(g.printSettings().footer);
    // The leading /n makes the empty first line, and the last line counts although no /n closes
    // it.
    QCOMPARE(foot.size(), 2);
    QVERIFY(foot[0].isEmpty());
    QCOMPARE(foot[1].parts[0].size(), 4);  // "Page:", page, "/", count
    QCOMPARE(foot[1].parts[0][0].font.bold, false);
    QCOMPARE(g.printSettings().footer, HeaderFontDefs() + QStringLiteral("/n/f3/lPage:/p///pc"));
}

void TestHeaderCode::editorReadsComposedHeader()
{
    const QString header = HeaderFontDefs() + QStringLiteral("/f1/c제목/n/n/f2/l(본사)/f4/c가운데/n");
    HeaderEditModel m;
    // Starts with no name and size 0, so the fonts checked below can only come from the codes.
    HeaderFont cur{QString(), 0, false, false, false, false};
    QString err;
    QVERIFY(ReadHeaderDetail(header, m, cur, &err));
    QCOMPARE(m.cells[0][1].text, QStringLiteral("제목"));
    QVERIFY(m.cells[0][0].text.isEmpty());
    QCOMPARE(m.cells[2][0].text, QStringLiteral("(본사)"));
    QCOMPARE(m.cells[2][1].text, QStringLiteral("가운데"));
    // Each cell has the font recalled before it: the title 16 bold, the lines below 10 bold.
    const HeaderFont title{QStringLiteral("굴림체"), 16, true, false, false, false};
    const HeaderFont line{QStringLiteral("굴림체"), 10, true, false, false, false};
    QCOMPARE(m.cells[0][1].font, title);
    QCOMPARE(m.cells[2][0].font, line);
    QCOMPARE(m.cells[2][1].font, line);
    // Saved again, the title keeps its size and weight.
    const QList<HeaderLine> lines = LayoutHeaderCodes(WriteHeaderDetail(m));
    QCOMPARE(lines[0].parts[1][0].text, QStringLiteral("제목"));
    QCOMPARE(lines[0].parts[1][0].font.size, 16.0);
    QVERIFY(lines[0].parts[1][0].font.bold);
}

// A cell holds either text or the page-number marker. Reading /p sets the marker and drops the
// words around it, so Page:, the slash and the page count do not survive a save. Recalled font 3
// comes back as full font codes, since the written text carries no font definitions for /f3 to
// refer to.
void TestHeaderCode::editorReadsPageFooter()
{
    HeaderEditModel m;
    HeaderFont cur{QString(), 0, false, false, false, false};
    QVERIFY(ReadHeaderDetail(HeaderFontDefs() + QStringLiteral("/n/f3/lPage:/p///pc"), m, cur, nullptr));
    QVERIFY(m.cells[1][0].marker);
    QVERIFY(m.cells[1][0].text.isEmpty());
    // Written back: line 2 holds the page number alone, left-aligned.
    QCOMPARE(WriteHeaderDetail(m),
             QStringLiteral("/n/fn\"굴림체\"/fz\"10\"/fb0/fi0/fu0/fk0/l/p/n"));
}

// Font codes come first, then alignment, then text. The four style flags are written even when 0,
// so a cell's look does not depend on the codes before it. A whole size is written as 10, while
// 9.75 keeps its decimals.
void TestHeaderCode::editorWritesCell()
{
    HeaderEditModel m;
    m.cells[0][1].text = QStringLiteral("Total");
    m.cells[0][1].font = HeaderFont{QStringLiteral("굴림체"), 10, true, false, false, false};
    QCOMPARE(WriteHeaderDetail(m), QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb1/fi0/fu0/fk0/cTotal/n"));
    m.cells[0][1].font.size = 9.75;
    QVERIFY(HeaderCellCodes(m.cells[0][1], 1).contains(QStringLiteral("/fz\"9.75\"")));
}

void TestHeaderCode::editorWritesEmptyMiddleLine()
{
    HeaderEditModel m;
    m.cells[0][0].text = QStringLiteral("a");
    m.cells[2][2].text = QStringLiteral("b");
    const QString out = WriteHeaderDetail(m);
    QCOMPARE(out.count(QStringLiteral("/n")), 3);
    QVERIFY(out.endsWith(QStringLiteral("/rb/n")));
}

void TestHeaderCode::editorEscapesTypedSlash()
{
    HeaderEditModel m;
    m.cells[0][0].text = QStringLiteral("2026/12/n");
    const QString out = WriteHeaderDetail(m);
    QVERIFY(out.contains(QStringLiteral("2026//12//n")));
    // The grid prints it as typed, and the editor reads it back as typed.
    const QList<HeaderLine> lines = LayoutHeaderCodes(out);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines[0].parts[0][0].text, QStringLiteral("2026/12/n"));
    HeaderEditModel back;
    HeaderFont cur;
    QVERIFY(ReadHeaderDetail(out, back, cur, nullptr));
    QCOMPARE(back.cells[0][0].text, QStringLiteral("2026/12/n"));
}

// The editor's reader limits what it takes. A text may have at most 99 characters and must be
// followed by another code, so /labc fails at the end of the string; a font name or size fails
// when its closing quote is missing.
void TestHeaderCode::editorParseErrors_data()
{
    QTest::addColumn<QString>("codes");
    QTest::addColumn<QString>("error");
    QTest::newRow("long text") << (QStringLiteral("/l") + QString(100, QLatin1Char('x')) + QStringLiteral("/n"))
                               << QStringLiteral("Error parsing TEXT");
    QTest::newRow("text to the end") << QStringLiteral("/labc") << QStringLiteral("Error parsing TEXT");
    QTest::newRow("font name") << QStringLiteral("/fn\"굴림체/lx/n") << QStringLiteral("Error parsing FONT NAME");
    QTest::newRow("font size") << QStringLiteral("/fz\"10/lx/n") << QStringLiteral("Error parsing FONT SIZE");
}

void TestHeaderCode::editorParseErrors()
{
    QFETCH(QString, codes);
    QFETCH(QString, error);
    HeaderEditModel m;
    HeaderFont cur;
    QString err;
    QVERIFY(!ReadHeaderDetail(codes, m, cur, &err));
    QCOMPARE(err, error);
    // 99 characters read fine.
    QVERIFY(ReadHeaderDetail(QStringLiteral("/l") + QString(99, QLatin1Char('x')) + QStringLiteral("/n"), m, cur, &err));
}

// Turning the marker on over existing text asks first: No keeps the text, Yes replaces it. Turning
// it off leaves an empty cell, so turning it on again has nothing to lose and asks nothing.
void TestHeaderCode::editorMarkerToggle()
{
    TestEnv env;
    MemoryGrid g(1, 1);
    PrintState().m_oPrintGrid = &g;
    g.printSettings().header = QStringLiteral("/fn\"굴림체\"/fz\"10\"/lText/n");
    FrmSPPrint_HeaderFooter dlg;
    QCOMPARE(dlg.model().cells[0][0].text, QStringLiteral("Text"));
    env.messages.answer(seam::kResNo);
    dlg.ToggleMarker(1, 1);
    QVERIFY(!dlg.model().cells[0][0].marker);
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("Replace Existing Text"));
    env.messages.answer(seam::kResYes);
    dlg.ToggleMarker(1, 1);
    QVERIFY(dlg.model().cells[0][0].marker);
    QCOMPARE(dlg.editGrid()->item(0, 0)->text(), QStringLiteral("<Page Number>"));
    const int asked = env.messages.shown.size();
    dlg.ToggleMarker(1, 1);  // marker off: plain empty cell
    QVERIFY(!dlg.model().cells[0][0].marker);
    dlg.ToggleMarker(1, 1);  // empty: marker again without a question
    QVERIFY(dlg.model().cells[0][0].marker);
    QCOMPARE(env.messages.shown.size(), asked);
    PrintState().m_oPrintGrid = nullptr;
}

void TestHeaderCode::editorOkWritesGridHeader()
{
    TestEnv env;
    MemoryGrid g(1, 1);
    PrintState().m_oPrintGrid = &g;
    g.printSettings().header = QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb1/cOld/n");
    g.printSettings().footer = QStringLiteral("/fn\"굴림체\"/fz\"10\"/lFoot/n");
    FrmSPPrint_HeaderFooter dlg;
    QVERIFY(!dlg.saveButton()->isEnabled());
    dlg.SetCellText(1, 3, QStringLiteral("New/Title"));
    QVERIFY(dlg.saveButton()->isEnabled());
    dlg.footerOption()->click();
    QCOMPARE(dlg.saveButton()->text(), QStringLiteral("Save Footer Text"));
    QCOMPARE(dlg.model().cells[0][0].text, QStringLiteral("Foot"));
    dlg.headerOption()->click();  // unsaved edit of the header is gone
    QCOMPARE(dlg.model().cells[0][1].text, QStringLiteral("Old"));
    dlg.SetCellText(1, 3, QStringLiteral("New/Title"));
    // OK stores the section being edited without a click on the save button first.
    dlg.okButton()->click();
    // The new text takes over the cell's bold font, its slash is doubled, and flags that the old
    // codes left out are now written as 0.
    QCOMPARE(g.printSettings().header, QStringLiteral("/fn\"굴림체\"/fz\"10\"/fb1/fi0/fu0/fk0/cNew//Title/n"));
    // The footer was shown but not edited, and its codes are unchanged: a rewrite would have added
    // /fb0/fi0/fu0/fk0.
    QCOMPARE(g.printSettings().footer, QStringLiteral("/fn\"굴림체\"/fz\"10\"/lFoot/n"));
    PrintState().m_oPrintGrid = nullptr;
}

QTEST_MAIN(TestHeaderCode)
#include "test_headercode.moc"
