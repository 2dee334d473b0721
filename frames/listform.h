// The list frame of the registers (the *_admin forms): a record count, the
// output buttons, an optional search, the action buttons and the list grid.
// The frame runs the refresh around the subclass's own fill, the count, the
// selected key, the keys, print, Excel and the layout file; the subclass makes
// and lays out its controls and opens its record dialog.
#pragma once

#include "formlayout.h"
#include "listparts.h"

#include <QWidget>

class QLabel;
class QPushButton;
class ZnCombo;
class ZnText;
namespace grid { class SpreadGrid; }

class ListForm : public QWidget {
    Q_OBJECT
public:
    struct Design {
        QString countTable;         // the table ShowRecCount counts
        QString printTitle;         // the title of the printed list
        int keyCol = 1;             // the column holding the record's key
        bool numericKey = false;    // a number key: separators dropped, 0 counts as nothing
        int activeCol = 1;          // the column made active after a refresh
        bool keepActiveRow = true;  // a refresh keeps the row that was active (else row 1)
        int widthTwips = 14000;     // the designed window size, centred at the top of the main window
        int heightTwips = 9075;
        // F2 and F4 add and delete also with Ctrl or Alt held; Ctrl alone is
        // the form's own (a register whose detail rows take Ctrl+F2 and Ctrl+F4).
        bool addDeleteAnyShift = false;
    };

    explicit ListForm(Design design, QWidget* parent = nullptr);
    ~ListForm() override;

    grid::SpreadGrid* spList = nullptr;
    QLabel* lblRecCount = nullptr;
    // The search of the filter bar; null in a list without one.
    ZnCombo* cmbFindKey = nullptr;
    ZnCombo* cmbFindOP = nullptr;
    ZnText* htName = nullptr;
    QPushButton *btnQuery = nullptr, *btnAdd = nullptr, *btnEdit = nullptr, *btnDel = nullptr, *btnPrint = nullptr,
                *btnExcel = nullptr, *btnClose = nullptr;

    // Empties the list and fills it again (Fill) with the wait cursor and
    // without redraw; then the row active before (or row 1) is active again.
    void Refresh_Sheet();
    void btnQuery_Click();
    // The record count into lblRecCount; a count that could not be read
    // shows none.
    void ShowRecCount();
    // The key of a row (-2: the active row); empty when nothing is selected.
    QString GetSelCode(int row = -2) const;
    // After a record dialog's save: the record's row re-read by its key
    // through the list's own statement (listparts::ShowSavedRow); the record
    // count after an add.
    void ShowSaved(const QString& key, int eUpdateMode);
    virtual void btnAdd_Click() = 0;
    virtual void btnEdit_Click() = 0;
    virtual void btnDel_Click() = 0;
    void btnPrint_Click();
    QString btnExcel_Click();
    // The left print header; none by default.
    virtual QString PrintHeadLeft() const { return {}; }

protected:
    // The list's statement: the rows its filters let through, or, given a
    // key, that record's row alone, whatever the filters. None by default
    // (a list that fills itself otherwise overrides Fill).
    virtual QString ListQuery(SqlParams& params, const QString& key);
    // The list's one row reader over an open reader of ListQuery.
    virtual listparts::RowWriter RowWriterOf(RowReader& rd);
    // The list's own query into spList: every row of ListQuery by default.
    virtual void Fill();
    // After a refresh has made its row active.
    virtual void AfterRefresh() {}
    // The condition of the record count; all rows by default.
    virtual QString CountWhere() const { return {}; }
    // What an empty list runs once its window is up: add by default.
    virtual void AddWhenEmpty() { btnAdd_Click(); }
    // A key of the list's own, before the list keys; true when used.
    virtual bool OwnKey(QKeyEvent*, Qt::KeyboardModifiers) { return false; }

    // The search fields, made under parent (the tab order is creation order).
    listparts::SearchFields MakeSearchFields(QWidget* parent);
    // Once the controls are laid out and the grid designed: the window's
    // smallest size, its designed first placement, the layout file over it
    // (also on the frame inside the main window), then its mark.
    void LoadLayout();
    // Buttons, Enter in the search word, the grid's menu, kept widths and
    // edit on a row (listparts::ConnectGridEdit).
    void WireList();
    listparts::ListActions actions();

    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    const Design design_;

private:
    bool loaded_ = false;
    // The count shown is not the table's (its read or a refresh failed): the
    // next refresh that reads the rows counts again.
    bool countStale_ = false;
    FormGeometryMark mark_;
};
