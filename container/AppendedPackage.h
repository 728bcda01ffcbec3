#pragma once
// The package appended to a file, opened for reading: the one way every role
// and tool reads a package that lies in an executable.
//
// The file stays open (shared for reading) while this object lives; each
// reader starts at the package's first byte and never reads past its end.
#include <cstdint>
#include <memory>
#include <string>

#include "common/Stream.h"
#include "container/Package.h"
#include "container/PackageReader.h"

namespace devudo {

class TPayload;

class TAppendedPackage {
public:
    // The package that payload's trailer names in payload's file. A payload
    // without a package is the caller's case to handle; here it is an error.
    explicit TAppendedPackage(const TPayload& payload);
    // The package that starts at start and runs length bytes in path.
    TAppendedPackage(const std::string& path, int64_t start, int64_t length);

    // A reader at the package's first byte.
    PackageReader Reader();
    // The size of the whole file.
    int64_t FileSize() const { return file_.Size(); }
    // Closes the file before the object ends (a failure raises EInOutError).
    void Close() { file_.Close(); }

private:
    FileStream file_;
    int64_t start_;
    int64_t end_;
};

// What a program file is, read once when it starts.
enum class TPackageRole {
    None,         // no trailer: the designer
    Installer,    // kind 1
    Uninstaller,  // kind 0
    OtherKind,    // a readable package of another kind
    Damaged,      // a trailer whose package or head cannot be read, or a file that cannot be read
};

struct TOwnPackage {
    TOwnPackage();
    TOwnPackage(TOwnPackage&&) noexcept;
    TOwnPackage& operator=(TOwnPackage&&) noexcept;
    ~TOwnPackage();

    TPackageRole Role = TPackageRole::None;
    // The trailer as read (not for None, nor for a file that cannot be read).
    std::unique_ptr<TPayload> Payload;
    TPackageHead Head;   // Installer, Uninstaller
    std::string Damage;  // Damaged: why, for the user
    bool CarriesPackage() const { return Role != TPackageRole::None; }
};

// The trailer and the package's head of the file at path. Never throws: a
// file that cannot be read, a trailer naming bytes the file does not hold
// and a head that cannot be read are all Damaged. A trailer whose length is
// 0 names no package.
TOwnPackage ReadOwnPackage(const std::string& path);

}  // namespace devudo
