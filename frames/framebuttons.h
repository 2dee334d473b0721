// The button rows the report frame and the entry-row base share: 엑셀 and 닫기
// at the right of the top row, 조회 and 인쇄 at the right of the bottom row,
// each row's filters at its left; the window's designed size and style.
#pragma once

#include <functional>

class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace framebar {

struct Buttons {
    QPushButton* excel = nullptr;
    QPushButton* close = nullptr;
    QPushButton* query = nullptr;
    QPushButton* print = nullptr;
};

// The four buttons under form, in this order (the tab order).
Buttons MakeButtons(QWidget* form);
// Query, print and Excel run their action; 닫기 closes the form.
void ConnectButtons(QWidget* form, const Buttons& b, std::function<void()> query, std::function<void()> print,
                    std::function<void()> excel);
// A stretch and the buttons after the rows' filters (topExtra before 엑셀;
// oneBar: 조회 and 인쇄 in the top row too), then the two rows and the grid as
// the form's layout (returned).
QVBoxLayout* LayOut(QWidget* form, QHBoxLayout* top, QHBoxLayout* bottom, const Buttons& b, QWidget* grid,
            QWidget* topExtra = nullptr, bool oneBar = false);
// The designed size (twips at 96 dpi; fixed: the window keeps it), the
// smallest size of a resizable one, and the form's style (StyleForm with showName).
void SizeAndStyle(QWidget* form, int widthTwips, int heightTwips, bool fixed, bool showName);

}  // namespace framebar
