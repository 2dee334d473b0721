// The numbered input boxes of the employee dialogs, named "htField_<i>",
// "hdField_<i>" and "cmbField_<i>" so that the tests and the layout files
// find them, and made alike in every dialog.
#pragma once

class QComboBox;
class QWidget;
class ZnDate;
class ZnText;

// A text box for Korean input, 굴림 9 (its limit comes from the field table).
ZnText* NewInsaText(QWidget* parent, int i);
// A date box that may stay empty, 굴림체 9.75.
ZnDate* NewInsaDate(QWidget* parent, int i);
QComboBox* NewInsaCombo(QWidget* parent, int i);
