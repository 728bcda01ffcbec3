#include "dialogs/ClipboardText.h"

#include <windows.h>

#include <cstring>
#include <new>

#include "common/Errors.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {
namespace {

// Closes the clipboard on every way out.
class OpenedClipboard {
public:
    OpenedClipboard() {
        if (!OpenClipboard(nullptr)) throw Exception("Cannot open clipboard");
    }
    ~OpenedClipboard() { CloseClipboard(); }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
};

}  // namespace

void PutTextOnClipboard(const std::string& text) {
    OpenedClipboard clipboard;
    // As UTF-16: every program reads it right whatever the machine's code page.
    const WideString wide = Widen(text);
    const size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, bytes));
    if (!block) throw std::bad_alloc();
    {
        LockedGlobal locked(block.Get());
        if (locked.Data() == nullptr) throw std::bad_alloc();
        std::memcpy(locked.Data(), wide.c_str(), bytes);
    }
    EmptyClipboard();
    // Once handed over, the block belongs to the clipboard; if the hand-over
    // fails, the block is still ours and is freed.
    if (SetClipboardData(CF_UNICODETEXT, block.Get()) != nullptr) block.Release();
}

}  // namespace devudo
