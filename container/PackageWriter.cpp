/*
 * Every field goes through Put, which queues bytes in the pipeline when one is set and writes to
 * out_ otherwise, so fields land in call order either way.
 */
#include "container/PackageWriter.h"

#include <limits>

#include "common/Errors.h"

namespace devudo {

namespace {

std::string Int32Bytes(int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    std::string bytes(4, '\0');
    // Little-endian through an unsigned copy: 0x01020304 gives 04 03 02 01, and -1 gives four 0xFF
    // bytes.
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    return bytes;
}

}  // namespace

void PackageWriter::Put(std::string bytes) {
    if (pipeline_ != nullptr) {
        pipeline_->WriteBytes(std::move(bytes));
    } else {
        out_.WriteString(bytes);
    }
}

void PackageWriter::WriteInt32(int32_t value) { Put(Int32Bytes(value)); }

void PackageWriter::WriteText(const std::string& text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw ESizeLimitError("Tekst jest za długi: pole tekstowe pakietu mieści mniej niż 2 GiB");
    }
    // Count and text go in one Put, so they stay together in the pipeline's queue.
    Put(Int32Bytes(static_cast<int32_t>(text.size())) + text);
}

void PackageWriter::WriteBlob(const std::string& content) {
    if (pipeline_ == nullptr) {
        devudo::WriteBlob(out_, content);
        return;
    }
    // With a pipeline, the blob is first built in memory and then queued as one piece.
    TMemoryStream blob;
    devudo::WriteBlob(blob, content);
    Put(blob.Bytes());
}

void PackageWriter::WriteFileBlob(const std::string& path, const BlobProgress& progress) {
    if (pipeline_ != nullptr) {
        pipeline_->WriteFileBlob(path, progress);
    } else {
        devudo::WriteFileBlob(out_, path, progress);
    }
}

}  // namespace devudo
