// "인사정보 등록": the employee register. The upper half lists employees of
// one or all workplaces with a search; the lower half shows the five kinds
// of detail rows of the employee in the active row.
#pragma once

#include "formlayout.h"
#include "listform.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class RecordDialog;
class ZnCombo;
class ZnText;
namespace grid { class SpreadGrid; }

class FBInsa_admin : public QWidget {
    Q_OBJECT
public:
    explicit FBInsa_admin(QWidget* parent = nullptr);
    ~FBInsa_admin() override;

    grid::SpreadGrid* spList = nullptr;
    grid::SpreadGrid* spDetail[5] = {};
    QTabBar* TabStrip1 = nullptr;
    QLabel* lblRecCount = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    ZnCombo* cmbFindKey = nullptr;
    ZnCombo* cmbFindOP = nullptr;
    ZnText* htName = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnPrint = nullptr,
                *btnExcel = nullptr, *btnClose = nullptr;
    QPushButton *btnDtlAdd = nullptr, *btnDtlEdit = nullptr, *btnDtlDel = nullptr;

    void Refresh_Sheet();
    void ShowRecCount();
    QString GetSelCode(int row) const;
    void btnQuery_Click();
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();
    void btnPrint_Click();
    void btnExcel_Click();
    // Guarded delete; true when the row was deleted.
    bool DeleteInsa(const QString& code);

    // Detail tabs.
    void RefreshDetail(const QString& code, int grid);
    void SelectTab(int index);  // as a click on the tab (0-based)
    int SelectedGrid() const;
    void btnDtlAdd_Click();
    void btnDtlEdit_Click();
    void btnDtlDel_Click();
    // Number of detail queries run so far (for checking the lazy filling).
    int detailQueries() const { return detailQueries_; }

    Q_INVOKABLE void SyncUpdateInsa(RecordDialog* frm, int eUpdateMode);
    Q_INVOKABLE void SyncUpdateInsaSub(RecordDialog* frm, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    listform::ListActions actions();
    void placeDialog(QWidget* dlg);
    bool loaded_ = false;
    int prevTab_ = 0;
    int detailQueries_ = 0;
    FormGeometryMark mark_;
};
