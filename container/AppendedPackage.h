#pragma once
// The package appended to a file, opened for reading: the one way every role
// and tool reads a package that lies in an executable.
//
// The file stays open (shared for reading) while this object lives; each
// reader starts at the package's first byte and never reads past its end.
#include <cstdint>
#include <string>

#include "common/Stream.h"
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
    // Closes the file before the object ends (a failure raises EInOutError).
    void Close() { file_.Close(); }

private:
    FileStream file_;
    int64_t start_;
    int64_t end_;
};

}  // namespace devudo
