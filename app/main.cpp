// tovan_insa: binds the platform, resolves the program folder, hooks the
// subsystems into start-up and runs the program.
#include "popnotice.h"
#include "programfolder.h"
#include "seams.h"
#include "startup.h"
#include "toolcommands.h"

#include "basedataforms.h"
#include "copyprogress.h"
#include "fppreview.h"
#include "personnelforms.h"
#include "printhooks.h"
#include "repairforms.h"
#include "spreadmenu.h"
#include "spreadservices.h"
#include "vehicleforms.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovan_insa"));

    seam::bindProduction();
    BindProductionNotice();
    BindProductionNetwork();
    ProgramFolder::setPath(ProgramFolder::resolve(QApplication::arguments()));

    StartupHooks& hooks = startupHooks();
    InstallCopyProgressWindow();
    RegisterPrintHooks();
    hooks.createPreview = [](const QString&) { CreateGlobalPreview(); };
    hooks.releasePreview = [] { ReleaseGlobalPreview(); };
    RegisterGridServices();
    hooks.setGridStyle = [] {
        g_bColorStyle = true;
        g_nSubTotalStyle = 1;
    };
    hooks.registerForms = [] {
        RegisterBaseDataForms();
        RegisterPersonnelForms();
        RegisterVehicleForms();
        RegisterRepairForms();
    };

    return RunMain(QApplication::arguments());
}
