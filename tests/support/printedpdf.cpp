/*
 * Prints a report by answering its dialogs from queued scripts, then reads the resulting PDF back
 * as text. The preview's script is queued ahead of the print dialog's, and both before print runs,
 * since each dialog takes the next one. OneBlank evens out spacing for comparisons.
 */
#include "printedpdf.h"

#include "fakeseams.h"
#include "fppreview.h"
#include "frmspprint_preview.h"
#include "frmspprint_printdlg.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace testprint {

QString OneBlank(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool blank = false;
    for (QChar c : s) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            blank = true;
            continue;
        }
        // A pending blank is written only between characters of one line: "a  b \n c" gives "a
        // b\nc".
        if (blank && c != QLatin1Char('\n') && !out.isEmpty() && !out.endsWith(QLatin1Char('\n')))
            out += QLatin1Char(' ');
        blank = false;
        out += c;
    }
    return out;
}

QString PrintedPdfText(TestEnv& env, const QString& name, const std::function<void()>& print)
{
    CreateGlobalPreview();
    const QString pdf = env.home() + QStringLiteral("/") + name + QStringLiteral(".pdf");
    // A PDF left by an earlier call with this name could otherwise pass for this job's output.
    QFile::remove(pdf);
    env.printSystem.jobFile = pdf;  // the job the printer gets, as a PDF
    env.modal.push([](QDialog* d) {
        auto* w = qobject_cast<FrmSPPrint_Preview*>(d);
        if (!w) return 0;
        w->ToolbarClick(FrmSPPrint_Preview::BtnPrint);
        return w->result();
    });
    env.modal.push([](QDialog* d) {
        auto* dlg = qobject_cast<FrmSPPrint_PrintDlg*>(d);
        if (!dlg) return 0;
        dlg->printButton()->click();
        return dlg->result();
    });
    print();
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // Also false if pdftotext cannot be started.
    if (!p.waitForFinished(20000)) {
        QWARN("pdftotext did not finish");
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testprint
