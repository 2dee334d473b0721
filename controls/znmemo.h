// The memo (multi-line) box: a plain-text editor that keeps line breaks and
// tabs but no other control characters, however the text comes in.
#pragma once

#include <QPlainTextEdit>

class ZnMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ZnMemo(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
};
