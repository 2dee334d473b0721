// Second process of the posting tests: stores fuel lines through the posting
// procedures beside another process doing the same, on one database file.
// Arguments: database, user code, issue date, line count, vehicle code.
#include "fuelposting.h"
#include "mdbfunc.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() < 6) return 3;
    if (!DBConnect(a[1], QString())) return 4;
    std::printf("ready\n");
    std::fflush(stdout);
    // Both processes start together once they are ready.
    char go[8];
    if (!std::fgets(go, sizeof go, stdin)) return 5;
    const fuel::LineHeader header{a[3], QStringLiteral("000001"), 1, a[2]};
    const int count = a[4].toInt();
    for (int i = 0; i < count; ++i) {
        const fuel::PostResult r = fuel::InsertLine(header, {a[5], 1, 1000, 1100, {}});
        if (!r.ok()) {
            std::fprintf(stderr, "line %d: %s\n", i, r.message.toUtf8().constData());
            return 2;
        }
        std::printf("%s\n", r.line.code.toUtf8().constData());
    }
    DBTerminate();
    return 0;
}
