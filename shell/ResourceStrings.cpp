#include "shell/ResourceStrings.h"

#include <windows.h>

namespace devudo {

std::string LoadResourceString(unsigned id) {
    char text[512] = {};
    int length = LoadStringA(GetModuleHandleA(nullptr), id, text, sizeof(text));
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace devudo
