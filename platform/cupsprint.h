// The print system of the desktop: CUPS, asked through its client library.
#pragma once

#include "seams.h"

namespace seam {

// How long the print service may keep the program waiting without a word (an
// answer, or room for the job's next bytes) before it counts as not
// answering: CUPS's own default connection waits minutes on a frozen
// scheduler.
inline constexpr int kPrintServiceAnswerMs = 2500;

// The one production print system (bound by bindProduction).
IPrintSystem& CupsPrintSystem();

}  // namespace seam
