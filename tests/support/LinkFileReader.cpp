/*
 * Reads a shell link in two independent ways. ReadLink loads the file into the shell's link object
 * through IPersistFile and asks it for each field. ReadLinkFile parses the bytes with LinkBytes:
 * it skips the ID list, takes the local base path from the link info and skips the name and
 * relative-path strings to reach the working folder. Both return their default result, with loaded
 * or read false, when the file cannot be opened; the byte reader turns any out-of-range or
 * unterminated field into an exception and discards the partial result.
 */
#include "support/LinkFileReader.h"

#include <shlobj.h>
#include <shobjidl.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo::test {

namespace {

bool ReadWholeFile(const std::string& path, std::string& bytes) {
    HANDLE file = CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char chunk[4096];
    DWORD got = 0;
    while (ReadFile(file, chunk, sizeof(chunk), &got, nullptr) && got > 0) bytes.append(chunk, got);
    CloseHandle(file);
    return true;
}

// Little-endian fields of a byte string, with bounds checked.
class LinkBytes {
public:
    explicit LinkBytes(std::string bytes) : bytes_(std::move(bytes)) {}
    // Checking at against the size first lets the test use size − at, so at + count can never
    // overflow.
    bool Has(size_t at, size_t count) const { return at <= bytes_.size() && count <= bytes_.size() - at; }
    uint32_t U32(size_t at) const {
        if (!Has(at, 4)) throw std::runtime_error("short link");
        uint32_t value = 0;
        // Assembles the value little-endian from the highest byte down; the bytes 4C 00 00 00 give
        // 0x4C.
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return value;
    }
    uint16_t U16(size_t at) const {
        if (!Has(at, 2)) throw std::runtime_error("short link");
        return static_cast<uint16_t>(static_cast<unsigned char>(bytes_[at]) |
                                     (static_cast<unsigned char>(bytes_[at + 1]) << 8));
    }
    std::string CString(size_t at) const {
        if (!Has(at, 1)) throw std::runtime_error("short link");
        size_t end = bytes_.find('\0', at);
        if (end == std::string::npos) throw std::runtime_error("unterminated link string");
        return bytes_.substr(at, end - at);
    }
    // A counted string of the string-data section; at moves past it.
    std::string Counted(size_t& at, bool unicode) const {
        size_t count = U16(at);
        at += 2;
        // Unicode counts are UTF-16 units of two bytes each.
        size_t size = count * (unicode ? 2 : 1);
        if (!Has(at, size)) throw std::runtime_error("short link string");
        std::string text;
        if (unicode) {
            devudo::WideString wide;
            // Each unit is read with U16, so it is little-endian whatever the host.
            for (size_t i = 0; i < count; ++i) wide += static_cast<wchar_t>(U16(at + 2 * i));
            text = NarrowForDisplay(wide);
        } else {
            text = bytes_.substr(at, size);
        }
        at += size;
        // Some writers count the terminating NUL in; it is no part of the text.
        while (!text.empty() && text.back() == '\0') text.pop_back();
        return text;
    }

private:
    std::string bytes_;
};

}  // namespace

LinkContents ReadLink(const std::string& linkPath) {
    LinkContents contents;
    // Declared before the COM pointers, so they are released before it is destroyed.
    ComInitialization com;
    ComPtr<IShellLinkW> link;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())))
        return contents;
    ComPtr<IPersistFile> file;
    if (FAILED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid()))) return contents;
    if (FAILED(file->Load(Widen(linkPath).c_str(), STGM_READ))) return contents;
    contents.loaded = true;
    wchar_t text[MAX_PATH + 1] = {};
    // The target from the link's item list, which names it in UTF-16; the
    // path Wine keeps beside it went through the machine's code page when the
    // link was saved. The path only for a link without a list.
    LPITEMIDLIST items = nullptr;
    if (SUCCEEDED(link->GetIDList(&items)) && items != nullptr && SHGetPathFromIDListW(items, text)) {
        contents.path = NarrowForDisplay(text);
    } else {
        link->GetPath(text, MAX_PATH + 1, nullptr, SLGP_RAWPATH);
        contents.path = NarrowForDisplay(text);
    }
    // Runs on both branches; CoTaskMemFree ignores a null pointer.
    CoTaskMemFree(items);
    // Each buffer is cleared before reuse, so a getter that writes nothing yields an empty string
    // rather than the previous field.
    text[0] = L'\0';
    link->GetWorkingDirectory(text, MAX_PATH + 1);
    contents.workingFolder = NarrowForDisplay(text);
    text[0] = L'\0';
    link->GetArguments(text, MAX_PATH + 1);
    contents.arguments = NarrowForDisplay(text);
    text[0] = L'\0';
    link->GetDescription(text, MAX_PATH + 1);
    contents.description = NarrowForDisplay(text);
    text[0] = L'\0';
    int icon = 0;
    link->GetIconLocation(text, MAX_PATH + 1, &icon);
    contents.iconLocation = NarrowForDisplay(text);
    link->GetHotkey(&contents.hotKey);
    return contents;
}

LinkFileFields ReadLinkFile(const std::string& linkPath) {
    LinkFileFields result;
    std::string bytes;
    if (!ReadWholeFile(linkPath, bytes)) return result;
    try {
        LinkBytes link(std::move(bytes));
        constexpr uint32_t kHasIdList = 0x1, kHasLinkInfo = 0x2, kHasName = 0x4, kHasRelativePath = 0x8,
                           kHasWorkingDir = 0x10, kIsUnicode = 0x80;
        // The header size must be 0x4C; the sections that follow start right after that fixed
        // header.
        if (link.U32(0) != 0x4C) return result;
        // Link flags sit at offset 20 of the header.
        const uint32_t flags = link.U32(20);
        size_t at = 0x4C;
        // The ID list is preceded by its 2-byte size, so it is skipped as 2 + size.
        if (flags & kHasIdList) at += 2 + link.U16(at);
        if (flags & kHasLinkInfo) {
            const size_t info = at;
            // Link info flags are at +8; bit 0x1 means a local base path, whose offset is at +16
            // and whose suffix offset is at +24, both relative to the link info start.
            const uint32_t infoFlags = link.U32(info + 8);
            if (infoFlags & 0x1) {  // a volume and a local base path
                result.localPath = link.CString(info + link.U32(info + 16));
                const uint32_t suffix = link.U32(info + 24);
                if (suffix != 0) result.localPath += link.CString(info + suffix);
            }
            // The first dword of link info is its whole size, so this moves past it whatever was
            // read.
            at += link.U32(info);
        }
        const bool unicode = (flags & kIsUnicode) != 0;
        // The name and relative path are read only to move at past them to the working folder.
        if (flags & kHasName) link.Counted(at, unicode);
        if (flags & kHasRelativePath) link.Counted(at, unicode);
        if (flags & kHasWorkingDir) result.workingFolder = link.Counted(at, unicode);
        result.read = true;
    } catch (const std::exception&) {
        // Any short or unterminated field clears the result, so callers never see read true with
        // partial fields.
        result = LinkFileFields{};
    }
    return result;
}

}  // namespace devudo::test
