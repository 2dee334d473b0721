// Installs printing and Excel export into the grid's hooks, so grid-level code
// (the right-click menu) reaches them without linking this library.
#pragma once

void RegisterPrintHooks();
