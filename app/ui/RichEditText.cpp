/*
 * Moves text into and out of rich-edit controls. StringToRichEdit normalises line breaks and
 * streams the bytes in through EM_STREAMIN, as RTF when they begin like RTF and as UTF-16 plain
 * text otherwise; RichEditPlainText reads the text back as UTF-16 and narrows it for display.
 * ReadFromBytes is the stream callback handing out a StreamSource's bytes in chunks.
 */
#include "app/ui/RichEditText.h"

#include <richedit.h>

#include <cstring>
#include <cwchar>

#include "common/RtfCodePage.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

struct StreamSource {
    const char* bytes;
    size_t size;
    size_t position;
};

// Copies at most count bytes from the current position and advances it; once position reaches size
// it reports 0 bytes, which ends the stream, and returning 0 means no error.
DWORD CALLBACK ReadFromBytes(DWORD_PTR cookie, LPBYTE buffer, LONG count, LONG* done) {
    auto* source = reinterpret_cast<StreamSource*>(cookie);
    size_t left = source->size - source->position;
    size_t n = static_cast<size_t>(count) < left ? static_cast<size_t>(count) : left;
    std::memcpy(buffer, source->bytes + source->position, n);
    source->position += n;
    *done = static_cast<LONG>(n);
    return 0;
}

// Only the RichEdit20A and RichEdit20W classes count, compared without regard to case; both public
// functions treat any other control as not a rich edit.
bool IsRichEdit(HWND control) {
    wchar_t name[64] = {};
    GetClassNameW(control, name, 64);
    return _wcsicmp(name, L"RichEdit20A") == 0 || _wcsicmp(name, L"RichEdit20W") == 0;
}

bool StreamIn(HWND control, const void* bytes, size_t size, UINT format) {
    StreamSource source{static_cast<const char*>(bytes), size, 0};
    EDITSTREAM stream = {};
    stream.dwCookie = reinterpret_cast<DWORD_PTR>(&source);
    stream.pfnCallback = ReadFromBytes;
    SendMessageW(control, EM_STREAMIN, format, reinterpret_cast<LPARAM>(&stream));
    // After EM_STREAMIN, dwError holds the error met while streaming; 0 means none.
    return stream.dwError == 0;
}

}  // namespace

std::string NormaliseLineBreaks(const std::string& text) { return JoinLinesCrLf(SplitLines(text)); }

void StringToRichEdit(const std::string& text, HWND control) {
    if (!IsRichEdit(control)) return;
    std::string normalised = NormaliseLineBreaks(text);
    // compare gives 0 only when the first five characters are the RTF opening, so a shorter or
    // other text goes in as plain text.
    if (normalised.compare(0, 5, "{\\rtf") == 0) {
        // Without a declared code page the control would read the bytes in
        // the machine's.
        const std::string rtf = WithRtfCodePage1250(normalised);
        // A failed RTF stream, or one that leaves the control empty, falls through and loads the
        // same text again as plain text.
        if (StreamIn(control, rtf.data(), rtf.size(), SF_RTF) && GetWindowTextLengthW(control) > 0) return;
    }
    // Plain text goes in as UTF-16, so no code page reads it.
    const WideString wide = Widen(normalised);
    StreamIn(control, wide.data(), wide.size() * sizeof(wchar_t), SF_TEXT | SF_UNICODE);
}

std::string RichEditPlainText(HWND control) {
    WideString text;
    if (IsRichEdit(control)) {
        // Asked for UTF-16 by code page: an ANSI rich edit would answer
        // WM_GETTEXT through the machine's code page.
        GETTEXTLENGTHEX length = {GTL_USECRLF | GTL_PRECISE | GTL_NUMCHARS, 1200};
        text.resize(static_cast<size_t>(SendMessageW(control, EM_GETTEXTLENGTHEX, reinterpret_cast<WPARAM>(&length), 0)) +
                    1);
        GETTEXTEX request = {};
        request.cb = static_cast<DWORD>(text.size() * sizeof(wchar_t));
        request.flags = GT_USECRLF;
        request.codepage = 1200;
        LRESULT got = SendMessageW(control, EM_GETTEXTEX, reinterpret_cast<WPARAM>(&request),
                                   reinterpret_cast<LPARAM>(&text[0]));
        // EM_GETTEXTEX returns the characters copied, and the buffer is trimmed to that count.
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
    } else {
        text.resize(static_cast<size_t>(GetWindowTextLengthW(control)) + 1);
        int got = GetWindowTextW(control, &text[0], static_cast<int>(text.size()));
        text.resize(static_cast<size_t>(got > 0 ? got : 0));
    }
    // Only read, never stored: an RTF's character outside Windows-1250 is shown as '?'.
    return NarrowForDisplay(text);
}

}  // namespace devudo
