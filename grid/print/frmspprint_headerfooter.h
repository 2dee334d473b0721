// The header/footer editor: up to nine lines of left, centred and right texts,
// each with its own font, and page-number fields.
#pragma once

#include "headercode.h"

#include <QDialog>

class QPushButton;
class QRadioButton;
class QTableWidget;
class HeaderEditTable;

class FrmSPPrint_HeaderFooter : public QDialog {
    Q_OBJECT
public:
    explicit FrmSPPrint_HeaderFooter(QWidget* parent = nullptr);

    QTableWidget* editGrid() const;
    QRadioButton* headerOption() const { return optHeader_; }
    QRadioButton* footerOption() const { return optFooter_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* resetButton() const { return reset_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    const HeaderEditModel& model() const { return model_; }

    void InitSpread();
    // Reads a code string into the edit grid; false after a parse message.
    bool GetHeaderDetail(const QString& detailtext);
    void SaveConfiguration();
    // Right mouse button on a text cell (line 1..9, column 1, 3 or 5).
    void ToggleMarker(int line, int col);
    // Font button next to text cell col (1, 3, 5) on a line (1..9).
    void ChooseFont(int line, int col);
    // Typed text for a text cell (as the edit grid does on a finished edit).
    void SetCellText(int line, int col, const QString& text);

private:
    void showCell(int line, int align);
    void chooseApply(bool header);
    HeaderEditTable* table_ = nullptr;
    QRadioButton* optHeader_ = nullptr;
    QRadioButton* optFooter_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* reset_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    HeaderEditModel model_;
    HeaderFont current_{QString(), 0, false, false, false, false};
    bool filling_ = false;
};
