#include "container/AppendedPackage.h"

#include "common/Errors.h"
#include "container/Payload.h"

namespace devudo {

namespace {

int64_t PackageStartOf(const TPayload& payload) {
    if (!payload.HasPayload()) throw EPackageError("Brak pakietu w pliku " + payload.FileName());
    return payload.PackageStart();
}

}  // namespace

TAppendedPackage::TAppendedPackage(const TPayload& payload)
    : TAppendedPackage(payload.FileName(), PackageStartOf(payload), payload.PackageLength()) {}

TAppendedPackage::TAppendedPackage(const std::string& path, int64_t start, int64_t length)
    : file_(path, FileStream::Access::Read), start_(start), end_(start + length) {}

PackageReader TAppendedPackage::Reader() {
    file_.Seek(start_);
    return PackageReader(file_, end_);
}

}  // namespace devudo
