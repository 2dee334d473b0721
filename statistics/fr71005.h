// 차량,운전자 종합현황: vehicles in service by name and make year, employees
// in service by sex in age bands, by schooling and in service bands.
#pragma once

#include "statreport.h"

class ZnText;

class FR71005 : public StatReport {
    Q_OBJECT
public:
    explicit FR71005(QWidget* parent = nullptr);
    grid::SpreadGrid* spGrid[5] = {};
    ZnText* htField[6] = {};

    void Refresh_CarModel();
    void Refresh_CarYear();
    void Refresh_Age();
    void Refresh_School();
    void Refresh_Career();
    // A band box is left: a changed text rebuilds its own grid only.
    void htField_Validate(int index);

protected:
    void InitSheet() override;
    int Fill() override;
    QWidget* FirstFilter() const override { return nullptr; }

private:
    qint64 Office() const;
    stats::BandBoxes Boxes(int first) const;
};
