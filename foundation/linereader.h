// The columns of a stored line and the members of its struct, listed once:
// the same table writes the statement's select list and reads a row back by
// position, so the two can never drift apart.
#pragma once

#include "sqlitedb.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <type_traits>
#include <variant>

template <class Line>
class LineReader {
public:
    using Member = std::variant<QString Line::*, qint64 Line::*, double Line::*>;
    struct Column {
        QString name;  // as the select list names it, with its table's alias ("s.code")
        Member member;
    };

    LineReader(std::initializer_list<Column> columns) : columns_(columns) {}

    int size() const { return int(columns_.size()); }

    // "s.code, s.ccode, ...": the columns in table order, for the statement's select list.
    QString SelectList() const
    {
        QStringList names;
        for (const Column& c : columns_) names << c.name;
        return names.join(QStringLiteral(", "));
    }

    // The line of the current row, whose fields from position first on are
    // SelectList() in its order. NULL reads as "" or 0.
    Line Read(const Recordset& rs, int first = 0) const
    {
        Line line;
        int i = first;
        for (const Column& c : columns_) {
            std::visit(
                [&](auto member) {
                    using T = std::remove_cvref_t<decltype(line.*member)>;
                    if constexpr (std::is_same_v<T, QString>)
                        line.*member = rs.text(i);
                    else if constexpr (std::is_same_v<T, qint64>)
                        line.*member = rs.toInt(i);
                    else
                        line.*member = rs.toDouble(i);
                },
                c.member);
            ++i;
        }
        return line;
    }

private:
    QList<Column> columns_;
};
