// The picker contract every picker of the program follows: the lookup loads
// it, calls FindRecords once, takes a single hit at once or shows the picker
// modally when there are several, then reads Result (key NUL name) and
// releases it. A picker never shows itself.
#pragma once

#include "lookup.h"
#include "sqlitedb.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVector>

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class FrmFindFldList;
namespace grid { class SpreadGrid; }

class PickerBase : public QDialog, public IPicker {
    Q_OBJECT
public:
    PickerBase(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~PickerBase() override;

    // IPicker
    QDialog* dialog() override { return this; }
    int FindRecords(const QString& sFWord, const QString& param) override;
    QString Result() const override { return m_sResult; }

    QLineEdit* txtinput = nullptr;
    QPushButton* btnShowFindFld = nullptr;
    QPushButton* btnSel = nullptr;
    QPushButton* btnClose = nullptr;
    grid::SpreadGrid* spList = nullptr;
    // The picker's own search-field list (loaded with the picker, never shown by it alone).
    FrmFindFldList& findFields() { return *fields_; }

    // Runs the query of the search box; the number of rows (0 after a failed
    // query, which FindRecords gives as -1).
    int Refresh_Sheet();
    // Takes the active row (select button, Enter or double-click on a row).
    void btnSel_Click();
    // Enter in the search box: search, then the grid, or "검색된 자료가 없습니다.".
    void SearchFromBox();
    // Shift+F3 / "...": the choice of search fields.
    void ShowFindFields();

protected:
    virtual void ApplyParam(const QString& param) { Q_UNUSED(param); }
    virtual QString BuildQuery(const QString& sCond, const SqlParams& condParams, SqlParams& params) = 0;
    // After a record dialog's save: the record's row re-read through
    // BuildQuery narrowed to its key (cond, condParams) and FillRow
    // (listparts::ShowSavedRow).
    void ShowSavedRecord(int eUpdateMode, const QString& cond, const SqlParams& condParams);
    virtual void FillRow(int row, const Recordset& rs) = 0;
    virtual QString ResultOfRow(int row) const = 0;
    // With several hits the grid leaves the tab order (not on every picker).
    bool m_bGridOutOfTabOnMany = true;
    // Moving past the last row wraps to the first and back (not on every picker).
    bool m_bWrapRows = false;
    // Active cell column after a search.
    int m_nFirstCol = 1;
    // The top row of controls; subclasses add theirs before the search box.
    QHBoxLayout* topRow = nullptr;
    // Layout, saved layout file, and the grid's extras (widths saved, right-click menu).
    void FinishLayout();
    // FinishLayout with "추가 F2" and "수정 &E" after the select button and
    // close last; the picker connects them.
    void FinishLayoutWithRecordButtons(QPushButton*& add, QPushButton*& edit);

    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool searching_ = false;

    QString m_sResult;
    FrmFindFldList* fields_ = nullptr;
    bool running_ = false;
    bool failed_ = false;  // the last search's query failed (its box shown)
};
