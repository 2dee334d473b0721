// 코스관리: the courses of one revision date, two grid rows per course (station
// names above their times), written when the user saves.
#pragma once

#include <QHash>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
namespace grid { class SpreadGrid; }
namespace attend { struct CoursePair; }

class FBCos_save : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRows = 400;
    static constexpr int kCols = 41;
    explicit FBCos_save(QWidget* parent = nullptr);

    QPushButton *btnNewCos = nullptr, *btnSave = nullptr, *btnDel = nullptr, *btnQuery = nullptr, *btnClose = nullptr;
    QComboBox* cmbDate = nullptr;
    grid::SpreadGrid* spList = nullptr;

    bool modified() const { return m_bModified; }
    void FillRevisionDates();
    // Loads the courses of the selected date; false when the user kept the changes.
    bool Refresh_Sheet();
    bool ProcSave(bool bRefresh);
    void btnDel_Click();
    void btnNewCos_Click();
    // A cell typed by the user (tests and the grid's own edits).
    void EditCell(int col, int row, const QString& text);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SetModified(bool b);
    // Makes the cell current again after a reload, its editor closed.
    void PutCellBack(int col, int row);
    void InitSheet();
    void spList_Change(int col, int row);
    QList<attend::CoursePair> CollectPairs() const;
    // The unsaved-changes question: true when the caller may go on.
    bool AskToSave();
    // Keeps the joiner of the stored lists out of the cell editor just opened.
    void GuardJoiner(int col, int row);
    void JoinerRefused();

    // The lists of each version as the last load read them, by its seq: a
    // row left as loaded saves them back as they are, and the stations (or
    // times) past the last column follow the course they belong to.
    struct LoadedLists {
        QString names, times;
    };
    QHash<qint64, LoadedLists> loaded_;
    bool m_bModified = false;
    bool loading_ = false;
    bool joinerNotice_ = false;   // the word on a refused paste is on its way
    bool shown_ = false;
};
