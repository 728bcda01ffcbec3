/*
 * Keeps its own position_ beside the stream and moves it by every count it consumes, so
 * Remaining() needs no stream query. Each read is checked against end_ before the stream is
 * touched or memory is allocated. A blob is read either whole with ReadBlob, or as ReadCount
 * followed by exactly one of InflateBody, InflateBodyToFile or SkipBody.
 */
#include "container/PackageReader.h"

#include <algorithm>
#include <thread>

#include "common/Blob.h"
#include "common/Errors.h"

namespace devudo {

PackageReader::PackageReader(Stream& in, int64_t packageEnd) : in_(in), position_(in.Position()), end_(packageEnd) {}

// Takes int64 so an int32 count widens without loss. For example, count 12 with 10 bytes remaining
// is refused naming both numbers, and a negative Remaining is shown as 0.
void PackageReader::CheckCount(int64_t count, const std::string& field) const {
    if (count < 0) {
        throw EPackageError(PackageFieldMessage(field) + " ma ujemną długość (" + std::to_string(count) + ")");
    }
    if (count > Remaining()) {
        throw EPackageError(PackageFieldMessage(field) + " wykracza poza koniec pakietu (długość " +
                            std::to_string(count) + ", zostało " + std::to_string(Remaining() > 0 ? Remaining() : 0) +
                            " bajtów)");
    }
}

int32_t PackageReader::ReadInt32(const std::string& field) {
    // Fewer than 4 bytes left is refused before reading, so a cut-off package is never read past
    // end_.
    if (Remaining() < 4) throw EPackageError(PackageFieldMessage(field) + " wykracza poza koniec pakietu");
    int32_t value = in_.ReadInt32();
    position_ += 4;
    return value;
}

std::string PackageReader::ReadText(const std::string& field) {
    int32_t count = ReadInt32(field);
    CheckCount(count, field);
    // Allocated only after CheckCount, so a count running past the end never allocates.
    std::string text(static_cast<size_t>(count), '\0');
    if (count > 0) in_.ReadExact(&text[0], text.size());
    position_ += count;
    return text;
}

int32_t PackageReader::ReadCount(const std::string& field) {
    int32_t count = ReadInt32(field);
    CheckCount(count, field);
    return count;
}

int32_t PackageReader::ReadOptionalCount(const std::string& field) {
    const int32_t count = ReadInt32(field);
    // A negative count such as -1 is not refused here; it returns 0 without a check.
    if (count <= 0) return 0;
    CheckCount(count, field);
    return count;
}

std::string PackageReader::ReadBlob(const std::string& field) { return InflateBody(ReadCount(field), field); }

std::string PackageReader::InflateBody(int32_t count, const std::string& field) {
    CheckCount(count, field);
    TMemoryStream content;
    // InflateBlob takes exactly count bytes, also when it fails.
    position_ += count;
    InflateBlob(in_, count, content, field);
    return content.Bytes();
}

int64_t PackageReader::InflateBodyToFile(int32_t count, const std::string& path, const std::string& field,
                                         const TInflateProgress& progress) {
    CheckCount(count, field);
    // hardware_concurrency may report 0, so max keeps at least one thread.
    position_ += count;
    // A large file on every core.
    return InflateBlobToFile(in_, count, path, field, std::max(1u, std::thread::hardware_concurrency()), nullptr,
                             FileStream::Access::Create, progress);
}

void PackageReader::SkipBody(int32_t count, const std::string& field) {
    CheckCount(count, field);
    // The stream seeks from its own current position, and a count of 0 does not seek.
    if (count > 0) in_.Seek(in_.Position() + count);
    position_ += count;
}

}  // namespace devudo
