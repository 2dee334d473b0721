// The system's one-line text box: input rules by kind, live thousands
// separators, case conversion, a byte limit in code page 949, tidying on
// leaving (telephone, time, ten digits) and the changed flag.
#pragma once

#include "znbase.h"

#include <QLineEdit>
#include <QWidget>
#include <functional>

class ZnText;

// The inner edit box (txtBox): hands its keys and drops to ZnText; whatever
// else edits it (a paste from the keys or the menu, an input method) comes
// back to ZnText as an edit to check.
class ZnTextBox : public QLineEdit {
    Q_OBJECT
public:
    explicit ZnTextBox(ZnText* owner);

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    friend class ZnText;
    // The box's width that shows s whole, frame and margins included.
    int widthFor(const QString& s) const;

    ZnText* owner_;
    bool clickEntered_ = false;  // the focus came with a click not yet pressed through
    bool keepSelection_ = false;  // that click's press selected all: its drag selects nothing
    int dragSelAt_ = 0;  // the selection when a drag came over the box
    int dragSelEnd_ = 0;
};

class ZnText : public QWidget {
    Q_OBJECT
public:
    enum eAcceptType { atAny = 0, atNumber = 1, atAlpha = 2, atTelNo = 3, atTime = 4, atTenDigits = 5 };
    enum eConvertCase { ccNone = 0, ccUpper = 1, ccLower = 2 };

    explicit ZnText(QWidget* parent = nullptr);

    bool Enabled() const;
    void SetEnabled(bool v);
    QWidget* hWnd() const;
    qint64 ForeColor() const { return foreColor_; }
    void SetForeColor(qint64 v);
    QString Text() const;
    void SetText(const QString& v);
    // A number box: a stored figure shown as it stands, all its places kept
    // (grouped as the box groups), where SetText rounds to DecPlace.
    void ShowStoredFigure(const QString& figure);
    int ConvertCase() const { return convertCase_; }
    void SetConvertCase(int v);
    int AcceptType() const { return acceptType_; }
    void SetAcceptType(int v);
    bool ShowSeparate() const { return showSeparate_; }
    void SetShowSeparate(bool v);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int v);
    bool Locked() const;
    void SetLocked(bool v);
    // Read-only: true once the text changed since the box last got the focus.
    bool bChanged() const { return bChanged_; }
    int IMEMode() const { return imeMode_; }
    void SetIMEMode(int v);
    int DecPlace() const { return decPlace_; }
    void SetDecPlace(int v);
    QString PasswordChar() const;
    void SetPasswordChar(const QString& v);
    QString FormatTime(const QString& sTime);
    bool AutoTab() const { return autoTab_; }
    void SetAutoTab(bool v);
    int Appearance() const { return appearance_; }
    void SetAppearance(int v);
    QFont Font() const;
    void SetFont(const QFont& f);
    bool FocusEffect() const { return focusEffect_; }
    void SetFocusEffect(bool v);
    qint64 FocusEffectParam() const { return focusEffectParam_; }
    void SetFocusEffectParam(qint64 v);
    qint64 BackColor() const { return backColor_; }
    void SetBackColor(qint64 v);
    int BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(int v);
    int TopMagin() const { return topMagin_; }
    void SetTopMagin(int twips);

    // A number box's figure within the grids' number cells' range
    // (±999,999,999,999); always true for other kinds. What typing and
    // pasting keep to; a text set by code may pass it and is shown as given.
    bool FigureFits() const;
    // The message of a figure past that range (a paste, a save).
    static QString OutOfRangeText();

    // What a middle-click pastes: the window system's selection; false where
    // the platform keeps none (the offscreen one). Tests put theirs in front.
    using SelectionRead = std::function<bool(QString* text)>;
    static SelectionRead& selectionRead();

    // The keyed store of design settings (load and save).
    void ReadProperties(const ZnPropBag& bag);
    void WriteProperties(ZnPropBag& bag) const;

    QLineEdit* txtBox() const { return box_; }
    QSize sizeHint() const override;
    // A number box is never narrower than its widest figure.
    QSize minimumSizeHint() const override;

signals:
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int& Shift);
    void KeyDown(int& KeyCode, int& Shift);
    void Change();
    void Click();
    void DblClick();
    // Raised when the focus leaves the control for another field; Cancel keeps it.
    void Validate(bool& Cancel);
    void PropertyChanged(const QString& key);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend class ZnTextBox;
    bool handleKeyPress(QKeyEvent* e);  // true when handled here
    void handleKeyRelease(QKeyEvent* e);
    // Every edit of the box's text by the user, however it came (keys, a
    // paste by keys or menu, a drop, an input method): what it put in passes
    // the insert rules (FilterInsert); a figure it would take past the range
    // is refused whole, with the message. Into a number box a paste or a drop
    // goes in as one figure (PastedFigure) or is refused whole, with a word.
    void onEdited();
    // Runs a paste or a drop into the box (pasting_ set meanwhile).
    void asPaste(const std::function<void()>& insert);
    // Why s, put in place of [at, at + len) of current, would be refused in a
    // number box: no figure, the figure past the range, or longer than
    // MaxLength (a cut figure would be another figure).
    enum class Refusal { None, NotFigure, Range, Length };
    Refusal refusesInsert(const QString& current, int at, int len, const QString& s) const;
    // Why result, current as edited, is refused, kept being the figure the box keeps of it.
    Refusal refusesFigure(const QString& current, const QString& result, const QString& kept) const;
    // Whether s would be refused only for the rounding of its figure: cut
    // to the box's decimals instead, the figure would pass.
    bool roundingRefuses(const QString& current, int at, int len, const QString& s) const;
    QString refusalText(Refusal r) const;
    // A number box's text as leaving it keeps it: decimals beyond DecPlace
    // rounded half away from zero (PastedFigure), grouped as the box shows.
    QString figureAsLeft(const QString& t) const;
    void applyBoxLimit();
    void noteSelection();
    void onTextChanged();
    void onEnter();
    void onLeave();
    void layoutBox();
    void applyBackColor(const QColor& c);

    ZnTextBox* box_;
    zn::FocusBox* focus_;
    qint64 foreColor_ = zn::kSysWindowText;
    qint64 backColor_ = zn::kWhite;
    qint64 focusEffectParam_ = zn::kFocusEffectDefault;
    int acceptType_ = 0;
    int convertCase_ = 0;
    bool showSeparate_ = false;
    int decPlace_ = 0;
    int maxLength_ = 0;
    bool bChanged_ = false;
    bool autoTab_ = true;
    bool focusEffect_ = false;
    int imeMode_ = 0;
    int appearance_ = 1;
    int borderStyle_ = 1;
    int topMagin_ = 0;
    QColor selfBack_ = Qt::white;
    int codeSet_ = 0;     // > 0 while code sets the text (SetText, SetShowSeparate)
    QString lastText_;    // the text after the last change taken
    int selAt_ = 0;       // the selection (or caret) an edit replaces
    int selLen_ = 0;
    int refiltering_ = 0;  // > 0 while onEdited puts in the text it checked
    bool pasting_ = false; // the edit under way is a paste or a drop
    bool typed_ = false;   // the clerk edited the text since code last set it
    bool shown_ = false;   // shown once: the design settings are in
};
