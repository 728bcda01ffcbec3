// Arbitrary bytes as a whole file: its PE headers read, the payload trailer
// looked for before a certificate table, and the signature cleared from a
// copy. Only the program's own exceptions may refuse the bytes; a crash, a
// sanitizer report, or an offset or place outside the file is a finding.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Errors.h"
#include "container/Payload.h"
#include "container/PeImage.h"

using namespace devudo;

namespace {

void Check(bool holds) {
    if (!holds) std::abort();
}

void CheckImage(const TPeImage& image, int64_t size) {
    if (image.IsPe()) Check(image.CheckSumOffset() >= 0 && image.CheckSumOffset() + 4 <= size);
    if (image.SecurityEntryOffset() >= 0) {
        Check(image.IsPe() && image.SecurityEntryOffset() + 8 <= size);
        Check(image.SecurityEntryOffset() > image.CheckSumOffset());
    }
    Check(!image.NamesSignature() || image.SecurityEntryOffset() >= 0);
    if (image.HasCertificateTable()) {
        Check(image.NamesSignature() && image.SecurityEntrySize() > 0);
        // Behind the fields that are rewritten once it is cut off.
        Check(image.SecurityEntryStart() >= image.SecurityEntryOffset() + 8);
        Check(int64_t{image.SecurityEntryStart()} + image.SecurityEntrySize() <= size);
    }
    Check(!image.CertificateTableEndsFile() || image.HasCertificateTable());
}

void CheckPlace(const std::string& bytes, const TPeImage& image, const TTrailerPlace& place) {
    const int64_t size = static_cast<int64_t>(bytes.size());
    Check(place.Signed == image.CertificateTableEndsFile());
    const int64_t limit = place.Signed ? int64_t{image.SecurityEntryStart()} : size;
    Check(place.End >= 0 && place.End <= limit && limit - place.End <= 7);
    if (!place.Trailer.HasMarker()) {
        Check(place.Trailer.ToBytes() == TrailerBytes{});
        Check(place.End == limit);
        return;
    }
    Check(place.End > kPayloadTrailerSize);
    const TrailerBytes stored = place.Trailer.ToBytes();
    Check(bytes.compare(static_cast<size_t>(place.End - kPayloadTrailerSize), kPayloadTrailerSize,
                        reinterpret_cast<const char*>(stored.data()), stored.size()) == 0);
    for (int64_t i = place.End; i < limit; ++i) Check(bytes[static_cast<size_t>(i)] == 0);
}

void CheckClearing(const std::string& bytes, const TPeImage& image) {
    TMemoryStream copy(bytes);
    Check(ClearSignature(copy) == image.NamesSignature());
    const std::string& after = copy.Bytes();
    Check(after.size() == bytes.size());
    TPeImage cleared = TPeImage::Read(copy);
    Check(!cleared.NamesSignature());
    if (!image.NamesSignature()) {
        Check(after == bytes);
        return;
    }
    Check(cleared.CheckSum() == PeCheckSum(copy, cleared.CheckSumOffset()));
    // Nothing but the entry and the checksum changes.
    for (size_t i = 0; i < bytes.size(); ++i) {
        const int64_t at = static_cast<int64_t>(i);
        const bool field = (at >= image.SecurityEntryOffset() && at < image.SecurityEntryOffset() + 8) ||
                           (at >= image.CheckSumOffset() && at < image.CheckSumOffset() + 4);
        if (!field) Check(after[i] == bytes[i]);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    try {
        TMemoryStream file(bytes);
        const TPeImage image = TPeImage::Read(file);
        CheckImage(image, static_cast<int64_t>(size));
        CheckPlace(bytes, image, FindPayloadTrailer(file));
        Check(file.Bytes() == bytes);
        CheckClearing(bytes, image);
    } catch (const devudo::Exception&) {
        // Reading a memory stream within its size never fails; a refusal is
        // still the program's own answer.
    }
    return 0;
}
