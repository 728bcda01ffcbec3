#pragma once
// A shell link file read from its bytes by the published layout (header,
// target ID list, link info's local base path, the working-folder string),
// without the shell's link object: a reader independent of the one that wrote it.
#include <string>

namespace devudo::test {

struct LinkFileFields {
    bool read = false;
    std::string localPath;
    std::string workingFolder;
};
LinkFileFields ReadLinkFile(const std::string& linkPath);

}  // namespace devudo::test
