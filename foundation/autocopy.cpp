/*
 * Copies the database file into a folder named after the current second and returns whether that
 * worked. When the program's own connection has the same file open and is outside a transaction,
 * the bytes are read through SQLite's file handle under a read lock; otherwise an ordinary file
 * copy is made. Either route leaves an error number on failure, which is shown before the
 * cancellation text.
 */
#include "autocopy.h"

#include "appglobals.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cerrno>

namespace {

const QString kModule = QStringLiteral("modBackUp");

void fault(int number, const QString& description)
{
    ShowFaultBox(number, description, QStringLiteral("AutoCopyOldVerDB"), QStringLiteral("Module"), kModule);
}

// Copies the open database through the engine's own file handle while a read
// transaction holds its shared lock: no other PC can be half-way through a
// write, and no second handle is opened on the file (closing one would drop
// the engine's locks).
bool copyOpenDatabase(SqliteDb& db, const QString& target, int* errorCode)
{
    sqlite3* h = db.handle();
    DbError e;
    if (!db.execScript(QStringLiteral("BEGIN"), &e)) {
        *errorCode = e.number;
        return false;
    }
    bool ok = false;
    Recordset rs;
    // BEGIN alone takes no lock in SQLite; this first read does. It must come before the size is
    // asked, or the file could still change while it is copied.
    if (db.query(QStringLiteral("SELECT count(*) FROM sqlite_master"), {}, &rs, &e)) {
        sqlite3_file* file = nullptr;
        sqlite3_int64 size = 0;
        if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
            && file->pMethods && file->pMethods->xFileSize(file, &size) == SQLITE_OK) {
            // The target name appears only at commit(), so a failed read or write leaves no
            // partial copy under it.
            QSaveFile out(target);
            if (out.open(QIODevice::WriteOnly)) {
                QByteArray buf(1 << 16, Qt::Uninitialized);
                ok = true;
                for (sqlite3_int64 off = 0; off < size && ok; off += buf.size()) {
                    // The last piece may be shorter than the buffer: 163840 bytes go as 65536,
                    // 65536 and 32768. The bytes are taken as they lie on disk, below the pager,
                    // so an encrypted database stays encrypted under its own key.
                    const int n = int(qMin<sqlite3_int64>(buf.size(), size - off));
                    ok = file->pMethods->xRead(file, buf.data(), n, off) == SQLITE_OK
                         && out.write(buf.constData(), n) == n;
                }
                ok = ok && out.commit();
                if (!ok) *errorCode = EIO;
            } else {
                *errorCode = EACCES;
            }
        } else {
            *errorCode = EIO;
        }
    } else {
        *errorCode = e.number;
    }
    // Reached on every path after a successful BEGIN, so the shared lock is given up after a
    // failed copy too.
    db.execScript(QStringLiteral("COMMIT"), &e);
    return ok;
}

}  // namespace

QString OldDBFolder()
{
    QDir root(ProgramFolder::path());
    root.cdUp();
    return root.absoluteFilePath(QStringLiteral("OVSoft/OldDB"));
}

bool AutoCopyOldVerDB(const QString& sDBFile)
{
    const QString oldDb = OldDBFolder();
    const QString ovsoft = QFileInfo(oldDb).absolutePath();
    // mkdir makes one level only, hence the order OVSoft, OldDB, stamped folder.
    if (!QDir(ovsoft).exists() && !QDir().mkdir(ovsoft)) fault(75, QStringLiteral("Path/File access error"));
    if (!QDir(oldDb).exists() && !QDir().mkdir(oldDb)) fault(75, QStringLiteral("Path/File access error"));
    const QString stamp = seam::clock().now().toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString folder = oldDb + QLatin1Char('/') + stamp;
    if (!QDir(folder).exists() && !QDir().mkdir(folder)) fault(75, QStringLiteral("Path/File access error"));

    const QString target = folder + QLatin1Char('/') + QFileInfo(sDBFile).fileName();
    int errorCode = 0;
    bool ok = false;
    // Canonical paths resolve links, so two spellings of one file still match. An open transaction
    // rules this route out because BEGIN cannot be nested.
    if (g_oConn && g_oConn->isOpen() && !g_oConn->inTransaction()
        && QFileInfo(g_oConn->path()).canonicalFilePath() == QFileInfo(sDBFile).canonicalFilePath()) {
        ok = copyOpenDatabase(*g_oConn, target, &errorCode);
    } else {
        // QFile::copy refuses an existing target, and two runs within one second share a folder.
        QFile::remove(target);
        ok = QFile::copy(sDBFile, target);
        if (!ok) errorCode = EIO;
    }
    if (ok) return true;
    seam::messages().show(QString::number(errorCode), AppTitle(), seam::kOkOnly);
    seam::messages().show(QStringLiteral("이전버전DB백업이 취소 되었습니다."), AppTitle(), seam::kOkOnly);
    return false;
}
