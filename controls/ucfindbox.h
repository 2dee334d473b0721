// Code-and-name lookup box: the chosen record's code in a small panel on the
// left, its name in an edit box. Typing forgets the code; Enter runs the
// lookup of the find type.
#pragma once

#include "znbase.h"

#include <QLineEdit>
#include <QWidget>

class QLabel;

class ucFindBox : public QWidget {
    Q_OBJECT
public:
    enum eFindType { ftEmployee = 0, ftLocalUser = 1, ftVehicle = 2, ftCustomer = 3, ftProduct = 4 };

    explicit ucFindBox(QWidget* parent = nullptr);

    QString Text() const;
    // Changes the name, which forgets the code: set code after Text, never before.
    void SetText(const QString& v);
    QString code() const;
    void Setcode(const QString& v);
    QString FilterVal() const { return filterVal_; }
    void SetFilterVal(const QString& v);
    // Shows the record of CCode without asking the user (an empty code empties both).
    // A failed lookup shows the fault box and leaves the box empty.
    void FindName(const QString& CCode, const QString& sParam = QString());
    // The same without the guard: a failed lookup throws DbError, for callers
    // that report it themselves (a dialog's load).
    void ShowRecord(const QString& CCode, const QString& sParam = QString());
    int FindType() const { return findType_; }
    // Only the known find types can be set; any other value is refused.
    bool SetFindType(int v);
    bool Enabled() const;
    void SetEnabled(bool v);
    bool bAddNew() const { return bAddNew_; }
    void SetbAddNew(bool v);
    bool AutoTab() const { return autoTab_; }
    void SetAutoTab(bool v);
    QFont Font() const;
    void SetFont(const QFont& f);
    int IMEMode() const { return imeMode_; }
    void SetIMEMode(int v);
    bool CodeShow() const { return codeShow_; }
    void SetCodeShow(bool v);
    // Runs the lookup as Enter does.
    void ProcFind();
    qint64 BackColor() const { return backColor_; }
    void SetBackColor(qint64 v);

    void ReadProperties(const ZnPropBag& bag);
    void WriteProperties(ZnPropBag& bag) const;

    QLabel* pnlCCode() const { return pnl_; }
    QSize sizeHint() const override { return QSize(zn::TwipsToPxX(2500), qMax(zn::TwipsToPxY(315), name_->sizeHint().height())); }
    QLineEdit* txtName() const { return name_; }

signals:
    void KeyDown(int& KeyCode, int& Shift);
    void KeyUp(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void AfterFind(bool& Succ);
    void Validate(bool& Cancel);
    void PropertyChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void layoutBoxes();
    void nameChanged();
    QLabel* pnl_;
    QLineEdit* name_;
    zn::FocusBox* focus_;
    QString filterVal_ = QStringLiteral("0");
    int findType_ = 0;
    bool bAddNew_ = false;
    bool autoTab_ = true;
    bool codeShow_ = true;
    int imeMode_ = 0;
    qint64 backColor_ = zn::kSysWindow;
};
