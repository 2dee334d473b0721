/*
 * Measures and cuts text by code page 949 byte widths, with one shared walk over code points that
 * hands each character's position and width to a callback.
 */
#include "cp949.h"

int Cp949CharBytes(char32_t ch)
{
    return ch < 0x80 ? 1 : 2;
}

namespace {
// Walks the text by code points; f(start, length, bytes) returns false to stop.
template <typename F>
void forEachChar(const QString& s, F f)
{
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        char32_t cp = s.at(i).unicode();
        qsizetype len = 1;
        // A lone surrogate fails this test and is counted as one two-byte character.
        if (QChar::isHighSurrogate(cp) && i + 1 < n && s.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(s.at(i), s.at(i + 1));
            len = 2;
        }
        if (!f(i, len, Cp949CharBytes(cp))) return;
        i += len;
    }
}
}  // namespace

int Cp949ByteLen(const QString& s)
{
    int total = 0;
    forEachChar(s, [&](qsizetype, qsizetype, int b) {
        total += b;
        return true;
    });
    return total;
}

QString Cp949Left(const QString& s, int nBytes)
{
    if (nBytes <= 0) return QString();
    int used = 0;
    qsizetype end = 0;
    forEachChar(s, [&](qsizetype start, qsizetype len, int b) {
        // With a limit of 4, "가A나" uses 2 + 1 bytes; the next 2 would make 5, so "가A" is returned.
        if (used + b > nBytes) return false;
        used += b;
        end = start + len;
        return true;
    });
    return s.left(end);
}
