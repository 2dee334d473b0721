/*
 * Builds the combined vehicle and driver report: five count grids in one panel, with two lines of
 * three boxes that set the age and the service bands. The constructor makes the boxes and grids
 * first and calls FinishLoad last, because InitSheet and Fill index them. Fill refreshes all five
 * grids from the stats counts, while leaving a changed box rebuilds just the age or the career
 * grid. The boxes are read anew for each count, so no band settings are kept here.
 */
#include "fr71005.h"

#include "msgbox.h"
#include "seams.h"
#include "spreadgrid.h"
#include "zntext.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {
ReportForm::Design OverviewDesign()
{
    ReportForm::Design d{QStringLiteral("FR71005"), QStringLiteral("차량,운전자 종합현황")};
    d.employeeRange = false;
    d.listAtLoad = true;
    d.widthTwips = 13905;
    d.heightTwips = 8820;
    d.fixedSize = true;
    d.sort = ReportForm::Sort::Off;
    d.keys = ReportForm::KeyF5;
    d.activateFirstRow = true;
    d.oneBar = true;
    d.gridPanel = true;
    d.workplaceLabel = QStringLiteral("지역:");
    return d;
}
const char* const kCaptions[5] = {"가. 제작사 차종별 현황(단위 : 대)", "나. 년식별 현황(단위 : 대)", "가. 연령별(단위 : 명)",
                                  "나. 학력별(단위 : 명)", "다. 경력별(단위 : 명)"};
const char* const kCorners[5] = {"차종", "년식", "연령", "학력", "경력"};
// Start, end and step for ages, then the same for service. MakeBands takes a 0 as unset and uses
// its defaults, so the report opens with ages 21 to 50 in tens and service from 0 to 19 in threes,
// each with an open last band.
const char* const kBoxTexts[6] = {"0", "0", "10", "0", "0", "3"};
}  // namespace

FR71005::FR71005(QWidget* parent) : StatReport(OverviewDesign(), parent)
{
    ButtonsShown(false);
    for (int i = 0; i < 6; ++i) {
        htField[i] = new ZnText(this);
        htField[i]->setObjectName(QStringLiteral("htField_") + QString::number(i));
        htField[i]->SetAcceptType(1);
        htField[i]->SetMaxLength(2);
        htField[i]->SetText(QString::fromLatin1(kBoxTexts[i]));
        htField[i]->setFixedWidth(36);
        connect(htField[i], &ZnText::Validate, this, [this, i](bool&) { htField_Validate(i); });
    }
    // Takes three neighbouring boxes from `first` on, in the order start, end, step that Boxes()
    // also relies on.
    const auto bandLine = [this](int first, const char* range, const char* unit, const char* step) {
        auto* line = new QHBoxLayout;
        line->addWidget(new QLabel(QString::fromUtf8(range), this));
        line->addWidget(htField[first]);
        line->addWidget(new QLabel(QString::fromUtf8(unit) + QStringLiteral(" ~ "), this));
        line->addWidget(htField[first + 1]);
        line->addWidget(new QLabel(QString::fromUtf8(unit), this));
        line->addSpacing(12);
        line->addWidget(new QLabel(QString::fromUtf8(step), this));
        line->addWidget(htField[first + 2]);
        line->addStretch(1);
        return line;
    };
    QGridLayout* g = listPanel;
    int row = 0;
    g->addWidget(Caption(QStringLiteral("▣ 차량현황"), true), row++, 0);
    for (int i = 0; i < 5; ++i) {
        if (i == 2) {
            g->addWidget(Caption(QStringLiteral("▣ 운전자현황"), true), row++, 0);
            g->addLayout(bandLine(0, "나이범위:", "살", "나이간격:"), row++, 0);
            g->addLayout(bandLine(3, "경력범위:", "년", "경력간격:"), row++, 0);
        }
        spGrid[i] = NewGrid(i);
        g->addWidget(Caption(QString::fromUtf8(kCaptions[i])), row++, 0);
        g->addWidget(spGrid[i], row++, 0);
    }
    g->setRowStretch(row, 1);
    FinishLoad();
}

void FR71005::InitSheet()
{
    // The vehicle grids have one row, the employee grids one for men and one for women, matching
    // rows 1 and 2 of the counts.
    for (int i = 0; i < 5; ++i)
        statgrid::Design(spGrid[i], QString::fromUtf8(kCorners[i]),
                         i < 2 ? QStringList{QStringLiteral("대수")} : QStringList{QStringLiteral("남"), QStringLiteral("여")});
}

qint64 FR71005::Office() const
{
    // The first entry, or no selection at all, gives 0, for which the counts add no office
    // condition.
    return cmbAreaPart->currentIndex() > 0 ? cmbAreaPart->currentData().toLongLong() : 0;
}

stats::BandBoxes FR71005::Boxes(int first) const
{
    return {htField[first]->Text(), htField[first + 1]->Text(), htField[first + 2]->Text()};
}

int FR71005::Fill()
{
    // The frame emptied grid 0: its row comes back first.
    statgrid::Design(spList, QString::fromUtf8(kCorners[0]), {QStringLiteral("대수")});
    // A DbError from one refresh leaves Fill at once, so the grids after it are not refreshed.
    Refresh_CarModel();
    Refresh_CarYear();
    Refresh_Age();
    Refresh_School();
    Refresh_Career();
    return 1;
}

void FR71005::Refresh_CarModel()
{
    const stats::CountTable t = stats::CountVehiclesByModel(Office(), seam::clock().today().toString(QStringLiteral("yyyy-MM-dd")));
    statgrid::ShowColumns(spGrid[0], t, true);
}

void FR71005::Refresh_CarYear()
{
    const stats::CountTable t = stats::CountVehiclesByYear(Office(), seam::clock().today().toString(QStringLiteral("yyyy-MM-dd")));
    statgrid::ShowColumns(spGrid[1], t, true);
}

void FR71005::Refresh_Age()
{
    const stats::CountTable t = stats::CountAgeBands(Office(), seam::clock().today().year(), Boxes(0));
    // The band columns exist even when the query returned nothing, so anyRows has to tell whether
    // there is data.
    statgrid::ShowColumns(spGrid[2], t, t.anyRows);
    ShowNotes(t.notes);
}

void FR71005::Refresh_School()
{
    const stats::CountTable t = stats::CountEmployeeSchool(Office(), statgrid::SchoolNames());
    statgrid::ShowColumns(spGrid[3], t, t.anyRows);
    ShowNotes(t.notes);
}

void FR71005::Refresh_Career()
{
    const stats::CountTable t = stats::CountServiceBands(Office(), seam::clock().today().year(), Boxes(3));
    statgrid::ShowColumns(spGrid[4], t, t.anyRows);
    ShowNotes(t.notes);
}

void FR71005::htField_Validate(int index)
{
    if (!htField[index]->bChanged()) return;
    // This runs from a signal, so a DbError is handled here and does not pass through Qt's signal
    // delivery.
    try {
        if (index < 3)
            Refresh_Age();
        else
            Refresh_Career();
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("htField_Validate"), QStringLiteral("Form"), objectName());
        // The bands changed: the counts of the old ones are not shown as theirs.
        statgrid::ShowColumns(spGrid[index < 3 ? 2 : 4], stats::CountTable{}, false);
    }
}
