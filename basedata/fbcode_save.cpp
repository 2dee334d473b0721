/*
 * Adds a base code to one group or renames an existing one, on top of RecordDialog. The preset
 * string supplies the group digits and the sub-code length; the box shows the sub-code alone,
 * while m_sCode holds group and sub-code joined. A new code is numbered and inserted through
 * basedata, whereas an edit goes through the base class save. After an insert the box and m_sCode
 * are set to what was stored, so KeyValue gives out the full code.
 */
#include "fbcode_save.h"

#include "basedatalogic.h"
#include "fbcode_admin.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "zntext.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

FBCode_save::FBCode_save(QWidget* parent)
    : RecordDialog({QStringLiteral("FBCode_save"), QStringLiteral("기초코드"),
                    QStringLiteral("FBCode_admin"), QStringLiteral("[토반]기초코드 관리"), QStringLiteral("tvcode"),
                    QStringLiteral("code"), QSize(4755, 1620)},
                   parent)
{
    setWindowTitle(QStringLiteral("기초코드 추가, 수정"));
    for (int i = 0; i < 2; ++i) {
        htField_[i] = new ZnText(this);
        htField_[i]->setObjectName(QStringLiteral("htField_%1").arg(i));
        htField_[i]->SetIMEMode(10);
    }
    lblMaxlength = new QLabel(this);
    auto* autoCode = new QCheckBox(QStringLiteral("코드자동(&A)"), this);
    autoCode->setObjectName(QStringLiteral("chkAutoCode"));
    autoCode->setChecked(true);
    // Ticked as designed on this dialog: continuing is the usual way to add codes.
    chkContinueAdd->setChecked(true);

    // The code box holds the sub-code; the group digits go in front of it at the save.
    AddField(QStringLiteral("code"), htField_[0], RecordField::fkText)
        .Required(QStringLiteral("코드"))
        .Flags(RecordField::ffKey | RecordField::ffNoLoad | RecordField::ffNoSave)
        .Sample(QStringLiteral("00"));
    AddField(QStringLiteral("name"), htField_[1], RecordField::fkText, 20).Required(QStringLiteral("코드명"));
    AddTabStop(htField_[0], autoCode);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("*코드"), this), 0, 0);
    grid->addWidget(htField_[0], 0, 1);
    grid->addWidget(lblMaxlength, 0, 2);
    grid->addWidget(autoCode, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral(" *코드명"), this), 1, 0);
    grid->addWidget(htField_[1], 1, 1, 1, 3);
    grid->setColumnStretch(2, 1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(grid);
    main->addLayout(MakeButtonRow());

    FinishFields();
    SetupKeyBox(htField_[0], autoCode);
    ClearFields();
}

// Takes "group;length", or the group alone, and then the length comes from GroupSubLength. For
// example "05;3" gives group "05" and length 3. A length that is not a number becomes 0, as toInt
// returns 0 on failure.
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
    RecordDialog::DispRec(key);
}

void FBCode_save::AfterLoad(const Recordset& rs)
{
    m_sCode = rs.text(QStringLiteral("code"));
    // The code field is flagged ffNoLoad, so the box is filled by hand. The first two characters
    // are cut off as the group digits: "0512" shows as "12".
    htField_[0]->SetText(m_sCode.mid(2));
}

// Puts the next free sub-code in the box when automatic numbering is on; a typed code stays as it
// is. False means that no number could be given, either through a database error or because the
// group is full.
bool FBCode_save::AssignKey()
{
    if (!AutoCodeOn()) return true;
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
    return true;
}

bool FBCode_save::ProcSave()
{
    if (m_nMode != fmNew) {
        // The code never changes in edit mode; only the name does.
        return RecordDialog::ProcSave();
    }
    // Numbered again inside the write lock: another PC may have taken the shown code.
    QString sub = htField_[0]->Text();
    const auto r = basedata::InsertBaseCode(m_sGroup, subLen_, sub, htField_[1]->Text(), AutoCodeOn());
    if (r != basedata::SaveResult::Saved) return false;
    // Read back from sub, so the box shows the number the insert ended with and not the one shown
    // before it. With group "05" and sub "12" m_sCode becomes "0512"; on a failed insert neither
    // is touched.
    htField_[0]->SetText(sub);
    m_sCode = m_sGroup + sub;
    return true;
}

void FBCode_save::ConnectOpener(QObject* opener) { OnSavedCall(opener, &FBCode_admin::SyncUpdateCode); }
