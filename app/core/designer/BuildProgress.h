#pragma once
// The progress line of a command-line build on a terminal: one line rewritten
// in place (carriage return, no line feed) while the files are compressed,
// wiped before the summary is printed.
#include <cstddef>
#include <string>

namespace devudo {

class TBuildProgress {
public:
    // "\rPakowanie pliku 3 z 10: app.exe", padded with blanks over whatever
    // longer text the previous step left on the line.
    std::string Step(int index, int count, const std::string& storedName);
    // Blanks over the last step and back to the line's start; "" when no step
    // was shown.
    std::string Clear();

private:
    std::size_t shown_ = 0;
};

}  // namespace devudo
