// 배차 및 출근 등록: the dispatch rows of a period in one editable grid, each
// cell stored when it is left, a blank entry row stored once its date, course
// and driver 1 are filled.
#pragma once

#include "attenddata.h"
#include "entryrowform.h"

class QLabel;
class ZnTerm;

class FSAttend_save : public EntryRowForm {
    Q_OBJECT
public:
    enum Col {
        cDate = 1, cCosSeq, cCos, cCar, cForm, cDrv1Code, cDrv1, cDrv2Code, cDrv2, cReason, cOffice, cOfficeCode, cCode
    };
    explicit FSAttend_save(QWidget* parent = nullptr);

    ZnTerm* hmDate = nullptr;
    QLabel* lblTotal = nullptr;
    QPushButton* btnChangeOffice = nullptr;

    // A cell typed and left (tests and the grid's own edits), with the row repainted.
    void EditCell(int col, int row, const QString& text);
    // "근무지 변경...": the dialog (its own right), then a new query.
    void btnChangeOffice_Click();
    // fresh: a row just filled, whose cells still show the column defaults
    // (work-form cells locked, full day blue, workplace blue).
    void PaintWorkForm(int row, bool fresh = false);
    void PaintOffice(int row, bool fresh = false);
    QString lastDate() const { return lastDate_; }

protected:
    QString BuildQuery(SqlParams& params) override;
    QString LineQuery(SqlParams& params, const QString& key) override;
    void FillRow(int row, const Recordset& rs) override;
    void PresetEntryRow(int row) override;
    bool CheckCell(CellEdit& e) override;
    bool RuleWithoutChange(int col, int row) const override;
    bool EntryRowReady(int row) const override;
    WriteResult InsertLine(int row) override;
    WriteResult UpdateLine(const QString& key, const CellEdit& e) override;
    WriteResult DeleteLine(const QString& key, int row) override;
    QWidget* FirstFilter() const override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool PickDriver(CellEdit& e, bool first);
    bool LookupCourse(CellEdit& e, qint64 cos, const QString& date);
    QString Cell(int col, int row) const;
    // A row just listed, from its work form and workplace.
    void PaintFreshRow(int row, attend::WorkForm form, bool blueOffice);

    QString lastDate_;
    double total_ = 0;
    bool querying_ = false;
    bool enterKey_ = false;
};
