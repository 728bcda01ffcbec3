#pragma once
// Two readers of a shell link file: the shell's own link object, and the
// file's bytes by the published layout (header, target ID list, link info's
// local base path, the working-folder string) without the shell: a reader
// independent of the one that wrote it.
#include <windows.h>

#include <string>

namespace devudo::test {

// What a shell link holds, read with the shell's link object.
struct LinkContents {
    bool loaded = false;
    std::string path;
    std::string workingFolder;
    std::string arguments;
    std::string description;
    std::string iconLocation;
    WORD hotKey = 0xFFFF;
};
LinkContents ReadLink(const std::string& linkPath);

struct LinkFileFields {
    bool read = false;
    std::string localPath;
    std::string workingFolder;
};
LinkFileFields ReadLinkFile(const std::string& linkPath);

}  // namespace devudo::test
