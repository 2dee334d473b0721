// "지출내역": the payment lines of one accident's persons with their total.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
namespace grid { class SpreadGrid; }

class FBSaGo_subPay2 : public QDialog {
    Q_OBJECT
public:
    explicit FBSaGo_subPay2(QWidget* parent = nullptr);

    QLabel* lblMno = nullptr;
    grid::SpreadGrid* spList = nullptr;
    QPushButton *btnQuery = nullptr, *btnPrint = nullptr, *btnExcel = nullptr, *btnClose = nullptr;

    // The lines read (the total row not counted).
    int Refresh_Sheet();
    void btnPrint_Click();
    QString btnExcel_Click();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    bool queried_ = false;
};
