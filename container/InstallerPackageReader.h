#pragma once
// Reads an installer package front to back, one field per step. Each step
// takes the field at hand, in the encoding the layout gives it, and moves on
// to the next (container/PackageLayout.h); messages name the field as the
// layout does. Whole reads, the start-up head, the package check and the
// installation run, which streams file contents straight to their files, all
// read through it.
#include <cstdint>
#include <string>

#include "container/Package.h"
#include "container/PackageLayout.h"
#include "container/PackageReader.h"

namespace devudo {

// Where a blob's body lies in the package: its first byte and its count.
struct TBlobBody {
    int64_t Start = 0;
    int32_t Count = 0;
};

class TInstallerPackageReader : public TInstallerFieldOrder {
public:
    // Reads from the reader's position, the package's first byte.
    explicit TInstallerPackageReader(PackageReader& reader) : reader_(reader) {}

    // The absolute position of the next byte to read.
    int64_t Position() const { return reader_.Position(); }

    // The kind, refused (EPackageError naming "rodzaj pakietu") unless 1.
    void TakeKind();
    // An int32 field. The kind is taken as it stands (start-up tells the
    // kinds apart); the file count is refused when negative or when the
    // rest of the package cannot hold that many entries.
    int32_t TakeInt32();
    // A text field.
    std::string TakeText();
    // A blob field, inflated.
    std::string TakeBlob();
    // Start-up's banner or licence: a count of 0 or below stands for an
    // absent picture or text, with no body; it reads as empty.
    std::string TakeOptionalBlob();
    // A blob inflated into the file at path, created or replaced; a large
    // one tells its progress on the way (common/Blob.h), in package positions.
    // Returns the bytes written.
    int64_t TakeBlobIntoFile(const std::string& path, const TInflateProgress& progress = nullptr);
    // A text or blob field whose body is passed over, its count checked.
    TBlobBody SkipBody();
    // The field at hand passed over, checked as taking it would check it
    // (the kind must be 1) but with no body read.
    void Skip();
    // Passes over every field before `field`.
    void SkipTo(TInstallerField field);
    // A file entry's name and Start-menu flag.
    TPackageFileHead TakeFileHead();

private:
    PackageReader& reader_;
};

}  // namespace devudo
