// The print-preview service (the one g_oPreview) and the print state shared by
// the preview window, the print dialog, the page setup and the header/footer editor.
#pragma once

#include "printsource.h"

#include <QPageSize>
#include <QPointer>
#include <QSizeF>
#include <QString>
#include <memory>

class QPrinter;
class QDialog;
class FrmSPPrint_Preview;

// Shared print state: one set for the whole program, overwritten by each SpreadPreview.
struct SpreadPrintState {
    IPrintGrid* m_oPrintGrid = nullptr;
    QString m_sPrintAppName;
    QString m_sPrintRegKey;
    qint16 m_nPrintScaling = 0;
    qint16 m_nZoomType = 8;
    QString m_sPrintTitle;  // the report's title: a printed file is named after it
};
SpreadPrintState& PrintState();

// The five fonts every composed header and page footer defines first.
QString HeaderFontDefs();
// Settings of the current report: application name + "_PritSetUp", section = report.
QString GetPrintSetting(const QString& key, const QString& def);
void SavePrintSetting(const QString& key, const QString& value);
// The leading number of a text, as the settings are read (no number: 0).
double PrintSettingNumber(const QString& text);

// Applies the saved settings of the current report to the grid and composes its
// header and footer. Title, centre text and footer text are plain text (escaped);
// sHeadLeft is a code string: callers escape the data they put into it.
void ApplyPrintSetting(IPrintGrid* grid, const QString& sTitle, const QString& sHeadLeft,
                       const QString& sHeadCenter, int printOT, double fLeft, double fRight,
                       double fTop, double fBottom, bool bPrintFoot, const QString& sPrintFootText);
// Sets the preview window's view to a zoom choice 0 to 13; other values change nothing.
void SetPreviewZoom(qint16 nZoomType);

class cFpPreview {
public:
    cFpPreview();
    // Unloads the header/footer editor, page setup, print dialog and preview window.
    ~cFpPreview();
    cFpPreview(const cFpPreview&) = delete;
    cFpPreview& operator=(const cFpPreview&) = delete;

    void SetAppName(const QString& sName);
    // Returns when the preview window has closed.
    void SpreadPreview(IPrintGrid* obj, const QString& sRegKey, const QString& sTitle,
                       const QString& sHeadLeft, const QString& sHeadCenter, int printOT,
                       double fLeft, double fRight, double fTop, double fBottom, bool bPrintFoot,
                       qint16 iPrintScalingMethod, const QString& sPrintFootText);

    // The paper the preview lays the pages out on (A4). A print goes to a
    // printer of its own, made by the print dialog for that print: a Qt
    // printer asks the print service as it is made, which a preview must not wait on.
    QPageSize paper() const;
};

// The paper of the service in points, portrait (A4 without a service).
QSizeF PrintPaperPoints(cFpPreview* service);
// The paper of a printer in points, portrait.
QSizeF PrintPaperPoints(QPrinter* printer);

extern cFpPreview* g_oPreview;
// Start-up and exit hooks: the one g_oPreview, given the settings application name
// (the program's g_sAppName unless another is passed).
void CreateGlobalPreview();
void CreateGlobalPreview(const QString& sAppName);
void ReleaseGlobalPreview();

// The loaded print windows (for unloading at release and for SetPreviewZoom).
struct PrintForms {
    QPointer<QDialog> preview, printDlg, pageSetup, headerFooter;
};
PrintForms& LoadedPrintForms();
