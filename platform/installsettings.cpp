/*
 * Moves installation settings between the struct and the "Install" section of a profile, and does
 * the same for the key files that go with database copies. fromIni and fillIn are the two
 * directions of one mapping, so a new setting has to be added to both. Saving starts from what the
 * file already holds and lays these settings over it, while a key file is written from nothing.
 * The variants on bytes do the same work without touching the disk.
 */
#include "installsettings.h"

#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kSection = QStringLiteral("Install");

// Each field is overwritten, so a key the profile lacks clears what out held before.
void fromIni(const IniFile& ini, InstallSettings* out)
{
    out->dbPassword = ini.value(kSection, QStringLiteral("DBPassword"));
    out->serverDBPassword = ini.value(kSection, QStringLiteral("ServerDBPassword"));
    out->downloadBase = ini.value(kSection, QStringLiteral("DownloadBase"));
    out->homePage = ini.value(kSection, QStringLiteral("HomePage"));
    out->remoteSupportBase = ini.value(kSection, QStringLiteral("RemoteSupportBase"));
    out->supportPhone = ini.value(kSection, QStringLiteral("SupportPhone"));
    out->updater = ini.value(kSection, QStringLiteral("Updater"));
}
}  // namespace

QString InstallSettings::filePath(const QString& programFolder)
{
    return programFolder + QStringLiteral("/install.ini");
}

bool InstallSettings::load(const QString& programFolder, InstallSettings* out)
{
    IniFile ini(filePath(programFolder));
    // On failure out is left untouched; a missing file is no failure and gives empty fields.
    if (!ini.load()) return false;
    fromIni(ini, out);
    return true;
}

void InstallSettings::parse(const QByteArray& bytes, InstallSettings* out)
{
    IniFile ini;
    ini.loadBytes(bytes);
    fromIni(ini, out);
}

int InstallSettings::readNoFollow(const QString& path, QByteArray* bytes)
{
    bytes->clear();
    // O_NONBLOCK keeps the open of a pipe from waiting for a writer, so the check below gets to
    // refuse it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    // Checks the opened descriptor and not the path, so the file checked is the very one read.
    int why = ::fstat(fd, &st) != 0 ? errno : S_ISREG(st.st_mode) ? 0 : EINVAL;
    char buf[4096];
    // Settings and key files are small: 64 KiB is all of one.
    while (why == 0 && bytes->size() < 64 * 1024) {
        // Full reads reach the limit after 16 rounds (16 * 4096 = 65536). An interrupted read is
        // tried again, and 0 bytes means the end with why still 0. After an error bytes may hold a
        // part, so callers look at the result first.
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) why = errno;
        if (n <= 0) break;
        bytes->append(buf, n);
    }
    ::close(fd);
    return why;
}

bool InstallSettings::save(const QString& programFolder) const
{
    QDir().mkpath(programFolder);
    IniFile ini(filePath(programFolder));
    // What else it holds, read without following a link at its name: a
    // link there is not written over (its target's settings never merged in).
    QByteArray bytes;
    const int why = readNoFollow(filePath(programFolder), &bytes);
    if (why == ELOOP) return false;
    // With no file there yet, ini stays empty and the save creates one. The bytes come from
    // readNoFollow because IniFile's own load would follow a link.
    if (why == 0) ini.loadBytes(bytes);
    fillIn(ini);
    return ini.save(/*ownerOnly=*/true);
}

QByteArray InstallSettings::bytesOver(const QByteArray& existing) const
{
    IniFile ini;
    ini.loadBytes(existing);
    fillIn(ini);
    return ini.bytes();
}

void InstallSettings::fillIn(IniFile& ini) const
{
    ini.setValue(kSection, QStringLiteral("DBPassword"), dbPassword);
    // An empty server password removes the key instead of writing an empty one; the other settings
    // are written even when empty.
    if (serverDBPassword.isEmpty())
        ini.remove(kSection, QStringLiteral("ServerDBPassword"));
    else
        ini.setValue(kSection, QStringLiteral("ServerDBPassword"), serverDBPassword);
    ini.setValue(kSection, QStringLiteral("DownloadBase"), downloadBase);
    ini.setValue(kSection, QStringLiteral("HomePage"), homePage);
    ini.setValue(kSection, QStringLiteral("RemoteSupportBase"), remoteSupportBase);
    ini.setValue(kSection, QStringLiteral("SupportPhone"), supportPhone);
    ini.setValue(kSection, QStringLiteral("Updater"), updater);
}

bool InstallSettings::ensureDBPassword(const QString& programFolder, InstallSettings* out)
{
    // Must stop here: taking an unreadable file for one without a password would generate a new
    // key in place of the one the database already uses.
    if (!load(programFolder, out)) return false;
    if (!out->dbPassword.isEmpty()) return true;
    out->dbPassword = generatePassword();
    // When this fails, out already carries the new password although it was not stored, so the
    // caller must heed the result.
    return out->save(programFolder);
}

QString InstallSettings::generatePassword(int length)
{
    // Leaves out l, I, O, 0 and 1, which are easily misread. The 57 characters left include no
    // space or "=", so a password comes back unchanged from the profile's trimming and splitting.
    static const char alphabet[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    // Less one for the terminating zero: sizeof is 58, and bounded(57) yields indexes 0 to 56.
    const int n = int(sizeof(alphabet)) - 1;
    QString out;
    out.reserve(length);
    for (int i = 0; i < length; ++i)
        out += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(n)]);
    return out;
}

// Appended after the extension, not replacing it: "a.mdb" gives "a.mdb.key".
QString InstallSettings::keyFileOf(const QString& databaseCopy) { return databaseCopy + QStringLiteral(".key"); }

QString InstallSettings::backupFileName(const QDateTime& when, int n)
{
    // The first copy has no number, so a second one within the same second ends in "_2.mdb".
    return QStringLiteral("dbMain_") + when.toString(QStringLiteral("yyyyMMdd_HHmmss"))
           + (n > 1 ? QLatin1Char('_') + QString::number(n) : QString()) + QStringLiteral(".mdb");
}

bool InstallSettings::saveKeyFile(const QString& keyFile, const QString& password)
{
    // The profile is not loaded first, so an existing key file is replaced whole.
    IniFile ini(keyFile);
    ini.setValue(kSection, QStringLiteral("DBPassword"), password);
    return ini.save(/*ownerOnly=*/true);
}

QByteArray InstallSettings::keyFileBytes(const QString& password)
{
    // Spells out the format of IniFile::bytes for a single key; a change there has to be made here
    // too, or the two ways of writing a key file differ.
    return '[' + kSection.toUtf8() + "]\r\nDBPassword=" + password.toUtf8() + "\r\n";
}

bool InstallSettings::loadKeyFile(const QString& keyFile, QString* password)
{
    // A link in its place is no key of ours: never read through.
    QByteArray bytes;
    // When the read fails, parsing is skipped and password keeps its old value; a file that names
    // none sets it to empty.
    return readNoFollow(keyFile, &bytes) == 0 && parseKeyFile(bytes, password);
}

bool InstallSettings::parseKeyFile(const QByteArray& bytes, QString* password)
{
    IniFile ini;
    ini.loadBytes(bytes);
    *password = ini.value(kSection, QStringLiteral("DBPassword"));
    return !password->isEmpty();
}
