// 코스별 유류사용현황 (FR61030) and 코스별 유류사용 집계 (FR61035): a period's
// fuel issues given to the course their vehicle ran that day, listed line by
// line or summed per course.
#pragma once

#include "reportframe.h"

class CourseFuelReport : public ReportForm {
    Q_OBJECT
public:
    enum Col { cCourse = 1, cDate = 2, cVehicle = 3, cQnt = 4, cRemark = 5, cFindKey = 6 };

    // The frame's txtFind holds the vehicle range (0, 1) and the course (2).
    QString FilterSummary() const override;

protected:
    CourseFuelReport(const Design& design, bool summary, QWidget* parent);
    QString BuildQuery(SqlParams&) override { return {}; }
    void FillRow(int, const Recordset&) override {}
    int Fill() override;

private:
    bool summary_;
};

class FR61030 : public CourseFuelReport {
    Q_OBJECT
public:
    explicit FR61030(QWidget* parent = nullptr);
};

class FR61035 : public CourseFuelReport {
    Q_OBJECT
public:
    explicit FR61035(QWidget* parent = nullptr);
};
