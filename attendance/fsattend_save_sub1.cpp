/*
 * Collects a period, a driver and a target workplace and passes them to
 * attend::ChangeDriverWorkplace, which does the update and returns a row count. The constructor
 * builds the boxes and sets the period with ToDay(); btnSave_Click then runs its checks, the
 * question and the change in that order. The dialog is accepted only after a change that ran, so a
 * refused or failed attempt leaves it open.
 */
#include "fsattend_save_sub1.h"

#include "attenddata.h"
#include "formsetup.h"
#include "globals.h"
#include "msgbox.h"
#include "ucfindbox.h"
#include "znterm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

FSAttend_save_sub1::FSAttend_save_sub1(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FSAttend_save_sub1"));
    setWindowTitle(QStringLiteral("근무지 변경"));
    setWindowFlags(windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    hmDate = new ZnTerm(this);
    ufDriv = new ucFindBox(this);
    ufDriv->setObjectName(QStringLiteral("ufDriv"));
    ufDriv->SetFindType(ucFindBox::ftEmployee);
    ufDriv->SetIMEMode(10);
    cmbAreaPart = new QComboBox(this);
    cmbAreaPart->setObjectName(QStringLiteral("cmbAreaPart"));
    btnSave = new QPushButton(QStringLiteral("변경"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    auto* g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("변경기간:"), this), 0, 0);
    g->addWidget(hmDate, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("기사명:"), this), 1, 0);
    g->addWidget(ufDriv, 1, 1);
    g->addWidget(new QLabel(QStringLiteral("변경 근무지:"), this), 2, 0);
    g->addWidget(cmbAreaPart, 2, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnSave);
    buttons->addWidget(btnClose);
    g->addLayout(buttons, 3, 0, 1, 2);
    // Rows as high as their boxes, and the dialog as large as its rows.
    for (QWidget* w : {static_cast<QWidget*>(hmDate), static_cast<QWidget*>(ufDriv), static_cast<QWidget*>(cmbAreaPart)})
        w->setSizePolicy(w->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
    g->setSizeConstraint(QLayout::SetFixedSize);
    StyleForm(this, true, false);
    FillOfficeCombo(cmbAreaPart, -1, false);
    hmDate->ToDay();
    connect(btnSave, &QPushButton::clicked, this, [this] { btnSave_Click(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

bool FSAttend_save_sub1::btnSave_Click()
{
    // The driver's code is tested, not the text in the box: as the message says, a typed name
    // counts only after Enter.
    if (ufDriv->code().isEmpty()) {
        ShowInfoMsg(QStringLiteral("기사명을 입력해 주세요.(기사명 입력후 엔터를 쳐야 합니다.)"));
        ufDriv->setFocus();
        return false;
    }
    // Without a selection currentData() would be invalid and toLongLong() would turn it into
    // workplace 0.
    if (cmbAreaPart->currentIndex() < 0) {
        ShowInfoMsg(QStringLiteral("변경할 근무지를 선택해주세요."));
        cmbAreaPart->setFocus();
        return false;
    }
    if (AskYesNo(QStringLiteral("정말 근무지를 변경하시겠습니까?"), QString(), false) != 6) return false;
    qint64 n = -1;
    {
        // The inner block ends DbSaving before the result message opens, so it does not last while
        // the user reads.
        const DbSaving saving;
        n = attend::ChangeDriverWorkplace(ufDriv->code(), hmDate->Text1(), hmDate->Text2(),
                                          cmbAreaPart->currentData().toLongLong());
    }
    // Not changed (its box has said why): no count, and the dialog stays with its choices.
    if (n < 0) return false;
    // Zero changed rows is still a completed run: the message says 0건 and the dialog closes.
    ShowInfoMsg(QString::number(qMax<qint64>(0, n)) + QStringLiteral("건의 자료가 변경되었습니다."));
    accept();
    return true;
}
