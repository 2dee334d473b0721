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
    for (qsizetype i = 0; i < values.size(); ++i) marks << QStringLiteral("?");
    exec(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + columns + QStringLiteral(") VALUES (")
             + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
         values);
    return GetIdentity();
}

qint64 car(const QString& carno, const QString& carcode, int office, const QString& extraCols, const SqlParams& extra,
           int ocode)
{
    QString cols = QStringLiteral("carno, carcode, tvocode, ocode");
    if (!extraCols.isEmpty()) cols += QStringLiteral(", ") + extraCols;
    return insert(QStringLiteral("delcar"), cols, SqlParams{carno, carcode, office, ocode} + extra);
}

}  // namespace dbfix
