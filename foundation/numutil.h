// Rounding of amounts and quantities to a number of decimals (negative
// decimals round to tens, hundreds...). Floating-point noise is removed by
// reading the scaled value at 15 significant digits before truncating.
#pragma once

// Half away from zero: RoundOff(2.5, 0) = 3, RoundOff(-2.5, 0) = -3, RoundOff(1.005, 2) = 1.01.
double RoundOff(double value, double decimals);
// Away from zero from a tenth of the last unit on: RoundUp(1.1, 0) = 2, RoundUp(1.05, 0) = 1.
double RoundUp(double value, double decimals);
// Toward zero: RoundDown(2.675, 2) = 2.67, RoundDown(-1.9, 0) = -1.
double RoundDown(double value, double decimals);
