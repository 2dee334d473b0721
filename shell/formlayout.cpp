#include "formlayout.h"

#include "formhelpers.h"
#include "msgbox.h"

#include <QEvent>
#include <QFile>
#include <QMdiSubWindow>
#include <QWidget>
#include <cmath>

namespace {

const QString kModule = QStringLiteral("modFormIni");

SpreadIniLoader& loader()
{
    static SpreadIniLoader l;
    return l;
}

// The window that carries the form's position: its MDI frame when it has one.
QWidget* windowOf(QWidget* form)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget())) return sub;
    return form;
}

int toPixels(double twips, double twipsPerPixel) { return int(std::lround(twips / twipsPerPixel)); }

// The smallest size the window w can be given by its border: in each
// direction its own minimum where it has one (a frame's designed least
// size), else the least its content needs. A size the user leaves is never
// below it; a saved one below it is raised to it.
QSize ownMinimum(const QWidget* w)
{
    const QSize min = w->minimumSize(), hint = w->minimumSizeHint();
    return QSize(min.width() > 0 ? min.width() : hint.width(), min.height() > 0 ? min.height() : hint.height());
}

// Position (Left/Top only above 0) and, unless bPosOnly, size and state of
// the window w. A saved size below the window's own minimum
// is raised to it. With keepMaximised a maximised window stays
// so over a saved normal state, the saved place and size becoming the ones
// restoring gives.
void applyWindowLayout(QWidget* w, const QString& file, bool bPosOnly, bool keepMaximised = false)
{
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const FormIni::FormPosition p = FormIni::ReadFormPosition(file);
    if (keepMaximised && !bPosOnly && w->isMaximized() && p.windowState.value_or(-1) == FormIni::wsNormal) {
        w->setWindowState(w->windowState() & ~Qt::WindowMaximized);
        applyWindowLayout(w, file, false);
        w->setWindowState(w->windowState() | Qt::WindowMaximized);
        return;
    }
    QPoint pos = w->pos();
    if (p.left && *p.left > 0) pos.setX(toPixels(*p.left, tx));
    if (p.top && *p.top > 0) pos.setY(toPixels(*p.top, ty));
    if (pos != w->pos()) w->move(pos);
    if (bPosOnly) return;
    QSize size = w->size();
    if (p.width) size.setWidth(qMax(0, toPixels(*p.width, tx)));
    if (p.height) size.setHeight(qMax(0, toPixels(*p.height, ty)));
    size = size.expandedTo(ownMinimum(w));
    if (size != w->size()) w->resize(size);
    if (!p.windowState) return;
    const int current = w->isMaximized() ? FormIni::wsMaximized : w->isMinimized() ? FormIni::wsMinimized : FormIni::wsNormal;
    if (*p.windowState == current) return;
    Qt::WindowStates st = w->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    if (*p.windowState == FormIni::wsMaximized) st |= Qt::WindowMaximized;
    else if (*p.windowState == FormIni::wsMinimized) st |= Qt::WindowMinimized;
    w->setWindowState(st);
}

// Applies the layout once more to the frame the form sits in when it first shows.
class FramedLayout : public QObject {
public:
    FramedLayout(QWidget* form, QString file, bool bPosOnly)
        : QObject(form), form_(form), file_(std::move(file)), posOnly_(bPosOnly)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (o == form_ && e->type() == QEvent::Show) {
            form_->removeEventFilter(this);
            QWidget* w = windowOf(form_);
            // Opened maximised, as its area keeps a maximised active window's
            // state: a layout saved normal gives the size restoring goes back to.
            if (w != form_ && QFile::exists(file_)) applyWindowLayout(w, file_, posOnly_, true);
            deleteLater();
        }
        return false;
    }

private:
    QWidget* form_;
    QString file_;
    bool posOnly_;
};

}  // namespace

bool IsSpreadWidget(const QWidget* w)
{
    if (!w) return false;
    if (w->property("tovanSpread").toBool()) return true;
    QString name = QString::fromLatin1(w->metaObject()->className());
    const qsizetype ns = name.lastIndexOf(QLatin1String("::"));
    if (ns >= 0) name = name.mid(ns + 2);
    name = name.toUpper();
    return name == QLatin1String("VASPREAD") || name == QLatin1String("FPSPREAD");
}

void SetSpreadIniLoader(SpreadIniLoader l) { loader() = std::move(l); }

void LoadFormIni(QWidget* form, bool bPosOnly, const QString& sSuffix)
{
    if (!form) return;
    const QString file = FormIni::FilePath(form->objectName(), sSuffix);
    if (!QFile::exists(file)) return;
    applyWindowLayout(windowOf(form), file, bPosOnly);
    // A form not shown yet may still be put into a frame inside the main
    // window, which takes its own size and state: the layout goes there too.
    if (!form->isVisible() && windowOf(form) == form) new FramedLayout(form, file, bPosOnly);
    if (!loader()) return;
    const QList<QWidget*> children = form->findChildren<QWidget*>();
    for (QWidget* c : children)
        if (IsSpreadWidget(c)) loader()(c, file);
}

void SaveFormIni(QWidget* form, const QString& sSuffix)
{
    if (!form) return;
    QWidget* w = windowOf(form);
    if (!w->isVisible() || w->isMinimized()) return;
    const double tx = TwipsPerPixelX(), ty = TwipsPerPixelY();
    const bool maximized = w->isMaximized();
    const QSize size = maximized ? w->size() : w->size().expandedTo(ownMinimum(w));
    FormIni::WriteFormPosition(form->objectName(), sSuffix, maximized ? FormIni::wsMaximized : FormIni::wsNormal,
                               w->x() * tx, w->y() * ty, size.width() * tx, size.height() * ty);
}

FormIni::GridLayout LoadSpreadIni(const QString& sGridName, int lastCol, const QString& sFile)
{
    return FormIni::ReadGridLayout(sFile, sGridName, lastCol);
}

void SaveSpreadColWidth(const QString& sFormName, const QString& sGridName, bool bGridVisible, int col,
                        double width, const QString& sSuffix)
{
    if (!bGridVisible) return;
    FormIni::WriteColWidth(sFormName, sSuffix, sGridName, col, width);
}

void SaveSpreadIni_Gn(const QString& sFormName, const QString& sGridName, const QString& sKey,
                      const QString& sValue, const QString& sSuffix)
{
    FormIni::WriteGridGeneral(sFormName, sSuffix, sGridName, sKey, sValue);
}

void DelFormIni(const QString& sFormNameAndSuffix)
{
    if (!FormIni::DeleteFile(sFormNameAndSuffix))
        ShowFaultBox(75, QStringLiteral("Path/File access error"), QStringLiteral("DelFormIni"),
                     QStringLiteral("Module"), kModule);
}

FormGeometryMark RecordFormGeometry(QWidget* form)
{
    if (!form) return {};
    QWidget* w = windowOf(form);
    return {QRect(w->pos(), w->size())};
}

bool FormGeometryChanged(QWidget* form, const FormGeometryMark& mark)
{
    if (!form) return false;
    QWidget* w = windowOf(form);
    return QRect(w->pos(), w->size()) != mark.geometry;
}
