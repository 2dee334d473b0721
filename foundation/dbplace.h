// Where the program's database lives and what opened it: the installation
// above its folder, whether its folder can be written (the engine's journal
// goes there), and the key the connection opened it with.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/stat.h>

// Who is refused a database folder it cannot write: the program at its start,
// or a command of the admin tool that saves.
enum class DatabaseWriter { ProgramStart, AdminCommand };
// The database's folder cannot be written (the engine makes its rollback
// journal there for every save): the folder, the cause met (with the folder's
// owner) and what to do; "" when it can be written. Start-up refuses such a
// folder, and so do the admin tool's commands that save.
QString UnwritableDatabaseFolderText(const QString& sFile, DatabaseWriter who = DatabaseWriter::ProgramStart);
// Why this account cannot make files in a folder that is there: the cause
// met (this account and the folder's owner, or a read-only disk) on one line,
// what to do before trying again on the next; "" when it can (or the folder
// is not there). The one text of a folder the program or the tool cannot write.
QString FolderWriteFaultText(const QString& sFolder, DatabaseWriter who);
// A journal left beside the file by a save cut off (a crash, a kill) in a
// folder this account cannot write: what became of the cut save (rolled back
// in the file as the engine opened it, the journal staying, when the engine
// could not delete it; else not rolled back), the folder, the cause and what
// to do; "" when the engine's fault (code, extended) is no I/O, read-only or
// cannot-open fault, there is no journal or the folder can be written.
QString StuckJournalText(const QString& sFile, int code);
// The installation settings of a database file's installation (install.ini
// in the folder above its DBS/, holding the database's key; a client's
// server's, or this program folder's) give no key: the file there but
// unreadable (the system's cause; for a refused read the account and the
// file's owner), or lost or without its DBPassword line while the database
// is there; or something else than a file at its name (a pipe, a folder, a
// link to a device), database or not. The file, the cause met and what to do
// (a lost key comes back from the key file of a backup made from that
// database); "" otherwise. A file of another account that this one may not
// read is never to be opened up to it: the text names its owner and the
// command as that account (`args`, the admin command's words, run again;
// the program started), "sudo -u OWNER ... --home DIR ...".
QString InstallSettingsFaultText(const QString& sFile, DatabaseWriter who = DatabaseWriter::ProgramStart,
                                 const QStringList& args = {});
// install.ini as one open met it in the program folder (held open by the
// caller, folderFd): the name opened as itself without following a link
// (O_PATH|O_NOFOLLOW), its kind and owner by fstat of that descriptor, a
// file's bytes read through it. Every fault said of it is of that one file.
struct InstallSettingsLook {
    int err = 0;        // the open's or read's errno (ELOOP: a link there)
    bool seen = false;  // st is what stood at the name
    struct stat st {};
    QByteArray bytes;
};
InstallSettingsLook LookAtInstallSettings(int folderFd);
// The admin tool's InstallSettingsFaultText of this program folder's own
// database (sFile), said of that one look: a link met there is said as a
// link, whatever it leads to, never with a copy, chmod or command about it;
// databaseThere: the database as the caller saw it without following a link.
// A client's server's folder is said as the text above says it.
QString InstallSettingsFaultText(const QString& sFile, const InstallSettingsLook& look, bool databaseThere, DatabaseWriter who,
                                 const QStringList& args);
// Whether the program folder above a database file's DBS holds an
// installation (its install.ini): a database missing there was lost.
bool InstallationOfDatabaseExists(const QString& sFile);
// The key the one connection (DBConnect) opened its file with; empty with
// no connection. A copy of the database (a backup) is written with this key
// beside it, whichever install.ini key it came from (a client's server's).
QString ConnectedDatabaseKey();
