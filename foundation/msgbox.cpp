#include "msgbox.h"

#include "appglobals.h"
#include "dbplace.h"
#include "mdbfunc.h"
#include "seams.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>

#include <cerrno>
#include <sys/stat.h>

QString g_sAppName = QStringLiteral("로벤장부II");

QString AppTitle() { return QStringLiteral("인사관리"); }

namespace {
QString titleOr(const QString& t) { return t.isEmpty() ? g_sAppName : t; }
ErrState& errState()
{
    static ErrState e;
    return e;
}
}  // namespace

void ShowInfoMsg(const QString& sMsg, const QString& sTitle)
{
    seam::messages().show(sMsg, titleOr(sTitle), seam::kOkOnly | seam::kInformation);
}

void ShowWarnMsg(const QString& sMsg, const QString& sTitle)
{
    seam::messages().show(sMsg, titleOr(sTitle), seam::kOkOnly | seam::kExclamation);
}

int AskYesNo(const QString& sMsg, const QString& sTitle, bool bYesDefault)
{
    const int style = seam::kYesNo | seam::kQuestion | (bYesDefault ? 0 : seam::kDefaultButton2);
    const int r = seam::messages().show(sMsg, titleOr(sTitle), style);
    return r == seam::kResYes ? seam::kResYes : seam::kResNo;
}

int AskYesNoCancel(const QString& sMsg, const QString& sTitle, int nStyleAdd)
{
    const int r = seam::messages().show(sMsg, titleOr(sTitle), seam::kYesNoCancel | seam::kQuestion | nStyleAdd);
    if (r == seam::kResYes || r == seam::kResNo) return r;
    return seam::kResCancel;
}

void SetLastError(int number, const QString& description)
{
    ErrState s;
    s.number = number;
    s.description = description;
    errState() = s;
}
void SetLastError(const DbError& e)
{
    errState() = ErrState{e.number, e.description, e.engine, e.file, e.reading, e.saving, e.replaced};
}
void ClearLastError() { errState() = ErrState{}; }
ErrState LastError() { return errState(); }
bool LastErrorRecorded() { return errState().number != 0; }

namespace {
// The error being handled, as the fault it was.
DbError lastFault()
{
    const ErrState& s = errState();
    DbError e(s.number, s.description);
    e.engine = s.engine;
    e.file = s.file;
    e.reading = s.reading;
    e.saving = s.saving;
    e.replaced = s.replaced;
    return e;
}
}  // namespace

void ShowErrMsg(const QString& sMsg)
{
    const DbError fault = lastFault();
    const QString text = sMsg + QStringLiteral("\r\n오류번호 : ") + QString::number(fault.number)
                         + QStringLiteral("\r\n오류내용 : ") + DbFaultReason(fault);
    seam::messages().show(text, QStringLiteral("오류"), seam::kOkOnly | seam::kExclamation);
}

void ShowFaultBox(int number, const QString& description, const QString& procedure,
                  const QString& kind, const QString& object)
{
    const QString text = QStringLiteral("Error ") + QString::number(number) + QStringLiteral(" (")
                         + description + QStringLiteral(") in procedure ") + procedure
                         + QStringLiteral(" of ") + kind + QLatin1Char(' ') + object;
    seam::messages().show(text, AppTitle(), seam::kOkOnly);
}

namespace {
// The database file's path on a line of its own, when the fault has one.
QString fileLine(const DbError& e)
{
    return e.file.isEmpty() ? QString() : QStringLiteral("\r\n") + QDir::toNativeSeparators(e.file);
}

// The database file of a fault: its own, else the one connection's.
QString faultFile(const DbError& e)
{
    if (!e.file.isEmpty() || !g_oConn) return e.file;
    return g_oConn->path();
}

// The fault is of the program's one connection (its database file).
bool isProgramDatabase(const DbError& e)
{
    return g_oConn && (e.file.isEmpty() || e.file == g_oConn->path());
}

// The file is no longer where the connection opened it (moved, deleted, its
// folder or drive gone): no write can reach it, whatever the engine calls it.
bool fileGone(const DbError& e)
{
    if (e.number == SQLITE_READONLY_DBMOVED) return true;
    if (e.file.isEmpty()) return false;
    // Only a path that is not there: a folder closed to us is a matter of rights.
    struct stat st;
    return ::stat(QFile::encodeName(e.file).constData(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR);
}
}  // namespace

QString DbFaultText(const DbError& e)
{
    if (!e.engine) return {};
    const QString nl = QStringLiteral("\r\n");
    const int primary = e.number & 0xff;
    if (e.replaced) return ReplacedDatabaseText(faultFile(e));
    // A journal a cut save left, which the engine can neither play back nor
    // remove in a folder it cannot write: said as such, never as a disk fault.
    if (!faultFile(e).isEmpty())
        if (const QString stuck = StuckJournalText(faultFile(e), e.number); !stuck.isEmpty()) return stuck;
    if ((primary == SQLITE_IOERR || primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN) && fileGone(e))
        return QStringLiteral("데이터베이스 파일을 찾을 수 없어 ")
               + (e.reading ? QStringLiteral("자료를 읽지 못했습니다.") : QStringLiteral("자료를 저장하지 못했습니다."))
               + nl + QStringLiteral("파일이 다른 곳으로 옮겨졌거나 지워졌는지, 네트워크 연결이 끊어졌는지 확인하세요.")
               + fileLine(e);
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        // A read kept nothing typed: it only could not read.
        if (e.reading)
            return QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 읽지 못했습니다.") + nl
                   + QStringLiteral("잠시 후 다시 시도하세요.");
        if (e.saving)
            return QStringLiteral("다른 PC에서 자료를 저장하고 있어 자료를 저장하지 못했습니다.") + nl
                   + QStringLiteral("입력한 내용은 그대로 있으니 잠시 후 다시 시도하세요.");
        return QStringLiteral("다른 PC에서 자료를 저장하고 있어 작업을 마치지 못했습니다.") + nl
               + QStringLiteral("입력한 내용은 그대로 있으니 잠시 후 다시 시도하세요.");
    case SQLITE_FULL:
        return QStringLiteral("디스크 공간이 부족하여 자료를 저장하지 못했습니다.") + nl
               + QStringLiteral("저장하던 내용은 취소되었고 기존 자료는 그대로 있습니다.") + nl
               + QStringLiteral("디스크의 빈 공간을 확보한 후 다시 시도하세요.") + fileLine(e);
    case SQLITE_IOERR:
        return QStringLiteral("데이터베이스 파일을 읽거나 쓰는 중 오류가 발생하여 작업을 마치지 못했습니다.") + nl
               + QStringLiteral("저장하던 내용은 취소되었습니다. 디스크나 네트워크 연결을 확인하세요.");
    case SQLITE_READONLY:
        if (g_bDBReadOnly) return QStringLiteral("읽기전용으로 DB가 열렸기 때문에 쓰기를 할 수 없습니다.");
        [[fallthrough]];
    case SQLITE_CANTOPEN:
        // A folder the program may not write keeps the engine from making its journal there.
        return QStringLiteral("데이터베이스 파일에 쓸 수 없어 자료를 저장하지 못했습니다.") + nl
               + QStringLiteral("파일과 폴더의 쓰기 권한을 확인하세요.") + fileLine(e);
    // The program's own database comes back by a restore; another file
    // (a backup being read) is only said to be damaged.
    case SQLITE_CORRUPT:
        if (isProgramDatabase(e)) return DamagedDatabaseText(faultFile(e));
        return QStringLiteral("파일이 손상되어 읽을 수 없습니다.") + fileLine(e);
    case SQLITE_NOTADB:
        if (isProgramDatabase(e)) return ForeignDatabaseText(faultFile(e));
        return QStringLiteral("파일을 그 암호로 열 수 없습니다. 다른 설치의 파일이거나 손상된 파일입니다.") + fileLine(e);
    case SQLITE_CONSTRAINT:
        // Every CHECK of the schema is a column's length: say so, never the engine's text.
        if (e.number == SQLITE_CONSTRAINT_CHECK)
            return QStringLiteral("입력한 내용이 저장할 수 있는 길이를 넘어 자료를 저장하지 못했습니다.") + nl
                   + QStringLiteral("내용을 줄여 다시 입력하세요. (한글은 한 글자당 길이가 2입니다.)");
        return {};
    default: return {};
    }
}

QString DbFaultReason(const DbError& e)
{
    const QString text = DbFaultText(e);
    return text.isEmpty() ? e.description : text;
}

bool DbFaultKeepsInput(const DbError& e)
{
    const int primary = e.number & 0xff;
    return e.engine && !e.reading && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED);
}

bool LastErrorKeepsInput() { return DbFaultKeepsInput(lastFault()); }

bool LastErrorIsDatabaseState()
{
    const DbError e = lastFault();
    if (!e.engine) return false;
    switch (e.number & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_FULL:
    case SQLITE_IOERR:
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return true;
    default: return false;
    }
}

void ShowDbErrorBox(const DbError& e)
{
    const QString known = DbFaultText(e);
    if (!known.isEmpty())
        seam::messages().show(known, AppTitle(), seam::kOkOnly | seam::kExclamation);
    else
        seam::messages().show(QStringLiteral("Error ") + QString::number(e.number) + QStringLiteral(": ") + e.description,
                              AppTitle(), seam::kOkOnly);
}

void ShowFaultBox(const DbError& e, const QString& procedure, const QString& kind,
                  const QString& object)
{
    const QString text = DbFaultText(e);
    if (!text.isEmpty()) {
        const int primary = e.number & 0xff;
        if (e.engine && (primary == SQLITE_BUSY || primary == SQLITE_LOCKED) && dbBusyHooks().tellGivenUp
            && dbBusyHooks().tellGivenUp(text))
            return;
        seam::messages().show(text, AppTitle(), seam::kOkOnly | seam::kExclamation);
        return;
    }
    ShowFaultBox(e.number, e.description, procedure, kind, object);
}
