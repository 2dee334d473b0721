/*
 * Decides whether a database folder lies on a mount that keeps file locks from the server, and
 * words the refusal for the user. The path is resolved, matched to its entry in the kernel's mount
 * table, and that entry's type and options are judged; statfs is asked when this gives no reason.
 * An empty string means no problem was found, which includes a folder that could not be examined.
 * Separately, the open connection can be asked whether it ended up read-only.
 */
#include "dbfolder.h"

#include "appglobals.h"
#include "mdbfunc.h"
#include "programfolder.h"
#include "sqlitedb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <sqlcipher/sqlite3.h>
#include <sys/vfs.h>

namespace {

constexpr long kFuseMagic = 0x65735546;
constexpr long kSmbfsMagic = 0x517B;

// Blanks and such are written as octal escapes (\040) in the mount table.
QString unescapeField(const QByteArray& v)
{
    QByteArray o;
    for (int i = 0; i < v.size(); ++i) {
        // Three characters must follow the backslash: in "a\040b" the digits 040 give 32, a blank,
        // and i skips past them. Anything not octal is kept as it stands.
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
}

// The added slash keeps /mnt/db2 from counting as under /mnt/db; the root is handled apart because
// "//" would match no ordinary path.
bool under(const QString& path, const QString& mountPoint)
{
    if (mountPoint == QLatin1String("/")) return path.startsWith(QLatin1Char('/'));
    return path == mountPoint || path.startsWith(mountPoint + QLatin1Char('/'));
}

bool hasOption(const QString& options, const QString& name)
{
    for (const QString& o : options.split(QLatin1Char(','))) {
        if (o == name) return true;
    }
    return false;
}

}  // namespace

MountEntry MountOfPath(const QString& path, const QByteArray& mountinfo)
{
    MountEntry best;
    for (const QByteArray& line : mountinfo.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        // id parent dev root mountpoint options [optional...] - fstype source superoptions
        const int dash = f.indexOf("-");
        // Six fixed fields come before the dash, after any number of optional ones, so the type
        // and source are found from the dash.
        if (dash < 6 || f.size() < dash + 3) continue;
        const QString mp = unescapeField(f[4]);
        if (!under(path, mp)) continue;
        // The longest mount point wins; at equal length the later line replaces the earlier, as a
        // later mount covers the one below it.
        if (best.found && mp.size() < best.mountPoint.size()) continue;
        best.found = true;
        best.mountPoint = mp;
        best.fsType = QString::fromUtf8(f[dash + 1]);
        best.source = unescapeField(f[dash + 2]);
        best.options = QString::fromUtf8(f[5]);
        // Mount and superblock options are joined so that hasOption searches both.
        if (f.size() > dash + 3) best.options += QLatin1Char(',') + QString::fromUtf8(f[dash + 3]);
    }
    return best;
}

QString LockProblemOfMount(const MountEntry& m)
{
    if (!m.found) return {};
    const QString t = m.fsType;
    if (t == QLatin1String("fuse") || t == QLatin1String("fuseblk") || t.startsWith(QStringLiteral("fuse."))) {
        if (t.contains(QStringLiteral("gvfs")))
            return QStringLiteral("GVfs 네트워크 폴더는 파일 잠금을 서버에 전달하지 않고 쓰기 모드로 열리지도 않습니다.");
        return QStringLiteral("FUSE 폴더(") + t + QStringLiteral(")는 파일 잠금을 서버에 전달하지 않습니다.");
    }
    if (t == QLatin1String("smbfs"))
        return QStringLiteral("smbfs 연결은 파일 잠금을 서버에 전달하지 않습니다.");
    if ((t == QLatin1String("cifs") || t == QLatin1String("smb3")) && hasOption(m.options, QStringLiteral("nobrl")))
        return QStringLiteral("CIFS 연결이 nobrl 옵션으로 마운트되어 파일 잠금이 서버에 전달되지 않습니다.");
    // The prefix also takes in nfs4. Options are compared whole, so local_lock=flock is not
    // reported.
    if (t.startsWith(QStringLiteral("nfs"))
        && (hasOption(m.options, QStringLiteral("nolock")) || hasOption(m.options, QStringLiteral("local_lock=all"))
            || hasOption(m.options, QStringLiteral("local_lock=posix"))))
        return QStringLiteral("NFS 연결이 잠금 없이(nolock/local_lock) 마운트되어 파일 잠금이 서버에 전달되지 않습니다.");
    return {};
}

QString DatabaseFolderProblem(const QString& folder)
{
    // Mount points are real paths, so symbolic links are resolved first; a folder that does not
    // exist gives an empty path and no problem.
    const QString real = QFileInfo(folder).canonicalFilePath();
    if (real.isEmpty()) return {};
    QString reason;
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    if (f.open(QIODevice::ReadOnly)) reason = LockProblemOfMount(MountOfPath(real, f.readAll()));
    if (reason.isEmpty()) {
        // The filesystem's own type, in case the mount table could not be read.
        struct statfs st {};
        const QByteArray p = QFile::encodeName(real);
        if (statfs(p.constData(), &st) == 0) {
            if (long(st.f_type) == kFuseMagic)
                reason = QStringLiteral("FUSE 폴더는 파일 잠금을 서버에 전달하지 않습니다.");
            else if (long(st.f_type) == kSmbfsMagic)
                reason = QStringLiteral("smbfs 연결은 파일 잠금을 서버에 전달하지 않습니다.");
        }
    }
    if (reason.isEmpty()) return {};
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("이 폴더에서는 공유 데이터베이스를 열 수 없습니다.") + nl + folder + nl + nl + reason + nl
           + QStringLiteral("여러 PC가 함께 쓰는 데이터베이스는 파일 잠금이 서버까지 전달되는 연결에서만 안전합니다.") + nl
           + nl + QStringLiteral("서버의 공유 폴더를 커널 CIFS로 마운트해야 합니다(시스템 관리자: /etc/fstab의 cifs 항목).") + nl
           + QStringLiteral("그 마운트 위치를 설정 파일 ") + SettingsStore::filePath(g_sAppName)
           + QStringLiteral("의 [환경설정] 네트웍마운트경로에 적은 뒤, 네트워크 설정에서 다시 연결하세요.");
}

bool ConnectionFellBackToReadOnly()
{
    // SQLite answers 1 for read-only, 0 for writable and -1 for an unknown database name, hence
    // the exact comparison. A connection meant to be read-only is not a fallback.
    return !g_bDBReadOnly && g_oConn && g_oConn->handle() && sqlite3_db_readonly(g_oConn->handle(), "main") == 1;
}

QString ReadOnlyDatabaseText(const QString& file)
{
    const QString nl = QStringLiteral("\r\n");
    return QStringLiteral("데이터베이스를 쓰기 모드로 열 수 없어 읽기 전용으로만 열립니다.") + nl + file + nl + nl
           + QStringLiteral("이대로는 어떤 자료도 저장할 수 없으므로 프로그램을 시작하지 않습니다.") + nl
           + QStringLiteral("파일과 폴더에 쓰기 권한이 있는지, 서버의 공유가 읽기/쓰기로 연결되어 있는지 확인하세요.");
}
