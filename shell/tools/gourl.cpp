// The maker's home page and remote-support service, opened after a question.
// Both addresses are installation settings (install.ini).
#include "toolcommands.h"

#include "appglobals.h"
#include "installsettings.h"
#include "msgbox.h"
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
    if (sURL.isEmpty()) return;
    // The desktop's opener may find no program for the address, and says so
    // only when it ends: the user is then given the address to open by hand.
    seam::shell().openThen(sURL, [sURL](bool opened) {
        if (opened) return;
        ShowWarnMsg(QStringLiteral("주소를 열 프로그램을 찾지 못했습니다.\r\n")
                        + QStringLiteral("웹 브라우저에서 아래 주소를 직접 여십시오.\r\n\r\n") + sURL,
                    AppTitle());
    });
}

void GoURL(const QString& sURL, const QString& sPrompt, bool bNoAsk)
{
    if (!bNoAsk) {
        const int r = seam::messages().show(sPrompt, AppTitle(), seam::kYesNo | seam::kQuestion);
        if (r != seam::kResYes) return;
    }
    OpenURL(sURL);
}

namespace {

// Asking first and then doing nothing would leave the user waiting for a
// browser that never opens: say what is missing instead.
bool addressSet(const QString& sURL, const QString& sWhat, const QString& sKey)
{
    if (!sURL.isEmpty()) return true;
    seam::messages().show(sWhat + QStringLiteral(" 주소가 설정되어 있지 않습니다.\r\n")
                              + QStringLiteral("프로그램 폴더의 install.ini에 ") + sKey
                              + QStringLiteral(" 항목을 설정하세요."),
                          AppTitle(), seam::kOkOnly | seam::kInformation);
    return false;
}

}  // namespace

void GoHomePage()
{
    const QString url = HomePageURL();
    if (!addressSet(url, QStringLiteral("고객지원센터 홈페이지"), QStringLiteral("HomePage"))) return;
    GoURL(url, QStringLiteral("고객지원센터 홈페이지로 이동하시겠습니까?"), false);
}

void GoRemoteSupport()
{
    const QString url = RemoteSupportURL();
    if (!addressSet(url, QStringLiteral("원격지원서비스"), QStringLiteral("RemoteSupportBase"))) return;
    GoURL(url, QStringLiteral("원격지원서비스를 실행하시겠습니까?"), false);
}
