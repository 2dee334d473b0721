// "기초코드 관리": the codes of one group, chosen in a combo; add, rename, delete.
// Closing it reloads the program's base-code cache.
#pragma once

#include "listparts.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class RecordDialog;
namespace grid { class SpreadGrid; }

class FBCode_admin : public QDialog {
    Q_OBJECT
public:
    explicit FBCode_admin(QWidget* parent = nullptr);
    ~FBCode_admin() override;

    QWidget* pnlTop = nullptr;
    QWidget* pnlBottom = nullptr;
    QComboBox* cmbSect = nullptr;
    grid::SpreadGrid* spList = nullptr;
    QPushButton *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnClose = nullptr;

    void Refresh_Sheet();
    QString GetSelCode() const;
    void btnAdd_Click();
    void btnEdit_Click();
    void btnDel_Click();

    // Called by FBCode_save after each save: 1 append a row, 2 rewrite the active row.
    Q_INVOKABLE void SyncUpdateCode(RecordDialog* frm, int eUpdateMode);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    // The group's codes, or (key) that code's row alone; one row reader for both.
    QString ListQuery(SqlParams& params, const QString& key) const;
    listparts::RowWriter RowWriterOf(RowReader& rd);
    QString groupCode() const;
    int groupSubLen() const;
    void reloadCache();
    bool reloaded_ = false;
};
