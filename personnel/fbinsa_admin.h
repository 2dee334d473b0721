// "인사정보 등록": the employee register. The upper half lists employees of
// one or all workplaces with a search; the lower half shows the five kinds
// of detail rows of the employee in the active row.
#pragma once

#include "listform.h"

class QComboBox;
class QTabBar;
class RecordDialog;

class FBInsa_admin : public ListForm {
    Q_OBJECT
public:
    explicit FBInsa_admin(QWidget* parent = nullptr);
    ~FBInsa_admin() override;

    grid::SpreadGrid* spDetail[5] = {};
    QTabBar* TabStrip1 = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    QPushButton *btnDtlAdd = nullptr, *btnDtlEdit = nullptr, *btnDtlDel = nullptr;

    void btnAdd_Click() override;
    void btnEdit_Click() override;
    void btnDel_Click() override;
    // Guarded delete; true when the row was deleted.
    bool DeleteInsa(const QString& code);

    // Detail tabs.
    void RefreshDetail(const QString& code, int grid);
    void SelectTab(int index);  // as a click on the tab (0-based)
    // The tab bar's current index: the grid shown and acted on.
    int SelectedGrid() const;
    void btnDtlAdd_Click();
    void btnDtlEdit_Click();
    void btnDtlDel_Click();
    // Number of detail queries run so far (for checking the lazy filling).
    int detailQueries() const { return detailQueries_; }

    Q_INVOKABLE void SyncUpdateInsa(RecordDialog* frm, int eUpdateMode);
    Q_INVOKABLE void SyncUpdateInsaSub(RecordDialog* frm, int eUpdateMode);

protected:
    void Fill() override;
    QString ListQuery(SqlParams& params, const QString& key) override;
    listparts::RowWriter RowWriterOf(RowReader& rd) override;
    void AfterRefresh() override;
    bool OwnKey(QKeyEvent* e, Qt::KeyboardModifiers m) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void placeDialog(QWidget* dlg);
    // The tab strip or a detail grid (an editor in it too): where Ctrl+Tab
    // and Ctrl+Shift+Tab step through the tabs.
    bool OnDetailTabs(const QWidget* w) const;
    void ShowSelectedGrid();
    // After a detail dialog: the focus back to the control it came from.
    void FocusBack(QWidget* from);
    int detailQueries_ = 0;
};
