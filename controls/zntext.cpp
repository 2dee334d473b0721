#include "zntext.h"

#include "appglobals.h"
#include "cp949.h"
#include "msgbox.h"
#include "numutil.h"
#include "seams.h"
#include "textrules.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>
#include <utility>

using namespace textrules;

ZnTextBox::ZnTextBox(ZnText* owner) : QLineEdit(owner), owner_(owner) {}

void ZnTextBox::keyPressEvent(QKeyEvent* e)
{
    if (!owner_->handleKeyPress(e)) QLineEdit::keyPressEvent(e);
}

void ZnTextBox::keyReleaseEvent(QKeyEvent* e)
{
    QLineEdit::keyReleaseEvent(e);
    owner_->handleKeyRelease(e);
}

void ZnTextBox::dropEvent(QDropEvent* e)
{
    if (isReadOnly() || !e->mimeData()->hasText()) {
        e->ignore();
        return;
    }
    const QString before = text();
    setCursorPosition(cursorPositionAt(e->position().toPoint()));
    owner_->asPaste([&] { insert(e->mimeData()->text()); });
    // A drop refused whole leaves the box as it was before the drag came
    // over it (which moved the caret), its selection too.
    if (text() == before && dragSelEnd_ <= before.size()) setSelection(dragSelAt_, dragSelEnd_ - dragSelAt_);
    e->acceptProposedAction();
    setFocus(Qt::MouseFocusReason);
}

void ZnTextBox::contextMenuEvent(QContextMenuEvent* e)
{
    // The standard menu, whose 붙여넣기 pastes as the paste keys do.
    const QPointer<QMenu> menu = createStandardContextMenu();
    if (!menu) return;
    // Its text as the line edit makes it, translated, its shortcut after a tab.
    const QString pasteText = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* a : menu->actions()) {
        if (a->text().section(QLatin1Char('\t'), 0, 0) != pasteText) continue;
        disconnect(a, nullptr, this, nullptr);  // its one link to the box: the paste
        connect(a, &QAction::triggered, this, [this] { owner_->asPaste([this] { paste(); }); });
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPos());
}

void ZnTextBox::dragEnterEvent(QDragEnterEvent* e)
{
    dragSelAt_ = hasSelectedText() ? selectionStart() : cursorPosition();
    dragSelEnd_ = hasSelectedText() ? selectionEnd() : dragSelAt_;
    QLineEdit::dragEnterEvent(e);
}

void ZnTextBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    clickEntered_ = e->reason() == Qt::MouseFocusReason;
}

void ZnTextBox::focusOutEvent(QFocusEvent* e)
{
    clickEntered_ = keepSelection_ = false;
    QLineEdit::focusOutEvent(e);
}

void ZnTextBox::mousePressEvent(QMouseEvent* e)
{
    // The click that enters the box leaves its whole text selected, as Tab
    // does, so that a figure typed over a shown "0" replaces it; a click in
    // a box that has the focus places the caret.
    if (std::exchange(clickEntered_, false) && e->button() == Qt::LeftButton) {
        selectAll();
        keepSelection_ = true;
        e->accept();
        return;
    }
    QLineEdit::mousePressEvent(e);
}

void ZnTextBox::mouseMoveEvent(QMouseEvent* e)
{
    if (keepSelection_) {
        e->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(e);
}

void ZnTextBox::mouseReleaseEvent(QMouseEvent* e)
{
    keepSelection_ = false;
    QString selection;
    if (e->button() == Qt::MiddleButton) {  // the selection's paste, as the line edit makes it
        if (!isReadOnly() && ZnText::selectionRead()(&selection))
            owner_->asPaste([&] {
                deselect();
                insert(selection);
            });
        e->accept();
    } else {
        QLineEdit::mouseReleaseEvent(e);
    }
    emit owner_->Click();
}

void ZnTextBox::mouseDoubleClickEvent(QMouseEvent* e)
{
    QLineEdit::mouseDoubleClickEvent(e);
    emit owner_->DblClick();
}

int ZnTextBox::widthFor(const QString& s) const
{
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins tm = textMargins();
    const QMargins cm = contentsMargins();
    // 2 pixels each side: the line edit's own margin about its text; 1 for the caret.
    const int w = fontMetrics().horizontalAdvance(s) + 2 * 2 + 1 + tm.left() + tm.right() + cm.left() + cm.right();
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, QSize(w, fontMetrics().height()), this).width();
}

ZnText::ZnText(QWidget* parent) : QWidget(parent), box_(new ZnTextBox(this))
{
    box_->setObjectName(QStringLiteral("txtBox"));
    box_->setFont(QFont(QStringLiteral("굴림"), 9.75));
    box_->setFrame(true);
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(box_);
    applyBackColor(zn::VbColor(backColor_));
    focus_ = new zn::FocusBox(box_, this);
    focus_->onEnter = [this] { onEnter(); };
    focus_->onLeave = [this] { onLeave(); };
    focus_->validate = [this](QWidget* target) {
        if (isAncestorOf(target)) return false;
        bool cancel = false;
        emit Validate(cancel);
        return cancel;
    };
    connect(box_, &QLineEdit::textEdited, this, [this] { onEdited(); });
    connect(box_, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
    connect(box_, &QLineEdit::selectionChanged, this, [this] { noteSelection(); });
    connect(box_, &QLineEdit::cursorPositionChanged, this, [this] { noteSelection(); });
    resize(zn::TwipsToPxX(1500), zn::TwipsToPxY(315));
    layoutBox();
}

bool ZnText::Enabled() const { return box_->isEnabled(); }

void ZnText::SetEnabled(bool v)
{
    box_->setEnabled(v);
    backColor_ = v ? zn::kWhite : zn::kDisabledGrey;
    applyBackColor(zn::VbColor(backColor_));
    emit PropertyChanged(QStringLiteral("Enabled"));
}

QWidget* ZnText::hWnd() const { return box_; }

void ZnText::SetForeColor(qint64 v)
{
    foreColor_ = v;
    zn::SetForeColor(box_, zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

QString ZnText::Text() const
{
    const QString t = box_->text();
    if (acceptType_ == atNumber && showSeparate_) return FigureText(t, false, decPlace_);
    return t;
}

void ZnText::SetText(const QString& v)
{
    // A number box holds a number whoever fills it: a loaded "1x2" is cleaned
    // by the typing rule now, not cut to its leading number when left later.
    // A figure past the range given by code is shown as given (from its own
    // digits, not through a double): what is stored is never shown otherwise.
    typed_ = false;
    ++codeSet_;
    box_->setText(acceptType_ == atNumber ? textrules::CleanNumberText(v) : v);
    if (acceptType_ == atNumber && showSeparate_) {
        const QString t = box_->text();
        const QString f = FigureText(t, true, decPlace_);
        if (f != t) box_->setText(f);
    }
    if (acceptType_ == atNumber && !box_->hasFocus()) box_->setCursorPosition(0);
    --codeSet_;
    emit PropertyChanged(QStringLiteral("Text"));
}

void ZnText::ShowStoredFigure(const QString& figure)
{
    const QString t = CleanNumberText(figure);
    if (acceptType_ != atNumber || !IsNumeric(t)) {
        SetText(figure);
        return;
    }
    {
        // The live format of a change would round it to the box's places.
        const QSignalBlocker quiet(box_);
        box_->setText(RegroupNumberText(t, showSeparate_));
        if (!box_->hasFocus()) box_->setCursorPosition(0);
    }
    noteSelection();
    lastText_ = box_->text();
    typed_ = false;  // set by code: leaving does not round it
    bChanged_ = true;
    emit Change();
    emit PropertyChanged(QStringLiteral("Text"));
}

void ZnText::SetConvertCase(int v)
{
    convertCase_ = v;
    emit PropertyChanged(QStringLiteral("ConvertCase"));
}

void ZnText::SetAcceptType(int v)
{
    acceptType_ = v;
    // Set while the form is built, it is the design setting and aligns the
    // box as the stored one does at load; a change once shown does not.
    if (!shown_)
        box_->setAlignment(acceptType_ == atNumber ? (Qt::AlignRight | Qt::AlignVCenter)
                                                   : (Qt::AlignLeft | Qt::AlignVCenter));
    applyBoxLimit();
    updateGeometry();
    emit PropertyChanged(QStringLiteral("AcceptType"));
}

void ZnText::SetShowSeparate(bool v)
{
    showSeparate_ = v;
    const QString t = box_->text();
    if (acceptType_ == atNumber && IsNumeric(t)) {
        ++codeSet_;
        box_->setText(FigureText(t, v, 0));
        --codeSet_;
    }
    updateGeometry();
    emit PropertyChanged(QStringLiteral("ShowSeparate"));
}

void ZnText::SetMaxLength(int v)
{
    maxLength_ = qMax(0, v);
    applyBoxLimit();
    updateGeometry();
    emit PropertyChanged(QStringLiteral("MaxLength"));
}

bool ZnText::Locked() const { return box_->isReadOnly(); }

void ZnText::SetLocked(bool v)
{
    box_->setReadOnly(v);
    emit PropertyChanged(QStringLiteral("Locked"));
}

void ZnText::SetIMEMode(int v)
{
    imeMode_ = v;
    // Hangul (10) or alphanumeric (8) input: a hint to the input method.
    box_->setInputMethodHints(v == 8 ? Qt::ImhPreferLatin : Qt::ImhNone);
    emit PropertyChanged(QStringLiteral("IMEMode"));
}

void ZnText::SetDecPlace(int v)
{
    if (v < 0) {
        seam::messages().show(QStringLiteral("음수는 설정할 수 없습니다."), AppTitle(), seam::kOkOnly);
        v = 0;
    }
    decPlace_ = v;
    updateGeometry();
    emit PropertyChanged(QStringLiteral("DecPlace"));
}

QString ZnText::PasswordChar() const
{
    return box_->echoMode() == QLineEdit::Password ? QStringLiteral("*") : QString();
}

void ZnText::SetPasswordChar(const QString& v)
{
    box_->setEchoMode(v.isEmpty() ? QLineEdit::Normal : QLineEdit::Password);
    emit PropertyChanged(QStringLiteral("PasswordChar"));
}

QString ZnText::FormatTime(const QString& sTime)
{
    bool bad = false;
    QString badText;
    const QString r = textrules::FormatTime(sTime, &bad, &badText);
    if (bad)
        seam::messages().show(QStringLiteral("[") + badText
                                  + QStringLiteral("]는 시간형식이 아닙니다.(00:00~23:59)\r\n"
                                                   "시:분 방식으로 입력하세요.\r\n"
                                                   "예) 14:25 또는 1425\r\n"
                                                   "     01:05 또는 0105"),
                              AppTitle(), seam::kOkOnly | seam::kInformation);
    return r;
}

void ZnText::SetAutoTab(bool v)
{
    autoTab_ = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

void ZnText::SetAppearance(int v)
{
    appearance_ = v;
    box_->setFrame(v != 0 || borderStyle_ != 0);
    emit PropertyChanged(QStringLiteral("Appearance"));
}

QFont ZnText::Font() const { return box_->font(); }

void ZnText::SetFont(const QFont& f)
{
    box_->setFont(f);
    updateGeometry();
    emit PropertyChanged(QStringLiteral("Font"));
}

void ZnText::SetFocusEffect(bool v)
{
    focusEffect_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffect"));
}

void ZnText::SetFocusEffectParam(qint64 v)
{
    focusEffectParam_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffectParam"));
}

void ZnText::SetBackColor(qint64 v)
{
    backColor_ = v;
    applyBackColor(zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void ZnText::SetBorderStyle(int v)
{
    borderStyle_ = v;
    box_->setFrame(v != 0);
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void ZnText::SetTopMagin(int twips)
{
    topMagin_ = twips;
    layoutBox();
    emit PropertyChanged(QStringLiteral("TopMagin"));
}

void ZnText::ReadProperties(const ZnPropBag& bag)
{
    using namespace zn;
    box_->setEnabled(BagBool(bag, QStringLiteral("Enabled"), true));
    foreColor_ = BagInt(bag, QStringLiteral("ForeColor"), kSysWindowText);
    zn::SetForeColor(box_, VbColor(foreColor_));
    {
        QSignalBlocker b(box_);
        box_->setText(BagText(bag, QStringLiteral("Text"), QString()));
    }
    convertCase_ = int(BagInt(bag, QStringLiteral("ConvertCase"), 0));
    acceptType_ = int(BagInt(bag, QStringLiteral("AcceptType"), 0));
    showSeparate_ = BagBool(bag, QStringLiteral("ShowSeparate"), false);
    maxLength_ = int(BagInt(bag, QStringLiteral("MaxLength"), 0));
    applyBoxLimit();
    box_->setAlignment(acceptType_ == atNumber ? (Qt::AlignRight | Qt::AlignVCenter)
                                               : (Qt::AlignLeft | Qt::AlignVCenter));
    if (acceptType_ == atNumber) {
        QSignalBlocker b(box_);
        if (box_->text().isEmpty()) box_->setText(QStringLiteral("0"));
        if (IsNumeric(box_->text()))
            box_->setText(FormatNumber(NumericValue(box_->text()), showSeparate_, 0));
    }
    lastText_ = box_->text();
    typed_ = false;
    box_->setReadOnly(BagBool(bag, QStringLiteral("Locked"), false));
    backColor_ = BagInt(bag, QStringLiteral("BackColor"), kWhite);
    applyBackColor(VbColor(backColor_));
    bChanged_ = BagBool(bag, QStringLiteral("bChanged"), false);
    imeMode_ = int(BagInt(bag, QStringLiteral("IMEMode"), 0));
    decPlace_ = qMax(0, int(BagInt(bag, QStringLiteral("DecPlace"), 0)));
    box_->setEchoMode(BagText(bag, QStringLiteral("PasswordChar"), QString()).isEmpty() ? QLineEdit::Normal
                                                                                        : QLineEdit::Password);
    autoTab_ = BagBool(bag, QStringLiteral("AutoTab"), true);
    appearance_ = int(BagInt(bag, QStringLiteral("Appearance"), 1));
    QFont formFont = parentWidget() ? parentWidget()->font() : box_->font();
    box_->setFont(BagFont(bag, QStringLiteral("Font"), formFont));
    focusEffect_ = BagBool(bag, QStringLiteral("FocusEffect"), false);
    focusEffectParam_ = BagInt(bag, QStringLiteral("FocusEffectParam"), kFocusEffectDefault);
    borderStyle_ = int(BagInt(bag, QStringLiteral("BorderStyle"), 1));
    box_->setFrame(borderStyle_ != 0);
    topMagin_ = int(BagInt(bag, QStringLiteral("TopMagin"), 0));
    layoutBox();
}

void ZnText::WriteProperties(ZnPropBag& bag) const
{
    using namespace zn;
    BagPut(bag, QStringLiteral("Enabled"), box_->isEnabled(), true);
    BagPut(bag, QStringLiteral("ForeColor"), foreColor_, kSysWindowText);
    BagPut(bag, QStringLiteral("Text"), box_->text(), QString());
    BagPut(bag, QStringLiteral("ConvertCase"), convertCase_, 0);
    BagPut(bag, QStringLiteral("AcceptType"), acceptType_, 0);
    BagPut(bag, QStringLiteral("ShowSeparate"), showSeparate_, false);
    BagPut(bag, QStringLiteral("MaxLength"), maxLength_, 0);
    BagPut(bag, QStringLiteral("Locked"), box_->isReadOnly(), false);
    BagPut(bag, QStringLiteral("BackColor"), backColor_, kWhite);
    BagPut(bag, QStringLiteral("bChanged"), bChanged_, false);
    BagPut(bag, QStringLiteral("IMEMode"), imeMode_, 0);
    BagPut(bag, QStringLiteral("DecPlace"), decPlace_, 0);
    BagPut(bag, QStringLiteral("PasswordChar"), PasswordChar(), QString());
    BagPut(bag, QStringLiteral("AutoTab"), autoTab_, true);
    BagPut(bag, QStringLiteral("Appearance"), appearance_, 1);
    bag.insert(QStringLiteral("Font"), box_->font().toString());
    BagPut(bag, QStringLiteral("FocusEffect"), focusEffect_, false);
    BagPut(bag, QStringLiteral("FocusEffectParam"), focusEffectParam_, kFocusEffectDefault);
    BagPut(bag, QStringLiteral("BorderStyle"), borderStyle_, 1);
    BagPut(bag, QStringLiteral("TopMagin"), topMagin_, 0);
}

bool ZnText::handleKeyPress(QKeyEvent* e)
{
    if (e->matches(QKeySequence::Paste)) {
        if (!box_->isReadOnly()) asPaste([this] { box_->paste(); });
        return true;
    }
    int vk = zn::VirtualKey(e);
    int shift = zn::ShiftState(e->modifiers());
    if (autoTab_) {
        if (vk == zn::vkDown) zn::QueueFocusMove(true);
        if (vk == zn::vkUp) zn::QueueFocusMove(false);
    }
    // With decimals shown the point key goes behind the point. A text with
    // none (a box without separators) takes the point where it is typed:
    // sent to the start, "1234" then ".57" would become 571234.
    if (decPlace_ > 0 && (vk == zn::vkDecimal || vk == zn::vkPeriod)) {
        if (const qsizetype dot = box_->text().indexOf(QLatin1Char('.')); dot >= 0)
            box_->setCursorPosition(int(dot + 1));
    }
    emit KeyDown(vk, shift);
    if (vk == 0) return true;

    int ascii = zn::KeyAscii(e);
    if (ascii < 0) return false;

    const int original = ascii;
    emit KeyPress(ascii);
    const bool restricted = acceptType_ >= 1 && acceptType_ <= 5;
    QChar c = QChar(char16_t(ascii));
    bool minusOk = true;
    bool pointOk = false;
    if (acceptType_ == atNumber) {
        // A minus goes only in front, once.
        const int selStart = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
        QString rest = box_->text();
        if (box_->hasSelectedText()) rest.remove(box_->selectionStart(), box_->selectedText().size());
        minusOk = selStart == 0 && !rest.contains(QLatin1Char('-'));
        // A point goes in once, where the text has none; the box rounds the
        // figure to its decimals when left.
        pointOk = !rest.contains(QLatin1Char('.'));
    }
    if (restricted && (ascii == 0 || !textrules::KindAcceptsChar(acceptType_, c, minusOk, pointOk))) {
        QApplication::beep();
        return true;
    }
    if (ascii == 0) return true;
    if (ascii == 13) {
        if (autoTab_) zn::QueueFocusMove(true);
        return true;
    }
    if (box_->isReadOnly()) return false;
    if (ascii == 8) {
        if (original == 8) return false;
        box_->backspace();
        return true;
    }
    c = textrules::ConvertCaseChar(acceptType_, convertCase_, c);
    noteSelection();
    int at = selAt_;
    int len = selLen_;
    if (acceptType_ == atNumber) TakeLeftoverZero(box_->text(), at, len, QString(c));
    if (const Refusal why = refusesInsert(box_->text(), at, len, QString(c)); why != Refusal::None) {
        // A key past the length or the range is refused with a beep; one
        // that is past only once the figure is rounded (9.5 in one place)
        // says why, as a paste of that figure does.
        if (roundingRefuses(box_->text(), at, len, QString(c)))
            seam::messages().show(refusalText(why), AppTitle(), seam::kOkOnly | seam::kInformation);
        else
            QApplication::beep();
        return true;
    }
    if (at != selAt_ || len != selLen_) box_->setSelection(at, len);
    box_->insert(QString(c));
    return true;
}

void ZnText::handleKeyRelease(QKeyEvent* e)
{
    int vk = zn::VirtualKey(e);
    int shift = zn::ShiftState(e->modifiers());
    emit KeyUp(vk, shift);
    const QString t = box_->text();
    if (maxLength_ > 0 && !t.isEmpty() && Cp949ByteLen(acceptType_ == atNumber ? figureAsLeft(t) : t) > maxLength_) {
        box_->setText(Cp949Left(t, maxLength_));
        box_->setCursorPosition(int(box_->text().size()));
    }
}

void ZnText::noteSelection()
{
    selAt_ = box_->hasSelectedText() ? box_->selectionStart() : box_->cursorPosition();
    selLen_ = box_->hasSelectedText() ? int(box_->selectedText().size()) : 0;
}

void ZnText::onEdited()
{
    if (refiltering_ > 0) return;  // the checked text going in (typed_ is set by then)
    // The edit is told by the text before it and the selection it replaced
    // (the selection and caret signals come after the text's); an edit of
    // another shape (an input method replacing text about the caret) is
    // told by what the two texts share at either end.
    const QString before = lastText_;
    const QString now = box_->text();
    int at = selAt_;
    int len = selLen_;
    const int kept = int(before.size()) - len;
    if (at < 0 || at + len > before.size() || now.size() < kept || !now.startsWith(before.left(at))
        || !now.endsWith(before.mid(at + len))) {
        const int shorter = int(qMin(before.size(), now.size()));
        at = 0;
        while (at < shorter && before.at(at) == now.at(at)) ++at;
        int tail = 0;
        while (tail < shorter - at && before.at(before.size() - 1 - tail) == now.at(now.size() - 1 - tail)) ++tail;
        len = int(before.size()) - at - tail;
    }
    const QString inserted = now.mid(at, now.size() - (before.size() - len));
    if (inserted.isEmpty()) {  // only taken away: onTextChanged checks what is left
        typed_ = true;
        return;
    }
    const int editAt = at;
    const int editLen = len;
    bool dropped = false;
    QString out;
    Refusal why = Refusal::None;
    if (acceptType_ == atNumber && pasting_) {
        // One figure as the number cells take it, or nothing.
        if (!PastedFigure(inserted, decPlace_, &out)) {
            why = Refusal::NotFigure;
        } else {
            TakeLeftoverZero(before, at, len, out);
            why = IsNumeric(QString(before).replace(at, len, out)) ? refusesInsert(before, at, len, out)
                                                                    : Refusal::NotFigure;
        }
    } else {
        if (acceptType_ == atNumber) TakeLeftoverZero(before, at, len, inserted);
        out = textrules::FilterInsert(acceptType_, convertCase_, before, at, len, inserted, &dropped, decPlace_);
        if (!out.isEmpty()) why = refusesInsert(before, at, len, out);
    }
    const bool refused = out.isEmpty() || why != Refusal::None;
    if (!refused) typed_ = true;
    if (!refused && out == inserted && at == editAt && len == editLen) return;
    // Back to the text and selection before the edit; what passes goes in
    // as an edit of its own, so the live format places the caret as for any.
    {
        QSignalBlocker b(box_);
        box_->setText(before);
        box_->setSelection(at, len);
    }
    noteSelection();
    if (refused) {
        if (why != Refusal::None)  // a figure cut to fit would be another figure
            seam::messages().show(refusalText(why), AppTitle(), seam::kOkOnly | seam::kInformation);
        else
            QApplication::beep();
        return;
    }
    if (dropped) QApplication::beep();
    ++refiltering_;
    box_->insert(out);
    --refiltering_;
}

void ZnText::asPaste(const std::function<void()>& insert)
{
    const bool was = std::exchange(pasting_, true);
    insert();
    pasting_ = was;
}

bool ZnText::FigureFits() const
{
    return acceptType_ != atNumber || NumberTextFits(typed_ ? figureAsLeft(box_->text()) : box_->text());
}

QString ZnText::OutOfRangeText() { return NumberCellRangeText(QStringLiteral("값")); }

ZnText::Refusal ZnText::refusesInsert(const QString& current, int at, int len, const QString& s) const
{
    if (acceptType_ != atNumber) return Refusal::None;
    const QString result = QString(current).replace(at, len, s);
    return refusesFigure(current, result, figureAsLeft(result));
}

ZnText::Refusal ZnText::refusesFigure(const QString& current, const QString& result, const QString& kept) const
{
    // The range and the length are those of the figure the box keeps
    // (decimals beyond its own rounded off). A figure set by code past the
    // range may still be edited down.
    if (!NumberTextFits(kept) && NumberTextFits(figureAsLeft(current))) return Refusal::Range;
    if (maxLength_ > 0 && Cp949ByteLen(kept) > maxLength_ && Cp949ByteLen(result) > Cp949ByteLen(current))
        return Refusal::Length;
    return Refusal::None;
}

bool ZnText::roundingRefuses(const QString& current, int at, int len, const QString& s) const
{
    const QString result = QString(current).replace(at, len, s);
    QString cut = result;
    cut.remove(QLatin1Char(','));
    cut = CutFigureText(cut, decPlace_);
    if (!IsNumeric(cut)) return false;
    return refusesFigure(current, result, RegroupNumberText(cut, showSeparate_)) == Refusal::None;
}

QString ZnText::figureAsLeft(const QString& t) const
{
    if (!t.contains(QLatin1Char('.'))) return t;
    QString figure = t;
    figure.remove(QLatin1Char(','));  // grouped as typed, before the live format regroups
    if (!PastedFigure(figure, decPlace_, &figure)) return t;
    return RegroupNumberText(figure, showSeparate_);
}

ZnText::SelectionRead& ZnText::selectionRead()
{
    static SelectionRead read = [](QString* text) {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard->supportsSelection()) return false;
        *text = clipboard->text(QClipboard::Selection);
        return true;
    };
    return read;
}

QString ZnText::refusalText(Refusal r) const
{
    if (r == Refusal::NotFigure) return NotAFigureText();
    if (r == Refusal::Length)
        return QStringLiteral("값이 입력할 수 있는 자릿수(%1자리)를 넘습니다.").arg(maxLength_);
    return OutOfRangeText();
}

void ZnText::applyBoxLimit()
{
    // A number box checks its own length, so that a pasted figure is rounded
    // or refused whole before any cut; other boxes cut at the limit.
    box_->setMaxLength(maxLength_ > 0 && acceptType_ != atNumber ? maxLength_ : 32767);
}

void ZnText::onTextChanged()
{
    // Control characters never stay, however they came in (keys, paste, drop,
    // input method, code); the caret keeps its place among the rest.
    const QString raw = box_->text();
    if (codeSet_ > 0) typed_ = false;
    if (raw == lastText_) return;  // an edit onEdited put back or rewrote: taken already
    if (std::any_of(raw.begin(), raw.end(), [](QChar c) { return IsControlChar(c); })) {
        const int caret = box_->cursorPosition();
        const int before = int(StripControlChars(raw.left(caret), false).size());
        box_->setText(StripControlChars(raw, false));
        box_->setCursorPosition(before);
        return;
    }
    // Any other edit (Delete of the point, undo, a move by the mouse) that
    // would take the figure past the range is undone, as a key would be refused.
    if (acceptType_ == atNumber && codeSet_ == 0 && !NumberTextFits(figureAsLeft(raw))
        && NumberTextFits(figureAsLeft(lastText_))) {
        const int caret = box_->cursorPosition();
        {
            QSignalBlocker b(box_);
            box_->setText(lastText_);
        }
        box_->setCursorPosition(qMin(caret, int(lastText_.size())));
        QApplication::beep();
        return;
    }
    if (acceptType_ == atNumber && showSeparate_) {
        const LiveResult r = LiveFormat(box_->text(), box_->cursorPosition(), decPlace_);
        if (r.changed) {
            box_->setText(r.text);
            box_->setCursorPosition(r.caret);
        }
    }
    lastText_ = box_->text();
    bChanged_ = true;
    emit Change();
}

void ZnText::onEnter()
{
    bChanged_ = false;
    typed_ = false;  // what leaving rounds is what the clerk edits from here
    if (focusEffect_) applyBackColor(zn::VbColor(focusEffectParam_));
    box_->selectAll();
}

void ZnText::onLeave()
{
    if (focusEffect_) applyBackColor(Qt::white);
    const QString trimmed = box_->text().trimmed();
    if (trimmed != box_->text()) box_->setText(trimmed);
    QString t = box_->text();
    if (acceptType_ == atNumber) {
        // A figure the clerk typed is rounded to the box's decimals as a
        // pasted one is (50.5 gives 51); one set by code stays as given.
        if (typed_) t = figureAsLeft(t);
        const double v = LeadingValue(t);
        if (v == 0.0)
            box_->setText(QStringLiteral("0"));
        else if (!IsNumeric(t))  // text set from outside: keep the number it begins with
            box_->setText(QString::number(v, 'g', 15));
        else if (const QString figure = RegroupNumberText(t, showSeparate_); figure != box_->text())
            box_->setText(figure);  // "013" shows the 13 it holds
        // Unfocused, a figure wider than its box shows its leading digits.
        box_->setCursorPosition(0);
        return;
    }
    if (t.isEmpty()) return;
    if (acceptType_ == atTelNo)
        t = textrules::FormatTelNo(t);
    else if (acceptType_ == atTime)
        t = FormatTime(t);
    else if (acceptType_ == atTenDigits)
        t = textrules::FormatTenDigits(t);
    if (t != box_->text()) box_->setText(t);
    if (!t.isEmpty() && maxLength_ > 0) {
        const int len = Cp949ByteLen(t);
        if (len > maxLength_) {
            seam::messages().show(
                QStringLiteral("최대 입력 길이를 초과하였습니다. 입력된 자료는 길이에 맞게 자동으로 짤립니다.\r\n\r\n"
                               "현재 입력된 길이는 ")
                    + QString::number(len) + QStringLiteral(" 이며, 최대입력 길이는 ")
                    + QString::number(maxLength_) + QStringLiteral(" 입니다.\r\n(한글은 한 글자당 길이가 2입니다.)"),
                QStringLiteral("입력길이 초과"), seam::kOkOnly | seam::kInformation);
            box_->setText(Cp949Left(t, maxLength_));
        }
    }
}

void ZnText::layoutBox()
{
    const int h = height();
    const int margin = zn::TwipsToPxY(topMagin_);
    const int m = (h >= 2 * margin) ? margin : 0;
    box_->setGeometry(0, m, width(), h - 2 * m);
    update();
}

void ZnText::applyBackColor(const QColor& c)
{
    zn::SetBackColor(box_, c);
    selfBack_ = c;
    update();
}

QSize ZnText::sizeHint() const
{
    return QSize(qMax(zn::TwipsToPxX(1500), minimumSizeHint().width()),
                 qMax(zn::TwipsToPxY(315), box_->sizeHint().height()));
}

QSize ZnText::minimumSizeHint() const
{
    if (acceptType_ != atNumber) return QWidget::minimumSizeHint();
    QString widest = RegroupNumberText(QString::number(-kNumberCellLimit, 'f', 0), showSeparate_);
    if (showSeparate_ && decPlace_ > 0) widest += QLatin1Char('.') + QString(decPlace_, QLatin1Char('9'));
    if (maxLength_ > 0 && maxLength_ < widest.size()) widest = QString(maxLength_, QLatin1Char('9'));
    return QSize(box_->widthFor(widest), box_->minimumSizeHint().height());
}

void ZnText::showEvent(QShowEvent* e)
{
    shown_ = true;
    QWidget::showEvent(e);
}

void ZnText::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutBox();
}

void ZnText::paintEvent(QPaintEvent*)
{
    if (topMagin_ > 0) {
        QPainter p(this);
        p.fillRect(rect(), selfBack_);
    }
}
