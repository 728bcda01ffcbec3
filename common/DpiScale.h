#pragma once
// Window positions, sizes and font heights are designed for a screen of 96
// dots per inch; on any other screen they are multiplied by its DPI / 96, so
// that a window keeps its proportions and its text stays sharp.

namespace devudo {

constexpr int kDesignDpi = 96;

// value * dpi / 96 to the nearest integer, halves away from zero (as the
// system's MulDiv rounds). Font heights in pixels are negative and stay so.
// A dpi of 0 or below (a screen that did not answer) leaves the value as is.
int ScaleToDpi(int value, int dpi);

// The outer extent of a window whose outer extent at 96 DPI is designOuter:
// its client part (designOuter less the frame it has at 96 DPI) is scaled and
// the frame it has at this dpi is added back. At 96 DPI it is designOuter.
int ScaledOuterExtent(int designOuter, int frameAtDesignDpi, int frameAtDpi, int dpi);

}  // namespace devudo
