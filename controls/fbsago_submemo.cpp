/*
 * Shows one plain text in a large box with confirm and cancel buttons and keeps it within an
 * optional length. Text goes in and out through txtMemo, and m_bOK tells the caller how the dialog
 * ended. The limit is applied both when it is set and on every later change.
 */
#include "fbsago_submemo.h"

#include "formsetup.h"
#include "znmemo.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

FBSaGo_subMemo::FBSaGo_subMemo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FBSaGo_subMemo"));
    setWindowTitle(QStringLiteral("메모"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    StyleForm(this, true, false);
    txtMemo = new ZnMemo(this);
    txtMemo->setObjectName(QStringLiteral("txtMemo"));
    txtMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    btnOK = new QPushButton(QStringLiteral("확인 &O"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("취소 &C"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // Buttons in a QDialog are auto-default unless told otherwise, and Enter could then press one.
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        // Set before accept() ends the modal run. Nothing here clears it again.
        m_bOK = true;
        accept();
    });
    // Cancel and the close box leave m_bOK unset; the window only hides, so
    // the caller can still read it.
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(txtMemo, &QPlainTextEdit::textChanged, this, [this] {
        if (maxLength_ <= 0) return;
        const QString t = txtMemo->toPlainText();
        if (t.size() <= maxLength_) return;
        // This fires textChanged again; the second pass finds the length within the limit and
        // returns. It also puts the cursor at the start, hence the move to the end.
        txtMemo->setPlainText(t.left(maxLength_));
        txtMemo->moveCursor(QTextCursor::End);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    auto* main = new QVBoxLayout(this);
    main->addWidget(txtMemo, 1);
    main->addLayout(buttons);
    // 4635 x 5000 twips at least; designed 7815 wide.
    setMinimumSize(309, 333);
    resize(521, 333);
}

void FBSaGo_subMemo::SetMaxLength(int n)
{
    maxLength_ = n;
    // A text brought in longer than the column is cut at once.
    if (n > 0 && txtMemo->toPlainText().size() > n) txtMemo->setPlainText(txtMemo->toPlainText().left(n));
}
