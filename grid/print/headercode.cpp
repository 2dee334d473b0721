/*
 * Translates between the slash codes of a printed header and the two forms the program works with.
 * For printing, ParseHeaderCodes() makes a flat token list and LayoutHeaderCodes() replays it into
 * lines of left, centre and right runs, each with its font. For editing, ReadHeaderDetail() scans
 * the string by itself into a fixed grid of cells, and WriteHeaderDetail() turns that grid back
 * into codes. The two readers differ in strictness: the parser skips what it doesn't know, while
 * the editor's reader can fail with a message.
 */
#include "headercode.h"

// Doubles each slash so that typed text can't be taken for a code: "1/2" becomes "1//2", which
// reads back as "1/2". Apply it once only, as a second pass would make two slashes print.
QString EscapeHeaderText(const QString& text)
{
    QString s = text;
    s.replace(QLatin1Char('/'), QLatin1String("//"));
    return s;
}

QString ShortestNumber(double value)
{
    // The 'g' format drops trailing zeros, so 9.0 gives "9" and 10.5 gives "10.5"; 15 significant
    // digits keep binary rounding tails out of the text.
    return QString::number(value, 'g', 15);
}

namespace {

// Reads a quoted argument starting at i (which should be the opening quote).
// Returns false when there is no opening or closing quote.
bool readQuoted(const QString& s, int& i, QString* out)
{
    // Both failures leave i and *out as they were, so the caller decides how to go on.
    if (i >= s.size() || s.at(i) != QLatin1Char('"')) return false;
    // There is no escape for a quote inside the argument: the first one found ends it.
    const int close = s.indexOf(QLatin1Char('"'), i + 1);
    if (close < 0) return false;
    *out = s.mid(i + 1, close - i - 1);
    i = close + 1;
    return true;
}

// Joins text to a preceding text token, so "a//b" yields one token "a/b" although it is read in
// three pieces.
void appendText(QList<HeaderToken>& tokens, const QString& text)
{
    if (text.isEmpty()) return;
    if (!tokens.isEmpty() && tokens.last().kind == HeaderToken::Text)
        tokens.last().text += text;
    else
        tokens.append(HeaderToken{HeaderToken::Text, text, 0});
}

}  // namespace

QList<HeaderToken> ParseHeaderCodes(const QString& s)
{
    QList<HeaderToken> tokens;
    const int n = s.size();
    int i = 0;
    while (i < n) {
        if (s.at(i) != QLatin1Char('/')) {
            int next = s.indexOf(QLatin1Char('/'), i);
            if (next < 0) next = n;
            appendText(tokens, s.mid(i, next - i));
            i = next;
            continue;
        }
        if (i + 1 >= n) break;  // a lone slash at the end prints nothing
        const QChar c = s.at(i + 1);
        // From here i is past the code letter, and each code that takes an argument checks i
        // against n before reading it.
        i += 2;
        switch (c.unicode()) {
        case '/': appendText(tokens, QStringLiteral("/")); break;
        case 'n': tokens.append({HeaderToken::NewLine, {}, 0}); break;
        case 'l': tokens.append({HeaderToken::AlignLeft, {}, 0}); break;
        case 'c': tokens.append({HeaderToken::AlignCenter, {}, 0}); break;
        case 'r': tokens.append({HeaderToken::AlignRight, {}, 0}); break;
        case 'p':
            // The 'c' is tested first, so "/pc" is one page count and not a page number followed
            // by the text "c".
            if (i < n && s.at(i) == QLatin1Char('c')) {
                tokens.append({HeaderToken::PageCount, {}, 0});
                ++i;
            } else {
                tokens.append({HeaderToken::PageNumber, {}, 0});
            }
            break;
        case 'f': {
            // A "/f" that ends the string adds no token.
            if (i >= n) break;
            const QChar k = s.at(i++);
            QString arg;
            switch (k.unicode()) {
            case 'n':
            case 'z':
                if (readQuoted(s, i, &arg))
                    tokens.append({k == QLatin1Char('n') ? HeaderToken::FontName : HeaderToken::FontSize, arg, 0});
                else
                    i = n;  // unreadable: the rest cannot be trusted
                break;
            case 'b':
            case 'i':
            case 'u':
            case 'k': {
                // Any character but '0' switches the style on, and that character is consumed. At
                // the end of the string the style is switched off.
                const bool on = i < n && s.at(i) != QLatin1Char('0');
                if (i < n) ++i;
                const HeaderToken::Kind kind = k == QLatin1Char('b')   ? HeaderToken::Bold
                                               : k == QLatin1Char('i') ? HeaderToken::Italic
                                               : k == QLatin1Char('u') ? HeaderToken::Underline
                                                                       : HeaderToken::Strike;
                tokens.append({kind, {}, on ? 1 : 0});
                break;
            }
            case 's':
                // Without a digit nothing is saved and the next character is not consumed: "/fsA"
                // leaves "A" as text.
                if (i < n && s.at(i).isDigit()) {
                    tokens.append({HeaderToken::FontSave, {}, s.at(i).digitValue()});
                    ++i;
                }
                break;
            default:
                // A digit recalls that slot; any other letter is dropped together with its "/f".
                if (k.isDigit()) tokens.append({HeaderToken::FontRecall, {}, k.digitValue()});
                break;
            }
            break;
        }
        default: break;  // unknown code: skipped
        }
    }
    return tokens;
}

// The inverse of ParseHeaderCodes(). Tokens hold plain text, so escaping happens here. Codes come
// out in one normal form: a bold switch read from "/fbx" is written as "/fb1".
QString WriteHeaderCodes(const QList<HeaderToken>& tokens)
{
    QString out;
    const QChar q = QLatin1Char('"');
    for (const HeaderToken& t : tokens) {
        switch (t.kind) {
        case HeaderToken::Text: out += EscapeHeaderText(t.text); break;
        case HeaderToken::NewLine: out += QLatin1String("/n"); break;
        case HeaderToken::AlignLeft: out += QLatin1String("/l"); break;
        case HeaderToken::AlignCenter: out += QLatin1String("/c"); break;
        case HeaderToken::AlignRight: out += QLatin1String("/r"); break;
        // The argument is written between quotes as it stands, so it must not hold a quote itself.
        case HeaderToken::FontName: out += QLatin1String("/fn") + q + t.text + q; break;
        case HeaderToken::FontSize: out += QLatin1String("/fz") + q + t.text + q; break;
        case HeaderToken::Bold: out += QLatin1String("/fb") + QString::number(t.number ? 1 : 0); break;
        case HeaderToken::Italic: out += QLatin1String("/fi") + QString::number(t.number ? 1 : 0); break;
        case HeaderToken::Underline: out += QLatin1String("/fu") + QString::number(t.number ? 1 : 0); break;
        case HeaderToken::Strike: out += QLatin1String("/fk") + QString::number(t.number ? 1 : 0); break;
        case HeaderToken::FontSave: out += QLatin1String("/fs") + QString::number(t.number); break;
        case HeaderToken::FontRecall: out += QLatin1String("/f") + QString::number(t.number); break;
        case HeaderToken::PageNumber: out += QLatin1String("/p"); break;
        case HeaderToken::PageCount: out += QLatin1String("/pc"); break;
        }
    }
    return out;
}

QList<HeaderLine> LayoutHeaderCodes(const QString& codes)
{
    QList<HeaderLine> lines;
    const QList<HeaderToken> tokens = ParseHeaderCodes(codes);
    // The running font and the saved slots carry on from line to line, while the alignment goes
    // back to left at each new line.
    HeaderFont font;
    // Slots start with the default font, so recalling one that was never saved returns to that
    // default.
    HeaderFont saved[10];
    HeaderLine line;
    int align = 0;
    // Tells whether the current line has a run yet. A last line without "/n" is kept only then:
    // "a/n" gives one line, "a/n/n" two, the second blank.
    bool lineOpen = false;
    for (const HeaderToken& t : tokens) {
        switch (t.kind) {
        case HeaderToken::Text:
            line.parts[align].append(HeaderRun{HeaderRun::Text, t.text, font});
            lineOpen = true;
            break;
        case HeaderToken::PageNumber:
        case HeaderToken::PageCount:
            // The run holds no text, just its kind and font, because the numbers aren't known at
            // this stage.
            line.parts[align].append(HeaderRun{t.kind == HeaderToken::PageNumber ? HeaderRun::PageNumber
                                                                                : HeaderRun::PageCount,
                                               {}, font});
            lineOpen = true;
            break;
        case HeaderToken::NewLine:
            // The font in force at the end of the line is kept apart from the runs, so a blank
            // line has one too.
            line.lineFont = font;
            lines.append(line);
            line = HeaderLine();
            align = 0;
            lineOpen = false;
            break;
        case HeaderToken::AlignLeft: align = 0; break;
        case HeaderToken::AlignCenter: align = 1; break;
        case HeaderToken::AlignRight: align = 2; break;
        case HeaderToken::FontName: font.name = t.text; break;
        case HeaderToken::FontSize: {
            bool ok = false;
            const double v = t.text.trimmed().toDouble(&ok);
            // A size that can't be read, or lies outside 0 to 500 (both excluded), leaves the
            // previous size in force.
            if (ok && v > 0 && v < 500) font.size = v;
            break;
        }
        case HeaderToken::Bold: font.bold = t.number; break;
        case HeaderToken::Italic: font.italic = t.number; break;
        case HeaderToken::Underline: font.underline = t.number; break;
        case HeaderToken::Strike: font.strike = t.number; break;
        case HeaderToken::FontSave:
            if (t.number >= 0 && t.number < 10) saved[t.number] = font;
            break;
        case HeaderToken::FontRecall:
            if (t.number >= 0 && t.number < 10) font = saved[t.number];
            break;
        }
    }
    if (lineOpen) {
        line.lineFont = font;
        lines.append(line);
    }
    return lines;
}

// ---- editor model ---------------------------------------------------------

void HeaderEditModel::clearTexts()
{
    // The fonts of the cells are left alone, so a cell that the next read doesn't reach keeps the
    // font it had.
    for (auto& line : cells)
        for (auto& c : line) {
            c.text.clear();
            c.marker = false;
        }
}

// The font in current goes in as the starting font and comes out as the last one in the string. On
// failure the model holds what was read up to that point.
bool ReadHeaderDetail(const QString& s, HeaderEditModel& model, HeaderFont& current, QString* error)
{
    model.clearTexts();
    // Needed before the loop, which looks at the first character ahead of its own end test. The
    // model is already cleared.
    if (s.isEmpty()) return true;
    const int n = s.size();
    int line = 0;
    int col = 0;
    int i = 0;
    bool appendNext = false;  // text right after a "//" joins the cell's text
    HeaderFont saved[10];
    bool savedSet[10] = {};
    // Null once the line number passes the model's last line. Further lines are still scanned, so
    // their font codes count and their errors are reported, but their text is dropped.
    auto cell = [&]() -> HeaderEditCell* {
        return line < HeaderEditModel::kLines ? &model.cells[line][col] : nullptr;
    };
    auto fail = [&](const char* msg) {
        if (error) *error = QString::fromLatin1(msg);
        return false;
    };
    do {
        if (s.at(i) != QLatin1Char('/')) {
            const int next = s.indexOf(QLatin1Char('/'), i);
            // Text must be followed by a slash, at most 99 characters on: "abc/n" is read, "abc"
            // alone fails. WriteHeaderDetail() meets this by ending each line with "/n".
            if (next < 0 || next - i >= 100) return fail("Error parsing TEXT");
            if (HeaderEditCell* c = cell(); c && !c->marker) {
                // Text replaces what the cell had unless a "//" came just before. So "1//2/n"
                // gives "1/2", while "ab/fb1cd/n" leaves "cd".
                if (appendNext)
                    c->text += s.mid(i, next - i);
                else
                    c->text = s.mid(i, next - i);
            }
            appendNext = false;
            i = next;
            continue;
        }
        appendNext = false;
        if (i + 1 >= n) break;
        const QChar c1 = s.at(i + 1);
        switch (c1.unicode()) {
        case 'n':
            // The column is not touched here; it changes only at an alignment code.
            ++line;
            i += 2;
            break;
        case 'l':
        case 'c':
        case 'r':
            col = c1 == QLatin1Char('l') ? 0 : c1 == QLatin1Char('c') ? 1 : 2;
            // A cell takes its font at the alignment code, so font codes have to stand before it.
            // Those after it affect just the cells that follow.
            if (HeaderEditCell* c = cell()) c->font = current;
            i += 2;
            break;
        case 'p':
            if (HeaderEditCell* c = cell()) {
                // A cell is either a page marker or text: earlier text is cleared, and later text
                // is refused while the marker is set.
                c->marker = true;
                c->text.clear();
            }
            i += 2;
            if (i < n && s.at(i) == QLatin1Char('c')) ++i;  // the page count shares the marker
            break;
        case '/':
            // An escaped slash belongs to the text of the cell.
            if (HeaderEditCell* c = cell(); c && !c->marker) c->text += QLatin1Char('/');
            appendNext = true;
            i += 2;
            break;
        case 'f': {
            if (i + 2 >= n) {
                i = n;
                break;
            }
            const QChar k = s.at(i + 2);
            if (k == QLatin1Char('n') || k == QLatin1Char('z')) {
                // The opening quote may stand further on, unlike in readQuoted(), which wants it
                // at once.
                const int open = s.indexOf(QLatin1Char('"'), i + 3);
                const int close = open < 0 ? -1 : s.indexOf(QLatin1Char('"'), open + 1);
                if (open < 0 || close < 0 || close - open > 100)
                    return fail(k == QLatin1Char('n') ? "Error parsing FONT NAME" : "Error parsing FONT SIZE");
                const QString arg = s.mid(open + 1, close - open - 1);
                // The size is rounded to a whole number for the editor: "10.5" becomes 11, where
                // LayoutHeaderCodes() keeps 10.5.
                if (k == QLatin1Char('n'))
                    current.name = arg;
                else
                    current.size = qRound(arg.trimmed().toDouble());
                i = close + 1;
            } else if (k == QLatin1Char('b') || k == QLatin1Char('i') || k == QLatin1Char('u')
                       || k == QLatin1Char('k')) {
                const bool on = i + 3 < n && s.at(i + 3) != QLatin1Char('0');
                if (k == QLatin1Char('b')) current.bold = on;
                else if (k == QLatin1Char('i')) current.italic = on;
                else if (k == QLatin1Char('u')) current.underline = on;
                else current.strike = on;
                // This may step past the end when the switch character is absent; the loop test
                // then stops the scan.
                i += 4;
            } else if (k == QLatin1Char('s')) {
                // Font saves and recalls are followed, so a title keeps the font it prints in.
                if (i + 3 < n && s.at(i + 3).isDigit()) {
                    const int d = s.at(i + 3).digitValue();
                    saved[d] = current;
                    savedSet[d] = true;
                }
                i += 4;
            } else {
                // Recalling a slot that this string has not saved keeps the current font, where
                // LayoutHeaderCodes() goes back to the default one.
                if (k.isDigit() && savedSet[k.digitValue()]) current = saved[k.digitValue()];
                i += 3;
            }
            break;
        }
        default:
            i += 2;
            break;
        }
    } while (i < n - 1);
    return true;
}

// Writes the whole font, switched-off styles included, so a cell doesn't depend on the one before
// it. The alignment code follows the font codes because ReadHeaderDetail() takes the cell's font
// at that point.
QString HeaderCellCodes(const HeaderEditCell& cell, int align)
{
    const QChar q = QLatin1Char('"');
    const HeaderFont& f = cell.font;
    QString out = QLatin1String("/fn") + q + f.name + q + QLatin1String("/fz") + q + ShortestNumber(f.size) + q;
    out += QLatin1String(f.bold ? "/fb1" : "/fb0");
    out += QLatin1String(f.italic ? "/fi1" : "/fi0");
    out += QLatin1String(f.underline ? "/fu1" : "/fu0");
    out += QLatin1String(f.strike ? "/fk1" : "/fk0");
    out += QLatin1String(align == 0 ? "/l" : align == 1 ? "/c" : "/r");
    out += cell.marker ? QStringLiteral("/p") : EscapeHeaderText(cell.text);
    return out;
}

QString WriteHeaderDetail(const HeaderEditModel& model)
{
    // Finds the last line in use, so blank lines at the end are not written. An empty model leaves
    // -1 and gives an empty string.
    int last = -1;
    for (int l = 0; l < HeaderEditModel::kLines; ++l)
        for (const auto& c : model.cells[l])
            if (c.marker || !c.text.isEmpty()) last = l;
    QString out;
    for (int l = 0; l <= last; ++l) {
        for (int a = 0; a < 3; ++a) {
            const HeaderEditCell& c = model.cells[l][a];
            if (c.marker || !c.text.isEmpty()) out += HeaderCellCodes(c, a);
        }
        out += QLatin1String("/n");
    }
    return out;
}
