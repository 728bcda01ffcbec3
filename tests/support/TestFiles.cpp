#include "support/TestFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#ifdef _WIN32
#include "shell/WideText.h"
#else
#include "common/Windows1250.h"
#endif

namespace devudo::test {

namespace {

// Tests name files as the program does, in Windows-1250; Windows takes the
// UTF-16 form (whatever the machine's code page), a Linux file system the UTF-8
// form (see SystemPath in common/FileSystem.h).
#ifdef _WIN32
std::filesystem::path SystemName(const std::string& path) {
    const WideString wide = Widen(path);
    return std::filesystem::path(std::wstring(wide.begin(), wide.end()));
}
#else
std::string SystemName(const std::string& path) {
    return Utf8FromWindows1250(path);
}
#endif

}  // namespace

void MakeFolders(const std::string& path) { std::filesystem::create_directories(SystemName(path)); }

std::string ReadAll(const std::string& path) {
    std::ifstream in(SystemName(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(SystemName(path), std::ios::binary | std::ios::trunc);
    if (!out) throw std::runtime_error("cannot write " + path);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace devudo::test
