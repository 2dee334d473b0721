// The memo (multi-line) box: a plain-text editor that keeps line breaks and
// tabs but no other control characters, however the text comes in.
#pragma once

#include <QPlainTextEdit>

namespace zn {
// A drag of text out of the memo box ends with its drop, however fast the
// mouse left the box: the box's scrolling after the mouse (while it is
// outside) would otherwise start a second drag with no button held, one
// that nothing ends.
void EndDragsWithDrop(QPlainTextEdit* memo);
}  // namespace zn

class ZnMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit ZnMemo(QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
};
