#pragma once
// The measuring state: the last converted position and the early/latewood phase. main creates
// one; the main window, the project window and the measuring cycle share it.
struct TMeasuringState {
  long double CurrentValue = 0;  // hundredths of a millimetre
  bool DensityMode = false;      // the series last made current is an early/latewood series
  bool EarlywoodNext = true;     // the next early/latewood trigger starts a new ring
};
