// Program-wide values that the foundation itself reads.
#pragma once

#include <QString>

// The settings application name: default title of the message boxes and the
// application of every setting of the program's own sections.
extern QString g_sAppName;

// The application's own title for boxes that name none ("인사관리").
QString AppTitle();
