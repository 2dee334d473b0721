// Lengths in bytes of the Korean code page 949, as the database columns and
// the input limits count them.
#pragma once

#include <QString>

// Bytes one character takes: ASCII 1, every other character 2. Hangul
// syllables, jamo, hanja and the symbols of the code page take 2 there; a
// character the code page cannot hold also counts 2, so a text that fits
// here never grows when it is stored or printed through a wider encoding.
// A surrogate pair is one character.
int Cp949CharBytes(char32_t ch);
int Cp949ByteLen(const QString& s);
// The longest beginning of s that fits into nBytes; never splits a character
// (a double-byte character that would straddle the limit is left out).
QString Cp949Left(const QString& s, int nBytes);
