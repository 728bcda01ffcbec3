/*
 * Writes an installer package one field per call: each Put passes its value to the PackageWriter,
 * then steps the inherited field order, and the constructor writes the kind first so the walk
 * starts at the title.
 */
#include "container/InstallerPackageWriter.h"

namespace devudo {

TInstallerPackageWriter::TInstallerPackageWriter(PackageWriter& writer) : writer_(writer) {
    PutInt32(kInstallerPackageKind);
}

void TInstallerPackageWriter::PutInt32(int32_t value) {
    writer_.WriteInt32(value);
    // The count must be set before Advance, which decides from it whether a file entry or the
    // registry text comes next.
    if (Field() == TInstallerField::FileCount) SetFileCount(value);
    Advance();
}

void TInstallerPackageWriter::PutText(const std::string& text) {
    writer_.WriteText(text);
    Advance();
}

void TInstallerPackageWriter::PutBlob(const std::string& content) {
    writer_.WriteBlob(content);
    Advance();
}

void TInstallerPackageWriter::PutFileBlob(const std::string& path, const BlobProgress& progress) {
    writer_.WriteFileBlob(path, progress);
    Advance();
}

}  // namespace devudo
