#include "fbcode_save.h"

#include "basedatalogic.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "zntext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

FBCode_save::FBCode_save(QWidget* parent)
    : RecordDialog({QStringLiteral("FBCode_save"), QStringLiteral("기초코드"), QStringLiteral("SyncUpdateCode"),
                    QStringLiteral("FBCode_admin"), QStringLiteral("[토반]기초코드 관리")},
                   parent)
{
    setWindowTitle(QStringLiteral("기초코드 추가, 수정"));
    for (int i = 0; i < 2; ++i) {
        htField_[i] = new ZnText(this);
        htField_[i]->setObjectName(QStringLiteral("htField_%1").arg(i));
        htField_[i]->SetIMEMode(10);
    }
    htField_[1]->SetMaxLength(20);
    lblMaxlength = new QLabel(this);
    auto* autoCode = new QCheckBox(QStringLiteral("코드자동(&A)"), this);
    autoCode->setObjectName(QStringLiteral("chkAutoCode"));
    autoCode->setChecked(true);
    // Ticked as designed on this dialog: continuing is the usual way to add codes.
    chkContinueAdd->setChecked(true);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("*코드"), this), 0, 0);
    grid->addWidget(htField_[0], 0, 1);
    grid->addWidget(lblMaxlength, 0, 2);
    grid->addWidget(autoCode, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral(" *코드명"), this), 1, 0);
    grid->addWidget(htField_[1], 1, 1, 1, 3);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(MakeButtonRow());

    SetupKeyBox(htField_[0], autoCode);
    ClearFields();
}

void FBCode_save::ApplyPreset(const QString& param)
{
    const int p = param.indexOf(QLatin1Char(';'));
    m_sGroup = p >= 0 ? param.left(p) : param;
    subLen_ = p >= 0 ? param.mid(p + 1).toInt() : basedata::GroupSubLength(m_sGroup);
    htField_[0]->SetMaxLength(subLen_);
    lblMaxlength->setText(QStringLiteral("(최대 ") + QString::number(subLen_) + QStringLiteral("자리)"));
}

void FBCode_save::DispRec(const QString& key)
{
    lblMaxlength->setVisible(false);
    Recordset rs;
    if (OpenRecordset(rs, QStringLiteral("SELECT * FROM tvcode WHERE code = ?"), {key}) <= 0) return;
    try {
        m_sCode = rs.text(QStringLiteral("code"));
        htField_[0]->SetText(m_sCode.mid(2));
        htField_[1]->SetText(rs.text(QStringLiteral("name")));
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("DispRec"), QStringLiteral("Form"), objectName());
    }
}

bool FBCode_save::PrepareSave()
{
    if (Missing(htField_[1], QStringLiteral("코드명"))) return false;
    if (m_nMode == fmNew && AutoCodeOn()) {
        QString next;
        try {
            next = basedata::NextSubCode(m_sGroup, subLen_);
        } catch (const DbError& e) {
            ShowFaultBox(e, QStringLiteral("btnSave_Click"), QStringLiteral("Form"), objectName());
            return false;
        }
        // Past the group's last number: the overflow message has been shown.
        if (next.isEmpty()) return false;
        htField_[0]->SetText(next);
    }
    return !Missing(htField_[0], QStringLiteral("코드"));
}

bool FBCode_save::ProcSave()
{
    if (m_nMode == fmNew) {
        QString sub = htField_[0]->Text();
        const auto r = basedata::InsertBaseCode(m_sGroup, subLen_, sub, htField_[1]->Text(), AutoCodeOn());
        if (r != basedata::SaveResult::Saved) return false;
        htField_[0]->SetText(sub);
        m_sCode = m_sGroup + sub;
        return true;
    }
    // The code never changes in edit mode; only the name does.
    return basedata::UpdateBaseCodeName(m_sCode, htField_[1]->Text()) == basedata::SaveResult::Saved;
}

void FBCode_save::ClearFields()
{
    htField_[0]->SetText(QString());
    htField_[1]->SetText(QString());
    FocusFirstInput(htField_[1]->txtBox());
}
