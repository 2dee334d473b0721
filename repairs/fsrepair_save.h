// 정비내역 등록: the repair lines of one repairer entered in place in a grid,
// each cell written when it is left; the last row is the entry row.
#pragma once

#include "entryrowform.h"
#include "repairlogic.h"

#include <QHash>

class QCheckBox;
class QLabel;
class ZnTerm;
class ucFindBox;

class FSRepair_save : public EntryRowForm {
    Q_OBJECT
public:
    // Grid columns.
    enum Col { ColDate = 1, ColCarKey, ColCarNo, ColDetails, ColQnt, ColTotal, ColBigo, ColSeq };

    explicit FSRepair_save(QWidget* parent = nullptr);

    QCheckBox* chkTerm = nullptr;
    ZnTerm* hmDate = nullptr;
    ucFindBox* ufCust = nullptr;
    QLabel* lblVATInfo = nullptr;

    // The repairer's VAT mode as the label holds it (-1 before one is found).
    int TaxMode() const { return taxMode_; }
    // The date a new entry row gets.
    QString LastDate() const { return lastDate_; }
    // The supplier box found (true) or lost (false) its repairer.
    void ufCust_AfterFind(bool succ);

protected:
    bool CanList() const override;
    QString BuildQuery(SqlParams& params) override;
    void FillRow(int row, const Recordset& rs) override;
    QString LineQuery(SqlParams& params, const QString& key) override;
    void PresetEntryRow(int row) override;
    bool CheckCell(CellEdit& e) override;
    bool RuleWithoutChange(int col, int row) const override;
    bool EntryRowReady(int row) const override;
    WriteResult InsertLine(int row) override;
    WriteResult UpdateLine(const QString& key, const CellEdit& e) override;
    WriteResult DeleteLine(const QString& key, int row) override;
    QWidget* FirstFilter() const override;
    QString PrintSummary() const override;

private:
    // The line as the row shows it now (numbers as the cells hold them).
    repairs::RepairLine RowLine(int row) const;

    QWidget* pnlTop = nullptr;  // the repairer's bar: the vehicle picker opens below it
    int taxMode_ = -1;
    QString lastDate_;
    bool enterKey_ = false;
    // Each listed line as it was stored, the condition of its next write.
    QHash<qint64, repairs::RepairLine> stored_;
};
