// "근무지코드 관리": the list of workplaces with add, edit, delete, print and
// Excel. Every save and delete reloads the workplace names.
#pragma once

#include "formlayout.h"
#include "listform.h"

#include <QRect>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class RecordDialog;
namespace grid { class SpreadGrid; }

class FBOffice_admin : public QWidget {
    Q_OBJECT
public:
    explicit FBOffice_admin(QWidget* parent = nullptr);
    ~FBOffice_admin() override;

    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;
    grid::SpreadGrid* spList = nullptr;
    QLabel* lblRecCount = nullptr;
    QCheckBox* chkShowHidden = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnPrint = nullptr,
                *btnExcel = nullptr, *btnClose = nullptr;

    void Refresh_Sheet();
    void ShowRecCount();
    QString GetSelCode(int row) const;
    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();
    void btnPrint_Click();
    void btnExcel_Click();

    // Called by FBOffice_save after each save: 1 append a row, 2 rewrite the active row.
    Q_INVOKABLE void SyncUpdateOffice(RecordDialog* frm, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    listform::ListActions actions();
    bool loaded_ = false;
    FormGeometryMark mark_;
};
