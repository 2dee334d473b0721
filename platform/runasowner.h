// Root at work on a program folder another account owns: the admin tool does
// its work as that account, the program does not start. What the process does
// there is then never more than that account could do itself, whatever links
// it planted or swaps meanwhile (the kernel holds it to the account's rights),
// and nothing it makes is left root's.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/types.h>

namespace RunAsOwner {

// Run by root (else nothing is done): finds the installation's owner (the
// program folder's; in a folder of root's, the account that owns its DBS/ or
// Backup/), refusing a link or folder on the way owned by an account other
// than root that leads to another account's (naming it, whose it is and where
// it leads, and that its account removes the link or the folder is moved out;
// no command, as one run through that path would meet it again); in the
// owner's own folder gives back to it a DBS/ or Backup/ root made there
// earlier and root's files directly in them and install.ini, then becomes
// that account for good (groups, gid, uid) before any file of the
// installation is opened. Root's own installation stays root's work. "" when
// the work may go on; else the Korean refusal naming the owner and the
// command to run (`program` with `args`, "sudo -u OWNER program --home DIR args").
// A fault of the disk met on the way (`diskFault`, given the place and the
// errno: its text, "" for an errno that is none) is said by it, never as a
// folder name to check.
QString BecomeOwner(const QString& folder, const QString& program, const QStringList& args,
                    const std::function<QString(const QString& at, int err)>& diskFault = {});

// The program folder as BecomeOwner's walk reached it and judged its owner,
// held from that walk (O_PATH, the caller's to close; taken once), so that
// the work is done in the folder judged whatever its name leads to since.
// fd -1 where the walk reached no folder there: `missing` where nothing was
// at its name (a folder made later is made anew, and a link met there is
// one put there since); both unset where BecomeOwner did not walk (not root).
struct DecidedFolder {
    int fd = -1;
    bool missing = false;
};
DecidedFolder TakeDecidedFolder();

// The program's check at its start, run by root: "" on root's own folder, else
// the Korean refusal naming the owner and "sudo -u OWNER program --home DIR".
QString RootRefusal(const QString& folder, const QString& program);

// The same check for the server's program folder a client opens its database
// in: root's engine there would follow what that folder's owner planted.
QString RootServerRefusal(const QString& serverFolder, const QString& program);

// The account BecomeOwner made this process ("" when it did not change).
QString WorkingForRootAs();

// The account's name, or "사용자 번호 N" where the system has none.
QString AccountName(uid_t uid);

// "sudo -u ACCOUNT program --home DIR args", each word as a shell takes it
// (an account without a name as '#N').
QString SudoCommand(uid_t account, const QString& program, const QString& folder, const QStringList& args);

// A link on the way to path (its last name too), of an account other than
// root, that leads to a file or folder another account owns (a link this
// account cannot follow to the end: to the folder it stops at). Work there
// would reach, and a text about it would name, that other account's file as
// the installation's. Asked as this process (after BecomeOwner: the owner).
struct ForeignLink {
    QString link, to;
    uid_t linkOwner = 0, toOwner = 0;
};
std::optional<ForeignLink> LinkToAnotherAccount(const QString& path);

// The Korean refusal of such a link on the way to `path`, `what` it is ("설치
// 설정 파일(install.ini)", "백업 파일" ...): the link, who made it, where it
// leads and whose that is, that nothing of that file is to be copied, moved
// or opened up, and what to do (`copy`: name another copy; else the link's
// account removes it and puts the installation's own there, then runs the
// command again, or with `program` starts the program again). "" when none.
QString LinkToAnotherAccountText(const QString& path, const QString& what, bool copy, bool program = false);

// The same, or where the walk to path met a fault of the disk (an I/O
// error at the open of a name on the way, DiskFaultCause), its refusal
// naming path and where the fault was met: a look that stops there is no
// look, and the work goes no further. "" when neither.
QString LinkOrDiskFaultText(const QString& path, const QString& what, bool copy);

// A walk to path, `what` it is, stopped by err at `at` (the walk's errno
// and place): the refusal where err is a fault of the disk, naming path and
// `at` where that is another place; "" for any other errno.
QString WalkFaultText(const QString& path, const QString& what, int err, const QString& at);

// The same for a link met at an open, after the file was checked: that
// text where the link still leads to another account's, else one naming
// the link at the place (gone since, or of one account), with no copy,
// chmod, cp or sudo advice about it.
QString LinkAtOpenText(const QString& path, const QString& what, bool copy);

// A file reached as LinkToAnotherAccount walks to it (each name opened with
// O_PATH|O_NOFOLLOW, each link read and judged): the walk's own descriptor
// of what it reached, so that what is read is the file judged (reopened
// through /proc/self/fd/N), whatever the path names a moment later.
struct Walked {
    int fd = -1;           // O_PATH, the caller's to close; -1: not reached
    struct stat st {};     // its kind, owner and mode, by fstat on fd
    QString real;          // its path with links replaced by where they lead
    bool viaLink = false;  // a link was on the way (its last name too)
    int err = 0;           // why it was not reached (ENOENT: nothing there)
    QString errAt;         // where the walk met err (links replaced by where they lead)
    QString linkText;      // a link to another account's met on the way: its refusal
};
Walked WalkTo(const QString& path, const QString& what, bool copy);

// The same for the installation's own files in `folder` (install.ini, DBS/,
// the database and its journal, Backup/), the first such link found: the
// admin tool's refusal and the program's at its start, before any is opened.
// A fault of the disk met on the way to one of them is never taken for no
// link there: the admin tool's look stops at it, said by `diskFault` when
// given (as for BecomeOwner), else by LinkOrDiskFaultText; the program's says
// that at its own opens.
QString InstallationLinkText(const QString& folder, bool program = false,
                             const std::function<QString(const QString& at, int err)>& diskFault = {});

// Whether the account may read the file, by the modes on the way to it and
// its own (for what a text tells; access control lists aside).
bool AccountCanRead(uid_t account, const QString& path);

}  // namespace RunAsOwner
