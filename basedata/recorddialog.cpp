#include "recorddialog.h"

#include "appglobals.h"
#include "datelogic.h"
#include "formhelpers.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"
#include "popnotice.h"
#include "programfolder.h"
#include "rights.h"
#include "seams.h"
#include "textrules.h"
#include "textutil.h"
#include "ucfindbox.h"
#include "waitcursor.h"
#include "zndate.h"
#include "zntext.h"
#include "znmemo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <cmath>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kSaveFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
// Item data of an entry added to show a stored value the list no longer has.
constexpr int kKeptRole = Qt::UserRole + 7;
// Texts longer than this many characters scroll in their box rather than widen it.
constexpr int kWidestSample = 30;

// The box of a date control that holds what the control refuses on leaving:
// a partial or impossible date, or an empty date where none is allowed.
ZnDateBox* refusedDateBox(const ZnDateBase* d)
{
    for (int i = 0; i < 2; ++i) {
        ZnDateBox* b = d->meDate(i);
        if (!b) break;
        if (b->keepsText()) continue;  // a stored text the user has not changed
        const QString t = b->boxText();
        const bool ok = (t == datelogic::Placeholder() && d->AllowEmpty()) || datelogic::IsBoxDate(t);
        if (!ok) return b;
    }
    return nullptr;
}

// The date control's own refusal: the focus back in the box, then its message.
void refuseDate(ZnDateBox* box)
{
    box->setFocus(Qt::OtherFocusReason);
    seam::messages().show(ZnDateBase::DateMessage(), QStringLiteral("날짜입력 확인"),
                          seam::kOkOnly | seam::kInformation);
}

void showRequired(QWidget* ctl, const QString& caption)
{
    ShowInfoMsg(QLatin1Char('[') + caption + QStringLiteral("]은(는) 필수 입력 사항입니다."), QStringLiteral("필수입력"));
    if (ctl && ctl->isEnabled() && ctl->isVisible()) ctl->setFocus();
}

// Adds "<value> ??" ("??" for an empty one) for a stored value missing from
// the list and selects it; the value itself rides along so that a save
// writes it back unchanged.
void showKept(QComboBox* cmb, const QString& value, const QVariant& data = {})
{
    cmb->addItem(OutsideListText(value), data);
    cmb->setItemData(cmb->count() - 1, value, kKeptRole);
    cmb->setCurrentIndex(cmb->count() - 1);
}

// The stored figure's own text where a box of that many places would round
// it ("" where they show it whole): 12.345 in a box without decimals.
QString finerFigureText(const QVariant& stored, int decimals)
{
    QString t;
    if (stored.typeId() == QMetaType::QString) {
        t = stored.toString().trimmed();
        if (!textrules::IsNumeric(t)) return {};
    } else if (stored.typeId() == QMetaType::Double) {
        const double v = stored.toDouble();
        if (!std::isfinite(v)) return {};
        t = PlainFigureText(v);
        // Below 10^-4 the 15 digits come as an exponent: written out, without trailing zeros.
        if (t.contains(QLatin1Char('e'))) {
            t = QString::number(v, 'f', 15);
            while (t.endsWith(QLatin1Char('0'))) t.chop(1);
            if (t.endsWith(QLatin1Char('.'))) t.chop(1);
        }
    } else {
        return {};
    }
    const qsizetype dot = t.indexOf(QLatin1Char('.'));
    if (dot < 0) return {};
    qsizetype places = t.size() - dot - 1;
    while (places > 0 && t.at(dot + places) == QLatin1Char('0')) --places;
    return places > qMax(decimals, 0) ? t : QString();
}

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Double: return true;
    default: return false;
    }
}

// Whether a control gives back exactly what was stored: a number as the same
// number, a text as the same text, NULL only as NULL.
bool givesStored(const QVariant& stored, const QVariant& given)
{
    if (stored.isNull() || given.isNull()) return stored.isNull() && given.isNull();
    if (isNumber(stored) && isNumber(given)) return stored.toDouble() == given.toDouble();
    if (isNumber(stored) != isNumber(given)) return false;
    return stored.toString() == given.toString();
}

int textWidth(const QWidget* w, const QString& sample)
{
    // The frame and the inner margins of a line edit on either side.
    return QFontMetrics(w->font()).horizontalAdvance(sample) + 16;
}

}  // namespace

RecordDialog::RecordDialog(Contract contract, QWidget* parent)
    : QDialog(parent), contract_(std::move(contract))
{
    setObjectName(contract_.formName);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(contract_.modeWord + QStringLiteral(" 추가, 수정"));

    chkContinueAdd = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), this);
    chkContinueAdd->setObjectName(QStringLiteral("chkContinueAdd"));
    chkContinueAdd->setVisible(false);
    // Its place is kept while it is hidden: add and edit dialogs are alike in size.
    QSizePolicy sp = chkContinueAdd->sizePolicy();
    sp.setRetainSizeWhenHidden(true);
    chkContinueAdd->setSizePolicy(sp);
    btnSave = new QPushButton(QStringLiteral("저장 F2  "), this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnClose = new QPushButton(QStringLiteral("닫기 &C   "), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // A click must not take the focus first: the focused field's leave check
    // runs before the button acts.
    btnSave->setFocusPolicy(Qt::TabFocus);
    btnClose->setFocusPolicy(Qt::TabFocus);
    btnSave->setAutoDefault(false);
    btnClose->setAutoDefault(false);
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnClose, &QPushButton::clicked, this, [this] { btnClose_Click(); });
}

RecordDialog::~RecordDialog() = default;

bool RecordDialog::MayOpenFrom(QObject* opener, const QString& ownerForm, const QString& ownerTitle)
{
    if (opener && opener->objectName().compare(ownerForm, Qt::CaseInsensitive) == 0) return true;
    if (HasAuthority(ownerForm)) return true;
    ShowInfoMsg(QStringLiteral("해당메뉴[") + ownerTitle + QStringLiteral("] 사용권한이 없습니다."));
    return false;
}

void RecordDialog::ShowStoredCode(QComboBox* cmb, const QString& sCode)
{
    if (!cmb) return;
    for (int i = 0; i < cmb->count(); ++i) {
        // The item's code is its text before the first blank; the empty code
        // is only an empty item's.
        const QString item = cmb->itemText(i);
        if (sCode.isEmpty() ? item.trimmed().isEmpty() : GetFirstWord(item) == sCode) {
            cmb->setCurrentIndex(i);
            return;
        }
    }
    showKept(cmb, sCode);
}

QSize RecordDialog::TwipsToPixels(const QSize& twips)
{
    return QSize(zn::TwipsToPxX(twips.width()), zn::TwipsToPxY(twips.height()));
}

// ---- the field table ----------------------------------------------------------

RecordField& RecordDialog::AddField(const QString& column, QWidget* control, RecordField::Kind kind, int maxLen)
{
    RecordField f;
    f.column = column;
    f.control = control;
    f.kind = kind;
    f.maxLen = maxLen;
    if (auto* zt = qobject_cast<ZnText*>(control); zt && maxLen > 0) zt->SetMaxLength(maxLen);
    // A typed text never outgrows its column.
    if (auto* cmb = qobject_cast<QComboBox*>(control); cmb && cmb->isEditable() && maxLen > 0)
        cmb->lineEdit()->setMaxLength(maxLen);
    if (auto* fb = qobject_cast<ucFindBox*>(control); fb && maxLen > 0) fb->txtName()->setMaxLength(maxLen);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control); memo && !qobject_cast<ZnMemo*>(memo))
        zn::EndDragsWithDrop(memo);
    if (auto* memo = qobject_cast<QPlainTextEdit*>(control); memo && maxLen > 0) {
        connect(memo, &QPlainTextEdit::textChanged, memo, [memo, maxLen] {
            const QString t = memo->toPlainText();
            if (t.size() <= maxLen) return;
            memo->setPlainText(t.left(maxLen));
            memo->moveCursor(QTextCursor::End);
        });
    }
    fields_.append(f);
    return fields_.last();
}

void RecordDialog::AddTabStop(QWidget* after, QWidget* w) { tabStops_.append(qMakePair(after, w)); }

const RecordField* RecordDialog::FieldOf(const QWidget* control) const
{
    for (const RecordField& f : fields_)
        if (f.control == control) return &f;
    return nullptr;
}

void RecordDialog::FinishFields()
{
    // No box may cut its content: each is at least as wide as what it holds.
    for (const RecordField& f : std::as_const(fields_)) {
        if (auto* zt = qobject_cast<ZnText*>(f.control)) {
            const QString sample = !f.sample.isEmpty() ? f.sample
                                                       : QString(qBound(1, f.maxLen > 0 ? f.maxLen : 10, kWidestSample),
                                                                 QLatin1Char('0'));
            zt->setMinimumWidth(qMax(zt->minimumWidth(), textWidth(zt->txtBox(), sample)));
        } else if (auto* d = qobject_cast<ZnDate*>(f.control)) {
            const int box = textWidth(d->meDate(), QStringLiteral("0000-00-00"));
            d->setMinimumWidth(box + zn::TwipsToPxX(285 + 30));
        } else if (auto* c = qobject_cast<QComboBox*>(f.control)) {
            c->setMinimumWidth(qMax(c->minimumWidth(), c->sizeHint().width()));
        }
    }
    // Tab and Enter follow the table's order, then the bottom row.
    QList<QWidget*> chain;
    const auto stopsAfter = [&](QWidget* after) {
        for (const auto& s : std::as_const(tabStops_))
            if (s.first == after) chain << s.second;
    };
    for (const RecordField& f : std::as_const(fields_)) {
        chain << f.control;
        stopsAfter(f.control);
    }
    stopsAfter(nullptr);
    chain << chkContinueAdd << btnSave << btnClose;
    for (int i = 0; i + 1 < chain.size(); ++i) QWidget::setTabOrder(chain[i], chain[i + 1]);

    // The designed size, or more where the fields need it.
    if (layout()) layout()->activate();
    const QSize design = TwipsToPixels(contract_.designTwips);
    setFixedSize(design.expandedTo(minimumSizeHint()));
}

QVariant RecordDialog::FieldValue(const RecordField& f) const
{
    // What the load showed otherwise than stored is written back as stored
    // until the user changes the control.
    if (KeepsStored(f)) return kept_.value(f.control).stored;
    return controlValue(f);
}

bool RecordDialog::KeepsStored(const RecordField& f) const
{
    const auto k = kept_.constFind(f.control);
    return k != kept_.constEnd() && shownState(f) == k->shown;
}

QVariant RecordDialog::shownState(const RecordField& f) const
{
    // A number box's text: a figure typed over a finer stored one is a
    // change even where it rounds to the same whole number.
    if (f.kind == RecordField::fkNumber) return qobject_cast<ZnText*>(f.control)->txtBox()->text();
    return controlValue(f);
}

QVariant RecordDialog::controlValue(const RecordField& f) const
{
    switch (f.kind) {
    case RecordField::fkText: return qobject_cast<ZnText*>(f.control)->Text();
    case RecordField::fkNumber: {
        const double v = textrules::NumericValue(qobject_cast<ZnText*>(f.control)->Text());
        if (f.decimals <= 0) return WholeFigure(v);
        const double scale = std::pow(10.0, f.decimals);
        return std::round(v * scale) / scale;
    }
    case RecordField::fkDate: return qobject_cast<ZnDate*>(f.control)->Text();
    case RecordField::fkListPos1:
    case RecordField::fkListPos: {
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        const QVariant kept = cmb->currentData(kKeptRole);
        if (kept.isValid()) return kept.toString();
        const int pos = cmb->currentIndex() + (f.kind == RecordField::fkListPos1 ? 1 : 0);
        if (f.has(RecordField::ffAsText)) return QString::number(pos);
        return qint64(pos);
    }
    case RecordField::fkFirstWord:
    case RecordField::fkCodeName: {
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        if (cmb->isEditable()) return cmb->currentText();
        const QVariant kept = cmb->currentData(kKeptRole);
        if (kept.isValid()) return kept.toString();
        return f.kind == RecordField::fkFirstWord ? GetFirstWord(cmb->currentText()) : cmb->currentText();
    }
    case RecordField::fkWorkplace: return qint64(qobject_cast<QComboBox*>(f.control)->currentData().toLongLong());
    case RecordField::fkMemo: return qobject_cast<QPlainTextEdit*>(f.control)->toPlainText();
    case RecordField::fkFlag: return qint64(qobject_cast<QCheckBox*>(f.control)->isChecked() ? 1 : 0);
    case RecordField::fkFindCode: return qobject_cast<ucFindBox*>(f.control)->code();
    case RecordField::fkFindText: return qobject_cast<ucFindBox*>(f.control)->Text();
    }
    return {};
}

void RecordDialog::ShowFieldValue(const RecordField& f, const QVariant& stored)
{
    kept_.remove(f.control);
    showValue(f, stored);
    // A value the control cannot give back as it is (an empty or odd list
    // position, a NULL, more decimals than the box shows) is kept for the save.
    if (!givesStored(stored, controlValue(f))) kept_.insert(f.control, {stored, shownState(f)});
}

void RecordDialog::showValue(const RecordField& f, const QVariant& stored)
{
    switch (f.kind) {
    case RecordField::fkText: qobject_cast<ZnText*>(f.control)->SetText(stored.toString()); return;
    case RecordField::fkNumber: {
        // Shown as stored, whatever its size: a save refuses it past the range.
        // A figure finer than the box's places shows them all, unrounded.
        auto* box = qobject_cast<ZnText*>(f.control);
        if (const QString fine = finerFigureText(stored, f.decimals); !fine.isEmpty()) {
            box->ShowStoredFigure(fine);
            return;
        }
        box->SetText(f.decimals > 0 ? QString::number(stored.toDouble(), 'f', f.decimals) : WholeFigureText(stored));
        return;
    }
    case RecordField::fkDate: qobject_cast<ZnDate*>(f.control)->ShowStored(stored.toString()); return;
    case RecordField::fkListPos1:
    case RecordField::fkListPos: {
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        const QString t = stored.toString().trimmed();
        bool number = false;
        const qint64 n = t.toLongLong(&number);
        const qint64 pos = f.kind == RecordField::fkListPos1 ? n - 1 : n;
        // Nothing stored (or 0 for a list counted from 1) shows no item; a
        // number past the list or a text that is no position shows as it stands.
        if (t.isEmpty())
            cmb->setCurrentIndex(-1);
        else if (number && pos >= -1 && pos < cmb->count())
            cmb->setCurrentIndex(int(pos));
        else
            showKept(cmb, stored.toString());
        return;
    }
    case RecordField::fkFirstWord: ShowStoredCode(qobject_cast<QComboBox*>(f.control), stored.toString()); return;
    case RecordField::fkCodeName: {
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        const QString name = stored.toString();
        const int i = cmb->findText(name, Qt::MatchExactly);
        if (cmb->isEditable()) {
            // A name no longer in the list stands as the combo's text and is saved as it is.
            cmb->setCurrentIndex(i);
            cmb->setEditText(name);
        } else if (i >= 0)
            cmb->setCurrentIndex(i);
        else
            showKept(cmb, name);
        return;
    }
    case RecordField::fkWorkplace: {
        // A workplace missing from the list (hidden since) is shown and kept as stored.
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        const qint64 office = stored.toLongLong();
        if (CmbFindItemData(cmb, office, true) >= 0) return;
        showKept(cmb, QString::number(office), office);
        return;
    }
    case RecordField::fkMemo: qobject_cast<QPlainTextEdit*>(f.control)->setPlainText(stored.toString()); return;
    case RecordField::fkFlag: qobject_cast<QCheckBox*>(f.control)->setChecked(stored.toLongLong() != 0); return;
    case RecordField::fkFindCode: qobject_cast<ucFindBox*>(f.control)->ShowRecord(stored.toString()); return;
    case RecordField::fkFindText: qobject_cast<ucFindBox*>(f.control)->SetText(stored.toString()); return;
    }
}

void RecordDialog::clearFieldValue(const RecordField& f)
{
    switch (f.kind) {
    case RecordField::fkText:
    case RecordField::fkNumber: {
        auto* zt = qobject_cast<ZnText*>(f.control);
        zt->SetText(zt->AcceptType() == ZnText::atNumber ? QStringLiteral("0") : QString());
        return;
    }
    case RecordField::fkDate: qobject_cast<ZnDate*>(f.control)->SetText(QString()); return;
    case RecordField::fkListPos1:
    case RecordField::fkListPos:
    case RecordField::fkFirstWord:
    case RecordField::fkCodeName: {
        auto* cmb = qobject_cast<QComboBox*>(f.control);
        if (cmb->isEditable()) {
            cmb->setCurrentIndex(cmb->findText(QString()));
            cmb->setEditText(QString());
            return;
        }
        cmb->setCurrentIndex(cmb->count() > 0 ? 0 : -1);
        return;
    }
    case RecordField::fkWorkplace: return;  // the workplace stays for the next record
    case RecordField::fkMemo: qobject_cast<QPlainTextEdit*>(f.control)->clear(); return;
    case RecordField::fkFlag: qobject_cast<QCheckBox*>(f.control)->setChecked(false); return;
    case RecordField::fkFindCode:
    case RecordField::fkFindText: {
        auto* fb = qobject_cast<ucFindBox*>(f.control);
        fb->SetText(QString());
        fb->Setcode(QString());
        return;
    }
    }
}

bool RecordDialog::focusable(const RecordField& f) const
{
    QWidget* w = f.control;
    if (!w || !w->isEnabled() || !w->isVisibleTo(this)) return false;
    if (auto* zt = qobject_cast<ZnText*>(w)) {
        if (zt->Locked()) return false;
        w = zt->txtBox();
    } else if (w->focusProxy()) {
        w = w->focusProxy();
    }
    return (w->focusPolicy() & Qt::TabFocus) != 0;
}

void RecordDialog::FocusFirstInput()
{
    if (!isVisible()) return;
    const RecordField* target = nullptr;
    for (const RecordField& f : std::as_const(fields_))
        if (f.has(RecordField::ffFirstFocus) && focusable(f)) target = &f;
    for (int i = 0; !target && i < fields_.size(); ++i)
        if (focusable(fields_[i])) target = &fields_[i];
    if (!target) return;
    target->control->setFocus(Qt::TabFocusReason);
    if (auto* zt = qobject_cast<ZnText*>(target->control)) zt->txtBox()->selectAll();
}

// ---- load -----------------------------------------------------------------------

void RecordDialog::loadFault(const DbError& e)
{
    ShowFaultBox(e, QStringLiteral("DispRec"), QStringLiteral("Form"), LoadFaultForm());
    loadFailed_ = true;
    btnSave->setEnabled(false);
}

void RecordDialog::DispRec(const QString& key)
{
    kept_.clear();
    Recordset rs;
    const int n = OpenRecordset(rs,
                                QStringLiteral("SELECT * FROM ") + contract_.table + QStringLiteral(" WHERE ")
                                    + contract_.keyColumn + QStringLiteral(" = ?"),
                                {KeyFromParam(key)});
    if (n < 0) {
        // The query failed (its box is shown): what is stored is unknown.
        loadFailed_ = true;
        recordUnread_ = true;
        btnSave->setEnabled(false);
        return;
    }
    // Removed meanwhile: the dialog stays as cleared; its save changes no row.
    if (n == 0) return;
    bool stopped = false;
    for (const RecordField& f : std::as_const(fields_)) {
        if (f.has(RecordField::ffNoLoad)) continue;
        try {
            ShowFieldValue(f, rs.field(f.column));
        } catch (const DbError& e) {
            loadFault(e);
            if ((stopped = LoadStopsAtFault())) break;
        }
    }
    if (!stopped) {
        try {
            AfterLoad(rs);
        } catch (const DbError& e) {
            loadFault(e);
        }
    }
    CloseAdoObject(rs);
}

// ---- mode and showing ----------------------------------------------------------

bool RecordDialog::SetFormMode(int Mode, QObject* Frm, const QString& param)
{
    if (Mode != fmNew && Mode != fmEdit) return false;
    if (!MayOpenFrom(Frm, contract_.ownerForm, contract_.ownerTitle)) return false;
    if (!wired_) {
        // Each box's leave check includes the dialog's own check of that field.
        wired_ = true;
        for (ZnText* zt : findChildren<ZnText*>())
            connect(zt, &ZnText::Validate, this, [this, zt](bool& cancel) {
                if (!cancel && !ValidateField(zt)) cancel = true;
            });
        for (ZnDateBase* zd : findChildren<ZnDateBase*>())
            connect(zd, &ZnDateBase::Validate, this, [this, zd](bool& cancel) {
                if (!cancel && !ValidateField(zd)) cancel = true;
            });
    }
    m_nMode = Mode;
    if (Frm) {
        m_frmCaller = Frm;
        ConnectOpener(Frm);
    }
    if (Mode == fmNew) {
        setWindowTitle(contract_.modeWord + QStringLiteral(" - 『신규입력』"));
        ApplyPreset(param);
    } else {
        setWindowTitle(contract_.modeWord + QStringLiteral(" - 『수정』"));
        if (keyBox_) {
            keyBox_->SetLocked(true);
            keyEdit_->setFocusPolicy(Qt::ClickFocus);
        }
        if (chkAutoCode) chkAutoCode->setEnabled(false);
        // Any statement of the load the database refused (the record, a name
        // shown beside a code, a list of the record's rows): the record is
        // not shown at all, half read or blank.
        recordUnread_ = false;
        const ConnFaultWatch faults;
        WhileWaiting([&] { DispRec(param); });
        if (recordUnread_ || faults.faulted()) {
            m_nMode = fmNone;
            return false;
        }
    }
    return true;
}

int RecordDialog::ShowModal()
{
    if (m_nMode == fmNone) return 0;
    loading_ = false;
    const int r = seam::modal().exec(this);
    loading_ = true;
    return r;
}

void RecordDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous()) return;
    // Items added since the fields were finished (a kept "??" entry) may need more room.
    if (layout()) setFixedSize(size().expandedTo(minimumSizeHint()));
    FocusFirstInput();
}

// ---- checks and save -----------------------------------------------------------

bool RecordDialog::LeaveCheck()
{
    QWidget* f = focusWidget();
    if (!f || f == btnSave || f == btnClose) return true;
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
        // A text box answers through its own leave check (Validate), as when
        // the focus leaves it for another field.
        if (auto* zt = qobject_cast<ZnText*>(w)) {
            bool cancel = false;
            emit zt->Validate(cancel);
            if (cancel) f->setFocus();
            return !cancel;
        }
        // A date box first refuses what it refuses on leaving.
        if (auto* zd = qobject_cast<ZnDateBase*>(w)) {
            if (ZnDateBox* bad = refusedDateBox(zd)) {
                refuseDate(bad);
                return false;
            }
            bool cancel = false;
            emit zd->Validate(cancel);
            if (cancel) f->setFocus();
            return !cancel;
        }
    }
    if (!ValidateField(f)) {
        f->setFocus();
        return false;
    }
    return true;
}

bool RecordDialog::CheckFields()
{
    for (const RecordField& f : std::as_const(fields_)) {
        // A figure past the range (stored so by an older version) is not saved again.
        if (f.kind == RecordField::fkNumber) {
            auto* box = qobject_cast<ZnText*>(f.control);
            if (box->FigureFits()) continue;
            ShowInfoMsg(ZnText::OutOfRangeText());
            box->setFocus();
            return false;
        }
        if (f.kind != RecordField::fkDate) continue;
        if (ZnDateBox* bad = refusedDateBox(qobject_cast<ZnDateBase*>(f.control))) {
            refuseDate(bad);
            return false;
        }
    }
    return true;
}

bool RecordDialog::CheckRequiredFields(bool key)
{
    for (const RecordField& f : std::as_const(fields_)) {
        if (f.required.isEmpty() || f.has(RecordField::ffKey) != key) continue;
        switch (f.kind) {
        case RecordField::fkText:
        case RecordField::fkNumber:
            if (Missing(qobject_cast<ZnText*>(f.control), f.required, f.kind == RecordField::fkNumber)) return false;
            break;
        case RecordField::fkDate:
            if (qobject_cast<ZnDate*>(f.control)->Text().isEmpty()) {
                showRequired(f.control, f.required);
                return false;
            }
            break;
        case RecordField::fkMemo:
            if (qobject_cast<QPlainTextEdit*>(f.control)->toPlainText().isEmpty()) {
                showRequired(f.control, f.required);
                return false;
            }
            break;
        case RecordField::fkFlag: break;
        case RecordField::fkFindCode:
        case RecordField::fkFindText:
            if (FieldValue(f).toString().isEmpty()) {
                showRequired(f.control, f.required);
                return false;
            }
            break;
        default:
            // A list: an item must be chosen (and not the empty one).
            if (FieldValue(f).toString().isEmpty() || qobject_cast<QComboBox*>(f.control)->currentIndex() < 0) {
                showRequired(f.control, f.required);
                return false;
            }
            break;
        }
    }
    return true;
}

QVariant RecordDialog::KeyValue() const
{
    for (const RecordField& f : fields_)
        if (f.has(RecordField::ffKey)) return FieldValue(f);
    return {};
}

bool RecordDialog::runStatement(const QString& sql, const SqlParams& params)
{
    if (!m_bSaveInTransaction) {
        const ExecResult r = ExecuteSQLEx(sql, params);
        if (!r.ok || r.affected == 0) {
            if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
            return false;
        }
        return AfterWrite();
    }
    try {
        Transaction tx(Conn());
        if (!tx.ok()) throw tx.error();
        const ExecResult r = ExecuteSQLEx(sql, params);
        if (!r.ok || r.affected == 0) {
            tx.rollback();
            if (r.ok || !LastErrorIsDatabaseState()) ShowInfoMsg(kSaveFailed);
            return false;
        }
        if (!AfterWrite()) return false;  // rolled back as the guard ends
        if (!tx.commit()) throw tx.error();
        return true;
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), objectName());
        return false;
    }
}

bool RecordDialog::ProcSave()
{
    if (!BeforeWrite()) return false;
    QStringList cols;
    SqlParams params;
    for (const RecordField& f : std::as_const(fields_)) {
        if (f.has(RecordField::ffNoSave)) continue;
        if (m_nMode != fmNew && f.has(RecordField::ffKey)) continue;
        cols << f.column;
        params << FieldValue(f);
    }
    QString sql;
    if (m_nMode == fmNew) {
        QList<QPair<QString, QVariant>> extras;
        InsertExtras(extras);
        for (const auto& x : std::as_const(extras)) {
            cols << x.first;
            params << x.second;
        }
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
        sql = QStringLiteral("INSERT INTO ") + contract_.table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
              + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    } else {
        QStringList sets;
        for (const QString& c : std::as_const(cols)) sets << c + QStringLiteral(" = ?");
        sql = QStringLiteral("UPDATE ") + contract_.table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", "))
              + QStringLiteral(" WHERE ") + contract_.keyColumn + QStringLiteral(" = ?");
        params << KeyValue();
    }
    return runStatement(sql, params);
}

bool RecordDialog::btnSave_Click()
{
    if (!LeaveCheck()) return false;
    if (m_nMode != fmNew && m_nMode != fmEdit) return false;
    if (loadFailed_) {
        // Part of the record could not be shown: saving would write over it.
        ShowInfoMsg(QStringLiteral("자료를 불러오는 중 오류가 있어 저장할 수 없습니다."));
        return false;
    }
    if (!CheckFields()) return false;
    if (!CheckRequiredFields(false)) return false;
    {
        // From the numbering to the write, every statement is the save's, reads included.
        const DbSaving saving;
        if (m_nMode == fmNew && !AssignKey()) return false;
        if (!CheckRequiredFields(true)) return false;
        if (!PrepareSave()) return false;
        if (!ProcSave()) return false;
    }
    AfterProcSave();
    if (m_nMode == fmNew) {
        const QString rec = AddedRecText();
        if (!rec.isEmpty()) m_sAddedRec = rec;
    }
    emit Saved(this, m_nMode);
    ShowPopNotice(QStringLiteral("자료가 저장되었습니다."), 500, 1, 0xFFFF00);
    // Continuing applies to new records; an edit ends with its save.
    if (m_nMode == fmNew && chkContinueAdd && !chkContinueAdd->isHidden() && chkContinueAdd->isChecked()) {
        ClearFields();
        return true;
    }
    accept();
    return true;
}

void RecordDialog::btnClose_Click()
{
    if (!LeaveCheck()) return;
    reject();
}

void RecordDialog::ClearFields()
{
    kept_.clear();
    for (const RecordField& f : std::as_const(fields_))
        if (!f.has(RecordField::ffKeepOnClear)) clearFieldValue(f);
    ClearOther();
    FocusFirstInput();
}

QString RecordDialog::LockedKeyMessage() const
{
    if (m_nMode == fmEdit) return QStringLiteral("코드는 수정할 수 없습니다.");
    return QStringLiteral("코드자동에 체크된 경우, 코드를 직접입력 할 수 없습니다.");
}

QHBoxLayout* RecordDialog::MakeButtonRow()
{
    auto* row = new QHBoxLayout;
    row->addWidget(chkContinueAdd);
    row->addStretch(1);
    row->addWidget(btnSave);
    row->addWidget(btnClose);
    return row;
}

bool RecordDialog::Missing(ZnText* box, const QString& sCaption, bool bZeroIsEmpty)
{
    return CheckRequired(box->txtBox(), sCaption, bZeroIsEmpty);
}

void RecordDialog::SetupKeyBox(ZnText* keyBox, QCheckBox* autoCode)
{
    keyBox_ = keyBox;
    keyEdit_ = keyBox->txtBox();
    keyEdit_->installEventFilter(this);
    chkAutoCode = autoCode;
    if (!chkAutoCode) return;
    const QString saved = SettingsStore::GetSetting(g_sAppName, kConfig, contract_.formName + QStringLiteral("_AutoCode"),
                                                    QStringLiteral("1"));
    chkAutoCode->setChecked(saved != QLatin1String("0"));
    applyAutoCodeLock(chkAutoCode->isChecked());
    connect(chkAutoCode, &QCheckBox::clicked, this, [this](bool on) { autoCodeClicked(on); });
}

bool RecordDialog::AutoCodeOn() const { return chkAutoCode && chkAutoCode->isEnabled() && chkAutoCode->isChecked(); }

void RecordDialog::autoCodeClicked(bool on)
{
    if (!loading_)
        SettingsStore::SaveSetting(g_sAppName, kConfig, contract_.formName + QStringLiteral("_AutoCode"),
                                   on ? QStringLiteral("1") : QStringLiteral("0"));
    if (!chkAutoCode->isEnabled()) return;
    applyAutoCodeLock(on);
    if (!on && isVisible()) keyEdit_->setFocus();
}

void RecordDialog::applyAutoCodeLock(bool on)
{
    if (!keyBox_) return;
    keyBox_->SetLocked(on);
    keyEdit_->setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
    if (on) keyBox_->SetText(QString());
}

void RecordDialog::keyPressEvent(QKeyEvent* e)
{
    switch (e->key()) {
    case Qt::Key_F2:
        // Saves whatever the Shift state; the focused field's leave check runs first.
        btnSave_Click();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter in a drop-down list moves on to the next field.
        if (qobject_cast<QComboBox*>(focusWidget())) {
            focusNextChild();
            return;
        }
        break;
    default: break;
    }
    QDialog::keyPressEvent(e);
}

bool RecordDialog::eventFilter(QObject* o, QEvent* e)
{
    if (keyBox_ && o == keyEdit_ && e->type() == QEvent::KeyPress && keyBox_->Locked()) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (enter || (!k->text().isEmpty() && k->text().at(0).isPrint())) {
            ShowInfoMsg(LockedKeyMessage());
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}
