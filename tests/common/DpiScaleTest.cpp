/*
 * Checks the DPI scaling helpers. ScaleToDpi multiplies a design value by dpi over 96 and rounds
 * halves away from zero; a dpi of zero or below leaves the value as it is. ScaledOuterExtent
 * scales only the client part of a window size and adds the frame measured at the current dpi. On
 * Windows the results are also compared with MulDiv.
 */
#include "common/DpiScale.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

namespace devudo {
namespace {

TEST(DpiScale, ValuesScaleByDpiOver96RoundingHalvesAwayFromZero) {
    struct Case {
        int value, dpi, expected;
    } cases[] = {
        {546, 96, 546},   {0, 144, 0},      {546, 144, 819},  {73, 144, 110},   // 109.5 goes up
        {25, 144, 38},    {-11, 144, -17},  {-32, 144, -48},  {-11, 120, -14},  // -13.75
        {1, 144, 2},      {-1, 144, -2},    {13, 120, 16},    {75, 192, 150},
        {238, 168, 417},  {17, 144, 26},    {11, 72, 8},      {3, 48, 2},       // 1.5 goes up
        {530, 0, 530},    {530, -144, 530},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " at " << c.dpi);
        // For example, 73 at 144 is 109.5, which becomes 110, and -11 at 144 is -16.5, which
        // becomes -17.
        EXPECT_EQ(ScaleToDpi(c.value, c.dpi), c.expected);
    }
}

TEST(DpiScale, NegativeValuesMirrorPositiveOnes) {
    for (int dpi : {72, 96, 120, 144, 168, 192, 240}) {
        for (int value = 0; value <= 600; ++value) {
            // Checks sign symmetry for every value from 0 to 600 at common dpis. ASSERT stops at
            // the first mismatch instead of reporting hundreds.
            ASSERT_EQ(ScaleToDpi(-value, dpi), -ScaleToDpi(value, dpi)) << value << " at " << dpi;
        }
    }
}

TEST(DpiScale, OuterExtentScalesTheClientPartAndAddsTheFrameOfItsDpi) {
    struct Case {
        int outer, frame96, frameNow, dpi, expected;
    } cases[] = {
        {546, 6, 6, 96, 546},      // at 96 the design's size, whatever the frame
        {349, 25, 25, 96, 349},
        {546, 6, 9, 144, 819},     // client 540 -> 810, plus 9
        {349, 25, 37, 144, 523},   // client 324 -> 486, plus 37
        {349, 25, 31, 120, 436},   // client 324 -> 405, plus 31
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outer << " at " << c.dpi);
        // The client part is outer minus twice frame96, scaled, plus twice frameNow. For example,
        // 546 - 12 = 534 gives 801, plus 18 makes 819.
        EXPECT_EQ(ScaledOuterExtent(c.outer, c.frame96, c.frameNow, c.dpi), c.expected);
    }
}

#ifdef _WIN32
// The rule is the system's own: the same numbers as MulDiv gives.
TEST(DpiScale, AgreesWithTheSystemsMulDiv) {
    for (int dpi : {72, 120, 144, 168, 192, 288}) {
        for (int value = -700; value <= 700; ++value) {
            // Every value from -700 to 700 at each dpi must match MulDiv with kDesignDpi as the
            // divisor.
            ASSERT_EQ(ScaleToDpi(value, dpi), MulDiv(value, dpi, kDesignDpi)) << value << " at " << dpi;
        }
    }
}
#endif

}  // namespace
}  // namespace devudo
