// Registers the statistics screens (the 종합보고서 menu) with the form registry.
#pragma once

void RegisterStatisticsForms();
