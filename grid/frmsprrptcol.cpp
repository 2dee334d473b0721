/*
 * Lets the user choose which columns of a grid appear in its report and keeps the choice in the
 * form's ini file. SetParam() fills the list from the grid and the file, and must run before the
 * dialog is shown; save() writes the ticks back under the same form and grid names. changed_
 * records unsaved edits for mayClose(), and filling_ keeps changes made by code from counting as
 * edits.
 */
#include "frmsprrptcol.h"

#include "formini.h"
#include "inifile.h"
#include "msgbox.h"
#include "seams.h"
#include "spreadgrid.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

FrmSprRPTCol::FrmSprRPTCol(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSprRPTCol"));
    setWindowTitle(QStringLiteral("보고서용 컬럼설정"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(4245 / 15, 6585 / 15);
    cmdSave = new QPushButton(QStringLiteral("저장(&S)"), this);
    chkAll = new QCheckBox(QStringLiteral("전체(&A)"), this);
    cmdClose = new QPushButton(QStringLiteral("닫기(&C)"), this);
    List1 = new QListWidget(this);
    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    List1->setFont(f);
    Label1 = new QLabel(QStringLiteral("- 체크한 컬럼만 보고서에 나타납니다."), this);
    auto* top = new QHBoxLayout;
    top->addWidget(chkAll);
    top->addStretch();
    top->addWidget(cmdSave);
    top->addWidget(cmdClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(List1);
    lay->addWidget(Label1);
    connect(cmdSave, &QPushButton::clicked, this, &FrmSprRPTCol::save);
    connect(cmdClose, &QPushButton::clicked, this, &FrmSprRPTCol::reject);
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        // Holds back the itemChanged handler during the loop; changed_ is then set once for the
        // whole action.
        filling_ = true;
        for (int i = 0; i < List1->count(); ++i) List1->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
        filling_ = false;
        changed_ = true;
    });
    connect(List1, &QListWidget::itemChanged, this, [this] {
        if (!filling_) changed_ = true;
    });
}

// The object names of the form and the grid pick the file and the section, so they must be set and
// stay the same between runs. Frm may be null, sp may not.
void FrmSprRPTCol::SetParam(QWidget* Frm, grid::SpreadGrid* sp)
{
    filling_ = true;
    formName_ = Frm ? Frm->objectName() : QString();
    gridName_ = sp->objectName();
    List1->clear();
    const QString file = FormIni::FilePath(formName_);
    IniFile ini(file);
    const bool exists = QFile::exists(file) && ini.load();
    for (int c = 1; c <= sp->maxCols(); ++c) {
        if (sp->sheet()->colHidden(c)) continue;
        auto* item = new QListWidgetItem(sp->sheet()->headerText(0, c), List1);
        // Hidden columns are left out, so a list row is not a column number: with column 2 hidden,
        // the second row stands for column 3.
        item->setData(Qt::UserRole, c);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // Columns start ticked, and a column without a key in the file reads as "1", so a newly
        // added column shows in the report until it is unticked.
        bool ticked = true;
        if (exists)
            ticked = ini.value(FormIni::ReportColSection(gridName_), QString::number(c), QStringLiteral("1"))
                         .startsWith(QLatin1Char('1'));
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
    filling_ = false;
    changed_ = false;
}

void FrmSprRPTCol::save()
{
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < List1->count(); ++i) {
        const QListWidgetItem* it = List1->item(i);
        // Keyed by the stored grid column, as SetParam() reads it. Columns hidden at the time are
        // not in the list and pass no key.
        values.append({QString::number(it->data(Qt::UserRole).toInt()),
                       it->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0")});
    }
    FormIni::WriteKeys(formName_, QString(), FormIni::ReportColSection(gridName_), values);
    ShowInfoMsg(QStringLiteral("저장을 완료하였습니다."));
    // Cleared before done(), so mayClose() has nothing left to ask about.
    changed_ = false;
    done(QDialog::Accepted);
}

// The question is whether to close without saving, so only a yes lets the dialog go.
bool FrmSprRPTCol::mayClose()
{
    if (!changed_) return true;
    return AskYesNo(QStringLiteral("수정된 내용이 저장되지 않았습니다. 그래도, 닫으시겠습니까?"), {}, false) == seam::kResYes;
}

void FrmSprRPTCol::reject()
{
    if (mayClose()) QDialog::reject();
}

// Decides here without calling QDialog::closeEvent(), which would go through reject() and ask a
// second time.
void FrmSprRPTCol::closeEvent(QCloseEvent* e)
{
    if (mayClose()) e->accept();
    else e->ignore();
}
