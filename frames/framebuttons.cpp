/*
 * Builds the button rows in steps that share no state: the Buttons struct carries the pointers
 * from making to wiring and layout, while the form owns the widgets. Filters must already be in
 * the two rows before layout, which only appends after them.
 */
#include "framebuttons.h"

#include "formsetup.h"
#include "listparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace framebar {

Buttons MakeButtons(QWidget* form)
{
    Buttons b;
    b.excel = new QPushButton(QStringLiteral("엑셀 F8  "), form);
    b.close = new QPushButton(QStringLiteral("닫기 &C   "), form);
    b.query = new QPushButton(QStringLiteral("조회 F5  "), form);
    b.print = new QPushButton(QStringLiteral("인쇄 F7  "), form);
    return b;
}

// The connections hold copies of the actions and end with the form; an empty action would throw
// when its button is clicked.
void ConnectButtons(QWidget* form, const Buttons& b, std::function<void()> query, std::function<void()> print,
                    std::function<void()> excel)
{
    QObject::connect(b.query, &QPushButton::clicked, form, [query] { query(); });
    QObject::connect(b.print, &QPushButton::clicked, form, [print] { print(); });
    QObject::connect(b.excel, &QPushButton::clicked, form, [excel] { excel(); });
    QObject::connect(b.close, &QPushButton::clicked, form, [form] { form->close(); });
}

QVBoxLayout* LayOut(QWidget* form, QHBoxLayout* top, QHBoxLayout* bottom, const Buttons& b, QWidget* grid, QWidget* topExtra,
                    bool oneBar)
{
    top->addStretch(1);
    if (topExtra) top->addWidget(topExtra);
    // With one bar these two still land left of 엑셀, being added before it.
    QHBoxLayout* queryRow = oneBar ? top : bottom;
    if (!oneBar) bottom->addStretch(1);
    queryRow->addWidget(b.query);
    queryRow->addWidget(b.print);
    top->addWidget(b.excel);
    top->addWidget(b.close);
    auto* main = new QVBoxLayout(form);
    main->addLayout(top);
    main->addLayout(bottom);
    main->addWidget(grid, 1);
    return main;
}

void SizeAndStyle(QWidget* form, int widthTwips, int heightTwips, bool fixed, bool showName)
{
    // Twips to pixels at the screen's logical dpi, as the lists place themselves.
    form->resize(listparts::TwipsToPixels(widthTwips, heightTwips));
    // Fixing takes the size just set, so the resize comes first; otherwise the floor is 309 by 333
    // pixels.
    if (fixed)
        form->setFixedSize(form->size());
    else
        form->setMinimumSize(4635 / 15, 5000 / 15);
    StyleForm(form, true, showName);
}

}  // namespace framebar
