// tovan_insa: binds the platform, resolves the program folder, hooks the
// subsystems into start-up and runs the program.
#include "heldinput.h"
#include "popnotice.h"
#include "programfolder.h"
#include "seams.h"
#include "sqlitedb.h"
#include "startup.h"
#include "toolcommands.h"
#include "waitcursor.h"

#include "attendanceforms.h"
#include "basedataforms.h"
#include "copyprogress.h"
#include "formsetup.h"
#include "fppreview.h"
#include "fuelforms.h"
#include "personnelforms.h"
#include "printhooks.h"
#include "repairforms.h"
#include "spreadmenu.h"
#include "spreadservices.h"
#include "sagoforms.h"
#include "vehicleforms.h"
#include "statisticsforms.h"

#include <QApplication>
#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    // The use is printed before any window system is asked for.
    QStringList args;
    for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
    if (AskedForUsage(args)) {
        const QByteArray text = ProgramUsageText().toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // A mistyped option is said before any window or folder is touched.
    if (const QString wrong = ProgramArgsError(args); !wrong.isEmpty()) {
        const QByteArray text = (wrong + QLatin1Char('\n') + ProgramUsageText()).toUtf8();
        std::fwrite(text.constData(), 1, size_t(text.size()), stderr);
        return 1;
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("tovan_insa"));
    InstallControlStyle();

    seam::bindProduction();
    seam::useKoreanLanguage();
    BindProductionNotice();
    BindProductionNetwork();
    ProgramFolder::setPath(ProgramFolder::resolve(QApplication::arguments()));

    // A save waiting on another PC shows the wait cursor.
    dbBusyHooks().waitCursor = [](bool on) {
        static std::optional<WaitCursor> busy;
        if (on) busy.emplace();
        else busy.reset();
    };
    // Its question over the held input: answered only once the user has seen it.
    dbBusyHooks().askRetry = AskWhileHeld;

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
        RegisterStatisticsForms();
        RegisterAccidentForms();
        RegisterAttendanceForms();
        RegisterRepairForms();
        RegisterFuelForms();
    };

    return RunMain(QApplication::arguments());
}
