// Child process of the reliability tests: writes to a database file until it
// is killed, or writes a given number of rows beside another writer.
#include "mdbfunc.h"

#include <QCoreApplication>
#include <cstdio>

namespace {

// Prints the fault to stderr and gives exit code 2, so the parent can tell a database fault from
// wrong arguments (3) or a failed connection (4).
int fail(const DbError& e)
{
    std::fprintf(stderr, "error %d: %s\n", e.number, e.description.toUtf8().constData());
    return 2;
}

// One accident with its five persons and the running count, in one transaction.
bool saveAccident(int n, DbError* err)
{
    Transaction tx(Conn());
    if (!tx.ok()) {
        *err = tx.error();
        return false;
    }
    try {
        Conn().execOrThrow(QStringLiteral("INSERT INTO tvsago_mast (ucode, tvocode, place) VALUES ('0001', 1, ?)"),
                           {QStringLiteral("place %1").arg(n)});
        // Read before the next insert: each person row stored below changes the connection's last
        // id, while all five need the accident's number.
        const qint64 mno = Conn().lastInsertId();
        for (int p = 0; p < 5; ++p)
            Conn().execOrThrow(QStringLiteral("INSERT INTO tvsago_people (mno, name, dmtotmoney) VALUES (?, ?, ?)"),
                               {mno, QStringLiteral("person %1").arg(p), 1000.0 * p});
        // The count rises in the same transaction as the accident, so a kill between two
        // statements leaves neither. CAST lets a number stored as text be added to.
        Conn().execOrThrow(QStringLiteral("UPDATE options SET optvalue = CAST(optvalue AS INTEGER) + 1 WHERE optname = 'saves'"));
    } catch (const DbError& e) {
        *err = e;
        return false;
    }
    if (!tx.commit()) {
        *err = tx.error();
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 4) return 3;
    const QString mode = a[1];
    if (!DBConnect(a[2], a[3])) return 4;
    std::printf("ready\n");
    // Stdout to a pipe is buffered, so without the flush a parent waiting for "ready" would not
    // see it.
    std::fflush(stdout);
    DbError e;
    if (mode == QLatin1String("save")) {
        // No way out but a fault or a kill from outside.
        for (int n = 0;; ++n)
            if (!saveAccident(n, &e)) return fail(e);
    }
    if (mode == QLatin1String("write") && a.size() >= 6) {
        const int count = a[4].toInt();
        for (int i = 0; i < count; ++i) {
            Transaction tx(Conn());
            if (!tx.ok()) return fail(tx.error());
            try {
                // Counted inside the transaction that inserts: as long as the transactions of two
                // writers do not overlap, no two rows store the same count.
                const qint64 before = Conn().queryOrThrow(QStringLiteral("SELECT COUNT(*) FROM options")).field(0).toLongLong();
                Conn().execOrThrow(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (?, ?)"),
                                   {a[5] + QString::number(i), QString::number(before)});
            } catch (const DbError& ex) {
                return fail(ex);
            }
            if (!tx.commit()) return fail(tx.error());
        }
        return 0;
    }
    return 3;
}
