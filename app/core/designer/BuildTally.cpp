#include "app/core/designer/BuildTally.h"

#include <algorithm>
#include <climits>

namespace devudo {

namespace {

// Tenths of a megabyte, rounded to the nearest, as "12,4 MB".
std::string Megabytes(int64_t bytes) {
    const int64_t tenths = (std::max<int64_t>(bytes, 0) * 10 + (int64_t(1) << 19)) >> 20;
    return std::to_string(tenths / 10) + "," + std::to_string(tenths % 10) + " MB";
}

}  // namespace

void TBuildTally::Watch(const TDefinition& definition, TAssemblyOptions& options) {
    file_ = 0;
    const TPackedTotals totals = PackedTotals(definition.Files);
    fileCount_ = totals.Files;
    bytes_ = 0;
    byteCount_ = totals.Bytes;
    TAssemblyProgress progress = std::move(options.Progress);
    options.Progress = [this, progress](int index, int count, const std::string& name) {
        file_ = index;
        if (progress) progress(index, count, name);
    };
    TAssemblyBytes bytes = std::move(options.Bytes);
    options.Bytes = [this, bytes](int64_t read) {
        bytes_ = read;
        if (bytes) bytes(read);
    };
    std::function<bool()> cancel = std::move(options.CancelRequested);
    options.CancelRequested = [this, cancel] {
        // The caller's check is asked first: a test may hold the build there.
        const bool asked = cancel && cancel();
        return asked || cancel_;
    };
}

TBuildState TBuildTally::State() const {
    TBuildState state;
    state.File = file_;
    state.FileCount = fileCount_;
    state.Bytes = bytes_;
    state.ByteCount = byteCount_;
    return state;
}

std::string BuildStateLine(const TBuildState& state) {
    // A file that grew since the build began does not carry the line past its total.
    const int64_t bytes = std::min(state.Bytes, state.ByteCount);
    return "plik " + std::to_string(state.File) + " z " + std::to_string(state.FileCount) + ", " + Megabytes(bytes) +
           " z " + Megabytes(state.ByteCount);
}

int BuildStatePosition(const TBuildState& state, int scale) {
    if (state.ByteCount <= 0) return state.FileCount > 0 && state.File >= state.FileCount ? scale : 0;
    const int64_t bytes = std::clamp<int64_t>(state.Bytes, 0, state.ByteCount);
    return static_cast<int>(bytes * scale / state.ByteCount);
}

}  // namespace devudo
