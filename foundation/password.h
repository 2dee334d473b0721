// Login passwords: salted slow hashes (Argon2id). An empty stored value means
// the user has no password yet.
#pragma once

#include <QString>

// The hash to store for a password; an empty password stores the empty text.
// Empty result when hashing failed (out of memory).
QString HashPassword(const QString& sPassword);
// True when the password matches the stored value. An empty stored value
// matches only the empty password.
bool VerifyPassword(const QString& sStored, const QString& sPassword);
