/*
 * Keeps the vehicle records in delcar together with their customer rows, and builds the queries,
 * columns and texts of the vehicle list, the picker and seven reports. One field table drives the
 * load, the checks and both save statements, so a record travels between database and form by
 * column name. A save checks values and asks its questions first, then writes vehicle and customer
 * in one transaction. The report functions share tables indexed by CarReport, and the cells of a
 * row have to follow the order of that report's columns.
 */
#include "carlogic.h"

#include "appglobals.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "numutil.h"
#include "schema.h"
#include "search.h"
#include "seams.h"

#include <QDateTime>
#include <QtMath>

namespace carlogic {

namespace {

// Shown when an update matches no row, and when a save fails anywhere but in a new vehicle's
// customer step.
const QString kSaveFailed = QStringLiteral("수정된 내용이 없거나, 자료저장을 실패하였습니다.");
const QString kCustFailed = QStringLiteral("차량관련 거래처 자동생성중 오류가 발생했습니다.");
const QString kForm = QStringLiteral("FBCar_save");

// One row for each editable column. CarFields() turns it into the public CarField, and the order
// here becomes the order of columns and bound values in SaveCar().
struct FieldDef {
    const char* column;
    const char* caption;
    // Decides how the value is read and bound: Number and Workplace as whole numbers, the rest as
    // text.
    FieldKind kind;
    int accountingLimit;  // the dialog's limit for the accounting product's own columns; 0: from the schema
    bool required;
};

// In the order of the insert statement.
const FieldDef kFields[] = {
    {"carcode", "차량코드", FieldKind::Text, 0, true},
    {"carno", "차량번호", FieldKind::Text, 20, true},
    {"carmodel", "차량명", FieldKind::Text, 20, false},
    {"carmakeyear", "최초등록일", FieldKind::Date, 10, false},
    {"sa_name", "보험회사", FieldKind::Text, 20, false},
    {"sa_item", "보험업종", FieldKind::Text, 40, false},
    {"bigo", "특이사항", FieldKind::Text, 50, false},
    {"enddate", "차령만료일", FieldKind::Date, 0, false},
    {"dg1date1", "대인공제(1) 계약시작일", FieldKind::Date, 0, false},
    {"dg1date2", "대인공제(1) 계약종료일", FieldKind::Date, 0, false},
    {"dg1money", "대인공제(1) 보험금액", FieldKind::Number, 0, false},
    {"dg1pct", "대인공제(1) 적용율", FieldKind::Number, 0, false},
    {"dg2date1", "대인공제(2) 계약시작일", FieldKind::Date, 0, false},
    {"dg2date2", "대인공제(2) 계약종료일", FieldKind::Date, 0, false},
    {"dg2money", "대인공제(2) 보험금액", FieldKind::Number, 0, false},
    {"dg2pct", "대인공제(2) 적용율", FieldKind::Number, 0, false},
    {"dmdate1", "대물공제 계약시작일", FieldKind::Date, 0, false},
    {"dmdate2", "대물공제 계약종료일", FieldKind::Date, 0, false},
    {"dmmoney", "대물공제 보험금액", FieldKind::Number, 0, false},
    {"dmpct", "대물공제 적용율", FieldKind::Number, 0, false},
    {"i1date1", "계속검사 시작일", FieldKind::Date, 0, false},
    {"i1date2", "계속검사 종료일", FieldKind::Date, 0, false},
    {"i2date1", "정기점검 시작일", FieldKind::Date, 0, false},
    {"i2date2", "정기점검 종료일", FieldKind::Date, 0, false},
    {"i3date1", "정밀검사 시작일", FieldKind::Date, 0, false},
    {"i3date2", "정밀검사 종료일", FieldKind::Date, 0, false},
    {"bigo2", "비고", FieldKind::Memo, 0, false},
    {"tvocode", "등록지", FieldKind::Workplace, 0, false},
    {"fixnum", "승차정원", FieldKind::Number, 0, false},
    {"wondform", "원동기형식", FieldKind::Text, 0, false},
    {"carform", "차량형식", FieldKind::Text, 0, false},
    {"carserial", "차대번호", FieldKind::Text, 0, false},
    {"caruse", "용도", FieldKind::Text, 0, false},
    {"cargroup", "차종", FieldKind::List, 0, false},
    {"aircontype", "에어컨", FieldKind::Text, 0, false},
    {"cc", "배기량", FieldKind::Number, 0, false},
    {"carmaker", "제작사", FieldKind::List, 0, false},
};

// Workplace is handled as a number throughout: read by WholeFigureText(), bound by wholeNumber()
// and given no length limit.
bool isNumeric(FieldKind k) { return k == FieldKind::Number || k == FieldKind::Workplace; }

// The whole number a number field's text stands for (separators allowed,
// empty 0), exact as typed; no conversion that can overflow.
QVariant wholeNumber(const QString& text)
{
    // Blanks around the text and commas inside it go first, so " 1,200 " is parsed as 1200.
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.isEmpty()) return qint64(0);
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (ok) return n;
    return WholeFigure(t.toDouble());
}

// The value bound for a field: text as typed, numbers as whole numbers
// (a kept figure as it was read).
QVariant boundValue(const CarField& f, const CarRecord& rec)
{
    const QString v = rec.value(f.column);
    if (isNumeric(f.kind)) {
        // A figure in rec.kept is bound in place of the text, so a changed text counts only once
        // its kept entry is gone.
        const auto k = rec.kept.constFind(f.column);
        return k != rec.kept.constEnd() ? *k : wholeNumber(v);
    }
    return v;
}

// The box ExecuteSQL shows for a refused statement.
void showDbError(const DbError& e)
{
    // Stored before the box is shown, because SaveCar() asks LastErrorIsDatabaseState() right
    // after this returns.
    SetLastError(e);
    ShowDbErrorBox(e);
}

// Takes the time from the seam's clock. In fmt, a QDateTime pattern, MM is the month and mm the
// minute.
QString now(const char* fmt) { return seam::clock().now().toString(QString::fromLatin1(fmt)); }

// Refuses a missing required value or a value longer than its column.
bool checkValues(const CarRecord& rec, QString& focus)
{
    // All required fields are looked at before any length, so a missing carno is reported ahead of
    // an overlong carcode. The first failure puts its column into focus and ends the check.
    for (const CarField& f : CarFields()) {
        if (!f.required) continue;
        // Blanks alone count as missing; the trim serves this test and does not change the record.
        if (rec.value(f.column).trimmed().isEmpty()) {
            ShowInfoMsg(QLatin1Char('[') + f.caption + QStringLiteral("]은(는) 필수 입력 사항입니다."),
                        QStringLiteral("필수입력"));
            focus = f.column;
            return false;
        }
    }
    for (const CarField& f : CarFields()) {
        // 0 means no limit: numbers, and text columns for which neither kFields nor the schema
        // gives a size.
        if (f.maxChars <= 0) continue;
        // Counted in UTF-16 units, blanks included: with a limit of 20, 20 pass and 21 are
        // refused.
        const qsizetype n = rec.value(f.column).size();
        if (n > f.maxChars) {
            ShowInfoMsg(QLatin1Char('[') + f.caption + QStringLiteral("]은(는) ") + QString::number(f.maxChars)
                            + QStringLiteral("자까지 입력할 수 있습니다. (입력: ") + QString::number(n)
                            + QStringLiteral("자)"),
                        QStringLiteral("입력길이 초과"));
            focus = f.column;
            return false;
        }
    }
    return true;
}

// Free makes SaveCar() insert a customer row, Orphan makes it update the one found after a
// question, and Taken refuses the code.
enum class CustState { Free, Orphan, Taken };

// Whether a new vehicle may use the code for its customer row: free, an
// orphaned vehicle customer (part 1 and no vehicle with that code), or taken.
CustState customerState(const QString& code, QString& name)
{
    const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT part, compname FROM customer WHERE code = ?"), {code});
    if (rs.eof()) return CustState::Free;
    // Filled for the question SaveCar() asks about an orphan; a free code leaves name as it was.
    name = rs.text(QStringLiteral("compname"));
    // A customer of another part is taken at once, without a look at the vehicles.
    if (rs.toInt(QStringLiteral("part")) != 1) return CustState::Taken;
    return GetRecordCount(QStringLiteral("delcar"), QStringLiteral("carcode = ?"), {code}) == 0 ? CustState::Orphan
                                                                                              : CustState::Taken;
}

// The result for a value the user has to change, with the column that should get the focus.
SaveResult refused(const QString& focus)
{
    SaveResult r;
    r.outcome = SaveOutcome::Refused;
    r.focusColumn = focus;
    return r;
}

}  // namespace

// ---- the vehicle record ----------------------------------------------------------

const QVector<CarField>& CarFields()
{
    // Built on the first call and kept, so the reference and the pointers FindCarField() returns
    // stay valid while the program runs.
    static const QVector<CarField> fields = [] {
        QHash<QString, int> schemaSize;
        for (const SchemaColumn& c : DelcarAddedColumns())
            if (c.type == ctVarChar) schemaSize.insert(c.name, c.size);
        QVector<CarField> v;
        for (const FieldDef& d : kFields) {
            const QString col = QString::fromLatin1(d.column);
            // Numbers get 0, a limit in kFields wins, and otherwise the schema's size counts. So
            // carno gets 20 from the table, while carcode, with 0 there, is looked up; a name
            // missing from the map yields 0, no limit.
            const int limit = isNumeric(d.kind) ? 0 : (d.accountingLimit > 0 ? d.accountingLimit : schemaSize.value(col));
            v.append({col, QString::fromUtf8(d.caption), d.kind, limit, d.required});
        }
        return v;
    }();
    return fields;
}

// Null for a name outside the table; the comparison is case-sensitive.
const CarField* FindCarField(const QString& column)
{
    for (const CarField& f : CarFields())
        if (f.column == column) return &f;
    return nullptr;
}

// Gives the last four characters of the trimmed number: "12가3456" becomes "3456", and "77", being
// shorter, stays whole.
QString CodeFromCarNo(const QString& sCarNo)
{
    const QString t = sCarNo.trimmed();
    return t.size() <= 4 ? t : t.right(4);
}

QString CarPickResult(qint64 code, const QString& sCarNo)
{
    // The code, a NUL character and the number in one string. The code is digits with at most a
    // sign, so the first NUL is the boundary whatever the number contains.
    return QString::number(code) + QChar(0) + sCarNo;
}

// False has two meanings: no such row, which is silent, and a database error, for which the box
// has already been shown. Without a row rec is left untouched.
bool LoadCar(qint64 code, CarRecord& rec)
{
    try {
        const Recordset rs = Conn().queryOrThrow(QStringLiteral("SELECT * FROM delcar WHERE code = ?"), {code});
        if (rs.eof()) return false;
        rec.code = rs.toInt(QStringLiteral("code"));
        // The record holds text for every kind of field; boundValue() turns a number's text back
        // on saving unless a kept figure takes its place.
        for (const CarField& f : CarFields()) {
            if (isNumeric(f.kind))
                rec.set(f.column, WholeFigureText(rs.field(f.column)));
            else
                rec.set(f.column, rs.text(f.column));
        }
        return true;
    } catch (const DbError& e) {
        ShowFaultBox(e, QStringLiteral("DispRec"), QStringLiteral("Form"), kForm);
        return false;
    }
}

// All checks and questions come before the save's transaction is opened, so it does not stay open
// while a question waits for the user. Messages are shown here; the caller gets the outcome and,
// where one applies, the column to focus.
SaveResult SaveCar(int mode, CarRecord& rec)
{
    // Goes back unchanged for an unknown mode and after a database error, so SaveResult's default
    // outcome is what the caller sees then.
    SaveResult res;
    if (mode != 1 && mode != 2) return res;
    QString focus;
    if (!checkValues(rec, focus)) return refused(focus);
    const QString carcode = rec.carcode();
    const QString carno = rec.carno();

    // Declared outside the try because the insert below chooses by it; an edit never looks the
    // customer up and leaves it Free.
    CustState cust = CustState::Free;
    try {
        // The same number on another vehicle is allowed after a question.
        QString where = QStringLiteral("ocode = 1");
        SqlParams wp;
        if (mode == 2) {
            where += QStringLiteral(" AND code <> ?");
            // The edited vehicle is left out of the search, or its own number would count as a
            // duplicate on each save. wp supplies the value for the ? just added.
            wp << rec.code;
        }
        // True here means the save is not to go on; it ends as Cancelled with no column to focus.
        if (CheckDupValue(QStringLiteral("delcar"), QStringLiteral("carno"), carno, where, true,
                          QStringLiteral("차량번호"), QString(), wp)) {
            res.outcome = SaveOutcome::Cancelled;
            return res;
        }
        if (mode == 1) {
            // No condition is passed, unlike the number check, which is limited to ocode 1: a
            // vehicle code has to be new in the whole table.
            if (CheckDupValue(QStringLiteral("delcar"), QStringLiteral("carcode"), carcode, QString(), false,
                              QStringLiteral("차량코드"))) {
                ShowInfoMsg(QStringLiteral("『") + carcode + QStringLiteral("』는 이미 존재하는 코드입니다."));
                return refused(QStringLiteral("carcode"));
            }
            // The vehicle's customer row takes the vehicle code: another
            // customer's account is never taken over.
            QString custName;
            cust = customerState(carcode, custName);
            if (cust == CustState::Taken) {
                ShowInfoMsg(QStringLiteral("『") + carcode
                            + QStringLiteral("』는 이미 거래처 코드로 사용되고 있습니다.\r\n다른 차량코드를 입력하세요."));
                return refused(QStringLiteral("carcode"));
            }
            // Asked for an orphan only. Anything but a yes cancels, and the focus column is set so
            // that another code can be typed.
            if (cust == CustState::Orphan
                && AskYesNo(QStringLiteral("『") + carcode + QStringLiteral("』는 차량이 없는 매출거래처 『") + custName
                                + QStringLiteral("』의 코드입니다.\r\n(삭제된 차량의 거래처일 수 있습니다.)\r\n\r\n"
                                                 "이 거래처를 새 차량의 거래처로 사용하시겠습니까?"),
                            QStringLiteral("차량 거래처"), false)
                       != seam::kResYes) {
                res.outcome = SaveOutcome::Cancelled;
                res.focusColumn = QStringLiteral("carcode");
                return res;
            }
        }
    } catch (const DbError& e) {
        // Nothing has been written at this point, so there is nothing to roll back.
        ShowFaultBox(e, QStringLiteral("ProcSave"), QStringLiteral("Form"), kForm);
        return res;
    }

    // The customer row carries the vehicle's carmodel in telno1 and its wondform in hpno, each cut
    // to 20 characters; the vehicle row gets the values uncut.
    const QString telno1 = rec.value(QStringLiteral("carmodel")).left(20);
    const QString hpno = rec.value(QStringLiteral("wondform")).left(20);
    // Set once the vehicle's own statement is through, so the catch block can tell a failed
    // customer step from a failed vehicle.
    bool customerStep = false;
    try {
        // Lives inside the try: on a throw tx is destroyed before the catch block runs, so its
        // boxes do not wait with the transaction object still alive.
        Transaction tx(Conn());
        // A failed begin is thrown like a failed statement or commit, so one catch block reports
        // them all.
        if (!tx.ok()) throw tx.error();
        if (mode == 1) {
            // cols and p grow in step: ocode and regdate lead, then the 37 fields in table order,
            // which makes 39 names, 39 values and 39 marks. An entry added to one list alone would
            // shift every value after it.
            QStringList cols = {QStringLiteral("ocode"), QStringLiteral("regdate")};
            SqlParams p = {1, now("yyyy-MM-dd")};
            for (const CarField& f : CarFields()) {
                cols << f.column;
                p << boundValue(f, rec);
            }
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i) marks << QStringLiteral("?");
            Conn().execOrThrow(QStringLiteral("INSERT INTO delcar (") + cols.join(QStringLiteral(", "))
                                   + QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')'),
                               p);
            // Read right after the vehicle's insert, before the customer insert can change the
            // connection's last identity.
            const qint64 newCode = GetIdentity();
            customerStep = true;
            // The reused row keeps its regdate and its part, which customerState() found to be 1.
            if (cust == CustState::Orphan) {
                Conn().execOrThrow(QStringLiteral("UPDATE customer SET compname = ?, compalias = ?, telno1 = ?, hpno = ?,"
                                                  " lastmodify = ? WHERE code = ?"),
                                   {carno, carno, telno1, hpno, now("yyyy-MM-dd HH:mm:ss"), carcode});
            } else {
                // Part 1 is what customerState() looks for, so this row can be recognised as an
                // orphan once its vehicle is deleted.
                Conn().execOrThrow(QStringLiteral("INSERT INTO customer (code, compname, compalias, regdate, lastmodify,"
                                                  " part, telno1, hpno) VALUES (?, ?, ?, ?, ?, 1, ?, ?)"),
                                   {carcode, carno, carno, now("yyyy-MM-dd"), now("yyyy-MM-dd HH:mm:ss"), telno1, hpno});
            }
            // An opening-balance row already there keeps its balances.
            Conn().execOrThrow(QStringLiteral("INSERT OR IGNORE INTO cust_base (yyyymm, ccode, baln_buy, baln_sale)"
                                              " VALUES ('000000', ?, 0, 0)"),
                               {carcode});
            if (!tx.commit()) throw tx.error();
            // Handed to the caller only after the commit; a failed insert leaves rec.code as it
            // came.
            rec.code = newCode;
            res.reusedCustomer = cust == CustState::Orphan;
        } else {
            QStringList sets;
            SqlParams p;
            for (const CarField& f : CarFields()) {
                sets << f.column + QStringLiteral(" = ?");
                p << boundValue(f, rec);
            }
            // Bound last, since the ? of the WHERE follows those of the 37 fields.
            p << rec.code;
            const qint64 n = Conn().execOrThrow(
                QStringLiteral("UPDATE delcar SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" WHERE code = ?"), p);
            // No row has this code. The transaction is ended before the box, so it is not held
            // while the message waits.
            if (n < 1) {
                tx.rollback();
                ShowInfoMsg(kSaveFailed);
                return res;
            }
            customerStep = true;
            // An edit carries just these two copied values over and leaves compname alone. The row
            // count is not looked at, so a vehicle without a customer row still saves.
            Conn().execOrThrow(QStringLiteral("UPDATE customer SET telno1 = ?, hpno = ? WHERE code = ?"),
                               {telno1, hpno, carcode});
            if (!tx.commit()) throw tx.error();
        }
    } catch (const DbError& e) {
        showDbError(e);
        // A database that cannot take the save is said once, by that box.
        if (LastErrorIsDatabaseState()) return res;
        // Nothing of the vehicle is kept, so no customer-less vehicle is left behind.
        if (customerStep && mode == 1)
            ShowInfoMsg(kCustFailed + QStringLiteral("\r\n차량 자료도 저장되지 않았습니다."));
        else
            ShowInfoMsg(kSaveFailed);
        return res;
    }
    // Set only here, behind both commits, so no earlier return can report a save.
    res.outcome = SaveOutcome::Saved;
    return res;
}

// Shows no box of its own for InUse or NotFound; the caller learns of them from the result.
DeleteOutcome DeleteCar(qint64 code)
{
    try {
        // The checks and the delete in one transaction, so no voucher can
        // start naming the vehicle in between.
        switch (DeleteRowIfNotInUse(VehicleInUseChecks(code), {QStringLiteral("DELETE FROM delcar WHERE code = ?"), {code}})) {
        case InUseDelete::Deleted: return DeleteOutcome::Deleted;
        case InUseDelete::InUse: return DeleteOutcome::InUse;
        case InUseDelete::NotFound: return DeleteOutcome::NotFound;
        }
    } catch (const DbError& e) {
        SetLastError(e);
        ShowErrMsg(NotDeletedText());
    }
    // Left for a database error, whose message has been shown; the three results of the check
    // return above.
    return DeleteOutcome::Failed;
}

// ---- the vehicle list ------------------------------------------------------------------

const SearchKeys& CarListFindKeys()
{
    // Pairs each caption offered for a search with its delcar column. CarListQuery() hands the
    // table to MakeKeySearchCond() together with the chosen findColumn.
    static const SearchKeys keys = {
        {QStringLiteral("차번호"), QStringLiteral("carno")},         {QStringLiteral("차대번호"), QStringLiteral("carserial")},
        {QStringLiteral("차량명"), QStringLiteral("carmodel")},      {QStringLiteral("차종"), QStringLiteral("cargroup")},
        {QStringLiteral("용도"), QStringLiteral("caruse")},          {QStringLiteral("최초등록일"), QStringLiteral("carmakeyear")},
        {QStringLiteral("제작사"), QStringLiteral("carmaker")},
    };
    return keys;
}

QString CarListQuery(const CarListFilter& f, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT tvocode, code, carno, carmaker, carserial, carmodel, wondform, cargroup,"
                                 " enddate, carmakeyear, bigo FROM delcar");
    // A code asks for a single row, so workplace, search word and sorting are all left out.
    if (f.code != 0) {
        params << f.code;
        return sql + QStringLiteral(" WHERE code = ?");
    }
    // WorkplaceWhere() has to supply the WHERE itself, whatever the office, because the search is
    // joined on with AND. Its values enter params first, as its ? marks come first.
    sql += WorkplaceWhere(f.office, params);
    // The brackets hold a condition containing OR together; without them it could let in vehicles
    // of other workplaces.
    if (!f.word.isEmpty())
        sql += QStringLiteral(" AND (") + MakeKeySearchCond(CarListFindKeys(), f.findColumn, f.word, f.modeItem, params)
               + QLatin1Char(')');
    // code settles the order of vehicles with the same number, which SaveCar() allows after a
    // question.
    return sql + QStringLiteral(" ORDER BY carno, code");
}

// ---- the picker ----------------------------------------------------------------------------

QString CarPickerQuery(const QString& sSearchCond, const SqlParams& condParams, SqlParams& params)
{
    QString sql = QStringLiteral("SELECT code, carcode, carno, carserial, carmodel, wondform, carmakeyear FROM delcar"
                                 " WHERE ocode = 1");
    if (!sSearchCond.isEmpty()) {
        // sSearchCond becomes part of the SQL itself. The values it compares with belong in
        // condParams, one for each ? and in the same order.
        sql += QStringLiteral(" AND (") + sSearchCond + QLatin1Char(')');
        params += condParams;
    }
    return sql + QStringLiteral(" ORDER BY carno, code");
}

// ---- the reports ----------------------------------------------------------------------------

namespace {

// The enum's value is the index into infos and cols, so CarReport has to run from 0 to 6 in their
// order.
int idx(CarReport r) { return int(r); }

// The end date column of each contract, in the order of ContractKinds(); contractKind indexes
// both.
const char* const kContractDate[3] = {"dg1date2", "dg2date2", "dmdate2"};

}  // namespace

const CarReportInfo& ReportInfo(CarReport r)
{
    // FR31015 and FR31035 have an empty date column: the first takes no date bound at all, the
    // second gets its column from kContractDate in CarReportQuery().
    static const CarReportInfo infos[7] = {
        {QStringLiteral("FR31015"), QStringLiteral("차량등록 현황"), QStringLiteral("[토반]차량등록현황"), true, QString(),
         QString(), QString(), false, false, 9},
        {QStringLiteral("FR31020"), QStringLiteral("최초등록일 현황"), QStringLiteral("[토반]최초등록일현황"), true,
         QStringLiteral("최초등록:"), QStringLiteral("carmakeyear"), QStringLiteral(", 최초등록일: "), false, false, 9},
        {QStringLiteral("FR31023"), QStringLiteral("차령만료일 현황"), QStringLiteral("[토반]차령만료일현황"), true,
         QStringLiteral("차령만료:"), QStringLiteral("enddate"), QStringLiteral(", 차령만료일: "), false, false, 9},
        {QStringLiteral("FR31025"), QStringLiteral("계속검사 만기현황"), QStringLiteral("[토반]계속검사만기현황"), false,
         QStringLiteral("계속검사:"), QStringLiteral("i1date2"), QStringLiteral(", 계속검사일: "), true, true, 8},
        {QStringLiteral("FR31030"), QStringLiteral("정기점검 만기현황"), QStringLiteral("[토반]정기점검만기현황"), false,
         QStringLiteral("정기점검:"), QStringLiteral("i2date2"), QStringLiteral(", 정기점검일: "), true, true, 8},
        {QStringLiteral("FR31032"), QStringLiteral("정밀검사 만기현황"), QStringLiteral("[토반]정밀검사만기현황"), false,
         QStringLiteral("정밀검사:"), QStringLiteral("i3date2"), QStringLiteral(", 정밀검사일: "), true, false, 8},
        {QStringLiteral("FR31035"), QStringLiteral("차량공제계약 만기현황"), QStringLiteral("[토반]차량공제계약 만기현황"),
         true, QString(), QString(), QString(), false, true, 14},
    };
    return infos[idx(r)];
}

// r is written only on a match. Letter case does not matter: "fr31020" finds the report at index
// 1.
bool ReportOfForm(const QString& sForm, CarReport& r)
{
    for (int i = 0; i < 7; ++i)
        if (ReportInfo(CarReport(i)).form.compare(sForm, Qt::CaseInsensitive) == 0) {
            r = CarReport(i);
            return true;
        }
    return false;
}

const QVector<ReportColumn>& ReportColumns(CarReport r)
{
    // Each layout has to match what CarReportCells() appends, cell for cell: 9 for the list, 8 for
    // a period, 14 for the contracts, with the hidden code column last.
    const auto listLayout = [](double bigoWidth, bool hideOffice) {
        return QVector<ReportColumn>{
            {QStringLiteral("등록지"), {}, 6.75, false, hideOffice},     {QStringLiteral("차량번호"), {}, 12, false, false},
            {QStringLiteral("차대번호"), {}, 20.75, false, false},       {QStringLiteral("차량명"), {}, 21.25, false, false},
            {QStringLiteral("원동기형식"), {}, 16.37, false, false},     {QStringLiteral("최초등록일"), {}, 10, false, false},
            {QStringLiteral("차령만료일"), {}, 10, false, false},        {QStringLiteral("비고"), {}, bigoWidth, false, false},
            {QStringLiteral("code"), {}, 0, true, true},
        };
    };
    // head stands over the first of two date columns, start and end, and the second has an empty
    // one. w must hold seven widths; the code column's is fixed at 0.
    const auto periodLayout = [](const QString& head, const double w[7]) {
        return QVector<ReportColumn>{
            {QStringLiteral("등록지"), {}, w[0], false, false}, {QStringLiteral("차량번호"), {}, w[1], false, false},
            {QStringLiteral("차대번호"), {}, w[2], false, false}, {QStringLiteral("차량명"), {}, w[3], false, false},
            {head, {}, w[4], false, false},                     {QString(), {}, w[5], false, false},
            {QStringLiteral("비고"), {}, w[6], false, false},   {QStringLiteral("code"), {}, 0, true, true},
        };
    };
    // w25, w30 and w32 serve FR31025, FR31030 and FR31032.
    static const double w25[7] = {5.87, 12, 18.5, 15.58, 0, 0, 6.5};
    static const double w30[7] = {5.62, 12, 18.5, 16.5, 0, 0, 6};
    static const double w32[7] = {5.5, 12, 15.58, 16.5, 10, 10, 4.87};
    static const QVector<ReportColumn> cols[7] = {
        listLayout(13.33, true),
        listLayout(10.25, false),
        listLayout(10.59, false),
        periodLayout(QStringLiteral("계속검사일"), w25),
        periodLayout(QStringLiteral("정기점검일"), w30),
        periodLayout(QStringLiteral("정밀검사일"), w32),
        {
            {QStringLiteral("등록지"), {}, 6.12, false, false},
            {QStringLiteral("차량번호"), {}, 10.84, false, false},
            {QStringLiteral("차대번호"), {}, 16.87, false, false},
            {QStringLiteral("차량명"), {}, 13.25, false, false},
            {QStringLiteral("대인공제1"), QStringLiteral("만기일"), 0, false, false},
            {QString(), QStringLiteral("보험금액"), 0, true, false},
            {QString(), QStringLiteral("%"), 4, true, false},
            {QStringLiteral("대인공제2"), QStringLiteral("만기일"), 0, false, false},
            {QString(), QStringLiteral("보험금액"), 0, true, false},
            {QString(), QStringLiteral("%"), 4, true, false},
            {QStringLiteral("대물공제"), QStringLiteral("만기일"), 0, false, false},
            {QString(), QStringLiteral("보험금액"), 0, true, false},
            {QString(), QStringLiteral("%"), 4, true, false},
            {QStringLiteral("code"), {}, 0, true, true},
        },
    };
    return cols[idx(r)];
}

QStringList ContractKinds()
{
    return {QStringLiteral("대인공제1"), QStringLiteral("대인공제2"), QStringLiteral("대물공제")};
}

QString CarReportQuery(CarReport r, const CarReportFilter& f, SqlParams& params)
{
    const CarReportInfo& info = ReportInfo(r);
    QString sql = QStringLiteral("SELECT tvocode, code, carcode, carno, carserial, carmodel");
    QString dateColumn = info.dateColumn;
    if (r == CarReport::FR31035) {
        sql += QStringLiteral(", dg1date2, dg1money, dg1pct, dg2date2, dg2money, dg2pct, dmdate2, dmmoney, dmpct");
        // An index outside the three kinds is pulled to the nearest: -1 gives dg1date2 and 7 gives
        // dmdate2.
        dateColumn = QString::fromLatin1(kContractDate[qBound(0, f.contractKind, 2)]);
    } else if (info.periodLayout) {
        const QString end = info.dateColumn;
        // The start column is derived from the end column: "i1date2" loses its last character and
        // gets "1", giving "i1date1". A period report's dateColumn therefore has to end in 2, with
        // a partner ending in 1.
        sql += QStringLiteral(", ") + end.left(end.size() - 1) + QStringLiteral("1, ") + end + QStringLiteral(", bigo");
    } else {
        sql += QStringLiteral(", wondform, carmakeyear, enddate, bigo");
    }
    sql += QStringLiteral(" FROM delcar AS c");
    sql += WorkplaceWhere(f.office, params);
    // A box whose text found no vehicle sets no bound.
    if (!f.carFromCode.isEmpty()) {
        // The code only tells that a vehicle was found; the range itself compares the number text,
        // both ends included. Condition and value are added together, which keeps params in the
        // order of the ? marks.
        sql += QStringLiteral(" AND c.carno >= ?");
        params << f.carFromText;
    }
    if (!f.carToCode.isEmpty()) {
        sql += QStringLiteral(" AND c.carno <= ?");
        params << f.carToText;
    }
    // Dates are compared as text, which follows the calendar while both sides are written
    // yyyy-MM-dd. Either end may be left open, and both limits are included.
    if (!dateColumn.isEmpty()) {
        if (!f.dateFrom.isEmpty()) {
            sql += QStringLiteral(" AND c.") + dateColumn + QStringLiteral(" >= ?");
            params << f.dateFrom;
        }
        if (!f.dateTo.isEmpty()) {
            sql += QStringLiteral(" AND c.") + dateColumn + QStringLiteral(" <= ?");
            params << f.dateTo;
        }
    }
    return sql + QStringLiteral(" ORDER BY carno, code");
}

int OpenCarReport(CarReport r, const CarReportFilter& f, Recordset& rs)
{
    SqlParams params;
    const QString sql = CarReportQuery(r, f, params);
    // The return value of OpenRecordset() is passed on unchanged.
    return OpenRecordset(rs, sql, params);
}

// Drops the first two characters, so yyyy-MM-dd becomes yy-MM-dd; an empty date stays empty.
QString ShortDate(const QString& sDate) { return sDate.mid(2); }

QStringList CarReportCells(CarReport r, const Recordset& rs, const QString& officeName)
{
    // Reads the row rs stands on, which must come from the query of the same report r, since each
    // layout selects its own columns.
    const CarReportInfo& info = ReportInfo(r);
    const auto t = [&rs](const char* c) { return rs.text(QString::fromLatin1(c)); };
    // Shortens only where the report asks for it; the list layout below reads its dates through t
    // and shows them whole.
    const auto d = [&rs, &info](const QString& c) { return info.shortDates ? ShortDate(rs.text(c)) : rs.text(c); };
    const auto n = [&rs](const char* c) { return PlainFigureText(rs.toDouble(QString::fromLatin1(c))); };
    // These four open every layout. The workplace's name comes from the caller, as the row has
    // only tvocode.
    QStringList cells = {officeName, t("carno"), t("carserial"), t("carmodel")};
    if (r == CarReport::FR31035) {
        // Three groups of end date, amount and percentage, in the order of the two-line headings
        // in ReportColumns().
        cells << d(QStringLiteral("dg1date2")) << n("dg1money") << n("dg1pct") << d(QStringLiteral("dg2date2"))
              << n("dg2money") << n("dg2pct") << d(QStringLiteral("dmdate2")) << n("dmmoney") << n("dmpct");
    } else if (info.periodLayout) {
        const QString end = info.dateColumn;
        cells << d(end.left(end.size() - 1) + QLatin1Char('1')) << d(end) << t("bigo");
    } else {
        cells << t("wondform") << t("carmakeyear") << t("enddate") << t("bigo");
    }
    // Fills the hidden last column, by which a shown row can be traced to its vehicle.
    cells << t("code");
    return cells;
}

QString CarReportSummary(CarReport r, const CarReportFilter& f)
{
    QString s = QStringLiteral("( 근무지: ") + f.officeText + QStringLiteral(", 차량: ");
    // One filled end is enough: "A" alone as the start gives "A ~ ". With both empty the word for
    // all vehicles stands instead.
    if (!f.carFromText.isEmpty() || !f.carToText.isEmpty())
        s += f.carFromText + QStringLiteral(" ~ ") + f.carToText;
    else
        s += QStringLiteral("전체");
    // FR31015 has no date boxes.
    if (r != CarReport::FR31015 && (!f.dateFrom.isEmpty() || !f.dateTo.isEmpty())) {
        // This report's dateItem is empty, so the contract kind serves as the label, limited to 0
        // to 2 just as in CarReportQuery().
        if (r == CarReport::FR31035)
            s += QStringLiteral(", ") + ContractKinds().value(qBound(0, f.contractKind, 2)) + QStringLiteral(": ");
        else
            s += ReportInfo(r).dateItem;
        s += f.dateFrom + QStringLiteral(" ~ ") + f.dateTo;
    }
    return s + QStringLiteral(" )");
}

ContractTotals SumContracts(const Recordset& rs)
{
    ContractTotals t;
    // Goes through the stored rows directly, so the row rs stands on does not change.
    for (const QVariantList& row : rs.rows()) {
        const auto v = [&rs, &row](const char* c) {
            const int i = rs.fieldIndex(QString::fromLatin1(c));
            return i < 0 ? 0.0 : row.value(i).toDouble();
        };
        t.dg1 += v("dg1money");
        t.dg2 += v("dg2money");
        t.dm += v("dmmoney");
    }
    return t;
}

}  // namespace carlogic
