// Placeholder until the tools are built: every command reports that it is not available.
#include "toolcommands.h"

void LoadMainBG(QMdiArea*) {}
void ReDrawMainBG(QMdiArea*) {}
void FreeMainBG(QMdiArea*) {}
void SetMainBackground(int, QMdiArea*) {}
bool ExecBackUp(int, bool, const QString&, const QString&) { return false; }
bool ExecBackUpAuto(const QString&, const QString&) { return true; }
bool GoReInst(const QString&, const QString&) { return false; }
void GoHomePage() {}
void GoRemoteSupport() {}
void ShowNetworkSetup(QWidget*) {}
QString MapNetworkDrive(const QString&, const QString&, const QString&, bool) { return {}; }
bool CancelDriveConnection(const QString&) { return false; }
