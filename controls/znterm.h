// The period field: a start and an end date side by side, each with a
// one-day spinner and a calendar button, and between them the "▼" button
// that opens the period preset picker.
#pragma once

#include "zndate.h"

class QPushButton;

class ZnTerm : public ZnDateBase {
    Q_OBJECT
public:
    enum eEasyDateShowPos { esLeft = 0, esRight = 1, esCenter = 2 };

    explicit ZnTerm(QWidget* parent = nullptr);

    QString Text1() const { return value(0); }
    void SetText1(const QString& New_Text);
    QString Text2() const { return value(1); }
    void SetText2(const QString& New_Text);
    int EasyDateShowPos() const { return easyDateShowPos_; }
    void SetEasyDateShowPos(int New_EasyDateShowPos);
    void ToDay();
    void ThisMonth();
    void ThisYear();
    QFont Font() const;
    void SetFont(const QFont& f);

    QPushButton* cmdAdvn() const { return advn_; }

    void ReadProperties(const ZnPropBag& bag);
    void WriteProperties(ZnPropBag& bag) const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    int widthNeed() const override;

private:
    void openPresets();
    QPushButton* advn_;
    int easyDateShowPos_ = 0;
};
