// The commands of tovan_insa_admin, apart from the process entry point.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <optional>

// Asks for a secret at the terminal with the prompt given, without showing
// what is typed; none when nothing could be read.
using SecretPrompt = std::function<std::optional<QString>(const QString& prompt)>;

// Runs one command line (without the program name) on the program folder
// already chosen. Returns the process exit code: 0 success, 1 failure (the
// reason written to err). With a prompt (standard input is a terminal) a new
// password is asked twice through it; without, it is one line of in.
int RunAdminCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err,
                    const SecretPrompt& prompt = {});

// A fault of the disk met opening `at` (the program folder, one of the
// installation's files or folders, or a folder on the way to them): said as
// the disk's, naming it by its own path; "" for an errno that is none.
QString InstallationDiskFaultText(const QString& at, int err);
