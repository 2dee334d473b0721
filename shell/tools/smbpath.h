// Server paths as users type them and the network search returns them:
// "\\server\share\sub", "//server/share/sub" or "smb://server[:port]/share/sub".
#pragma once

#include <QString>

struct SmbPath {
    QString server;  // host name or address, as typed (letter case kept)
    int port = 0;    // 0: the standard port
    QString share;   // "" when only a server was given
    QString sub;     // folders below the share, "/"-separated

    // "server" or "server:port": how a server appears in the network tree.
    QString serverName() const;
    // "\\server[:port]\share[\sub]"
    QString unc() const;
    // "smb://server[:port]/share/sub/", percent-encoded.
    QString url() const;
};

// Parses any of the three forms; false (and a Korean reason in *error) for
// anything else, for names holding separators or control characters, and when
// bNeedShare is set and no share is named.
bool ParseSmbPath(const QString& text, SmbPath* out, bool bNeedShare, QString* error = nullptr);

// A server or share name as the network gives it: no separators, no control
// characters (these could turn a name into another location).
bool IsPlainNetName(const QString& s);

// Why a share could not be mounted, in Korean (this PC cannot mount shares,
// the server does not answer, access refused, no such share, else a plain
// failure), followed on its own line by what the mount tool said.
QString ShareMountFailure(const QString& toolText);
