// The print header/footer code language: /n /l /c /r /fn"…" /fz"…" /fb /fi /fu /fk
// /fs<d> /f<d> /p /pc //. Tokenizer and writer, the line layout the paginator
// draws, and the nine-line model of the header/footer editor.
#pragma once

#include <QList>
#include <QString>

// Text from data or typed by a person: every "/" doubled, so nothing in it acts as a code.
QString EscapeHeaderText(const QString& text);

struct HeaderToken {
    enum Kind {
        Text,        // text (unescaped)
        NewLine,     // /n
        AlignLeft,   // /l
        AlignCenter, // /c
        AlignRight,  // /r
        FontName,    // /fn"text"
        FontSize,    // /fz"text"
        Bold,        // /fb<flag>
        Italic,      // /fi<flag>
        Underline,   // /fu<flag>
        Strike,      // /fk<flag>
        FontSave,    // /fs<number>
        FontRecall,  // /f<number>
        PageNumber,  // /p
        PageCount,   // /pc
    };
    Kind kind = Text;
    QString text;  // Text, FontName, FontSize
    int number = 0;  // flags (0/1) and font numbers
    bool operator==(const HeaderToken& o) const
    {
        return kind == o.kind && text == o.text && number == o.number;
    }
};

// Reads a code string; adjacent text pieces (including "//") merge into one token.
QList<HeaderToken> ParseHeaderCodes(const QString& codes);
// Writes tokens back; text is escaped.
QString WriteHeaderCodes(const QList<HeaderToken>& tokens);

struct HeaderFont {
    QString name = QStringLiteral("굴림체");
    double size = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    bool operator==(const HeaderFont& o) const
    {
        return name == o.name && size == o.size && bold == o.bold && italic == o.italic
               && underline == o.underline && strike == o.strike;
    }
};

struct HeaderRun {
    enum Kind { Text, PageNumber, PageCount };
    Kind kind = Text;
    QString text;
    HeaderFont font;
};

struct HeaderLine {
    QList<HeaderRun> parts[3];  // left, centre, right
    HeaderFont lineFont;        // the font in force at the line's end (height of an empty line)
    bool isEmpty() const { return parts[0].isEmpty() && parts[1].isEmpty() && parts[2].isEmpty(); }
};

// Lines end at /n; text after the last /n makes a last line of its own.
QList<HeaderLine> LayoutHeaderCodes(const QString& codes);

// ---- the header/footer editor's model -------------------------------------

struct HeaderEditCell {
    QString text;     // as typed (no escaping)
    bool marker = false;  // the page-number marker
    HeaderFont font;
};

struct HeaderEditModel {
    static constexpr int kLines = 9;
    HeaderEditCell cells[kLines][3];  // [line][left, centre, right]
    void clearTexts();
};

// Reads a code string into the model (texts cleared first, fonts kept). The current
// font carries over between readings, as the window keeps it. Returns false and sets
// *error ("Error parsing TEXT", "Error parsing FONT NAME", "Error parsing FONT SIZE")
// when the string cannot be read; the lines read so far stay.
bool ReadHeaderDetail(const QString& codes, HeaderEditModel& model, HeaderFont& current,
                      QString* error);
// The code string of one cell (align 0..2).
QString HeaderCellCodes(const HeaderEditCell& cell, int align);
// The code string of the whole model: lines up to the last one holding text, each ended by /n.
QString WriteHeaderDetail(const HeaderEditModel& model);
// Shortest decimal text of a number (10, 9.75, 0.3).
QString ShortestNumber(double value);
