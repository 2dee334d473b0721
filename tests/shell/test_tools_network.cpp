// Network browsing, drive mapping and the network setup screen, on a fake
// network whose mapping links the drive to a local folder standing for the share.
#include "shellfixture.h"

#include "dbfolder.h"
#include "frmtool_ntsetup.h"
#include "netresource.h"
#include "programfolder.h"
#include "smbpath.h"
#include "toolcommands.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

namespace {

// Like the production backend: a mapped drive is a link to the share's folder.
class LinkingNetwork : public fake::Network {
public:
    // The base class goes first, so that it records the call and can play a failure set through
    // failMaps; then no link is made. Otherwise the servers are searched for one that lists
    // remotePath, and the drive becomes a link to that share's local folder.
    bool map(const QString& drive, const QString& remotePath, QString* error) override
    {
        if (!fake::Network::map(drive, remotePath, error)) return false;
        for (auto it = tree.cbegin(); it != tree.cend(); ++it) {
            if (it.value().contains(remotePath)) {
                // QFile::link doesn't replace an existing name, so an old link has to go first.
                // The drives folder may not exist yet either, hence the mkpath.
                QFile::remove(drive);
                QDir().mkpath(QFileInfo(drive).absolutePath());
                return QFile::link(it.value().value(remotePath), drive);
            }
        }
        // A path that no server in the tree lists can't be linked, so the mapping fails.
        return false;
    }
    bool unmap(const QString& drive, QString* error) override
    {
        // Removes the link itself; the folder it points to keeps its content. If the drive is
        // already gone, the call does nothing and the base class still records the unmap.
        QFile::remove(drive);
        return fake::Network::unmap(drive, error);
    }
};

// Order matters: bind stores a pointer to net, so net is declared before it and destroyed after
// it.
struct NetEnv {
    TestEnv env;
    LinkingNetwork net;
    seam::ScopedBindings bind{[this] {
        seam::Bindings b;
        b.network = &net;
        return b;
    }()};
    // A drive is an entry in the drives folder named by letter and colon: "H:" gives DrivesRoot()
    // + "/H:".
    QString drive(const QString& letter) const { return DrivesRoot() + QLatin1Char('/') + letter; }
    // The name the setup screen searches for on the network: a server counts when it shares a
    // folder called like this program folder.
    QString folderName() const { return QFileInfo(env.home()).fileName(); }
};

// Finds a child at any depth by its object name. An unknown name gives null, which the callers use
// unchecked, so a widget renamed in the form has to be renamed here too.
QPushButton* button(QDialog* d, const char* name) { return d->findChild<QPushButton*>(QLatin1String(name)); }
QLineEdit* edit(QDialog* d, const char* name) { return d->findChild<QLineEdit*>(QLatin1String(name)); }

// Chooses the client mode and saves; returns the dialog result.
int saveAsClient(QDialog* d)
{
    // click() also emits clicked(), as a user's click would; setChecked() emits just toggled() and
    // could miss the form's handler.
    d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->click();
    // The handler runs before click() returns, so the result can be read at once. If the save is
    // refused the dialog stays open and its result isn't that of a saved one.
    button(d, "btnSave")->click();
    return d->result();
}

// The settings section that holds the mode, the network path and the drive. The database folder is
// kept apart, in section "Config".
const QString kEnv = QStringLiteral("환경설정");

}  // namespace

class ToolsNetworkTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this after each test function and each data row, also after a failure. The
    // tests change globals such as g_nCSType and g_sDBPath, which would otherwise leak into the
    // next one.
    void cleanup() { resetProgramState(); }

    void resourceTree();
    void itemLookup();
    void childrenReadOnceAfterSuccess();
    void driveOfFolder_data();
    void driveOfFolder();
    void mapPicksFirstFreeLetter();
    void mapFailure_data();
    void mapFailure();
    void findOneShareMapSaveRestartRemap();
    void findNoneOrTwo_data();
    void findNoneOrTwo();
    void serverModeSaveNeedsNoNetwork();
    void manualPathWithoutDrive();
    void cancelledFolderBrowserEmptiesPathAndDrive();
    void productionDriveLinksMountedFolder();
    void serverPathForms_data();
    void serverPathForms();
    void driveFolderPath_data();
    void driveFolderPath();
    void mountOfPath_data();
    void mountOfPath();
    void lockingRule_data();
    void lockingRule();
    void localFolderMayHoldDatabase();
    void failedSearchKeepsTypedText();
    void typedPathEnablesAutoConnect();
    void typedDriveLetterStoredAsItsFolder();
    void mountPointKeyWrittenByHand();
    void mountFailureInKorean_data();
    void mountFailureInKorean();
};

void ToolsNetworkTest::resourceTree()
{
    NetEnv e;
    // The outer key is the server, the inner one the full share name, and the value the local
    // folder that plays the share.
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\tovan")] = e.env.home();
    NetResource root;
    QVERIFY(root.isRoot());
    const NetResources& providers = root.Children();
    QCOMPARE(providers.Count(), 1);
    // Item() counts from 1, as in a Visual Basic collection, so this is the first and only
    // provider.
    auto provider = providers.Item(1);
    QCOMPARE(provider->ResourceType(), 6);
    QCOMPARE(provider->ResourceTypeName(), QStringLiteral("Network"));
    // The short name is the last part of the remote name: "\\PC1\tovan" gives "tovan" and "\\PC1"
    // gives "PC1". The provider's name has nothing to cut off.
    QCOMPARE(provider->ShortName(), provider->RemoteName());
    QVERIFY(!provider->isRoot());
    auto server = provider->Children().Item(1);
    QCOMPARE(server->RemoteName(), QStringLiteral("\\\\PC1"));
    QCOMPARE(server->ShortName(), QStringLiteral("PC1"));
    QCOMPARE(server->ResourceTypeName(), QStringLiteral("Server"));
    auto share = server->Children().Item(1);
    QCOMPARE(share->ShortName(), QStringLiteral("tovan"));
    QCOMPARE(share->ResourceType(), 3);
    QCOMPARE(share->ResourceTypeName(), QStringLiteral("Share"));

    NetResource odd;
    NetResourceRecord rec;
    // 12 is a type without a name: the number is passed through, while the type name stays empty.
    rec.dwDisplayType = 12;
    odd.SetResourceRecord(rec);
    QCOMPARE(odd.ResourceType(), 12);
    QCOMPARE(odd.ResourceTypeName(), QString());
    // Overrides the type from the record: 12 becomes 255, and now there is a name for it.
    odd.MarkAsPrinter();
    QCOMPARE(odd.ResourceType(), 255);
    QCOMPARE(odd.ResourceTypeName(), QStringLiteral("Printer"));
}

void ToolsNetworkTest::itemLookup()
{
    NetEnv e;
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\Data")] = e.env.home();
    NetResource root;
    // The lookup by name ignores letter case, so "\\pc1" finds "\\PC1".
    auto server = root.Children().Item(1)->Children().Item(QStringLiteral("\\\\pc1"));
    QVERIFY(server);
    const NetResources& shares = server->Children();
    QVERIFY(shares.Item(QStringLiteral("\\\\pc1\\DATA")));
    QVERIFY(!shares.Item(QStringLiteral("\\\\PC1\\other")));
    // With one share just index 1 is valid. 0 and 2 lie on either side of it and give null, like
    // an unknown name.
    QVERIFY(!shares.Item(0));
    QVERIFY(!shares.Item(2));
}

void ToolsNetworkTest::childrenReadOnceAfterSuccess()
{
    NetEnv e;
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\a")] = e.env.home();
    NetResource root;
    auto provider = root.Children().Item(1);
    provider->Children();
    provider->Children();
    // count() compares whole entries, so "enumerate \\PC1" wouldn't be counted. The second
    // Children() call has to be served from the list already read, without asking the network
    // again.
    QCOMPARE(e.net.calls.count(QStringLiteral("enumerate ")), 1);
}

void ToolsNetworkTest::driveOfFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("letter");  // "" when the folder lies on no drive
    // "@" stands for the drives folder, which is known just at run time. The expected letter is
    // turned into the full drive path in the test.
    QTest::newRow("letter and path") << QStringLiteral("K:\\data") << QStringLiteral("K:");
    QTest::newRow("lower-case letter") << QStringLiteral("k:") << QStringLiteral("K:");
    QTest::newRow("drive folder") << QStringLiteral("@/H:") << QStringLiteral("H:");
    QTest::newRow("below a drive") << QStringLiteral("@/J:/DBS/x") << QStringLiteral("J:");
    QTest::newRow("outside") << QStringLiteral("/tmp/DBS") << QString();
    // Starts with a drive but leads out again: "H:/.." is the drives folder, and the next ".."
    // goes above it. The path has to be resolved before it is compared, or H: would be returned.
    QTest::newRow("escaping the drives") << QStringLiteral("@/H:/../../etc") << QString();
    QTest::newRow("not a drive name") << QStringLiteral("@/other") << QString();
}

void ToolsNetworkTest::driveOfFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, letter);
    TestEnv env;
    folder.replace(QLatin1Char('@'), DrivesRoot());
    QCOMPARE(DriveOfFolder(folder), letter.isEmpty() ? QString() : DrivesRoot() + QLatin1Char('/') + letter);
}

void ToolsNetworkTest::mapPicksFirstFreeLetter()
{
    NetEnv e;
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\s")] = e.env.home();
    // The search for a free letter starts at H:. A plain folder of that name takes the letter as
    // well, so I: is next.
    QDir().mkpath(e.drive(QStringLiteral("H:")));  // H: is taken
    QCOMPARE(MapNetworkDrive(QStringLiteral("\\\\PC1\\s"), QString(), QString(), false), e.drive(QStringLiteral("I:")));
    QVERIFY(QFileInfo(e.drive(QStringLiteral("I:"))).isDir());
    // A given drive text with a path maps that drive.
    QCOMPARE(MapNetworkDrive(QStringLiteral("\\\\PC1\\s"), QString(), QStringLiteral("K:\\data"), false),
             e.drive(QStringLiteral("K:")));
    // A successful mapping shows no message box; telling the user is left to the caller.
    QVERIFY(e.env.messages.shown.isEmpty());
}

void ToolsNetworkTest::mapFailure_data()
{
    // How many map calls in a row the fake network lets fail before one succeeds.
    QTest::addColumn<int>("failures");
    QTest::addColumn<bool>("retry");
    QTest::addColumn<bool>("mapped");
    QTest::addColumn<QStringList>("calls");
    const QString m = QStringLiteral("map @ \\\\PC1\\s");
    const QString u = QStringLiteral("unmap @");
    // "@" becomes the path of H:, the first free letter, when the test runs.
    QTest::newRow("fails, no retry") << 1 << false << false << QStringList{m};
    // The first map fails, the drive is unmapped in case a stale connection holds it, and the
    // second map succeeds.
    QTest::newRow("fails once, retry") << 1 << true << true << QStringList{m, u, m};
    // Retrying means one more attempt, not a loop: after the second failure the calls stop.
    QTest::newRow("fails twice, retry") << 2 << true << false << QStringList{m, u, m};
}

void ToolsNetworkTest::mapFailure()
{
    QFETCH(int, failures);
    QFETCH(bool, retry);
    QFETCH(bool, mapped);
    QFETCH(QStringList, calls);
    NetEnv e;
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\s")] = e.env.home();
    e.net.failMaps = failures;
    const QString drive = e.drive(QStringLiteral("H:"));
    const QString got = MapNetworkDrive(QStringLiteral("\\\\PC1\\s"), QString(), QString(), retry);
    QCOMPARE(got, mapped ? drive : QString());
    for (QString& c : calls) c.replace(QLatin1Char('@'), drive);
    // Compares the whole log, so an extra attempt or unmap in another place fails the test as
    // well.
    QCOMPARE(e.net.calls, calls);
    if (mapped) {
        QVERIFY(e.env.messages.shown.isEmpty());
    } else {
        // One box even when two attempts failed: the first failure isn't reported while a retry is
        // still to come.
        QCOMPARE(e.env.messages.shown.size(), 1);
        // The drive by its letter; the backend's reason follows the failure line.
        QCOMPARE(e.env.messages.last(),
                 QStringLiteral("H:드라이브 연결이 실패되었습니다.\r\n\r\n네트워크 경로를 찾을 수 없습니다."));
        QCOMPARE(e.env.messages.shown.last().title, QStringLiteral("인사관리"));
    }
}

void ToolsNetworkTest::findOneShareMapSaveRestartRemap()
{
    NetEnv e;
    // The server PC shares its program folder (same name as ours) with the database.
    QTemporaryDir serverRoot;
    // The search goes by folder name, so the server's folder has to be called exactly like the
    // program folder of this environment.
    const QString serverFolder = serverRoot.path() + QLatin1Char('/') + e.folderName();
    QVERIFY(makeInstallation(serverFolder));
    const QString share = QStringLiteral("\\\\SERVER\\") + e.folderName();
    e.net.tree[QStringLiteral("\\\\SERVER")][share] = serverFolder;
    // This share and the one on PC2 (our name in capitals with an "x" added) are decoys. Exactly
    // one share matches, so the search may go on without asking.
    e.net.tree[QStringLiteral("\\\\SERVER")][QStringLiteral("\\\\SERVER\\other")] = serverRoot.path();
    e.net.tree[QStringLiteral("\\\\PC2")][QStringLiteral("\\\\PC2\\") + e.folderName().toUpper() + QLatin1Char('x')] =
        serverRoot.path();
    InstallSettings mine;
    mine.dbPassword = kTestDBPassword;  // copied from the server at installation
    QVERIFY(mine.save(e.env.home()));

    // This run works as a server; the setup switches to client for the next start.
    g_nCSType = 0;
    // A made-up path that no step here would produce, so that any change to it by the setup screen
    // shows.
    g_sDBPath = QStringLiteral("/current/DBS");
    // Queued before the screen is opened: ShowNetworkSetup runs modally, and the handler plays the
    // user while the dialog is open.
    e.env.modal.push(saveAsClient);
    ShowNetworkSetup(nullptr);
    QCOMPARE(e.env.modal.opened, QStringList{QStringLiteral("FrmTool_NTSetup")});

    // No drive was typed and none is taken, so the search maps the share to the first letter, H:.
    const QString drive = e.drive(QStringLiteral("H:"));
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로")), share);
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브")), drive);
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")), QStringLiteral("1"));
    // The database folder is saved through the drive, not by its share name, so the next start has
    // to have the drive before it opens the database.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로")),
             drive + QStringLiteral("/DBS"));
    // The running program keeps its database folder and mode until restarted.
    QCOMPARE(g_nCSType, 0);
    QCOMPARE(g_sDBPath, QStringLiteral("/current/DBS"));
    QVERIFY(e.env.notice.shown.contains(drive + QStringLiteral("\\ 드라이브로 네트워크 드라이브 연결이 되었습니다.")));
    QVERIFY(e.env.notice.shown.contains(QStringLiteral("설정이 저장되었습니다.")));
    QCOMPARE(e.env.messages.last(), QStringLiteral("설정이 저장되었습니다.\r\n프로그램을 다시 시작해야 정상적으로 "
                                                   "적용됩니다.\r\n\r\n프로그램을 종료후 다시 시작하세요."));

    // Restart: the client opens the server's database through the drive.
    QVERIFY(InitApp());
    // The mode and the database file now come from what the setup screen saved, no longer from the
    // values set by hand above.
    QCOMPARE(g_nCSType, 1);
    QCOMPARE(g_sDBFile, drive + QStringLiteral("/DBS/dbMain.mdb"));
    QVERIFY(g_oConn && g_oConn->isOpen());
    // Closes the database before its drive is taken away, so that the next start begins without an
    // open connection.
    DBTerminate();

    // The drive is lost (a new session): start-up maps it again.
    QFile::remove(drive);
    // Drops the calls of the search and the first mapping, so that the comparison below sees those
    // of the second start alone.
    e.net.calls.clear();
    QVERIFY(InitApp());
    // Start-up uses the saved share and drive and doesn't search again. The unmap comes first, to
    // clear what may be left of the old connection.
    QCOMPARE(e.net.calls, (QStringList{QStringLiteral("unmap ") + drive, QStringLiteral("map ") + drive + QLatin1Char(' ') + share}));
    QCOMPARE(g_sDBFile, drive + QStringLiteral("/DBS/dbMain.mdb"));
    QVERIFY(g_oConn && g_oConn->isOpen());
}

void ToolsNetworkTest::findNoneOrTwo_data()
{
    QTest::addColumn<QStringList>("servers");  // servers sharing a folder of our name
    QTest::newRow("none") << QStringList{};
    // Given as B, A on purpose: the message has to list A before B, whatever the order of
    // insertion.
    QTest::newRow("two") << QStringList{QStringLiteral("\\\\B"), QStringLiteral("\\\\A")};
}

void ToolsNetworkTest::findNoneOrTwo()
{
    QFETCH(QStringList, servers);
    NetEnv e;
    // Every server in the row shares a folder of exactly our name; with two of them the program
    // can't tell which one is meant.
    for (const QString& s : servers) e.net.tree[s][s + QLatin1Char('\\') + e.folderName()] = e.env.home();
    // Only the exact name counts, letter case included.
    e.net.tree[QStringLiteral("\\\\C")][QStringLiteral("\\\\C\\") + e.folderName().toUpper()] = e.env.home();
    // A value to start from: if the failed search saved anything, the mode would turn from "0" to
    // "1".
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("CSType"), QStringLiteral("0"));

    // Differs from the expected empty text, so the check below also fails if the handler never
    // ran.
    QString drive = QStringLiteral("unset");
    e.env.modal.push([&drive](QDialog* d) {
        const int r = saveAsClient(d);
        drive = edit(d, "txtInput1")->text();
        return r;
    });
    ShowNetworkSetup(nullptr);
    QCOMPARE(drive, QString());  // fields emptied, screen left open
    // Neither result of the search may save a setting or map a drive, although Save was clicked.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")), QStringLiteral("0"));
    QVERIFY(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로")).isEmpty());
    QVERIFY(e.net.mapped.isEmpty());
    if (servers.isEmpty()) {
        QCOMPARE(e.env.messages.last(),
                 QStringLiteral("네트워크상에서 서버를 찾을 수 없습니다.\r\n먼저, 서버 컴퓨터의 해당 프로그램 폴더를 "
                                "읽기/쓰기권한으로 공유하세요.\r\n\r\n찾을 공유명:")
                     + e.folderName());
    } else {
        // In the order of the walk (the network lists A before B).
        QCOMPARE(e.env.messages.last(),
                 QStringLiteral("네트워크상에 서버가 2개이상 존재합니다.\r\n사용하지 않는 서버는 공유를 제거해 "
                                "주세요.\r\n\r\n서버목록\r\n=====================================\r\n\\\\A\\")
                     + e.folderName() + QStringLiteral("\r\n\\\\B\\") + e.folderName());
    }
}

void ToolsNetworkTest::serverModeSaveNeedsNoNetwork()
{
    NetEnv e;
    // Leftovers of an earlier client setup. Switching to server mode must not need them or try to
    // reach the server they name.
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로"), QStringLiteral("\\\\OLD\\x"));
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"), e.drive(QStringLiteral("M:")));
    g_nCSType = 1;
    g_sDBPath = e.drive(QStringLiteral("M:")) + QStringLiteral("/DBS");
    // QVERIFY can't be used in a lambda that returns a value. A failed check returns -1 before
    // Save is clicked instead, and the settings compared after the dialog then show it.
    e.env.modal.push([](QDialog* d) {
        // Opened as a client: the client mode is selected and the drive known.
        if (!d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->isChecked()) return -1;
        // Connecting is offered while there is no drive; here M: is known, so the button is
        // disabled.
        if (button(d, "btnAutoNTDrv")->isEnabled()) return -1;
        d->findChild<QRadioButton*>(QStringLiteral("optCSType0"))->click();
        // Searching for a server makes sense for a client alone, so choosing server mode disables
        // the box.
        if (d->findChild<QCheckBox*>(QStringLiteral("chkAutoFindSvr"))->isEnabled()) return -1;
        button(d, "btnSave")->click();
        return d->result();
    });
    ShowNetworkSetup(nullptr);
    QVERIFY(e.net.calls.isEmpty());
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")), QStringLiteral("0"));
    // A server works on its own database, so the folder moves from drive M: back to DBS in the
    // program folder.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로")),
             e.env.home() + QStringLiteral("/DBS"));
    // The old share is kept for a later return to client mode.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로")), QStringLiteral("\\\\OLD\\x"));
    // The running program stays a client until it is restarted.
    QCOMPARE(g_nCSType, 1);
}

void ToolsNetworkTest::manualPathWithoutDrive()
{
    NetEnv e;
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\s")] = e.env.home();
    QString afterMap;
    e.env.modal.push([&afterMap](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->click();
        // Without the automatic search, Save takes the path and drive from the fields, and both
        // have to be filled.
        d->findChild<QCheckBox*>(QStringLiteral("chkAutoFindSvr"))->setChecked(false);
        // The blanks around the path have to be trimmed: the fake network knows "\\PC1\s" and
        // would find no share under the padded text.
        edit(d, "txtInput0")->setText(QStringLiteral("  \\\\PC1\\s "));
        button(d, "btnSave")->click();  // no drive yet: refused
        button(d, "btnAutoNTDrv")->click();
        // The refused save left the dialog open, so the button could still map the typed path and
        // enter the drive it got.
        afterMap = edit(d, "txtInput1")->text();
        return d->result();
    });
    ShowNetworkSetup(nullptr);
    QVERIFY(e.env.messages.saw(QStringLiteral("[네트웍 Drive]은(는) 필수 입력 사항입니다.")));
    QCOMPARE(afterMap, e.drive(QStringLiteral("H:")));
    // Mapping a drive doesn't save anything by itself, and the one click on Save was refused.
    QVERIFY(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")).isEmpty());
}

void ToolsNetworkTest::cancelledFolderBrowserEmptiesPathAndDrive()
{
    NetEnv e;
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍경로"), QStringLiteral("\\\\PC1\\s"));
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"), e.drive(QStringLiteral("H:")));
    g_nCSType = 1;
    QStringList seen;
    // Collects five values in order: path and drive before browsing, both after it, and the state
    // of the connect button. They are compared in one go once the screen has closed.
    e.env.modal.push([&seen](QDialog* d) {
        seen << edit(d, "txtInput0")->text() << edit(d, "txtInput1")->text();
        button(d, "btnPath")->click();  // the browser is cancelled
        seen << edit(d, "txtInput0")->text() << edit(d, "txtInput1")->text();
        seen << (button(d, "btnAutoNTDrv")->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        return int(QDialog::Rejected);
    });
    ShowNetworkSetup(nullptr);
    // Cancelling clears both fields instead of keeping the old values. With no drive left, the
    // connect button is enabled again.
    QCOMPARE(seen, (QStringList{QStringLiteral("\\\\PC1\\s"), e.drive(QStringLiteral("H:")), QString(), QString(),
                                QStringLiteral("enabled")}));
}

// The production backend with a folder that is already mounted: the drive is a
// link to it, and cancelling removes only the link.
void ToolsNetworkTest::productionDriveLinksMountedFolder()
{
    TestEnv env;
    seam::ScopedBindings keep{seam::Bindings{}};
    BindProductionNetwork();
    // A local path in place of a server path: the backend can link it at once, without mounting
    // anything.
    const QString share = env.home() + QStringLiteral("/mounted");
    QDir().mkpath(share + QStringLiteral("/DBS"));
    // The letter is occupied by a real folder, which the backend must neither replace nor remove,
    // so the mapping goes to I:.
    QDir().mkpath(DrivesRoot() + QStringLiteral("/H:"));  // a real folder holds H:

    const QString drive = MapNetworkDrive(share, QString(), QString(), false);
    QCOMPARE(drive, DrivesRoot() + QStringLiteral("/I:"));
    QVERIFY(QFileInfo(drive).isSymLink());
    // The folder below the drive can be reached through the link, which is how the database will
    // be opened.
    QVERIFY(seam::network().reachable(drive + QStringLiteral("/DBS")));
    // A path below the drive is enough: the drive it belongs to is worked out first, then I: is
    // disconnected.
    QVERIFY(CancelDriveConnection(drive + QStringLiteral("/DBS")));
    QVERIFY(!QFileInfo(drive).isSymLink());
    // The share's content survives, because the link was removed and not what it points to.
    QVERIFY(QFileInfo(share + QStringLiteral("/DBS")).isDir());
    QVERIFY(!CancelDriveConnection(DrivesRoot() + QStringLiteral("/H:")));  // not a connection: left alone

    // A drive outside the drives folder or a malformed share path is refused.
    QCOMPARE(MapNetworkDrive(share, QString(), env.home() + QStringLiteral("/elsewhere"), false), QString());
    // The refusal comes before anything is created at the given place.
    QVERIFY(!QFileInfo::exists(env.home() + QStringLiteral("/elsewhere")));
    QCOMPARE(MapNetworkDrive(QStringLiteral("\\\\PC1\\..\\x"), QString(), QStringLiteral("J:"), false), QString());
    // Just the start of the message and the reason are compared, as the rest of the text depends
    // on the backend.
    QVERIFY(env.messages.last().startsWith(QStringLiteral("J:드라이브 연결이 실패되었습니다.\r\n")));
    QVERIFY(env.messages.last().contains(QStringLiteral("네트워크 경로가 올바르지 않습니다")));
    // The path was refused before the drive was touched, so no link is left behind.
    QVERIFY(!QFileInfo(DrivesRoot() + QStringLiteral("/J:")).isSymLink());
}

void ToolsNetworkTest::serverPathForms_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("needShare");
    QTest::addColumn<QString>("unc");  // "" when refused
    QTest::addColumn<QString>("url");
    // The two forms that the different spellings below have to come down to: the UNC form without
    // a closing slash, the URL with one.
    const QString unc = QStringLiteral("\\\\127.0.0.1\\tovan_insa");
    const QString url = QStringLiteral("smb://127.0.0.1/tovan_insa/");
    QTest::newRow("windows") << QStringLiteral("\\\\127.0.0.1\\tovan_insa") << true << unc << url;
    QTest::newRow("slashes") << QStringLiteral("//127.0.0.1/tovan_insa") << true << unc << url;
    QTest::newRow("smb url") << QStringLiteral("smb://127.0.0.1/tovan_insa/") << true << unc << url;
    // Blanks around the text, mixed slashes and a closing backslash make no difference.
    QTest::newRow("blanks, mixed") << QStringLiteral("  \\\\127.0.0.1/tovan_insa\\ ") << true << unc << url;
    // 445 is the standard SMB port and is dropped from both forms, so the same share isn't known
    // under two names. 4455 in the next row has to stay.
    QTest::newRow("standard port") << QStringLiteral("smb://127.0.0.1:445/tovan_insa") << true << unc << url;
    QTest::newRow("port") << QStringLiteral("\\\\srv:4455\\data\\DBS") << true << QStringLiteral("\\\\srv:4455\\data\\DBS")
                          << QStringLiteral("smb://srv:4455/data/DBS/");
    // The scheme is accepted in capitals. The share name is decoded for the UNC form and encoded
    // again for the URL, so each form can be made from the parsed path.
    QTest::newRow("encoded url") << QStringLiteral("SMB://srv/%EC%9D%B8%EC%82%AC") << true
                                 << QStringLiteral("\\\\srv\\인사") << QStringLiteral("smb://srv/%EC%9D%B8%EC%82%AC/");
    // Enough for listing a server's shares, where needShare is false. The next row refuses the
    // same kind of path when a share is required.
    QTest::newRow("server only") << QStringLiteral("\\\\srv") << false << QStringLiteral("\\\\srv")
                                 << QStringLiteral("smb://srv/");
    QTest::newRow("server only, share needed") << QStringLiteral("//srv") << true << QString() << QString();
    QTest::newRow("dot-dot") << QStringLiteral("\\\\srv\\..\\x") << true << QString() << QString();
    QTest::newRow("user in host") << QStringLiteral("smb://me@srv/x") << true << QString() << QString();
    // A port has to fit in 16 bits, so 99999 is above the highest possible value, 65535.
    QTest::newRow("bad port") << QStringLiteral("//srv:99999/x") << true << QString() << QString();
    // Local paths and drive letters are no server paths. Refusing them lets a caller tell the two
    // kinds apart.
    QTest::newRow("local folder") << QStringLiteral("/mnt/x") << true << QString() << QString();
    QTest::newRow("drive") << QStringLiteral("H:\\DBS") << true << QString() << QString();
}

void ToolsNetworkTest::serverPathForms()
{
    QFETCH(QString, text);
    QFETCH(bool, needShare);
    QFETCH(QString, unc);
    QFETCH(QString, url);
    SmbPath p;
    QString error;
    const bool ok = ParseSmbPath(text, &p, needShare, &error);
    // An empty "unc" marks a row that must be refused, so one column carries both the expected
    // result and the expected text.
    QCOMPARE(ok, !unc.isEmpty());
    if (ok) {
        QCOMPARE(p.unc(), unc);
        QCOMPARE(p.url(), url);
    } else {
        // The message repeats the text as it was typed, so that users recognise their own input.
        QCOMPARE(error, QStringLiteral("네트워크 경로가 올바르지 않습니다: ") + text);
    }
}

void ToolsNetworkTest::driveFolderPath_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");  // '@' stands for the drives folder
    QTest::newRow("letter") << QStringLiteral("H:") << QStringLiteral("@/H:");
    // The letter is put in upper case: "h:/DBS" becomes "H:/DBS" below the drives folder. File
    // names here are case-sensitive, so "h:" would be another folder.
    QTest::newRow("letter and DBS") << QStringLiteral("h:/DBS") << QStringLiteral("@/H:/DBS");
    // Backslashes turn into slashes and the closing one is dropped, which gives one spelling for
    // the same folder.
    QTest::newRow("backslashes") << QStringLiteral("K:\\DBS\\") << QStringLiteral("@/K:/DBS");
    // Converting a path a second time changes nothing, so saved paths can be passed through again
    // at each start.
    QTest::newRow("drive folder unchanged") << QStringLiteral("@/H:/DBS") << QStringLiteral("@/H:/DBS");
    QTest::newRow("local folder unchanged") << QStringLiteral("/srv/DBS") << QStringLiteral("/srv/DBS");
    // Two letters before the colon are no drive, so the text is left as it is.
    QTest::newRow("not a letter") << QStringLiteral("HH:/DBS") << QStringLiteral("HH:/DBS");
}

void ToolsNetworkTest::driveFolderPath()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    TestEnv env;
    folder.replace(QLatin1Char('@'), DrivesRoot());
    path.replace(QLatin1Char('@'), DrivesRoot());
    QCOMPARE(DriveFolderPath(folder), path);
}

namespace {
// A mount table in the format of /proc/self/mountinfo. After the " - " come filesystem type,
// source and the options of the filesystem, where nobrl and nolock are found. "\\040" reaches the
// parser as \040, the octal code for a blank. /mnt/over appears twice on purpose.
const QByteArray kMountinfo =
    "22 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
    "30 22 0:26 / /run rw,nosuid - tmpfs tmpfs rw\n"
    "41 30 0:40 / /run/user/1000/gvfs rw,nosuid,nodev - fuse.gvfsd-fuse gvfsd-fuse rw,user_id=1000\n"
    "50 22 0:50 / /mnt/office\\040share rw,relatime - cifs //srv/tovan_insa rw,vers=3.1.1,cache=strict\n"
    "51 22 0:51 / /mnt/nobrl rw,relatime - cifs //srv/x rw,vers=3.0,nobrl\n"
    "52 22 0:52 / /mnt/nfs rw - nfs4 srv:/x rw,vers=4.2,local_lock=none\n"
    "53 22 0:53 / /mnt/nfsnolock rw - nfs srv:/y rw,nolock\n"
    "54 22 0:54 / /mnt/ssh rw - fuse.sshfs me@srv:/ rw\n"
    "55 22 0:55 / /mnt/old rw - smbfs //srv/z rw\n"
    "60 22 0:60 / /mnt/over rw - tmpfs t1 rw\n"
    "61 22 0:61 / /mnt/over rw - cifs //srv/over rw,vers=3.0\n";
}

void ToolsNetworkTest::mountOfPath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("mountPoint");
    QTest::addColumn<QString>("fsType");
    QTest::addColumn<QString>("source");
    QTest::newRow("root") << QStringLiteral("/home/me/DBS") << QStringLiteral("/") << QStringLiteral("ext4")
                          << QStringLiteral("/dev/sda1");
    // "/", "/run" and "/run/user/1000/gvfs" all contain the path; the longest mount point is the
    // one it really lies on.
    QTest::newRow("deepest wins") << QStringLiteral("/run/user/1000/gvfs/smb-share:server=srv,share=x/DBS")
                                  << QStringLiteral("/run/user/1000/gvfs") << QStringLiteral("fuse.gvfsd-fuse")
                                  << QStringLiteral("gvfsd-fuse");
    // The path is given with a real blank, so the mount point has to be decoded before the two are
    // compared.
    QTest::newRow("escaped blank") << QStringLiteral("/mnt/office share/DBS") << QStringLiteral("/mnt/office share")
                                   << QStringLiteral("cifs") << QStringLiteral("//srv/tovan_insa");
    // "/mnt/nfsx" begins with the text "/mnt/nfs" but doesn't lie below it. A match has to end at
    // a slash or at the end of the path, so the root is what remains.
    QTest::newRow("prefix is no parent") << QStringLiteral("/mnt/nfsx/DBS") << QStringLiteral("/")
                                         << QStringLiteral("ext4") << QStringLiteral("/dev/sda1");
    // Two filesystems are mounted at the same place. The later line covers the earlier one, so of
    // equally long mount points the last wins: cifs, not tmpfs.
    QTest::newRow("later mount covers") << QStringLiteral("/mnt/over") << QStringLiteral("/mnt/over")
                                        << QStringLiteral("cifs") << QStringLiteral("//srv/over");
}

void ToolsNetworkTest::mountOfPath()
{
    QFETCH(QString, path);
    QFETCH(QString, mountPoint);
    QFETCH(QString, fsType);
    QFETCH(QString, source);
    // The table is passed in as text, so the result doesn't depend on the mounts of the machine
    // that runs the test.
    const MountEntry m = MountOfPath(path, kMountinfo);
    QVERIFY(m.found);
    QCOMPARE(m.mountPoint, mountPoint);
    QCOMPARE(m.fsType, fsType);
    QCOMPARE(m.source, source);
}

void ToolsNetworkTest::lockingRule_data()
{
    QTest::addColumn<QString>("path");
    // true where LockProblemOfMount has to name a problem; an empty text from it means that the
    // database may lie there.
    QTest::addColumn<bool>("refused");
    QTest::newRow("local disk") << QStringLiteral("/home/me/tovan_insa/DBS") << false;
    QTest::newRow("kernel cifs") << QStringLiteral("/mnt/office share/DBS") << false;
    // With nobrl the client doesn't send byte-range locks to the server, so two computers wouldn't
    // see each other's locks on the database. The filesystem type alone therefore doesn't decide.
    QTest::newRow("cifs with nobrl") << QStringLiteral("/mnt/nobrl/DBS") << true;
    QTest::newRow("nfs with locks") << QStringLiteral("/mnt/nfs/DBS") << false;
    // The same type as an accepted NFS mount, but nolock keeps the locks on this computer.
    QTest::newRow("nfs without locks") << QStringLiteral("/mnt/nfsnolock/DBS") << true;
    QTest::newRow("gvfs") << QStringLiteral("/run/user/1000/gvfs/smb-share:server=srv,share=x/DBS") << true;
    // Not just GVfs: a FUSE filesystem of another kind is refused as well.
    QTest::newRow("other fuse") << QStringLiteral("/mnt/ssh/DBS") << true;
    QTest::newRow("smbfs") << QStringLiteral("/mnt/old") << true;
}

// The kernel CIFS filesystem cannot be mounted in the test containers: the rule
// is checked on mount-table text here and on the real filesystems of the machine
// (a local folder, the GVfs folder of the SMB integration test).
void ToolsNetworkTest::lockingRule()
{
    QFETCH(QString, path);
    QFETCH(bool, refused);
    QCOMPARE(!LockProblemOfMount(MountOfPath(path, kMountinfo)).isEmpty(), refused);
}

void ToolsNetworkTest::localFolderMayHoldDatabase()
{
    TestEnv env;
    QVERIFY(makeInstallation(env.home()));
    QCOMPARE(DatabaseFolderProblem(env.home() + QStringLiteral("/DBS")), QString());
    // A folder that doesn't exist isn't reported here either: an empty result speaks about locking
    // and doesn't prove that the folder is there.
    QCOMPARE(DatabaseFolderProblem(env.home() + QStringLiteral("/missing")), QString());
    // The running system's own mount table names a filesystem for the folder.
    QFile f(QStringLiteral("/proc/self/mountinfo"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The mount table lists real locations, so links in the path have to be resolved first or the
    // wrong mount could match.
    const MountEntry m = MountOfPath(QFileInfo(env.home()).canonicalFilePath(), f.readAll());
    QVERIFY(m.found);
    QVERIFY(!m.fsType.isEmpty());

    // Opened read-write as asked: no fallback to read-only.
    QVERIFY(DBConnect(env.home() + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, false, false));
    QVERIFY(!ConnectionFellBackToReadOnly());
    DBTerminate();
    // The third argument asks for read-only. The flag tells of a fallback the caller didn't ask
    // for, so it has to stay false here.
    QVERIFY(DBConnect(env.home() + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, true, false));
    QVERIFY(!ConnectionFellBackToReadOnly());  // read-only because it was asked
    DBTerminate();
}

void ToolsNetworkTest::failedSearchKeepsTypedText()
{
    NetEnv e;  // a network without a share of our name
    e.net.tree[QStringLiteral("\\\\PC1")][QStringLiteral("\\\\PC1\\other")] = e.env.home();
    QStringList seen;
    e.env.modal.push([&seen](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->click();
        // Just the server, without a share: not enough to connect, but a hint where to search.
        edit(d, "txtInput0")->setText(QStringLiteral("\\\\PC1"));
        edit(d, "txtInput1")->setText(QStringLiteral("K:"));
        // Automatic search is still on, so Save looks for a share with the program folder's name
        // and finds none.
        button(d, "btnSave")->click();
        seen << edit(d, "txtInput0")->text() << edit(d, "txtInput1")->text();
        return d->result();
    });
    ShowNetworkSetup(nullptr);
    // Unlike the search with empty fields, what the user typed must still be there to correct
    // after the failure.
    QCOMPARE(seen, (QStringList{QStringLiteral("\\\\PC1"), QStringLiteral("K:")}));
    // The typed server was asked too (besides the network's own list).
    QVERIFY(e.net.calls.contains(QStringLiteral("enumerate \\\\PC1")));
    // The failed search saved no mode, although the client button was chosen.
    QVERIFY(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")).isEmpty());
}

void ToolsNetworkTest::typedPathEnablesAutoConnect()
{
    NetEnv e;
    // A drive is known but no path, so the connect button starts out disabled.
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브"), e.drive(QStringLiteral("H:")));
    g_nCSType = 1;
    QStringList seen;
    e.env.modal.push([&seen](QDialog* d) {
        QPushButton* autoConnect = button(d, "btnAutoNTDrv");
        seen << (autoConnect->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        d->findChild<QCheckBox*>(QStringLiteral("chkAutoFindSvr"))->setChecked(false);
        QLineEdit* path = edit(d, "txtInput0");
        // Key events go to the field as if the user typed. They emit textEdited(), which setText()
        // doesn't, so a handler for typing is exercised too.
        path->setFocus();
        QTest::keyClicks(path, QStringLiteral("//PC1/s"));
        seen << (autoConnect->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        return int(QDialog::Rejected);
    });
    ShowNetworkSetup(nullptr);
    // Typing a new path makes the known drive out of date, so connecting is offered again although
    // the drive field was filled.
    QCOMPARE(seen, (QStringList{QStringLiteral("disabled"), QStringLiteral("enabled")}));
}

void ToolsNetworkTest::typedDriveLetterStoredAsItsFolder()
{
    NetEnv e;
    QTemporaryDir serverRoot;
    const QString serverFolder = serverRoot.path() + QLatin1Char('/') + e.folderName();
    QVERIFY(makeInstallation(serverFolder));
    const QString share = QStringLiteral("\\\\SERVER\\") + e.folderName();
    // The fake server holds a complete installation, because the start-up below opens its database
    // through the mapped drive.
    e.net.tree[QStringLiteral("\\\\SERVER")][share] = serverFolder;
    InstallSettings mine;
    mine.dbPassword = kTestDBPassword;
    QVERIFY(mine.save(e.env.home()));

    e.env.modal.push([&share](QDialog* d) {
        d->findChild<QRadioButton*>(QStringLiteral("optCSType1"))->click();
        d->findChild<QCheckBox*>(QStringLiteral("chkAutoFindSvr"))->setChecked(false);
        edit(d, "txtInput0")->setText(share);
        // A bare letter in lower case, as a user might type it. The connect button isn't used, so
        // the drive text isn't filled in by the program.
        edit(d, "txtInput1")->setText(QStringLiteral("h:"));
        button(d, "btnSave")->click();
        return d->result();
    });
    ShowNetworkSetup(nullptr);
    const QString drive = e.drive(QStringLiteral("H:"));
    // Stored as the full folder below the drives folder. The bare text "h:" would be taken as a
    // relative path by the file functions.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍드라이브")), drive);
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로")),
             drive + QStringLiteral("/DBS"));

    // The next start maps the share to that drive and opens the database.
    QVERIFY(InitApp());
    QCOMPARE(g_sDBFile, drive + QStringLiteral("/DBS/dbMain.mdb"));
    DBTerminate();

    // A folder saved by an older version with the bare letter is read the same way.
    SettingsStore::SaveSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로"), QStringLiteral("H:/DBS"));
    QVERIFY(InitApp());
    QCOMPARE(g_sDBFile, drive + QStringLiteral("/DBS/dbMain.mdb"));
    // Start-up doesn't just understand the short form, it also writes the full path back, so the
    // old spelling is gone after one start.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, QStringLiteral("Config"), QStringLiteral("DB경로")),
             drive + QStringLiteral("/DBS"));
}

// The administrator names the CIFS mount point by adding a plain line to the
// settings file, as the README tells; the program reads it beside its own keys.
void ToolsNetworkTest::mountPointKeyWrittenByHand()
{
    TestEnv env;
    // Lets the program create the file and the section first, so that the added line meets keys
    // written by the program itself.
    SettingsStore::SaveSetting(g_sAppName, kEnv, QStringLiteral("CSType"), QStringLiteral("1"));
    QFile f(SettingsStore::filePath(g_sAppName));
    QVERIFY(f.open(QIODevice::Append));
    // Opens the same section a second time, in plain UTF-8 without escapes. Both parts have to be
    // read as one section.
    f.write(QStringLiteral("\n[환경설정]\n네트웍마운트경로=/mnt/tovan_insa\n").toUtf8());
    // Closing flushes the text to disk; before that the settings could be read without the new
    // line.
    f.close();
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("네트웍마운트경로")), QStringLiteral("/mnt/tovan_insa"));
    // The key written earlier must not be hidden by the second section of the same name.
    QCOMPARE(SettingsStore::GetSetting(g_sAppName, kEnv, QStringLiteral("CSType")), QStringLiteral("1"));
}

void ToolsNetworkTest::mountFailureInKorean_data()
{
    QTest::addColumn<QString>("tool");   // what the mount tool said
    QTest::addColumn<QString>("cause");  // the Korean line before it
    // The causes are ordered by what the user can do about them; several messages of the tools
    // lead to the same one.
    const QString noAnswer = QStringLiteral("서버가 응답하지 않습니다. 서버 컴퓨터가 켜져 있는지, 서버 이름과 네트워크 연결을 확인하세요.");
    const QString denied = QStringLiteral("공유 폴더에 접근할 권한이 없습니다. 서버의 공유 권한과 사용자 계정을 확인하세요.");
    const QString noShare = QStringLiteral("서버에서 공유 폴더를 찾을 수 없습니다. 공유 이름을 확인하세요.");
    const QString failed = QStringLiteral("서버의 공유 폴더에 연결하지 못했습니다.");
    const QString cannot = QStringLiteral("이 컴퓨터에서 네트워크 공유 폴더를 연결할 수 없습니다. "
                                          "공유 폴더 연결 기능(gvfs-backends)이 설치되어 실행 중인지 확인하세요.");
    QTest::newRow("no SMB in GVfs (gio)") << QStringLiteral("volume doesn\u2019t implement mount") << cannot;
    QTest::newRow("server does not answer (gio)")
        << QStringLiteral("Failed to mount Windows share: Software caused connection abort") << noAnswer;
    QTest::newRow("timed out") << QStringLiteral("Failed to mount Windows share: Connection timed out") << noAnswer;
    // A timeout text in Korean gets the same cause as the English "Connection timed out".
    QTest::newRow("gio cut off") << QStringLiteral("응답 시간이 초과되었습니다.") << noAnswer;
    QTest::newRow("host down") << QStringLiteral("mount error(112): Host is down") << noAnswer;
    QTest::newRow("refused") << QStringLiteral("Failed to mount Windows share: Permission denied") << denied;
    QTest::newRow("no such share") << QStringLiteral("mount error(2): No such file or directory") << noShare;
    // An unknown message falls back to the general cause, and its own text still follows, so no
    // detail is lost.
    QTest::newRow("anything else") << QStringLiteral("mount error(22): Invalid argument") << failed;
    // Without a text from the tool the cause stands alone, with no empty line after it.
    QTest::newRow("nothing said") << QString() << failed;
}

// A share that could not be mounted is said in Korean first; what the mount
// tool said follows on its own line. The drive is named by its letter.
void ToolsNetworkTest::mountFailureInKorean()
{
    QFETCH(QString, tool);
    QFETCH(QString, cause);
    QCOMPARE(ShareMountFailure(tool), tool.isEmpty() ? cause : cause + QStringLiteral("\r\n") + tool);
    NetEnv e;
    // The one attempt fails in the base class, before the tree is searched, so no share has to be
    // set up here.
    e.net.failMaps = 1;
    e.net.mapError = ShareMountFailure(tool);
    QCOMPARE(MapNetworkDrive(QStringLiteral("\\\\PC1\\s"), QString(), QString(), false), QString());
    QCOMPARE(e.env.messages.shown.size(), 1);
    // The whole box for "Host is down": the line naming H:, a blank line, the Korean cause, then
    // the tool's own words. The full drive path must not appear in it.
    QCOMPARE(e.env.messages.last(), QStringLiteral("H:드라이브 연결이 실패되었습니다.\r\n\r\n") + ShareMountFailure(tool));
}

QTEST_MAIN(ToolsNetworkTest)
#include "test_tools_network.moc"
