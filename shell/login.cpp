/*
 * Checks an id and password against local_user and decides whether the program goes on to its main
 * window or ends. An attempt runs through DoLogin: the wait owed for earlier failures is read
 * first, then the password is checked, then the failure count in tvlogin_fail is raised or
 * cleared. Closing the window leads to unload, which looks at m_bLoginOK alone to choose between
 * the two outcomes, so that flag has to be right before close() is called. An account that logs in
 * with an empty password must first get one through FrmSetPassword. The remembered password lives
 * in the secret store, with a marker in the settings telling that it is there.
 */
#include "login.h"

#include "appglobals.h"
#include "formhelpers.h"
#include "globals.h"
#include "mainwindow.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "password.h"
#include "programfolder.h"
#include "seams.h"
#include "startup.h"
#include "waitcursor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QValidator>

namespace {

const QString kConfig = QStringLiteral("Config");
const QString kPasswd = QStringLiteral("passwd");
// Settings value that says "the password is in the secret store"; '*' is not
// in the Base64 alphabet, so it is never taken for the older encoded form.
const QString kSecretMarker = QStringLiteral("*secret-store*");

// Built at each call from g_sAppName as it stands then. A constant at namespace scope could read
// that global, which is defined elsewhere, before it was initialised.
QString secretKey() { return g_sAppName + QStringLiteral("/Config/passwd"); }

// Turns what is typed into upper case by rewriting the input in place; it answers Acceptable
// whatever the text, so it refuses no character and does not hold back Enter.
class UpperValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

}  // namespace

namespace {
void loginReadFault(const DbError& e, const QString& procedure)
{
    ShowFaultBox(e, procedure, QStringLiteral("Form"), QStringLiteral("FrmLogin"));
}
}  // namespace

bool CheckLogin(const QString& sID, const QString& sPwd, bool* pbReadFailed)
{
    // Reset at the start, so a caller may pass the same flag to several calls and read only the
    // last answer.
    if (pbReadFailed) *pbReadFailed = false;
    try {
        const Recordset rs = Conn().queryOrThrow(
            QStringLiteral("SELECT loginpwd FROM local_user WHERE upper(loginid) = ?"), {sID.toUpper()});
        // Ids that differ only in letter case match the same query, so more than one row can come
        // back; one row whose password fits is enough. No rows means no such id and ends in the
        // same false as a wrong password.
        for (const QVariantList& row : rs.rows())
            if (VerifyPassword(row.value(0).toString(), sPwd)) return true;
        return false;
    } catch (const DbError& e) {
        // An unreadable user table: no answer about the password, the program goes on.
        loginReadFault(e, QStringLiteral("CheckLogin"));
        if (pbReadFailed) *pbReadFailed = true;
        return false;
    }
}

bool HasEmptyPassword(const QString& sID)
{
    try {
        const QVariant v =
            GetDBValue(QStringLiteral("SELECT loginpwd FROM local_user WHERE upper(loginid) = ?"), {sID.toUpper()});
        return v.toString().isEmpty();
    } catch (const DbError& e) {
        // Not read is not empty: no hint offers an empty password.
        loginReadFault(e, QStringLiteral("HasEmptyPassword"));
        return false;
    }
}

// Reports by its result only; FrmSetPassword::accept shows the message.
bool SetLoginPassword(const QString& sID, const QString& sPwd)
{
    const QString hash = HashPassword(sPwd);
    // An empty hash stands for an account without a password, so neither an empty password nor a
    // hash that came out empty may reach the table.
    if (sPwd.isEmpty() || hash.isEmpty()) return false;
    const ExecResult r = ExecuteSQLEx(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE upper(loginid) = ?"),
                                      {hash, sID.toUpper()});
    // An UPDATE that matches no row still succeeds in SQL, so an unknown id shows only in the
    // count of affected rows.
    return r.ok && r.affected > 0;
}

namespace {

// Whether the failures table is there; false with the fault when the
// database could not be read.
bool lookUpFailTable(bool* exists, DbError* err)
{
    // A missing or closed connection is reported as a DbError like a failed query, so callers
    // handle one kind of fault. On a false result *exists is left as it was.
    if (!g_oConn || !g_oConn->isOpen()) {
        *err = DbError(91, QStringLiteral("Object variable not set"));
        return false;
    }
    Recordset rs;
    if (!g_oConn->query(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tvlogin_fail'"), {},
                        &rs, err))
        return false;
    *exists = !rs.eof();
    return true;
}

// Uses g_oConn without testing it: call it only after lookUpFailTable has succeeded. IF NOT EXISTS
// makes it harmless when another connection has created the table since the lookup, and the
// primary key keeps one row per id.
bool createFailTable(DbError* err)
{
    return g_oConn->execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS tvlogin_fail ("
                                              "loginid TEXT PRIMARY KEY NOT NULL, "
                                              "failcount INTEGER NOT NULL DEFAULT 0, "
                                              "lastfail TEXT NOT NULL DEFAULT '')"),
                               err);
}

// Made on first use, so databases of every version get it without a schema
// step; an existing table is only looked up, so reading it never writes.
bool ensureFailTable(DbError* err)
{
    bool exists = false;
    if (!lookUpFailTable(&exists, err)) return false;
    return exists || createFailTable(err);
}

// The id's row of failures (none: an empty recordset); false with the fault
// when the database could not be read. A table that cannot be made (a
// database that takes no writes) holds no failures.
bool readFailRow(const QString& sID, Recordset* rs, DbError* err)
{
    // Closed first, so the path below that returns true without a query hands back no rows left
    // over from an earlier use.
    rs->Close();
    bool exists = false;
    if (!lookUpFailTable(&exists, err)) return false;
    // The fault of a failed creation is dropped on purpose: err is filled only together with a
    // false result, and here the answer is "no failures".
    DbError ignored;
    if (!exists && !createFailTable(&ignored)) return true;
    // Rows are written under the upper-case id, so a plain comparison with the upper-case id finds
    // them.
    return g_oConn->query(QStringLiteral("SELECT failcount, lastfail FROM tvlogin_fail WHERE loginid = ?"),
                          {sID.toUpper()}, rs, err);
}

}  // namespace

int LoginFailCount(const QString& sID)
{
    Recordset rs;
    DbError e;
    // An unreadable count and an id without failures both give 0, and no box is shown;
    // LoginWaitLeft is the one that tells the two apart.
    if (!readFailRow(sID, &rs, &e) || rs.eof()) return 0;
    return int(rs.toInt(QStringLiteral("failcount")));
}

// From the fourth failure the wait doubles: 4 gives 2 << 0 = 2 s, 5 gives 4, 6 gives 8, 7 gives 16
// and 8 gives 32. The test for 9 and more returns the cap of 60 and also keeps the shift small,
// since a large count would otherwise shift beyond the width of int.
int LoginDelaySeconds(int nFailures)
{
    if (nFailures <= 3) return 0;
    if (nFailures >= 9) return 60;
    return qMin(60, 2 << (nFailures - 4));
}

// Worked example: five failures give a delay of 4 s; if the last was 1 s ago, 3 is returned, and
// from 4 s on it is 0.
int LoginWaitLeft(const QString& sID, bool* pbReadFailed)
{
    if (pbReadFailed) *pbReadFailed = false;
    Recordset rs;
    DbError e;
    if (!readFailRow(sID, &rs, &e)) {
        loginReadFault(e, QStringLiteral("LoginWaitLeft"));
        if (pbReadFailed) *pbReadFailed = true;
        return 0;
    }
    if (rs.eof()) return 0;
    const int delay = LoginDelaySeconds(int(rs.toInt(QStringLiteral("failcount"))));
    if (delay == 0) return 0;
    const QDateTime last = QDateTime::fromString(rs.text(QStringLiteral("lastfail")), Qt::ISODate);
    // A time that cannot be parsed costs the full delay rather than none.
    if (!last.isValid()) return delay;
    const qint64 passed = last.secsTo(seam::clock().now());
    // A clock set back counts as no time passed.
    if (passed < 0) return delay;
    return passed >= delay ? 0 : int(delay - passed);
}

// Adds one failure, or starts the id's row at 1. Database faults end it silently, with the failure
// uncounted, and the login dialog carries on.
void RecordLoginFailure(const QString& sID)
{
    DbError e;
    if (!ensureFailTable(&e)) return;
    const QString id = sID.toUpper();
    // The same ISO format is used by LoginWaitLeft to read the time back; change both together.
    const QString now = seam::clock().now().toString(Qt::ISODate);
    Transaction tx(*g_oConn);
    if (!tx.ok()) return;
    qint64 changed = 0;
    // The count is raised inside the statement instead of being read and written back. For an id's
    // first failure the UPDATE changes 0 rows and the INSERT below makes the row with 1; the next
    // failure's UPDATE makes it 2.
    if (!g_oConn->exec(QStringLiteral("UPDATE tvlogin_fail SET failcount = failcount + 1, lastfail = ? "
                                      "WHERE loginid = ?"),
                       {now, id}, &changed, &e))
        return;
    if (changed == 0
        && !g_oConn->exec(QStringLiteral("INSERT INTO tvlogin_fail (loginid, failcount, lastfail) VALUES (?, 1, ?)"),
                          {id, now}, nullptr, &e))
        return;
    // Reached only when the statements above succeeded; the early returns leave the transaction
    // uncommitted.
    tx.commit();
}

// Removes the whole row, so the next failure starts again at 1 with no wait. Clearing an id that
// has no row changes nothing.
void ClearLoginFailures(const QString& sID)
{
    DbError e;
    if (!ensureFailTable(&e)) return;
    g_oConn->exec(QStringLiteral("DELETE FROM tvlogin_fail WHERE loginid = ?"), {sID.toUpper()}, nullptr, &e);
}

// Works in one pass from left to right, and inserted text is not scanned again, so an argument
// that itself contains "%1" comes out unchanged. Numbering starts at 0: with the arguments "a" and
// "b", "%0-%1-%2" becomes "a-b-%2".
QString FormatMsg(const QString& sMsg, const QStringList& vArgs)
{
    QString out;
    out.reserve(sMsg.size());
    for (qsizetype i = 0; i < sMsg.size(); ++i) {
        const QChar c = sMsg.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // Takes the longest run of ASCII digits, which is why "%10" is read as ten. Digits of
        // other scripts also pass isDigit(), hence the bound of 128.
        qsizetype j = i + 1;
        while (j < sMsg.size() && sMsg.at(j).isDigit() && sMsg.at(j).unicode() < 128) ++j;
        // A percent sign with no digit after it, as in "50%", is ordinary text.
        if (j == i + 1) {
            out += c;
            continue;
        }
        bool ok = false;
        const qsizetype n = sMsg.mid(i + 1, j - i - 1).toLongLong(&ok);
        // A number too large for a long long clears ok, and the placeholder is then copied as it
        // stands, like one beyond the list.
        if (ok && n >= 0 && n < vArgs.size()) out += vArgs.at(n);
        else out += sMsg.mid(i, j - i);
        // The loop's own ++i then steps to the first character after the digits.
        i = j - 1;
    }
    return out;
}

QString ReadRememberedPassword()
{
    const QString stored = SettingsStore::GetSetting(g_sAppName, kConfig, kPasswd);
    if (stored.isEmpty()) return {};
    // Tested before the Base64 branch, whose end rewrites the setting and would wipe the marker.
    if (stored == kSecretMarker) {
        QString secret;
        if (seam::secrets().available() && seam::secrets().read(secretKey(), &secret)) return secret;
        return {};
    }
    // Text outside the alphabet leaves plain empty, as does a failed decoding, and the setting is
    // then cleared below.
    static const QRegularExpression base64(QStringLiteral("^[A-Za-z0-9+/=]+$"));
    QString plain;
    if (base64.match(stored).hasMatch()) {
        const auto decoded = QByteArray::fromBase64Encoding(stored.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        if (decoded) plain = QString::fromLatin1(*decoded);
    }
    // The older, merely encoded value is read once: moved to the secret store
    // when there is one, and never left in the settings.
    if (!plain.isEmpty() && seam::secrets().available() && seam::secrets().write(secretKey(), plain))
        SettingsStore::SaveSetting(g_sAppName, kConfig, kPasswd, kSecretMarker);
    else
        SettingsStore::SaveSetting(g_sAppName, kConfig, kPasswd, QString());
    return plain;
}

bool StoreRememberedPassword(const QString& sPwd)
{
    // An empty password means "forget": the secret goes as well as the marker, and this counts as
    // success even without a secret store.
    if (sPwd.isEmpty()) {
        if (seam::secrets().available()) seam::secrets().remove(secretKey());
        SettingsStore::SaveSetting(g_sAppName, kConfig, kPasswd, QString());
        return true;
    }
    // The marker is saved only after the secret was written, so the settings do not point to a
    // secret that was never stored.
    if (seam::secrets().available() && seam::secrets().write(secretKey(), sPwd)) {
        SettingsStore::SaveSetting(g_sAppName, kConfig, kPasswd, kSecretMarker);
        return true;
    }
    SettingsStore::SaveSetting(g_sAppName, kConfig, kPasswd, QString());
    ShowInfoMsg(QStringLiteral("암호를 안전하게 보관할 저장소를 사용할 수 없어 암호를 저장하지 않았습니다."));
    return false;
}

// OK is the default button, so Enter in either box runs accept().
FrmSetPassword::FrmSetPassword(const QString& sID, QWidget* parent)
    : QDialog(parent), id_(sID), txtNew_(new QLineEdit(this)), txtConfirm_(new QLineEdit(this)),
      btnOK_(new QPushButton(QStringLiteral("확인"), this))
{
    setObjectName(QStringLiteral("FrmSetPassword"));
    setWindowTitle(QStringLiteral("새 암호 설정"));
    txtNew_->setObjectName(QStringLiteral("txtNew"));
    txtConfirm_->setObjectName(QStringLiteral("txtConfirm"));
    for (QLineEdit* e : {txtNew_, txtConfirm_}) e->setEchoMode(QLineEdit::Password);
    auto* cancel = new QPushButton(QStringLiteral("취소"), this);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("『") + sID + QStringLiteral("』의 암호가 아직 없습니다.\n"
                                                                      "사용할 새 암호를 두 번 입력하세요."),
                               this),
                    0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("새 암호"), this), 1, 0);
    grid->addWidget(txtNew_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("암호 확인"), this), 2, 0);
    grid->addWidget(txtConfirm_, 2, 1, 1, 2);
    grid->addWidget(btnOK_, 3, 1);
    grid->addWidget(cancel, 3, 2);
    btnOK_->setDefault(true);
    connect(btnOK_, &QPushButton::clicked, this, &FrmSetPassword::accept);
    connect(cancel, &QPushButton::clicked, this, &FrmSetPassword::reject);
}

// Closes with Accepted only once the hash is in the table; DoLogin relies on that to let the
// account in. Each failed check returns early and leaves the dialog open. The two entries are
// compared exactly, spaces included.
void FrmSetPassword::accept()
{
    const QString pwd = txtNew_->text();
    if (pwd.isEmpty()) {
        ShowInfoMsg(QStringLiteral("새 암호를 입력하세요."));
        txtNew_->setFocus();
        return;
    }
    if (pwd != txtConfirm_->text()) {
        ShowInfoMsg(QStringLiteral("두 번 입력한 암호가 서로 다릅니다. 다시 입력하세요."));
        txtConfirm_->clear();
        txtConfirm_->setFocus();
        return;
    }
    if (!SetLoginPassword(id_, pwd)) {
        ShowInfoMsg(QStringLiteral("암호를 저장하지 못했습니다."));
        return;
    }
    QDialog::accept();
}

QString FrmLogin::hintText() { return QStringLiteral("엔터를 치세요"); }

// The signal handlers are connected before the saved values are loaded at the end. They test
// isVisible(), so filling the boxes here neither saves settings nor counts as typing.
FrmLogin::FrmLogin(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint),
      txtUser_(new QLineEdit(this)),
      txtPass_(new QLineEdit(this)),
      chkSavePwd_(new QCheckBox(QStringLiteral("저장"), this)),
      btnLogin_(new QPushButton(QStringLiteral("로그인"), this))
{
    setObjectName(QStringLiteral("FrmLogin"));
    txtUser_->setObjectName(QStringLiteral("txtUser"));
    txtPass_->setObjectName(QStringLiteral("txtPass"));
    chkSavePwd_->setObjectName(QStringLiteral("chkSavePwd"));
    btnLogin_->setObjectName(QStringLiteral("btnLogin"));

    QFont f(QStringLiteral("굴림"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    for (QLineEdit* e : {txtUser_, txtPass_}) {
        e->setFont(f);
        e->setStyleSheet(QStringLiteral("background-color: rgb(238,255,238);"));
    }
    txtUser_->setValidator(new UpperValidator(txtUser_));
    txtPass_->setEchoMode(QLineEdit::Password);
    btnLogin_->setDefault(true);
    btnLogin_->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    // The left margin of 110 keeps the controls clear of the caption that paintEvent draws between
    // x = 8 and 108.
    grid->setContentsMargins(110, 18, 14, 14);
    auto* lblUser = new QLabel(QStringLiteral("사용자 ID"), this);
    auto* lblPass = new QLabel(QStringLiteral("암     호"), this);
    grid->addWidget(lblUser, 0, 0);
    grid->addWidget(txtUser_, 0, 1);
    grid->addWidget(lblPass, 1, 0);
    grid->addWidget(txtPass_, 1, 1);
    grid->addWidget(btnLogin_, 0, 2, 2, 1);
    grid->addWidget(chkSavePwd_, 2, 1);
    btnLogin_->setMinimumHeight(48);
    setFixedSize(356, 116);

    setTabOrder(txtUser_, txtPass_);
    setTabOrder(txtPass_, chkSavePwd_);
    setTabOrder(chkSavePwd_, btnLogin_);

    // Keys reach the window before its controls (Esc), and the id box moves on
    // with the arrows.
    for (QWidget* w : {static_cast<QWidget*>(txtUser_), static_cast<QWidget*>(txtPass_),
                       static_cast<QWidget*>(chkSavePwd_), static_cast<QWidget*>(btnLogin_)})
        w->installEventFilter(this);

    connect(btnLogin_, &QPushButton::clicked, this, &FrmLogin::DoLogin);
    // The hint belongs to the id that was loaded; once the id is edited it goes, and the box hides
    // its text again.
    connect(txtUser_, &QLineEdit::textChanged, this, [this] {
        if (isVisible() && hintShowing()) {
            txtPass_->setEchoMode(QLineEdit::Password);
            txtPass_->clear();
        }
    });
    // Clearing the hint sets the flag too, but it is reset when the password box next gets the
    // focus.
    connect(txtPass_, &QLineEdit::textChanged, this, [this] {
        if (isVisible()) m_bPwdTyped = true;
    });
    connect(chkSavePwd_, &QCheckBox::toggled, this, [this](bool on) {
        if (!isVisible()) return;
        SettingsStore::SaveSetting(g_sAppName, kConfig, QStringLiteral("SavePWD"),
                                   on ? QStringLiteral("1") : QStringLiteral("0"));
        if (on) {
            // The hint is not a password; it is passed on as "", which forgets any stored one
            // while the box stays ticked.
            const QString pwd = hintShowing() ? QString() : txtPass_->text();
            if (!StoreRememberedPassword(pwd)) {
                // Without the blocker, unticking would run this handler again. Since it does not
                // run, the setting is put back to 0 by hand.
                const QSignalBlocker block(chkSavePwd_);
                chkSavePwd_->setChecked(false);
                SettingsStore::SaveSetting(g_sAppName, kConfig, QStringLiteral("SavePWD"), QStringLiteral("0"));
            }
        } else {
            StoreRememberedPassword(QString());
        }
    });

    // Load.
    setWindowTitle(QStringLiteral("인사/차량관리 로그인"));
    chkSavePwd_->setChecked(
        SettingsStore::GetSetting(g_sAppName, kConfig, QStringLiteral("SavePWD"), QStringLiteral("0")).trimmed().toInt()
        != 0);
    QString id = SettingsStore::GetSetting(g_sAppName, kConfig, QStringLiteral("RecentID"));
    if (id.isEmpty()) id = QStringLiteral("ADMIN");
    txtUser_->setText(id.toUpper());
    // The hint needs the normal echo mode to be readable, and that mode is also how hintShowing()
    // recognises it.
    if (HasEmptyPassword(txtUser_->text())) {
        txtPass_->setEchoMode(QLineEdit::Normal);
        txtPass_->setText(hintText());
    } else if (chkSavePwd_->isChecked()) {
        const QString remembered = ReadRememberedPassword();
        if (!remembered.isEmpty()) txtPass_->setText(remembered);
    }
}

// The echo mode doubles as the flag, so code that takes the hint away has to set the mode back to
// Password as well.
bool FrmLogin::hintShowing() const { return txtPass_->echoMode() == QLineEdit::Normal; }

// A refused attempt (no id, an unreadable table, a wait still running) returns before m_nTryCount
// is raised, so it uses up none of the three tries.
void FrmLogin::DoLogin()
{
    if (txtUser_->text().trimmed().isEmpty()) {
        ShowInfoMsg(QStringLiteral("사용자 ID를 입력하세요."));
        txtUser_->setFocus();
        return;
    }
    // Repeated failures for this id, also from earlier starts: the attempt
    // is not even checked until the wait is over.
    // A read the database refused answers nothing: the attempt is not
    // counted and no password is called wrong.
    bool readFailed = false;
    const int wait = LoginWaitLeft(txtUser_->text(), &readFailed);
    if (readFailed) {
        txtPass_->setFocus();
        return;
    }
    if (wait > 0) {
        seam::messages().show(QStringLiteral("로그인 실패가 여러 번 반복되었습니다.\r\n")
                                  + QString::number(wait) + QStringLiteral("초 후에 다시 시도하세요."),
                              AppTitle(), seam::kOkOnly | seam::kInformation);
        txtPass_->setFocus();
        return;
    }
    QString pwd = txtPass_->text();
    // The hint left in place and an empty box mean the same: a login without a password.
    if (pwd == hintText()) pwd.clear();
    // The lambda sets m_bLoginOK and readFailed by reference, and both are used right below, so it
    // must have finished when WhileWaiting returns.
    WhileWaiting([&] { m_bLoginOK = CheckLogin(txtUser_->text(), pwd, &readFailed); });
    if (readFailed) {
        txtPass_->setFocus();
        return;
    }
    // Counts the attempts of this window only, while the table counts per id across starts. Three
    // wrong tries close the program with 3 failures stored and no wait; a fourth after the next
    // start brings the first wait of 2 s.
    ++m_nTryCount;
    if (m_bLoginOK) ClearLoginFailures(txtUser_->text());
    else RecordLoginFailure(txtUser_->text());

    // No password yet: the account opens nothing before it has one.
    if (m_bLoginOK && pwd.isEmpty()) {
        FrmSetPassword dlg(txtUser_->text(), this);
        if (seam::modal().exec(&dlg) != QDialog::Accepted) {
            // Has to come before close(): unload would otherwise open the main window for an
            // account that still has no password.
            m_bLoginOK = false;
            close();
            return;
        }
    }

    if (m_bLoginOK) {
        if (m_bIDChanged)
            SettingsStore::SaveSetting(g_sAppName, kConfig, QStringLiteral("RecentID"), txtUser_->text());
        // Only a password edited since its box last got the focus is stored; one filled in from
        // the secret store is there already.
        if (chkSavePwd_->isChecked() && m_bPwdTyped) StoreRememberedPassword(pwd);
    } else if (m_nTryCount >= 3) {
        seam::messages().show(QStringLiteral("암호입력 제한 횟수를 초과하여, 프로그램이 종료됩니다."), AppTitle(),
                              seam::kOkOnly | seam::kInformation);
    } else {
        const QString nl = QStringLiteral("\r\n");
        seam::messages().show(QStringLiteral("유저명과 암호가 일치하지 않습니다.") + nl + nl
                                  + QStringLiteral("존재하지 않는 유저명이거나,") + nl
                                  + QStringLiteral("암호가 잘못 입력되었습니다.") + nl + nl
                                  + QStringLiteral("※최초 접속인 경우, 암호란을 비우고 엔터키를 치세요."),
                              AppTitle(), seam::kOkOnly | seam::kInformation);
        txtPass_->setFocus();
    }
    // By now any message has been answered. A third try that succeeds also comes here, without the
    // message about the limit, since m_bLoginOK is tested first.
    if (m_bLoginOK || m_nTryCount >= 3) close();
}

bool FrmLogin::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // Consumed here, so the key does not travel on to keyPressEvent and ask a second time.
        if (k->key() == Qt::Key_Escape) {
            askExit();
            return true;
        }
        if (watched == txtUser_ && (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up)) {
            KeyToTab(k);
            return true;
        }
    } else if (event->type() == QEvent::FocusIn) {
        if (watched == txtUser_) {
            // Kept for the comparison when the focus leaves, which tells whether RecentID has to
            // be saved after a successful login.
            m_sIDOnEntry = txtUser_->text();
            // Delayed until the current event is done: a mouse press that gives the focus goes on
            // to place the cursor and would undo a selection made now. The focus may have moved on
            // by then, hence the test.
            QTimer::singleShot(0, txtUser_, [this] {
                if (txtUser_->hasFocus()) txtUser_->selectAll();
            });
        } else if (watched == txtPass_) {
            m_bPwdTyped = false;
            QTimer::singleShot(0, txtPass_, [this] {
                if (txtPass_->hasFocus()) txtPass_->selectAll();
            });
        }
    } else if (event->type() == QEvent::FocusOut && watched == txtUser_) {
        // Set but not reset: an id changed once stays marked, even when a later visit to the box
        // leaves it alone.
        if (txtUser_->text() != m_sIDOnEntry) m_bIDChanged = true;
    }
    return QDialog::eventFilter(watched, event);
}

// Catches Escape that did not come through a filtered control. QDialog's own handling would call
// reject() and close without the question.
void FrmLogin::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        askExit();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FrmLogin::askExit()
{
    if (AskYesNo(QStringLiteral("프로그램을 종료하시겠습니까?"), QString(), true) == seam::kResYes) close();
}

// QDialog's version would only hide the dialog; going through close() brings closeEvent and with
// it unload.
void FrmLogin::reject() { close(); }

// Accepts without calling the base class, since QDialog's handler may call reject(), which here
// calls close() again.
void FrmLogin::closeEvent(QCloseEvent* event)
{
    unload();
    event->accept();
}

void FrmLogin::unload()
{
    // Close events can come more than once; the flag is set before anything else happens, so a
    // nested or later one does not start the main window or the shutdown twice.
    if (m_bUnloaded) return;
    m_bUnloaded = true;
    hide();
    if (m_bLoginOK) {
        // Set before the main window is shown, so that the window finds the user's id and details
        // in place.
        g_sLoginID = txtUser_->text();
        GetLoginUserInfo(g_sLoginID);
        ShowMainWindow();
    } else {
        DestroyApp();
        EndProgram(0);
    }
}

void FrmLogin::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QLinearGradient g(0, 0, width(), height());
    g.setColorAt(0, QColor(40, 110, 70));
    g.setColorAt(1, QColor(190, 225, 195));
    p.fillRect(rect(), g);
    p.setPen(Qt::white);
    QFont f = font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    p.setFont(f);
    p.drawText(QRect(8, 8, 100, height() - 16), Qt::AlignCenter | Qt::TextWordWrap, QStringLiteral("인사/차량\n관리"));
}

// The window deletes itself once closed, so the returned pointer must not be used after that.
FrmLogin* ShowLoginWindow()
{
    auto* w = new FrmLogin;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    w->txtUser()->setFocus();
    return w;
}
