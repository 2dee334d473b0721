#include "admincommands.h"
#include "programfolder.h"
#include "restore.h"
#include "runasowner.h"
#include "seams.h"
#include "sqlitedb.h"
#include "terminalinput.h"

#include <QCoreApplication>
#include <cstdio>
#include <unistd.h>

namespace {

// Boxes of the database layer become lines on standard error; questions take
// their default answer.
class StderrMessages : public seam::IMessages {
public:
    explicit StderrMessages(QTextStream& err) : err_(err) {}
    int show(const QString& text, const QString&, int style) override
    {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        err_ << t << Qt::endl;
        switch (style & 7) {
        case seam::kYesNo: return (style & seam::kDefaultButton2) ? seam::kResNo : seam::kResYes;
        case seam::kYesNoCancel: return seam::kResCancel;
        case seam::kOkCancel: return seam::kResOk;
        default: return seam::kResOk;
        }
    }

private:
    QTextStream& err_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream in(stdin), out(stdout), err(stderr);
    QStringList args = app.arguments().mid(1);
    // --home with nothing after it would take the command for the folder, or be taken for a command.
    const qsizetype homeAt = args.indexOf(QStringLiteral("--home"));
    if ((homeAt >= 0 && homeAt + 1 >= args.size()) || args.contains(QStringLiteral("--home="))) {
        err << "--home 뒤에 프로그램 폴더가 없습니다.\n"
               "사용법: tovan_insa_admin --home DIR COMMAND (예: tovan_insa_admin --home /srv/tovan_insa init)"
            << Qt::endl;
        return 1;
    }
    ProgramFolder::setPath(ProgramFolder::resolve(args));
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--home") && i + 1 < args.size()) {
            args.remove(i, 2);
            break;
        }
        if (args[i].startsWith(QLatin1String("--home="))) {
            args.remove(i);
            break;
        }
    }
    // Root on another account's installation works as that account, from
    // before the first file of it is opened (the engine's too).
    // A fault of the disk on the way said as the disk's, naming the folder it met.
    if (const QString refused =
            RunAsOwner::BecomeOwner(ProgramFolder::path(), QStringLiteral("tovan_insa_admin"), args, InstallationDiskFaultText);
        !refused.isEmpty()) {
        // As every refusal of a restore ends (the manual page).
        err << refused << (args.value(0) == QLatin1String("restore") ? QLatin1Char('\n') + RestoreUnchangedText() : QString())
            << Qt::endl;
        return 1;
    }
    // The engine opens no file of the installation through a link at its
    // last step (DBS/dbMain.mdb swapped for one after the check above).
    SqliteDb::refuseLinksAtOpen();
    StderrMessages messages(err);
    seam::Bindings b;
    b.messages = &messages;
    seam::ScopedBindings scoped(b);
    // At a terminal a new password is asked for, unseen; from a pipe it is read as it comes.
    SecretPrompt prompt;
    if (isatty(STDIN_FILENO))
        prompt = [&err](const QString& text) -> std::optional<QString> {
            err.flush();
            const std::optional<QByteArray> line = ReadHiddenLine(STDIN_FILENO, STDERR_FILENO, text.toUtf8());
            if (!line) return std::nullopt;
            return QString::fromUtf8(*line);
        };
    const int rc = RunAdminCommand(args, in, out, err, prompt);
    out.flush();
    err.flush();
    return rc;
}
