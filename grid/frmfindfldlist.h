// "검색범위 선택": the fields a picker's search word is looked for in, with a
// match mode per field, remembered per picker in the settings store.
#pragma once

#include "sqlitedb.h"

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;

class FrmFindFldList : public QDialog {
    Q_OBJECT
public:
    explicit FrmFindFldList(QWidget* parent = nullptr);

    void AddFItem(const QString& caption, const QString& FieldName, const QString& opsql);
    void SelDefFItem(int index);
    void SetParentName(const QString& name) { parentName_ = name; }
    void ReadSetting();
    int SelCount() const;
    // The condition over the ticked fields, joined by " OR "; the word goes
    // into params (one value per compared column). Empty when none is ticked.
    QString GetSQL(const QString& sFindWd, SqlParams& params) const;

    int fieldCount() const { return int(fields_.size()); }
    QString fieldMode(int i) const { return modes_.value(i); }
    bool fieldTicked(int i) const;
    void setFieldTicked(int i, bool on);   // as the user does it (saved at once)
    void setCurrentField(int i);           // as a click on the field does
    void chooseMode(int comboIndex);       // as a choice in the combo does

    QCheckBox* chkAll;
    QPushButton* btnClose;
    QListWidget* lstFindFld;
    QComboBox* cmbFindOP;

protected:
    void showEvent(QShowEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QString key(int i) const { return parentName_ + QLatin1Char('_') + QString::number(i); }
    void syncCombo();
    bool userActive() const { return isVisible(); }
    QString parentName_;
    QStringList fields_, modes_;
    int current_ = -1;
    bool settingCombo_ = false;
    bool filling_ = false;
};
