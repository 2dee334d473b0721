// "찾기": finds a text in one grid, by rows or by columns, and makes the next
// matching cell the active cell. The last search is remembered while the
// program runs.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
namespace grid { class SpreadGrid; }

class FrmFindInSpread : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindInSpread(QWidget* parent = nullptr);
    ~FrmFindInSpread() override;
    // MinCol -1 = column 1, MaxCol -1 = the last column. Call before each showing.
    void SetFormInit(grid::SpreadGrid* sp, int MinCol, int MaxCol);
    // The search of "다음 찾기"; false when nothing (else) matched.
    bool FindNext();

    QLineEdit* txtFindWd;
    QComboBox* cboFindDir;
    QCheckBox* chkSameAll;
    QPushButton* cmdFind;
    QPushButton* cmdClose;

protected:
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QPointer<grid::SpreadGrid> sp_;
    int startCol_ = 0;   // exclusive
    int lastCol_ = 0;
};
