// The print dialog: what to print, the print options (stored at each click), the
// printer dialog and the page setup.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class cFpPreview;
class FrmSPPrint_Preview;

class FrmSPPrint_PrintDlg : public QDialog {
    Q_OBJECT
public:
    FrmSPPrint_PrintDlg(cFpPreview* service, FrmSPPrint_Preview* preview);

    QRadioButton* rangeOption(int i) const { return range_[i]; }
    QLineEdit* pageBox(int i) const { return pages_[i]; }
    QCheckBox* option(int i) const { return check_[i]; }
    QPushButton* printButton() const { return print_; }
    QPushButton* printerButton() const { return printer_; }
    QPushButton* setupButton() const { return setup_; }
    QPushButton* closeButton() const { return close_; }

    // Sets the print range on the grid and prints it. False when nothing was printed.
    bool PrintSpread();

private:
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
};
