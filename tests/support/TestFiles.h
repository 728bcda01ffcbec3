#pragma once
// Files for tests on either side: a private scratch folder for one test,
// removed afterwards, and whole-file reads and writes.
#include <string>

namespace devudo::test {

// A fresh folder under the system's temporary folder, removed with everything
// in it when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    // The folder, ending in the platform's separator.
    const std::string& Path() const { return path_; }
    // Path() + name.
    std::string File(const std::string& name) const { return path_ + name; }
    std::string operator/(const std::string& name) const { return File(name); }

private:
    std::string path_;
};

// Removes a tree quietly, whatever is in it: read-only and hidden files go too,
// a link to a folder is removed without being entered, and what cannot be
// removed stays without a word.
void RemoveTreeQuietly(const std::string& folder);

// Makes the folder and every folder above it that is missing.
void MakeFolders(const std::string& path);

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

}  // namespace devudo::test
