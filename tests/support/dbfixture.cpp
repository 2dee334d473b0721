#include "dbfixture.h"

#include "mdbfunc.h"
#include "schema.h"

#include <QtGlobal>

namespace dbfix {

void openNew(TestEnv& env)
{
    const QString path = env.home() + QStringLiteral("/dbMain.mdb");
    QString why;
    if (!CreateNewDatabase(path, QString(), &why)) qFatal("cannot create the test database: %s", qPrintable(why));
    if (!DBConnect(path, QString())) qFatal("cannot connect the test database");
}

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

}  // namespace dbfix
