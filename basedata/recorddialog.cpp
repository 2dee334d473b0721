#include "recorddialog.h"

#include "appglobals.h"
#include "msgbox.h"
#include "popnotice.h"
#include "programfolder.h"
#include "rights.h"
#include "seams.h"
#include "formhelpers.h"
#include "zntext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>

namespace {
const QString kConfig = QStringLiteral("Config");
}

RecordDialog::RecordDialog(Contract contract, QWidget* parent)
    : QDialog(parent), contract_(std::move(contract))
{
    setObjectName(contract_.formName);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(contract_.modeWord + QStringLiteral(" 추가, 수정"));

    chkContinueAdd = new QCheckBox(QStringLiteral("계속 등록하기(&N)"), this);
    chkContinueAdd->setObjectName(QStringLiteral("chkContinueAdd"));
    chkContinueAdd->setVisible(false);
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
    if (!cmb || sCode.isEmpty()) return;
    for (int i = 0; i < cmb->count(); ++i) {
        const QString t = cmb->itemText(i);
        const int p = t.indexOf(QLatin1Char(' '));
        if (p >= 1 && t.left(p) == sCode) {
            cmb->setCurrentIndex(i);
            return;
        }
    }
    cmb->addItem(sCode + QStringLiteral(" ??"));
    cmb->setCurrentIndex(cmb->count() - 1);
}

bool RecordDialog::SetFormMode(int Mode, QObject* Frm, const QString& param)
{
    if (Mode != fmNew && Mode != fmEdit) return false;
    if (!MayOpenFrom(Frm, contract_.ownerForm, contract_.ownerTitle)) return false;
    if (!wired_) {
        // Each text box's leave check includes the dialog's own check of that field.
        wired_ = true;
        for (ZnText* zt : findChildren<ZnText*>())
            connect(zt, &ZnText::Validate, this, [this, zt](bool& cancel) {
                if (!cancel && !ValidateField(zt)) cancel = true;
            });
    }
    m_nMode = Mode;
    if (Frm) m_frmCaller = Frm;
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
        QApplication::setOverrideCursor(Qt::WaitCursor);
        DispRec(param);
        QApplication::restoreOverrideCursor();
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

bool RecordDialog::LeaveCheck()
{
    QWidget* f = focusWidget();
    if (!f || f == btnSave || f == btnClose) return true;
    // A text box answers through its own leave check (Validate), as when the
    // focus leaves it for another field.
    for (QWidget* w = f; w && w != this; w = w->parentWidget()) {
        if (auto* zt = qobject_cast<ZnText*>(w)) {
            bool cancel = false;
            emit zt->Validate(cancel);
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

bool RecordDialog::btnSave_Click()
{
    if (!LeaveCheck()) return false;
    if (m_nMode != fmNew && m_nMode != fmEdit) return false;
    if (!PrepareSave()) return false;
    if (!ProcSave()) return false;
    AfterProcSave();
    if (m_nMode == fmNew) {
        const QString rec = AddedRecText();
        if (!rec.isEmpty()) m_sAddedRec = rec;
    }
    if (m_frmCaller) {
        const QByteArray name = contract_.callback.toLatin1();
        if (!QMetaObject::invokeMethod(m_frmCaller.data(), name.constData(), Qt::DirectConnection,
                                       Q_ARG(RecordDialog*, this), Q_ARG(int, m_nMode)))
            qWarning("record dialog: the caller has no %s", name.constData());
    }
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
    if (!on && !loading_) keyEdit_->setFocus();
}

void RecordDialog::applyAutoCodeLock(bool on)
{
    if (!keyBox_) return;
    keyBox_->SetLocked(on);
    keyEdit_->setFocusPolicy(on ? Qt::ClickFocus : Qt::StrongFocus);
    if (on) keyBox_->SetText(QString());
}

void RecordDialog::FocusFirstInput(QWidget* afterKey)
{
    if (loading_) return;
    if (keyBox_ && !keyBox_->Locked())
        keyEdit_->setFocus();
    else if (afterKey)
        afterKey->setFocus();
}

void RecordDialog::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F2 && e->modifiers() == Qt::NoModifier) {
        btnSave_Click();
        return;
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
