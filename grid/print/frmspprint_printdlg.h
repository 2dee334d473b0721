// The print dialog: what to print, the print options (stored at each click), the
// printer dialog and the page setup.
#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QPrinter;
class QLineEdit;
class QPushButton;
class QRadioButton;
class cFpPreview;
class FrmSPPrint_Preview;
class Paginator;

class FrmSPPrint_PrintDlg : public QDialog {
    Q_OBJECT
public:
    FrmSPPrint_PrintDlg(cFpPreview* service, FrmSPPrint_Preview* preview);
    ~FrmSPPrint_PrintDlg() override;

    QRadioButton* rangeOption(int i) const { return range_[i]; }
    QLineEdit* pageBox(int i) const { return pages_[i]; }
    QCheckBox* option(int i) const { return check_[i]; }
    QPushButton* printButton() const { return print_; }
    QPushButton* printerButton() const { return printer_; }
    QPushButton* setupButton() const { return setup_; }
    QPushButton* closeButton() const { return close_; }

    // Sets the print range on the grid and prints it. False when nothing was printed.
    bool PrintSpread();
    // The printer this print goes to: made for each opening of the dialog (one
    // copy, the default printer, the preview's paper) once the print service
    // has answered, null until then; 프린터 설정 changes it for this print only.
    QPrinter* printer() { return target_.get(); }

private:
    // Asks the print service for its printers, each question bounded; its first
    // answer makes this print's printer, on the desktop's default printer (on a
    // PDF file when there is none, or no print service on the desktop). False
    // with *error when it does not answer: Qt's printer and printer dialog,
    // which ask it without a time limit, are then not reached.
    bool serviceAnswers(QString* error);
    // The queue the print goes to, as the window shows it; empty: a PDF file
    // (set only once the printer is made).
    QString targetQueue() const;
    // The paper the pages are laid out on.
    QSizeF paperPoints();
    // The printer dialog on this print's printer, its own page range left out.
    void printerSetup();
    // Prints the laid-out pages on the target; false (said why) when nothing was printed.
    bool printTo(const Paginator& pg, int from, int to);
    // Asks for the PDF file and writes the pages there (on the target, else
    // with no printer); false (said why) when nothing was written.
    bool printToFile(const Paginator& pg, int from, int to);
    void optionClicked(int i);
    void rangeClicked();
    cFpPreview* service_;
    FrmSPPrint_Preview* preview_;
    QRadioButton* range_[4] = {};
    QLineEdit* pages_[2] = {};
    QCheckBox* check_[8] = {};
    QPushButton* print_ = nullptr;
    QPushButton* printer_ = nullptr;
    QPushButton* setup_ = nullptr;
    QPushButton* close_ = nullptr;
    bool loading_ = true;
    std::unique_ptr<QPrinter> target_;
    bool setupConfirmed_ = false;  // 프린터 설정 was confirmed: the printer decides
    // A PDF file was chosen while the print service did not answer (no printer made).
    bool pdfChosen_ = false;
    // The printer the window opened on (the desktop's default then), or the one
    // 프린터 설정 showed when cancelled; empty: none installed.
    QString shownQueue_;
    // No print service runs on the desktop: no printer.
    bool noService_ = false;
};
