/*
 * Starts a file through ShellExecuteW and turns the shell's result into text. A result above 32 is
 * success and gives "". Any other result is mapped to a string-table message followed by the file
 * name. ShellRun refuses over-long texts before converting them to UTF-16, and passes empty texts
 * as null pointers.
 */
#include "shell/ShellRun.h"

#include <shellapi.h>

#include "shell/ResourceIds.h"
#include "shell/ResourceStrings.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// The codes with a message of their own in the string table.
bool HasOwnMessage(int code) {
    // Each listed code has an id of its own at IDS_SHELL_ERROR_BASE + code.
    switch (code) {
        case 0:
        case 2:
        case 3:
        case 5:
        case 8:
        case 11:
        case 26:
        case 27:
        case 28:
        case 29:
        case 30:
        case 31:
        case 32:
            return true;
        default:
            return false;
    }
}

// Any code up to 32 that is not a shell error code of its own reads as an
// abandoned operation.
constexpr int kAbandonedCode = 1;

const wchar_t* OptionalText(const WideString& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

std::string ShellErrorText(int code, const std::string& fileName) {
    if (code > 32) return std::string();
    // For example, code 5 gives id 205, while code 7 gives IDS_SHELL_ERROR_OTHER (299).
    UINT id = HasOwnMessage(code) ? IDS_SHELL_ERROR_BASE + code : IDS_SHELL_ERROR_OTHER;
    // For example, a message for "a.txt" reads the message, a CR, then "(a.txt)".
    return LoadResourceString(id) + '\r' + "(" + fileName + ")";
}

std::string ShellRun(HWND owner, const std::string& verb, const std::string& file, const std::string& parameters,
                     const std::string& folder, int showCommand) {
    // Any of the four texts over 259 bytes gives code 1. That code has no message of its own, so
    // the text comes from id 299.
    for (const std::string* text : {&verb, &file, &parameters, &folder})
        if (text->size() > kShellRunTextLimit) return ShellErrorText(kAbandonedCode, file);
    const WideString wideVerb = Widen(verb), wideFile = Widen(file), wideParameters = Widen(parameters),
                       wideFolder = Widen(folder);
    HINSTANCE result = ShellExecuteW(owner, OptionalText(wideVerb), OptionalText(wideFile),
                                     OptionalText(wideParameters), OptionalText(wideFolder), showCommand);
    // ShellExecuteW's HINSTANCE is really a status number. INT_PTR holds it at full width.
    INT_PTR code = reinterpret_cast<INT_PTR>(result);
    if (code > 32) return std::string();
    // The code is at most 32 here, so it fits an int.
    return ShellErrorText(static_cast<int>(code), file);
}

}  // namespace devudo
