// "교통사고 관리": the accident list with side, workplace and search filters;
// adds and edits through the accident dialog, deletes accidents with their
// persons, prints and exports the list.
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

class FBSaGo_admin : public QWidget {
    Q_OBJECT
public:
    explicit FBSaGo_admin(QWidget* parent = nullptr);
    ~FBSaGo_admin() override;

    grid::SpreadGrid* spList = nullptr;
    QLabel* lblRecCount = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    QComboBox* cmbType = nullptr;
    ZnCombo* cmbFindKey = nullptr;
    ZnCombo* cmbFindOP = nullptr;
    ZnText* htName = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnPrint = nullptr,
                *btnExcel = nullptr, *btnClose = nullptr;

    void Refresh_Sheet();
    void ShowRecCount();
    qint64 GetSelCode() const;
    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();
    void btnPrint_Click();
    QString btnExcel_Click();

    Q_INVOKABLE void SyncUpdateSaGo(RecordDialog* frm, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    listform::ListActions actions();
    bool loaded_ = false;
    FormGeometryMark mark_;
};
