// Start-up and shut-down: the single-instance refusal, the database folder for
// the client/server mode, the connection and its schema check, the caches,
// the login window; and the teardown at exit.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QLockFile;

// What start-up does for the higher layers that the shell does not link:
// the application fills these before StartApp.
struct StartupHooks {
    // Makes the one print-preview object and gives it the settings name.
    std::function<void(const QString& sAppName)> createPreview;
    // Releases it (unloading the preview and print windows).
    std::function<void()> releasePreview;
    // Turns the grid colour theme on and the subtotal style to 1.
    std::function<void()> setGridStyle;
    // Registers the forms of the subsystems (called once before the login).
    std::function<void()> registerForms;
};
StartupHooks& startupHooks();

// The single-instance guard: a lock file in the user's runtime folder.
// Returns nullptr when another instance holds it.
QLockFile* AcquireSingleInstance(const QString& sLockDir = {});

// The program's use, printed for --help (or -h) before anything starts.
QString ProgramUsageText();
// Whether the command line asks for the use (a folder named after --home aside).
bool AskedForUsage(const QStringList& args);
// What is wrong with the command line (an option neither ours nor the window
// system's, --home without its folder), in Korean; empty when nothing is.
QString ProgramArgsError(const QStringList& args);

// Main: instance check, settings name, StartApp, then the event loop.
// Returns the process exit code.
int RunMain(const QStringList& args);
// Sets the default database file, runs InitApp and shows the login window.
// False when start-up failed (the program then ends at once).
bool StartApp();
bool InitApp();
void DestroyApp();
// Closes every form but the one named; false when a form refused to close
// (the forms after it are left open).
bool UnloadFormsExcept(const QString& sKeepName);
void SetDBPath(const QString& sPath);

// Ends the program: leaves the event loop (when one runs) with the code.
void EndProgram(int nCode);
// Whether EndProgram was called in this run (tests), and a reset.
bool ProgramEndRequested();
int ProgramEndCode();
void ResetProgramEnd();

// The text of the box shown when the server of a client cannot be found.
QString ServerNotFoundText();
// The text of the box shown when the program folder holds no database
// folder: where it was looked for and how the installation is made.
QString NoDatabaseText(const QString& sFolder);
