// Small pieces the record dialogs lay out alike: the framed field label, the
// dividing line and a button a keyboard user presses like any other control.
#pragma once

#include <QString>

class QFrame;
class QGridLayout;
class QLabel;
class QPushButton;
class QWidget;

namespace dialogparts {

// A sunken caption beside a field, at least minWidth pixels wide.
QLabel* FieldLabel(QWidget* parent, const QString& caption, int minWidth = 80);

// A horizontal line between groups of fields.
QFrame* Rule(QWidget* parent);

// Tab reaches the button and Enter presses it as Space does; a dialog's
// default button is left as it is.
void KeyboardButton(QPushButton* button);

// One row of a four-column field grid: caption and field, then (when w2 is
// given) a second caption and field; row moves to the next row.
void AddFieldPair(QWidget* parent, QGridLayout* g, int& row, const QString& c1, QWidget* w1,
                  const QString& c2 = {}, QWidget* w2 = nullptr);

}  // namespace dialogparts
