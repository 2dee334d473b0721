// The standard modal boxes every screen uses (through the message seam).
#pragma once

#include "sqlitedb.h"

#include <QString>

void ShowInfoMsg(const QString& sMsg, const QString& sTitle = {});
void ShowWarnMsg(const QString& sMsg, const QString& sTitle = {});
// Returns 6 (Yes) or 7 (No).
int AskYesNo(const QString& sMsg, const QString& sTitle = {}, bool bYesDefault = true);
// Returns 6, 7 or 2 (Cancel); nStyleAdd 0 / 256 / 512 picks the default button.
int AskYesNoCancel(const QString& sMsg, const QString& sTitle = {}, int nStyleAdd = 0);

// The error being handled by the caller (the program's current error state).
struct ErrState {
    int number = 0;
    QString description;
    bool engine = false;  // number is the engine's code
    QString file;         // the database file of an engine fault
    bool reading = false; // the failed statement only read
    bool saving = false;  // the failed statement was part of a save
    bool replaced = false; // the database file was replaced (DbError::replaced)
};
void SetLastError(int number, const QString& description);
void SetLastError(const DbError& e);
void ClearLastError();
ErrState LastError();
// An error recorded since ClearLastError(): a query that failed, whose box
// has said why, is told from one that found nothing.
bool LastErrorRecorded();
// Title "오류"; the text, then the number and the description of LastError()
// (its Korean cause in place of the engine's text, see DbFaultReason).
void ShowErrMsg(const QString& sMsg);

// The standard fault box of a procedure with an error trap:
// "Error <n> (<desc>) in procedure <proc> of <kind> <obj>", kind being
// "Module", "Form" or "User Control".
void ShowFaultBox(int number, const QString& description, const QString& procedure,
                  const QString& kind, const QString& object);
// A database fault from the engine that has a cause the user can act on
// (another PC saving, disk full, a write refused) shows a Korean message
// naming it instead of the engine's English text.
void ShowFaultBox(const DbError& e, const QString& procedure, const QString& kind,
                  const QString& object);
// The one mapping from an engine fault to its Korean cause: another PC
// saving (busy, locked; a read, a save, other work each in its words), disk
// full, a read or write fault (I/O), a write refused (read-only, or its
// journal cannot be made beside it; a database the program opened read-only
// says so), the file gone from its place (moved or deleted while open),
// the file replaced by another (a restore: start the program again), a
// damaged file (with the restore command), a value over its column's
// length (a CHECK). Faults of the file name it.
// Empty for other faults and for the program's own numbers.
QString DbFaultText(const DbError& e);
// The fault as a message names it: its Korean cause, else the engine's text.
QString DbFaultReason(const DbError& e);
// The fault's message tells the user that what was typed stays (another PC
// saving): a screen keeps the typing then, to be saved again.
bool DbFaultKeepsInput(const DbError& e);
// The same for the error being handled (LastError()).
bool LastErrorKeepsInput();
// The error being handled is the database's state, not the values written
// (another PC saving, disk full, I/O, a file or folder it cannot write): its
// box has said all of it, and a caller adds no second box of its own.
bool LastErrorIsDatabaseState();
// The box of a statement the database refused: the Korean cause, else
// "Error <n>: <description>".
void ShowDbErrorBox(const DbError& e);
