// The commands of tovan_insa_admin, apart from the process entry point.
#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// Runs one command line (without the program name) on the program folder
// already chosen. Returns the process exit code: 0 success, 1 failure (the
// reason written to err).
int RunAdminCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err);
