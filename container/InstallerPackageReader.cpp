/*
 * Walks an installer package field by field, pairing each read on the PackageReader with Advance
 * from the inherited field order. Each step takes the field's name before reading, so messages
 * name the field at hand. A read that throws leaves the order unadvanced.
 */
#include "container/InstallerPackageReader.h"

#include "common/Blob.h"
#include "common/Errors.h"

namespace devudo {

namespace {

// The smallest file entry: three int32 counts or values.
constexpr int64_t kMinFileEntrySize = 12;

}  // namespace

// The kind is read and advanced past before ExpectPackageKind checks it.
void TInstallerPackageReader::TakeKind() { ExpectPackageKind(TakeInt32(), kInstallerPackageKind); }

int32_t TInstallerPackageReader::TakeInt32() {
    const std::string name = FieldName();
    const int32_t value = reader_.ReadInt32(name);
    if (Field() == TInstallerField::FileCount) {
        if (value < 0) {
            throw EPackageError(PackageFieldMessage(name) + " jest ujemna (" + std::to_string(value) + ")");
        }
        // Each entry needs at least 12 bytes, so with 100 bytes left any count above 8 is refused
        // before an entry is read.
        if (value > reader_.Remaining() / kMinFileEntrySize) {
            throw EPackageError(PackageFieldMessage(name) + " (" + std::to_string(value) +
                                ") przekracza to, co mieści reszta pakietu");
        }
        // Set before Advance, while the count is still the field at hand.
        SetFileCount(value);
    }
    Advance();
    return value;
}

std::string TInstallerPackageReader::TakeText() {
    std::string text = reader_.ReadText(FieldName());
    Advance();
    return text;
}

std::string TInstallerPackageReader::TakeBlob() {
    std::string content = reader_.ReadBlob(FieldName());
    Advance();
    return content;
}

std::string TInstallerPackageReader::TakeOptionalBlob() {
    const std::string name = FieldName();
    const int32_t count = reader_.ReadOptionalCount(name);
    std::string content = count > 0 ? reader_.InflateBody(count, name) : std::string();
    Advance();
    return content;
}

int64_t TInstallerPackageReader::TakeBlobIntoFile(const std::string& path, const TInflateProgress& progress) {
    const std::string name = FieldName();
    const int64_t written = reader_.InflateBodyToFile(reader_.ReadCount(name), path, name, progress);
    Advance();
    return written;
}

TBlobBody TInstallerPackageReader::SkipBody() {
    const std::string name = FieldName();
    TBlobBody body;
    body.Count = reader_.ReadCount(name);
    // The position is taken after the count, so Start is the body's first byte.
    body.Start = reader_.Position();
    reader_.SkipBody(body.Count, name);
    Advance();
    return body;
}

void TInstallerPackageReader::Skip() {
    switch (Field()) {
        case TInstallerField::Kind:
            TakeKind();
            return;
        case TInstallerField::FileCount:
        case TInstallerField::FileStartMenuFlag:
            TakeInt32();
            return;
        // End reads nothing and does not advance.
        case TInstallerField::End:
            return;
        // Every other field is taken as a counted body, so its count is still read and checked.
        default:
            SkipBody();
    }
}

void TInstallerPackageReader::SkipTo(TInstallerField field) {
    while (Field() != field && !AtEnd()) Skip();
}

TPackageFileHead TInstallerPackageReader::TakeFileHead() {
    TPackageFileHead head;
    head.Name = TakeText();
    head.StartMenuFlag = TakeInt32();
    return head;
}

}  // namespace devudo
