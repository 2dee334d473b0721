#pragma once
// A window holding one control between two edits, for keystroke tests of the
// controls (leaving, Tab and Enter order, typing).

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

struct Form {
    QWidget w;
    QLineEdit* before;
    QLineEdit* after;
    explicit Form(QWidget* ctl)
    {
        auto* lay = new QVBoxLayout(&w);
        before = new QLineEdit(&w);
        lay->addWidget(before);
        lay->addWidget(ctl);
        after = new QLineEdit(&w);
        lay->addWidget(after);
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
    }
};
