// How the subsystems make their screens openable from the main window's menus
// and from other screens: each registers a factory under the form's name.
#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMdiArea;
class QWidget;

enum class FormKind {
    MdiChild,  // shown inside the main window; a second request brings it to the front
    Modal,     // a QDialog, run through seam::modal() and deleted afterwards
};

// Makes a new instance of the form; the registry sets its object name to the
// form name when it has none. Modal forms must be QDialogs.
using FormFactory = std::function<QWidget*()>;

void RegisterForm(const QString& sName, FormFactory factory, FormKind kind);
bool IsFormRegistered(const QString& sName);
FormKind RegisteredFormKind(const QString& sName);
// Forgets every registration (tests).
void ClearFormRegistry();

// The main window's MDI area where children open (set by the main window).
void SetMdiArea(QMdiArea* area);
QMdiArea* MdiArea();

// The open instance of a form (by name, any letter case), or nullptr.
QWidget* FindOpenForm(const QString& sName);
// Every loaded form (MDI children and top-level windows with a name),
// a snapshot in no particular order.
QList<QWidget*> LoadedForms();

// Opens a registered form: an MDI child is shown (or brought forward, restored
// when minimised, focused: FormFocus); a modal form runs modally. Returns the
// dialog result for modal forms, 1 for MDI children, 0 when the form is not
// registered or could not be shown.
int OpenMenuForm(const QString& sName);
