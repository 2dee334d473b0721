/*
 * Keeps a table of form factories under upper-cased names and opens forms from it. OpenMenuForm
 * looks the name up, brings an already open MDI child forward, and otherwise runs the factory and
 * either executes the result as a dialog or frames it in the MDI area. Which forms are open is not
 * recorded: it is worked out from the live widgets' object names, which must therefore match the
 * registered names.
 */
#include "formregistry.h"

#include "formhelpers.h"
#include "inputfirst.h"
#include "msgbox.h"
#include "seams.h"

#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

struct Entry {
    FormFactory factory;
    FormKind kind = FormKind::MdiChild;
};

QHash<QString, Entry>& registry()
{
    static QHash<QString, Entry> r;
    return r;
}

QPointer<QMdiArea>& area()
{
    // The QPointer turns null when the area is destroyed, so callers see no area instead of a
    // dangling pointer.
    static QPointer<QMdiArea> a;
    return a;
}

QString keyOf(const QString& name) { return name.toUpper(); }

}  // namespace

void RegisterForm(const QString& sName, FormFactory factory, FormKind kind)
{
    registry().insert(keyOf(sName), Entry{std::move(factory), kind});
}

bool IsFormRegistered(const QString& sName) { return registry().contains(keyOf(sName)); }

// An unregistered name yields the default entry's MdiChild, so ask IsFormRegistered first where
// the difference matters.
FormKind RegisteredFormKind(const QString& sName) { return registry().value(keyOf(sName)).kind; }

void ClearFormRegistry() { registry().clear(); }

void SetMdiArea(QMdiArea* a) { area() = a; }

QMdiArea* MdiArea() { return area().data(); }

QList<QWidget*> LoadedForms()
{
    QList<QWidget*> out;
    if (QMdiArea* a = area().data()) {
        for (QMdiSubWindow* sub : a->subWindowList())
            if (sub->widget()) out << sub->widget();
    }
    // topLevelWidgets() includes hidden windows, so a named one counts as loaded too.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow() || qobject_cast<QMenu*>(w) || w->objectName().isEmpty()) continue;
        if (w->objectName() == QLatin1String("PopNotice")) continue;
        if (!out.contains(w)) out << w;
    }
    return out;
}

QWidget* FindOpenForm(const QString& sName)
{
    const QString key = keyOf(sName);
    for (QWidget* w : LoadedForms())
        if (keyOf(w->objectName()) == key) return w;
    return nullptr;
}

int OpenMenuForm(const QString& sName)
{
    const auto it = registry().constFind(keyOf(sName));
    if (it == registry().constEnd()) return 0;
    // Copied, because a factory that changes the registry would invalidate the iterator.
    const Entry entry = it.value();
    if (entry.kind == FormKind::MdiChild) {
        if (QWidget* open = FindOpenForm(sName)) {
            FormFocus(open);
            return 1;
        }
    }
    QWidget* w = nullptr;
    try {
        w = entry.factory ? entry.factory() : nullptr;
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("FormFocus"), QStringLiteral("Module"), QStringLiteral("modFrmCtrl"));
        return 0;
    }
    if (!w) return 0;
    if (w->objectName().isEmpty()) w->setObjectName(sName);
    if (entry.kind == FormKind::Modal) {
        auto* dlg = qobject_cast<QDialog*>(w);
        if (!dlg) {
            delete w;
            ShowFaultBox(13, QStringLiteral("Type mismatch"), QStringLiteral("FormFocus"),
                         QStringLiteral("Module"), QStringLiteral("modFrmCtrl"));
            return 0;
        }
        // The dialog may be deleted while it runs; the guard is then null and the delete does
        // nothing.
        QPointer<QDialog> guard(dlg);
        const int r = seam::modal().exec(dlg);
        delete guard.data();
        return r;
    }
    // Closing destroys the form, so the next request finds none open and calls the factory again.
    w->setAttribute(Qt::WA_DeleteOnClose);
    if (QMdiArea* a = area().data()) {
        QMdiSubWindow* sub = a->addSubWindow(w);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        // A form that closes itself (its 닫기 button) takes its frame along;
        // otherwise an empty frame stays behind and in the window menu.
        QObject::connect(w, &QObject::destroyed, sub, [sub] { sub->close(); });
        KeepChildFocus(sub);
        KeepFrameClicks(sub);
    }
    FormFocus(w);
    return 1;
}
