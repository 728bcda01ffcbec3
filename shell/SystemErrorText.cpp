/*
 * Fetches the system's message for an error code with FormatMessageW into a block the system
 * allocates. UniqueLocalMemory frees that block. The text is narrowed for display, with '?' for
 * characters that have no form, and trailing line ends and spaces are trimmed.
 */
#include "shell/SystemErrorText.h"

#include <windows.h>

#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

std::string SystemErrorText(uint32_t code) {
    UniqueLocalMemory buffer;
    // With ALLOCATE_BUFFER the "buffer" argument receives the system's block.
    const DWORD length =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(buffer.Receive()), 0, nullptr);
    if (length == 0 || !buffer) return std::string();
    std::string text = NarrowForDisplay(WideStringView(static_cast<const wchar_t*>(buffer.Get()), length));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text;
}

}  // namespace devudo
