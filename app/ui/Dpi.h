#pragma once
// The screen's DPI and the design's pixels turned into the screen's. The
// program declares itself DPI-aware for the whole system (not per monitor):
// it is laid out once, at start, for the DPI of the main display.
#include <windows.h>

#include "common/DpiScale.h"

namespace devudo {

// Dots per inch of the main display, asked once per process.
int ScreenDpi();
// A design length (pixels at 96 DPI) in the screen's pixels.
inline int Scaled(int designPixels) { return ScaleToDpi(designPixels, ScreenDpi()); }

// The outer size of a window with this style whose outer size at 96 DPI is
// designWidth x designHeight: its client area scales, its frame is the
// system's for the screen's DPI.
SIZE ScaledWindowSize(int designWidth, int designHeight, DWORD style, DWORD exStyle);

}  // namespace devudo
