#include "app/ui/RichEditText.h"

#include <richedit.h>

#include <cstring>

#include "common/TextUtils.h"

namespace devudo {

namespace {

struct StreamSource {
    const std::string* text;
    size_t position;
};

DWORD CALLBACK ReadFromString(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    size_t left = source->text->size() - source->position;
    size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
    std::memcpy(buffer, source->text->data() + source->position, n);
    source->position += n;
    *done = static_cast<LONG>(n);
    return 0;
}

bool IsRichEdit(HWND control) {
    char name[64] = {};
    GetClassNameA(control, name, sizeof(name));
    return _stricmp(name, "RichEdit20A") == 0 || _stricmp(name, "RichEdit20W") == 0 ||
           _stricmp(name, RICHEDIT_CLASSA) == 0;
}

bool StreamIn(HWND control, const std::string& text, UINT format) {
    StreamSource source{&text, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadFromString;
    SendMessageA(control, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    return stream.dwError == 0;
}

}  // namespace

std::string NormaliseLineBreaks(const std::string& text) { return JoinLinesCrLf(SplitLines(text)); }

void StringToRichEdit(const std::string& text, HWND control) {
    if (!IsRichEdit(control)) return;
    std::string normalised = NormaliseLineBreaks(text);
    bool looksLikeRtf = normalised.compare(0, 5, "{\\rtf") == 0;
    if (looksLikeRtf && StreamIn(control, normalised, SF_RTF) && GetWindowTextLengthA(control) > 0) return;
    StreamIn(control, normalised, SF_TEXT);
}

std::string RichEditPlainText(HWND control) {
    int length = GetWindowTextLengthA(control);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    int got = GetWindowTextA(control, &text[0], length + 1);
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    return text;
}

}  // namespace devudo
