// Drop-down list without free text that carries a hidden second value per
// entry (a caption and the column or code it stands for), opens its list on
// entry and moves between fields with Enter and the side arrows.
#pragma once

#include "znbase.h"

#include <QComboBox>

class ZnCombo : public QComboBox {
    Q_OBJECT
public:
    explicit ZnCombo(QWidget* parent = nullptr);

    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    // Index -1 (or omitted) adds at the end.
    void AddItem(const QString& Item, int Index = -1, const QString& Item2 = QString());
    void Clear();
    int ListCount() const { return count(); }
    int ListIndex() const { return currentIndex(); }
    void SetListIndex(int v);
    bool AutoTab() const { return autoTab_; }
    void SetAutoTab(bool v);
    bool AutoShowItem() const { return autoShowItem_; }
    void SetAutoShowItem(bool v);
    void SetListSize(int TwipWidth, int TwipHeight);
    QString Text() const { return currentText(); }
    // Selects the entry with that text; a text no entry has changes nothing.
    void SetText(const QString& v);
    QString Text2() const { return text2_; }
    void SetText2(const QString& v);
    QString List(int Index) const { return itemText(Index); }
    void SetList(int Index, const QString& v);
    QString List2(int Index) const;
    void SetList2(int Index, const QString& v);
    // Index -2: the selected entry (0 when nothing is selected).
    qint32 ItemData(int Index) const;
    void SetItemData(int Index, qint32 v);
    int NewIndex() const { return newIndex_; }
    int FindItemData(qint32 nItem) const;
    int FindCODE(const QString& code, bool bMoveListidx);
    qint64 BackColor() const { return backColor_; }
    void SetBackColor(qint64 v);
    qint64 ForeColor() const { return foreColor_; }
    void SetForeColor(qint64 v);
    bool Enabled() const { return isEnabled(); }
    void SetEnabled(bool v);
    QFont Font() const { return font(); }
    void SetFont(const QFont& f);
    int BackStyle() const { return backStyle_; }
    void SetBackStyle(int v);
    QWidget* hWnd() { return this; }
    bool FocusEffect() const { return focusEffect_; }
    void SetFocusEffect(bool v);
    qint64 FocusEffectParam() const { return focusEffectParam_; }
    void SetFocusEffectParam(qint64 v);

    void ReadProperties(const ZnPropBag& bag);
    void WriteProperties(ZnPropBag& bag) const;

    static constexpr int kItem2Role = Qt::UserRole + 1;

signals:
    void DblClick();
    void KeyDown(int& KeyCode, int& Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void Click();
    void Validate(bool& Cancel);
    void PropertyChanged(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    void selected(int index);
    zn::FocusBox* focus_;
    int borderStyle_ = 0;
    int backStyle_ = 0;
    bool autoTab_ = true;
    bool autoShowItem_ = true;
    bool focusEffect_ = false;
    qint64 focusEffectParam_ = zn::kFocusEffectDefault;
    qint64 backColor_ = zn::kSysWindow;
    qint64 foreColor_ = zn::kSysWindowText;
    int newIndex_ = -1;
    QString text2_;
};
