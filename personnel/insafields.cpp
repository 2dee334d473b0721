/*
 * Creates the numbered text, date and combo boxes, each named by a fixed prefix and its index, so
 * index 3 gives htField_3, hdField_3 or cmbField_3. The parent is handed to the constructor;
 * filling and placing the boxes is left to the caller.
 */
#include "insafields.h"

#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QFont>

ZnText* NewInsaText(QWidget* parent, int i)
{
    auto* t = new ZnText(parent);
    t->setObjectName(QStringLiteral("htField_") + QString::number(i));
    t->SetIMEMode(10);
    t->SetFont(QFont(QStringLiteral("굴림"), 9));
    return t;
}

ZnDate* NewInsaDate(QWidget* parent, int i)
{
    auto* d = new ZnDate(parent);
    d->setObjectName(QStringLiteral("hdField_") + QString::number(i));
    d->SetAllowEmpty(true);
    d->SetFont(QFont(QStringLiteral("굴림체"), 9.75));
    return d;
}

QComboBox* NewInsaCombo(QWidget* parent, int i)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("cmbField_") + QString::number(i));
    return c;
}
