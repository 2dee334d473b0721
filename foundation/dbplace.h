// Where the program's database lives and what opened it: the installation
// above its folder, whether its folder can be written (the engine's journal
// goes there), and the key the connection opened it with.
#pragma once

#include <QString>

// Who is refused a database folder it cannot write: the program at its start,
// or a command of the admin tool that saves.
enum class DatabaseWriter { ProgramStart, AdminCommand };
// The database's folder cannot be written (the engine makes its rollback
// journal there for every save): the folder, the cause met (with the folder's
// owner) and what to do; "" when it can be written. Start-up refuses such a
// folder, and so do the admin tool's commands that save.
QString UnwritableDatabaseFolderText(const QString& sFile, DatabaseWriter who = DatabaseWriter::ProgramStart);
// A journal left beside the file by a save cut off (a crash, a kill) that the
// engine cannot roll back, the folder being unwritable: the folder, the cause
// and what to do; "" when the engine's fault (code) is no I/O, read-only or
// cannot-open fault, there is no journal or the folder can be written.
QString StuckJournalText(const QString& sFile, int code);
// A server's database file (a client's, or one reached through a drive of
// this PC) whose install.ini, holding its key, is there but cannot be read or
// names no key: the file, the cause met (the system's, with the account and
// the file's owner) and what to do; "" otherwise.
QString UnreadableServerSettingsText(const QString& sFile);
// Whether the program folder above a database file's DBS holds an
// installation (its install.ini): a database missing there was lost.
bool InstallationOfDatabaseExists(const QString& sFile);
// The key the one connection (DBConnect) opened its file with; empty with
// no connection. A copy of the database (a backup) is written with this key
// beside it, whichever install.ini key it came from (a client's server's).
QString ConnectedDatabaseKey();
