/*
 * Turns font measurements into pixel positions for a message dialog. Dialog units are scaled by
 * the font's average character to give the margins, spacings and button size. LayOutMessageForm
 * then places the icon and text block at the top and centres one row of equal-width buttons below
 * it. Everything is integer arithmetic with no shared state.
 */
#include "dialogs/MessageFormLayout.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace devudo {

int MulDivRounded(int n, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // The product is taken in 64 bits so that n * numerator cannot overflow int before the
    // division.
    const int64_t product = static_cast<int64_t>(n) * numerator;
    const int64_t half = std::llabs(denominator) / 2;
    const bool negative = (product < 0) != (denominator < 0);
    // The magnitude is rounded and the sign is put back, so halves go away from zero: 10 * 1 / 4 =
    // 2.5 gives (10 + 2) / 4 = 3, and -10 * 1 / 4 gives -3.
    const int64_t magnitude = (std::llabs(product) + half) / std::llabs(denominator);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

LayoutSize AverageCharFromLetters(LayoutSize letters) { return {letters.cx / 52, letters.cy}; }

DialogMetrics DialogMetricsFor(LayoutSize averageChar) {
    // With an average character of {6, 13}, horizontal(8) is 12 and vertical(14) is 182 / 8 =
    // 22.75, rounded to 23.
    auto horizontal = [&](int units) { return MulDivRounded(units, averageChar.cx, 4); };
    auto vertical = [&](int units) { return MulDivRounded(units, averageChar.cy, 8); };
    return DialogMetrics{horizontal(8), vertical(8), horizontal(10), vertical(10),
                         horizontal(50), vertical(14), horizontal(4)};
}

int ButtonWidthForCaption(int captionWidth) { return captionWidth + kButtonExtraWidth; }

int CommonButtonWidth(const std::vector<int>& buttonWidths, int minButtonWidth) {
    int width = minButtonWidth;
    // With no buttons, the minimum width is returned unchanged.
    for (int asked : buttonWidths) width = std::max(width, asked);
    return width;
}

int MessageWrapWidth(int screenWidth) { return screenWidth / 2; }

MessageFormLayout LayOutMessageForm(const MessageFormMeasures& measures) {
    MessageFormLayout layout;
    const DialogMetrics m = DialogMetricsFor(measures.averageChar);
    layout.metrics = m;
    layout.buttonWidth = CommonButtonWidth(measures.buttonWidths, m.minButtonWidth);

    int blockWidth = measures.text.cx;
    int blockHeight = measures.text.cy;
    if (measures.icon) {
        blockWidth += measures.iconSize + m.horizontalSpacing;
        blockHeight = std::max(blockHeight, measures.iconSize);
        layout.image = {m.horizontalMargin, m.verticalMargin, measures.iconSize, measures.iconSize};
    }

    const int buttonCount = static_cast<int>(measures.buttonWidths.size());
    // Three buttons 75 wide with a spacing of 6 give 3 * 75 + 2 * 6 = 237.
    const int groupWidth =
        buttonCount == 0 ? 0 : buttonCount * layout.buttonWidth + (buttonCount - 1) * m.buttonSpacing;
    layout.clientWidth = std::max(blockWidth, groupWidth) + 2 * m.horizontalMargin;
    layout.clientHeight = blockHeight + m.buttonHeight + m.verticalSpacing + 2 * m.verticalMargin;

    // This works out to the margin plus the icon and its spacing, or just the margin when there is
    // no icon.
    int labelLeft = blockWidth - measures.text.cx + m.horizontalMargin;
    if (measures.rightToLeft) labelLeft = layout.clientWidth - labelLeft - measures.text.cx;
    layout.message = {labelLeft, m.verticalMargin, measures.text.cx, measures.text.cy};

    // The halving rounds down, so an odd leftover puts the extra pixel on the right.
    int x = (layout.clientWidth - groupWidth) / 2;
    const int y = blockHeight + m.verticalMargin + m.verticalSpacing;
    for (int i = 0; i < buttonCount; ++i) {
        layout.buttons.push_back({x, y, layout.buttonWidth, m.buttonHeight});
        x += layout.buttonWidth + m.buttonSpacing;
    }
    return layout;
}

int CentredOrigin(int screenExtent, int windowExtent) { return (screenExtent - windowExtent) / 2; }

}  // namespace devudo
