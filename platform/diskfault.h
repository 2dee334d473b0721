// What an open or read the disk itself failed is said as, for every command
// of the admin tool: the one place that turns such an errno into its cause.
#pragma once

#include <QString>

// The disk's cause of err at an open or read (an I/O fault, a disk gone, a
// network disk not answering); "" for an errno that is no fault of the disk.
QString DiskFaultCause(int err);

// head and the file's path, the disk's cause and that the file is not at
// fault, then to check the disk and run again; "" for an errno that is no
// fault of the disk.
QString DiskReadFaultText(const QString& head, const QString& path, int err);
