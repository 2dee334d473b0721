/*
 * Gives forms their common look, installs the application-wide control style, and holds two text
 * helpers. StyleForm sets title and icon in any case, but recolours panels and resets button
 * cursors only while g_bColorStyle is on, and it reaches only the children that exist when it is
 * called. The helpers stand apart: one cuts a text before a mark, the other checks a 13-digit
 * number and leaves the last word to the user.
 */
#include "formsetup.h"

#include "globals.h"
#include "msgbox.h"
#include "znbase.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionComboBox>
#include <QWidget>


namespace {
void recolourPanel(QFrame* panel)
{
    if (!panel->autoFillBackground()) return;
    const qint64 back = zn::ToVbColor(panel->palette().color(panel->backgroundRole()));
    auto apply = [panel](qint64 b, qint64 f) {
        QPalette p = panel->palette();
        p.setColor(panel->backgroundRole(), zn::VbColor(b));
        p.setColor(QPalette::WindowText, zn::VbColor(f));
        panel->setPalette(p);
    };
    // Neither replacement background is one of the two colours tested for, so styling a form twice
    // does not change its panels again.
    if (back == 8421376) {
        const auto* label = qobject_cast<QLabel*>(panel);
        const bool required = label && label->text().startsWith(QLatin1Char('*'));
        apply(12180665, required ? 9844483 : 407299);
    } else if (back == 9613499) {
        apply(13468813, 16777214);
    }
}
}  // namespace

void StyleForm(QWidget* frm, bool bSetIcon, bool bShowName)
{
    if (bShowName)
        frm->setWindowTitle(frm->windowTitle() + QStringLiteral(" (") + frm->objectName() + QLatin1Char(')'));
    if (bSetIcon) frm->setWindowIcon(QApplication::windowIcon());
    if (!g_bColorStyle) return;
    const auto children = frm->findChildren<QWidget*>();
    for (QWidget* w : children) {
        // QLabel derives from QFrame, so labels take this branch too.
        if (auto* panel = qobject_cast<QFrame*>(w))
            recolourPanel(panel);
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->unsetCursor();
    }
}

namespace {
// Differs from the wrapped style in two points: lists close without flash or fade, and a focused
// combo that is not editable gets a frame.
class ControlStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* opt, const QWidget* w, QStyleHintReturn* ret) const override
    {
        // A list that flashes its entry keeps the keyboard while it closes.
        if (hint == SH_Menu_FlashTriggeredItem || hint == SH_Menu_FadeOutOnHide) return 0;
        return QProxyStyle::styleHint(hint, opt, w, ret);
    }

    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override
    {
        // The normal drawing comes first so that the frame lies on top of it.
        QProxyStyle::drawComplexControl(cc, opt, p, w);
        if (cc != CC_ComboBox || !(opt->state & State_HasFocus)) return;
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(opt);
        if (!combo || combo->editable) return;  // an edit line shows its own caret
        p->save();
        p->setPen(QPen(opt->palette.color(QPalette::Active, QPalette::Highlight).darker(130), 2));
        p->setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path, so an inset of 1 keeps the whole stroke
        // inside the control.
        p->drawRect(QRectF(opt->rect).adjusted(1, 1, -1, -1));
        p->restore();
    }
};
}  // namespace

void InstallControlStyle()
{
    // A second call finds the style in place and does not wrap it again.
    if (dynamic_cast<ControlStyle*>(QApplication::style())) return;
    // The proxy takes the desktop's style over, so the program keeps its look.
    QApplication::setStyle(new ControlStyle(QApplication::style()));
}

QString CutBeforeMark(const QString& sSource, const QString& sMark)
{
    const qsizetype p = sSource.indexOf(sMark);
    if (p < 0) return sSource;
    if (p == 0) return QString();
    // The character before the mark is dropped as well, whatever it is. "Seoul (main)" with the
    // mark "(" has it at 6, and the first five characters give "Seoul".
    return sSource.left(p - 1).trimmed();
}

bool IDNo_Check2(const QString& sIDNo)
{
    if (sIDNo.isEmpty()) return true;
    QString s = sIDNo;
    s.remove(QLatin1Char('-'));
    s = s.trimmed();
    const QString again = QStringLiteral("\r\n그래도, 저장하시겠습니까?");
    // Hyphens are already gone, so both ways of writing the number reach 13. Answer 6 lets a wrong
    // length through.
    if (s.size() != 13)
        return AskYesNo(QStringLiteral("주민등록번호 자리수가 맞지 않습니다.(xxxxxx-xxxxxxx)") + again, QString(), false)
            == 6;
    bool digits = true;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') digits = false;
    if (digits) {
        static const char kWeights[] = "234567892345";
        int sum = 0;
        for (int i = 0; i < 12; ++i) sum += (s.at(i).unicode() - '0') * (kWeights[i] - '0');
        // A digit sum of 123 leaves 2, and 11 - 2 gives 9. Remainders 0 and 1 give 11 and 10,
        // which the last step turns into 1 and 0.
        const int check = (11 - sum % 11) % 10;
        if (s.at(12).unicode() - '0' == check) return true;
    }
    return AskYesNo(QStringLiteral("주민등록번호가 규칙에 맞지 않습니다.") + again, QString(), false) == 6;
}
