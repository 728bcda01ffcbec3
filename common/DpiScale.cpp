/*
 * Scales 96-DPI design values to a screen's DPI in 64-bit integers, rounding halves away from
 * zero.
 */
#include "common/DpiScale.h"

#include <cstdint>
#include <cstdlib>

namespace devudo {

int ScaleToDpi(int value, int dpi) {
    if (dpi <= 0 || dpi == kDesignDpi) return value;
    // 10 at 144 DPI: (1440 + 48) / 96 = 15.
    const int64_t magnitude = (std::llabs(static_cast<int64_t>(value)) * dpi + kDesignDpi / 2) / kDesignDpi;
    return static_cast<int>(value < 0 ? -magnitude : magnitude);
}

int ScaledOuterExtent(int designOuter, int frameAtDesignDpi, int frameAtDpi, int dpi) {
    return ScaleToDpi(designOuter - frameAtDesignDpi, dpi) + frameAtDpi;
}

}  // namespace devudo
