// Finishing a file written through QSaveFile so that a write cut short is
// never taken for a whole file.
#pragma once

class QSaveFile;

// Flushes the buffered tail, syncs the file to the disk and only then renames
// it into place; false, with the file left unrenamed (dropped when the
// QSaveFile goes), when any step fails. QSaveFile::commit() alone renames a
// file whose last buffered bytes failed to go out at close (a disk that fills
// up at the end), so every QSaveFile of the program ends here. *savedErrno:
// the system's error number of the failing step (0 when none was given).
bool CommitWholeFile(QSaveFile& file, int* savedErrno = nullptr);
