// The network seam in production: SMB browsing and mounting through GVfs
// (`gio list`, `gio mount`), or a CIFS mount point named in the settings.
// A drive is a symbolic link in the drives folder pointing at the mount point.
#include "toolcommands.h"

#include "appglobals.h"
#include "programfolder.h"
#include "seams.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QUrl>

#include <unistd.h>

namespace {

constexpr int kGioTimeoutMs = 30000;

struct GioResult {
    bool started = false;
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs gio with an argument list (never through a shell), no input: a mount
// that wants a password fails instead of waiting for one.
GioResult runProgram(const QString& program, const QStringList& args)
{
    GioResult r;
    QProcess p;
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

// A server or share name as the network gives it: no separators, no control
// characters (these could turn a name into another location).
bool plainName(const QString& s)
{
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return false;
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('@')
            || c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return false;
    return true;
}

QUrl smbUrl(const QString& server, const QString& share = {}, const QString& sub = {})
{
    QUrl u;
    u.setScheme(QStringLiteral("smb"));
    u.setHost(server);
    QString path = QStringLiteral("/");
    if (!share.isEmpty()) path += share;
    if (!sub.isEmpty()) path += QLatin1Char('/') + sub;
    if (!share.isEmpty() && sub.isEmpty()) path += QLatin1Char('/');
    u.setPath(path);
    return u;
}

struct RemotePath {
    QString server;
    QString share;
    QString sub;  // folder below the share, "/"-separated
    QString local;  // an already mounted folder given directly
};

bool parseRemote(const QString& text, RemotePath* out, QString* error)
{
    const QString t = text.trimmed();
    QString rest;
    if (t.startsWith(QStringLiteral("\\\\")) || t.startsWith(QStringLiteral("//")))
        rest = QDir::fromNativeSeparators(t.mid(2));
    else if (t.startsWith(QStringLiteral("smb://"), Qt::CaseInsensitive))
        rest = QUrl::fromPercentEncoding(t.mid(6).toUtf8());
    else if (QDir::isAbsolutePath(t) && QFileInfo(t).isDir()) {
        out->local = QDir::cleanPath(t);
        return true;
    }
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2 || !plainName(parts[0]) || !plainName(parts[1])) {
        if (error) *error = QStringLiteral("네트워크 경로가 올바르지 않습니다: ") + text;
        return false;
    }
    for (int i = 2; i < parts.size(); ++i) {
        if (!plainName(parts[i])) {
            if (error) *error = QStringLiteral("네트워크 경로가 올바르지 않습니다: ") + text;
            return false;
        }
    }
    out->server = parts[0];
    out->share = parts[1];
    out->sub = parts.mid(2).join(QLatin1Char('/'));
    return true;
}

// The mount table entry at a folder: its source ("//server/share"), or "".
QString mountSourceAt(const QString& mountPoint)
{
    QFile f(QStringLiteral("/proc/self/mounts"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString target = QDir::cleanPath(mountPoint);
    const QList<QByteArray> lines = f.readAll().split('\n');
    QString source;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 3) continue;
        // The table escapes blanks and such as octal: \040.
        auto unescape = [](QByteArray v) {
            QByteArray o;
            for (int i = 0; i < v.size(); ++i) {
                if (v[i] == '\\' && i + 3 < v.size()) {
                    bool ok = false;
                    const int c = v.mid(i + 1, 3).toInt(&ok, 8);
                    if (ok) {
                        o += char(c);
                        i += 3;
                        continue;
                    }
                }
                o += v[i];
            }
            return QString::fromUtf8(o);
        };
        if (QDir::cleanPath(unescape(fields[1])) == target) source = unescape(fields[0]);  // last one wins
    }
    return source;
}

QString cifsMountPoint()
{
    return SettingsStore::GetSetting(g_sAppName, QStringLiteral("환경설정"), QStringLiteral("네트웍마운트경로"))
        .trimmed();
}

bool sameShare(const QString& source, const RemotePath& rp)
{
    const QString want = QStringLiteral("//") + rp.server + QLatin1Char('/') + rp.share;
    return QDir::fromNativeSeparators(source).compare(want, Qt::CaseInsensitive) == 0;
}

// The mount point of a share, mounting it when needed.
bool mountShare(const RemotePath& rp, QString* mountPoint, QString* error)
{
    const QString cifs = cifsMountPoint();
    if (!cifs.isEmpty()) {
        // A CIFS mount point set up by the administrator (an fstab entry the
        // user may mount); the program never mounts anything else there.
        QString source = mountSourceAt(cifs);
        if (source.isEmpty()) {
            const GioResult r = runProgram(QStringLiteral("mount"), {cifs});
            source = mountSourceAt(cifs);
            if (source.isEmpty()) {
                if (error) *error = r.err.isEmpty() ? QStringLiteral("마운트할 수 없습니다: ") + cifs : r.err;
                return false;
            }
        }
        if (!sameShare(source, rp)) {
            if (error) *error = cifs + QStringLiteral("에는 다른 공유(") + source + QStringLiteral(")가 연결되어 있습니다.");
            return false;
        }
        *mountPoint = cifs;
        return true;
    }

    const QString url = smbUrl(rp.server, rp.share).toString(QUrl::FullyEncoded);
    GioResult r = gio({QStringLiteral("mount"), url});
    if (!r.started) {
        if (error) *error = QStringLiteral("gio를 실행할 수 없습니다.");
        return false;
    }
    if (r.exitCode != 0 && !r.err.contains(QStringLiteral("already mounted"), Qt::CaseInsensitive)) {
        // Shares open to guests take no credentials.
        const GioResult a = gio({QStringLiteral("mount"), QStringLiteral("-a"), url});
        if (a.exitCode != 0 && !a.err.contains(QStringLiteral("already mounted"), Qt::CaseInsensitive)) {
            if (error) *error = r.err.isEmpty() ? a.err : r.err;
            return false;
        }
    }
    // The FUSE folder GVfs gives the mounted share.
    const GioResult info = gio({QStringLiteral("info"), url});
    QString local;
    for (const QString& line : info.out.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("local path: "))) local = line.mid(12).trimmed();
    }
    if (local.isEmpty()) {
        local = QStringLiteral("/run/user/") + QString::number(getuid()) + QStringLiteral("/gvfs/smb-share:server=")
                + rp.server.toLower() + QStringLiteral(",share=") + rp.share.toLower();
    }
    if (!QFileInfo(local).isDir()) {
        if (error) *error = QStringLiteral("연결된 공유 폴더를 찾을 수 없습니다: ") + local;
        return false;
    }
    *mountPoint = local;
    return true;
}

// One listing of gio: (name, target host or share) per entry.
QList<QPair<QString, QString>> gioEntries(const QUrl& url, bool* ok)
{
    QList<QPair<QString, QString>> out;
    const GioResult r = gio({QStringLiteral("list"), QStringLiteral("-l"), QStringLiteral("-a"),
                             QStringLiteral("standard::target-uri"), url.toString(QUrl::FullyEncoded)});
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

class SmbNetwork final : public seam::INetwork {
public:
    QList<seam::NetResource> enumerate(const QString& container, bool* ok) override
    {
        QList<seam::NetResource> out;
        bool listed = false;
        if (container.isEmpty()) {
            // Top level: workgroups and domains.
            for (const auto& e : gioEntries(QUrl(QStringLiteral("smb:///")), &listed)) {
                const QString host = QUrl(e.second).host();
                const QString name = host.isEmpty() ? e.first : host;
                if (plainName(name)) out << seam::NetResource{name.toUpper(), {}, true};
            }
            // Networks without the old browse service: servers found by the
            // desktop's discovery (WS-Discovery) appear among its network places.
            if (out.isEmpty()) {
                bool places = false;
                for (const auto& e : gioEntries(QUrl(QStringLiteral("network:///")), &places)) {
                    const QUrl target(e.second);
                    if (target.scheme() != QLatin1String("smb") || !plainName(target.host())) continue;
                    out << seam::NetResource{QStringLiteral("\\\\") + target.host().toUpper(), {}, true};
                }
                listed = listed || places;
            }
        } else if (container.startsWith(QStringLiteral("\\\\"))) {
            // A server: its disk shares, hidden ($) shares left out.
            const QString server = container.mid(2);
            if (plainName(server)) {
                for (const auto& e : gioEntries(smbUrl(server), &listed)) {
                    const QString share = e.first;
                    if (!plainName(share) || share.endsWith(QLatin1Char('$'))) continue;
                    out << seam::NetResource{container + QLatin1Char('\\') + share, {}, false};
                }
            }
        } else if (plainName(container)) {
            // A workgroup: its servers.
            for (const auto& e : gioEntries(smbUrl(container), &listed)) {
                const QString host = QUrl(e.second).host();
                const QString name = host.isEmpty() ? e.first : host;
                if (plainName(name)) out << seam::NetResource{QStringLiteral("\\\\") + name.toUpper(), {}, true};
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
        RemotePath rp;
        if (!parseRemote(remotePath, &rp, error)) return false;
        QString target = rp.local;
        if (target.isEmpty()) {
            QString mountPoint;
            if (!mountShare(rp, &mountPoint, error)) return false;
            target = rp.sub.isEmpty() ? mountPoint : mountPoint + QLatin1Char('/') + rp.sub;
            if (!QFileInfo(target).isDir()) {
                if (error) *error = QStringLiteral("공유 폴더 안에 경로가 없습니다: ") + remotePath;
                return false;
            }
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
