#include "frmspprint_printdlg.h"

#include "fppreview.h"
#include "formhelpers.h"
#include "inputfirst.h"
#include "frmspprint_pagesetup.h"
#include "frmspprint_preview.h"
#include "paginator.h"
#include "msgbox.h"
#include "seams.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// A report's title as part of a file name: characters no file name may hold become "_".
QString fileNamePart(const QString& s)
{
    QString out;
    for (QChar c : s)
        out += c.unicode() < 0x20 || QStringLiteral("\\/:*?\"<>|").contains(c) ? QLatin1Char('_') : c;
    out = out.trimmed();
    while (out.endsWith(QLatin1Char('.'))) out.chop(1);
    return out;
}

// <base>_<date-time>.pdf in the folder, then _2, _3, … until the name is not taken.
QString freePdfName(const QString& folder, const QString& base)
{
    const QDir dir(folder);
    const QString stem = base + QLatin1Char('_') + seam::clock().now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    QString name = stem + QStringLiteral(".pdf");
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = stem + QLatin1Char('_') + QString::number(n) + QStringLiteral(".pdf");
    return dir.filePath(name);
}

// The file a print to a file goes to, asked each time with a name not yet used
// proposed (the one chosen in the printer dialog while it is still new); an
// existing file is replaced only when the user says so. Empty: cancelled.
QString askPrintFile(QWidget* parent, const QString& current, const QString& base)
{
    QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) folder = QDir::homePath();
    QString proposal = !current.isEmpty() && !QFileInfo::exists(current) ? current : freePdfName(folder, base);
    for (;;) {
        QString path = seam::fileDialogs().saveFile(parent, QStringLiteral("PDF 파일로 인쇄"), proposal,
                                                    QStringLiteral("PDF 파일 (*.pdf)"));
        if (path.isEmpty()) return {};
        if (QFileInfo(path).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
            path += QStringLiteral(".pdf");
        if (!QFileInfo::exists(path)) return path;
        if (AskYesNo(path + QStringLiteral("\r\n\r\n같은 이름의 파일이 이미 있습니다. 바꾸시겠습니까?"), QString(), false)
            == seam::kResYes)
            return path;
        const QFileInfo taken(path);
        proposal = freePdfName(taken.absolutePath(), taken.completeBaseName());
    }
}

// The system printer dialog without its print range: the pages to print are
// the print window's. With CUPS, Qt shows its own range (server-side page
// ranges, odd/even pages) even when the page-range option is off, each time
// the dialog is shown, so the group is hidden after Qt has laid it out.
class PrinterSetupDialog final : public QPrintDialog {
public:
    using QPrintDialog::QPrintDialog;
    void setVisible(bool visible) override
    {
        QPrintDialog::setVisible(visible);
        if (!visible) return;
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) range->hide();
    }
};

// The report's title (else its settings key): the print job's name and the
// start of a printed file's name.
QString reportTitle()
{
    const SpreadPrintState& st = PrintState();
    return st.m_sPrintTitle.trimmed().isEmpty() ? st.m_sPrintRegKey : st.m_sPrintTitle.trimmed();
}

}  // namespace

FrmSPPrint_PrintDlg::FrmSPPrint_PrintDlg(cFpPreview* service, FrmSPPrint_Preview* preview)
    : QDialog(preview), service_(service), preview_(preview)
{
    setObjectName(QStringLiteral("FrmSPPrint_PrintDlg"));
    setWindowTitle(QStringLiteral("Print"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    LoadedPrintForms().printDlg = this;

    QFont bold9(QStringLiteral("굴림"));
    bold9.setPointSize(9);
    bold9.setBold(true);

    auto* rangeBox = new QGroupBox(QStringLiteral("인쇄 범위"), this);
    auto* rl = new QGridLayout(rangeBox);
    const char* rangeText[] = {"전체", "선택된 셀들", "현재 페이지", "Pages"};
    for (int i = 0; i < 4; ++i) {
        range_[i] = new QRadioButton(QString::fromUtf8(rangeText[i]), rangeBox);
        connect(range_[i], &QRadioButton::clicked, this, [this] { rangeClicked(); });
    }
    range_[0]->setChecked(true);
    rl->addWidget(range_[0], 0, 0);
    rl->addWidget(range_[1], 0, 1);
    rl->addWidget(range_[2], 1, 0);
    auto* pagesRow = new QHBoxLayout;
    pagesRow->addWidget(range_[3]);
    for (int i = 0; i < 2; ++i) {
        pages_[i] = new QLineEdit(QStringLiteral("1"), rangeBox);
        pages_[i]->setAlignment(Qt::AlignRight);
        pages_[i]->setEnabled(false);
        pages_[i]->setMaximumWidth(50);
        QLineEdit* box = pages_[i];
        GuardDrops(box);
        // Only numbers: any other text becomes "1" at once.
        connect(box, &QLineEdit::textEdited, this, [box](const QString& t) {
            bool ok = false;
            t.toInt(&ok);
            if (!ok) box->setText(QStringLiteral("1"));
        });
    }
    pagesRow->addWidget(pages_[0]);
    pagesRow->addWidget(new QLabel(QStringLiteral("to"), rangeBox));
    pagesRow->addWidget(pages_[1]);
    rl->addLayout(pagesRow, 1, 1);

    auto* optBox = new QGroupBox(QStringLiteral("인쇄 옵션"), this);
    auto* ol = new QGridLayout(optBox);
    const char* optText[] = {"열 헤더", "행 헤더", "그리드 라인", "테두리", "데이터셀만", "색상", "그림자", "페이지 맞춤"};
    for (int i = 0; i < 8; ++i) {
        check_[i] = new QCheckBox(QString::fromUtf8(optText[i]), optBox);
        ol->addWidget(check_[i], i / 4, i % 4);
        connect(check_[i], &QCheckBox::clicked, this, [this, i] { optionClicked(i); });
    }
    check_[4]->setVisible(false);
    check_[7]->setFont(bold9);

    print_ = new QPushButton(QStringLiteral("인쇄"), this);
    print_->setFont(bold9);
    print_->setDefault(true);
    printer_ = new QPushButton(QStringLiteral("프린터 설정"), this);
    setup_ = new QPushButton(QStringLiteral("세부설정"), this);
    close_ = new QPushButton(QStringLiteral("닫기"), this);
    auto* bl = new QVBoxLayout;
    for (QPushButton* b : {print_, printer_, setup_, close_}) bl->addWidget(b);
    bl->addStretch(1);

    auto* left = new QVBoxLayout;
    left->addWidget(rangeBox);
    left->addWidget(optBox);
    auto* main = new QHBoxLayout(this);
    main->addLayout(left, 1);
    main->addLayout(bl);

    connect(print_, &QPushButton::clicked, this, [this] {
        if (!PrintSpread()) return;
        hide();
        done(QDialog::Accepted);  // the preview closes on this result
    });
    connect(printer_, &QPushButton::clicked, this, [this] { printerSetup(); });
    connect(setup_, &QPushButton::clicked, this, [this] {
        auto* dlg = new FrmSPPrint_PageSetup(this);
        seam::modal().exec(dlg);
        delete dlg;
    });
    connect(close_, &QPushButton::clicked, this, [this] { done(QDialog::Rejected); });

    serviceAnswers(nullptr);  // the printer of this print, as the desktop's default is now
    // Load: the stored options; setting them stores nothing.
    for (int i = 0; i < 7; ++i)
        check_[i]->setChecked(PrintSettingNumber(GetPrintSetting(QStringLiteral("CheckBox_") + QString::number(i),
                                                            QStringLiteral("1"))) != 0);
    check_[7]->setChecked(PrintSettingNumber(GetPrintSetting(QStringLiteral("CheckBox_7"), QStringLiteral("0"))) != 0);
    if (PrintState().m_nPrintScaling == 0) {
        check_[7]->setChecked(false);
        check_[7]->setEnabled(false);
    }
    loading_ = false;
}

void FrmSPPrint_PrintDlg::optionClicked(int i)
{
    if (loading_) return;
    const bool on = check_[i]->isChecked();
    SavePrintSetting(QStringLiteral("CheckBox_") + QString::number(i), on ? QStringLiteral("1") : QStringLiteral("0"));
    IPrintGrid* grid = PrintState().m_oPrintGrid;
    if (!grid) return;
    GridPrintSettings& g = grid->printSettings();
    switch (i) {
    case 0: g.colHeaders = on; break;
    case 1: g.rowHeaders = on; break;
    case 2: g.gridLines = on; break;
    case 3: g.border = on; break;
    case 4: g.useDataMax = false; break;
    case 5: g.color = on; break;
    case 6: g.shadows = on; break;
    case 7: g.scalingMethod = on ? 1 : 0; break;
    default: break;
    }
}

void FrmSPPrint_PrintDlg::rangeClicked()
{
    const bool pages = range_[3]->isChecked();
    pages_[0]->setEnabled(pages);
    pages_[1]->setEnabled(pages);
    if (pages) pages_[0]->setFocus();
}

FrmSPPrint_PrintDlg::~FrmSPPrint_PrintDlg() = default;

bool FrmSPPrint_PrintDlg::serviceAnswers(QString* error)
{
    const WaitCursor wait;
    const seam::PrinterList list = seam::printSystem().printers();
    if (!list.error.isEmpty()) {
        if (error) *error = list.error;
        return false;
    }
    if (!target_) {
        noService_ = list.noService;
        shownQueue_ = list.defaultPrinter.isEmpty() && !list.names.isEmpty() ? list.names.first() : list.defaultPrinter;
        target_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        target_->setPageSize(service_->paper());
        target_->setCopyCount(1);
        // What 프린터 설정 shows is where the print goes: no printer, a file.
        if (!shownQueue_.isEmpty())
            target_->setPrinterName(shownQueue_);
        else
            target_->setOutputFormat(QPrinter::PdfFormat);
    }
    return true;
}

QString FrmSPPrint_PrintDlg::targetQueue() const
{
    if (!setupConfirmed_) return shownQueue_;
    return target_->outputFormat() == QPrinter::PdfFormat ? QString() : target_->printerName();
}

QSizeF FrmSPPrint_PrintDlg::paperPoints()
{
    return target_ ? PrintPaperPoints(target_.get()) : PrintPaperPoints(service_);
}

void FrmSPPrint_PrintDlg::printerSetup()
{
    QString serviceError;
    if (!serviceAnswers(&serviceError)) {
        // Qt's printer window would wait minutes on the service: a PDF file needs no printer.
        // The print stays where it was going, named.
        QString where;
        if (pdfChosen_ || (target_ && targetQueue().isEmpty()))
            where = QStringLiteral("인쇄할 곳은 그대로 PDF 파일입니다.");
        else if (target_)
            where = QStringLiteral("인쇄할 곳은 그대로 프린터 \"%1\"입니다.").arg(targetQueue());
        else  // no printer was made: the service has not answered since the window opened
            where = QStringLiteral("인쇄 창이 열릴 때부터 인쇄 서비스가 응답하지 않아 인쇄할 프린터가 아직 정해지지 않았습니다.");
        if (AskYesNo(QStringLiteral("프린터 설정을 열지 못했습니다. ") + where + QStringLiteral("\r\n") + serviceError
                         + QStringLiteral("\r\n\r\n이번 인쇄를 PDF 파일로 저장하시겠습니까?"),
                     QString(), false)
            == seam::kResYes)
            pdfChosen_ = true;
        return;
    }
    PrinterSetupDialog dlg(printer(), this);
    // The pages to print are the print window's range; the dialog's own would compete with it.
    dlg.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize
                   | QAbstractPrintDialog::PrintCollateCopies);
    pdfChosen_ = false;
    if (seam::modal().exec(&dlg) == QDialog::Accepted) {
        setupConfirmed_ = true;
        return;
    }
    // Cancelled, it leaves the print on the printer it showed: Qt sets the
    // printer to the one it shows (another, when the window's printer is gone).
    if (!setupConfirmed_ && target_->outputFormat() == QPrinter::NativeFormat) shownQueue_ = target_->printerName();
}

bool FrmSPPrint_PrintDlg::PrintSpread()
{
    IPrintGrid* grid = PrintState().m_oPrintGrid;
    if (!grid) return false;
    GridPrintSettings& g = grid->printSettings();
    int kind = 0;
    if (range_[1]->isChecked()) {
        g.block = grid->selectedBlock();
        kind = 1;
    } else if (range_[2]->isChecked()) {
        kind = 2;
    } else if (range_[3]->isChecked()) {
        g.pageFrom = pages_[0]->text().toInt();
        g.pageTo = pages_[1]->text().toInt();
        kind = 3;
    }
    g.rangeKind = kind;

    GridPrintSettings s = g;
    if (kind == 1 && !s.block.isValid()) s.rangeKind = 0;  // no block selected: the whole sheet
    const Paginator pg = [&] {
        const WaitCursor wait;
        return Paginator(*grid, s, paperPoints());
    }();
    const int count = pg.pageCount();
    if (count == 0) {
        // An empty report: no file, no sheet; the dialog and the preview stay open.
        ShowInfoMsg(QStringLiteral("인쇄할 자료가 없습니다."));
        return false;
    }
    int from = 1, to = count;
    if (kind == 2 && preview_) {
        from = to = preview_->previewControl()->currentPage();
    } else if (kind == 3) {
        from = std::min(g.pageFrom, g.pageTo);
        to = std::max(g.pageFrom, g.pageTo);
        if (from > count || to < 1) {
            // Nothing of the range is there: printing page 1 instead would be a print not asked for.
            ShowInfoMsg(QStringLiteral("%1쪽부터 %2쪽까지에는 인쇄할 쪽이 없습니다. 이 보고서는 %3쪽입니다.")
                            .arg(from)
                            .arg(to)
                            .arg(count));
            return false;
        }
        // Page numbers are held to the pages there are.
        from = std::max(from, 1);
        to = std::clamp(to, from, count);
    }
    return printTo(pg, from, to);
}

bool FrmSPPrint_PrintDlg::printToFile(const Paginator& pg, int from, int to)
{
    // A print to a file never replaces an earlier one unasked.
    QString base = fileNamePart(reportTitle());
    if (base.isEmpty()) base = QStringLiteral("인쇄");
    QPrinter* target = pdfChosen_ ? nullptr : printer();
    const QString path = askPrintFile(this, target ? target->outputFileName() : QString(), base);
    if (path.isEmpty()) return false;
    QString error;
    bool ok = false;
    {
        const WaitCursor wait;
        if (target) {
            target->setOutputFileName(path);
            target->setOutputFormat(QPrinter::PdfFormat);
            ok = PrintPages(pg, target, from, to, &error);
        } else {
            ok = PrintPdf(pg, path, reportTitle(), from, to, &error);
        }
    }
    if (!ok) ShowWarnMsg(error.isEmpty() ? QStringLiteral("인쇄하지 못했습니다.") : error);
    return ok;
}

bool FrmSPPrint_PrintDlg::printTo(const Paginator& pg, int from, int to)
{
    if (pdfChosen_) return printToFile(pg, from, to);
    QString serviceError;
    if (!target_ && !serviceAnswers(&serviceError)) {
        // The service did not answer as the window opened and does not now: no printer was shown.
        ShowWarnMsg(QStringLiteral("인쇄하지 못했습니다.\r\n") + serviceError);
        return false;
    }
    QPrinter* target = printer();
    target->setDocName(reportTitle());
    target->setPrintRange(QPrinter::AllPages);  // the range is in the pages drawn
    // Where the window shows: once 프린터 설정 was confirmed, its printer or
    // file (a later one cancelled leaves on it the printer it showed); else the
    // printer the window opened on or 프린터 설정 showed, also when it is gone by now.
    const QString queue = targetQueue();
    if (setupConfirmed_ && target->outputFormat() == QPrinter::PdfFormat) return printToFile(pg, from, to);
    if (queue.isEmpty()) {
        ShowInfoMsg(noService_ ? QStringLiteral("인쇄 서비스(CUPS)가 실행되고 있지 않아 쓸 수 있는 프린터가 없습니다. "
                                                "보고서를 PDF 파일로 저장합니다.")
                               : QStringLiteral("설치된 프린터가 없습니다. 보고서를 PDF 파일로 저장합니다."));
        return printToFile(pg, from, to);
    }

    // The print system sets the printer to the queue once it has checked it.
    QString error, reason, note;
    bool ok = false;
    {
        const WaitCursor wait;
        ok = seam::printSystem().print(
            queue, target, [&] { return PrintPages(pg, target, from, to, &error); }, &reason, &note);
    }
    if (!ok) {
        const QString why = !error.isEmpty() ? error : reason;
        ShowWarnMsg(QStringLiteral("프린터 \"%1\"에 인쇄하지 못했습니다.").arg(queue)
                    + (why.isEmpty() ? QString() : QStringLiteral("\r\n") + why));
        return false;
    }
    if (!note.isEmpty()) ShowInfoMsg(note);
    return true;
}
