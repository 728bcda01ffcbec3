#include "container/Payload.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <vector>

#include "common/Errors.h"
#include "container/PeImage.h"

namespace devudo {

namespace {

#ifdef _WIN32
constexpr int kNegativeSeekError = 131;  // ERROR_NEGATIVE_SEEK
#else
constexpr int kNegativeSeekError = EINVAL;
#endif

// Signing tools align the certificate table to 8 bytes.
constexpr int kMaxTableAlignment = 7;

TPayloadTrailer TrailerFrom(const unsigned char* bytes) {
    TrailerBytes raw{};
    std::copy(bytes, bytes + kPayloadTrailerSize, raw.begin());
    TPayloadTrailer trailer = TPayloadTrailer::FromBytes(raw);
    if (!trailer.HasMarker()) trailer.Clear();
    return trailer;
}

}  // namespace

TTrailerPlace FindPayloadTrailer(Stream& file) {
    TTrailerPlace place;
    const TPeImage image = TPeImage::Read(file);
    place.Signed = image.CertificateTableEndsFile();
    place.End = place.Signed ? image.SecurityEntryStart() : file.Size();
    // A file of 41 bytes or less carries no package; the table lies behind
    // the headers, so a signed file is always longer.
    if (place.End <= kPayloadTrailerSize) return place;
    const int64_t padding =
        place.Signed ? std::min<int64_t>(kMaxTableAlignment, place.End - kPayloadTrailerSize - 1) : 0;
    std::vector<unsigned char> bytes(static_cast<size_t>(kPayloadTrailerSize + padding));
    file.Seek(place.End - static_cast<int64_t>(bytes.size()));
    file.ReadExact(bytes.data(), bytes.size());
    // The trailer right before the table, or before zeros only: the marker
    // can match at one of these places at most.
    for (int64_t skipped = 0; skipped <= padding; ++skipped) {
        if (skipped > 0 && bytes[bytes.size() - static_cast<size_t>(skipped)] != 0) break;
        TPayloadTrailer trailer = TrailerFrom(&bytes[static_cast<size_t>(padding - skipped)]);
        if (trailer.HasMarker()) {
            place.End -= skipped;
            place.Trailer = trailer;
            break;
        }
    }
    return place;
}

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
    TTrailerPlace place;
    try {
        place = FindPayloadTrailer(file);
    } catch (const EReadError&) {
        throw EInOutError("Nie można odczytać końcówki pliku \"" + fileName_ + "\"", EIO, fileName_);
    }
    trailer_ = place.Trailer;
    signed_ = place.Signed;
}

void TPayload::RemovePayload() {
    if (!HasPayload() && !signed_) return;
    FileStream file = OpenTarget(Mode::ReadWrite);
    if (HasPayload()) {
        int64_t cut = FindPayloadTrailer(file).End - trailer_.PackageLength - kPayloadTrailerSize;
        if (cut < 0) {
            // The file is closed by its destructor; it and the trailer stay as they were.
            throw EInOutError("Nie można usunąć pakietu z pliku \"" + fileName_ +
                                  "\": zapisana długość pakietu przekracza rozmiar pliku",
                              kNegativeSeekError, fileName_);
        }
        file.Truncate(cut);
    }
    // Also a table that a package appended behind it kept from ending the file.
    const TPeImage image = TPeImage::Read(file);
    if (image.CertificateTableEndsFile()) file.Truncate(image.SecurityEntryStart());
    ClearSignature(file);
    CloseTarget(file);
    InitTrailer();
}

void TPayload::SetPayload(const void* buffer, int64_t count) {
    RemovePayload();
    if (count <= 0) return;
    FileStream file = OpenTarget(Mode::ReadWrite);
    int64_t size = file.Size();
    CheckPackageFits(size, count, fileName_);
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

void TPayload::CheckPackageFits(int64_t bareSize, int64_t packageLength, const std::string& shownName) {
    constexpr int64_t kLimit = std::numeric_limits<int32_t>::max();
    if (bareSize > kLimit - kPayloadTrailerSize || packageLength > kLimit - kPayloadTrailerSize - bareSize) {
        throw ESizeLimitError("Pakiet w pliku \"" + shownName + "\" byłby za duży: plik z pakietem (" +
                              std::to_string(bareSize) + " + " + std::to_string(packageLength) +
                              " bajtów) musi być mniejszy niż 2 GiB");
    }
}

}  // namespace devudo
