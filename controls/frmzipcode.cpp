/*
 * Looks up zip codes and addresses in a separate database and hands one pair back to the caller.
 * SearchZipcode fills two fields through FindZipcode, which borrows the one shared window, clears
 * it with Load and searches with InitForm; the window is shown only if the word is empty or has
 * several hits. RefreshSheet fills the grid, and SelectZipRow copies a row into post_ and addr_; a
 * non-empty post_ is what counts as success. The connection outlives a lookup, the search result
 * does not.
 */
#include "frmzipcode.h"

#include "appglobals.h"
#include "installsettings.h"
#include "mdbfunc.h"
#include "msgbox.h"
#include "programfolder.h"
#include "seams.h"
#include "toolcommands.h"
#include "waitcursor.h"
#include "zntext.h"
#include "znbase.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>

namespace {
int px(int t) { return zn::TwipsToPxX(t); }
int py(int t) { return zn::TwipsToPxY(t); }

bool digitsOnly(const QString& s)
{
    if (s.isEmpty()) return false;
    for (QChar c : s)
        if (c.unicode() < '0' || c.unicode() > '9') return false;
    return true;
}

void info(const QString& text)
{
    seam::messages().show(text, AppTitle(), seam::kOkOnly | seam::kInformation);
}
}  // namespace

QString FrmZipcode::DatabasePath()
{
    // Beside the main database in DBS (one folder on Windows, where "dbs" and
    // "DBS" are the same); a file left in the lower-case folder is still read.
    const QString path = ProgramFolder::file(QStringLiteral("DBS/dbPost.mdb"));
    if (QFile::exists(path)) return path;
    const QString old = ProgramFolder::file(QStringLiteral("dbs/dbPost.mdb"));
    // When neither file exists the new path is returned, so the missing-file message names the
    // place where the file belongs.
    return QFile::exists(old) ? old : path;
}

FrmZipcode::FrmZipcode(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmZipcode"));
    setWindowTitle(QStringLiteral("우편번호 검색"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                   | Qt::WindowCloseButtonHint);
    setFixedSize(px(8205), py(6675));
    auto* lbl = new QLabel(QStringLiteral("읍/면/동"), this);
    lbl->setObjectName(QStringLiteral("pnlLabel"));
    lbl->setAlignment(Qt::AlignCenter);
    lbl->setFrameShape(QFrame::Panel);
    lbl->setGeometry(px(45), py(135), px(1020), py(330));
    txtInput_ = new QLineEdit(this);
    txtInput_->setObjectName(QStringLiteral("txtInput"));
    txtInput_->setFont(QFont(QStringLiteral("굴림"), 9.75));
    txtInput_->setGeometry(px(1125), py(150), px(1590), py(315));
    txtInput_->installEventFilter(this);
    auto* l1 = new QLabel(QStringLiteral("(읍/면/동을 입력하세요.)"), this);
    l1->move(px(2790), py(225));
    btnSel_ = new QPushButton(QStringLiteral("선택 &S"), this);
    btnSel_->setObjectName(QStringLiteral("btnSel"));
    btnSel_->setGeometry(px(5850), py(90), px(1125), py(375));
    btnClose_ = new QPushButton(QStringLiteral("닫기 &C"), this);
    btnClose_->setObjectName(QStringLiteral("btnClose"));
    btnClose_->setGeometry(px(7020), py(90), px(1125), py(375));
    // QDialog can press an auto-default button on Enter; here Enter has to start the search or
    // choose a row, see eventFilter.
    for (QPushButton* b : {btnSel_, btnClose_}) b->setAutoDefault(false);
    spList_ = new QTableWidget(0, 5, this);
    spList_->setObjectName(QStringLiteral("spList"));
    spList_->setHorizontalHeaderLabels({QStringLiteral("우편번호"), QStringLiteral("시/도"), QStringLiteral("구/군"),
                                        QStringLiteral("동/면"), QStringLiteral("번지")});
    spList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    spList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    spList_->setSelectionMode(QAbstractItemView::SingleSelection);
    spList_->setAlternatingRowColors(true);
    QPalette pal = spList_->palette();
    pal.setColor(QPalette::Base, QColor(255, 255, 255));
    pal.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    pal.setColor(QPalette::Text, Qt::black);
    spList_->setPalette(pal);
    spList_->viewport()->setCursor(Qt::ArrowCursor);
    spList_->setGeometry(px(45), py(540), px(8100), py(5640));
    spList_->installEventFilter(this);
    btnDBUpdate_ = new QPushButton(QStringLiteral("최신 우편번호 다운로드"), this);
    btnDBUpdate_->setObjectName(QStringLiteral("btnDBUpdate"));
    btnDBUpdate_->setAutoDefault(false);
    btnDBUpdate_->setGeometry(px(45), py(6255), px(2340), py(375));
    auto* l2 = new QLabel(QStringLiteral("다운받은 dbPost.zip파일의 압축을 푼후 DBS폴더에 덮어쓰기 하세요."), this);
    l2->move(px(2475), py(6345));

    connect(btnSel_, &QPushButton::clicked, this, [this] { btnSel_Click(); });
    connect(btnClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDBUpdate_, &QPushButton::clicked, this, [this] { btnDBUpdate_Click(); });
    connect(spList_, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        if (row >= 0) btnSel_Click();
    });
    ensureConnection();
}

FrmZipcode::~FrmZipcode()
{
    // The recordset is closed before the connection it was read from; conn_ is null when the
    // database could not be opened.
    CloseAdoObject(rs_);
    if (conn_) conn_->close();
}

bool FrmZipcode::hasConnection() const
{
    return conn_ && conn_->isOpen();
}

bool FrmZipcode::Connect() { return ensureConnection(); }

bool FrmZipcode::ensureConnection()
{
    if (hasConnection()) return true;
    const QString path = DatabasePath();
    if (!QFile::exists(path)) {
        seam::messages().show(QStringLiteral("우편번호 DB를 찾을 수 없습니다.\r\n") + path, AppTitle(),
                              seam::kOkOnly | seam::kExclamation);
        return false;
    }
    conn_ = std::make_unique<SqliteDb>();
    if (!AdoConnect(*conn_, path, QString())) {
        conn_.reset();
        return false;
    }
    return true;
}

void FrmZipcode::Load()
{
    // The window is shared by every lookup of the run: each one starts with
    // an empty search box, as a freshly loaded window would.
    txtInput_->clear();
    spList_->setRowCount(0);
    post_.clear();
    addr_.clear();
}

void FrmZipcode::Unload()
{
    CloseAdoObject(rs_);
}

void FrmZipcode::RefreshSheet()
{
    // The query's own fault box comes after the wait.
    WhileWaiting([this] { fillSheet(); });
}

void FrmZipcode::fillSheet()
{
    // Emptied first, so after a failed query the grid shows no rows of the previous search, and
    // InitForm reads that as nothing found.
    spList_->setRowCount(0);
    const QString text = txtInput_->text();
    QString sql = QStringLiteral("SELECT ZIPCODE, SIDO, GUGUN, DONG, BUNJI FROM Post");
    SqlParams params;
    if (!text.isEmpty()) {
        // "123-456" becomes 123456 and must match a whole code; "역삼" is looked up as the beginning
        // of DONG with 역삼%. An empty box adds no WHERE and lists the whole table. The text travels
        // as a parameter, so a quote in it does not end the SQL string.
        QString digits = text;
        digits.remove(QLatin1Char('-'));
        if (digitsOnly(digits)) {
            // Codes are compared without their dashes on both sides.
            sql += QStringLiteral(" WHERE replace(ZIPCODE, '-', '') = ?");
            params << digits;
        } else {
            sql += QStringLiteral(" WHERE DONG LIKE ?");
            params << text + QLatin1Char('%');
        }
    }
    sql += QStringLiteral(" ORDER BY ZIPCODE;");
    const bool ok = ensureConnection() && AdoOpenRecordset(*conn_, rs_, sql, params);
    if (ok) {
        const auto& rows = rs_.rows();
        spList_->setRowCount(int(rows.size()));
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < 5; ++c)
                spList_->setItem(r, c, new QTableWidgetItem(rows[r].value(c).toString()));
        if (!rows.isEmpty()) spList_->setCurrentCell(0, 0);
    }
}

eZipResult FrmZipcode::InitForm(const QString& sData)
{
    if (sData.isEmpty()) return zrList;
    txtInput_->setText(sData);
    RefreshSheet();
    const int n = spList_->rowCount();
    // A single hit is taken without showing the window; with two or more, zrList leaves the choice
    // to the user.
    if (n == 1) {
        if (SelectZipRow(1)) return zrChosen;
        info(QStringLiteral("데이터에 문제가 있어 우편번호를 찾을 수 없습니다."));
        return zrNone;
    }
    return n >= 2 ? zrList : zrNone;
}

bool FrmZipcode::SelectZipRow(int nRow)
{
    if (nRow <= 0 || nRow > spList_->rowCount()) return false;
    auto cell = [this, nRow](int col) {
        const QTableWidgetItem* it = spList_->item(nRow - 1, col - 1);
        return it ? it->text() : QString();
    };
    QString zip = cell(1);
    if (zip.isEmpty()) return false;
    // Six characters without a dash get one, 135080 becoming 135-080; other lengths, such as
    // 135-080 itself with seven, stay as stored.
    if (zip.size() == 6) zip = zip.left(3) + QLatin1Char('-') + zip.right(3);
    post_ = zip;
    // BUNJI, the fifth column, is shown in the grid but left out of the address.
    addr_ = cell(2) + QLatin1Char(' ') + cell(3) + QLatin1Char(' ') + cell(4);
    return true;
}

void FrmZipcode::SearchZip()
{
    if (txtInput_->text().isEmpty()) {
        info(QStringLiteral("검색어를 입력하세요."));
        return;
    }
    RefreshSheet();
    if (spList_->rowCount() > 0) {
        spList_->setFocus();
    } else {
        info(QStringLiteral("'") + txtInput_->text() + QStringLiteral("' 를 찾을 수 없습니다."));
        txtInput_->setFocus();
    }
}

void FrmZipcode::btnSel_Click()
{
    // currentRow is 0-based and -1 when there is none, so + 1 gives the 1-based row or 0, which
    // SelectZipRow refuses.
    const int row = spList_->currentRow() + 1;
    if (SelectZipRow(row))
        accept();
    else
        info(QStringLiteral("리스트에서 선택하세요."));
}

void FrmZipcode::btnDBUpdate_Click()
{
    if (seam::messages().show(QStringLiteral("정말 최신 우편번호를 다운로드 하시겠습니까?"), AppTitle(),
                              seam::kYesNo | seam::kQuestion | seam::kDefaultButton2)
        != seam::kResYes)
        return;
    // The database is closed before the download because Windows can refuse to overwrite a file
    // that is still open; ensureConnection opens it again at the next search.
    CloseAdoObject(rs_);
    if (conn_) {
        conn_->close();
        conn_.reset();
    }
    InstallSettings st;
    InstallSettings::load(ProgramFolder::path(), &st);
    QString base = st.downloadBase.trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    if (base.isEmpty())
        info(QStringLiteral("다운로드 주소가 설정되지 않았습니다."));
    else
        OpenURL(base + QStringLiteral("/download/zipcode/adozip/dbPost.zip"));
    // Closes the window without a choice, also when no download address is set; post_ is still
    // empty from Load, so FindZipcode returns false.
    reject();
}

void FrmZipcode::keyPressEvent(QKeyEvent* e)
{
    if (zn::FormKey(e) == Qt::Key_F5) {
        SearchZip();
        return;
    }
    if (zn::FormKey(e) == Qt::Key_F3) {
        txtInput_->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool FrmZipcode::eventFilter(QObject* o, QEvent* e)
{
    // FocusIn only selects the old text, so that typing replaces it, and is then passed on. Enter
    // is swallowed with true in both controls; in the list it does nothing without a current row,
    // instead of bringing up the message of btnSel_Click.
    if (o == txtInput_ && e->type() == QEvent::FocusIn) {
        txtInput_->selectAll();
    } else if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if (o == txtInput_ && enter) {
            SearchZip();
            return true;
        }
        if (o == spList_ && enter) {
            if (spList_->currentRow() >= 0) btnSel_Click();
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void FrmZipcode::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (spList_->rowCount() > 0)
        spList_->setFocus();
    else
        txtInput_->setFocus();
}

namespace {
// QPointer turns null by itself if the window is deleted elsewhere, for instance together with an
// owner it was parented to, and ZipcodeForm then makes a new one.
QPointer<FrmZipcode>& zipForm()
{
    static QPointer<FrmZipcode> f;
    return f;
}
}  // namespace

FrmZipcode* ZipcodeForm()
{
    if (!zipForm()) {
        zipForm() = new FrmZipcode();
        // Registered once even if the window is made several times. Qt runs the routine while the
        // application object is being destroyed, and a widget must not outlive that object.
        static bool registered = false;
        if (!registered) {
            qAddPostRoutine(ReleaseZipcodeForm);
            registered = true;
        }
    }
    return zipForm();
}

void ReleaseZipcodeForm()
{
    delete zipForm().data();
    zipForm().clear();
}

bool FindZipcode(const QString& sWord, QString& sZip, QString& sAddr)
{
    QWidget* owner = QApplication::activeWindow();
    // Must be read before ZipcodeForm creates the window: a new one has just tried to connect in
    // its constructor, while an existing one gets another try through Connect.
    const bool made = !zipForm();
    FrmZipcode* f = ZipcodeForm();
    // Without the zip-code file the missing-file message is all: no empty
    // window and no second "not found" box. A new window has already told.
    if (!f->hasConnection() && (made || !f->Connect())) return false;
    f->Load();
    const eZipResult r = f->InitForm(sWord);
    bool result = false;
    if (r == zrNone) {
        ShowInfoMsg(QStringLiteral("해당 주소를 찾을 수 없습니다."));
    } else {
        if (r == zrList) {
            if (owner && owner != f) {
                // setParent without flags would turn the dialog into a plain child widget, so its
                // flags are passed again.
                f->setParent(owner, f->windowFlags());
                zn::MovePopup(f, owner->geometry().center() - f->rect().center());
            }
            seam::modal().exec(f);
        }
        // Load emptied Post, so after Esc or Close it is still empty, and sZip and sAddr keep the
        // caller's values.
        if (!f->Post().isEmpty()) {
            sZip = f->Post();
            sAddr = f->Addr();
            result = true;
        }
    }
    f->Unload();
    // The owner must not keep the shared window as its child, or it would delete it when
    // destroyed.
    f->setParent(nullptr, f->windowFlags());
    return result;
}

// txtZip and txtAddr must not be null; ctlNext may be. Without a result both fields stay as they
// are and the focus returns to the zip code.
void SearchZipcode(ZnText* txtZip, ZnText* txtAddr, QWidget* ctlNext)
{
    QString zip;
    QString addr;
    if (FindZipcode(txtZip->Text(), zip, addr)) {
        txtZip->SetText(zip);
        txtAddr->SetText(addr);
        if (ctlNext) ctlNext->setFocus(Qt::OtherFocusReason);
    } else {
        txtZip->setFocus(Qt::OtherFocusReason);
    }
}
