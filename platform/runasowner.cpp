#include "runasowner.h"

#include "diskfault.h"
#include "programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace RunAsOwner {
namespace {

QString& workingAs()
{
    static QString name;
    return name;
}

struct Decided {
    int fd = -1;
    bool missing = false;
};
Decided& decided()
{
    static Decided held;
    return held;
}

class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
    Fd& operator=(Fd&& o) noexcept
    {
        if (this != &o) {
            reset();
            fd_ = std::exchange(o.fd_, -1);
        }
        return *this;
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }
    void reset()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_ = -1;
};

// What the walk reached: a file held open (O_PATH), never followed by the
// system, with the path it stands for (links replaced by where they lead).
struct Place {
    Fd fd;
    struct stat st {};
    QString path;
    // The rest of the path does not exist: fd is the nearest folder above it.
    bool missing = false;
};

// A step from what one account owns into what another owns: whoever owns the
// first can change where it leads (the link, the names in the folder).
struct Unsafe {
    bool link = false;
    QString from, to;
    uid_t fromUid = 0, toUid = 0;
};

struct Fault {
    int err = 0;
    QString at;
    std::optional<Unsafe> unsafe;
    // In root's folder, DBS/ and Backup/ of two accounts.
    uid_t dbsUid = 0, backupUid = 0;
};

// Root may lead anywhere; any other account only to what it owns itself (an
// unsafe path transition, as systemd-tmpfiles calls it).
bool unsafeStep(const struct stat& from, const struct stat& to) { return from.st_uid != 0 && from.st_uid != to.st_uid; }

QString below(const QString& dir, const QString& name) { return (dir == QLatin1String("/") ? QString() : dir) + QLatin1Char('/') + name; }

QString above(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

bool atRoot(Place* p, Fault* f)
{
    p->fd = Fd(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (p->fd.get() < 0 || ::fstat(p->fd.get(), &p->st) != 0) {
        f->err = errno;
        f->at = QStringLiteral("/");
        return false;
    }
    p->path = QStringLiteral("/");
    p->missing = false;
    return true;
}

bool copyOf(const Place& from, Place* to, Fault* f)
{
    to->fd = Fd(::fcntl(from.fd.get(), F_DUPFD_CLOEXEC, 0));
    if (to->fd.get() < 0) {
        f->err = errno;
        f->at = from.path;
        return false;
    }
    to->st = from.st;
    to->path = from.path;
    to->missing = from.missing;
    return true;
}

// What a walk refuses: every unsafe step (root's walk), or only a link of
// an account other than root that leads to what another account owns (any
// account's: a link it cannot follow to the end is judged by the folder it
// stops at).
enum class Rule { Root, Links };

// A link leading where `led` reached, judged: a kind of file another
// account's link may lead to (a device, a pipe is said as what it is).
bool linkTarget(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// Goes down `names` from `at` one name at a time (openat, O_NOFOLLOW), each
// link read and what it leads to walked the same way, refusing an unsafe step.
bool walk(Place& at, const QStringList& names, int* links, Fault* f, Rule rule = Rule::Root)
{
    for (const QString& name : names) {
        if (name.isEmpty() || name == QLatin1String(".")) continue;
        const QString next = name == QLatin1String("..") ? above(at.path) : below(at.path, name);
        if (at.missing) {
            at.path = next;
            continue;
        }
        if (!S_ISDIR(at.st.st_mode)) {
            f->err = ENOTDIR;
            f->at = at.path;
            return false;
        }
        Fd fd(::openat(at.fd.get(), QFile::encodeName(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        if (fd.get() < 0) {
            if (errno != ENOENT) {
                f->err = errno;
                f->at = next;
                return false;
            }
            at.missing = true;
            at.path = next;
            continue;
        }
        struct stat st {};
        if (::fstat(fd.get(), &st) != 0) {
            f->err = errno;
            f->at = next;
            return false;
        }
        if (rule == Rule::Root && unsafeStep(at.st, st)) {
            f->unsafe = Unsafe{false, at.path, next, at.st.st_uid, st.st_uid};
            return false;
        }
        if (!S_ISLNK(st.st_mode)) {
            at.fd = std::move(fd);
            at.st = st;
            at.path = next;
            continue;
        }
        if (++*links > 40) {
            f->err = ELOOP;
            f->at = next;
            return false;
        }
        QByteArray target(PATH_MAX, '\0');
        const ssize_t n = ::readlinkat(fd.get(), "", target.data(), size_t(target.size()));
        if (n < 0) {
            f->err = errno;
            f->at = next;
            return false;
        }
        target.truncate(n);
        Place led;
        if (!(target.startsWith('/') ? atRoot(&led, f) : copyOf(at, &led, f))) return false;
        if (!walk(led, QFile::decodeName(target).split(QLatin1Char('/')), links, f, rule)) {
            // Where this account may not follow it: another account's folder it stops at.
            if (rule == Rule::Links && !f->unsafe && f->err == EACCES && led.fd.get() >= 0 && unsafeStep(st, led.st)) {
                const QString to = QDir::cleanPath(target.startsWith('/') ? QFile::decodeName(target)
                                                                          : below(at.path, QFile::decodeName(target)));
                f->unsafe = Unsafe{true, next, to, st.st_uid, led.st.st_uid};
            }
            return false;
        }
        // The link against what it leads to (the folder above, where that is missing).
        if (unsafeStep(st, led.st) && (rule == Rule::Root || led.missing || linkTarget(led.st))) {
            f->unsafe = Unsafe{true, next, led.path, st.st_uid, led.st.st_uid};
            return false;
        }
        at = std::move(led);
    }
    return true;
}

// The installation's owner: the program folder's (a folder not made yet: the
// nearest one above it), or, in a folder of root's, the account that owns its
// DBS/ or Backup/ (root working there would work in that account's folder).
struct Found {
    Place folder;
    uid_t uid = 0;
    gid_t gid = 0;
};

bool findOwner(const QString& folderPath, Found* found, Fault* f)
{
    if (!atRoot(&found->folder, f)) return false;
    int links = 0;
    if (!walk(found->folder, QDir::cleanPath(QDir(folderPath).absolutePath()).split(QLatin1Char('/')), &links, f))
        return false;
    const Place& folder = found->folder;
    found->uid = folder.st.st_uid;
    found->gid = folder.st.st_gid;
    if (found->uid != 0 || folder.missing || !S_ISDIR(folder.st.st_mode)) return true;
    for (const char* name : {"DBS", "Backup"}) {
        Place sub;
        int subLinks = 0;
        if (!copyOf(folder, &sub, f) || !walk(sub, {QLatin1String(name)}, &subLinks, f)) return false;
        if (sub.missing || sub.st.st_uid == 0) continue;
        if (found->uid != 0 && found->uid != sub.st.st_uid) {
            f->dbsUid = found->uid;
            f->backupUid = sub.st.st_uid;
            return false;
        }
        found->uid = sub.st.st_uid;
        found->gid = sub.st.st_gid;
    }
    return true;
}

struct Words {
    QString notDone;  // "명령을 실행하지 않았습니다."
    QString run;      // "실행하세요" / "시작하세요"
};

Words wordsFor(bool program)
{
    return program ? Words{QStringLiteral("프로그램을 시작하지 않았습니다."), QStringLiteral("시작하세요")}
                   : Words{QStringLiteral("명령을 실행하지 않았습니다."), QStringLiteral("실행하세요")};
}

QString systemCause(int err)
{
    switch (err) {
    case ENOTDIR: return QStringLiteral("폴더가 아니라 파일입니다.");
    case ELOOP: return QStringLiteral("링크가 너무 여러 번 이어집니다 (링크가 서로를 가리킵니다).");
    case EACCES:
    case EPERM: return QStringLiteral("root에게도 들어갈 권한이 없습니다 (네트워크 디스크라면 그 서버의 설정을 확인하세요).");
    case EIO: return QStringLiteral("디스크 오류(입출력 오류)가 났습니다. 디스크를 확인하세요.");
    case ENAMETOOLONG: return QStringLiteral("경로가 너무 깁니다.");
    default: return QStringLiteral("오류 번호 %1").arg(err);
    }
}

QString faultText(const Fault& f, const QString& folder, bool isProgram)
{
    const Words w = wordsFor(isProgram);
    if (f.unsafe) {
        const Unsafe& u = *f.unsafe;
        const QString owner = AccountName(u.fromUid), holder = AccountName(u.toUid);
        const QString head =
            (u.link ? QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것을 가리키는 링크가 있어 root로는 일하지 않습니다: ")
                    : QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것으로 이어지는 폴더가 있어 root로는 일하지 않습니다: "))
            + folder + QLatin1Char('\n') + (u.link ? QStringLiteral("링크: ") + u.from + QStringLiteral(" (만든 계정: ")
                                                   : QStringLiteral("폴더: ") + u.from + QStringLiteral(" (주인: "))
            + owner + QStringLiteral(")\n이어지는 곳: ") + u.to + QStringLiteral(" (주인: ") + holder + QStringLiteral(")\n")
            + QStringLiteral("root로 일하면 %1 계정이 그 %2 바꾸어 root에게 다른 계정의 파일을 바꾸게 할 수 있습니다. ")
                  .arg(owner, u.link ? QStringLiteral("링크를") : QStringLiteral("폴더 안의 이름을"))
            + w.notDone + QLatin1Char('\n');
        // No command here: one run as either account through that path meets
        // the same link or folder (its owner's run is refused there too).
        if (u.link)
            return head
                   + QStringLiteral("%1 계정이 그 링크를 지우게 하고(링크가 이어지는 곳은 그대로 두고), "
                                    "다른 계정의 것으로 이어지는 링크를 거치지 않는 프로그램 폴더를 --home에 적어 다시 %2.")
                         .arg(owner, w.run);
        return head
               + QStringLiteral("%1 계정의 프로그램 폴더를 %2 계정의 폴더 밖(다른 계정의 폴더를 거치지 않는 곳)으로 옮긴 뒤, "
                                "그 폴더를 --home에 적어 다시 %3.")
                     .arg(holder, owner, w.run);
    }
    if (f.dbsUid != f.backupUid)
        return QStringLiteral("root의 프로그램 폴더 안의 DBS/와 Backup/이 서로 다른 계정의 것이어서, 어느 계정으로 일할지 정할 수 없습니다: ")
               + folder + QLatin1Char('\n') + QStringLiteral("DBS/의 주인: ") + AccountName(f.dbsUid)
               + QStringLiteral(", Backup/의 주인: ") + AccountName(f.backupUid) + QLatin1Char('\n') + w.notDone
               + QStringLiteral(" 두 폴더를 이 설치를 쓰는 한 계정의 것으로 맞춘 뒤 다시 ") + w.run + QLatin1Char('.');
    return QStringLiteral("프로그램 폴더를 찾을 수 없습니다: ") + folder + QLatin1Char('\n') + f.at + QStringLiteral(": ")
           + systemCause(f.err) + QLatin1Char('\n') + w.notDone + QStringLiteral(" 폴더 이름을 확인한 뒤 다시 ") + w.run
           + QLatin1Char('.');
}

struct Account {
    bool known = false;
    QByteArray name;
    gid_t gid = 0;
};

Account accountOf(uid_t uid)
{
    struct passwd pw {};
    struct passwd* found = nullptr;
    std::vector<char> buf(16384);
    if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) != 0 || !found) return {};
    return {true, QByteArray(pw.pw_name), pw.pw_gid};
}

// Given back to the owner: root's own file, regular and of one name only (a
// hard link of a file of root's elsewhere stays as it is), never through a link.
QString giveFile(int dirFd, const QString& dirPath, const QByteArray& name, uid_t uid, gid_t gid, const Words& w,
                 const QString& command)
{
    Fd fd(::openat(dirFd, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != 0 || st.st_nlink != 1) return {};
    if (::fchownat(fd.get(), "", uid, gid, AT_EMPTY_PATH) == 0) return {};
    const int why = errno;
    const QString owner = AccountName(uid);
    return QStringLiteral("root가 만든 파일을 이 설치의 주인 계정(%1)에게 돌려줄 수 없습니다: ").arg(owner) + below(dirPath, QFile::decodeName(name))
           + QLatin1Char('\n')
           + (why == EPERM || why == EINVAL || why == EROFS ? QStringLiteral("이 디스크에서는 root도 파일의 주인을 바꿀 수 없습니다.")
                                                            : systemCause(why))
           + QLatin1Char('\n') + w.notDone
           + QStringLiteral(" %1 계정으로 그 파일을 복사해 원래 이름으로 바꾸어 놓은 뒤 그 계정으로 %2: ").arg(owner, w.run) + command;
}

// DBS/ and Backup/ root made in the folder earlier (older versions did), and
// root's files directly in them and install.ini: given to the owner before
// root's rights go, each a real folder or file directly there, opened without
// following a link and given through its descriptor.
QString giveBack(const Place& folder, uid_t uid, gid_t gid, const Words& w, const QString& command)
{
    for (const char* name : {"DBS", "Backup"}) {
        const QString path = below(folder.path, QLatin1String(name));
        Fd dir(::openat(folder.fd.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        // None, a link or no folder: nothing root made is there to give.
        if (dir.get() < 0) continue;
        struct stat st {};
        if (::fstat(dir.get(), &st) != 0) continue;
        if (st.st_uid == 0 && ::fchown(dir.get(), uid, gid) != 0) {
            const int why = errno;
            const QString owner = AccountName(uid);
            return QStringLiteral("root가 만든 폴더를 이 설치의 주인 계정(%1)에게 돌려줄 수 없습니다: ").arg(owner) + path + QLatin1Char('\n')
                   + (why == EPERM || why == EINVAL || why == EROFS
                          ? QStringLiteral("이 디스크에서는 root도 폴더의 주인을 바꿀 수 없습니다.")
                          : systemCause(why))
                   + QLatin1Char('\n') + w.notDone
                   + QStringLiteral(" %1 계정으로 폴더를 새로 만들어 그 안의 파일을 옮긴 뒤 그 계정으로 %2: ").arg(owner, w.run)
                   + command;
        }
        Fd list(::openat(dir.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        DIR* entries = list.get() >= 0 ? ::fdopendir(list.get()) : nullptr;
        if (!entries) continue;
        list.release();
        QList<QByteArray> names;
        while (const dirent* e = ::readdir(entries))
            if (e->d_type == DT_REG || e->d_type == DT_UNKNOWN) names << QByteArray(e->d_name);
        ::closedir(entries);
        for (const QByteArray& file : std::as_const(names))
            if (const QString why = giveFile(dir.get(), path, file, uid, gid, w, command); !why.isEmpty()) return why;
    }
    return giveFile(folder.fd.get(), folder.path, QByteArrayLiteral("install.ini"), uid, gid, w, command);
}

QString dropFailure(const QString& owner, const QString& what, int err, const QString& folder, const Words& w,
                    const QString& command)
{
    return QStringLiteral("이 설치의 주인 계정(%1)으로 바꾸어 일할 수 없습니다 (%2, 오류 번호 %3): ").arg(owner, what).arg(err) + folder
           + QLatin1Char('\n') + QStringLiteral("root로는 다른 계정의 설치에서 일하지 않습니다. ") + w.notDone + QLatin1Char('\n')
           + QStringLiteral("그 계정으로 %1: ").arg(w.run) + command;
}

}  // namespace

QString AccountName(uid_t uid)
{
    const Account a = accountOf(uid);
    return a.known ? QString::fromLocal8Bit(a.name) : QStringLiteral("사용자 번호 %1").arg(uid);
}

QString SudoCommand(uid_t account, const QString& program, const QString& folder, const QStringList& args)
{
    const Account a = accountOf(account);
    QString line = QStringLiteral("sudo -u ")
                   + ProgramFolder::shellWord(a.known ? QString::fromLocal8Bit(a.name) : QStringLiteral("#%1").arg(account))
                   + QLatin1Char(' ') + program + QStringLiteral(" --home ") + ProgramFolder::shellWord(folder);
    for (const QString& arg : args) line += QLatin1Char(' ') + ProgramFolder::shellWord(arg);
    return line;
}

QString BecomeOwner(const QString& folder, const QString& program, const QStringList& args,
                    const std::function<QString(const QString& at, int err)>& diskFault)
{
    if (::geteuid() != 0) return {};
    const Words w = wordsFor(false);
    Found found;
    Fault fault;
    if (!findOwner(folder, &found, &fault)) {
        if (diskFault && !fault.unsafe && fault.err != 0)
            if (const QString disk = diskFault(fault.at, fault.err); !disk.isEmpty()) return disk + QLatin1Char('\n') + w.notDone;
        return faultText(fault, folder, false);
    }
    // The folder judged is the one worked in: held from here on.
    auto keepDecided = [&found] {
        if (decided().fd >= 0) ::close(decided().fd);
        decided() = {};
        if (!found.folder.missing && S_ISDIR(found.folder.st.st_mode)) decided().fd = found.folder.fd.release();
        else decided().missing = found.folder.missing;
    };
    if (found.uid == 0) {
        keepDecided();
        return {};
    }
    const QString command = SudoCommand(found.uid, program, folder, args);
    const Account account = accountOf(found.uid);
    const QString owner = AccountName(found.uid);
    if (!account.known)
        return QStringLiteral("이 설치의 주인(%1)은 이 시스템에 계정이 없어, root가 그 계정으로 바꾸어 일할 수 없습니다: ").arg(owner) + folder
               + QLatin1Char('\n') + QStringLiteral("root로는 다른 계정의 설치에서 일하지 않습니다. ") + w.notDone + QLatin1Char('\n')
               + QStringLiteral("폴더의 주인을 이 설치를 쓰는 계정으로 바꾸거나, 그 사용자 번호로 실행하세요: ") + command;
    // Only in the account's own folder: in one of root's, root's files stay root's.
    if (!found.folder.missing && S_ISDIR(found.folder.st.st_mode) && found.folder.st.st_uid == found.uid)
        if (const QString why = giveBack(found.folder, found.uid, found.gid, w, command); !why.isEmpty()) return why;
    // Held on as the account: the folder judged is the one worked in, what
    // is in it reached with the account's own rights.
    keepDecided();
    if (::initgroups(account.name.constData(), account.gid) != 0)
        return dropFailure(owner, QStringLiteral("그룹을 정하지 못했습니다"), errno, folder, w, command);
    if (::setgid(account.gid) != 0) return dropFailure(owner, QStringLiteral("그룹 번호를 바꾸지 못했습니다"), errno, folder, w, command);
    if (::setuid(found.uid) != 0) return dropFailure(owner, QStringLiteral("사용자 번호를 바꾸지 못했습니다"), errno, folder, w, command);
    // For good: no id of root's is left to go back to.
    uid_t ru = 0, eu = 0, su = 0;
    gid_t rg = 0, eg = 0, sg = 0;
    if (::getresuid(&ru, &eu, &su) != 0 || ::getresgid(&rg, &eg, &sg) != 0 || ru != found.uid || eu != found.uid
        || su != found.uid || rg != account.gid || eg != account.gid || sg != account.gid || ::setuid(0) == 0
        || ::setegid(0) == 0)
        return dropFailure(owner, QStringLiteral("root의 권한이 남았습니다"), EPERM, folder, w, command);
    workingAs() = owner;
    return {};
}

namespace {
// Run by root: the account other than root the folder belongs to, else 0
// (root's own, or not run by root); a path found unsafe is *refused.
uid_t othersFolder(const QString& folder, QString* refused)
{
    if (::geteuid() != 0) return 0;
    Found found;
    Fault fault;
    if (!findOwner(folder, &found, &fault)) {
        *refused = faultText(fault, folder, true);
        return 0;
    }
    return found.uid;
}
}  // namespace

QString RootRefusal(const QString& folder, const QString& program)
{
    QString refused;
    const uid_t uid = othersFolder(folder, &refused);
    if (uid == 0) return refused;
    const QString owner = AccountName(uid);
    return QStringLiteral("이 프로그램 폴더는 %1 계정의 것입니다: ").arg(owner) + folder + QLatin1Char('\n')
           + QStringLiteral("root로 시작하면 root의 파일이 그 폴더에 남아 %1 계정이 저장하거나 백업할 수 없게 되고, "
                            "그 계정이 둔 링크를 따라 root가 다른 파일을 바꿀 수 있어 프로그램을 시작하지 않았습니다.\n")
                 .arg(owner)
           + QStringLiteral("%1 계정으로 시작하세요: ").arg(owner) + SudoCommand(uid, program, folder, {});
}

QString RootServerRefusal(const QString& serverFolder, const QString& program)
{
    QString refused;
    const uid_t uid = othersFolder(serverFolder, &refused);
    if (uid == 0) return refused;
    const QString owner = AccountName(uid);
    return QStringLiteral("데이터베이스가 있는 서버의 프로그램 폴더는 %1 계정의 것입니다: ").arg(owner) + serverFolder + QLatin1Char('\n')
           + QStringLiteral("root로 그 데이터베이스를 열면 %1 계정이 둔 링크를 따라 root가 다른 파일을 바꿀 수 있어 "
                            "프로그램을 시작하지 않았습니다.\n")
                 .arg(owner)
           + QStringLiteral("그 데이터베이스로 일하려면 %1 계정으로 시작하세요: ").arg(owner)
           + SudoCommand(uid, program, serverFolder, {});
}

QString WorkingForRootAs() { return workingAs(); }

DecidedFolder TakeDecidedFolder()
{
    const Decided held = std::exchange(decided(), Decided{});
    return {held.fd, held.missing};
}

namespace {
// The walk to path as LinkToAnotherAccount judges it: the link it refuses,
// else the fault (its errno, where) that stopped it.
struct Look {
    std::optional<ForeignLink> link;
    int err = 0;
    QString at;
};
Look lookAt(const QString& path)
{
    Look look;
    Place at;
    Fault fault;
    int links = 0;
    if (!atRoot(&at, &fault)) {
        look.err = fault.err;
        look.at = fault.at;
        return look;
    }
    walk(at, QDir::cleanPath(QDir(path).absolutePath()).split(QLatin1Char('/')), &links, &fault, Rule::Links);
    if (fault.unsafe && fault.unsafe->link)
        look.link = ForeignLink{fault.unsafe->from, fault.unsafe->to, fault.unsafe->fromUid, fault.unsafe->toUid};
    else if (!fault.unsafe) {
        look.err = fault.err;
        look.at = fault.at;
    }
    return look;
}
}  // namespace

std::optional<ForeignLink> LinkToAnotherAccount(const QString& path) { return lookAt(path).link; }

QString WalkFaultText(const QString& path, const QString& what, int err, const QString& at)
{
    const QString whole = QDir::cleanPath(QDir(path).absolutePath());
    QString text = DiskReadFaultText(what + QStringLiteral("에 닿을 수 없습니다: "), path, err);
    if (text.isEmpty() || at.isEmpty() || at == whole) return text;
    // Met on the way (a folder above it, or where a link led).
    return text.insert(text.indexOf(QLatin1Char('\n')), QStringLiteral("\n디스크 오류가 난 곳: ") + at);
}

namespace {
QString linkRefusal(const ForeignLink& l, const QString& path, const QString& what, bool copy, bool program)
{
    const QString maker = AccountName(l.linkOwner), holder = AccountName(l.toOwner);
    // The name itself, its folder reached through links of root's or not.
    const QFileInfo link(l.link), named(QDir::cleanPath(QDir(path).absolutePath()));
    const bool itself = link.fileName() == named.fileName()
                        && (link.absolutePath() == named.absolutePath()
                            || (!link.dir().canonicalPath().isEmpty() && link.dir().canonicalPath() == named.dir().canonicalPath()));
    return what
           + (itself ? QStringLiteral(" 자리에 다른 계정의 것으로 이어지는 링크가 있습니다: ")
                     : QStringLiteral("로 가는 길에 다른 계정의 것으로 이어지는 링크가 있습니다: "))
           + path + QLatin1Char('\n') + QStringLiteral("링크: ") + l.link + QStringLiteral(" (만든 계정: ") + maker
           + QStringLiteral(")\n이어지는 곳: ") + l.to + QStringLiteral(" (주인: ") + holder + QStringLiteral(")\n")
           + QStringLiteral("%1 계정이 만든 링크가 %2 계정의 것으로 이어지므로 쓰지 않았습니다. "
                            "%2 계정의 그 파일이나 폴더를 복사하거나 옮기거나, 다른 계정이 읽을 수 있게 바꾸지 마세요.\n")
                 .arg(maker, holder)
           + (copy ? QStringLiteral("이 설치의 백업 파일과 그 옆의 암호 파일(.key)을, 다른 계정의 것으로 이어지는 링크를 거치지 않는 경로로 적어 다시 실행하세요.")
                   : QStringLiteral("%1 계정이 그 링크를 지우고(링크가 이어지는 곳은 그대로 두고) 그 자리에 이 설치의 것을 둔 뒤 %2.")
                         .arg(maker, program ? QStringLiteral("프로그램을 다시 시작하세요") : QStringLiteral("다시 실행하세요")));
}
}  // namespace

QString LinkToAnotherAccountText(const QString& path, const QString& what, bool copy, bool program)
{
    const std::optional<ForeignLink> l = LinkToAnotherAccount(path);
    return l ? linkRefusal(*l, path, what, copy, program) : QString();
}

QString LinkOrDiskFaultText(const QString& path, const QString& what, bool copy)
{
    const Look look = lookAt(path);
    if (look.link) return linkRefusal(*look.link, path, what, copy, false);
    return WalkFaultText(path, what, look.err, look.at);
}

QString LinkAtOpenText(const QString& path, const QString& what, bool copy)
{
    if (const QString text = LinkToAnotherAccountText(path, what, copy); !text.isEmpty()) return text;
    return what + QStringLiteral(" 자리에 링크가 있습니다: ") + path + QLatin1Char('\n')
           + QStringLiteral("링크를 따라가지 않았고, 링크가 이어지는 파일은 열지도 바꾸지도 않았습니다. "
                            "그 파일을 복사하거나 옮기거나, 다른 계정이 읽을 수 있게 바꾸지 마세요.\n")
           + (copy ? QStringLiteral("이 설치의 백업 파일과 그 옆의 암호 파일(.key)을, 링크를 거치지 않는 경로로 적어 다시 실행하세요.")
                   : QStringLiteral("그 링크를 만든 계정이 링크를 지우고(링크가 이어지는 곳은 그대로 두고) 그 자리에 이 설치의 것을 둔 뒤 다시 실행하세요."));
}

Walked WalkTo(const QString& path, const QString& what, bool copy)
{
    Walked w;
    Place at;
    Fault fault;
    int links = 0;
    if (!atRoot(&at, &fault)) {
        w.err = fault.err;
        return w;
    }
    const bool reached = walk(at, QDir::cleanPath(QDir(path).absolutePath()).split(QLatin1Char('/')), &links, &fault, Rule::Links);
    w.viaLink = links > 0;
    if (fault.unsafe && fault.unsafe->link) {
        w.linkText = linkRefusal(ForeignLink{fault.unsafe->from, fault.unsafe->to, fault.unsafe->fromUid, fault.unsafe->toUid},
                                 path, what, copy, false);
        return w;
    }
    if (!reached) {
        w.err = fault.err ? fault.err : EACCES;
        w.errAt = fault.at;
        return w;
    }
    if (at.missing) {
        w.err = ENOENT;
        return w;
    }
    w.st = at.st;
    w.real = at.path;
    w.fd = at.fd.release();
    return w;
}

QString InstallationLinkText(const QString& folder, bool program, const std::function<QString(const QString& at, int err)>& diskFault)
{
    const std::pair<const char*, QString> files[] = {
        {"install.ini", QStringLiteral("설치 설정 파일(install.ini)")},
        {"DBS", QStringLiteral("데이터베이스 폴더(DBS)")},
        {"DBS/dbMain.mdb", QStringLiteral("데이터베이스 파일(dbMain.mdb)")},
        {"DBS/dbMain.mdb-journal", QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)")},
        {"Backup", QStringLiteral("백업 폴더(Backup)")},
    };
    for (const auto& [name, what] : files) {
        const QString file = below(folder, QLatin1String(name));
        if (diskFault) {
            // The caller says a fault of the disk in its own words.
            const Look look = lookAt(file);
            if (look.link) return linkRefusal(*look.link, file, what, false, program);
            if (look.err != 0)
                if (const QString disk = diskFault(look.at, look.err); !disk.isEmpty()) return disk;
            continue;
        }
        if (const QString text = program ? LinkToAnotherAccountText(file, what, false, true) : LinkOrDiskFaultText(file, what, false);
            !text.isEmpty())
            return text;
    }
    return {};
}

bool AccountCanRead(uid_t account, const QString& path)
{
    if (account == 0) return true;
    const QString real = QFileInfo(path).canonicalFilePath();
    if (real.isEmpty()) return true;  // what cannot be found is said where it is read
    const Account a = accountOf(account);
    std::vector<gid_t> groups(64);
    if (a.known) {
        int n = int(groups.size());
        if (::getgrouplist(a.name.constData(), a.gid, groups.data(), &n) < 0) {
            groups.resize(size_t(n));
            ::getgrouplist(a.name.constData(), a.gid, groups.data(), &n);
        }
        groups.resize(size_t(n));
    } else {
        groups.clear();
    }
    auto allowed = [&](const QString& p, mode_t bit) {
        struct stat st {};
        if (::stat(QFile::encodeName(p).constData(), &st) != 0) return true;
        if (st.st_uid == account) return (st.st_mode & (bit << 6)) != 0;
        for (gid_t g : groups)
            if (g == st.st_gid) return (st.st_mode & (bit << 3)) != 0;
        return (st.st_mode & bit) != 0;
    };
    for (QString dir = above(real);; dir = above(dir)) {
        if (!allowed(dir, S_IXOTH)) return false;
        if (dir == QLatin1String("/")) break;
    }
    return allowed(real, S_IROTH);
}

}  // namespace RunAsOwner
