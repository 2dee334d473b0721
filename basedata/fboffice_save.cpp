/*
 * Entry dialog for one workplace: code, name, remark and a closed flag, declared as fields that
 * RecordDialog loads and saves. The code is the key and is checked for duplicates twice for a new
 * record, once as a field and once just before the write. After a save the workplace names are
 * reloaded, and the opening list is told through SyncUpdateOffice.
 */
#include "fboffice_save.h"

#include "basedatalogic.h"
#include "fboffice_admin.h"
#include "globals.h"
#include "zntext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

FBOffice_save::FBOffice_save(QWidget* parent)
    : RecordDialog({QStringLiteral("FBOffice_save"), QStringLiteral("사무실"),
                    QStringLiteral("FBOffice_admin"), QStringLiteral("[토반]근무지코드 관리"), QStringLiteral("tvoffice"),
                    QStringLiteral("code"), QSize(7335, 2025)},
                   parent)
{
    setWindowTitle(QStringLiteral("사업장 추가, 수정"));
    code_ = new ZnText(this);
    code_->setObjectName(QStringLiteral("htField_0"));
    code_->SetAcceptType(ZnText::atNumber);
    code_->SetBackColor(0x80FFFF);   // light yellow (RGB 255, 255, 128)
    code_->SetIMEMode(8);
    name_ = new ZnText(this);
    name_->setObjectName(QStringLiteral("htField_1"));
    name_->SetIMEMode(10);
    bigo_ = new ZnText(this);
    // The 13 matches htField(13); there are no boxes numbered 2 to 12.
    bigo_->setObjectName(QStringLiteral("htField_13"));
    bigo_->SetIMEMode(10);
    chkHidden = new QCheckBox(QStringLiteral("자료종결(숨김)"), this);
    chkHidden->setObjectName(QStringLiteral("chkHidden"));
    chkHidden->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    chkHidden->setVisible(false);

    // The code is a one-digit number; "0" counts as missing.
    AddField(QStringLiteral("code"), code_, RecordField::fkNumber, 1)
        .Required(QStringLiteral("코드"))
        .Flags(RecordField::ffKey);
    AddField(QStringLiteral("name"), name_, RecordField::fkText, 20);
    AddField(QStringLiteral("bigo"), bigo_, RecordField::fkText, 200);
    // The check box stays out of view from here, yet it is still declared as the field for the
    // hidden column.
    AddField(QStringLiteral("hidden"), chkHidden, RecordField::fkFlag);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("*코    드"), this), 0, 0);
    grid->addWidget(code_, 0, 1);
    grid->addWidget(chkHidden, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral(" 근무지명"), this), 1, 0);
    grid->addWidget(name_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral(" 비    고"), this), 2, 0);
    grid->addWidget(bigo_, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addWidget(new QLabel(QStringLiteral("『 *는 필수입력』"), this));
    main->addLayout(MakeButtonRow());

    FinishFields();
    SetupKeyBox(code_);
    ClearFields();
}

// Gives null for any index other than 0, 1 and 13, so callers that loop over indexes must test the
// result.
ZnText* FBOffice_save::htField(int i) const
{
    switch (i) {
    case 0: return code_;
    case 1: return name_;
    case 13: return bigo_;
    default: return nullptr;
    }
}

QString FBOffice_save::LockedKeyMessage() const { return QStringLiteral("사무실코드는 수정할 수 없습니다."); }

// Checks only the code box of a new record. In edit mode the code belongs to the record itself and
// would be refused as existing.
bool FBOffice_save::ValidateField(QWidget* field)
{
    if (field != code_ || m_nMode != fmNew) return true;
    return !basedata::RefuseExistingOffice(code_->Text().toLongLong(), code_->Text());
}

// Asks again right before the write, because a code that was free when the box was checked can be
// taken by the time of the save. False stops the save.
bool FBOffice_save::BeforeWrite()
{
    if (m_nMode != fmNew) return true;
    const qint64 code = code_->Text().toLongLong();
    return !basedata::RefuseExistingOffice(code, QString::number(code));
}

void FBOffice_save::AfterProcSave() { LoadOfficeNames(); }

// Code and name with a NUL between them: code 3 named "Depot" gives "3", NUL, "Depot".
QString FBOffice_save::AddedRecText() const { return code_->Text() + QChar(0) + name_->Text(); }

void FBOffice_save::ConnectOpener(QObject* opener) { OnSavedCall(opener, &FBOffice_admin::SyncUpdateOffice); }
