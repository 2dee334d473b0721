/*
 * Converts between text and Base64 by way of 6-bit values, four characters for three bytes.
 * Encoding looks the values up in the alphabet string; decoding uses the reverse table built from
 * that same string, so the two directions cannot drift apart. Both report through the optional ok
 * flag, which tells a failure from a valid empty result.
 */
#include "base64.h"

#include <QList>
#include <array>

namespace {

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int kPad = 64;

// -1 for every code, then the alphabet's positions and 64 for "=".
std::array<int, 256> decodeTable()
{
    std::array<int, 256> t;
    t.fill(-1);
    for (int i = 0; i < 64; ++i) t[uchar(kAlphabet[i])] = i;
    t[uchar('=')] = kPad;
    return t;
}

QString fail(bool* ok)
{
    if (ok) *ok = false;
    return {};
}

}  // namespace

QString Base64Encode(const QString& s, bool* ok)
{
    QByteArray bytes;
    bytes.reserve(s.size());
    for (QChar c : s) {
        if (c.unicode() > 0x7f) return fail(ok);
        bytes += char(c.unicode());
    }
    QString out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    const qsizetype full = bytes.size() / 3 * 3;
    auto quad = [&](uchar b1, uchar b2, uchar b3, int keep) {
        // Cuts 24 bits into four 6-bit indexes; keep drops those that would come only from the
        // zero filler bytes.
        const int idx[4] = {b1 >> 2, ((b1 & 3) << 4) | (b2 >> 4), ((b2 & 15) << 2) | (b3 >> 6), b3 & 63};
        for (int i = 0; i < keep; ++i) out += QLatin1Char(kAlphabet[idx[i]]);
    };
    for (qsizetype i = 0; i < full; i += 3) quad(uchar(bytes[i]), uchar(bytes[i + 1]), uchar(bytes[i + 2]), 4);
    const qsizetype rest = bytes.size() - full;
    // One byte left gives two characters: "A" (65) yields indexes 16 and 16, so "QQ==".
    if (rest == 1) {
        quad(uchar(bytes[full]), 0, 0, 2);
        out += QStringLiteral("==");
    } else if (rest == 2) {
        quad(uchar(bytes[full]), uchar(bytes[full + 1]), 0, 3);
        out += QLatin1Char('=');
    }
    if (ok) *ok = true;
    return out;
}

QString Base64Decode(const QString& s, bool* ok)
{
    static const std::array<int, 256> table = decodeTable();
    QList<int> values;
    values.reserve(s.size());
    for (QChar c : s) {
        // The range test keeps characters above 255 from indexing past the table.
        const int v = c.unicode() < 256 ? table[c.unicode()] : -1;
        if (v < 0) return fail(ok);
        values << v;
    }
    // Characters left over after the last whole group were still checked above, so a bad one there
    // fails the call.
    const qsizetype groups = values.size() / 4;
    QString out;
    out.reserve(groups * 3);
    for (qsizetype g = 0; g < groups; ++g) {
        const int s1 = values[g * 4], s2 = values[g * 4 + 1], s3 = values[g * 4 + 2], s4 = values[g * 4 + 3];
        const bool last = g == groups - 1;
        // Padding only at the end of the last group: "xx==" or "xxx=".
        if (s1 == kPad || s2 == kPad || (s3 == kPad && s4 != kPad) || ((s3 == kPad || s4 == kPad) && !last))
            return fail(ok);
        // For "QQ==" both values are 16: 16 << 2 is 64, plus 16 >> 4 is 1, giving 65, "A".
        out += QChar(ushort(((s1 << 2) | ((s2 >> 4) & 3)) & 0xff));
        if (s3 != kPad) out += QChar(ushort((((s2 & 15) << 4) | ((s3 >> 2) & 15)) & 0xff));
        if (s4 != kPad) out += QChar(ushort((((s3 & 3) << 6) | s4) & 0xff));
    }
    if (ok) *ok = true;
    return out;
}
