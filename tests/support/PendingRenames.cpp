/*
 * Reads the Session Manager's PendingFileRenameOperations value, a list of zero-ended wide
 * strings, and turns it into from/to pairs. NT prefixes and the leading '!' replace marker are
 * stripped on the way. PendingRenameOf then finds a request by its source path with AnsiSameText.
 */
#include "support/PendingRenames.h"

#include <windows.h>

#include "common/AnsiCase.h"
#include "shell/WideText.h"

namespace devudo::test {

namespace {

// Names come as NT paths ("\??\C:\x").
std::string WithoutNtPrefix(const WideString& name) {
    const WideString prefix = L"\\??\\";
    const bool prefixed = name.compare(0, prefix.size(), prefix) == 0;
    return NarrowForDisplay(prefixed ? name.substr(prefix.size()) : name);
}

}  // namespace

std::vector<PendingRename> PendingRenames() {
    std::vector<PendingRename> renames;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Control\\Session Manager", 0, KEY_QUERY_VALUE,
                      &key) != ERROR_SUCCESS)
        return renames;
    DWORD size = 0, type = 0;
    std::vector<wchar_t> data;
    // The first query passes no buffer and only learns the size; the second fills the buffer.
    if (RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        // One spare unit is allocated, then the vector is cut to what the second query returned; a
        // missing value leaves data empty and the list empty.
        data.resize(size / sizeof(wchar_t) + 1);
        RegQueryValueExW(key, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size);
        data.resize(size / sizeof(wchar_t));
    }
    RegCloseKey(key);
    // Pairs of names, each ended by a zero; an empty second name deletes.
    std::vector<WideString> names;
    for (size_t at = 0; at < data.size();) {
        size_t end = at;
        while (end < data.size() && data[end] != 0) ++end;
        names.emplace_back(data.data() + at, end - at);
        // Moving past the zero means a final double zero produces an empty name.
        at = end + 1;
    }
    for (size_t i = 0; i + 1 < names.size(); i += 2) {
        // An empty first name is the list's end marker, so reading stops there.
        if (names[i].empty()) break;
        PendingRename rename;
        rename.from = WithoutNtPrefix(names[i]);
        WideString to = names[i + 1];
        rename.replace = !to.empty() && to[0] == L'!';
        if (rename.replace) to.erase(0, 1);
        rename.to = to.empty() ? std::string() : WithoutNtPrefix(to);
        renames.push_back(rename);
    }
    return renames;
}

int PendingRenameOf(const std::vector<PendingRename>& renames, const std::string& path) {
    for (size_t i = 0; i < renames.size(); ++i)
        if (AnsiSameText(renames[i].from, path)) return static_cast<int>(i);
    return -1;
}

}  // namespace devudo::test
