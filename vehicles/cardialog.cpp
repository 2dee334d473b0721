/*
 * Creates the vehicle record dialog by its registered name, prepares it and runs it modally,
 * returning false from each step that fails before the run.
 */
#include "cardialog.h"

#include "formhelpers.h"
#include "lookup.h"
#include "msgbox.h"
#include "seams.h"

#include <QCheckBox>
#include <QDialog>

namespace vehicles {

QString NoCarDialogText() { return QStringLiteral("차량정보 입력 화면을 열 수 없습니다."); }

bool OpenCarDialog(int mode, QObject* caller, const QString& param, QWidget* anchor, bool bSayMissing)
{
    std::unique_ptr<IRecordDialog> dlg = CreateRecordDialog(QStringLiteral("FBCar_save"));
    if (!dlg || !dlg->dialog()) {
        if (bSayMissing) ShowInfoMsg(NoCarDialogText());
        return false;
    }
    // A refused mode returns without a message from here, whatever bSayMissing says.
    if (!dlg->SetFormMode(mode, caller, param)) return false;
    // A dialog without this box is still shown.
    if (mode == 1)
        if (auto* chk = dlg->dialog()->findChild<QCheckBox*>(QStringLiteral("chkContinueAdd"))) chk->setVisible(true);
    MoveFormNearControl(dlg->dialog(), anchor, ppCenterH, ppBelow, 0, 0);
    seam::modal().exec(dlg->dialog());
    return true;
}

}  // namespace vehicles
