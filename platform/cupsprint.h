// The print system of the desktop: CUPS, asked through its client library.
#pragma once

#include "seams.h"

namespace seam {

// The one production print system (bound by bindProduction).
IPrintSystem& CupsPrintSystem();

}  // namespace seam
