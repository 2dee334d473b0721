// The date controls: a masked "####-##-##" box with a calendar button
// (ZnDate), the same with a one-day spinner and a frame (ZnDateAdv); the
// date-range control ZnTerm builds on the same halves (znterm.h).
#pragma once

#include "znbase.h"

#include <QFrame>
#include <QLineEdit>
#include <QVector>
#include <functional>

class QToolButton;

// The masked date box (meDate); its keys go to the owning control first.
class ZnDateBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ZnDateBox(QWidget* parent);
    // The text as the box shows it ("____-__-__" when empty).
    QString boxText() const { return displayText(); }
    // Puts a text into the box as it is; "" or the placeholder empties it.
    // Ends a kept text.
    void setBoxText(const QString& raw);
    // Shows a stored text that is no date as it stands, unmasked and
    // read-only, until a digit, Delete, Backspace, a paste, the spinner or the
    // calendar starts a date over it.
    void keepText(const QString& text);
    bool keepsText() const { return keeping_; }
    // The width that shows any date whole, the caret after it, in the box's font.
    int dateWidthNeed() const;
    std::function<bool(QKeyEvent*)> onKeyPress;  // true: handled, not passed on
    std::function<void(QKeyEvent*)> onKeyRelease;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void endKeep();
    bool enteringByMouse_ = false;
    bool keeping_ = false;
};

// The one-day up-down spinner (udMvDay); not a tab stop.
class ZnUpDown : public QWidget {
    Q_OBJECT
public:
    explicit ZnUpDown(QWidget* parent);
    QToolButton* upButton() const { return up_; }
    QToolButton* downButton() const { return down_; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* up_;
    QToolButton* down_;
};

// What the three date controls share: the boxes with their keys, entry,
// leave check, typing over digits, calendar buttons and spinners.
class ZnDateBase : public QWidget {
    Q_OBJECT
public:
    static QString DateMessage();

    qint64 ForeColor() const { return foreColor_; }
    void SetForeColor(qint64 v);
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int v);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    void Refresh() {}
    QWidget* hWnd() { return this; }
    bool FocusEffect() const { return focusEffect_; }
    void SetFocusEffect(bool v);
    qint64 FocusEffectParam() const { return focusEffectParam_; }
    void SetFocusEffectParam(qint64 v);
    bool AutoTab() const { return autoTab_; }
    void SetAutoTab(bool v);
    bool AllowEmpty() const { return allowEmpty_; }
    void SetAllowEmpty(bool New_AllowEmpty);
    // The designed size, wider where the font needs more to show whole dates.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // Step of the last spinner click (+1 or -1; 0 before any).
    int LastStep() const { return step_; }

    // Inner controls, index 0 the (start) date, 1 the end date of a range.
    ZnDateBox* meDate(int i = 0) const { return halves_.value(i).box; }
    QToolButton* cmdCaln(int i = 0) const { return halves_.value(i).cal; }
    ZnUpDown* udMvDay(int i = 0) const { return halves_.value(i).spin; }
    QFrame* RectRound(int i = 0) const { return halves_.value(i).frame; }

signals:
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void Change();
    void Click();
    void DateClick();
    void DblClick();
    void MouseDown(int Button, int Shift, float x, float y);
    void MouseMove(int Button, int Shift, float x, float y);
    void MouseUp(int Button, int Shift, float x, float y);
    void Validate(bool& Cancel);
    void PropertyChanged(const QString& key);

protected:
    explicit ZnDateBase(QWidget* parent);
    struct Half {
        ZnDateBox* box = nullptr;
        QToolButton* cal = nullptr;
        ZnUpDown* spin = nullptr;
        QFrame* frame = nullptr;
        zn::FocusBox* focus = nullptr;
    };
    void addHalf(bool withSpinner, bool withFrame);
    // "" for the placeholder, else the box's text as shown.
    QString value(int i) const;
    // A recognised date written "YYYY-MM-DD"; anything else empties the box.
    void writeValue(int i, const QString& v);
    void openCalendar(int i);
    void moveDay(int i, int step);
    void readCommon(const ZnPropBag& bag);
    void writeCommon(ZnPropBag& bag) const;
    // Places box, spinner and button of half i inside rect r (pixels), with
    // the given inner margin and the gaps of 30 twips.
    void layoutHalf(int i, const QRect& r, int marginTwips);
    // The width half i needs so that layoutHalf leaves its box dateWidthNeed().
    int halfWidthNeed(int i, int marginTwips) const;
    // The whole control's width need; the date control's is its one half.
    virtual int widthNeed() const { return halfWidthNeed(0, 0); }

    QVector<Half> halves_;
    qint64 foreColor_ = 0;
    int backStyle_ = 0;
    int borderStyle_ = 0;
    bool focusEffect_ = false;
    qint64 focusEffectParam_ = zn::kFocusEffectDefault;
    bool autoTab_ = true;
    bool allowEmpty_ = false;
    int step_ = 0;
    QSize designSize_;

private:
    bool boxKeyPress(int i, QKeyEvent* e);
    void boxEnter(int i);
    bool boxValidate(int i, QWidget* target);
    bool pendingMessage_ = false;
};

class ZnDate : public ZnDateBase {
    Q_OBJECT
public:
    explicit ZnDate(QWidget* parent = nullptr);
    QString Text() const { return value(0); }
    void SetText(const QString& New_Text);
    // A stored value: a date as SetText takes it; any other text (a year
    // alone, from an older file) shown and given back by Text() as it stands
    // until the user changes the box.
    void ShowStored(const QString& stored);
    bool KeepsText() const { return halves_[0].box->keepsText(); }
    void ToDay();
    bool Enabled() const;
    void SetEnabled(bool v);
    qint64 BackColor() const { return backColor_; }
    void SetBackColor(qint64 v);
    QFont Font() const;
    void SetFont(const QFont& f);

    void ReadProperties(const ZnPropBag& bag);
    void WriteProperties(ZnPropBag& bag) const;

protected:
    explicit ZnDate(QWidget* parent, bool advanced);
    void resizeEvent(QResizeEvent* e) override;
    int widthNeed() const override { return halfWidthNeed(0, advanced_ ? 30 : 0); }
    qint64 backColor_ = zn::kSysWindow;
    bool advanced_ = false;
};

class ZnDateAdv : public ZnDate {
    Q_OBJECT
public:
    explicit ZnDateAdv(QWidget* parent = nullptr);
};
