#include "printedpdf.h"

#include "fakeseams.h"
#include "fppreview.h"
#include "frmspprint_preview.h"
#include "frmspprint_printdlg.h"

#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTest>

namespace testprint {

QString Squeeze(const QString& s)
{
    QString out;
    for (QChar c : s)
        if (c.isLetterOrNumber() || (c.isPunct() && c.unicode() < 0x2000) || c == QLatin1Char('~')) out += c;
    return out;
}

QString PrintedPdfText(TestEnv& env, const QString& name, const std::function<void()>& print)
{
    CreateGlobalPreview();
    const QString pdf = env.home() + QStringLiteral("/") + name + QStringLiteral(".pdf");
    g_oPreview->printer()->setOutputFormat(QPrinter::PdfFormat);
    g_oPreview->printer()->setOutputFileName(pdf);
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
    if (!p.waitForFinished(20000)) {
        QWARN("pdftotext did not finish");
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace testprint
