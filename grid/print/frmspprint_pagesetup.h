// Page setup of the report being previewed: orientation, margins in inches, preview
// zoom, and the header/footer editor.
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FrmSPPrint_PageSetup : public QDialog {
    Q_OBJECT
public:
    explicit FrmSPPrint_PageSetup(QWidget* parent = nullptr);

    QRadioButton* orientation(int i) const { return orient_[i]; }
    // 0 Left, 1 Right, 2 Top, 3 Bottom.
    QLineEdit* margin(int i) const { return margin_[i]; }
    QComboBox* zoom() const { return zoom_; }
    QPushButton* headerFooterButton() const { return headerFooter_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }

    // A margin box's value: every prompt "_" counts as 0.
    static double MarginValue(const QString& shown);
    void FixMarginBox(int i);
    void Ok();

private:
    QRadioButton* orient_[2] = {};
    QLineEdit* margin_[4] = {};
    QComboBox* zoom_ = nullptr;
    QPushButton* headerFooter_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
