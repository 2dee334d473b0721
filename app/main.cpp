// tovan_insa: binds the platform, resolves the program folder, hooks the
// subsystems into start-up and runs the program.
#include "popnotice.h"
#include "programfolder.h"
#include "seams.h"
#include "startup.h"
#include "toolcommands.h"

#if __has_include("fppreview.h") && __has_include("printhooks.h")
#include "fppreview.h"
#include "printhooks.h"
#define TOVAN_HAVE_PRINT 1
#endif
#if __has_include("spreadservices.h") && __has_include("spreadmenu.h")
#include "spreadmenu.h"
#include "spreadservices.h"
#define TOVAN_HAVE_GRID 1
#endif
#if __has_include("basedataforms.h")
#include "basedataforms.h"
#define TOVAN_HAVE_BASEDATA 1
#endif
#if __has_include("personnelforms.h")
#include "personnelforms.h"
#define TOVAN_HAVE_PERSONNEL 1
#endif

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
#ifdef TOVAN_HAVE_PRINT
    RegisterPrintHooks();
    hooks.createPreview = [](const QString&) { CreateGlobalPreview(); };
    hooks.releasePreview = [] { ReleaseGlobalPreview(); };
#endif
#ifdef TOVAN_HAVE_GRID
    RegisterGridServices();
    hooks.setGridStyle = [] {
        g_bColorStyle = true;
        g_nSubTotalStyle = 1;
    };
#endif
    hooks.registerForms = [] {
#ifdef TOVAN_HAVE_BASEDATA
        RegisterBaseDataForms();
#endif
#ifdef TOVAN_HAVE_PERSONNEL
        RegisterPersonnelForms();
#endif
    };

    return RunMain(QApplication::arguments());
}
