/*
 * Gives a test a fresh database file and short helpers that run statements through the program's
 * own connection. openNew or open has to come first, because the other helpers rely on the
 * connection made there, and close ends it. Set-up rows go in through insert, which builds the
 * statement and hands it to exec. A test can take row before and after an action and pass both
 * results to changedColumns to see what the action wrote.
 */
#include "dbfixture.h"

#include "appglobals.h"
#include "mdbfunc.h"
#include "schema.h"

#include <QStringList>
#include <QtGlobal>

namespace dbfix {

void openNew(TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString why;
    // qFatal ends the whole test program, so no test runs on against a database that was not made.
    if (!CreateNewDatabase(path, QString(), &why)) qFatal("cannot create the test database: %s", qPrintable(why));
    if (!DBConnect(path, QString())) qFatal("cannot connect the test database");
}

void open(TestEnv& env)
{
    openNew(env);
    g_sAppName = QStringLiteral("로벤장부II");
}

void close() { DBTerminate(); }

void exec(const QString& sql, const SqlParams& params)
{
    try {
        Conn().execOrThrow(sql, params);
    } catch (const DbError& e) {
        qFatal("set-up statement failed: %s\n%s", qPrintable(e.description), qPrintable(sql));
    }
}

qint64 count(const QString& table, const QString& where, const SqlParams& params)
{
    return GetRecordCount(table, where, params);
}

QVariant value(const QString& sql, const SqlParams& params) { return GetDBValue(sql, params); }

QString text(const QString& sql, const SqlParams& params) { return value(sql, params).toString(); }

qint64 insert(const QString& table, const QString& columns, const SqlParams& values)
{
    QStringList marks;
    // One mark per value: three values give "?, ?, ?", so columns must name just as many.
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
             + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
         values);
    // Has to follow the INSERT directly, since a further insert would put its own key in place.
    return GetIdentity();
}

QMap<QString, QString> row(const QString& table, const QString& where, const SqlParams& params)
{
    QMap<QString, QString> out;
    const QString cond = QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") + where + QStringLiteral(" LIMIT 1");
    try {
        // The first query serves only for the column names; the second asks for quote() of each.
        // Both share cond, so they mean the same row as long as nothing writes in between.
        const Recordset names = Conn().queryOrThrow(QStringLiteral("SELECT *") + cond, params);
        if (names.eof()) return out;
        QStringList quoted;
        for (const QString& n : names.names()) quoted << QStringLiteral("quote(`") + n + QStringLiteral("`)");
        const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT ") + quoted.join(QStringLiteral(", ")) + cond, params);
        for (int i = 0; i < names.fieldCount(); ++i) out.insert(names.fieldName(i), rs.text(i));
    } catch (const DbError& e) {
        qFatal("reading the row failed: %s", qPrintable(e.description));
    }
    return out;
}

QStringList changedColumns(const QMap<QString, QString>& before, const QMap<QString, QString>& after,
                           const QStringList& leftOut)
{
    QStringList changed;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        if (leftOut.contains(it.key())) continue;
        const QString now = after.value(it.key(), QStringLiteral("<none>"));
        if (now != it.value()) changed << it.key() + QStringLiteral(": ") + it.value() + QStringLiteral(" -> ") + now;
    }
    return changed;
}

qint64 car(const QString& carno, const QString& carcode, int office, const QString& extraCols, const SqlParams& extra,
           int ocode)
{
    QString cols = QStringLiteral("carno, carcode, tvocode, ocode");
    if (!extraCols.isEmpty()) cols += QStringLiteral(", ") + extraCols;
    // The four fixed values stand in the order of cols; extra must follow the order of extraCols.
    return insert(QStringLiteral("delcar"), cols, SqlParams{carno, carcode, office, ocode} + extra);
}

}  // namespace dbfix
