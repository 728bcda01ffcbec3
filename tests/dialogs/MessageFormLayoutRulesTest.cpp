// The message form's layout rules for fonts of several sizes, computed by hand
// from the measured average character, text and captions.
#include "dialogs/MessageFormLayout.h"

#include <gtest/gtest.h>

#include <string>

namespace devudo {
namespace {

std::string Describe(const LayoutRect& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.width) + "x" +
           std::to_string(r.height);
}

TEST(MessageFormLayoutRules, MulDivRoundsHalvesAwayFromZero) {
    const struct {
        int n, numerator, denominator, expected;
    } cases[] = {
        {8, 7, 4, 14},   {10, 7, 4, 18},  {10, 5, 4, 13},   {14, 13, 8, 23}, {10, 13, 8, 16},
        {50, 5, 4, 63},  {-10, 7, 4, -18}, {10, -7, 4, -18}, {10, 7, -4, -18}, {-10, -7, 4, 18},
        {9, 1, 4, 2},    {5, 3, 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " * " + std::to_string(c.numerator) + " / " + std::to_string(c.denominator));
        EXPECT_EQ(MulDivRounded(c.n, c.numerator, c.denominator), c.expected);
    }
}

TEST(MessageFormLayoutRules, DialogMetricsRoundDialogUnits) {
    struct Case {
        LayoutSize average;
        DialogMetrics expected;
    };
    const Case cases[] = {
        // x = 7: 8 units = 14, 10 = 17.5 -> 18, 50 = 87.5 -> 88, 4 = 7; y = 16: 8 -> 16, 10 -> 20, 14 -> 28.
        {{7, 16}, {14, 16, 18, 20, 88, 28, 7}},
        // x = 5: 10 units = 12.5 -> 13, 50 = 62.5 -> 63; y = 13: 8 -> 13, 10 -> 16.25 -> 16, 14 -> 22.75 -> 23.
        {{5, 13}, {10, 13, 13, 16, 63, 23, 5}},
        {{6, 13}, {12, 13, 15, 16, 75, 23, 6}},
        {{4, 8}, {8, 8, 10, 10, 50, 14, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.average.cx) + " x " + std::to_string(c.average.cy));
        DialogMetrics m = DialogMetricsFor(c.average);
        EXPECT_EQ(m.horizontalMargin, c.expected.horizontalMargin);
        EXPECT_EQ(m.verticalMargin, c.expected.verticalMargin);
        EXPECT_EQ(m.horizontalSpacing, c.expected.horizontalSpacing);
        EXPECT_EQ(m.verticalSpacing, c.expected.verticalSpacing);
        EXPECT_EQ(m.minButtonWidth, c.expected.minButtonWidth);
        EXPECT_EQ(m.buttonHeight, c.expected.buttonHeight);
        EXPECT_EQ(m.buttonSpacing, c.expected.buttonSpacing);
    }
}

TEST(MessageFormLayoutRules, AverageCharacterAndScreenShares) {
    // 52 letters 415 pixels wide: 7.98 is cut to 7; the height is the letters'.
    EXPECT_EQ(AverageCharFromLetters({415, 16}).cx, 7);
    EXPECT_EQ(AverageCharFromLetters({415, 16}).cy, 16);
    EXPECT_EQ(AverageCharFromLetters({364, 13}).cx, 7);
    EXPECT_EQ(AverageCharFromLetters({363, 13}).cx, 6);
    EXPECT_EQ(MessageWrapWidth(1024), 512);
    EXPECT_EQ(MessageWrapWidth(1023), 511);
    EXPECT_EQ(CentredOrigin(1024, 229), 397);
    EXPECT_EQ(CentredOrigin(768, 141), 313);
    EXPECT_EQ(ButtonWidthForCaption(15), 23);
    EXPECT_EQ(CommonButtonWidth({23, 40}, 88), 88);
    EXPECT_EQ(CommonButtonWidth({23, 95}, 88), 95);
    EXPECT_EQ(CommonButtonWidth({}, 63), 63);
}

TEST(MessageFormLayoutRules, BlockAndButtonsForFontsOfSeveralSizes) {
    struct Case {
        const char* name;
        MessageFormMeasures measures;
        int clientWidth, clientHeight, buttonWidth;
        LayoutRect image, message;
        std::vector<LayoutRect> buttons;
    };
    const Case cases[] = {
        // 7 x 16: margins 14/16, spacing 18/20, buttons 88 x 28 with 7 between.
        // The icon (32 + 18) stands before the text; the block is as high as the icon.
        {"one-line warning with icon", {{7, 16}, {150, 13}, true, {23}, false},
         200 + 28, 32 + 28 + 20 + 32, 88, {14, 16, 32, 32}, {64, 16, 150, 13}, {{70, 68, 88, 28}}},
        // Right to left: the text is mirrored (228 - 64 - 150), the icon stays.
        {"the same, right to left", {{7, 16}, {150, 13}, true, {23}, true},
         228, 112, 88, {14, 16, 32, 32}, {14, 16, 150, 13}, {{70, 68, 88, 28}}},
        // 6 x 13: margins 12/13, spacing 15/16, buttons 75 x 23; no icon, the
        // button group is wider than the text and the odd rest rounds down.
        {"custom kind without icon", {{6, 13}, {60, 13}, false, {23}, false},
         75 + 24, 13 + 23 + 16 + 26, 75, {}, {12, 13, 60, 13}, {{12, 42, 75, 23}}},
        // 5 x 13: minimum 63, but "Tak w&szystko" asks for 80: both buttons take it.
        {"a long caption widens every button", {{5, 13}, {40, 13}, true, {30, 80}, false},
         165 + 20, 32 + 23 + 16 + 26, 80, {10, 13, 32, 32}, {55, 13, 40, 13},
         {{10, 61, 80, 23}, {95, 61, 80, 23}}},
        // A text higher than the icon makes the block; three buttons centred.
        {"wrapped text with three buttons", {{7, 16}, {300, 65}, true, {40, 40, 56}, false},
         350 + 28, 65 + 28 + 20 + 32, 88, {14, 16, 32, 32}, {64, 16, 300, 65},
         {{50, 101, 88, 28}, {145, 101, 88, 28}, {240, 101, 88, 28}}},
        // Without buttons the room for them stays below the block.
        {"no buttons", {{7, 16}, {50, 13}, true, {}, false},
         100 + 28, 112, 88, {14, 16, 32, 32}, {64, 16, 50, 13}, {}},
        // A screen of 144 DPI: a font of 10 x 24 (margins 20/24, spacing 25/30,
        // buttons 125 x 42) and a 48-pixel icon, which sets the block's height.
        {"a larger screen's icon", {{10, 24}, {225, 20}, true, {35}, false, 48},
         225 + 48 + 25 + 40, 48 + 42 + 30 + 48, 125, {20, 24, 48, 48}, {93, 24, 225, 20}, {{106, 102, 125, 42}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MessageFormLayout layout = LayOutMessageForm(c.measures);
        EXPECT_EQ(layout.clientWidth, c.clientWidth);
        EXPECT_EQ(layout.clientHeight, c.clientHeight);
        EXPECT_EQ(layout.buttonWidth, c.buttonWidth);
        if (c.measures.icon) {
            EXPECT_EQ(Describe(layout.image), Describe(c.image));
        }
        EXPECT_EQ(Describe(layout.message), Describe(c.message));
        ASSERT_EQ(layout.buttons.size(), c.buttons.size());
        for (size_t i = 0; i < c.buttons.size(); ++i)
            EXPECT_EQ(Describe(layout.buttons[i]), Describe(c.buttons[i])) << "button " << i;
    }
}

}  // namespace
}  // namespace devudo
