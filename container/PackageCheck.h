#pragma once
// The whole installer package checked before the first write: every count it
// holds, and every blob inflating exactly to its end with a good Adler-32. A
// download that was cut short or corrupted is refused before anything is
// installed from it.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "container/PackageReader.h"

namespace devudo {

// One blob of the package: where its stream starts, its count, its field name.
struct TBlobSpan {
    int64_t Start = 0;
    int32_t Count = 0;
    std::string Field;
    int32_t FileIndex = 0;  // the file whose contents it holds (from 1); 0: not a file's
};

// The installer package's layout, walked front to back as the installation run
// reads it, without inflating: counts checked against what is left, texts read,
// and the names checked by the package's name rules (container/PackageNames.h).
// Returns the package's blobs in package order (empty ones included).
std::vector<TBlobSpan> ListInstallerBlobs(PackageReader& reader);

struct TPackageCheckOptions {
    // Workers that inflate blobs side by side; 0: one per processor.
    unsigned Threads = 0;
    // Called from the workers with the compressed bytes read so far and the
    // package's total, as a blob is read (not only at its end); must be safe
    // to call from any thread.
    std::function<void(int64_t done, int64_t total)> Progress;
    // Set from outside to stop the check early, inside a large blob too (at
    // its next read); it then ends with EAbort.
    const std::atomic<bool>* Stop = nullptr;
    // Empty: the blobs are inflated only to be checked. Otherwise an existing
    // folder (with its separator): each file's contents are inflated into it,
    // at UnpackedFilePath, as they are checked, so that an installation takes
    // them from there instead of inflating the package a second time. A check
    // that fails or is stopped removes what it unpacked.
    std::string UnpackFolder;
    // Only a file whose blob holds at least this many bytes is unpacked; a
    // smaller one is inflated again by the run, which costs less than one
    // more file made and moved (each a few calls to the system).
    int64_t UnpackFromBytes = 0;
};

// Where a checked file's contents lie in the unpack folder (index from 1).
std::string UnpackedFilePath(const std::string& unpackFolder, int32_t fileIndex);

// Checks the installer package that lies at start, length bytes long, in the
// file at path. Throws the failure that comes first in package order (its
// message names the field), or EAbort when stopped.
void CheckInstallerPackage(const std::string& path, int64_t start, int64_t length,
                           const TPackageCheckOptions& options = {});

}  // namespace devudo
