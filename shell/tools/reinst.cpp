// Reinstall launcher: hands the program over to the updater the installation
// names (install.ini, Updater). Nothing is downloaded or copied here; the
// updater is an installed program and is started only after the user agrees.
#include "toolcommands.h"

#include "appglobals.h"
#include "installsettings.h"
#include "programfolder.h"
#include "seams.h"

#include <QFileInfo>
#include <QStandardPaths>

namespace {

void showBox(const QString& text) { seam::messages().show(text, AppTitle(), seam::kOkOnly); }

// The updater's program file: an absolute path, or a name found on the PATH.
QString resolveUpdater(const QString& configured)
{
    if (configured.isEmpty()) return {};
    if (QFileInfo(configured).isAbsolute()) {
        const QFileInfo fi(configured);
        return fi.isFile() && fi.isExecutable() ? fi.absoluteFilePath() : QString();
    }
    if (configured.contains(QLatin1Char('/')) || configured.contains(QLatin1Char('\\'))) return {};
    return QStandardPaths::findExecutable(configured);
}

}  // namespace

bool GoReInst(const QString& sDBFoldName, const QString& sExeName)
{
    // 1. the reinstall manager must be there
    InstallSettings install;
    InstallSettings::load(ProgramFolder::path(), &install);
    const QString configured = install.updater.trimmed();
    const QString updater = resolveUpdater(configured);
    if (updater.isEmpty()) {
        showBox(QStringLiteral("재설치관리자(") + (configured.isEmpty() ? QStringLiteral("Updater") : configured)
                + QStringLiteral(")를 찾을 수 없습니다."));
        return false;
    }
    // 2-3. always ask, No by default
    const QString folder = ProgramFolder::path();
    const int r = seam::messages().show(QStringLiteral("정말 재설치 하시겠습니까?\r\n[") + folder
                                            + QStringLiteral("]경로내 모든 파일 삭제됨(DB제외)\r\n\r\n"
                                                             "※ 개발자는 소스삭제 주의요함"),
                                        AppTitle(), seam::kYesNo | seam::kQuestion | seam::kDefaultButton2);
    if (r != seam::kResYes) return false;
    // 6. what the manager reads
    const QString app = QStringLiteral("SetupKeeper");
    const QString sec = QStringLiteral("Config");
    SettingsStore::SaveSetting(app, sec, QStringLiteral("FileURL"), sExeName);
    SettingsStore::SaveSetting(app, sec, QStringLiteral("DestAppPath"), folder);
    SettingsStore::SaveSetting(app, sec, QStringLiteral("DBFoldName"), sDBFoldName);
    // 8. start it; the program closes only when it really started
    if (!seam::shell().start(updater, {QStringLiteral("0")})) {
        showBox(QStringLiteral("재설치관리자(") + updater + QStringLiteral(")를 실행할 수 없습니다."));
        return false;
    }
    return true;
}
