/*
 * Tests the saved window and grid layouts, one ini file per form below the home folder, and the
 * private files saved through IniFile and InstallSettings. A test starts from a fresh TestEnv,
 * writes through FormIni or as raw bytes, then reads back by another route, so that a matching
 * pair of errors in writer and reader does not go unnoticed. Saves are made to fail by a tiny
 * mounted disk, a refused sync or a link in the file's place, and the folder is then searched for
 * leftovers. The _data methods supply the rows for the test of the same name.
 */
#include "failingsync.h"
#include "fakeseams.h"
#include "filemode.h"
#include "formini.h"
#include "inifile.h"
#include "installsettings.h"
#include "programfolder.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <cerrno>
#include <optional>

class TestFormIni : public QObject {
    Q_OBJECT
private slots:
    void parseNumber_data();
    void parseNumber();
    void fileName();
    void maximizedKeepsNormalGeometry();
    void gridLayout_data();
    void gridLayout();
    void reportColumns();
    void readingCreatesNothing();
    void unreadableFileIsNoEmptyProfile();
    void deleteFile();
    void privateToItsUser_data();
    void privateToItsUser();
    void refusedLayoutKeepsTheOldFile_data();
    void refusedLayoutKeepsTheOldFile();
    void newPrivateIniRefusedLeavesNoFile();
    void installSettingsNeverSavedAtALink_data();
    void installSettingsNeverSavedAtALink();
};

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Puts exact bytes on disk without going through IniFile, so a test can start from content or
// modes that the code under test did not choose.
void writeRaw(const QString& path, const QByteArray& content)
{
    // QFile::open makes no missing folders, and in a fresh environment the layout folder does not
    // exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

}  // namespace

void TestFormIni::parseNumber_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<double>("value");
    QTest::newRow("whole") << S("1230") << true << 1230.0;
    // Seven characters with the blanks, below the cut at nine, so this row does not settle whether
    // trimming or cutting comes first.
    QTest::newRow("blanks") << S("  1230 ") << true << 1230.0;
    QTest::newRow("decimal") << S("12.75") << true << 12.75;
    QTest::newRow("negative") << S("-15") << true << -15.0;
    // An empty text gives no value at all, not 0, so a caller can tell a missing key from a stored
    // zero.
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("letters") << S("abc") << false << 0.0;
    QTest::newRow("number then letters") << S("12px") << false << 0.0;
    QTest::newRow("cut to 9 characters") << S("1234567890") << true << 123456789.0;
    // Of the twelve characters the cut drops abc, and what is left, 123456789, is a number.
    QTest::newRow("cut makes a number") << S("123456789abc") << true << 123456789.0;
    // The x is the ninth character, so it survives the cut and spoils the number.
    QTest::newRow("cut leaves letters") << S("12345678x9") << false << 0.0;
}

void TestFormIni::parseNumber()
{
    QFETCH(QString, raw);
    QFETCH(bool, isNumber);
    QFETCH(double, value);
    // The presence of a value is compared before it is dereferenced, since reading an empty
    // optional is undefined.
    const auto n = FormIni::ParseIniNumber(raw);
    QCOMPARE(n.has_value(), isNumber);
    if (isNumber) QCOMPARE(*n, value);
}

void TestFormIni::fileName()
{
    TestEnv env;
    QCOMPARE(FormIni::FilePath(S("FBCar_admin")), env.home() + S("/FormIni/FBCar_admin.ini"));
    // The suffix is joined as given, with no separator added: FBCar_admin and _2 make
    // FBCar_admin_2.ini.
    QCOMPARE(FormIni::FilePath(S("FBCar_admin"), S("_2")), env.home() + S("/FormIni/FBCar_admin_2.ini"));
}

// Saves a normal position and then a maximized one with other numbers. Only the window state may
// change, so that leaving the maximized state later still finds the geometry 1230, 450, 9000.5,
// 6000.
void TestFormIni::maximizedKeepsNormalGeometry()
{
    TestEnv env;
    // The folder must be missing here for the check after the first write to prove that writing
    // makes it.
    QVERIFY(!QDir(FormIni::Folder()).exists());
    FormIni::WriteFormPosition(S("FBInsa_admin"), QString(), FormIni::wsNormal, 1230, 450, 9000.5, 6000);
    QVERIFY(QDir(FormIni::Folder()).exists());
    FormIni::WriteFormPosition(S("FBInsa_admin"), QString(), FormIni::wsMaximized, 0, 0, 20000, 15000);
    const FormIni::FormPosition p = FormIni::ReadFormPosition(FormIni::FilePath(S("FBInsa_admin")));
    // A missing key turns into -1, a number written nowhere in this test, and so fails the
    // compare. The 2 is the number kept in the file for wsMaximized.
    QCOMPARE(p.windowState.value_or(-1), 2);
    QCOMPARE(p.left.value_or(-1), 1230.0);
    QCOMPARE(p.top.value_or(-1), 450.0);
    QCOMPARE(p.width.value_or(-1), 9000.5);
    QCOMPARE(p.height.value_or(-1), 6000.0);

    // A numeric read cannot show how a number is spelled. Reading the text pins the stored form, a
    // whole number without decimals.
    IniFile ini(FormIni::FilePath(S("FBInsa_admin")));
    QVERIFY(ini.load());
    QCOMPARE(ini.value(S("FormPosition"), S("Left")), S("1230"));
    QCOMPARE(ini.value(S("FormPosition"), S("WindowState")), S("2"));
}

void TestFormIni::gridLayout_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("lastCol");
    QTest::addColumn<QString>("widths");  // "col=width;..."
    QTest::addColumn<double>("font");     // 0 = not applied
    QTest::addColumn<double>("row");
    QTest::addColumn<double>("header");

    // The header height follows from the row height. The three rows fit row height plus 2 with a
    // ceiling of 20: 12 gives 14, 18 gives 20, and 25 stays at 20.
    QTest::newRow("row 12") << QByteArray("[spList_General]\r\nRowHeight=12\r\n") << 3 << QString() << 0.0 << 12.0
                            << 14.0;
    QTest::newRow("row 25") << QByteArray("[spList_General]\r\nRowHeight=25\r\n") << 3 << QString() << 0.0 << 25.0
                            << 20.0;
    QTest::newRow("row 18") << QByteArray("[spList_General]\r\nRowHeight=18\r\n") << 3 << QString() << 0.0 << 18.0
                            << 20.0;
    QTest::newRow("font 12") << QByteArray("[spList_General]\r\nFontSize=12\r\n") << 3 << QString() << 12.0 << 0.0
                             << 0.0;
    // A row height that does not parse must not lead to a header height either, so all three
    // expected numbers are 0.
    QTest::newRow("zero and letters ignored")
        << QByteArray("[spList_General]\r\nFontSize=0\r\nRowHeight=abc\r\n") << 3 << QString() << 0.0 << 0.0 << 0.0;
    // With 3 as the last column, column 2 falls out because x is no number and column 4 because it
    // lies beyond the last, which leaves 1 and 3.
    QTest::newRow("widths up to last column")
        << QByteArray("[spList_ColsWidth]\r\n1=10.5\r\n2=x\r\n3=8\r\n4=20\r\n") << 3 << S("1=10.5;3=8") << 0.0 << 0.0
        << 0.0;
    // Sections carry the grid's name as a prefix, so what is stored for spSub must not reach
    // spList in the same file.
    QTest::newRow("other grid's sections") << QByteArray("[spSub_ColsWidth]\r\n1=9\r\n[spSub_General]\r\nFontSize=11\r\n")
                                           << 3 << QString() << 0.0 << 0.0 << 0.0;
    // The comment line with multi-byte characters comes first, so the section after it is found
    // only if the line is decoded and skipped properly.
    QTest::newRow("hangul file, UTF-8") << QByteArray("; 차량\r\n[spList_ColsWidth]\r\n2=7\r\n") << 3 << S("2=7")
                                        << 0.0 << 0.0 << 0.0;
}

void TestFormIni::gridLayout()
{
    QFETCH(QByteArray, content);
    QFETCH(int, lastCol);
    QFETCH(QString, widths);
    QFETCH(double, font);
    QFETCH(double, row);
    QFETCH(double, header);
    TestEnv env;
    const QString file = FormIni::FilePath(S("FR31015"));
    writeRaw(file, content);
    const FormIni::GridLayout g = FormIni::ReadGridLayout(file, S("spList"), lastCol);
    QStringList got;
    // Flattening the widths into one string makes an extra column fail just as a missing one does.
    // The expected strings list the columns in ascending order, so colWidths has to be walked in
    // key order.
    for (auto it = g.colWidths.cbegin(); it != g.colWidths.cend(); ++it)
        got << QString::number(it.key()) + QLatin1Char('=') + QString::number(it.value());
    QCOMPARE(got.join(QLatin1Char(';')), widths);
    QCOMPARE(g.fontSize.value_or(0), font);
    QCOMPARE(g.rowHeight.value_or(0), row);
    QCOMPARE(g.headerRowHeight.value_or(0), header);
}

// A column belongs to the report until it is switched off: column 4 is stored as off, 5 as on, and
// 6 is never stored and still counts as on.
void TestFormIni::reportColumns()
{
    TestEnv env;
    QVERIFY(FormIni::IsReportColumn(S("FR31015"), S("spList"), 4));
    FormIni::SetReportColumn(S("FR31015"), S("spList"), 4, false);
    FormIni::SetReportColumn(S("FR31015"), S("spList"), 5, true);
    QVERIFY(!FormIni::IsReportColumn(S("FR31015"), S("spList"), 4));
    QVERIFY(FormIni::IsReportColumn(S("FR31015"), S("spList"), 5));
    QVERIFY(FormIni::IsReportColumn(S("FR31015"), S("spList"), 6));
    // Writing one section keeps the others.
    FormIni::WriteColWidth(S("FR31015"), QString(), S("spList"), 2, 12.25);
    FormIni::WriteGridGeneral(S("FR31015"), QString(), S("spList"), S("FontSize"), S("11"));
    QVERIFY(!FormIni::IsReportColumn(S("FR31015"), S("spList"), 4));
    const FormIni::GridLayout g = FormIni::ReadGridLayout(FormIni::FilePath(S("FR31015")), S("spList"), 5);
    QCOMPARE(g.colWidths.value(2), 12.25);
    QCOMPARE(g.fontSize.value_or(0), 11.0);
}

// Three readers are asked about a file that does not exist. They answer with their defaults, and
// merely asking must not make the layout folder.
void TestFormIni::readingCreatesNothing()
{
    TestEnv env;
    const QString file = FormIni::FilePath(S("FBCar_admin"));
    QVERIFY(!FormIni::ReadFormPosition(file).left);
    QVERIFY(FormIni::ReadGridLayout(file, S("spList"), 10).colWidths.isEmpty());
    QVERIFY(FormIni::IsReportColumn(S("FBCar_admin"), S("spList"), 1));
    QVERIFY(!QDir(FormIni::Folder()).exists());
}

// A file that opens but fails as it is read (a disk fault: EIO) is not read
// as an empty profile, on which a save would drop every key it held.
void TestFormIni::unreadableFileIsNoEmptyProfile()
{
    TestEnv env;
    const QString file = env.home() + S("/unreadable.ini");
    QVERIFY(QFile::link(S("/proc/self/mem"), file));  // the process's own memory at address 0: EIO
    // Establishes the premise first: the file opens and only the reading fails. If the open failed
    // instead, the checks below would pass without testing the fault.
    QFile probe(file);
    QVERIFY(probe.open(QIODevice::ReadOnly));
    probe.readAll();
    QVERIFY(probe.error() != QFileDevice::NoError);
    IniFile ini(file);
    QVERIFY(!ini.load());
    QVERIFY(!FormIni::ReadFormPosition(file).left);
}

void TestFormIni::deleteFile()
{
    TestEnv env;
    QVERIFY(FormIni::DeleteFile(S("FBCar_admin")));  // none there: nothing to do
    FormIni::WriteColWidth(S("FBCar_admin"), QString(), S("spList"), 1, 10);
    // Proves that there is a file, so the second delete has something to remove.
    QVERIFY(QFile::exists(FormIni::FilePath(S("FBCar_admin"))));
    QVERIFY(FormIni::DeleteFile(S("FBCar_admin")));
    QVERIFY(!QFile::exists(FormIni::FilePath(S("FBCar_admin"))));
}

void TestFormIni::privateToItsUser_data()
{
    QTest::addColumn<bool>("madeOpenBefore");  // folder and file as an earlier version left them (0755, 0644)
    QTest::newRow("made now") << false;
    QTest::newRow("made open before") << true;
}

// Layouts are the user's own: the folder 0700, each file 0600.
void TestFormIni::privateToItsUser()
{
    QFETCH(bool, madeOpenBefore);
    TestEnv env;
    const QString file = FormIni::FilePath(S("FBInsa_admin"));
    if (madeOpenBefore) {
        writeRaw(file, "[FormPosition]\r\nLeft=1\r\n");
        // The modes are set outright because the process's umask could have made the folder and
        // file tighter than this case needs.
        QVERIFY(SetFileMode(FormIni::Folder(), 0755));
        QVERIFY(SetFileMode(file, 0644));
    }
    // One write has to tighten a folder and a file that are already there, not only set the mode
    // of those it creates.
    FormIni::WriteColWidth(S("FBInsa_admin"), QString(), S("spList"), 2, 12);
    QCOMPARE(FileMode(FormIni::Folder()), 0700);
    QCOMPARE(FileMode(file), 0600);
}

void TestFormIni::refusedLayoutKeepsTheOldFile_data()
{
    QTest::addColumn<int>("syncError");  // 0: the disk has no room for the new file
    QTest::newRow("disk full") << 0;
    QTest::newRow("sync refused: I/O error") << EIO;
    QTest::newRow("sync refused: no room left") << ENOSPC;
}

// A layout the disk does not take, while writing or only when told to sync,
// leaves the one before it whole, and the save says it failed.
void TestFormIni::refusedLayoutKeepsTheOldFile()
{
    QFETCH(int, syncError);
    TestEnv env;
    // Lives to the end of the test, longer than the refusal below, because the old file is read
    // back from this disk.
    std::optional<SmallDisk> disk;
    if (syncError == 0) {
        // Once the old file occupies the single page, a replacement written beside it finds no
        // space.
        disk.emplace(FormIni::Folder(), S("4k"));
        if (!disk->mounted()) QSKIP("mounting a small tmpfs needs root");
    }
    const QString file = FormIni::FilePath(S("FBInsa_admin"));
    const QByteArray before = "[FormPosition]\r\nLeft=1\r\n";
    writeRaw(file, before);  // the small disk's one page
    {
        // Optional, so that the disk-full row runs without it. The block ends its life before the
        // old file is checked.
        std::optional<failingsync::Refusal> refusal;
        if (syncError != 0) refusal.emplace(syncError);
        // This save is judged by the file it leaves behind, the one below by what it returns.
        FormIni::WriteColWidth(S("FBInsa_admin"), QString(), S("spList"), 2, 12);
        IniFile ini(file);
        QVERIFY(ini.load());
        ini.setValue(S("FormPosition"), S("Left"), S("2"));
        QVERIFY(!ini.save(true));
        // Two saves were tried, this one and the one inside WriteColWidth, and each gives up at
        // its first refused sync.
        if (syncError != 0) QCOMPARE(failingsync::refused(), 2);
    }
    QFile kept(file);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), before);
    // Hidden and system entries are listed too, so a temporary file left beside the layout would
    // show.
    QCOMPARE(QDir(FormIni::Folder()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{S("FBInsa_admin.ini")});
}

// A new private file (a key file, install.ini) whose save the disk refuses
// leaves no file, not even the empty one made first to keep it private; a
// save that goes through gives 0600 in an open folder.
void TestFormIni::newPrivateIniRefusedLeavesNoFile()
{
    TestEnv env;
    const QString folder = env.home() + S("/open");
    QVERIFY(QDir().mkpath(folder));
    // The folder is open to others on purpose: the 0600 found later must come from the file's own
    // mode.
    QVERIFY(SetFileMode(folder, 0755));
    IniFile ini(folder + S("/backup.mdb.key"));
    ini.setValue(S("Install"), S("DBPassword"), S("k3y"));
    {
        failingsync::Refusal refusal(EIO);
        QVERIFY(!ini.save(true));
        // Shows that the save failed at a sync and not for some earlier reason.
        QVERIFY(failingsync::refused() >= 1);
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    // The same object is saved again once the refusal is gone, so a failed save must not lose the
    // values it holds.
    QVERIFY(ini.save(true));
    QCOMPARE(FileMode(ini.path()), 0600);
    // A second object reads the file, so the value comes from disk and not from the memory of the
    // first.
    IniFile back(ini.path());
    QVERIFY(back.load());
    QCOMPARE(back.value(S("Install"), S("DBPassword")), S("k3y"));
}

void TestFormIni::installSettingsNeverSavedAtALink_data()
{
    QTest::addColumn<bool>("leadsNowhere");  // else to another installation's settings
    QTest::newRow("to another's settings") << false;
    QTest::newRow("leading nowhere") << true;
}

// install.ini a link (its open without following it fails with ELOOP): the
// save fails, the link stays as it is, and what it leads to is neither
// written nor made.
void TestFormIni::installSettingsNeverSavedAtALink()
{
    QFETCH(bool, leadsNowhere);
    TestEnv env;
    const QString folder = env.home() + S("/inst");
    const QString other = env.home() + S("/other/install.ini");
    writeRaw(other, "[Install]\r\nDBPassword=others-key\r\nHomePage=www.other.example\r\n");
    // In the second case not even the folder gone exists, so a save that followed the link and
    // made folders on its way would leave a trace.
    const QString target = leadsNowhere ? env.home() + S("/gone/install.ini") : other;
    QVERIFY(QDir().mkpath(folder));
    const QString ini = InstallSettings::filePath(folder);
    QVERIFY(QFile::link(target, ini));
    // Taken by the real path, not through the link. A failed open gives empty bytes here, and the
    // checked open of the same file further down would then report it.
    const QByteArray before = [&] {
        QFile f(other);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    InstallSettings inst;
    inst.dbPassword = S("new-key");
    QVERIFY(!inst.save(folder));
    // A save that renames a new file over the old name would leave the target alone but replace
    // the link, so the link itself is checked as well.
    QVERIFY(QFileInfo(ini).isSymLink());
    QCOMPARE(QFileInfo(ini).symLinkTarget(), target);
    QFile f(other);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
    QVERIFY(!QFileInfo::exists(env.home() + S("/gone")));
    // QDir::System makes Qt list a link whose target is missing. Without it the second case would
    // see an empty folder.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{S("install.ini")});
}

QTEST_GUILESS_MAIN(TestFormIni)
#include "test_formini.moc"
