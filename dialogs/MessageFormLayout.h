#pragma once
// Where the message form puts its icon, text and buttons, from what was
// measured in its font: plain arithmetic in pixels, without a window, so that
// the rules are checked for any font.
#include <vector>

namespace devudo {

struct LayoutSize {
    int cx = 0;
    int cy = 0;
};

struct LayoutRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// n * numerator / denominator rounded to the nearest integer, halves away
// from zero, as the system's MulDiv does; -1 for a zero denominator.
int MulDivRounded(int n, int numerator, int denominator);

// The average character of a font from the width of the 52 letters "A".."Z"
// "a".."z" (integer division) and their height.
LayoutSize AverageCharFromLetters(LayoutSize letters);

// The dialog's layout constants in pixels.
struct DialogMetrics {
    int horizontalMargin;
    int verticalMargin;
    int horizontalSpacing;
    int verticalSpacing;
    int minButtonWidth;
    int buttonHeight;
    int buttonSpacing;
};
// n horizontal units are MulDiv(n, x, 4), n vertical units MulDiv(n, y, 8).
DialogMetrics DialogMetricsFor(LayoutSize averageChar);

constexpr int kButtonExtraWidth = 8;
constexpr int kDialogIconSize = 32;

// The width a button kind asks for: its caption's + kButtonExtraWidth.
int ButtonWidthForCaption(int captionWidth);
// The one width of all buttons of a dialog: the minimum, or the widest that a
// kind asks for.
int CommonButtonWidth(const std::vector<int>& buttonWidths, int minButtonWidth);

// The message is wrapped at half the screen's width.
int MessageWrapWidth(int screenWidth);

struct MessageFormMeasures {
    LayoutSize averageChar;     // of the message font
    LayoutSize text;            // the message as drawn, wrapped at MessageWrapWidth
    bool icon = false;          // the kind shows an icon
    std::vector<int> buttonWidths;  // asked for by the dialog's buttons, left to right
    bool rightToLeft = false;
    int iconSize = kDialogIconSize;  // the icon's side on this screen (it grows with the DPI)
};

struct MessageFormLayout {
    DialogMetrics metrics;
    int clientWidth = 0;
    int clientHeight = 0;
    LayoutRect image;  // only with an icon
    LayoutRect message;
    int buttonWidth = 0;
    std::vector<LayoutRect> buttons;  // in the order of buttonWidths
};

// Icon and text side by side in one block (the block at least as high as the
// icon), the buttons centred below it, margins around both; right-to-left
// reading mirrors the text's place.
MessageFormLayout LayOutMessageForm(const MessageFormMeasures& measures);

// The left or top edge that centres a window's extent on the screen's.
int CentredOrigin(int screenExtent, int windowExtent);

}  // namespace devudo
