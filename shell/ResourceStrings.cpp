#include "shell/ResourceStrings.h"

#include <windows.h>

#include "shell/WideText.h"

namespace devudo {

std::string LoadResourceString(unsigned id) {
    // The program's own texts, all of them in Windows-1250.
    wchar_t text[512] = {};
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, text, sizeof(text) / sizeof(text[0]));
    return NarrowForDisplay(WideStringView(text, length > 0 ? static_cast<size_t>(length) : 0));
}

}  // namespace devudo
