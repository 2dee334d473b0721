#include "pickerbase.h"

#include "appglobals.h"
#include "formhelpers.h"
#include "msgbox.h"
#include "mdbfunc.h"
#include "popnotice.h"
#include "programfolder.h"
#include "search.h"
#include "seams.h"
#include "spreadservices.h"
#include "textutil.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kConfig = QStringLiteral("Config");
}

// ---- search fields -----------------------------------------------------------

QString PickerSearchFields::key(int i) const { return parent_ + QLatin1Char('_') + QString::number(i); }

void PickerSearchFields::AddFItem(const QString& caption, const QString& fieldName, const QString& opsql)
{
    captions_ << caption;
    fields_ << fieldName;
    modes_ << opsql;
    ticked_ << false;
}

void PickerSearchFields::SelDefFItem(int index)
{
    if (index < 0 || index >= count()) return;
    if (SettingsStore::GetSetting(g_sAppName, kConfig, key(index)).isEmpty()) ticked_[index] = true;
}

void PickerSearchFields::ReadSetting()
{
    for (int i = 0; i < count(); ++i) {
        if (SettingsStore::GetSetting(g_sAppName, kConfig, key(i), QStringLiteral("0")) == QLatin1String("1"))
            ticked_[i] = true;
        const QString op = SettingsStore::GetSetting(g_sAppName, kConfig, key(i) + QStringLiteral("_OP"));
        if (!op.isEmpty()) modes_[i] = op;
    }
}

int PickerSearchFields::SelCount() const { return int(std::count(ticked_.begin(), ticked_.end(), true)); }

QString PickerSearchFields::GetSQL(const QString& sFindWd, SqlParams& params) const
{
    QString sql;
    for (int i = 0; i < count(); ++i) {
        if (!ticked_[i]) continue;
        if (!sql.isEmpty()) sql += QStringLiteral(" OR ");
        QString word = sFindWd;
        const QString lower = fields_[i].toLower();
        if ((lower.contains(QLatin1String("hpno")) || lower.contains(QLatin1String("telno"))) && sFindWd.size() >= 5) {
            const QString tel = FormatTelNoEx(sFindWd);
            if (tel.size() >= 5) word = tel;
        }
        sql += MakeSearchCond(fields_[i], word, modes_[i], params);
    }
    return sql;
}

void PickerSearchFields::SetTicked(int index, bool on)
{
    if (index < 0 || index >= count()) return;
    ticked_[index] = on;
    SettingsStore::SaveSetting(g_sAppName, kConfig, key(index), on ? QStringLiteral("1") : QStringLiteral("0"));
}

void PickerSearchFields::SetMode(int index, const QString& mode)
{
    if (index < 0 || index >= count()) return;
    modes_[index] = mode;
    SettingsStore::SaveSetting(g_sAppName, kConfig, key(index) + QStringLiteral("_OP"), mode);
}

// ---- picker ---------------------------------------------------------------------

PickerBase::PickerBase(const QString& formName, const QString& caption, QWidget* parent) : QDialog(parent)
{
    setObjectName(formName);
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    fields_.SetParentName(formName);

    txtinput = new QLineEdit(this);
    txtinput->setObjectName(QStringLiteral("txtinput"));
    txtinput->installEventFilter(this);
    btnShowFindFld = new QPushButton(QStringLiteral("..."), this);
    btnShowFindFld->setToolTip(QStringLiteral("단축키: Shift + F3"));
    btnSel = new QPushButton(QStringLiteral("선택 &S"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    for (QPushButton* b : {btnShowFindFld, btnSel, btnClose}) b->setAutoDefault(false);
    spList = new grid::SpreadGrid(this);
    spList->setObjectName(QStringLiteral("spList"));
    topRow = new QHBoxLayout;
    CommonSpreadDesign(spList, true, true, true, true, true);

    connect(btnShowFindFld, &QPushButton::clicked, this, &PickerBase::ShowFindFields);
    connect(btnSel, &QPushButton::clicked, this, &PickerBase::btnSel_Click);
    connect(btnClose, &QPushButton::clicked, this, [this] { reject(); });
    connect(spList, &grid::SpreadGrid::dblClick, this, [this](int, int row) {
        if (row > 0) btnSel_Click();
    });
    connect(spList, &grid::SpreadGrid::keyPress, this, [this](int* key) {
        if (*key == 13 && spList->activeRow() > 0) {
            *key = 0;
            btnSel_Click();
        }
    });
}

PickerBase::~PickerBase() = default;

void PickerBase::FinishLayout()
{
    topRow->addWidget(txtinput, 1);
    topRow->addWidget(btnShowFindFld);
    topRow->addWidget(btnSel);
    topRow->addWidget(btnClose);
    auto* main = new QVBoxLayout(this);
    main->addLayout(topRow);
    main->addWidget(spList, 1);
}

int PickerBase::FindRecords(const QString& sFWord, const QString& param)
{
    txtinput->setText(sFWord);
    ApplyParam(param);
    const int n = Refresh_Sheet();
    if (n == 1) m_sResult = ResultOfRow(1);
    if (n > 1 && m_bGridOutOfTabOnMany) spList->setFocusPolicy(Qt::ClickFocus);
    return n;
}

int PickerBase::Refresh_Sheet()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    spList->setRedraw(false);
    spList->setMaxRows(0);
    SqlParams condParams;
    QString cond;
    const QString word = txtinput->text();
    if (!word.isEmpty() && fields_.SelCount() > 0) cond = fields_.GetSQL(word, condParams);
    SqlParams params;
    const QString sql = BuildQuery(cond, condParams, params);
    Recordset rs;
    const int n = OpenRecordset(rs, sql, params);
    if (n > 0) {
        spList->setMaxRows(n);
        int row = 1;
        for (; !rs.eof(); rs.MoveNext(), ++row) FillRow(row, rs);
    }
    spList->setRedraw(true);
    if (spList->maxRows() > 0)
        spList->setActiveCell(m_nFirstCol, 1);
    else if (running_)
        ShowPopNotice(QStringLiteral("검색된 결과가 없습니다."), 500, 1, 0xFFFF00);
    QApplication::restoreOverrideCursor();
    return spList->maxRows();
}

void PickerBase::btnSel_Click()
{
    if (spList->maxRows() < 1 || spList->activeRow() < 1) {
        ShowInfoMsg(QStringLiteral("리스트에서 자료를 선택하세요."));
        return;
    }
    m_sResult = ResultOfRow(spList->activeRow());
    accept();
}

void PickerBase::SearchFromBox()
{
    running_ = true;
    if (Refresh_Sheet() > 0)
        spList->setFocus();
    else
        ShowInfoMsg(QStringLiteral("검색된 자료가 없습니다."));
}

void PickerBase::ShowFindFields()
{
    // The choice window: one tick per field and the match mode of the current one.
    QDialog dlg(this);
    dlg.setObjectName(QStringLiteral("FrmFindFldList"));
    dlg.setWindowTitle(QStringLiteral("검색범위 선택"));
    auto* chkAll = new QCheckBox(QStringLiteral("전체(&A)"), &dlg);
    auto* close = new QPushButton(QStringLiteral("닫기 &C"), &dlg);
    auto* list = new QListWidget(&dlg);
    list->setObjectName(QStringLiteral("lstFindFld"));
    auto* cmbFindOP = new QComboBox(&dlg);
    cmbFindOP->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    cmbFindOP->addItems(MatchModeItems());
    for (int i = 0; i < fields_.count(); ++i) {
        auto* item = new QListWidgetItem(fields_.caption(i), list);
        item->setCheckState(fields_.ticked(i) ? Qt::Checked : Qt::Unchecked);
    }
    chkAll->setChecked(fields_.count() > 0 && fields_.SelCount() == fields_.count());
    bool moving = false;
    connect(list, &QListWidget::itemChanged, &dlg, [this, list](QListWidgetItem* item) {
        fields_.SetTicked(list->row(item), item->checkState() == Qt::Checked);
    });
    connect(list, &QListWidget::currentRowChanged, &dlg, [this, cmbFindOP, &moving](int row) {
        moving = true;
        for (int i = 0; i < cmbFindOP->count(); ++i)
            if (MatchModeOf(cmbFindOP->itemText(i)) == fields_.mode(row)) cmbFindOP->setCurrentIndex(i);
        moving = false;
    });
    connect(cmbFindOP, &QComboBox::activated, &dlg, [this, list, cmbFindOP, &moving](int idx) {
        if (moving || list->currentRow() < 0) return;
        fields_.SetMode(list->currentRow(), MatchModeOf(cmbFindOP->itemText(idx)));
    });
    connect(chkAll, &QCheckBox::clicked, &dlg, [list](bool on) {
        for (int i = 0; i < list->count(); ++i) list->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(close, &QPushButton::clicked, &dlg, &QDialog::accept);
    auto* top = new QHBoxLayout;
    top->addWidget(chkAll);
    top->addStretch(1);
    top->addWidget(close);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addLayout(top);
    lay->addWidget(list, 1);
    lay->addWidget(cmbFindOP);
    dlg.resize(169, 233);
    MoveFormNearControl(&dlg, txtinput, ppLeft, ppBelow, 0, 0);
    seam::modal().exec(&dlg);
}

void PickerBase::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_F3) {
        if (e->modifiers() == Qt::ShiftModifier)
            ShowFindFields();
        else
            txtinput->setFocus();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool PickerBase::eventFilter(QObject* o, QEvent* e)
{
    if (o == txtinput && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SearchFromBox();
            return true;
        }
        if (k->key() == Qt::Key_Down || k->key() == Qt::Key_Up) {
            KeyToTab(k);
            return true;
        }
    }
    if (o == txtinput && e->type() == QEvent::FocusIn) txtinput->selectAll();
    return QDialog::eventFilter(o, e);
}

void PickerBase::closeEvent(QCloseEvent* e)
{
    // Closed by the close box: no choice; Result keeps what it had.
    QDialog::closeEvent(e);
}
