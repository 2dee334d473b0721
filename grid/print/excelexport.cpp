#include "excelexport.h"

#include "filecopy.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "paginator.h"
#include "programfolder.h"
#include "seams.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <xlsxwriter.h>

namespace {

struct WorkbookGuard {
    lxw_workbook* wb = nullptr;
    ~WorkbookGuard()
    {
        if (wb) workbook_close(wb);
    }
};

QString numberFormat(int decimals, bool thousands)
{
    QString f = thousands ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals > 0) f += QLatin1Char('.') + QString(std::min(decimals, 15), QLatin1Char('0'));
    return f;
}

// A name not yet used in the folder: Exp<stamp>.xlsx, then Exp<stamp>_2.xlsx, …
QString freeName(const QDir& dir, const QString& stamp)
{
    QString name = QStringLiteral("Exp") + stamp + QStringLiteral(".xlsx");
    for (int n = 2; QFileInfo::exists(dir.filePath(name)); ++n)
        name = QStringLiteral("Exp") + stamp + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx");
    return dir.filePath(name);
}

// The last row holding a value, a formula's result or a row-header text of its own;
// empty rows below it carry nothing.
int lastShownRow(const IPrintSource& obj)
{
    const int cols = obj.maxCols();
    for (int r = obj.maxRows(); r >= 1; --r) {
        if (obj.rowHeaderOwnText(r)) return r;
        for (int c = 1; c <= cols; ++c)
            if (obj.value(c, r).kind != CellValue::Empty) return r;
    }
    return 0;
}

// Width of a text in the sheet's character units (digits of its font): wide
// letters (Hangul, Hanja, full-width forms) take about two; its widest line counts.
double textChars(const QString& text)
{
    double widest = 0;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n'))) {
        double n = 0;
        for (QChar ch : line.trimmed()) n += ch.unicode() >= 0x1100 ? 2.0 : 1.0;
        widest = std::max(widest, n);
    }
    return widest;
}

// A written column's width: the screen's, widened to its header texts and to the
// texts the screen fits it to (the row labels for column 0), with a letter of room,
// so that the sheet shows whole what the screen shows whole.
double sheetColWidth(const IPrintSource& obj, int col, const IPrintSource::ShownColumn& shown, int rows,
                     int headerRows)
{
    double need = 0;
    for (int h = 0; h < headerRows; ++h) {
        const QRect sp = obj.headerSpan(col, h);
        if (sp.isValid() && sp.width() > 1) continue;  // shares the width of its columns
        need = std::max(need, textChars(obj.headerCell(col, h).text));
    }
    if (col == 0) {
        for (int r = 1; r <= rows; ++r) need = std::max(need, textChars(obj.cell(0, r).text));
    } else {
        for (int r : shown.widestRows)
            if (r >= 1 && r <= rows) need = std::max(need, textChars(obj.cell(col, r).text));
    }
    const double w = std::max(shown.chars, need > 0 ? need + 1 : 0.0);
    return w > 0 ? std::min(w, 255.0) : LXW_DEF_COL_WIDTH;
}

}  // namespace

bool WriteGridWorkbook(const IPrintSource& obj, const QString& path, const QString& sheetName, bool withHeaders,
                       QString* error, int* code, QString* writeFailure)
{
    auto fail = [&](int number, const QString& text) {
        if (error) *error = text;
        if (code) *code = number;
        return false;
    };
    const QFileInfo target(path);
    const QString dir = target.absolutePath();
    // A failure of the file itself: its cause in Korean (errno, or read back from the message).
    auto failFile = [&](int number, const QString& text, int err) {
        if (writeFailure) *writeFailure = FileWriteFailureReason(dir, WriteErrnoOf(text, err));
        return fail(number, text);
    };
    // libxlsxwriter writes to a name of its own beside the target; the target is then
    // written in one piece through QSaveFile.
    errno = 0;
    QTemporaryFile tmp(dir + QStringLiteral("/.exp_XXXXXX.tmp"));
    if (!tmp.open()) return failFile(int(tmp.error()), tmp.errorString(), errno);
    tmp.close();
    const QByteArray tmpName = QFile::encodeName(tmp.fileName());
    {
        WorkbookGuard g;
        lxw_workbook_options opt{};
        opt.constant_memory = LXW_FALSE;
        opt.tmpdir = nullptr;
        g.wb = workbook_new_opt(tmpName.constData(), &opt);
        if (!g.wb) return fail(int(LXW_ERROR_CREATING_TMPFILE), QStringLiteral("cannot create workbook"));
        const QByteArray sheet = sheetName.toUtf8();
        if (const lxw_error e = workbook_validate_sheet_name(g.wb, sheet.constData()); e != LXW_NO_ERROR)
            return fail(int(e), QString::fromUtf8(lxw_strerror(e)));
        lxw_worksheet* ws = workbook_add_worksheet(g.wb, sheet.constData());
        if (!ws) return fail(int(LXW_ERROR_MEMORY_MALLOC_FAILED), QStringLiteral("cannot add worksheet"));
        lxw_format* headFmt = workbook_add_format(g.wb);
        format_set_bold(headFmt);
        format_set_align(headFmt, LXW_ALIGN_CENTER);
        format_set_align(headFmt, LXW_ALIGN_VERTICAL_CENTER);
        QHash<QString, lxw_format*> numFormats;

        const int cols = obj.maxCols();
        // Every row the grid shows, down to the last one with anything in it: total
        // rows of formulas only and rows known by their header count too.
        const int rows = lastShownRow(obj);
        // Row headers that name their rows (dates, "합계") go into a first column,
        // headed by the corner text; running numbers stay out.
        bool labels = false;
        if (!obj.colHidden(0))
            for (int r = 1; r <= rows && !labels; ++r) labels = obj.rowHeaderOwnText(r);
        const int first = labels ? 0 : 1;  // the first grid column written: sheet column A
        auto sheetCol = [first](int c) { return lxw_col_t(c - first); };
        lxw_error err = LXW_NO_ERROR;
        lxw_row_t out = 0;
        if (withHeaders) {
            const int hrows = obj.headerRowCount();
            for (int h = 0; h < hrows; ++h, ++out)
                for (int c = first; c <= cols && err == LXW_NO_ERROR; ++c) {
                    const QRect sp = obj.headerSpan(c, h);
                    if (sp.isValid() && (sp.width() > 1 || sp.height() > 1)) {
                        // A span over columns or both header rows: one merged cell, from its first cell.
                        const int c1 = std::max(first, sp.left()), c2 = std::min(cols, sp.right());
                        const int h1 = std::max(0, sp.top()), h2 = std::min(hrows - 1, sp.bottom());
                        if (c != c1 || h != h1) continue;
                        const QByteArray t = obj.headerCell(sp.left(), sp.top()).text.toUtf8();
                        if (c2 > c1 || h2 > h1)
                            err = worksheet_merge_range(ws, lxw_row_t(h1), sheetCol(c1), lxw_row_t(h2), sheetCol(c2),
                                                        t.constData(), headFmt);
                        else
                            err = worksheet_write_string(ws, out, sheetCol(c), t.constData(), headFmt);
                        continue;
                    }
                    const QByteArray t = obj.headerCell(c, h).text.toUtf8();
                    err = worksheet_write_string(ws, out, sheetCol(c), t.constData(), headFmt);
                }
        }
        // Each column as wide as the screen shows it; hidden columns (width 0 too) stay hidden.
        const int headerRows = withHeaders ? obj.headerRowCount() : 0;
        for (int c = first; c <= cols && err == LXW_NO_ERROR; ++c) {
            const IPrintSource::ShownColumn shown =
                c > 0 && obj.colHidden(c) ? IPrintSource::ShownColumn{} : obj.shownColumn(c);
            if (c > 0 && shown.chars <= 0) {
                lxw_row_col_options hidden{};
                hidden.hidden = 1;
                err = worksheet_set_column_opt(ws, sheetCol(c), sheetCol(c), LXW_DEF_COL_WIDTH, nullptr, &hidden);
            } else {
                err = worksheet_set_column(ws, sheetCol(c), sheetCol(c),
                                           sheetColWidth(obj, c, shown, rows, headerRows), nullptr);
            }
        }
        for (int r = 1; r <= rows && err == LXW_NO_ERROR; ++r, ++out) {
            if (obj.rowHidden(r)) {
                lxw_row_col_options hidden{};
                hidden.hidden = 1;
                worksheet_set_row_opt(ws, out, LXW_DEF_ROW_HEIGHT, nullptr, &hidden);
            }
            if (labels) {
                const QByteArray t = obj.cell(0, r).text.toUtf8();
                if (!t.isEmpty()) err = worksheet_write_string(ws, out, 0, t.constData(), headFmt);
            }
            for (int c = 1; c <= cols && err == LXW_NO_ERROR; ++c) {
                const CellValue v = obj.value(c, r);
                if (v.kind == CellValue::Number) {
                    const QString key = numberFormat(v.decimals, v.thousands);
                    lxw_format*& f = numFormats[key];
                    if (!f) {
                        f = workbook_add_format(g.wb);
                        format_set_num_format(f, key.toLatin1().constData());
                    }
                    err = worksheet_write_number(ws, out, sheetCol(c), v.number, f);
                } else if (v.kind == CellValue::Text && !v.text.isEmpty()) {
                    // Always a string: a text beginning with "=" is never a formula.
                    const QByteArray t = v.text.toUtf8();
                    err = worksheet_write_string(ws, out, sheetCol(c), t.constData(), nullptr);
                }
            }
        }
        if (err != LXW_NO_ERROR) return fail(int(err), QString::fromUtf8(lxw_strerror(err)));
        errno = 0;
        const lxw_error closeErr = workbook_close(g.wb);
        const int closeErrno = errno;
        g.wb = nullptr;
        if (closeErr != LXW_NO_ERROR) {
            // Every error of the closing step is a failure to write the file (zip, temporary files).
            return failFile(int(closeErr), QString::fromUtf8(lxw_strerror(closeErr)), closeErrno);
        }
    }
    QFile written(tmp.fileName());
    if (!written.open(QIODevice::ReadOnly)) return failFile(int(written.error()), written.errorString(), errno);
    QSaveFile save(path);
    save.setDirectWriteFallback(false);
    errno = 0;
    if (!save.open(QIODevice::WriteOnly)) return failFile(int(save.error()), save.errorString(), errno);
    while (!written.atEnd()) {
        const QByteArray chunk = written.read(1 << 20);
        if (chunk.isEmpty() || save.write(chunk) != chunk.size()) {
            const int e = errno;
            const QString msg = save.errorString();
            save.cancelWriting();
            return failFile(int(QFileDevice::WriteError), msg, e);
        }
    }
    int commitErrno = 0;
    if (!CommitWholeFile(save, &commitErrno)) {
        const QString msg = save.errorString();
        save.cancelWriting();
        return failFile(int(QFileDevice::WriteError), msg, commitErrno);
    }
    return true;
}

QString ExportToExcelFile(const IPrintSource& obj, const QString& sSheetName, bool bUnlock, bool bNoAsk,
                          bool bBook, bool bOpen, bool bWithHeaders)
{
    // The grid is read, never changed: nothing to unlock and lock again.
    Q_UNUSED(bUnlock)
    Q_UNUSED(bBook)  // one workbook with one sheet either way
    if (obj.dataRowCount() == 0) {
        ShowInfoMsg(QStringLiteral("엑셀로 보낼 데이터가 없습니다.\r\n자료 검색후 엑셀로 보내세요."));
        return QString();
    }
    if (!bNoAsk) {
        const QString q = QStringLiteral("엑셀로 자료를 내보내기 하시겠습니까?\r\n\r\n"
                                         "※내보낸 자료가 엑셀에서 편집되지 않을 경우,\r\n"
                                         "엑셀의 메뉴중 [도구] - [보호] -[시트보호 해제]를 클릭하세요.");
        if (AskYesNo(q, QString(), true) != seam::kResYes) return QString();
    }
    QDir dir(ProgramFolder::file(QStringLiteral("ExpExcel")));
    QString error, writeFailure;
    int code = 0;
    errno = 0;
    bool ok = ProgramFolder::makePrivateFolder(dir.path());
    if (!ok) {
        error = QStringLiteral("cannot create folder ") + dir.path();
        code = int(QFileDevice::OpenError);
        writeFailure = FileWriteFailureReason(dir.path(), errno);
    }
    const QString path = ok ? freeName(dir, seam::clock().now().toString(QStringLiteral("yyMMdd_HHmmss"))) : QString();

    if (ok) {
        const WaitCursor wait;
        ok = WriteGridWorkbook(obj, path, sSheetName, bWithHeaders, &error, &code, &writeFailure);
    }
    if (ok) QFile::setPermissions(path, ProgramFolder::kPrivateFileMode);

    if (!ok) {
        // A file that could not be written says why in Korean, not in the library's words.
        if (!writeFailure.isEmpty()) {
            ShowWarnMsg(QStringLiteral("엑셀로 내보내기에 실패했습니다.\r\n\r\n") + writeFailure);
            return QString();
        }
        ShowFaultBox(code, error, QStringLiteral("ExportToExcelFile"), QStringLiteral("Module"), QStringLiteral("modExcel"));
        ShowWarnMsg(QStringLiteral("엑셀로 내보내기에 실패했습니다."));
        return QString();
    }
    // A file nothing opened: the user is told where it is, once the desktop has
    // answered (its opener may take seconds to find no program).
    if (bOpen)
        seam::shell().openThen(path, [path](bool opened) {
            if (!opened)
                ShowInfoMsg(QStringLiteral("엑셀 파일을 저장했습니다.\r\n\r\n") + path
                            + QStringLiteral("\r\n\r\n이 파일을 열 프로그램을 찾지 못했습니다."));
        });
    return path;
}
