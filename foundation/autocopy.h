// The copy of the database file made before a schema upgrade changes it.
#pragma once

#include <QString>

// Folder below which the copies land: OVSoft/OldDB at the "drive root" of
// the program folder, which on this platform is the program folder's parent.
QString OldDBFolder();

// Copies the database file into a new time-stamped folder below OldDBFolder().
// True when the copy was made; false after telling the user.
bool AutoCopyOldVerDB(const QString& sDBFile);
