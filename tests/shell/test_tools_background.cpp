// The main window's background: placement of the logo, composition, and the
// seven commands with their settings.
#include "fakeseams.h"

#include "mainbg.h"
#include "programfolder.h"
#include "toolcommands.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QMdiArea>
#include <QtTest>

namespace {

// Application and section under which the background settings are stored. The tests write and read
// the same entries as the code under test, so both names must match it exactly.
const QString kApp = QStringLiteral("오르벨공통");
const QString kSec = QStringLiteral("메인배경");

QString bg(const QString& key) { return SettingsStore::GetSetting(kApp, kSec, key, QStringLiteral("<none>")); }

// A small logo: red with a blue top-left pixel.
QImage paintedLogo(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The one blue pixel marks where a copy of the logo starts, so a single probe can tell a
    // tile's origin from its body.
    img.setPixelColor(0, 0, Qt::blue);
    return img;
}

QString saveLogo(const QString& home, const QString& relative, int w = 4, int h = 3)
{
    const QString path = home + QLatin1Char('/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The data is PNG even when the name ends in .jpg. JPEG is lossy and could smear the single
    // blue pixel, which the tests compare exactly.
    paintedLogo(w, h).save(path, "PNG");
    return path;
}

// Only a textured brush has an image to give; for a plain colour the result is a null image, so
// those tests check the brush's style instead.
QImage backgroundOf(QMdiArea& area) { return area.background().texture().toImage(); }

}  // namespace

class ToolsBackgroundTest : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row. The background state is read through functions
    // that take no area, so it would otherwise carry over into the next test. The test's own
    // QMdiArea is already destroyed here, hence the null.
    void cleanup() { FreeMainBG(nullptr); }

    void placements_data();
    void placements();
    void composedImage_data();
    void composedImage();
    void defaultsWithoutSettings();
    void missingLogoIsPlainColour();
    void layoutCommands();
    void removeThenDefaultLogo();
    void changeLogo();
    void colourWhileTiled();
};

void ToolsBackgroundTest::placements_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<QSize>("logo");
    QTest::addColumn<int>("layout");
    QTest::addColumn<QList<QPoint>>("points");
    // Points run down each column before moving right, and the comparison depends on that order.
    // With a 40x20 logo in 100x50, x takes 0, 40, 80 and y takes 0, 20, 40.
    QTest::newRow("tile") << QSize(100, 50) << QSize(40, 20) << int(mbTile)
                          << QList<QPoint>{{0, 0}, {0, 20}, {0, 40}, {40, 0}, {40, 20}, {40, 40}, {80, 0}, {80, 20}, {80, 40}};
    // A position equal to the client size still counts: x = 80 and y = 20 are listed although
    // those tiles lie wholly outside the area.
    QTest::newRow("tile, both ends included") << QSize(80, 20) << QSize(40, 20) << int(mbTile)
                                              << QList<QPoint>{{0, 0}, {0, 20}, {40, 0}, {40, 20}, {80, 0}, {80, 20}};
    QTest::newRow("centre") << QSize(100, 50) << QSize(40, 20) << int(mbCenter) << QList<QPoint>{{30, 15}};
    // Half of 30 - 41 = -11 is -5.5, expected as -5: the division truncates towards zero, and
    // rounding down would give -6.
    QTest::newRow("centre, larger than the area") << QSize(30, 10) << QSize(41, 21) << int(mbCenter)
                                                  << QList<QPoint>{{-5, -5}};
    // A tile step of zero would not advance, so an empty logo must yield no positions at all.
    QTest::newRow("zero width") << QSize(100, 50) << QSize(0, 20) << int(mbTile) << QList<QPoint>{};
    QTest::newRow("zero height") << QSize(100, 50) << QSize(40, 0) << int(mbCenter) << QList<QPoint>{};
}

void ToolsBackgroundTest::placements()
{
    QFETCH(QSize, client);
    QFETCH(QSize, logo);
    QFETCH(int, layout);
    QFETCH(QList<QPoint>, points);
    QCOMPARE(QList<QPoint>(MainBGPlacements(client, logo, layout)), points);
}

void ToolsBackgroundTest::composedImage_data()
{
    QTest::addColumn<int>("layout");
    QTest::addColumn<QPoint>("probe");
    QTest::addColumn<QColor>("colour");
    const QColor grey(241, 241, 241);
    // 10x7 area, 4x3 logo
    QTest::newRow("tile covers the far corner") << int(mbTile) << QPoint(9, 6) << QColor(Qt::red);
    // Tiles start at x = 0, 4, 8 and y = 0, 3, 6, so (4, 3) begins the second tile in both
    // directions, while (9, 6) above falls in the clipped tile at (8, 6).
    QTest::newRow("tile origin of the second column") << int(mbTile) << QPoint(4, 3) << QColor(Qt::blue);
    // The centred logo starts at ((10 - 4) / 2, (7 - 3) / 2) = (3, 2) and covers x 3 to 6 and y 2
    // to 4. The rows below probe its last pixel and the pixels just outside its left and right
    // edges.
    QTest::newRow("centre origin") << int(mbCenter) << QPoint(3, 2) << QColor(Qt::blue);
    QTest::newRow("centre body") << int(mbCenter) << QPoint(6, 4) << QColor(Qt::red);
    QTest::newRow("centre leaves the colour") << int(mbCenter) << QPoint(2, 2) << grey;
    QTest::newRow("centre leaves the right edge") << int(mbCenter) << QPoint(7, 4) << grey;
}

void ToolsBackgroundTest::composedImage()
{
    QFETCH(int, layout);
    QFETCH(QPoint, probe);
    QFETCH(QColor, colour);
    const QImage img = ComposeMainBG(QSize(10, 7), QColor(241, 241, 241), paintedLogo(4, 3), layout);
    QCOMPARE(img.pixelColor(probe), colour);
}

void ToolsBackgroundTest::defaultsWithoutSettings()
{
    TestEnv env;
    // With no path stored, this file under the program's home is the logo that gets loaded.
    saveLogo(env.home(), QStringLiteral("Image/mainbg.jpg"));
    QMdiArea area;
    area.resize(120, 80);
    LoadMainBG(&area);
    ReDrawMainBG(&area);
    QVERIFY(MainBGLogoReady());
    QCOMPARE(MainBGLayout(), int(mbTile));
    QCOMPARE(MainBGColor(), QColor(241, 241, 241));
    const QImage shown = backgroundOf(area);
    QCOMPARE(shown.size(), area.viewport()->size());
    QCOMPARE(shown.pixelColor(0, 0), QColor(Qt::blue));
    QCOMPARE(shown.pixelColor(4, 3), QColor(Qt::blue));
    QVERIFY(env.messages.shown.isEmpty());
}

void ToolsBackgroundTest::missingLogoIsPlainColour()
{
    TestEnv env;
    // A path to a file that does not exist gives the plain colour without any message, unlike the
    // unreadable picture in changeLogo.
    SettingsStore::SaveSetting(kApp, kSec, QStringLiteral("로고파일경로"), env.home() + QStringLiteral("/none.jpg"));
    SettingsStore::SaveSetting(kApp, kSec, QStringLiteral("배경색상"), QStringLiteral("255"));  // red
    QMdiArea area;
    area.resize(50, 50);
    LoadMainBG(&area);
    ReDrawMainBG(&area);
    QVERIFY(!MainBGLogoReady());
    QCOMPARE(area.background().color(), QColor(255, 0, 0));
    QCOMPARE(area.background().style(), Qt::SolidPattern);
    QVERIFY(env.messages.shown.isEmpty());
}

void ToolsBackgroundTest::layoutCommands()
{
    TestEnv env;
    saveLogo(env.home(), QStringLiteral("Image/mainbg.jpg"));
    QMdiArea area;
    area.resize(40, 30);
    LoadMainBG(&area);
    // Already tiled: nothing written.
    SetMainBackground(1, &area);
    QCOMPARE(bg(QStringLiteral("로고배치형태")), QStringLiteral("<none>"));
    SetMainBackground(2, &area);
    QCOMPARE(bg(QStringLiteral("로고배치형태")), QStringLiteral("1"));
    QCOMPARE(MainBGLayout(), int(mbCenter));
    // A stored layout other than 0 or 1 reads as tiled.
    SettingsStore::SaveSetting(kApp, kSec, QStringLiteral("로고배치형태"), QStringLiteral("7"));
    // The layout in memory is still centred from command 2, so reading tiled after this reload
    // proves the fallback and not a leftover value.
    LoadMainBG(&area);
    QCOMPARE(MainBGLayout(), int(mbTile));
    SetMainBackground(99, &area);  // no such command
    QVERIFY(env.messages.shown.isEmpty());
}

void ToolsBackgroundTest::removeThenDefaultLogo()
{
    TestEnv env;
    const QString def = saveLogo(env.home(), QStringLiteral("Image/mainbg.jpg"));
    QMdiArea area;
    area.resize(40, 30);
    LoadMainBG(&area);
    QVERIFY(MainBGLogoReady());
    SetMainBackground(4, &area);
    // Removing the logo writes an empty path instead of deleting the entry. A missing entry would
    // bring the default logo back on the next load.
    QCOMPARE(bg(QStringLiteral("로고파일경로")), QString());
    QVERIFY(!MainBGLogoReady());
    QCOMPARE(area.background().style(), Qt::SolidPattern);
    SetMainBackground(5, &area);
    QCOMPARE(bg(QStringLiteral("로고파일경로")), def);
    QVERIFY(MainBGLogoReady());
    QCOMPARE(backgroundOf(area).pixelColor(0, 0), QColor(Qt::blue));
}

void ToolsBackgroundTest::changeLogo()
{
    TestEnv env;
    QMdiArea area;
    area.resize(40, 30);
    LoadMainBG(&area);
    const QString other = saveLogo(env.home(), QStringLiteral("pics/other.png"), 8, 8);
    // One answer serves one file dialog. The second command 3 below finds none left, which counts
    // as cancelling.
    env.fileDialogs.answers = {other};
    SetMainBackground(3, &area);
    QCOMPARE(bg(QStringLiteral("로고파일경로")), other);
    QVERIFY(MainBGLogoReady());
    // Cancelling the choice changes nothing.
    SetMainBackground(3, &area);
    QCOMPARE(bg(QStringLiteral("로고파일경로")), other);
    // A file that is no picture: the fault box, then the colour alone.
    const QString bad = env.home() + QStringLiteral("/bad.jpg");
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("not a picture");
    f.close();
    env.fileDialogs.answers = {bad};
    SetMainBackground(3, &area);
    // The logo loaded earlier is dropped too, not kept in place of the bad file.
    QVERIFY(!MainBGLogoReady());
    QCOMPARE(env.messages.last(),
             QStringLiteral("Error 481 (Invalid picture) in procedure LoadMainBG of Module modCompileEnv"));
}

void ToolsBackgroundTest::colourWhileTiled()
{
    TestEnv env;
    saveLogo(env.home(), QStringLiteral("Image/mainbg.jpg"));
    QMdiArea area;
    area.resize(40, 30);
    LoadMainBG(&area);
    // The default colour is stored already: command 7 does nothing.
    SettingsStore::SaveSetting(kApp, kSec, QStringLiteral("배경색상"), QStringLiteral("15856113"));
    SetMainBackground(7, &area);
    QVERIFY(env.messages.shown.isEmpty());

    // Command 6 opens its dialog modally, so the script must be queued beforehand. Any dialog
    // other than a colour dialog is rejected, and the checks below then fail.
    env.modal.push([](QDialog* d) {
        auto* cd = qobject_cast<QColorDialog*>(d);
        if (!cd) return int(QDialog::Rejected);
        cd->setCurrentColor(QColor(0, 0, 255));
        return int(QDialog::Accepted);
    });
    SetMainBackground(6, &area);
    QCOMPARE(bg(QStringLiteral("배경색상")), QString::number(0xFF0000));  // blue, red in the low byte
    // The notice is only a warning: the new colour is stored and current even though the tiles
    // hide it.
    QCOMPARE(env.messages.last(), QStringLiteral("로고가 타일형으로 배치되어 있으면 배경색이 적용되지 않습니다.\r\n\r\n"
                                                 "가운데 배치 또는 로고를 없앨 경우만 적용됩니다."));
    QCOMPARE(env.messages.shown.last().title, QStringLiteral("인사관리"));
    QCOMPARE(MainBGColor(), QColor(0, 0, 255));

    SetMainBackground(7, &area);
    // 15856113 is 241 * 65536 + 241 * 256 + 241, the default grey.
    QCOMPARE(bg(QStringLiteral("배경색상")), QStringLiteral("15856113"));
    // One message came from command 6 and one from this command 7; the earlier command 7, with the
    // default already stored, added none.
    QCOMPARE(env.messages.shown.size(), 2);
}

QTEST_MAIN(ToolsBackgroundTest)
#include "test_tools_background.moc"
