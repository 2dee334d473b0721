#pragma once
// How a drop-down box's open list looks, for the tests of yellow boxes that
// must keep a readable highlight.

#include <QAbstractItemView>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QStringList>
#include <QTest>

namespace listlook {

// The fill of a list's current item as its open list shows it.
inline QColor currentItemFill(QComboBox* box)
{
    box->showPopup();
    QAbstractItemView* view = box->view();
    QTest::qWait(50);
    const QRect r = view->visualRect(view->currentIndex());
    const QColor c = view->viewport()->grab().toImage().pixelColor(r.left() + 2, r.center().y());
    box->hidePopup();
    return c;
}

// The light-yellow boxes of a shown window whose open list fills the current
// item otherwise than a plain list does; found counts the yellow boxes.
inline QStringList unreadableYellowBoxes(QWidget* win, int& found)
{
    QStringList out;
    found = 0;
    for (QComboBox* box : win->findChildren<QComboBox*>()) {
        if (!box->isVisible() || box->count() < 2) continue;
        // Yellow where most of its face is.
        const QImage face = box->grab().toImage();
        int yellowDots = 0;
        for (int y = 0; y < face.height(); ++y)
            for (int x = 0; x < face.width(); ++x) {
                const QColor c = face.pixelColor(x, y);
                yellowDots += c.red() > 230 && c.green() > 230 && c.blue() < 200;
            }
        if (yellowDots * 2 < face.width() * face.height()) continue;
        ++found;
        QComboBox plain;
        for (int i = 0; i < box->count(); ++i) plain.addItem(box->itemText(i));
        plain.setCurrentIndex(1);
        box->setCurrentIndex(1);
        plain.show();
        if (currentItemFill(box) != currentItemFill(&plain)) out << box->objectName();
    }
    return out;
}

}  // namespace listlook
