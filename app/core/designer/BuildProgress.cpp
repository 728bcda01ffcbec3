/*
 * Step pads its text to the length shown before it and then records its own length. Clear blanks
 * out that length and resets it to 0. For example, a 30-character step after a 34-character one
 * gets 4 trailing blanks.
 */
#include "app/core/designer/BuildProgress.h"

namespace devudo {

std::string TBuildProgress::Step(int index, int count, const std::string& storedName) {
    std::string text = "Pakowanie pliku " + std::to_string(index) + " z " + std::to_string(count) + ": " + storedName;
    std::size_t length = text.size();
    if (length < shown_) text.append(shown_ - length, ' ');
    shown_ = length;
    return "\r" + text;
}

std::string TBuildProgress::Clear() {
    if (shown_ == 0) return "";
    std::string text = "\r" + std::string(shown_, ' ') + "\r";
    shown_ = 0;
    return text;
}

}  // namespace devudo
