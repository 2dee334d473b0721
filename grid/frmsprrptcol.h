// "보고서용 컬럼설정": which visible columns of a grid belong in its reports,
// kept per form and grid in the form's layout file.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
namespace grid { class SpreadGrid; }

class FrmSprRPTCol : public QDialog {
    Q_OBJECT
public:
    explicit FrmSprRPTCol(QWidget* parent = nullptr);
    void SetParam(QWidget* Frm, grid::SpreadGrid* sp);

    QPushButton* cmdSave;
    QCheckBox* chkAll;
    QPushButton* cmdClose;
    QListWidget* List1;
    QLabel* Label1;
    bool changed() const { return changed_; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void save();
    bool mayClose();
    QString formName_, gridName_;
    bool changed_ = false;
    bool filling_ = false;
};
