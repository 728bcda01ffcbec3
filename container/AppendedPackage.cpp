/*
 * Opens the package appended to a file as a bounded region of that file, and classifies a program
 * file by reading its trailer and the package head. ReadOwnPackage fills its result step by step,
 * so whichever step fails, the result says Damaged and carries the error text.
 */
#include "container/AppendedPackage.h"

#include "common/Errors.h"
#include "container/Payload.h"
#include "container/PayloadTrailer.h"

namespace devudo {

namespace {

int64_t PackageStartOf(const TPayload& payload) {
    if (!payload.HasPayload()) throw EPackageError("Brak pakietu w pliku " + payload.FileName());
    return payload.PackageStart();
}

TPackageRole RoleOf(int32_t kind) {
    if (kind == kInstallerPackageKind) return TPackageRole::Installer;
    if (kind == kUninstallerPackageKind) return TPackageRole::Uninstaller;
    return TPackageRole::OtherKind;
}

}  // namespace

TAppendedPackage::TAppendedPackage(const TPayload& payload)
    : TAppendedPackage(payload.FileName(), PackageStartOf(payload), payload.PackageLength()) {}

TAppendedPackage::TAppendedPackage(const std::string& path, int64_t start, int64_t length)
    : file_(path, FileStream::Access::Read), start_(start), end_(start + length) {}

PackageReader TAppendedPackage::Reader() {
    // Each call moves the one file stream back to the package's first byte.
    file_.Seek(start_);
    return PackageReader(file_, end_);
}

TOwnPackage::TOwnPackage() = default;
TOwnPackage::TOwnPackage(TOwnPackage&&) noexcept = default;
TOwnPackage& TOwnPackage::operator=(TOwnPackage&&) noexcept = default;
TOwnPackage::~TOwnPackage() = default;

TOwnPackage ReadOwnPackage(const std::string& path) {
    TOwnPackage own;
    try {
        auto payload = std::make_unique<TPayload>(path);
        const TPayloadTrailer trailer = payload->Trailer();
        if (!trailer.HasMarker() || trailer.PackageLength == 0) return own;
        own.Role = TPackageRole::Damaged;
        own.Payload = std::move(payload);
        TAppendedPackage package(path, trailer.PackageStart, trailer.PackageLength);
        // The file is opened first because this check needs its size. For start 100 and length 50,
        // the file must hold at least 150 bytes plus the trailer's size. The sum is formed in 64
        // bits.
        if (trailer.PackageStart < 0 || trailer.PackageLength < 0 ||
            int64_t{trailer.PackageStart} + trailer.PackageLength + kPayloadTrailerSize > package.FileSize())
            throw EPackageError("Uszkodzony pakiet: końcówka pliku \"" + path + "\" wskazuje bajty spoza pliku");
        PackageReader reader = package.Reader();
        ReadPackageHead(reader, own.Head);
        own.Role = RoleOf(own.Head.Kind);
    } catch (const std::exception& error) {
        own.Role = TPackageRole::Damaged;
        own.Damage = error.what();
    }
    return own;
}

}  // namespace devudo
