/*
 * Turns the text of a network path into checked parts and builds the addresses the rest of the
 * program uses from them. ParseSmbPath splits the text and passes the host and each later part
 * through IsPlainNetName; the SmbPath methods then join those parts without checking them again.
 * ShareMountFailure stands apart: it puts a plain cause in front of a mount tool's own words.
 */
#include "smbpath.h"

#include <QStringList>
#include <QUrl>

bool IsPlainNetName(const QString& s)
{
    if (s.isEmpty() || s == QLatin1String(".") || s == QLatin1String("..")) return false;
    // Refusing '@' keeps a user name out of the host, and refusing ':' means a port must be cut
    // off before the host is tested.
    for (const QChar c : s)
        if (c.unicode() < 0x20 || c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('@')
            || c == QLatin1Char(':') || c == QLatin1Char('?') || c == QLatin1Char('#'))
            return false;
    return true;
}

QString SmbPath::serverName() const
{
    return port > 0 ? server + QLatin1Char(':') + QString::number(port) : server;
}

QString SmbPath::unc() const
{
    QString s = QStringLiteral("\\\\") + serverName();
    if (!share.isEmpty()) s += QLatin1Char('\\') + share;
    if (!sub.isEmpty()) s += QLatin1Char('\\') + QString(sub).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return s;
}

QString SmbPath::url() const
{
    QUrl u;
    u.setScheme(QStringLiteral("smb"));
    u.setHost(server);
    if (port > 0) u.setPort(port);
    QString path = QStringLiteral("/");
    // An empty share leaves "/", the address of the server itself, which is what listing its
    // shares needs.
    if (!share.isEmpty()) path += share + QLatin1Char('/');
    if (!sub.isEmpty()) path += sub + QLatin1Char('/');
    u.setPath(path);
    return u.toString(QUrl::FullyEncoded);
}

// Writes *out only on success and *error only on failure. For example, "\\nas:445\data\a\b" gives
// server "nas", port 0, share "data" and sub "a/b".
bool ParseSmbPath(const QString& text, SmbPath* out, bool bNeedShare, QString* error)
{
    auto fail = [&]() {
        if (error) *error = QStringLiteral("네트워크 경로가 올바르지 않습니다: ") + text;
        return false;
    };
    const QString t = text.trimmed();
    QString rest;
    // Decoding comes before the split, so an encoded slash (%2F) separates parts too.
    if (t.startsWith(QStringLiteral("smb://"), Qt::CaseInsensitive))
        rest = QUrl::fromPercentEncoding(t.mid(6).toUtf8());
    else if (t.startsWith(QStringLiteral("\\\\")) || t.startsWith(QStringLiteral("//")))
        rest = t.mid(2);
    else
        return fail();
    // Windows and URL separators alike.
    rest.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QStringList parts = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty() || (bNeedShare && parts.size() < 2)) return fail();

    SmbPath p;
    QString host = parts[0];
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    // A colon in first place is left in the host, which the name check then refuses.
    if (colon > 0) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        if (!ok || port <= 0 || port > 65535) return fail();
        // 445 is the standard SMB port; stored as 0, it is left out of both address forms.
        p.port = port == 445 ? 0 : port;
        host = host.left(colon);
    }
    if (!IsPlainNetName(host)) return fail();
    // Refusing ".." here keeps sub from climbing out of the share when map() appends it to the
    // mount point.
    for (int i = 1; i < parts.size(); ++i)
        if (!IsPlainNetName(parts[i])) return fail();
    p.server = host;
    if (parts.size() > 1) p.share = parts[1];
    p.sub = parts.mid(2).join(QLatin1Char('/'));
    *out = p;
    return true;
}

QString ShareMountFailure(const QString& toolText)
{
    const QString t = toolText.trimmed();
    // gio writes its apostrophes typographically ("doesn’t").
    QString plain = t;
    plain.replace(QChar(0x2019), QLatin1Char('\''));
    const auto any = [&plain](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (plain.contains(QString::fromUtf8(w), Qt::CaseInsensitive)) return true;
        return false;
    };
    QString cause;
    // The first matching group wins, so a text with both "timed out" and "password" is reported as
    // a server that does not answer.
    if (any({"doesn't implement mount", "not implement mount"}))
        // GVfs without its SMB part (or not running) mounts no share at all.
        cause = QStringLiteral("이 컴퓨터에서 네트워크 공유 폴더를 연결할 수 없습니다. "
                               "공유 폴더 연결 기능(gvfs-backends)이 설치되어 실행 중인지 확인하세요.");
    else if (any({"timed out", "timeout", "host is down", "no route", "unreachable", "connection refused", "connection abort",
                  "could not connect", "failed to connect", "name or service not known", "could not resolve",
                  "unknown host", "응답 시간"}))
        cause = QStringLiteral("서버가 응답하지 않습니다. 서버 컴퓨터가 켜져 있는지, 서버 이름과 네트워크 연결을 확인하세요.");
    else if (any({"permission denied", "access denied", "password", "logon failure", "authentication", "not permitted"}))
        cause = QStringLiteral("공유 폴더에 접근할 권한이 없습니다. 서버의 공유 권한과 사용자 계정을 확인하세요.");
    else if (any({"no such file", "not found", "does not exist", "bad network name", "no such share"}))
        cause = QStringLiteral("서버에서 공유 폴더를 찾을 수 없습니다. 공유 이름을 확인하세요.");
    else
        cause = QStringLiteral("서버의 공유 폴더에 연결하지 못했습니다.");
    return t.isEmpty() ? cause : cause + QStringLiteral("\r\n") + t;
}
