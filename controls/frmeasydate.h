// The period preset picker: two date boxes with spinners and calendar
// buttons, 27 ready-made periods about today that confirm at once, and 12
// arrows that move the period shown by a day, week, month, year, quarter or
// half year.
#pragma once

#include <QDialog>
#include <QVector>

class QPushButton;
class QToolButton;
class QLabel;
class ZnDateBox;
class ZnUpDown;
namespace zn {
class FocusBox;
}

class FrmEasyDate : public QDialog {
    Q_OBJECT
public:
    explicit FrmEasyDate(QWidget* parent = nullptr);

    bool OK() const { return ok_; }
    QString Text1() const { return text1_; }
    // Taken only when it is a valid date; anything else is ignored silently.
    void SetText1(const QString& sText1);
    QString Text2() const { return text2_; }
    void SetText2(const QString& sText2);

    ZnDateBox* meDate(int i) const { return boxes_.value(i); }
    ZnUpDown* udMvDay(int i) const { return spins_.value(i); }
    QToolButton* cmdCaln(int i) const { return cals_.value(i); }
    QPushButton* cmdTermCng(int k) const { return presets_.value(k); }
    QPushButton* cmdMvDate(int j) const { return arrows_.value(j); }
    QPushButton* cmdOK() const { return ok_button_; }
    QPushButton* cmdClose() const { return close_button_; }
    int LastStep() const { return step_; }

    static QString PresetCaption(int k);

private:
    void cmdTermCng_Click(int k);
    void cmdMvDate_Click(int j);
    void cmdCaln_Click(int i);
    void cmdOK_Click();
    void MoveDay(int i, int step);
    bool keyInBox(int i, QKeyEvent* e);

    bool ok_ = false;
    QString text1_;
    QString text2_;
    int step_ = 0;
    bool pendingMessage_ = false;
    QVector<ZnDateBox*> boxes_;
    QVector<ZnUpDown*> spins_;
    QVector<QToolButton*> cals_;
    QVector<zn::FocusBox*> focus_;
    QVector<QPushButton*> presets_;
    QVector<QPushButton*> arrows_;
    QPushButton* ok_button_ = nullptr;
    QPushButton* close_button_ = nullptr;
};
