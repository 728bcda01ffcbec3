#include "container/Payload.h"

#include <cerrno>
#include <limits>

#include "common/Errors.h"

namespace devudo {

namespace {

#ifdef _WIN32
constexpr int kNegativeSeekError = 131;  // ERROR_NEGATIVE_SEEK
#else
constexpr int kNegativeSeekError = EINVAL;
#endif

}  // namespace

TPayload::TPayload(const std::string& fileName) : fileName_(fileName) {
    FileStream file = OpenTarget(Mode::Read);
    ReadTrailer(file);
    CloseTarget(file);
}

FileStream TPayload::OpenTarget(Mode mode) const {
    // FileStream opens shared and never creates; a missing file raises
    // EInOutError with the system's error code.
    return FileStream(fileName_, mode == Mode::Read ? FileStream::Access::Read : FileStream::Access::ReadWrite);
}

void TPayload::CloseTarget(FileStream& file) { file.Close(); }

void TPayload::ReadTrailer(FileStream& file) {
    int64_t size = file.Size();
    if (size < kPayloadTrailerSize + 1) {
        trailer_.Clear();
        return;
    }
    TrailerBytes bytes{};
    file.Seek(size - kPayloadTrailerSize);
    if (file.Read(bytes.data(), bytes.size()) != bytes.size()) {
        throw EInOutError("Nie można odczytać końcówki pliku \"" + fileName_ + "\"", EIO, fileName_);
    }
    trailer_ = TPayloadTrailer::FromBytes(bytes);
    if (!trailer_.HasMarker()) trailer_.Clear();
}

void TPayload::RemovePayload() {
    if (!HasPayload()) return;
    FileStream file = OpenTarget(Mode::ReadWrite);
    int64_t cut = file.Size() - trailer_.PackageLength - kPayloadTrailerSize;
    if (cut < 0) {
        // The file is closed by its destructor; it and the trailer stay as they were.
        throw EInOutError("Nie można usunąć pakietu z pliku \"" + fileName_ +
                              "\": zapisana długość pakietu przekracza rozmiar pliku",
                          kNegativeSeekError, fileName_);
    }
    file.Truncate(cut);
    CloseTarget(file);
    InitTrailer();
}

void TPayload::SetPayload(const void* buffer, int64_t count) {
    RemovePayload();
    if (count <= 0) return;
    FileStream file = OpenTarget(Mode::ReadWrite);
    int64_t size = file.Size();
    CheckPackageFits(size, count);
    InitTrailer();
    trailer_.PackageStart = static_cast<int32_t>(size);
    trailer_.PackageLength = static_cast<int32_t>(count);
    file.Seek(size);
    file.Write(buffer, static_cast<size_t>(count));
    TrailerBytes bytes = trailer_.ToBytes();
    file.Write(bytes.data(), bytes.size());
    CloseTarget(file);
}

void TPayload::SetPayloadFromString(const std::string& bytes) {
    SetPayload(bytes.data(), static_cast<int64_t>(bytes.size()));
}

void TPayload::SetPayloadFromStream(TMemoryStream& stream) {
    // The stream's bytes are handed over as they stand, without a copy.
    stream.Seek(0);
    SetPayload(stream.Bytes().data(), stream.Size());
    stream.Seek(stream.Size());
}

void TPayload::CheckPackageFits(int64_t bareSize, int64_t packageLength) const {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (bareSize > kLimit - kPayloadTrailerSize || packageLength > kLimit - kPayloadTrailerSize - bareSize) {
        throw ESizeLimitError("Pakiet w pliku \"" + fileName_ + "\" byłby za duży: plik z pakietem (" +
                              std::to_string(bareSize) + " + " + std::to_string(packageLength) +
                              " bajtów) musi być mniejszy niż 2 GiB");
    }
}

}  // namespace devudo
