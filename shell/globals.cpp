/*
 * Holds the run's shared values, reads and writes option rows, and caches workplace names and base
 * codes in fixed arrays that the list fillers and name lookups read without touching the database.
 * LoadOfficeNames and LoadInsaBaseCode must run before those readers, which otherwise find empty
 * entries. Each base code group is packed from position 0, and its first empty entry marks the
 * end. Warehouses are not cached; their combo queries the database on each fill.
 */
#include "globals.h"

#include "mdbfunc.h"
#include "msgbox.h"

#include <QComboBox>

QString g_sDBFile;
QString g_sDBPath;
int g_nCSType = 0;
bool g_bColorStyle = false;
QString g_sLoginID;
QString g_sUserCode;
QString g_sUserName;
QString g_sOfficeName[kOfficeNameCount];
QString g_sBaseCode[kBaseCodeGroups][kBaseCodeEntries];
QString g_sPrintHeadLeft;
int g_nAmtDecPlaces = 0;
int g_nQtyDecPlaces = 0;
int g_nPriceDecPlaces = 0;

namespace {

const QString kModule = QStringLiteral("modMain");

// Text before the first blank, when that blank is at the second position or later.
QString leadingCode(const QString& entry)
{
    const int p = entry.indexOf(QLatin1Char(' '));
    return p >= 1 ? entry.left(p) : QString();
}

bool validGroup(int nKind) { return nKind >= 0 && nKind < kBaseCodeGroups; }

}  // namespace

void GetLoginUserInfo(const QString& sLoginID)
{
    try {
        Recordset rs;
        if (OpenRecordset(rs, QStringLiteral("SELECT code, name FROM local_user WHERE upper(loginid) = ?"),
                          {sLoginID.toUpper()})
            < 0)
            throw DbError(3021, QStringLiteral("No current record."));
        if (!rs.eof()) {
            g_sUserCode = rs.text(QStringLiteral("code"));
            g_sUserName = rs.text(QStringLiteral("name"));
        }
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("GetLoginUserInfo"), QStringLiteral("Module"), kModule);
    }
}

QString GetOption(const QString& sOptName, const QString& sDefault)
{
    try {
        Recordset rs;
        const int n = OpenRecordset(rs, QStringLiteral("SELECT optvalue FROM options WHERE optname = ?"), {sOptName});
        if (n < 0) throw DbError(3021, QStringLiteral("No current record."));
        if (n != 0) return rs.text(QStringLiteral("optvalue"));
        Conn().execOrThrow(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (?, ?)"),
                           {sOptName, sDefault});
        return sDefault;
    } catch (const DbError& e) {
        // A database failure still yields the default, so callers cannot tell it from a stored
        // value by the result.
        SetLastError(e);
        ShowErrMsg(QStringLiteral("프로그램 수행도중 오류가 발생했습니다."));
        return sDefault;
    }
}

bool SetOption(const QString& sOptName, const QString& sOptValue)
{
    SqliteDb& db = Conn();
    // The updated row count tells whether the option exists. A DbError is not caught here and
    // reaches the caller, so false is never returned.
    const qint64 n = db.execOrThrow(QStringLiteral("UPDATE options SET optvalue = ? WHERE optname = ?"),
                                    {sOptValue, sOptName});
    if (n == 0)
        db.execOrThrow(QStringLiteral("INSERT INTO options (optname, optvalue) VALUES (?, ?)"),
                       {sOptName, sOptValue});
    return true;
}

void LoadOfficeNames()
{
    Recordset rs;
    // Names not read are no names: the cache keeps what it held.
    if (OpenRecordset(rs, QStringLiteral("SELECT code, name FROM tvoffice WHERE code < 10 AND hidden = 0")) < 0)
        throw DbError(3021, QStringLiteral("No current record."));
    for (QString& s : g_sOfficeName) s.clear();
    for (; !rs.eof(); rs.MoveNext()) {
        const qint64 code = rs.toInt(QStringLiteral("code"));
        // A negative code passes the query's code < 10 and must be stopped before indexing. The
        // throw leaves just the names read before it.
        if (code < 0 || code >= kOfficeNameCount)
            throw DbError(9, QStringLiteral("Subscript out of range"));
        g_sOfficeName[code] = rs.text(QStringLiteral("name"));
    }
}

void LoadInsaBaseCode()
{
    Recordset rs;
    // Codes not read are no codes: the cache keeps what it held.
    if (OpenRecordset(rs, QStringLiteral("SELECT code, name FROM tvcode ORDER BY substr(code, 1, 2), code")) < 0)
        return;
    for (auto& group : g_sBaseCode)
        for (QString& s : group) s.clear();
    int prevGroup = -1;
    int pos = 0;
    for (; !rs.eof(); rs.MoveNext()) {
        const QString code = rs.text(QStringLiteral("code"));
        QString head = code.left(2);
        int lead = 0;
        while (lead < head.size() && head.at(lead).isDigit()) ++lead;
        // Only the leading digits of the first two characters count: "05" gives 5, "5A" gives 5,
        // and no digit gives 0.
        const int group = head.left(lead).toInt();
        // Positions count up only while the group repeats, which relies on the query keeping a
        // group's rows together. Rows 0501, 0502 and 0601 land in [5][0], [5][1] and [6][0].
        if (group == prevGroup) {
            ++pos;
        } else {
            prevGroup = group;
            pos = 0;
        }
        // A group's 101st row has pos 100 and is skipped after the fault box; loading goes on.
        if (!validGroup(group) || pos >= kBaseCodeEntries) {
            ShowFaultBox(9, QStringLiteral("Subscript out of range"), QStringLiteral("LoadInsaBaseCode"),
                         QStringLiteral("Module"), kModule);
            continue;
        }
        QString name = rs.text(QStringLiteral("name"));
        if (name.isEmpty()) name = QStringLiteral("▒▒");
        // Row 0501 named Kim becomes "01 Kim". The blank keeps the entry non-empty even when
        // nothing follows the first two characters, so it is not taken for the end of the group.
        g_sBaseCode[group][pos] = code.mid(2) + QLatin1Char(' ') + name;
    }
}

void FillInsaBaseCode(QComboBox* cmb, int nKind)
{
    cmb->clear();
    if (!validGroup(nKind)) {
        ShowFaultBox(9, QStringLiteral("Subscript out of range"), QStringLiteral("FillInsaBaseCode"),
                     QStringLiteral("Module"), kModule);
        return;
    }
    for (int i = 0; i < kBaseCodeEntries && !g_sBaseCode[nKind][i].isEmpty(); ++i)
        cmb->addItem(g_sBaseCode[nKind][i]);
    if (cmb->count() > 0) cmb->setCurrentIndex(0);
}

void FillInsaBaseCode2(QComboBox* cmb, int nKind)
{
    cmb->clear();
    cmb->addItem(QString());
    if (!validGroup(nKind)) {
        ShowFaultBox(9, QStringLiteral("Subscript out of range"), QStringLiteral("FillInsaBaseCode2"),
                     QStringLiteral("Module"), kModule);
        return;
    }
    for (int i = 0; i < kBaseCodeEntries && !g_sBaseCode[nKind][i].isEmpty(); ++i) {
        const QString& e = g_sBaseCode[nKind][i];
        const int p = e.indexOf(QLatin1Char(' '));
        // Drops the sub-code, so the combo index is the only link back to the code: item i is
        // entry i - 1.
        cmb->addItem(p >= 0 ? e.mid(p + 1) : e);
    }
    cmb->setCurrentIndex(0);
}

void SelectComboByCode(QComboBox* cmb, const QString& sSubCode)
{
    for (int i = 0; i < cmb->count(); ++i) {
        // An empty sSubCode matches the first item that has no leading code, such as the empty
        // item of FillInsaBaseCode2.
        if (leadingCode(cmb->itemText(i)) == sSubCode) {
            cmb->setCurrentIndex(i);
            return;
        }
    }
}

QString GetInsaBaseName(int nKind, const QString& sSubCode)
{
    if (sSubCode.isEmpty()) return {};
    if (!validGroup(nKind)) return QStringLiteral("??");
    // Compared in place: a list of many rows asks this for every row.
    const qsizetype n = sSubCode.size();
    for (int i = 0; i < kBaseCodeEntries && !g_sBaseCode[nKind][i].isEmpty(); ++i) {
        const QString& e = g_sBaseCode[nKind][i];
        // For "01" n is 2: "01 Kim" has its blank at 2 and yields "Kim", while "011 Lee" has a 1
        // there and is passed over. The size test keeps at(n) inside the entry.
        if (e.size() <= n || e.at(n) != QLatin1Char(' ') || !e.startsWith(sSubCode)) continue;
        if (QStringView(e).left(n).contains(QLatin1Char(' '))) continue;   // the code ends at the first blank
        return e.mid(n + 1);
    }
    return QStringLiteral("??");
}

void FillOfficeCombo(QComboBox* cmb, int nListIndex, bool bAll)
{
    cmb->clear();
    if (bAll) cmb->addItem(QStringLiteral("0 전지역"), 0);
    for (int code = 0; code <= 9; ++code)
        if (!g_sOfficeName[code].isEmpty())
            cmb->addItem(QString::number(code) + QLatin1Char(' ') + g_sOfficeName[code], code);
    // The index is a list position, not a workplace code: with codes 1 and 3 named and the leading
    // item present, index 2 selects workplace 3.
    cmb->setCurrentIndex(nListIndex < cmb->count() ? nListIndex : -1);
}

void FillStorehouseCombo(QComboBox* cmb, bool bAll)
{
    cmb->clear();
    if (bAll) cmb->addItem(QStringLiteral("전체창고"), 0);
    Recordset rs;
    // A failed open is not reported to the caller; the combo then holds just the optional leading
    // item.
    if (OpenRecordset(rs, QStringLiteral("SELECT code, name FROM storehouse ORDER BY code")) >= 0) {
        for (; !rs.eof(); rs.MoveNext())
            cmb->addItem(rs.text(QStringLiteral("name")), rs.field(QStringLiteral("code")));
    }
    if (cmb->count() > 0) cmb->setCurrentIndex(0);
}

QString GetOfficeName(qint64 nCode)
{
    return nCode >= 0 && nCode < kOfficeNameCount ? g_sOfficeName[nCode] : QString();
}
