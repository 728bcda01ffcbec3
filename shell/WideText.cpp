#include "shell/WideText.h"

#include <windows.h>

#include "common/Errors.h"

namespace devudo {

namespace {

constexpr UINT kCodePage = 1250;

// Converts; with strict set, reports false when a character has no form.
bool ToCodePage(WideStringView text, std::string& out, bool strict) {
    out.clear();
    if (text.empty()) return true;
    const int wideLength = static_cast<int>(text.size());
    BOOL usedDefault = FALSE;
    // Best-fit mapping would turn a foreign letter into a similar one ("ă"
    // into "a"): a different name, so it is never used.
    const DWORD flags = WC_NO_BEST_FIT_CHARS;
    const int length = WideCharToMultiByte(kCodePage, flags, text.data(), wideLength, nullptr, 0, "?",
                                           strict ? &usedDefault : nullptr);
    if (length <= 0) return false;
    out.resize(static_cast<size_t>(length));
    WideCharToMultiByte(kCodePage, flags, text.data(), wideLength, &out[0], length, "?", nullptr);
    if (strict && usedDefault) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace

WideString Widen(std::string_view text) {
    WideString wide;
    if (text.empty()) return wide;
    const int narrowLength = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(kCodePage, 0, text.data(), narrowLength, nullptr, 0);
    if (length <= 0) return wide;
    wide.resize(static_cast<size_t>(length));
    MultiByteToWideChar(kCodePage, 0, text.data(), narrowLength, &wide[0], length);
    return wide;
}

bool TryNarrow(WideStringView text, std::string& out) { return ToCodePage(text, out, true); }

std::string NarrowForDisplay(WideStringView text) {
    std::string out;
    ToCodePage(text, out, false);
    return out;
}

std::string Narrow(WideStringView text) {
    std::string out;
    if (ToCodePage(text, out, true)) return out;
    throw EUnrepresentableText(NarrowForDisplay(text));
}

}  // namespace devudo
