// A real temporary database made by the program's own schema code, connected
// as the program's one connection. For the tests of the registers.
#pragma once

#include "fakeseams.h"
#include "sqlitedb.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace dbfix {

// Creates "dbMain.mdb" in the test's program folder, unencrypted to keep the
// tests fast, and connects it; the test stops when either fails.
void openNew(TestEnv& env);

// openNew with the main program's name, under which the program keeps its
// settings (a test may have changed it).
void open(TestEnv& env);

// Ends the connection.
void close();

// Runs a set-up statement; the test stops, naming the statement, when it fails.
void exec(const QString& sql, const SqlParams& params = {});

// The rows of the table (that meet the condition).
qint64 count(const QString& table, const QString& where = {}, const SqlParams& params = {});

// The first value of the statement's first row ("" for none or NULL, as
// GetDBValue gives it; a failing statement throws DbError).
QVariant value(const QString& sql, const SqlParams& params = {});
// The same value as text.
QString text(const QString& sql, const SqlParams& params = {});

// Inserts one row: the columns as the statement lists them ("a, b") and
// their values, bound; the key it got.
qint64 insert(const QString& table, const QString& columns, const SqlParams& values);

// One row (the first the condition finds) as column -> SQL literal of its
// value (quote(): 'text', 12, 1.5, NULL), so that a text "0" and a number 0
// differ; empty when there is none.
QMap<QString, QString> row(const QString& table, const QString& where, const SqlParams& params = {});
// The columns whose value differs between two such rows, but for those left
// out, each as "column: before -> after".
QStringList changedColumns(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                           const QStringList& leftOut = {});

// A vehicle row as the accounting product or an earlier save left it, with
// the further columns given; the key it got.
qint64 car(const QString& carno, const QString& carcode, int office = 1, const QString& extraCols = {},
           const SqlParams& extra = {}, int ocode = 1);

}  // namespace dbfix
