#include "msgbox.h"

#include "appglobals.h"
#include "seams.h"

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

void SetLastError(int number, const QString& description) { errState() = ErrState{number, description}; }
void SetLastError(const DbError& e) { SetLastError(e.number, e.description); }
void ClearLastError() { errState() = ErrState{}; }
ErrState LastError() { return errState(); }

void ShowErrMsg(const QString& sMsg)
{
    const ErrState e = errState();
    const QString text = sMsg + QStringLiteral("\r\n오류번호 : ") + QString::number(e.number)
                         + QStringLiteral("\r\n오류내용 : ") + e.description;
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

void ShowFaultBox(const DbError& e, const QString& procedure, const QString& kind,
                  const QString& object)
{
    ShowFaultBox(e.number, e.description, procedure, kind, object);
}
