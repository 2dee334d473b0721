// Shared set-up of the shell tests: an installation in the test's program
// folder (install.ini and a new database) and a clean program state.
#pragma once

#include "fakeseams.h"
#include "formregistry.h"
#include "globals.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "password.h"
#include "schema.h"
#include "startup.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

inline const QString kTestDBPassword = QStringLiteral("tst-0123456789abcdef");
inline const QString kTestHomePage = QStringLiteral("www.tovan.example");

// install.ini and DBS/dbMain.mdb, as the admin tool's init makes them.
inline bool makeInstallation(const QString& home)
{
    QDir(home).mkpath(QStringLiteral("DBS"));
    InstallSettings s;
    s.dbPassword = kTestDBPassword;
    s.homePage = kTestHomePage;
    if (!s.save(home)) return false;
    QString err;
    if (!CreateNewDatabase(home + QStringLiteral("/DBS/dbMain.mdb"), kTestDBPassword, &err)) {
        qWarning() << err;
        return false;
    }
    return true;
}

// Closes what a test left open and forgets the session.
inline void resetProgramState()
{
    // The main window goes without its exit questions.
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets()) windows << w;
    for (const QPointer<QWidget>& w : windows)
        if (w && w->objectName() == QLatin1String("frmMain")) delete w.data();
    for (const QPointer<QWidget>& w : windows)
        if (w) w->close();
    QApplication::processEvents();
    DBTerminate();
    ResetProgramEnd();
    ClearFormRegistry();
    g_sUserCode.clear();
    g_sUserName.clear();
    g_sLoginID.clear();
    g_nCSType = 0;
    g_sDBPath.clear();
    g_sDBFile.clear();
    startupHooks() = StartupHooks{};
}

// A user with an Argon2id-hashed password (empty password: none yet).
inline void addUser(const QString& code, const QString& loginId, const QString& name, const QString& pwd)
{
    Conn().execOrThrow(QStringLiteral("INSERT INTO local_user (code, name, loginid, loginpwd) VALUES (?, ?, ?, ?)"),
                       {code, name, loginId, HashPassword(pwd)});
}
