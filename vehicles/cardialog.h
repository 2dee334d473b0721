// Opening the vehicle dialog FBCar_save, which the lookups' record-dialog
// registry supplies, from the vehicle list and the vehicle picker.
#pragma once

#include <QString>

class QObject;
class QWidget;

namespace vehicles {

// Loads FBCar_save, puts it into mode (1 add, 2 edit) with caller as the form
// called back (SyncUpdateDCar) and param as preset or key, makes continued
// entry available for adds, places it centred below anchor and runs it
// modally. Without a registered dialog it says so and does nothing else.
// False when the dialog was not shown.
// bSayMissing false: nothing is said when no dialog is registered.
bool OpenCarDialog(int mode, QObject* caller, const QString& param, QWidget* anchor, bool bSayMissing = true);

// The message shown when no vehicle dialog is available.
QString NoCarDialogText();

}  // namespace vehicles
