#pragma once
// What a build in progress has packed so far, shared between the thread that
// packs and the window that shows it: the packing thread writes, the window
// reads on its timer and asks for a cancel; nothing else passes between them.
#include <atomic>
#include <cstdint>
#include <string>

#include "app/core/designer/InstallerAssembly.h"

namespace devudo {

struct TBuildState {
    int File = 0;  // the listed file being packed, from 1; 0 before the first
    int FileCount = 0;
    int64_t Bytes = 0;      // bytes of the listed files read so far
    int64_t ByteCount = 0;  // their sizes when the build began
};

class TBuildTally {
public:
    // Takes the definition's totals now and has the build report to this
    // tally and stop when a cancel has been asked for. Whatever progress and
    // cancel check options already had are still heard and asked.
    void Watch(const TDefinition& definition, TAssemblyOptions& options);
    // Asked from any thread; the build stops at its next check point.
    void RequestCancel() { cancel_ = true; }
    bool CancelRequested() const { return cancel_; }
    TBuildState State() const;

private:
    std::atomic<int> file_{0};
    std::atomic<int> fileCount_{0};
    std::atomic<int64_t> bytes_{0};
    std::atomic<int64_t> byteCount_{0};
    std::atomic<bool> cancel_{false};
};

// "plik 3 z 120, 12,4 MB z 200,0 MB": megabytes of 2^20 bytes, one decimal
// after a comma.
std::string BuildStateLine(const TBuildState& state);
// How far the bytes have come, 0 ..= scale; with nothing to read, full at
// the last file.
int BuildStatePosition(const TBuildState& state, int scale);

}  // namespace devudo
