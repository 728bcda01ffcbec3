#pragma once
// Writes an installer package front to back, one field per step, in the
// order of the layout (container/PackageLayout.h): each step writes the field
// at hand and moves on to the next. The kind is written when the writer is
// made. The builders write file contents straight from their files through
// it, and whole packages are written through it too.
#include <cstdint>
#include <string>

#include "container/PackageLayout.h"
#include "container/PackageWriter.h"

namespace devudo {

class TInstallerPackageWriter : public TInstallerFieldOrder {
public:
    // Writes the kind, 1.
    explicit TInstallerPackageWriter(PackageWriter& writer);

    // An int32 field; the file count says how many entries follow.
    void PutInt32(int32_t value);
    void PutText(const std::string& text);
    // A blob field: the content compressed.
    void PutBlob(const std::string& content);
    // A blob field: the file's bytes compressed as they are read.
    void PutFileBlob(const std::string& path, const BlobProgress& progress = {});

private:
    PackageWriter& writer_;
};

}  // namespace devudo
