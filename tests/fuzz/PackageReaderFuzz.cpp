// Arbitrary bytes through every package reader. A reader may refuse the bytes
// with one of the program's own exceptions; anything else - a crash, a
// sanitizer report, another exception, a huge allocation - is a finding. A
// package that reads must read back the same after being written again.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "common/Errors.h"
#include "container/InstallerPackageReader.h"
#include "container/Package.h"
#include "container/PayloadTrailer.h"
#include "support/InstallerPackageWriting.h"

using namespace devudo;

namespace {

template <class Read>
void Attempt(const std::string& bytes, Read&& read) {
    TMemoryStream in(bytes);
    PackageReader reader(in, in.Size());
    try {
        read(reader);
    } catch (const devudo::Exception&) {
        return;
    }
    if (reader.Remaining() < 0) std::abort();
}

template <class T, class Write, class ReadBack>
void CheckRoundTrip(const T& package, Write&& write, ReadBack&& readBack) {
    TMemoryStream out;
    PackageWriter writer(out);
    write(writer, package);
    out.Seek(0);
    PackageReader reader(out, out.Size());
    if (!(readBack(reader) == package) || reader.Remaining() != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    Attempt(bytes, [](PackageReader& r) {
        TInstallerPackage p = ReadInstallerPackage(r);
        CheckRoundTrip(p, WriteInstallerPackage, ReadInstallerPackage);
    });
    Attempt(bytes, [](PackageReader& r) {
        TUninstallerPackage p = ReadUninstallerPackage(r);
        CheckRoundTrip(p, WriteUninstallerPackage, ReadUninstallerPackage);
    });
    Attempt(bytes, [](PackageReader& r) {
        TPackageHead head;
        ReadPackageHead(r, head);
    });
    // The installation run's pass: every other file's contents skipped.
    Attempt(bytes, [](PackageReader& r) {
        TInstallerPackageReader package(r);
        package.SkipTo(TInstallerField::FileCount);
        package.TakeInt32();
        while (package.Field() == TInstallerField::FileName) {
            const int32_t k = package.FileIndex();
            package.TakeFileHead();
            if (k % 2 == 0) {
                package.Skip();
            } else {
                package.TakeBlob();
            }
        }
        package.TakeBlob();
        package.TakeBlob();
        package.TakeBlob();
    });

    if (size >= static_cast<size_t>(kPayloadTrailerSize)) {
        TrailerBytes raw{};
        for (int i = 0; i < kPayloadTrailerSize; ++i) raw[i] = data[size - kPayloadTrailerSize + i];
        TPayloadTrailer t = TPayloadTrailer::FromBytes(raw);
        if (t.ToBytes() != raw) std::abort();
    }
    return 0;
}
