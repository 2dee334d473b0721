/*
 * A lookup control made of a label for the record's code and a line edit for its name. Any change
 * of the name forgets the code, so a code in the label means the name has been settled. Enter runs
 * ProcFind, which goes from a typed word to a record through the Select functions, while FindName
 * and ShowRecord go from a known code to its name. Both ways must set the name before the code,
 * because setting the name runs nameChanged and clears the label. AfterFind tells the owner the
 * outcome.
 */
#include "ucfindbox.h"

#include "lookup.h"
#include "msgbox.h"
#include "namelookup.h"

#include <QKeyEvent>
#include <QLabel>

ucFindBox::ucFindBox(QWidget* parent) : QWidget(parent), pnl_(new QLabel(this)), name_(new QLineEdit(this))
{
    pnl_->setObjectName(QStringLiteral("pnlCCode"));
    pnl_->setFrameShape(QFrame::Panel);
    pnl_->setFrameShadow(QFrame::Sunken);
    pnl_->setAlignment(Qt::AlignCenter);
    name_->setObjectName(QStringLiteral("txtName"));
    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the control goes to the line edit, where the event filter sees the keys.
    setFocusProxy(name_);
    name_->installEventFilter(this);
    focus_ = new zn::FocusBox(name_, this);
    focus_->onEnter = [this] { name_->selectAll(); };
    focus_->validate = [this](QWidget* target) {
        // Focus moving within the control is no leaving, so Validate is not raised for it.
        if (isAncestorOf(target)) return false;
        bool cancel = false;
        emit Validate(cancel);
        // The listener's answer is read as soon as emit returns, so it has to be connected
        // directly; a queued slot would answer too late.
        return cancel;
    };
    // textChanged, unlike textEdited, also fires for texts set by code, so setText forgets the
    // code as well.
    connect(name_, &QLineEdit::textChanged, this, [this] { nameChanged(); });
    resize(zn::TwipsToPxX(2500), zn::TwipsToPxY(315));
    layoutBoxes();
}

QString ucFindBox::Text() const { return name_->text(); }

void ucFindBox::SetText(const QString& v)
{
    // A different text clears the code through nameChanged, so a caller setting both properties
    // sets Text first.
    name_->setText(v);
    emit PropertyChanged(QStringLiteral("Text"));
}

QString ucFindBox::code() const { return pnl_->text(); }

void ucFindBox::Setcode(const QString& v)
{
    // Changes the label only; no name is looked up for the code.
    pnl_->setText(v);
    emit PropertyChanged(QStringLiteral("CODE"));
}

void ucFindBox::SetFilterVal(const QString& v)
{
    filterVal_ = v;
    emit PropertyChanged(QStringLiteral("FilterVal"));
}

void ucFindBox::FindName(const QString& CCode, const QString& sParam)
{
    try {
        ShowRecord(CCode, sParam);
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("FindName"), QStringLiteral("User Control"), objectName());
        // Both boxes are emptied after a database error, so that no old name stands beside another
        // record's code.
        name_->clear();
        pnl_->clear();
    }
}

// Does the work of FindName but lets a DbError pass to the caller. An empty code empties both
// boxes. A changed name raises AfterFind with false on the way, and no AfterFind with true
// follows.
void ucFindBox::ShowRecord(const QString& CCode, const QString& sParam)
{
    if (CCode.isEmpty()) {
        name_->clear();
    } else {
        QString name;
        switch (findType_) {
        case ftEmployee: name = GetName_Insa(CCode); break;
        case ftLocalUser: name = GetName_User(CCode); break;
        case ftVehicle: name = GetName_Car(CCode); break;
        // Only the customer lookup looks at sParam, and only at whether it is empty.
        case ftCustomer: name = GetName_Cust(CCode, sParam.isEmpty()); break;
        case ftProduct: name = GetName_Prod(CCode); break;
        default: break;
        }
        name_->setText(name);
    }
    // Set last, since the change of the name above has just cleared the label.
    pnl_->setText(CCode);
}

bool ucFindBox::SetFindType(int v)
{
    // An unknown kind is refused and the current one stays; ReadProperties falls back to
    // ftEmployee instead.
    if (v < ftEmployee || v > ftProduct) return false;
    findType_ = v;
    emit PropertyChanged(QStringLiteral("FindType"));
    return true;
}

bool ucFindBox::Enabled() const { return name_->isEnabled(); }

void ucFindBox::SetEnabled(bool v)
{
    name_->setEnabled(v);
    // The colour follows the state and overwrites the one set before, so a colour of the caller's
    // own has to be set after this call.
    backColor_ = v ? zn::kWhite : zn::kDisabledGrey;
    zn::SetBackColor(name_, zn::VbColor(backColor_));
    emit PropertyChanged(QStringLiteral("Enabled"));
}

void ucFindBox::SetbAddNew(bool v)
{
    bAddNew_ = v;
    emit PropertyChanged(QStringLiteral("bAddNew"));
}

void ucFindBox::SetAutoTab(bool v)
{
    autoTab_ = v;
    emit PropertyChanged(QStringLiteral("AutoTab"));
}

QFont ucFindBox::Font() const { return name_->font(); }

void ucFindBox::SetFont(const QFont& f)
{
    name_->setFont(f);
    emit PropertyChanged(QStringLiteral("Font"));
}

void ucFindBox::SetIMEMode(int v)
{
    imeMode_ = v;
    // Only 8 changes the hints, but any value is kept for WriteProperties.
    name_->setInputMethodHints(v == 8 ? Qt::ImhPreferLatin : Qt::ImhNone);
    emit PropertyChanged(QStringLiteral("IMEMode"));
}

void ucFindBox::SetCodeShow(bool v)
{
    codeShow_ = v;
    // While the name box is hidden only the flag is kept, and the label is neither shown nor
    // moved.
    if (!name_->isHidden()) {
        pnl_->setVisible(v);
        layoutBoxes();
    }
    emit PropertyChanged(QStringLiteral("CodeShow"));
}

void ucFindBox::SetBackColor(qint64 v)
{
    backColor_ = v;
    zn::SetBackColor(name_, zn::VbColor(v));
    emit PropertyChanged(QStringLiteral("BackColor"));
}

void ucFindBox::ProcFind()
{
    // With a code present the name is already settled, so Enter only moves the focus on.
    if (code().isEmpty()) {
        QString sCode;
        QString name;
        const QString word = name_->text();
        switch (findType_) {
        case ftEmployee: name = SelectInsa(word, sCode, nullptr, 2, bAddNew_); break;
        case ftLocalUser: name = SelectUser(word, sCode, nullptr, 2, bAddNew_); break;
        case ftVehicle: name = SelectCar(word, sCode, nullptr, 2, bAddNew_); break;
        case ftCustomer: name = SelectCust(word, sCode, filterVal_, nullptr, 2, bAddNew_); break;
        case ftProduct: name = SelectProd(word, sCode, nullptr, 2, bAddNew_); break;
        default: break;
        }
        // The key decides, not the name. The text has not changed here, so nameChanged has not run
        // and AfterFind must be raised by hand. The focus stays in the box for another try, even
        // with AutoTab set.
        if (sCode.isEmpty()) {
            bool succ = false;
            emit AfterFind(succ);
            if (!name_->isHidden()) name_->setFocus(Qt::OtherFocusReason);
            return;
        }
        name_->setText(name);  // forgets the code and raises AfterFind(False)
        pnl_->setText(sCode);
        // For a new name listeners get AfterFind twice, first with false from nameChanged and then
        // this one with true, when name and code are both in place.
        bool succ = true;
        emit AfterFind(succ);
    }
    if (autoTab_) zn::QueueFocusMove(true);
}

void ucFindBox::nameChanged()
{
    // Changes made while the box is hidden keep the code and raise nothing.
    if (name_->isHidden()) return;
    pnl_->clear();
    bool succ = false;
    emit AfterFind(succ);
}

// Returning true swallows the key and false leaves it to the line edit. For a key press the order
// is KeyDown, the arrow and Enter handling, then KeyPress, so Enter raises KeyDown but no
// KeyPress.
bool ucFindBox::eventFilter(QObject* o, QEvent* e)
{
    if (o != name_) return false;
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        int vk = zn::VirtualKey(k);
        int shift = zn::ShiftState(k->modifiers());
        emit KeyDown(vk, shift);
        if (vk == zn::vkUp && autoTab_) zn::QueueFocusMove(false);
        if (vk == zn::vkDown && autoTab_) zn::QueueFocusMove(true);
        if (vk == zn::vkReturn) {
            ProcFind();
            return true;
        }
        // vk is tested after KeyDown has gone out, so a listener that sets it to 0 drops the key.
        if (vk == 0) return true;
        // Characters below 32, such as Backspace, go to the line edit without a KeyPress.
        if (!k->text().isEmpty() && k->text().at(0).unicode() >= 32) {
            int ascii = k->text().at(0).unicode();
            emit KeyPress(ascii);
            if (ascii == 0) return true;
            if (ascii != k->text().at(0).unicode()) {
                // A listener changed the character, say 97 ("a") to 65 ("A"): the replacement goes
                // in, over any selection, and the original key is swallowed.
                name_->insert(QString(QChar(char16_t(ascii))));
                return true;
            }
        }
        return false;
    }
    if (e->type() == QEvent::KeyRelease) {
        auto* k = static_cast<QKeyEvent*>(e);
        int vk = zn::VirtualKey(k);
        int shift = zn::ShiftState(k->modifiers());
        emit KeyUp(vk, shift);
    }
    return false;
}

void ucFindBox::layoutBoxes()
{
    const int panelW = zn::TwipsToPxX(735);
    const int W = width();
    const int H = height();
    // Keeps the old geometry when the width leaves nothing for the name box, neither in the new
    // layout nor where the box stands now. At 15 twips a pixel the label is 49 wide and the name
    // starts at 52.
    if (W <= (codeShow_ ? panelW + zn::TwipsToPxX(50) : 0) && W <= name_->x()) return;
    pnl_->setGeometry(0, 0, panelW, H);
    if (!codeShow_) {
        name_->setGeometry(0, 0, W, H);
        // The label keeps its place underneath, so the name box has to lie on top of it.
        name_->raise();
    } else {
        const int left = panelW + zn::TwipsToPxX(50);
        // The name box may still stand further left than its new place, and the width can then be
        // too small; qMax turns a negative result into 0.
        name_->setGeometry(left, 0, qMax(0, W - left), H);
    }
}

void ucFindBox::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    layoutBoxes();
}

void ucFindBox::ReadProperties(const ZnPropBag& bag)
{
    using namespace zn;
    {
        // Loading is no edit: with the signals blocked nameChanged does not run and no AfterFind
        // goes out.
        QSignalBlocker b(name_);
        name_->setText(BagText(bag, QStringLiteral("Text"), QString()));
    }
    pnl_->setText(BagText(bag, QStringLiteral("CODE"), QString()));
    filterVal_ = BagText(bag, QStringLiteral("FilterVal"), QStringLiteral("0"));
    const int ft = int(BagInt(bag, QStringLiteral("FindType"), 0));
    findType_ = (ft >= ftEmployee && ft <= ftProduct) ? ft : ftEmployee;
    name_->setEnabled(BagBool(bag, QStringLiteral("Enabled"), true));
    bAddNew_ = BagBool(bag, QStringLiteral("bAddNew"), false);
    autoTab_ = BagBool(bag, QStringLiteral("AutoTab"), true);
    // Without a stored font the box takes its parent's.
    name_->setFont(BagFont(bag, QStringLiteral("Font"), parentWidget() ? parentWidget()->font() : name_->font()));
    imeMode_ = int(BagInt(bag, QStringLiteral("IMEMode"), 0));
    codeShow_ = BagBool(bag, QStringLiteral("CodeShow"), true);
    pnl_->setVisible(codeShow_);
    backColor_ = BagInt(bag, QStringLiteral("BackColor"), kSysWindow);
    // The stored colour is applied as it is, whether or not the box is enabled; the grey of
    // SetEnabled is not used here.
    zn::SetBackColor(name_, VbColor(backColor_));
    layoutBoxes();
}

void ucFindBox::WriteProperties(ZnPropBag& bag) const
{
    using namespace zn;
    // The defaults passed here must match those in ReadProperties, or a property missing from the
    // bag would come back with another value.
    BagPut(bag, QStringLiteral("Text"), name_->text(), QString());
    BagPut(bag, QStringLiteral("CODE"), code(), QString());
    BagPut(bag, QStringLiteral("FilterVal"), filterVal_, QStringLiteral("0"));
    BagPut(bag, QStringLiteral("FindType"), findType_, 0);
    BagPut(bag, QStringLiteral("Enabled"), name_->isEnabled(), true);
    BagPut(bag, QStringLiteral("bAddNew"), bAddNew_, false);
    BagPut(bag, QStringLiteral("AutoTab"), autoTab_, true);
    // Written without a default, because the fallback on reading is the parent's font, which may
    // differ from one form to the next.
    bag.insert(QStringLiteral("Font"), name_->font().toString());
    BagPut(bag, QStringLiteral("IMEMode"), imeMode_, 0);
    BagPut(bag, QStringLiteral("CodeShow"), codeShow_, true);
    BagPut(bag, QStringLiteral("BackColor"), backColor_, kSysWindow);
}
