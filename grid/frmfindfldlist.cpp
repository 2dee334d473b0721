/*
 * Lets the user tick the fields to search and pick a match mode for each, then builds the matching
 * SQL condition. Fields are known by their list row: lstFindFld, fields_ and modes_ run in
 * parallel, and the row number is also part of the settings key. The owner sets the parent name
 * and adds the fields before it applies defaults and calls ReadSetting(), because keys and row
 * checks depend on both. Ticks and modes are saved as they change, and GetSQL() reads the current
 * state.
 */
#include "frmfindfldlist.h"

#include "appglobals.h"
#include "matchmodecombo.h"
#include "programfolder.h"
#include "search.h"
#include "textutil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSection = QStringLiteral("Config");
}

FrmFindFldList::FrmFindFldList(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFindFldList"));
    setWindowTitle(QStringLiteral("검색범위 선택"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(2535 / 15, 3495 / 15);
    chkAll = new QCheckBox(QStringLiteral("전체(&A)"), this);
    btnClose = new QPushButton(QStringLiteral("닫기 &C"), this);
    lstFindFld = new QListWidget(this);
    cmbFindOP = new QComboBox(this);
    cmbFindOP->setToolTip(QStringLiteral("검색연산(Ctrl+F3)"));
    FillMatchModeCombo(cmbFindOP, 0);
    auto* top = new QHBoxLayout;
    top->addWidget(chkAll);
    top->addStretch();
    top->addWidget(btnClose);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(lstFindFld);
    lay->addWidget(cmbFindOP);
    connect(btnClose, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(lstFindFld, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        // itemChanged also fires for changes made by code, so ticks set while loading or while the
        // dialog is hidden are not written to the settings.
        if (filling_ || !userActive()) return;
        SettingsStore::SaveSetting(g_sAppName, kSection, key(lstFindFld->row(it)),
                                   it->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    });
    connect(lstFindFld, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { setCurrentField(lstFindFld->row(it)); });
    connect(cmbFindOP, &QComboBox::activated, this, [this](int i) { chooseMode(i); });
    // clicked comes from the user and not from setChecked(), so ReadSetting() can set this box
    // without ticking every field.
    connect(chkAll, &QCheckBox::clicked, this, [this](bool on) {
        for (int i = 0; i < lstFindFld->count(); ++i) setFieldTicked(i, on);
    });
}

// The order of these calls decides the settings keys; a field put in between would take over the
// stored values of the one after it.
void FrmFindFldList::AddFItem(const QString& caption, const QString& FieldName, const QString& opsql)
{
    filling_ = true;
    auto* it = new QListWidgetItem(caption, lstFindFld);
    it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
    it->setCheckState(Qt::Unchecked);
    fields_ << FieldName;
    modes_ << opsql;
    filling_ = false;
}

void FrmFindFldList::SelDefFItem(int index)
{
    if (index < 0 || index >= lstFindFld->count()) return;
    // A stored "0" is not empty, so a field the user has unticked stays unticked in spite of the
    // default.
    if (!SettingsStore::GetSetting(g_sAppName, kSection, key(index)).isEmpty()) return;
    filling_ = true;
    lstFindFld->item(index)->setCheckState(Qt::Checked);
    filling_ = false;
}

void FrmFindFldList::ReadSetting()
{
    filling_ = true;
    bool all = true;
    for (int i = 0; i < lstFindFld->count(); ++i) {
        if (SettingsStore::GetSetting(g_sAppName, kSection, key(i), QStringLiteral("0")) == QLatin1String("1"))
            lstFindFld->item(i)->setCheckState(Qt::Checked);
        const QString op = SettingsStore::GetSetting(g_sAppName, kSection, key(i) + QStringLiteral("_OP"));
        // Without a stored mode the one given to AddFItem() stays.
        if (!op.isEmpty()) modes_[i] = op;
        // Counts ticks already set by SelDefFItem(), so defaults must be applied before this call
        // for chkAll to reflect them.
        all = all && lstFindFld->item(i)->checkState() == Qt::Checked;
    }
    chkAll->setChecked(all);
    filling_ = false;
}

bool FrmFindFldList::fieldTicked(int i) const
{
    return i >= 0 && i < lstFindFld->count() && lstFindFld->item(i)->checkState() == Qt::Checked;
}

int FrmFindFldList::SelCount() const
{
    int n = 0;
    for (int i = 0; i < lstFindFld->count(); ++i) n += fieldTicked(i) ? 1 : 0;
    return n;
}

// The result has no outer parentheses, so a caller that joins it to other conditions with AND must
// add them.
QString FrmFindFldList::GetSQL(const QString& sFindWd, SqlParams& params) const
{
    QString out;
    for (int i = 0; i < lstFindFld->count(); ++i) {
        if (!fieldTicked(i)) continue;
        if (!out.isEmpty()) out += QStringLiteral(" OR ");
        // Starts again from the typed word for each field, so a telephone form made for one field
        // does not reach the next.
        QString word = sFindWd;
        const QString f = fields_[i].toLower();
        // Telephone fields are recognised by their column name. A word under 5 characters is
        // searched as typed, as is one whose formatted form comes out shorter than that.
        if ((f.contains(QStringLiteral("hpno")) || f.contains(QStringLiteral("telno"))) && sFindWd.size() >= 5) {
            const QString tel = FormatTelNoEx(sFindWd);
            if (tel.size() >= 5) word = tel;
        }
        out += MakeSearchCond(fields_[i], word, modes_[i], params);
    }
    return out;
}

void FrmFindFldList::setFieldTicked(int i, bool on)
{
    if (i < 0 || i >= lstFindFld->count()) return;
    QListWidgetItem* it = lstFindFld->item(i);
    if ((it->checkState() == Qt::Checked) == on) {
        // With no change of state there is no itemChanged, so the value is saved here. A field
        // ticked only by default thus gets its "1" stored when the user chooses all.
        if (userActive())
            SettingsStore::SaveSetting(g_sAppName, kSection, key(i), on ? QStringLiteral("1") : QStringLiteral("0"));
        return;
    }
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);   // itemChanged saves it
}

void FrmFindFldList::setCurrentField(int i)
{
    current_ = i;
    lstFindFld->setCurrentRow(i);
    syncCombo();
}

void FrmFindFldList::syncCombo()
{
    if (current_ < 0 || current_ >= modes_.size()) return;
    for (int k = 0; k < cmbFindOP->count(); ++k) {
        // A mode is the first three characters of the combo text, trimmed; chooseMode() cuts it
        // the same way, and the two must agree. If nothing matches, the combo keeps its entry.
        if (cmbFindOP->itemText(k).left(3).trimmed() == modes_[current_]) {
            settingCombo_ = true;
            cmbFindOP->setCurrentIndex(k);
            settingCombo_ = false;
            return;
        }
    }
}

void FrmFindFldList::chooseMode(int comboIndex)
{
    if (settingCombo_ || current_ < 0 || current_ >= modes_.size()) return;
    const QString mode = cmbFindOP->itemText(comboIndex).left(3).trimmed();
    cmbFindOP->setCurrentIndex(comboIndex);
    modes_[current_] = mode;
    // Unlike the ticks, a mode is saved even while the dialog is hidden.
    SettingsStore::SaveSetting(g_sAppName, kSection, key(current_) + QStringLiteral("_OP"), mode);
}

void FrmFindFldList::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    syncCombo();
}

void FrmFindFldList::changeEvent(QEvent* e)
{
    QDialog::changeEvent(e);
    // ActivationChange comes on losing the focus as well; only the gain needs the combo brought in
    // line.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) syncCombo();
}
