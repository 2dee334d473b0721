// 근무지 변경: moves driver 1's dispatch rows of a period to another workplace.
#pragma once

#include <QDialog>

class QComboBox;
class QPushButton;
class ZnTerm;
class ucFindBox;

class FSAttend_save_sub1 : public QDialog {
    Q_OBJECT
public:
    explicit FSAttend_save_sub1(QWidget* parent = nullptr);

    ZnTerm* hmDate = nullptr;
    ucFindBox* ufDriv = nullptr;
    QComboBox* cmbAreaPart = nullptr;
    QPushButton *btnSave = nullptr, *btnClose = nullptr;

    // "변경": the checks, the question, the change; true when it ran.
    bool btnSave_Click();
};
