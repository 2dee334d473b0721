// Helpers shared by the schema sources (not for other callers).
#pragma once

#include "sqlitedb.h"

#include <QString>
#include <QStringList>

namespace schema_detail {

// Column definitions in the engine's types: text limited to size characters,
// long text, whole number, double, counter key.
QString colV(const QString& name, int size, const QString& def = {});
QString colM(const QString& name);
QString colL(const QString& name, int def);
QString colD(const QString& name, double def);
QString colA(const QString& name);
QString fk(const QString& name, const QString& childCol, const QString& parent, const QString& parentCol);
QString createTable(const QString& table, const QStringList& parts);

}  // namespace schema_detail

// Runs one statement of a schema step through ExecuteSQL (its box on a
// failure); false when it failed, so the step is rolled back.
bool stepExec(const QString& sql, const SqlParams& params = {});
