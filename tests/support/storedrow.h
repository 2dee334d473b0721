// A record dialog saved over a stored row: one field changed as the user
// would change it, then every column held against what was stored.
#pragma once

#include "dbfixture.h"
#include "fakeseams.h"
#include "recorddialog.h"
#include "zndate.h"
#include "zntext.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QtTest>

namespace storedrow {

// Puts a value into the field of the column as the user would: typed into a
// text box, its digits typed into a date box, the list item whose text is
// the value or begins with it and a blank chosen, a memo's text replaced.
// False when the field or the item is not there.
inline bool change(RecordDialog& dlg, const QString& column, const QString& value)
{
    for (const RecordField& f : dlg.Fields()) {
        if (f.column != column) continue;
        if (auto* t = qobject_cast<ZnText*>(f.control)) {
            t->SetText(value);
            return true;
        }
        if (auto* d = qobject_cast<ZnDate*>(f.control)) {
            QTest::keyClicks(d->meDate(), value);
            return true;
        }
        if (auto* c = qobject_cast<QComboBox*>(f.control)) {
            for (int i = 0; i < c->count(); ++i) {
                const QString item = c->itemText(i);
                if (item == value || item.startsWith(value + QLatin1Char(' '))) {
                    c->setCurrentIndex(i);
                    return true;
                }
            }
            return false;
        }
        if (auto* m = qobject_cast<QPlainTextEdit*>(f.control)) {
            m->setPlainText(value);
            return true;
        }
        return false;
    }
    return false;
}

// Opens the record of key in dlg for editing, changes the column's field to
// value and saves: no box is shown, no other column of the row (table, where,
// params) changed, and the column holds saved (as quote() gives it).
inline void checkOneChangeSaved(RecordDialog& dlg, const fake::Messages& messages, const QString& table,
                                const QString& where, const SqlParams& params, const QString& key,
                                const QString& column, const QString& value, const QString& saved)
{
    const auto before = dbfix::row(table, where, params);
    QVERIFY(dlg.SetFormMode(fmEdit, nullptr, key));
    QVERIFY(!dlg.LoadFailed());
    QVERIFY(change(dlg, column, value));
    QVERIFY(dlg.btnSave_Click());
    QVERIFY(messages.shown.isEmpty());
    const auto after = dbfix::row(table, where, params);
    QCOMPARE(dbfix::changedColumns(before, after, {column}), QStringList());
    QCOMPARE(after.value(column), saved);
}

}  // namespace storedrow
