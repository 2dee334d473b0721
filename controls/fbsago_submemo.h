// "메모": edits one long text in a large box; the caller copies the text in,
// runs it modally and takes the text back only when m_bOK is set (확인).
#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class FBSaGo_subMemo : public QDialog {
    Q_OBJECT
public:
    explicit FBSaGo_subMemo(QWidget* parent = nullptr);

    QPlainTextEdit* txtMemo = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    bool m_bOK = false;
    // The caller's column length in characters (0: none); longer text is cut as typed.
    void SetMaxLength(int n);

private:
    int maxLength_ = 0;
};
