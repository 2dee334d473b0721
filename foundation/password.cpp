/*
 * Hashes and checks passwords through libsodium, which both functions initialise before first use.
 * The hash text carries its own salt and cost settings, so checking needs just that text and the
 * typed password.
 */
#include "password.h"

#include <sodium.h>

namespace {
bool sodiumReady()
{
    // The static runs sodium_init() once; its result, including a failure, holds for the rest of
    // the process.
    static const bool ok = sodium_init() >= 0;
    return ok;
}
}  // namespace

QString HashPassword(const QString& sPassword)
{
    if (sPassword.isEmpty()) return QString();
    if (!sodiumReady()) return QString();
    const QByteArray pw = sPassword.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, pw.constData(), static_cast<unsigned long long>(pw.size()),
                              crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                              crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return QString();
    return QString::fromLatin1(out);
}

bool VerifyPassword(const QString& sStored, const QString& sPassword)
{
    if (sStored.isEmpty()) return sPassword.isEmpty();
    if (!sodiumReady()) return false;
    const QByteArray stored = sStored.toLatin1();
    // A valid hash string fits crypto_pwhash_STRBYTES with its terminating zero, so a text this
    // long cannot be one.
    if (stored.size() >= crypto_pwhash_STRBYTES) return false;
    const QByteArray pw = sPassword.toUtf8();
    return crypto_pwhash_str_verify(stored.constData(), pw.constData(),
                                    static_cast<unsigned long long>(pw.size()))
           == 0;
}
