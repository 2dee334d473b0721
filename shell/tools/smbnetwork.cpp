// The network seam in production: SMB browsing through GVfs (`gio list`,
// `gio mount`); the database share through a kernel CIFS mount point named in
// the settings (GVfs folders pass no locks, so a drive is never made on one).
// A drive is a symbolic link in the drives folder pointing at the mount point.
#include "toolcommands.h"

#include "appglobals.h"
#include "dbfolder.h"
#include "programfolder.h"
#include "seams.h"
#include "smbpath.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <QUrl>

#include <functional>

namespace {

constexpr int kGioTimeoutMs = 30000;
constexpr int kFuseFolderMs = 3000;

struct GioResult {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs gio with an argument list (never through a shell), no input: a mount
// that wants a password fails instead of waiting for one.
GioResult runProgram(const QString& program, const QStringList& args, bool untranslated = false)
{
    GioResult r;
    QProcess p;
    if (untranslated) {
        // Output that is parsed, not shown: labels in the C locale.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        p.setProcessEnvironment(env);
    }
    p.setProgram(program);
    p.setArguments(args);
    p.start();
    if (!p.waitForStarted(5000)) return r;
    r.started = true;
    p.closeWriteChannel();
    if (!p.waitForFinished(kGioTimeoutMs)) {
        p.kill();
        p.waitForFinished(1000);
        r.err = QStringLiteral("응답 시간이 초과되었습니다.");
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError()).trimmed();
    return r;
}

GioResult gio(const QStringList& args) { return runProgram(QStringLiteral("gio"), args); }
GioResult gioParsed(const QStringList& args) { return runProgram(QStringLiteral("gio"), args, true); }

QString cifsMountPoint()
{
    return SettingsStore::GetSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("네트웍마운트경로"))
        .trimmed();
}

// The mount whose mount point is exactly dir ("found" false when dir is not one).
MountEntry mountAt(const QString& dir)
{
    const QString real = QFileInfo(dir).canonicalFilePath();
    if (real.isEmpty()) return {};
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    MountEntry m = MountOfPath(real, f.readAll());
    if (m.mountPoint != real) return {};
    return m;
}

bool sameShare(const QString& source, const SmbPath& rp)
{
    const QString want = QStringLiteral("//") + rp.server + QLatin1Char('/') + rp.share;
    QString have = source;
    have.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return have.compare(want, Qt::CaseInsensitive) == 0;
}

QString cifsSetupHint(const QString& dir)
{
    return QStringLiteral("시스템 관리자가 /etc/fstab에 이 위치(") + dir
           + QStringLiteral(")의 cifs 항목을 user,noauto 옵션으로 만들어 두어야 합니다.");
}

// Undoes a mount the program made itself; empty for one that was there before.
using Unmount = std::function<void()>;

// The CIFS mount point named in the settings, mounted by its fstab entry when
// it is not yet (the program never mounts anything else there). *unmount
// undoes the program's own mount.
bool mountCifs(const QString& cifs, const SmbPath& rp, QString* mountPoint, QString* error, Unmount* unmount)
{
    if (!QFileInfo(cifs).isDir()) {
        if (error) *error = QStringLiteral("네트웍마운트경로의 폴더가 없습니다: ") + cifs;
        return false;
    }
    MountEntry m = mountAt(cifs);
    if (m.found && m.fsType == QLatin1String("autofs")) {
        // An automount point mounts on first access.
        QDir(cifs).entryList();
        m = mountAt(cifs);
    }
    if (!m.found || m.fsType == QLatin1String("autofs")) {
        const GioResult r = runProgram(QStringLiteral("mount"), {cifs});
        m = mountAt(cifs);
        if (!m.found || m.fsType == QLatin1String("autofs")) {
            QString why;
            if (!r.started)
                why = QStringLiteral("mount 명령을 실행할 수 없습니다.");
            else if (!r.err.isEmpty())
                why = ShareMountFailure(r.err);
            else
                why = ShareMountFailure(QStringLiteral("mount ") + cifs + QStringLiteral(" 실패 (종료 코드 ")
                                        + QString::number(r.exitCode) + QLatin1Char(')'));
            if (error) *error = why + QStringLiteral("\r\n") + cifsSetupHint(cifs);
            return false;
        }
        *unmount = [cifs] { runProgram(QStringLiteral("umount"), {cifs}); };
    }
    if (!sameShare(m.source, rp)) {
        if (error)
            *error = cifs + QStringLiteral("에는 다른 공유(") + m.source + QStringLiteral(")가 연결되어 있습니다.");
        return false;
    }
    *mountPoint = cifs;
    return true;
}

// gio's own message without its "gio: <address>: " prefix, and without the
// warnings of the desktop's volume monitors that gio prints on the way.
QString gioMessage(const GioResult& r)
{
    QStringList kept;
    for (QString line : r.err.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (line.isEmpty() || line.contains(QStringLiteral("-WARNING **")) || line.contains(QStringLiteral("-CRITICAL **")))
            continue;
        if (line.startsWith(QStringLiteral("gio: "))) {
            const int i = line.indexOf(QStringLiteral(": "), 5);
            if (i > 0) line = line.mid(i + 2);
        }
        kept << line;
    }
    return kept.join(QLatin1Char('\n'));
}

// The mount point of a share, mounting it when needed; *unmount undoes a
// mount made here. A share that could not be used is left as it was found:
// whatever was mounted on the way is undone before false is returned.
bool mountShare(const SmbPath& rp, QString* mountPoint, QString* error, Unmount* unmount)
{
    Unmount own;
    const auto done = [&](bool ok) {
        if (ok) *unmount = std::move(own);
        else if (own) own();
        return ok;
    };
    const QString cifs = cifsMountPoint();
    if (!cifs.isEmpty()) return done(mountCifs(cifs, rp, mountPoint, error, &own));

    SmbPath shareOnly = rp;
    shareOnly.sub.clear();
    const QString url = shareOnly.url();
    GioResult r = gio({QStringLiteral("mount"), url});
    if (!r.started) {
        if (error) *error = QStringLiteral("gio를 실행할 수 없습니다.");
        return false;
    }
    GioResult anonymous;
    if (r.exitCode != 0) {
        // Shares open to guests take no credentials. (A share mounted before
        // fails both with "already mounted": its folder below tells.)
        anonymous = gio({QStringLiteral("mount"), QStringLiteral("-a"), url});
    }
    if (r.exitCode == 0 || anonymous.exitCode == 0)
        own = [url] { gio({QStringLiteral("mount"), QStringLiteral("-u"), url}); };
    // The FUSE folder GVfs gives the mounted share.
    const GioResult info = gioParsed({QStringLiteral("info"), url});
    QString local;
    for (const QString& line : info.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("local path: "))) local = line.mid(12).trimmed();
    }
    if (info.exitCode != 0 && r.exitCode != 0 && anonymous.exitCode != 0) {
        QString why = gioMessage(anonymous);
        if (why.isEmpty()) why = gioMessage(r);
        if (why.isEmpty()) why = QStringLiteral("gio mount 실패: ") + url;
        if (error) *error = ShareMountFailure(why);
        return done(false);
    }
    // gvfsd-fuse serves a share mounted just now a moment after gio returns:
    // its folder is there, but cannot be read yet.
    const auto readable = [&local] {
        return !QDir(local).entryList(QDir::AllEntries | QDir::Hidden | QDir::System).isEmpty();
    };
    for (QDeadlineTimer patience(kFuseFolderMs); own && !local.isEmpty() && !readable() && !patience.hasExpired();)
        QThread::msleep(50);
    if (local.isEmpty() || !QFileInfo(local).isDir()) {
        if (error)
            *error = QStringLiteral("연결된 공유의 로컬 폴더를 찾을 수 없습니다(gvfs-fuse가 실행 중인지 확인하세요): ") + url;
        return done(false);
    }
    *mountPoint = local;
    return done(true);
}

// One listing of gio: (name, target address) per entry. A browse location
// that is not mounted yet is mounted anonymously first, as `gio mount -a` does:
// GVfs lists nothing it has not mounted.
QList<QPair<QString, QString>> gioEntries(const QString& url, bool* ok)
{
    QList<QPair<QString, QString>> out;
    const QStringList args = {QStringLiteral("list"), QStringLiteral("-l"), QStringLiteral("-a"),
                              QStringLiteral("standard::target-uri"), url};
    GioResult r = gioParsed(args);
    if (r.started && r.exitCode != 0 && url.startsWith(QStringLiteral("smb:"))) {
        gio({QStringLiteral("mount"), QStringLiteral("-a"), url});
        r = gioParsed(args);  // mounted now, or already before (gio's words depend on the locale)
    }
    *ok = r.started && r.exitCode == 0;
    if (!*ok) return out;
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QStringList f = line.split(QLatin1Char('\t'));
        if (f.isEmpty() || f[0].isEmpty()) continue;
        QString target;
        for (const QString& a : f)
            if (a.startsWith(QStringLiteral("standard::target-uri="))) target = a.mid(21);
        out << qMakePair(f[0], target);
    }
    return out;
}

// A server as the tree shows it, from a listing entry's target address.
QString serverOfEntry(const QPair<QString, QString>& e)
{
    const QUrl u(e.second);
    const QString host = u.host().isEmpty() ? e.first : u.host();
    if (!IsPlainNetName(host)) return {};
    QString name = QStringLiteral("\\\\") + host.toUpper();
    if (u.port() > 0 && u.port() != 445) name += QLatin1Char(':') + QString::number(u.port());
    return name;
}

class SmbNetwork final : public seam::INetwork {
public:
    QList<seam::NetResource> enumerate(const QString& container, bool* ok) override
    {
        QList<seam::NetResource> out;
        bool listed = false;
        SmbPath server;
        if (container.isEmpty()) {
            // Top level: workgroups and domains.
            for (const auto& e : gioEntries(QStringLiteral("smb:///"), &listed)) {
                const QString host = QUrl(e.second).host();
                const QString name = host.isEmpty() ? e.first : host;
                if (IsPlainNetName(name)) out << seam::NetResource{name.toUpper(), {}, true};
            }
            // Networks without the old browse service: servers found by the
            // desktop's discovery (WS-Discovery, DNS-SD) appear among its network places.
            if (out.isEmpty()) {
                bool places = false;
                for (const auto& e : gioEntries(QStringLiteral("network:///"), &places)) {
                    // (smb-root, the browse location above, names no server)
                    const QUrl target(e.second);
                    if (target.scheme() != QLatin1String("smb") || target.host().isEmpty()) continue;
                    const QString name = serverOfEntry(e);
                    if (!name.isEmpty()) out << seam::NetResource{name, {}, true};
                }
                listed = listed || places;
            }
        } else if (container.startsWith(QStringLiteral("\\\\"))) {
            // A server: its disk shares, hidden ($) shares left out.
            if (ParseSmbPath(container, &server, false) && server.share.isEmpty()) {
                for (const auto& e : gioEntries(server.url(), &listed)) {
                    const QString share = e.first;
                    if (!IsPlainNetName(share) || share.endsWith(QLatin1Char('$'))) continue;
                    out << seam::NetResource{container + QLatin1Char('\\') + share, {}, false};
                }
            }
        } else if (IsPlainNetName(container)) {
            // A workgroup: its servers.
            server.server = container;
            for (const auto& e : gioEntries(server.url(), &listed)) {
                const QString name = serverOfEntry(e);
                if (!name.isEmpty()) out << seam::NetResource{name, {}, true};
            }
        }
        if (ok) *ok = listed;
        return out;
    }

    bool map(const QString& drive, const QString& remotePath, QString* error) override
    {
        if (DriveOfFolder(drive) != drive) {
            if (error) *error = QStringLiteral("드라이브가 올바르지 않습니다: ") + drive;
            return false;
        }
        QString target;
        // A share the program mounted for this drive and then did not use
        // is unmounted again; a mount that was there before stays.
        struct UndoUnless {
            Unmount undo;
            ~UndoUnless()
            {
                if (undo) undo();
            }
        } mounted;
        const QString given = remotePath.trimmed();
        if (QDir::isAbsolutePath(given) && !given.startsWith(QStringLiteral("//"))) {
            // A folder that is already there (mounted by other means, or the server's own).
            if (!QFileInfo(given).isDir()) {
                if (error) *error = QStringLiteral("폴더가 없습니다: ") + given;
                return false;
            }
            target = QDir::cleanPath(given);
        } else {
            SmbPath rp;
            if (!ParseSmbPath(given, &rp, true, error)) return false;
            QString mountPoint;
            if (!mountShare(rp, &mountPoint, error, &mounted.undo)) return false;
            target = rp.sub.isEmpty() ? mountPoint : mountPoint + QLatin1Char('/') + rp.sub;
            if (!QFileInfo(target).isDir()) {
                if (error) *error = QStringLiteral("공유 폴더 안에 경로가 없습니다: ") + remotePath;
                return false;
            }
        }
        // The drive holds the shared database: only where locks reach the server.
        const QString problem = DatabaseFolderProblem(target);
        if (!problem.isEmpty()) {
            if (error) *error = problem;
            return false;
        }
        const QFileInfo fi(drive);
        if (fi.isSymLink()) {
            QFile::remove(drive);
        } else if (fi.exists()) {
            if (error) *error = drive + QStringLiteral(" 드라이브는 이미 사용중입니다.");
            return false;
        }
        QDir().mkpath(fi.absolutePath());
        if (!QFile::link(target, drive)) {
            if (error) *error = QStringLiteral("드라이브를 만들 수 없습니다: ") + drive;
            return false;
        }
        mounted.undo = nullptr;
        return true;
    }

    bool unmap(const QString& drive, QString* error) override
    {
        // Removes the drive only; the mount itself belongs to the desktop session
        // and may be in use by others.
        if (DriveOfFolder(drive) != drive || !QFileInfo(drive).isSymLink()) {
            if (error) *error = QStringLiteral("연결되어 있지 않습니다.");
            return false;
        }
        return QFile::remove(drive);
    }

    bool reachable(const QString& path) override { return QFileInfo(path).isDir(); }
};

}  // namespace

void BindProductionNetwork()
{
    static SmbNetwork network;
    seam::bindings().network = &network;
}
