// The maker's home page and remote-support service, opened after a question.
// Both addresses are installation settings (install.ini).
#include "toolcommands.h"

#include "appglobals.h"
#include "installsettings.h"
#include "programfolder.h"
#include "seams.h"

namespace {

InstallSettings install()
{
    InstallSettings s;
    InstallSettings::load(ProgramFolder::path(), &s);
    return s;
}

}  // namespace

QString HomePageURL()
{
    const QString host = install().homePage.trimmed();
    if (host.isEmpty()) return {};
    // The setting holds the host; an address written with its scheme is kept.
    if (host.contains(QStringLiteral("://"))) return host;
    return QStringLiteral("http://") + host;
}

QString RemoteSupportURL()
{
    QString base = install().remoteSupportBase.trimmed();
    if (base.isEmpty()) return {};
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base + QStringLiteral("/orvel");
}

void OpenURL(const QString& sURL)
{
    // No failure is reported: the desktop opens the address or it does not.
    if (sURL.isEmpty()) return;
    seam::shell().open(sURL);
}

void GoURL(const QString& sURL, const QString& sPrompt, bool bNoAsk)
{
    if (!bNoAsk) {
        const int r = seam::messages().show(sPrompt, AppTitle(), seam::kYesNo | seam::kQuestion);
        if (r != seam::kResYes) return;
    }
    OpenURL(sURL);
}

void GoHomePage()
{
    GoURL(HomePageURL(), QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?"), false);
}

void GoRemoteSupport()
{
    GoURL(RemoteSupportURL(), QStringLiteral("원격지원서비스를 실행하시겠습니까?"), false);
}
