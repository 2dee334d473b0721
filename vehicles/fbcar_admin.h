// "차량정보 등록": the vehicle list of one or all workplaces with a search;
// adds and edits through the vehicle dialog, deletes vehicles no voucher
// uses, prints and exports the list.
#pragma once

#include "formlayout.h"
#include "listform.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class RecordDialog;
class ZnCombo;
class ZnText;
namespace grid { class SpreadGrid; }

class FBCar_admin : public QWidget {
    Q_OBJECT
public:
    explicit FBCar_admin(QWidget* parent = nullptr);
    ~FBCar_admin() override;

    grid::SpreadGrid* spList = nullptr;
    QLabel* lblRecCount = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    ZnCombo* cmbFindKey = nullptr;
    ZnCombo* cmbFindOP = nullptr;
    ZnText* htName = nullptr;
    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnPrint = nullptr,
                *btnExcel = nullptr, *btnClose = nullptr;

    void Refresh_Sheet();
    void ShowRecCount();
    // The key in column 11 of the active row; 0 when the list is empty.
    qint64 GetSelCode() const;
    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();
    void btnPrint_Click();
    void btnExcel_Click();
    // The left print header: "등록지: " and the workplace name (전지역 for all).
    QString PrintHeadLeft() const;

    Q_INVOKABLE void SyncUpdateDCar(RecordDialog* frm, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    listform::ListActions actions();
    bool loaded_ = false;
    FormGeometryMark mark_;
};
