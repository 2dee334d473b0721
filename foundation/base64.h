// Base64 (RFC 4648 alphabet, "=" padding, no line breaks) of short texts whose
// characters stand for single bytes. Used to read remembered passwords kept in
// the older, merely encoded form.
#pragma once

#include <QString>

// Encodes; a character outside the one-byte (ASCII) range fails: the result is
// "" and *ok false.
QString Base64Encode(const QString& s, bool* ok = nullptr);
// Decodes complete groups of four; characters after the last complete group
// are ignored. A character outside the alphabet and "=" (blanks and line
// breaks too), or padding anywhere but at the end of the last group, fails:
// the result is "" and *ok false. Decoded bytes become characters of the same code.
QString Base64Decode(const QString& s, bool* ok = nullptr);
