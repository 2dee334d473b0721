#include "admincommands.h"

#include "installsettings.h"
#include "mdbfunc.h"
#include "menutable.h"
#include "password.h"
#include "programfolder.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

const QString kUsage = QStringLiteral(
    "사용법: tovan_insa_admin [--home DIR] COMMAND\n"
    "  init\n"
    "  users\n"
    "  add-user CODE LOGINID NAME\n"
    "  set-password LOGINID   (터미널에서는 두 번 묻고, 아니면 표준입력의 한 줄)\n"
    "  grant LOGINID MENUKEY\n"
    "  revoke LOGINID MENUKEY\n"
    "  --help, -h   (이 사용법)");

struct Failure {
    QString message;
};

QString dbFile() { return ProgramFolder::file(QStringLiteral("DBS/dbMain.mdb")); }

bool folderUsable(const QString& folder)
{
    if (!QDir().mkpath(folder)) return false;
    QTemporaryFile probe(folder + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
}

int cmdInit(QTextStream& out)
{
    const QString folder = ProgramFolder::path();
    if (!folderUsable(folder) || !folderUsable(folder + QStringLiteral("/DBS")))
        throw Failure{QStringLiteral("프로그램 폴더를 쓸 수 없습니다: ") + folder};
    if (QFileInfo::exists(dbFile())) {
        out << "데이터베이스가 이미 있습니다: " << dbFile() << Qt::endl;
        return 0;
    }
    InstallSettings inst;
    if (!InstallSettings::ensureDBPassword(folder, &inst))
        throw Failure{QStringLiteral("설치 설정을 저장할 수 없습니다: ") + InstallSettings::filePath(folder)};
    QString why;
    if (!CreateNewDatabase(dbFile(), inst.dbPassword, &why))
        throw Failure{QStringLiteral("데이터베이스를 만들 수 없습니다: ") + why};
    out << "데이터베이스를 만들었습니다: " << dbFile() << Qt::endl;
    return 0;
}

// Opens the program folder's database with the installation's password.
void connect()
{
    InstallSettings inst;
    if (!InstallSettings::load(ProgramFolder::path(), &inst))
        throw Failure{QStringLiteral("설치 설정을 읽을 수 없습니다: ") + InstallSettings::filePath(ProgramFolder::path())};
    if (!DBConnect(dbFile(), inst.dbPassword)) throw Failure{};  // the layer has said why
}

QString userCode(const QString& loginId)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT code FROM local_user WHERE upper(loginid) = ?"),
                                             {loginId.toUpper()});
    if (rs.eof()) throw Failure{QStringLiteral("없는 사용자입니다: ") + loginId};
    return rs.text(QStringLiteral("code"));
}

int cmdUsers(QTextStream& out)
{
    const Recordset rs = Conn().queryOrThrow(
        QStringLiteral("SELECT u.code, u.loginid, u.name,"
                       " (SELECT COUNT(*) FROM priv_menu AS p WHERE p.ucode = u.code) AS rights"
                       " FROM local_user AS u ORDER BY u.code"));
    for (const QVariantList& row : rs.rows())
        out << row[0].toString() << '\t' << row[1].toString() << '\t' << row[2].toString() << '\t'
            << row[3].toLongLong() << '\n';
    return 0;
}

void checkText(const QString& what, const QString& value)
{
    if (value.trimmed().isEmpty()) throw Failure{what + QStringLiteral("이(가) 비어 있습니다.")};
    if (value.contains(QChar(0))) throw Failure{what + QStringLiteral("에 쓸 수 없는 문자가 있습니다.")};
}

int cmdAddUser(const QString& code, const QString& loginId, const QString& name)
{
    checkText(QStringLiteral("사용자 코드"), code);
    checkText(QStringLiteral("로그인 ID"), loginId);
    checkText(QStringLiteral("이름"), name);
    if (code.size() > 2) throw Failure{QStringLiteral("사용자 코드는 두 글자까지입니다: ") + code};
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    if (Conn().queryOrThrow(QStringLiteral("SELECT 1 FROM local_user WHERE code = ?"), {code}).RecordCount() > 0)
        throw Failure{QStringLiteral("이미 있는 사용자 코드입니다: ") + code};
    if (Conn().queryOrThrow(QStringLiteral("SELECT 1 FROM local_user WHERE upper(loginid) = ?"), {loginId.toUpper()})
            .RecordCount()
        > 0)
        throw Failure{QStringLiteral("이미 있는 로그인 ID입니다: ") + loginId};
    // Login ids are kept upper-cased: the login window upper-cases what is typed.
    Conn().execOrThrow(QStringLiteral("INSERT INTO local_user (code, loginid, name, loginpwd) VALUES (?, ?, ?, '')"),
                       {code, loginId.toUpper(), name});
    if (!tx.commit()) throw tx.error();
    return 0;
}

// The new password: at a terminal asked twice and compared, else one line of in.
QString newPassword(QTextStream& in, const SecretPrompt& prompt)
{
    if (prompt) {
        const std::optional<QString> first = prompt(QStringLiteral("새 암호: "));
        if (!first) throw Failure{QStringLiteral("새 암호를 읽을 수 없습니다.")};
        const std::optional<QString> again = prompt(QStringLiteral("새 암호 확인: "));
        if (!again) throw Failure{QStringLiteral("새 암호를 읽을 수 없습니다.")};
        if (*first != *again) throw Failure{QStringLiteral("두 번 입력한 암호가 서로 다릅니다. 암호를 바꾸지 않았습니다.")};
        return *first;
    }
    if (in.atEnd()) throw Failure{QStringLiteral("표준입력에서 새 암호를 읽을 수 없습니다.")};
    QString pw = in.readLine();
    if (pw.endsWith(QLatin1Char('\r'))) pw.chop(1);
    return pw;
}

int cmdSetPassword(const QString& loginId, QTextStream& in, const SecretPrompt& prompt)
{
    const QString code = userCode(loginId);
    const QString pw = newPassword(in, prompt);
    if (pw.contains(QChar(0))) throw Failure{QStringLiteral("암호에 쓸 수 없는 문자가 있습니다.")};
    const QString hash = HashPassword(pw);
    if (!pw.isEmpty() && hash.isEmpty()) throw Failure{QStringLiteral("암호를 처리할 수 없습니다.")};
    Conn().execOrThrow(QStringLiteral("UPDATE local_user SET loginpwd = ? WHERE code = ?"), {hash, code});
    return 0;
}

// A rights key that one of the program's menus has, upper-cased as stored.
QString knownMenuKey(const QString& menuKey)
{
    if (!FindMenuItemByKey(menuKey))
        throw Failure{QStringLiteral("메뉴에 없는 메뉴 키입니다: ") + menuKey};
    return menuKey.toUpper();
}

int cmdGrant(const QString& loginId, const QString& menuKey)
{
    checkText(QStringLiteral("메뉴 키"), menuKey);
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    const QString code = userCode(loginId);
    const QString key = knownMenuKey(menuKey);
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT menuid FROM app_menu WHERE menuname = ?"), {key});
    qint64 menuId = 0;
    if (rs.eof()) {
        Conn().execOrThrow(QStringLiteral("INSERT INTO app_menu (menuname, bigo) VALUES (?, '')"), {key});
        menuId = Conn().lastInsertId();
    } else {
        menuId = rs.toInt(QStringLiteral("menuid"));
    }
    Conn().execOrThrow(QStringLiteral("INSERT OR IGNORE INTO priv_menu (menuid, ucode) VALUES (?, ?)"), {menuId, code});
    if (!tx.commit()) throw tx.error();
    return 0;
}

int cmdRevoke(const QString& loginId, const QString& menuKey)
{
    Transaction tx(Conn());
    if (!tx.ok()) throw tx.error();
    const QString code = userCode(loginId);
    const QString key = knownMenuKey(menuKey);
    const qint64 n = Conn().execOrThrow(
        QStringLiteral("DELETE FROM priv_menu WHERE ucode = ? AND menuid IN (SELECT menuid FROM app_menu WHERE menuname = ?)"),
        {code, key});
    if (n == 0) throw Failure{QStringLiteral("부여되지 않은 권한입니다: ") + loginId + QLatin1Char(' ') + key};
    if (!tx.commit()) throw tx.error();
    return 0;
}

}  // namespace

int RunAdminCommand(const QStringList& args, QTextStream& in, QTextStream& out, QTextStream& err,
                    const SecretPrompt& prompt)
{
    const QString cmd = args.value(0);
    // Asking how to use the tool is no failure: the usage goes to standard output.
    if (args.size() == 1 && (cmd == QLatin1String("--help") || cmd == QLatin1String("-h"))) {
        out << kUsage << Qt::endl;
        return 0;
    }
    static const QHash<QString, int> arity = {{QStringLiteral("init"), 0},     {QStringLiteral("users"), 0},
                                              {QStringLiteral("add-user"), 3}, {QStringLiteral("set-password"), 1},
                                              {QStringLiteral("grant"), 2},    {QStringLiteral("revoke"), 2}};
    if (!arity.contains(cmd) || args.size() - 1 != arity.value(cmd)) {
        err << kUsage << Qt::endl;
        return 1;
    }
    int rc = 1;
    try {
        if (cmd == QLatin1String("init")) {
            rc = cmdInit(out);
        } else {
            connect();
            if (cmd == QLatin1String("users")) rc = cmdUsers(out);
            else if (cmd == QLatin1String("add-user")) rc = cmdAddUser(args[1], args[2], args[3]);
            else if (cmd == QLatin1String("set-password")) rc = cmdSetPassword(args[1], in, prompt);
            else if (cmd == QLatin1String("grant")) rc = cmdGrant(args[1], args[2]);
            else if (cmd == QLatin1String("revoke")) rc = cmdRevoke(args[1], args[2]);
        }
    } catch (const Failure& f) {
        if (!f.message.isEmpty()) err << f.message << Qt::endl;
        rc = 1;
    } catch (const DbError& e) {
        err << "DB 오류 " << e.number << ": " << e.description << Qt::endl;
        rc = 1;
    }
    DBTerminate();
    return rc;
}
