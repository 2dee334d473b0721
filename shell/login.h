// The login window: id and password checked against local_user, three
// attempts, the last id and (on request) the password remembered.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QLineEdit;
class QPushButton;

// True when a user with this id (any letter case) has this password. A user
// table that could not be read is no answer: its box is shown, false
// returned and *pbReadFailed set.
bool CheckLogin(const QString& sID, const QString& sPwd, bool* pbReadFailed = nullptr);
// True when the id's stored password is empty, or there is no such id; false
// (after its box) when the table could not be read.
bool HasEmptyPassword(const QString& sID);
// Stores the new password of the id as its slow hash. False after a box.
bool SetLoginPassword(const QString& sID, const QString& sPwd);

// Failed logins are counted per id in the database, across starts: after the
// third, each further attempt waits longer (2 s doubling up to 60 s) before
// it is checked at all. A successful login clears the count.
int LoginFailCount(const QString& sID);
// The wait after nFailures failures, in seconds (0 for the first three).
int LoginDelaySeconds(int nFailures);
// Seconds still to wait (by the clock seam) before the id may try again;
// 0 and *pbReadFailed set (after its box) when the count could not be read.
int LoginWaitLeft(const QString& sID, bool* pbReadFailed = nullptr);
void RecordLoginFailure(const QString& sID);
void ClearLoginFailures(const QString& sID);

// Replaces every "%<n>" by element n of vArgs; "%10" is element 10, never
// element 1 followed by "0". Placeholders without an element stay as they are.
QString FormatMsg(const QString& sMsg, const QStringList& vArgs);

// The remembered password (settings keep only a marker; the secret itself is
// in the desktop's secret store). An old Base64 value is read once and moved.
QString ReadRememberedPassword();
// Stores (or, for "", forgets) the remembered password. False when no secret
// store could take it (the user has been told).
bool StoreRememberedPassword(const QString& sPwd);

// The dialog an account without a password gets after logging in: the new
// password twice. Accepting checks both and stores the hash; it stays open
// on a mismatch. Run through seam::modal(), so tests script it.
class FrmSetPassword final : public QDialog {
    Q_OBJECT
public:
    explicit FrmSetPassword(const QString& sID, QWidget* parent = nullptr);
    QLineEdit* txtNew() const { return txtNew_; }
    QLineEdit* txtConfirm() const { return txtConfirm_; }
    QPushButton* btnOK() const { return btnOK_; }

public slots:
    void accept() override;

private:
    QString id_;
    QLineEdit* txtNew_;
    QLineEdit* txtConfirm_;
    QPushButton* btnOK_;
};

class FrmLogin final : public QDialog {
    Q_OBJECT
public:
    explicit FrmLogin(QWidget* parent = nullptr);

    // One login attempt (the login button and Enter).
    void DoLogin();
    bool loginOK() const { return m_bLoginOK; }
    int tryCount() const { return m_nTryCount; }

    QLineEdit* txtUser() const { return txtUser_; }
    QLineEdit* txtPass() const { return txtPass_; }
    QCheckBox* chkSavePwd() const { return chkSavePwd_; }
    QPushButton* btnLogin() const { return btnLogin_; }

    static QString hintText();

public slots:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void askExit();
    void unload();
    bool hintShowing() const;

    QLineEdit* txtUser_;
    QLineEdit* txtPass_;
    QCheckBox* chkSavePwd_;
    QPushButton* btnLogin_;

    bool m_bLoginOK = false;
    int m_nTryCount = 0;
    bool m_bIDChanged = false;
    bool m_bPwdTyped = false;
    QString m_sIDOnEntry;
    bool m_bUnloaded = false;
};

// Creates and shows the login window (start-up).
FrmLogin* ShowLoginWindow();
