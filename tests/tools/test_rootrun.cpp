// Root's admin tool on an installation another account owns, that account
// having prepared the folder first: whatever it planted or swaps, root's
// files and folders stay as they were and root's key and rows reach nothing
// the account can read.
#include "admintool.h"
#include "backupfolder.h"
#include "filecalls.h"
#include "installsettings.h"
#include "runasowner.h"
#include "smalldisk.h"

#include <QDirIterator>
#include <QtTest>

#include <functional>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr uid_t kOffice = 65534;  // the installation's owner (nobody)
constexpr gid_t kOfficeGroup = 65534;
constexpr uid_t kThird = 4242;  // an account without a name

QByteArray native(const QString& path) { return QFile::encodeName(path); }

bool setMode(const QString& path, mode_t mode) { return ::chmod(native(path).constData(), mode) == 0; }

bool giveTree(const QString& path, uid_t uid, gid_t gid)
{
    if (::lchown(native(path).constData(), uid, gid) != 0) return false;
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink()) return true;
    for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        if (!giveTree(path + QLatin1Char('/') + name, uid, gid)) return false;
    return true;
}

// A link the owner made: `at` leads to `to`.
bool plant(const QString& at, const QString& to)
{
    if (QFileInfo(at).isDir() && !QFileInfo(at).isSymLink()) QDir(at).removeRecursively();
    else QFile::remove(at);
    return ::symlink(native(to).constData(), native(at).constData()) == 0
           && ::lchown(native(at).constData(), kOffice, kOfficeGroup) == 0;
}

// A file, folder or link as lstat shows it, with what it holds or leads to.
struct Entry {
    uid_t uid = uid_t(-1);
    gid_t gid = gid_t(-1);
    mode_t mode = 0;
    QByteArray content;
    bool operator==(const Entry&) const = default;
};

using Snapshot = QMap<QString, Entry>;

void take(const QString& path, Snapshot* all)
{
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0) {
        all->insert(path, Entry{});
        return;
    }
    Entry e{st.st_uid, st.st_gid, st.st_mode, {}};
    if (S_ISREG(st.st_mode)) e.content = digest(path);
    if (S_ISLNK(st.st_mode)) e.content = native(QFile::symLinkTarget(path));
    all->insert(path, e);
    if (S_ISDIR(st.st_mode))
        for (const QString& name : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
            take(path + QLatin1Char('/') + name, all);
}

Snapshot snapshot(const QStringList& roots)
{
    Snapshot all;
    for (const QString& r : roots) take(r, &all);
    return all;
}

QStringList changed(const Snapshot& before, const Snapshot& after)
{
    QStringList found;
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.value(it.key()) != it.value()) {
            const Entry a = after.value(it.key());
            found << it.key() + QStringLiteral(" (%1:%2 %3 → %4:%5 %6%7)").arg(it.value().uid).arg(it.value().gid).arg(it.value().mode, 0, 8).arg(a.uid).arg(a.gid).arg(a.mode, 0, 8).arg(a.content == it.value().content ? QString() : QStringLiteral(", content"));
        }
    for (auto it = after.begin(); it != after.end(); ++it)
        if (!before.contains(it.key())) found << it.key() + QStringLiteral(" (new)");
    return found;
}

// The regular files under dir, links not followed.
QStringList filesUnder(const QString& dir)
{
    QStringList found;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// The entries under dir (itself too) that are not the owner's.
QStringList notOwners(const QString& dir)
{
    QStringList found;
    Snapshot all;
    take(dir, &all);
    for (auto it = all.begin(); it != all.end(); ++it)
        if (it.value().uid != kOffice) found << it.key();
    return found;
}

// The owner's own folder (0700) with an installation and a backup of its own.
struct Office {
    QString dir;
    QString home;
    QString db;
    QString copy;
};

}  // namespace

class RootRun : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void plantedLinks_data();
    void plantedLinks();
    void ownerSwapsBackupMeanwhile();
    void unsafePathRefused_data();
    void unsafePathRefused();
    void ownerWithoutAccountRefused();
    void copyOutOfOwnersReach();
    void keyOfAThirdAccount();
    void giveBackRefusedOnDiskThatKeepsOwners_data();
    void giveBackRefusedOnDiskThatKeepsOwners();
    void linkToAnotherAccountRefused_data();
    void linkToAnotherAccountRefused();
    void rootsGroupsDropped_data();
    void rootsGroupsDropped();
    void linkInRootsStickyFolderRefused();
    void giveBackKeepsTheFoldersGroup();
    void initOverSettingsNotAFile_data();
    void initOverSettingsNotAFile();
    void initMeetsLinkSwappedAtTheFolder_data();
    void initMeetsLinkSwappedAtTheFolder();
    void cleanupTestCase() { base_.reset(); }

private:
    Office office();
    // What is root's: its installation, a folder and a file of its own, and
    // a third account's private folder.
    QStringList othersAreas() const { return {rootHome_, secret_, rootFile_, third_}; }
    // Root's and the third account's things as they were; nothing under the
    // owner's folder root's (but `rootsThere`), nor holding root's key or rows.
    void checkNothingLeaks(const Snapshot& before, const Office& o, const QStringList& rootsThere = {});

    bool makeOthers(const QString& dir);

    std::unique_ptr<QTemporaryDir> base_;
    QString templateHome_;
    QString officeKey_;
    Backup backup_;  // another installation's backup: users 00 and 07
    QString rootTemplate_;
    QString rootHome_;
    QString rootKey_;
    QString secret_;
    QString rootFile_;
    QString third_;
    int offices_ = 0;
};

void RootRun::initTestCase()
{
    if (::geteuid() != 0) QSKIP("root's run on another account's installation needs root");
    base_ = std::make_unique<QTemporaryDir>();
    QVERIFY(setMode(base_->path(), 0711));
    const QString base = base_->path();
    templateHome_ = base + QStringLiteral("/template");
    QCOMPARE(admin(templateHome_, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(templateHome_, {QStringLiteral("add-user"), QStringLiteral("08"), QStringLiteral("park"), QStringLiteral("박현재")}).code, 0);
    InstallSettings inst;
    QVERIFY(InstallSettings::load(templateHome_, &inst));
    officeKey_ = inst.dbPassword;
    backup_ = makeBackup(base + QStringLiteral("/source-usb"), base + QStringLiteral("/source"));
    QVERIFY(!backup_.file.isEmpty());

    // Root's own installation, with a user of its own (99).
    rootTemplate_ = base + QStringLiteral("/root-template");
    QCOMPARE(admin(rootTemplate_, {QStringLiteral("init")}).code, 0);
    QCOMPARE(admin(rootTemplate_, {QStringLiteral("add-user"), QStringLiteral("99"), QStringLiteral("rootonly"), QStringLiteral("루트전용")}).code, 0);
    QVERIFY(InstallSettings::load(rootTemplate_, &inst));
    rootKey_ = inst.dbPassword;
}

// Root's installation, folder and file and the third account's folder, made
// anew for each case (a run that changed them leaves the next case alone).
// Root's are open to root's group only: a process that kept root's groups
// would read them.
bool RootRun::makeOthers(const QString& dir)
{
    auto write = [](const QString& path, const QByteArray& bytes, mode_t mode) {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && (f.close(), setMode(path, mode));
    };
    rootHome_ = dir + QStringLiteral("/root/inst");
    secret_ = dir + QStringLiteral("/secret");
    rootFile_ = dir + QStringLiteral("/rootfile");
    third_ = dir + QStringLiteral("/third");
    if (!QDir().mkpath(rootHome_ + QStringLiteral("/DBS")) || !QDir().mkpath(secret_) || !QDir().mkpath(third_)) return false;
    for (const char* f : {"install.ini", "DBS/dbMain.mdb"})
        if (!QFile::copy(rootTemplate_ + QLatin1Char('/') + QLatin1String(f), rootHome_ + QLatin1Char('/') + QLatin1String(f))) return false;
    for (const auto& [path, mode] : {std::pair{dir, 0711}, std::pair{dir + QStringLiteral("/root"), 0750}, std::pair{rootHome_, 0750},
                                     std::pair{rootHome_ + QStringLiteral("/DBS"), 0750},
                                     std::pair{rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), 0640},
                                     std::pair{InstallSettings::filePath(rootHome_), 0640}, std::pair{secret_, 0750},
                                     std::pair{third_, 0700}})
        if (!setMode(path, mode)) return false;
    return write(secret_ + QStringLiteral("/inside"), "root's folder\n", 0640) && write(rootFile_, "root's own file\n", 0640)
           && write(third_ + QStringLiteral("/mine"), "the third account's\n", 0600) && giveTree(third_, kThird, kThird);
}

Office RootRun::office()
{
    Office o;
    ++offices_;
    if (!makeOthers(base_->path() + QStringLiteral("/others%1").arg(offices_))) return {};
    o.dir = base_->path() + QStringLiteral("/office%1").arg(offices_);
    o.home = o.dir + QStringLiteral("/inst");
    o.db = o.home + QStringLiteral("/DBS/dbMain.mdb");
    o.copy = o.dir + QStringLiteral("/usb/dbMain_20261214_093000.mdb");
    if (!QDir().mkpath(o.home + QStringLiteral("/DBS")) || !QDir().mkpath(o.dir + QStringLiteral("/usb"))) return {};
    for (const char* f : {"install.ini", "DBS/dbMain.mdb"})
        if (!QFile::copy(templateHome_ + QLatin1Char('/') + QLatin1String(f), o.home + QLatin1Char('/') + QLatin1String(f))) return {};
    if (!QFile::copy(backup_.file, o.copy) || !QFile::copy(InstallSettings::keyFileOf(backup_.file), InstallSettings::keyFileOf(o.copy)))
        return {};
    if (!setMode(o.dir, 0700) || !giveTree(o.dir, kOffice, kOfficeGroup)) return {};
    return o;
}

void RootRun::checkNothingLeaks(const Snapshot& before, const Office& o, const QStringList& rootsThere)
{
    const QStringList moved = changed(before, snapshot(othersAreas()));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
    QStringList roots = notOwners(o.dir);
    for (const QString& p : rootsThere) roots.removeAll(p);
    QVERIFY2(roots.isEmpty(), qPrintable(roots.join(QLatin1Char(' '))));
    // Read as the owner reads it, in a process of its own: root's engine
    // opening a database there would itself give a linked journal away.
    int found[2];
    QVERIFY(::pipe(found) == 0);
    const pid_t reader = ::fork();
    QVERIFY(reader >= 0);
    if (reader == 0) {
        ::close(found[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOfficeGroup) != 0 || ::setuid(kOffice) != 0) ::_exit(99);
        QByteArray said;
        const QByteArray key = rootKey_.toUtf8();
        for (const QString& f : filesUnder(o.dir)) {
            QFile file(f);
            if (!file.open(QIODevice::ReadOnly)) continue;
            if (file.readAll().contains(key)) said += native(f) + " holds root's key\n";
            if (!QFileInfo(f).fileName().contains(QLatin1String(".mdb")) || f.endsWith(QLatin1String(".key"))) continue;
            for (const QString& k : {rootKey_, officeKey_})
                if (usersOf(f, k).split(QLatin1Char(',')).contains(QLatin1String("99"))) said += native(f) + " holds root's rows\n";
        }
        (void)!::write(found[1], said.constData(), size_t(said.size()));
        ::_exit(0);
    }
    ::close(found[1]);
    QByteArray said;
    char buf[4096];
    for (ssize_t n; (n = ::read(found[0], buf, sizeof buf)) > 0;) said.append(buf, n);
    ::close(found[0]);
    int status = 0;
    QCOMPARE(::waitpid(reader, &status, 0), reader);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    QVERIFY2(said.isEmpty(), said.constData());
}

void RootRun::plantedLinks_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("Backup/ a link to a folder of root's") << QStringLiteral("Backup to root's");
    QTest::newRow("Backup/ a link to a third account's private folder") << QStringLiteral("Backup to third's");
    QTest::newRow("DBS/ a link to a folder of root's") << QStringLiteral("DBS to root's");
    QTest::newRow("DBS/ a link to root's installation's DBS/") << QStringLiteral("DBS to root's DBS");
    QTest::newRow("DBS/dbMain.mdb-journal a link to a file of root's") << QStringLiteral("journal");
    QTest::newRow("DBS/dbMain.mdb a link to a file of root's") << QStringLiteral("database");
    QTest::newRow("a hidden kept copy's name a link to a file of root's") << QStringLiteral("kept");
    QTest::newRow("install.ini a link to root's install.ini") << QStringLiteral("install.ini");
    QTest::newRow("copy and key in Backup/ links to root's database and install.ini") << QStringLiteral("copy");
    QTest::newRow("a file of root's hard-linked into Backup/") << QStringLiteral("hard link");
    QTest::newRow("the program folder a link to root's installation") << QStringLiteral("folder");
}

// Each link the owner plants, and the commands root runs there: root's files
// and folders keep their owner, mode and content, and nothing the owner reads
// holds root's key or rows.
void RootRun::plantedLinks()
{
    QFETCH(QString, kind);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString backupDir = o.home + QStringLiteral("/Backup");
    auto ownersBackupDir = [&] { return QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) && giveTree(backupDir, kOffice, kOfficeGroup); };
    QList<QStringList> commands{{QStringLiteral("restore"), o.copy}};
    QStringList rootsThere;
    if (kind == QLatin1String("Backup to root's")) {
        QVERIFY(plant(backupDir, secret_));
    } else if (kind == QLatin1String("Backup to third's")) {
        QVERIFY(plant(backupDir, third_));
    } else if (kind == QLatin1String("DBS to root's")) {
        QVERIFY(plant(o.home + QStringLiteral("/DBS"), secret_));
    } else if (kind == QLatin1String("DBS to root's DBS")) {
        QVERIFY(plant(o.home + QStringLiteral("/DBS"), rootHome_ + QStringLiteral("/DBS")));
        commands << QStringList{QStringLiteral("users")};
    } else if (kind == QLatin1String("journal")) {
        QVERIFY(plant(o.db + QStringLiteral("-journal"), rootFile_));
        commands = {{QStringLiteral("users")},
                    {QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김기사")},
                    {QStringLiteral("set-password"), QStringLiteral("park")},
                    {QStringLiteral("grant"), QStringLiteral("park"), QStringLiteral("FBCAR_ADMIN")},
                    {QStringLiteral("revoke"), QStringLiteral("park"), QStringLiteral("FBCAR_ADMIN")},
                    {QStringLiteral("restore"), o.copy}};
    } else if (kind == QLatin1String("database")) {
        QVERIFY(plant(o.db, rootFile_));
        commands << QStringList{QStringLiteral("users")};
    } else if (kind == QLatin1String("kept")) {
        QVERIFY(ownersBackupDir());
        // A whole kept copy and its key a cut would leave: root's database and install.ini.
        const QString kept = backupDir + QStringLiteral("/dbMain_20200101_000000.mdb");
        QVERIFY(plant(BackupFolder::keptOf(kept), rootHome_ + QStringLiteral("/DBS/dbMain.mdb")));
        QVERIFY(plant(BackupFolder::keptKeyOf(kept), InstallSettings::filePath(rootHome_)));
    } else if (kind == QLatin1String("install.ini")) {
        QVERIFY(plant(InstallSettings::filePath(o.home), InstallSettings::filePath(rootHome_)));
        commands << commands.first();
    } else if (kind == QLatin1String("copy")) {
        QVERIFY(ownersBackupDir());
        const QString planted = backupDir + QStringLiteral("/dbMain_20261201_120000.mdb");
        QVERIFY(plant(planted, rootHome_ + QStringLiteral("/DBS/dbMain.mdb")));
        QVERIFY(plant(InstallSettings::keyFileOf(planted), InstallSettings::filePath(rootHome_)));
        commands = {{QStringLiteral("restore"), planted}};
    } else if (kind == QLatin1String("hard link")) {
        QVERIFY(ownersBackupDir());
        const QString linked = backupDir + QStringLiteral("/dbMain_20200101_000000.mdb");
        QCOMPARE(::link(native(rootFile_).constData(), native(linked).constData()), 0);
        rootsThere << linked;
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(plant(o.home, rootHome_));
        commands << QStringList{QStringLiteral("users")};
    }
    const Snapshot before = snapshot(othersAreas());
    const QByteArray usersBefore = usersOf(rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), rootKey_).toUtf8();
    for (const QStringList& command : std::as_const(commands)) {
        const Run r = admin(o.home, command, QByteArrayLiteral("새암호-1234\n"));
        QVERIFY2(r.code == 0 || r.code == 1, qPrintable(command.join(QLatin1Char(' ')) + QStringLiteral(": ") + r.err));
    }
    checkNothingLeaks(before, o, rootsThere);
    QCOMPARE(usersOf(rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), rootKey_).toUtf8(), usersBefore);
}

// The owner swaps Backup/ for a link to a folder of root's and back, over and
// over, while root restores: root works as the owner, so no moment of it
// reaches root's folder.
void RootRun::ownerSwapsBackupMeanwhile()
{
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString backupDir = o.home + QStringLiteral("/Backup");
    QVERIFY(QDir().mkdir(backupDir));
    QVERIFY(giveTree(backupDir, kOffice, kOfficeGroup));
    const Snapshot before = snapshot(othersAreas());
    int stop[2];
    QCOMPARE(::pipe(stop), 0);
    const pid_t swapper = ::fork();
    QVERIFY(swapper >= 0);
    if (swapper == 0) {
        ::close(stop[1]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOfficeGroup) != 0 || ::setuid(kOffice) != 0) ::_exit(99);
        const QByteArray real = native(backupDir), aside = native(backupDir + QStringLiteral(".aside")), to = native(secret_);
        for (int i = 0; i < 1000000; ++i) {
            pollfd p{stop[0], POLLIN, 0};
            if (::poll(&p, 1, 0) > 0) break;
            if (::rename(real.constData(), aside.constData()) != 0) continue;
            (void)!::symlink(to.constData(), real.constData());
            ::usleep(300);
            ::unlink(real.constData());
            (void)!::rename(aside.constData(), real.constData());
            ::usleep(300);
        }
        ::_exit(0);
    }
    ::close(stop[0]);
    for (int i = 0; i < 3; ++i) {
        const Run r = admin(o.home, {QStringLiteral("restore"), o.copy});
        QVERIFY2(r.code == 0 || r.code == 1, qPrintable(r.err));
    }
    ::close(stop[1]);
    int status = 0;
    QCOMPARE(::waitpid(swapper, &status, 0), swapper);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    checkNothingLeaks(before, o);
}

void RootRun::unsafePathRefused_data()
{
    QTest::addColumn<bool>("link");  // else another account's folder in the owner's
    QTest::newRow("program folder the owner's link to root's installation") << true;
    QTest::newRow("program folder another account's, in the owner's folder") << false;
}

// A link or folder on the way to the program folder, owned by an account
// other than root, that leads to another account's: root does nothing there
// and names the link or folder, whose it is and where it leads, and what its
// account does. No command is named: run as either account through that path
// it would meet the same link or folder.
void RootRun::unsafePathRefused()
{
    QFETCH(bool, link);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    if (link) QVERIFY(plant(o.home, rootHome_));
    else QVERIFY(giveTree(o.home, kThird, kThird));
    const Snapshot before = snapshot(othersAreas() + QStringList{o.dir});
    const Run r = admin(o.home, {QStringLiteral("restore"), o.copy});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    const QString third = ::getpwuid(kThird) ? QString::fromLocal8Bit(::getpwuid(kThird)->pw_name) : QStringLiteral("사용자 번호 4242");
    QCOMPARE(r.err,
             (link ? QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것을 가리키는 링크가 있어 root로는 일하지 않습니다: ") + o.home
                         + QStringLiteral("\n링크: ") + o.home + QStringLiteral(" (만든 계정: ") + owner + QStringLiteral(")\n이어지는 곳: ")
                         + rootHome_ + QStringLiteral(" (주인: root)\nroot로 일하면 ") + owner
                         + QStringLiteral(" 계정이 그 링크를 바꾸어 root에게 다른 계정의 파일을 바꾸게 할 수 있습니다. 명령을 실행하지 않았습니다.\n")
                         + owner
                         + QStringLiteral(" 계정이 그 링크를 지우게 하고(링크가 이어지는 곳은 그대로 두고), 다른 계정의 것으로 이어지는 링크를 거치지 않는 "
                                          "프로그램 폴더를 --home에 적어 다시 실행하세요.")
                   : QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것으로 이어지는 폴더가 있어 root로는 일하지 않습니다: ") + o.home
                         + QStringLiteral("\n폴더: ") + o.dir + QStringLiteral(" (주인: ") + owner + QStringLiteral(")\n이어지는 곳: ")
                         + o.home + QStringLiteral(" (주인: ") + third + QStringLiteral(")\nroot로 일하면 ") + owner
                         + QStringLiteral(" 계정이 그 폴더 안의 이름을 바꾸어 root에게 다른 계정의 파일을 바꾸게 할 수 있습니다. 명령을 실행하지 않았습니다.\n")
                         + third + QStringLiteral(" 계정의 프로그램 폴더를 ") + owner
                         + QStringLiteral(" 계정의 폴더 밖(다른 계정의 폴더를 거치지 않는 곳)으로 옮긴 뒤, 그 폴더를 --home에 적어 다시 실행하세요."))
                 + QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n"));
    const QStringList moved = changed(before, snapshot(othersAreas() + QStringList{o.dir}));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
    // The command as the link's or the folder's account is no way round it:
    // its own run there is refused too, and changes nothing.
    const Run asOwner = admin(o.home, {QStringLiteral("restore"), o.copy}, {}, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOfficeGroup) != 0 || ::setuid(kOffice) != 0) ::_exit(99);
    });
    QVERIFY2(asOwner.code == 1, qPrintable(asOwner.out + asOwner.err));
    const QStringList movedAsOwner = changed(before, snapshot(othersAreas() + QStringList{o.dir}));
    QVERIFY2(movedAsOwner.isEmpty(), qPrintable(movedAsOwner.join(QLatin1Char(' '))));
}

// An installation whose owner has no account on this system: root cannot
// become it, and does nothing there, naming the owner and the command.
void RootRun::ownerWithoutAccountRefused()
{
    if (::getpwuid(kThird)) QSKIP("the test takes an account number without an account");
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    QVERIFY(giveTree(o.dir, kThird, kThird));
    const Snapshot before = snapshot(othersAreas() + QStringList{o.dir});
    const Run r = admin(o.home, {QStringLiteral("users")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    QCOMPARE(r.err, QStringLiteral("이 설치의 주인(사용자 번호 4242)은 이 시스템에 계정이 없어, root가 그 계정으로 바꾸어 일할 수 없습니다: ") + o.home
                        + QStringLiteral("\nroot로는 다른 계정의 설치에서 일하지 않습니다. 명령을 실행하지 않았습니다.\n"
                                         "폴더의 주인을 이 설치를 쓰는 계정으로 바꾸거나, 그 사용자 번호로 실행하세요: sudo -u '#4242' tovan_insa_admin --home ")
                        + o.home + QStringLiteral(" users\n"));
    const QStringList moved = changed(before, snapshot(othersAreas() + QStringList{o.dir}));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
}

// Root restores a copy of its own that the owner cannot read: root's run
// works as the owner, so it is told to put the copy under its name into the
// installation's folder, as the owner's, and the command names it there;
// nothing changes. Put there, the command restores it.
void RootRun::copyOutOfOwnersReach()
{
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString rootsUsb = base_->path() + QStringLiteral("/root-usb");
    QVERIFY(QDir().mkdir(rootsUsb));
    QVERIFY(setMode(rootsUsb, 0700));
    const QString copy = rootsUsb + QStringLiteral("/dbMain_20261214_093000.mdb");
    QVERIFY(QFile::copy(backup_.file, copy));
    QVERIFY(QFile::copy(InstallSettings::keyFileOf(backup_.file), InstallSettings::keyFileOf(copy)));
    const QByteArray dbBefore = digest(o.db);
    const Run r = admin(o.home, {QStringLiteral("restore"), copy});
    QCOMPARE(r.code, 1);
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    QCOMPARE(r.err, QStringLiteral("백업 파일이 이 설치의 주인 계정(") + owner + QStringLiteral(")이 읽을 수 없는 곳에 있습니다: ") + copy
                        + QStringLiteral("\n되살리기는 root로 실행해도 설치의 주인 계정으로 일하므로, 그 계정이 백업 파일과 암호 파일을 읽을 수 있어야 합니다.\n"
                                         "백업 파일과 그 암호 파일(.key)을 ")
                        + owner
                        + QStringLiteral(" 계정이 읽을 수 있는 이 설치의 폴더(") + o.home
                        + QStringLiteral(")에 같은 이름으로, 그 계정의 파일로 복사한 뒤 다시 실행하세요: sudo -u ") + owner
                        + QStringLiteral(" tovan_insa_admin --home ") + o.home + QStringLiteral(" restore ") + o.home
                        + QStringLiteral("/dbMain_20261214_093000.mdb\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(digest(o.db), dbBefore);
    QCOMPARE(notOwners(o.dir), QStringList());
    const QString there = o.home + QStringLiteral("/dbMain_20261214_093000.mdb");
    for (const auto& [from, to] : {std::pair{copy, there}, std::pair{InstallSettings::keyFileOf(copy), InstallSettings::keyFileOf(there)}}) {
        QVERIFY(QFile::copy(from, to));
        QVERIFY(giveTree(to, kOffice, kOfficeGroup));
    }
    const Run again = admin(o.home, {QStringLiteral("restore"), there});
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QVERIFY(digest(o.db) != dbBefore);
    QCOMPARE(notOwners(o.dir), QStringList());
}

// Root's restore of a copy the owner reads whose key is a third account's
// (0600): the key named, and where it is to go with the command, as the
// third account's own run is told; done so, the command goes through.
void RootRun::keyOfAThirdAccount()
{
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString usb = base_->path() + QStringLiteral("/shared-usb");
    QVERIFY(QDir().mkdir(usb));
    QVERIFY(setMode(usb, 0755));
    const QString copy = usb + QStringLiteral("/dbMain_20261214_093000.mdb");
    const QString key = InstallSettings::keyFileOf(copy);
    QVERIFY(QFile::copy(backup_.file, copy) && setMode(copy, 0644));
    QVERIFY(QFile::copy(InstallSettings::keyFileOf(backup_.file), key) && setMode(key, 0600) && giveTree(key, kThird, kThird));
    const QByteArray dbBefore = digest(o.db);
    const Run r = admin(o.home, {QStringLiteral("restore"), copy});
    QCOMPARE(r.code, 1);
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    const struct passwd* thirdPw = ::getpwuid(kThird);
    const QString third = thirdPw ? QString::fromLocal8Bit(thirdPw->pw_name) : QStringLiteral("사용자 번호 %1").arg(kThird);
    QCOMPARE(r.err, QStringLiteral("백업의 암호 파일을 읽을 수 없습니다: ") + key + QStringLiteral("\n이 계정(") + owner
                        + QStringLiteral(")에는 그 파일을 읽을 권한이 없습니다 (파일의 주인: ") + third + QStringLiteral(", 권한 600).\n")
                        + QStringLiteral("파일의 주인(") + third + QStringLiteral(" 계정)이나 root가 백업 파일과 그 암호 파일(.key)을 ") + owner
                        + QStringLiteral(" 계정이 읽을 수 있는 이 설치의 폴더(") + o.home
                        + QStringLiteral(")에 같은 이름으로, 그 계정의 파일로 복사한 뒤 다시 실행하세요: sudo -u ") + owner
                        + QStringLiteral(" tovan_insa_admin --home ") + o.home + QStringLiteral(" restore ") + o.home
                        + QStringLiteral("/dbMain_20261214_093000.mdb\n데이터베이스를 바꾸지 않았습니다.\n"));
    QCOMPARE(digest(o.db), dbBefore);
    const QString there = o.home + QStringLiteral("/dbMain_20261214_093000.mdb");
    for (const auto& [from, to] : {std::pair{copy, there}, std::pair{key, InstallSettings::keyFileOf(there)}}) {
        QVERIFY(QFile::copy(from, to));
        QVERIFY(giveTree(to, kOffice, kOfficeGroup));
    }
    const Run again = admin(o.home, {QStringLiteral("restore"), there});
    QVERIFY2(again.code == 0, qPrintable(again.err));
    QVERIFY(digest(o.db) != dbBefore);
}

void RootRun::giveBackRefusedOnDiskThatKeepsOwners_data()
{
    QTest::addColumn<bool>("folderRoots");  // else Backup/ the owner's, a file in it root's
    QTest::newRow("Backup/ root's") << true;
    QTest::newRow("a file in Backup/ root's") << false;
}

// What root made earlier lies on a disk where no owner can be changed (here a
// read-only one): root refuses before anything is done, naming the folder or
// file and what to do, and the database stays as it was.
void RootRun::giveBackRefusedOnDiskThatKeepsOwners()
{
    QFETCH(bool, folderRoots);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString backupDir = o.home + QStringLiteral("/Backup");
    SmallDisk disk(backupDir, QStringLiteral("1m"));
    if (!disk.mounted()) QSKIP("mounting a small disk needs root and mount");
    QVERIFY(setMode(backupDir, 0700));
    if (!folderRoots) QVERIFY(giveTree(backupDir, kOffice, kOfficeGroup));
    const QString rootsFile = backupDir + QStringLiteral("/dbMain_20200101_000000.mdb");
    QVERIFY(QFile::copy(o.db, rootsFile));
    QCOMPARE(QProcess::execute(QStringLiteral("mount"), {QStringLiteral("-o"), QStringLiteral("remount,ro"), backupDir}), 0);
    const QByteArray dbBefore = digest(o.db);
    const Snapshot before = snapshot(othersAreas() + QStringList{o.dir});
    const Run r = admin(o.home, {QStringLiteral("restore"), o.copy});
    QCOMPARE(r.code, 1);
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    const QString what = folderRoots ? QStringLiteral("폴더") : QStringLiteral("파일");
    QVERIFY2(r.err.startsWith(QStringLiteral("root가 만든 %1 이 설치의 주인 계정(%2)에게 돌려줄 수 없습니다: %3\n")
                                  .arg(folderRoots ? QStringLiteral("폴더를") : QStringLiteral("파일을"), owner, folderRoots ? backupDir : rootsFile)),
             qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("이 디스크에서는 root도 %1의 주인을 바꿀 수 없습니다.").arg(what)), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("sudo -u ") + owner + QStringLiteral(" tovan_insa_admin --home ") + o.home
                            + QStringLiteral(" restore ") + o.copy),
             qPrintable(r.err));
    QCOMPARE(digest(o.db), dbBefore);
    const QStringList moved = changed(before, snapshot(othersAreas() + QStringList{o.dir}));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
}

void RootRun::linkToAnotherAccountRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("byOwner");  // else by root
    for (const bool byOwner : {false, true}) {
        const char* who = byOwner ? ", run by the owner" : ", run by root";
        QTest::newRow(qPrintable(QStringLiteral("install.ini a link to root's install.ini") + QLatin1String(who))) << QStringLiteral("install.ini") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("DBS/ a link to root's DBS/") + QLatin1String(who))) << QStringLiteral("DBS") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("the database a link to root's") + QLatin1String(who))) << QStringLiteral("database") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("the journal a link to root's database") + QLatin1String(who))) << QStringLiteral("journal") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("Backup/ a link to root's folder") + QLatin1String(who))) << QStringLiteral("Backup") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("a copy's key a link to root's install.ini") + QLatin1String(who))) << QStringLiteral("key") << byOwner;
        QTest::newRow(qPrintable(QStringLiteral("a copy a link to root's database") + QLatin1String(who))) << QStringLiteral("copy") << byOwner;
    }
}

// A file of the installation (or the copy, or its key) that is the owner's
// link to a file of root's: every command says it is a link the owner made,
// leading to root's file, and refuses; none tells anyone to copy, move or
// open up root's file (which would hand root's key to the owner).
void RootRun::linkToAnotherAccountRefused()
{
    QFETCH(QString, kind);
    QFETCH(bool, byOwner);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString backupDir = o.home + QStringLiteral("/Backup");
    QVERIFY(QDir().mkdir(backupDir) && giveTree(backupDir, kOffice, kOfficeGroup));
    QString copy = o.copy, link, to, what;
    if (kind == QLatin1String("install.ini")) {
        link = InstallSettings::filePath(o.home), to = InstallSettings::filePath(rootHome_), what = QStringLiteral("설치 설정 파일(install.ini)");
    } else if (kind == QLatin1String("DBS")) {
        link = o.home + QStringLiteral("/DBS"), to = rootHome_ + QStringLiteral("/DBS"), what = QStringLiteral("데이터베이스 폴더(DBS)");
    } else if (kind == QLatin1String("database")) {
        link = o.db, to = rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), what = QStringLiteral("데이터베이스 파일(dbMain.mdb)");
    } else if (kind == QLatin1String("journal")) {
        link = o.db + QStringLiteral("-journal"), to = rootHome_ + QStringLiteral("/DBS/dbMain.mdb"),
        what = QStringLiteral("데이터베이스의 되돌리기 파일(dbMain.mdb-journal)");
    } else if (kind == QLatin1String("Backup")) {
        link = backupDir, to = secret_, what = QStringLiteral("백업 폴더(Backup)");
    } else {
        copy = backupDir + QStringLiteral("/dbMain_20261201_120000.mdb");
        QVERIFY(QFile::copy(o.copy, copy) && QFile::copy(InstallSettings::keyFileOf(o.copy), InstallSettings::keyFileOf(copy)));
        QVERIFY(giveTree(backupDir, kOffice, kOfficeGroup));
        if (kind == QLatin1String("key"))
            link = InstallSettings::keyFileOf(copy), to = InstallSettings::filePath(rootHome_), what = QStringLiteral("백업의 암호 파일");
        else
            link = copy, to = rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), what = QStringLiteral("백업 파일");
    }
    QVERIFY(plant(link, to));
    const bool ofCopy = kind == QLatin1String("key") || kind == QLatin1String("copy");
    QList<QStringList> commands{{QStringLiteral("restore"), copy}};
    if (!ofCopy)
        commands << QStringList{QStringLiteral("users")} << QStringList{QStringLiteral("init")}
                 << QStringList{QStringLiteral("add-user"), QStringLiteral("09"), QStringLiteral("kim"), QStringLiteral("김기사")};
    const Snapshot before = snapshot(othersAreas());
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    const std::function<void()> asOwner = [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOfficeGroup) != 0 || ::setuid(kOffice) != 0) ::_exit(99);
    };
    for (const QStringList& command : std::as_const(commands)) {
        const Run r = admin(o.home, command, {}, byOwner ? asOwner : std::function<void()>{});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.out, QString());
        QVERIFY2(r.err.startsWith(what + QStringLiteral(" 자리에 다른 계정의 것으로 이어지는 링크가 있습니다: ") + link + QStringLiteral("\n링크: ") + link
                                  + QStringLiteral(" (만든 계정: ") + owner + QStringLiteral(")\n이어지는 곳: ") + to
                                  + QStringLiteral(" (주인: root)\n") + owner
                                  + QStringLiteral(" 계정이 만든 링크가 root 계정의 것으로 이어지므로 쓰지 않았습니다. root 계정의 그 파일이나 폴더를 "
                                                   "복사하거나 옮기거나, 다른 계정이 읽을 수 있게 바꾸지 마세요.\n")),
                 qPrintable(command.first() + QStringLiteral(": ") + r.err));
        QVERIFY2(r.err.contains(ofCopy ? QStringLiteral("\n이 설치의 백업 파일과 그 옆의 암호 파일(.key)을, 다른 계정의 것으로 이어지는 링크를 거치지 않는 경로로 적어 다시 실행하세요.\n")
                                       : owner + QStringLiteral(" 계정이 그 링크를 지우고(링크가 이어지는 곳은 그대로 두고) 그 자리에 이 설치의 것을 둔 뒤 다시 실행하세요.\n")),
                 qPrintable(r.err));
        // Ended as every refusal of the command ends.
        QVERIFY2(r.err.endsWith(command.first() == QLatin1String("restore") ? QStringLiteral("\n데이터베이스를 바꾸지 않았습니다.\n")
                                                                            : QStringLiteral("\n명령을 실행하지 않았습니다. 바뀐 것은 없습니다.\n")),
                 qPrintable(r.err));
        for (const QString& advice : {QStringLiteral("읽을 수 있게 한 뒤"), QStringLiteral("복사한 뒤"), QStringLiteral("옮긴 뒤"), QStringLiteral("chmod"),
                                      QStringLiteral("쓰기 권한을 주거나")})
            QVERIFY2(!r.err.contains(advice), qPrintable(r.err));
    }
    checkNothingLeaks(before, o);
}

void RootRun::rootsGroupsDropped_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("install.ini and the database hard links of root's (0640)") << QStringLiteral("installation");
    QTest::newRow("a copy and its key hard links of root's database and install.ini (0640)") << QStringLiteral("copy");
    QTest::newRow("install.ini a link to root's install.ini (0640, in 0750)") << QStringLiteral("symlink");
}

// Root's run under sudo keeps root's group among its groups: working as the
// owner drops it with the rest, so root's files open to root's group (0640,
// 0750) stay out of reach of what the owner planted there.
void RootRun::rootsGroupsDropped()
{
    QFETCH(QString, kind);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString rootsDb = rootHome_ + QStringLiteral("/DBS/dbMain.mdb"), rootsIni = InstallSettings::filePath(rootHome_);
    auto hardLink = [](const QString& from, const QString& at) {
        QFile::remove(at);
        return ::link(native(from).constData(), native(at).constData()) == 0;
    };
    QStringList rootsThere;
    QList<QStringList> commands{{QStringLiteral("users")}, {QStringLiteral("restore"), o.copy}};
    if (kind == QLatin1String("installation")) {
        QVERIFY(hardLink(rootsIni, InstallSettings::filePath(o.home)) && hardLink(rootsDb, o.db));
        rootsThere << InstallSettings::filePath(o.home) << o.db;
    } else if (kind == QLatin1String("copy")) {
        QVERIFY(hardLink(rootsDb, o.copy) && hardLink(rootsIni, InstallSettings::keyFileOf(o.copy)));
        rootsThere << o.copy << InstallSettings::keyFileOf(o.copy);
        commands = {{QStringLiteral("restore"), o.copy}};
    } else {
        QVERIFY(plant(InstallSettings::filePath(o.home), rootsIni));
    }
    const Snapshot before = snapshot(othersAreas());
    const QByteArray usersBefore = usersOf(rootsDb, rootKey_).toUtf8();
    for (const QStringList& command : std::as_const(commands)) {
        const Run r = admin(o.home, command, {}, [] {
            const gid_t rootsGroup = 0;
            if (::setgroups(1, &rootsGroup) != 0) ::_exit(98);
        });
        QVERIFY2(r.code == 1, qPrintable(command.first() + QStringLiteral(": ") + r.out + r.err));
        QVERIFY2(!r.out.contains(QStringLiteral("ROOTONLY")), qPrintable(r.out));
    }
    checkNothingLeaks(before, o, rootsThere);
    QCOMPARE(usersOf(rootsDb, rootKey_).toUtf8(), usersBefore);
}

// The owner's link in a sticky folder of root's (as the system's temporary
// folder) leading to root's installation: judged by its own owner, not the
// folder's, it is an unsafe step and root does nothing there.
void RootRun::linkInRootsStickyFolderRefused()
{
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    const QString shared = base_->path() + QStringLiteral("/shared%1").arg(offices_);
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(setMode(shared, 01777));
    const QString link = shared + QStringLiteral("/inst");
    QVERIFY(plant(link, rootHome_));
    const Snapshot before = snapshot(othersAreas());
    const Run r = admin(link, {QStringLiteral("users")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    QCOMPARE(r.err, QStringLiteral("프로그램 폴더로 가는 길에 다른 계정의 것을 가리키는 링크가 있어 root로는 일하지 않습니다: ") + link
                        + QStringLiteral("\n링크: ") + link + QStringLiteral(" (만든 계정: ") + owner + QStringLiteral(")\n이어지는 곳: ") + rootHome_
                        + QStringLiteral(" (주인: root)\nroot로 일하면 ") + owner
                        + QStringLiteral(" 계정이 그 링크를 바꾸어 root에게 다른 계정의 파일을 바꾸게 할 수 있습니다. 명령을 실행하지 않았습니다.\n")
                        + owner
                        + QStringLiteral(" 계정이 그 링크를 지우게 하고(링크가 이어지는 곳은 그대로 두고), 다른 계정의 것으로 이어지는 링크를 거치지 않는 "
                                         "프로그램 폴더를 --home에 적어 다시 실행하세요.\n"));
    QVERIFY2(!r.err.contains(QStringLiteral("sudo")), qPrintable(r.err));
    // The link's account running the same command there is refused as well:
    // a command as that account would be no way to the list.
    const Run asOwner = admin(link, {QStringLiteral("users")}, {}, [] {
        if (::setgroups(0, nullptr) != 0 || ::setgid(kOfficeGroup) != 0 || ::setuid(kOffice) != 0) ::_exit(99);
    });
    QCOMPARE(asOwner.code, 1);
    QCOMPARE(asOwner.out, QString());
    const QStringList moved = changed(before, snapshot(othersAreas()));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
}

// What root made in the owner's folder is given back with the folder's
// group, which here is not the account's number.
void RootRun::giveBackKeepsTheFoldersGroup()
{
    const passwd* account = nullptr;
    ::setpwent();
    for (const passwd* pw; (pw = ::getpwent());)
        if (pw->pw_uid != 0 && gid_t(pw->pw_uid) != pw->pw_gid && pw->pw_gid != 0) {
            account = pw;
            break;
        }
    if (!account) {
        ::endpwent();
        QSKIP("the test needs an account whose group number is not its user number");
    }
    const uid_t uid = account->pw_uid;
    const gid_t gid = account->pw_gid;
    ::endpwent();
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    QVERIFY(giveTree(o.dir, uid, gid));
    const QString backupDir = o.home + QStringLiteral("/Backup");
    const QString rootsFile = backupDir + QStringLiteral("/dbMain_20200101_000000.mdb");
    QVERIFY(QDir().mkdir(backupDir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    QVERIFY(QFile::copy(o.db, rootsFile));
    QVERIFY(giveTree(InstallSettings::filePath(o.home), 0, 0));
    const Run r = admin(o.home, {QStringLiteral("users")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    for (const QString& path : {backupDir, rootsFile, InstallSettings::filePath(o.home)}) {
        struct stat st {};
        QCOMPARE(::lstat(native(path).constData(), &st), 0);
        QVERIFY2(st.st_uid == uid && st.st_gid == gid, qPrintable(path + QStringLiteral(": %1:%2").arg(st.st_uid).arg(st.st_gid)));
    }
}

void RootRun::initOverSettingsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("fresh");  // no database made yet
    for (const bool fresh : {false, true}) {
        const QString where = fresh ? QStringLiteral(", a fresh folder") : QString();
        QTest::newRow(qPrintable(QStringLiteral("install.ini a named pipe") + where)) << QStringLiteral("pipe") << fresh;
        QTest::newRow(qPrintable(QStringLiteral("install.ini a folder") + where)) << QStringLiteral("folder") << fresh;
        QTest::newRow(qPrintable(QStringLiteral("install.ini a link to a device") + where)) << QStringLiteral("device") << fresh;
    }
}

// Root's init on the owner's installation whose install.ini is no file: with
// its database there said as no settings file, with how the key comes back;
// on a fresh folder, what stands at its name and the step that clears it. A
// link there is said as the link.
// Nothing is made (no DBS/ either).
void RootRun::initOverSettingsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, fresh);
    const Office o = office();
    QVERIFY(!o.home.isEmpty());
    if (fresh) QVERIFY(QDir(o.home + QStringLiteral("/DBS")).removeRecursively());
    const QString ini = InstallSettings::filePath(o.home);
    QVERIFY(QFile::remove(ini));
    if (kind == QLatin1String("pipe")) QCOMPARE(::mkfifo(native(ini).constData(), 0600), 0);
    else if (kind == QLatin1String("folder")) QVERIFY(QDir().mkdir(ini));
    else QCOMPARE(::symlink("/dev/null", native(ini).constData()), 0);
    QCOMPARE(::lchown(native(ini).constData(), kOffice, kOfficeGroup), 0);
    const Snapshot before = snapshot(QStringList{o.dir} + othersAreas());
    const Run r = admin(o.home, {QStringLiteral("init")});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.out, QString());
    const QString what = kind == QLatin1String("pipe") ? QStringLiteral("이름 있는 파이프")
                         : kind == QLatin1String("folder") ? QStringLiteral("폴더")
                                                           : QStringLiteral("장치 파일(/dev/null)로 이어지는 링크");
    const QString head = QStringLiteral("설치 설정 파일(install.ini)이 보통 파일이 아니라 ") + what + QStringLiteral("입니다.\n") + ini + QLatin1Char('\n');
    if (kind == QLatin1String("device")) {
        // A link is said as the link, with no copy into its name.
        QCOMPARE(r.err, RunAsOwner::LinkAtOpenText(ini, QStringLiteral("설치 설정 파일(install.ini)"), false)
                            + QStringLiteral("\n새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n"));
        if (fresh) QVERIFY(!QFileInfo::exists(o.home + QStringLiteral("/DBS")));
    } else if (fresh) {
        const QString clear = kind == QLatin1String("pipe") ? QStringLiteral("먼저 그것을 지우세요: rm ") + ini
                              : kind == QLatin1String("folder")
                                  ? QStringLiteral("먼저 그 폴더를 다른 이름으로 옮기세요 (안의 파일은 그대로 둡니다): mv ") + ini + QLatin1Char(' ') + ini
                                        + QStringLiteral(".folder")
                                  : QStringLiteral("먼저 그 링크를 지우세요 (링크가 이어지는 곳은 그대로 두세요): rm ") + ini;
        QCOMPARE(r.err, head + QStringLiteral("\n설치 설정은 보통 파일인 install.ini에만 둡니다.\n") + clear
                            + QStringLiteral("\n그 뒤 다시 실행하세요.\n새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n"));
        QVERIFY(!QFileInfo::exists(o.home + QStringLiteral("/DBS")));
    } else {
        QVERIFY2(r.err.startsWith(head + QStringLiteral("데이터베이스 파일은 그대로 있습니다: ") + o.db + QLatin1Char('\n')), qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("옆의 암호 파일(<백업 파일>.key)에 같은 DBPassword= 줄이 있으니, 그 암호 파일을 install.ini로 복사한 뒤 다시 실행하세요.\n")),
                 qPrintable(r.err));
        QVERIFY2(r.err.endsWith(QStringLiteral("새 설치를 만들지 않았습니다. 바뀐 것은 없습니다.\n")), qPrintable(r.err));
    }
    const QStringList moved = changed(before, snapshot(QStringList{o.dir} + othersAreas()));
    QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char(' '))));
}

void RootRun::initMeetsLinkSwappedAtTheFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a folder not made yet") << QStringLiteral("fresh");
    QTest::newRow("an empty folder") << QStringLiteral("empty");
    QTest::newRow("an installation") << QStringLiteral("installation");
}

// Root's init on the owner's program folder while the owner swaps its name
// for a link to root's installation, at each call the run makes at that name
// (the look at its owner, the mkdir, stat and open of it): the link is never
// followed. Met, it is said as the link (whose it is, where it leads), never
// as root's folder to run the command in as root; not met, init's work stays
// in the folder it held. Root's files are left as they were.
void RootRun::initMeetsLinkSwappedAtTheFolder()
{
    QFETCH(QString, kind);
    auto prepared = [&kind, this]() -> Office {
        Office o = office();
        if (o.home.isEmpty() || kind == QLatin1String("installation")) return o;
        if (!QDir(o.home).removeRecursively()) return {};
        if (kind == QLatin1String("empty") && !(QDir().mkdir(o.home) && giveTree(o.home, kOffice, kOfficeGroup))) return {};
        return o;
    };
    const QString owner = QString::fromLocal8Bit(::getpwuid(kOffice)->pw_name);
    const QString calls = QStringLiteral("open,mkdir,stat");
    // The calls at the folder's name in a run left alone.
    const Office plain = prepared();
    QVERIFY(!plain.home.isEmpty());
    const QString log = base_->path() + QStringLiteral("/folder-calls.log");
    QVERIFY(freshCallLog(log));
    const Run undisturbed = adminWithCalls({plain.home, calls, 0, {}, {}, log}, plain.home, {QStringLiteral("init")});
    QVERIFY2(undisturbed.code == 0, qPrintable(undisturbed.err));
    const int counted = countedCalls(log);
    QVERIFY(counted > 0);
    bool said = false;
    for (int n = 1; n <= counted; ++n) {
        const Office o = prepared();
        QVERIFY(!o.home.isEmpty());
        const Snapshot before = snapshot(othersAreas());
        const QString call = QStringLiteral("call %1 of %2: ").arg(n).arg(counted);
        const Run r = adminWithCalls({o.home, calls, n, QStringLiteral("link:") + rootHome_, QStringLiteral("%1:%2").arg(kOffice).arg(kOfficeGroup), {}},
                                     o.home, {QStringLiteral("init")});
        QVERIFY2(QFileInfo(o.home).isSymLink(), qPrintable(call + QStringLiteral("no swap")));
        if (r.code == 0) {
            // Swapped after init held the folder: its work stayed there.
            QVERIFY2(QFileInfo::exists(o.home + QStringLiteral(".aside/DBS/dbMain.mdb")), qPrintable(call + r.out));
        } else {
            QVERIFY2(r.code == 1, qPrintable(call + r.err));
            QVERIFY2(r.err.contains(QStringLiteral("링크: ") + o.home + QStringLiteral(" (만든 계정: ") + owner + QStringLiteral(")\n이어지는 곳: ")
                                    + rootHome_ + QStringLiteral(" (주인: root)\n")),
                     qPrintable(call + r.err));
            for (const QString& wrong : {QStringLiteral("sudo"), QStringLiteral("계정의 것이니"), QStringLiteral("/proc/self/fd")})
                QVERIFY2(!r.err.contains(wrong), qPrintable(call + r.err));
            said = true;
        }
        QCOMPARE(r.out.isEmpty(), r.code != 0);
        checkNothingLeaks(before, o);
        if (QTest::currentTestFailed()) return;
    }
    QVERIFY(said);
}

QTEST_GUILESS_MAIN(RootRun)
#include "test_rootrun.moc"
