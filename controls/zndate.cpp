/*
 * Runs a masked date box with its calendar button and optional spinner and frame, grouped as
 * halves that a control adds with addHalf and addresses by index. A key goes from the box through
 * onKeyPress to boxKeyPress, which lets listeners change or swallow it, types digits over the old
 * ones and hands the rest back to the line edit. Focus hooks fill in today on entry and check the
 * date on leaving. The box is either masked or keeps an unmasked, read-only text, and whatever
 * edits it has to leave the kept state first.
 */
#include "zndate.h"

#include "datelogic.h"
#include "frmcalendar.h"
#include "seams.h"

#include <QApplication>
#include <algorithm>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolButton>
#include <QVBoxLayout>

using namespace datelogic;

ZnDateBox::ZnDateBox(QWidget* parent) : QLineEdit(parent)
{
    setObjectName(QStringLiteral("meDate"));
    setInputMask(QStringLiteral("0000-00-00;_"));
    setMaxLength(10);
}

// Leaves the kept state first, so the new text meets the mask again. From a kept text the box is
// cleared before it is filled, so textChanged, and with it Change, can fire more than once.
void ZnDateBox::setBoxText(const QString& raw)
{
    endKeep();
    if (raw.isEmpty() || raw == Placeholder())
        setText(QString());
    else
        setText(raw);
}

void ZnDateBox::keepText(const QString& text)
{
    keeping_ = true;
    // The mask goes before the text is set; otherwise the line edit would drop the characters that
    // do not fit a digit place.
    setInputMask(QString());
    setMaxLength(32767);
    setReadOnly(true);
    setText(text);
    setCursorPosition(0);
}

void ZnDateBox::endKeep()
{
    if (!keeping_) return;
    keeping_ = false;
    setReadOnly(false);
    // Emptied before the mask returns, because setInputMask fits the present text into the new
    // mask: a kept "1998" would come back as the start of a date.
    setText(QString());
    setInputMask(QStringLiteral("0000-00-00;_"));
    setMaxLength(10);
    setCursorPosition(0);
}

int ZnDateBox::dateWidthNeed() const
{
    // The widest digit in every place: the font need not draw digits alike.
    const QFontMetrics fm = fontMetrics();
    int text = 0;
    for (QChar d = u'0'; d <= u'9'; d = QChar(d.unicode() + 1)) {
        QString s = QStringLiteral("0000-00-00");
        s.replace(u'0', d);
        text = std::max(text, fm.horizontalAdvance(s));
    }
    QStyleOptionFrame opt;
    initStyleOption(&opt);
    const QMargins tm = textMargins();
    // The line edit keeps 2 px each side of its text, and room for the caret.
    const int caret = style()->pixelMetric(QStyle::PM_TextCursorWidth, &opt, this);
    // With 70 px of digits, no text margins and a 1 px caret this asks for 75 px of contents;
    // sizeFromContents then adds what the style needs for the frame.
    const QSize contents(text + 2 * 2 + tm.left() + tm.right() + std::max(1, caret), fm.height());
    return style()->sizeFromContents(QStyle::CT_LineEdit, &opt, contents, this).width();
}

void ZnDateBox::keyPressEvent(QKeyEvent* e)
{
    if (keeping_) {
        // A key that would edit starts an empty date; any other leaves the kept text.
        const QString t = e->text();
        // Ctrl or Alt with a digit is a shortcut and not typing, so it leaves the kept text alone.
        const bool digit = t.size() == 1 && t.at(0).isDigit() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        if (digit || e->key() == Qt::Key_Delete || e->key() == Qt::Key_Backspace || e->matches(QKeySequence::Paste))
            endKeep();
    }
    // Comes after endKeep, since boxKeyPress inserts the digit itself and needs the empty masked
    // box with its caret at 0. True from the hook keeps the key from the line edit.
    if (onKeyPress && onKeyPress(e)) return;
    QLineEdit::keyPressEvent(e);
}

void ZnDateBox::inputMethodEvent(QInputMethodEvent* e)
{
    // A read-only box still takes a commit: a kept text takes none, as the mask would.
    if (keeping_) {
        e->accept();
        return;
    }
    QLineEdit::inputMethodEvent(e);
}

void ZnDateBox::keyReleaseEvent(QKeyEvent* e)
{
    // The line edit handles the release first, so the hook sees the box as it is afterwards.
    QLineEdit::keyReleaseEvent(e);
    if (onKeyRelease) onKeyRelease(e);
}

void ZnDateBox::focusInEvent(QFocusEvent* e)
{
    QLineEdit::focusInEvent(e);
    // Entering the box starts the date over at its first digit, wherever the
    // caret last was; a click sets it in mousePressEvent, after the press
    // would have put the caret under the mouse.
    enteringByMouse_ = e->reason() == Qt::MouseFocusReason;
    selectAll();
}

void ZnDateBox::mousePressEvent(QMouseEvent* e)
{
    // The flag serves one press: the click that brings the focus selects the whole date, later
    // clicks place the caret as usual. It is cleared before the base call, and selectAll comes
    // after it because the base press drops the selection.
    const bool entering = enteringByMouse_;
    enteringByMouse_ = false;
    QLineEdit::mousePressEvent(e);
    if (entering) selectAll();
}

ZnUpDown::ZnUpDown(QWidget* parent)
    : QWidget(parent), up_(new QToolButton(this)), down_(new QToolButton(this))
{
    setObjectName(QStringLiteral("udMvDay"));
    up_->setArrowType(Qt::UpArrow);
    down_->setArrowType(Qt::DownArrow);
    // A click on the spinner leaves the focus where it is, so stepping the day does not set off
    // the leave check of the box.
    for (QToolButton* b : {up_, down_}) b->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::NoFocus);
    connect(up_, &QToolButton::clicked, this, &ZnUpDown::UpClick);
    connect(down_, &QToolButton::clicked, this, &ZnUpDown::DownClick);
}

void ZnUpDown::resizeEvent(QResizeEvent*)
{
    const int h = height() / 2;
    up_->setGeometry(0, 0, width(), h);
    // The lower button takes the odd pixel: a height of 25 gives 12 above and 13 below.
    down_->setGeometry(0, h, width(), height() - h);
}

QString ZnDateBase::DateMessage()
{
    return QStringLiteral("날짜의 입력형식이 잘못 되었거나,") + QString(10, QLatin1Char(' '))
        + QStringLiteral("\r\n존재하지 않는 날짜입니다.");
}

ZnDateBase::ZnDateBase(QWidget* parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

// Builds one half and wires it up. The handlers hold the index and not a reference to the Half,
// because a later append can move the vector's contents. The frame is created first so that the
// box and buttons lie above it.
void ZnDateBase::addHalf(bool withSpinner, bool withFrame)
{
    const int i = int(halves_.size());
    Half h;
    if (withFrame) {
        h.frame = new QFrame(this);
        h.frame->setObjectName(QStringLiteral("RectRound"));
        h.frame->setFrameShape(QFrame::Box);
        QPalette p = h.frame->palette();
        p.setColor(QPalette::WindowText, QColor(128, 128, 128));
        h.frame->setPalette(p);
    }
    h.box = new ZnDateBox(this);
    if (withSpinner) {
        h.spin = new ZnUpDown(this);
        connect(h.spin, &ZnUpDown::UpClick, this, [this, i] { moveDay(i, 1); });
        connect(h.spin, &ZnUpDown::DownClick, this, [this, i] { moveDay(i, -1); });
    }
    h.cal = new QToolButton(this);
    h.cal->setObjectName(QStringLiteral("cmdCaln"));
    h.cal->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    h.cal->setFocusPolicy(Qt::ClickFocus);  // reached with the mouse only
    connect(h.cal, &QToolButton::clicked, this, [this, i] { openCalendar(i); });
    // Fires for text set by the program as well as for typing.
    connect(h.box, &QLineEdit::textChanged, this, [this] { emit Change(); });
    h.box->onKeyPress = [this, i](QKeyEvent* e) { return boxKeyPress(i, e); };
    h.box->onKeyRelease = [this](QKeyEvent* e) {
        // The signal takes references, so it needs named variables; what a slot writes into them
        // is not used after a release.
        int vk = zn::VirtualKey(e);
        int shift = zn::ShiftState(e->modifiers());
        emit KeyUp(vk, shift);
    };
    h.focus = new zn::FocusBox(h.box, this);
    h.focus->onEnter = [this, i] { boxEnter(i); };
    h.focus->onLeave = [this, i] {
        if (focusEffect_) zn::SetBackColor(halves_[i].box, Qt::white);
    };
    h.focus->validate = [this, i](QWidget* target) { return boxValidate(i, target); };
    h.focus->afterVeto = [this] {
        if (pendingMessage_) {
            // Cleared before the message opens, so a call that comes back while it is up finds
            // nothing pending.
            pendingMessage_ = false;
            seam::messages().show(DateMessage(), QStringLiteral("날짜입력 확인"),
                                  seam::kOkOnly | seam::kInformation);
        }
    };
    halves_.append(h);
    // The first box stands in for the whole control when that is given the focus.
    if (i == 0) setFocusProxy(h.box);
}

// A half-typed date or a kept text comes back as shown; callers that need a real date have to
// check it.
QString ZnDateBase::value(int i) const
{
    const QString t = halves_[i].box->boxText();
    return t == Placeholder() ? QString() : t;
}

void ZnDateBase::writeValue(int i, const QString& v)
{
    const QDate d = Recognise(v);
    halves_[i].box->setBoxText(d.isValid() ? ToText(d) : QString());
}

// Returns true when the key is dealt with and the line edit must not see it. Listeners get the key
// twice, as a key code and then as a character, and can set either to 0 to swallow it.
bool ZnDateBase::boxKeyPress(int i, QKeyEvent* e)
{
    ZnDateBox* box = halves_[i].box;
    int vk = zn::VirtualKey(e);
    int shift = zn::ShiftState(e->modifiers());
    emit KeyDown(vk, shift);
    if (vk == 0) return true;
    if (autoTab_ && (vk == zn::vkDown || vk == zn::vkUp)) {
        zn::QueueFocusMove(vk == zn::vkDown);
        return true;
    }
    int ascii = zn::KeyAscii(e);
    // A negative result is a key without a character, which goes to the line edit without a
    // KeyPress signal.
    if (ascii < 0) return false;
    const int original = ascii;
    emit KeyPress(ascii);
    if (ascii == 0) return true;
    if (ascii == 13) {
        if (autoTab_) {
            zn::QueueFocusMove(true);
            return true;
        }
        return false;
    }
    // Tests the value after the listeners ran, so a letter they turned into a digit is typed as
    // that digit.
    if (ascii >= '0' && ascii <= '9') {
        // The digit replaces the one at the caret: typing over a date corrects it in place.
        const int pos = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
        // On "2024-03-15" with the caret at 6, typing 4 selects the 3 and gives "2024-04-15". With
        // the whole date selected, as after entry, just the first digit is replaced and the rest
        // stays.
        box->setSelection(pos, 1);
        box->insert(QString(QChar(char16_t(ascii))));
        return true;
    }
    return ascii != original;  // a changed non-digit is dropped; the mask refuses the rest
}

void ZnDateBase::boxEnter(int i)
{
    ZnDateBox* box = halves_[i].box;
    if (focusEffect_) zn::SetBackColor(box, zn::VbColor(focusEffectParam_));
    // Where an empty date is not allowed, entering a box without a valid date puts today in it. A
    // kept text is left for the user to see.
    if (!IsBoxDate(box->boxText()) && !allowEmpty_ && !box->keepsText()) box->setBoxText(ToText(seam::clock().today()));
}

// Returns true to hold the focus in the box. It just notes that a message is due; afterVeto shows
// it once the focus move has been refused.
bool ZnDateBase::boxValidate(int i, QWidget* target)
{
    const QString t = halves_[i].box->boxText();
    const bool ok = (t == Placeholder() && allowEmpty_) || IsBoxDate(t) || halves_[i].box->keepsText();
    if (!ok) {
        pendingMessage_ = true;
        return true;
    }
    // Moving to a widget inside the control, such as its calendar button, does not raise Validate;
    // listeners are asked when the focus leaves the control.
    if (!isAncestorOf(target)) {
        bool cancel = false;
        emit Validate(cancel);
        return cancel;
    }
    return false;
}

void ZnDateBase::openCalendar(int i)
{
    Half& h = halves_[i];
    if (h.focus->takeVetoedTarget() == h.cal) return;  // the box refused to let the focus go
    // Read before the box is rewritten, to tell below whether the date changed. Both sides use ""
    // for no date, so an empty answer on an empty box raises no DateClick.
    const QString noted = value(i);
    FrmCalendar dlg(window());
    dlg.SetText(h.box->boxText());
    const QPoint p = h.box->mapToGlobal(QPoint(0, 0));
    zn::MovePopup(&dlg, QPoint(p.x(), p.y() + h.cal->height()));
    seam::modal().exec(&dlg);
    const QString answer = dlg.Text();
    // Closed without a pick: a kept text stays.
    if (!(answer.isEmpty() && h.box->keepsText())) h.box->setBoxText(answer.isEmpty() ? Placeholder() : answer);
    h.box->setFocus(Qt::OtherFocusReason);
    if (answer != noted) emit DateClick();
}

void ZnDateBase::moveDay(int i, int step)
{
    // Set before the box changes, so a Change listener can already read the direction from
    // LastStep().
    step_ = step;
    ZnDateBox* box = halves_[i].box;
    if (box->keepsText()) box->setBoxText(QString());  // a kept text steps as an empty box: to today
    const QString t = box->boxText();
    const QString n = MoveDay(t, step, seam::clock().today());
    if (n != t) box->setBoxText(n);
}

void ZnDateBase::SetForeColor(qint64 v)
{
    foreColor_ = v;
    emit PropertyChanged(QStringLiteral("ForeColor"));
}

void ZnDateBase::SetBackStyle(int v)
{
    backStyle_ = v;
    emit PropertyChanged(QStringLiteral("BackStyle"));
}

void ZnDateBase::SetBorderStyle(int v)
{
    borderStyle_ = v;
    emit PropertyChanged(QStringLiteral("BorderStyle"));
}

void ZnDateBase::SetFocusEffect(bool v)
{
    // Read on entry and on leaving, so turning it on while the box has the focus colours the box
    // from the next entry.
    focusEffect_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffect"));
}

void ZnDateBase::SetFocusEffectParam(qint64 v)
{
    focusEffectParam_ = v;
    emit PropertyChanged(QStringLiteral("FocusEffectParam"));
}

void ZnDateBase::SetAutoTab(bool v)
{
    autoTab_ = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

void ZnDateBase::SetAllowEmpty(bool New_AllowEmpty)
{
    // Turning this off does not touch a box that is already empty; boxEnter fills it at the next
    // entry.
    allowEmpty_ = New_AllowEmpty;
    emit PropertyChanged(QStringLiteral("AllowEmpty"));
}

// Needs the halves in place, since the font goes to their boxes. Sets the fields directly, so no
// PropertyChanged is raised. The defaults pair with those in writeCommon and have to change
// together with them.
void ZnDateBase::readCommon(const ZnPropBag& bag)
{
    using namespace zn;
    foreColor_ = BagInt(bag, QStringLiteral("ForeColor"), 0);
    backStyle_ = int(BagInt(bag, QStringLiteral("BackStyle"), 0));
    borderStyle_ = int(BagInt(bag, QStringLiteral("BorderStyle"), 0));
    autoTab_ = BagBool(bag, QStringLiteral("AutoTab"), true);
    focusEffect_ = BagBool(bag, QStringLiteral("FocusEffect"), false);
    focusEffectParam_ = BagInt(bag, QStringLiteral("FocusEffectParam"), kFocusEffectDefault);
    allowEmpty_ = BagBool(bag, QStringLiteral("AllowEmpty"), false);
    const QFont f = BagFont(bag, QStringLiteral("Font"), parentWidget() ? parentWidget()->font() : font());
    for (Half& h : halves_) h.box->setFont(f);
    updateGeometry();
}

void ZnDateBase::writeCommon(ZnPropBag& bag) const
{
    using namespace zn;
    BagPut(bag, QStringLiteral("ForeColor"), foreColor_, 0);
    BagPut(bag, QStringLiteral("BackStyle"), backStyle_, 0);
    BagPut(bag, QStringLiteral("BorderStyle"), borderStyle_, 0);
    BagPut(bag, QStringLiteral("AutoTab"), autoTab_, true);
    BagPut(bag, QStringLiteral("FocusEffect"), focusEffect_, false);
    BagPut(bag, QStringLiteral("FocusEffectParam"), focusEffectParam_, kFocusEffectDefault);
    BagPut(bag, QStringLiteral("AllowEmpty"), allowEmpty_, false);
    // Stored without a default, since the fallback on reading is the parent's font, which can
    // differ from form to form.
    bag.insert(QStringLiteral("Font"), halves_[0].box->font().toString());
}

void ZnDateBase::layoutHalf(int i, const QRect& r, int marginTwips)
{
    Half& h = halves_[i];
    const int m = zn::TwipsToPxX(marginTwips);
    const int gap = zn::TwipsToPxX(30);
    const int spinW = h.spin ? zn::TwipsToPxX(240) : 0;
    const int calW = zn::TwipsToPxX(285);
    if (h.frame) h.frame->setGeometry(r);
    const int top = r.top() + (h.frame ? zn::TwipsToPxY(30) : 0);
    const int height = r.height() - (h.frame ? 2 * zn::TwipsToPxY(30) : 0);
    int boxW;
    // The 120 twips are the left margin, two gaps and the space at the right, 30 each. A width of
    // 1815 gives a box of 1170 (1815 - 240 - 285 - 120), the spinner at 1230 and the button from
    // 1500 to 1785.
    if (h.frame)
        boxW = r.width() - spinW - calW - zn::TwipsToPxX(120);
    else
        boxW = r.width() - calW - gap;
    // Just the box width is held at zero; x goes on from the unclamped value, so in a narrow
    // rectangle the button keeps its distance from the right edge.
    h.box->setGeometry(r.left() + m, top, qMax(0, boxW), height);
    int x = r.left() + m + boxW + gap;
    if (h.spin) {
        h.spin->setGeometry(x, top, spinW, height);
        x += spinW + gap;
    }
    h.cal->setGeometry(x, top, calW, height);
}

// The sum of layoutHalf turned round, so both must change together. With a frame the margin is
// already part of the 120 twips and marginTwips is not added.
int ZnDateBase::halfWidthNeed(int i, int marginTwips) const
{
    const Half& h = halves_[i];
    const int box = h.box->dateWidthNeed();
    const int calW = zn::TwipsToPxX(285);
    if (h.frame) return box + (h.spin ? zn::TwipsToPxX(240) : 0) + calW + zn::TwipsToPxX(120);
    return zn::TwipsToPxX(marginTwips) + box + calW + zn::TwipsToPxX(30);
}

QSize ZnDateBase::sizeHint() const { return designSize_.expandedTo(minimumSizeHint()); }

QSize ZnDateBase::minimumSizeHint() const { return QSize(widthNeed(), designSize_.height()); }

ZnDate::ZnDate(QWidget* parent) : ZnDate(parent, false) {}

ZnDate::ZnDate(QWidget* parent, bool advanced) : ZnDateBase(parent), advanced_(advanced)
{
    addHalf(advanced, advanced);
    designSize_ = QSize(zn::TwipsToPxX(advanced ? 1815 : 1500), zn::TwipsToPxY(advanced ? 390 : 330));
    resize(designSize_);
}

void ZnDate::SetText(const QString& New_Text)
{
    writeValue(0, New_Text);
    emit PropertyChanged(QStringLiteral("Text"));
}

void ZnDate::ShowStored(const QString& stored)
{
    if (stored.isEmpty() || Recognise(stored).isValid())
        SetText(stored);
    else
        halves_[0].box->keepText(stored);
}

void ZnDate::ToDay()
{
    halves_[0].box->setBoxText(ToText(seam::clock().today()));
}

bool ZnDate::Enabled() const { return halves_[0].box->isEnabled(); }

// Switches the inner widgets and not the control itself, which is why Enabled() asks the box.
void ZnDate::SetEnabled(bool v)
{
    const Half& h = halves_[0];
    h.box->setEnabled(v);
    h.cal->setEnabled(v);
    if (h.spin) h.spin->setEnabled(v);
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ZnDate::SetBackColor(qint64 v)
{
    backColor_ = v;
    zn::SetBackColor(halves_[0].box, zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("BackColor"));
}

QFont ZnDate::Font() const { return halves_[0].box->font(); }

void ZnDate::SetFont(const QFont& f)
{
    halves_[0].box->setFont(f);
    updateGeometry();
    emit PropertyChanged(QStringLiteral("Font"));
}

void ZnDate::ReadProperties(const ZnPropBag& bag)
{
    readCommon(bag);
    const Half& h = halves_[0];
    const bool en = zn::BagBool(bag, QStringLiteral("Enabled"), true);
    h.box->setEnabled(en);
    h.cal->setEnabled(en);
    if (h.spin) h.spin->setEnabled(en);
    backColor_ = zn::BagInt(bag, QStringLiteral("BackColor"), zn::kSysWindow);
    zn::SetBackColor(h.box, zn::VbColor(backColor_));
    // Goes to the box without Recognise, so the stored text is fitted to the mask as it stands.
    h.box->setBoxText(zn::BagText(bag, QStringLiteral("Text"), Placeholder()));
}

void ZnDate::WriteProperties(ZnPropBag& bag) const
{
    writeCommon(bag);
    zn::BagPut(bag, QStringLiteral("Enabled"), halves_[0].box->isEnabled(), true);
    zn::BagPut(bag, QStringLiteral("BackColor"), backColor_, zn::kSysWindow);
    zn::BagPut(bag, QStringLiteral("Text"), halves_[0].box->boxText(), Placeholder());
}

void ZnDate::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The margin must match the one in widthNeed, or the box would get less room than its dates
    // need.
    layoutHalf(0, rect(), advanced_ ? 30 : 0);
}

ZnDateAdv::ZnDateAdv(QWidget* parent) : ZnDate(parent, true) {}
