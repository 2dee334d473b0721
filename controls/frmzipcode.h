// The zip-code search window over the separate zip-code database
// dbs/dbPost.mdb (table Post, read only, no password), and the lookups that
// fill a zip code and an address through it.
#pragma once

#include "sqlitedb.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTableWidget;
class QLabel;
class ZnText;

enum eZipResult : quint8 { zrNone = 0, zrChosen = 1, zrList = 2 };

class FrmZipcode : public QDialog {
    Q_OBJECT
public:
    explicit FrmZipcode(QWidget* parent = nullptr);
    ~FrmZipcode() override;

    // Loading for one lookup: empty grid, Post and Addr empty.
    void Load();
    eZipResult InitForm(const QString& sData);
    QString Post() const { return post_; }
    QString Addr() const { return addr_; }
    // Searches for the text of txtInput and fills the grid.
    void RefreshSheet();
    void fillSheet();
    // Closing after a lookup: the search result is released; the connection stays.
    void Unload();
    bool hasConnection() const;
    // Opens the zip-code database unless it is open; false after the
    // missing-file or connection message.
    bool Connect();

    // Handlers as the window's controls call them.
    void SearchZip();
    bool SelectZipRow(int nRow);  // 1-based; 0 = no row
    void btnSel_Click();
    void btnDBUpdate_Click();

    QLineEdit* txtInput() const { return txtInput_; }
    QTableWidget* spList() const { return spList_; }
    QPushButton* btnSel() const { return btnSel_; }
    QPushButton* btnClose() const { return btnClose_; }
    QPushButton* btnDBUpdate() const { return btnDBUpdate_; }

    // DBS/dbPost.mdb in the program folder (the old dbs/dbPost.mdb when only
    // that one exists).
    static QString DatabasePath();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // Opens the zip-code database when there is no open connection (at the
    // first lookup, and again after a download or a missing file).
    bool ensureConnection();
    std::unique_ptr<SqliteDb> conn_;
    Recordset rs_;
    QString post_;
    QString addr_;
    QLineEdit* txtInput_;
    QTableWidget* spList_;
    QPushButton* btnSel_;
    QPushButton* btnClose_;
    QPushButton* btnDBUpdate_;
};

// The one search window of the run (created at the first lookup).
FrmZipcode* ZipcodeForm();
// Destroys it, closing the zip-code connection (end of the run).
void ReleaseZipcodeForm();

bool FindZipcode(const QString& sWord, QString& sZip, QString& sAddr);
void SearchZipcode(ZnText* txtZip, ZnText* txtAddr, QWidget* ctlNext);
