// The entry-row register: a grid of stored lines plus one blank entry row at
// the end. The entry row is inserted once its required cells are filled; every
// later change of a stored line's cell is written when the cell is left; the
// line's key sits in a hidden column. A screen declares its Design and the
// virtuals for its query, its column rules and its three writes; the base does
// the cell-leave plumbing, the old-text restore, the transaction around each
// write, re-reading a line changed elsewhere, totals, printing and Excel
// without the entry row, and row-selection mode while a question is open.
#pragma once

#include "formlayout.h"
#include "sqlitedb.h"

#include <QList>
#include <QMap>
#include <QPoint>
#include <QWidget>
#include <optional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class Recordset;
namespace grid { class SpreadGrid; }

class EntryRowForm : public QWidget {
    Q_OBJECT
public:
    struct Design {
        QString formName;         // "FSRepair_save"
        QString caption;          // "정비내역 등록"
        QString printTitle;       // printed title; the caption when empty
        int keyCol = 0;           // hidden column holding the line's key (empty in the entry row)
        QList<int> sumCols;       // columns totalled over the stored lines in spTotal
        int totalLabelCol = 1;    // where "[합 계]" stands in spTotal
        int widthTwips = 11175;
        int heightTwips = 9195;
    };

    // What a cell edit carries into a write.
    struct CellEdit {
        int col = 0;
        int row = 0;
        QString oldText;                 // the text before the edit
        QString text;                    // the new text (a column rule may normalise it)
        QMap<int, QString> companions;   // other cells of the row set with it (a picked code)
    };
    enum class WriteStatus {
        Ok,       // written
        Refused,  // the screen refused it (its message shown)
        Failed,   // the statement failed (the data layer's box shown)
        Gone,     // no line matched: deleted or changed elsewhere since it was listed
    };
    struct WriteResult {
        WriteStatus status = WriteStatus::Failed;
        QString key;                  // an insert's new key
        QMap<int, QString> derived;   // cells of the row set once the write is committed
        bool told = false;            // Gone: the screen's data layer has said so already
        static WriteResult ok(const QString& key = {}, const QMap<int, QString>& derived = {})
        {
            return {WriteStatus::Ok, key, derived, false};
        }
        static WriteResult refused() { return {WriteStatus::Refused, {}, {}, false}; }
        static WriteResult failed() { return {WriteStatus::Failed, {}, {}, false}; }
        static WriteResult gone(bool told = false) { return {WriteStatus::Gone, {}, {}, told}; }
    };

    EntryRowForm(const Design& design, QWidget* parent = nullptr);
    ~EntryRowForm() override;

    QPushButton *btnDel = nullptr, *btnQuery = nullptr, *btnPrint = nullptr, *btnExcel = nullptr,
                *btnClose = nullptr;
    grid::SpreadGrid* spList = nullptr;
    grid::SpreadGrid* spTotal = nullptr;  // only with sum columns

    const Design& design() const { return design_; }

    // Loads the stored lines and appends the entry row; the number of lines.
    // Without CanList() the grid is emptied (no entry row either).
    int Refresh_Sheet();
    // Empties the grid, the entry row too (the parent filter changed).
    void ClearList();
    // The entry row is the last row while the grid is listed.
    bool IsEntryRow(int row) const;
    int EntryRow() const;
    // The line's key, empty for the entry row.
    QString RowKey(int row) const;
    // "삭제 F4": asks, deletes the line of the row (the active row for -2).
    bool DeleteRow(int row = -2);
    // Sum of a column over the stored lines (never the entry row).
    double ColumnTotal(int col) const;
    void btnPrint_Click();
    QString btnExcel_Click();
    // Asks a Yes/No question about a row with the whole row shown selected;
    // true for Yes.
    bool AskAboutRow(int row, const QString& question, const QString& title, bool yesDefault = false);
    // Runs the leave-cell handling as if the user had typed text in the cell
    // and left it (the grid's own edit ends here too).
    void CommitCell(int col, int row, const QString& text);

protected:
    // Finishes the set-up, last in the most derived constructor: grid design,
    // the total strip, the layout file.
    void FinishLoad();
    // Headers and widths (0 = default, < 0 hidden) of the grid's columns.
    void SetColumns(const QStringList& headers, const QList<double>& widths);

    // ---- what a screen declares ----
    // Whether the grid can be listed (a parent chosen).
    virtual bool CanList() const { return true; }
    virtual QString BuildQuery(SqlParams& params) = 0;
    virtual void FillRow(int row, const Recordset& rs) = 0;
    // One line by its key, with the columns FillRow reads.
    virtual QString LineQuery(SqlParams& params, const QString& key) = 0;
    // The entry row's preset cells.
    virtual void PresetEntryRow(int row) { Q_UNUSED(row); }
    // A column's rule before a write (normalise e.text, pick and set
    // companions); false puts the old text back and writes nothing.
    virtual bool CheckCell(CellEdit& e) { Q_UNUSED(e); return true; }
    // Whether a cell whose text did not change still runs its rule (an empty
    // lookup cell left with Enter).
    virtual bool RuleWithoutChange(int col, int row) const { Q_UNUSED(col); Q_UNUSED(row); return false; }
    // For CheckCell: whether a figure worked out from typed ones (an amount
    // with its VAT) fits its number cell; when not, the box saying so
    // (NumberCellRangeText, numutil.h), and the rule then refuses the edit.
    bool FigureFits(double value, const QString& figure = QStringLiteral("금액")) const;
    // The entry row's required cells are filled: it may be inserted.
    virtual bool EntryRowReady(int row) const = 0;
    // The writes, each run inside one transaction the base commits on Ok.
    virtual WriteResult InsertLine(int row) = 0;
    virtual WriteResult UpdateLine(const QString& key, const CellEdit& e) = 0;
    virtual WriteResult DeleteLine(const QString& key, int row) = 0;
    // Where F3 puts the focus.
    virtual QWidget* FirstFilter() const { return nullptr; }
    // The printed filter summary.
    virtual QString PrintSummary() const { return {}; }

    QHBoxLayout* topBar = nullptr;     // before 삭제, 엑셀 and 닫기
    QHBoxLayout* bottomBar = nullptr;  // before 조회 and 인쇄
    Design design_;

    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    class EntryRowFocus;
    EntryRowFocus* focus_ = nullptr;
    void AddEntryRow();
    void UpdateTotals();
    // The strip's columns under the list's: widths, hidden columns, row
    // headers and the sideways scroll.
    void SyncTotalStrip();
    // The grid's current cell as a (col, row) pair, (0, 0) when none.
    QPoint CurrentCell() const;
    // A change of the row count clears the grid's current cell: it goes back
    // where it stood (the row clamped), so the key that left a cell moves on
    // from that line.
    void RestoreCurrentCell(QPoint cell);
    void OnCellLeft(int col, int row, const QString& oldText);
    // Runs a write in a transaction; Failed when the transaction cannot start or commit.
    template <typename F> WriteResult InTransaction(F&& write);
    void ApplyCells(int row, const QMap<int, QString>& cells);
    // Re-reads a line after a write found it changed; drops it when it is gone.
    void ReloadLine(int row);

    // A cell whose save was given up while another PC saved: it keeps what
    // was typed, as the box says, and leaving it again saves it, changed or not.
    struct KeptEdit {
        int col = 0;
        int row = 0;
        QString oldText;                 // the text stored before the edit
        QMap<int, QString> before;       // the companions' texts before it
    };
    QList<KeptEdit> kept_;
    bool IsKept(int col, int row) const;
    // Takes the cell's kept edit out of the list.
    std::optional<KeptEdit> TakeKept(int col, int row);

    FormGeometryMark mark_;
    bool listed_ = false;
    bool busy_ = false;
    bool closing_ = false;       // being destroyed: no cell handling any more
    bool syncingTotal_ = false;
};
