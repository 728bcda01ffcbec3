#include "container/PackageCheck.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "common/Blob.h"
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/SegmentedInflate.h"
#include "container/Package.h"
#include "container/PackageNames.h"

namespace devudo {

namespace {

// A target that keeps nothing: the blob is inflated only to be checked.
class TDiscardStream : public Stream {
public:
    size_t Read(void*, size_t) override { return 0; }
    void Write(const void*, size_t count) override { size_ += static_cast<int64_t>(count); }
    int64_t Position() const override { return size_; }
    void Seek(int64_t position) override { size_ = position; }
    int64_t Size() const override { return size_; }

private:
    int64_t size_ = 0;
};

TBlobSpan NextBlob(PackageReader& reader, const std::string& field, int32_t fileIndex = 0) {
    TBlobSpan span;
    span.Count = reader.ReadCount(field);
    span.Start = reader.Position();
    span.Field = field;
    span.FileIndex = fileIndex;
    reader.SkipBody(span.Count, field);
    return span;
}

// Hands out the blobs in order and keeps the first failure by package order.
class TCheckWork {
public:
    // A large file's blob is inflated in threadsPerBlob pieces at a time, by
    // its worker and the others once they run out of blobs.
    TCheckWork(const std::vector<TBlobSpan>& spans, const TPackageCheckOptions& options, unsigned threadsPerBlob,
               unsigned workers)
        : spans_(spans), options_(options), threadsPerBlob_(threadsPerBlob), working_(workers) {
        for (const TBlobSpan& span : spans_) total_ += span.Count;
    }

    // One worker's share: blobs while there are any, then help with the
    // large ones still being inflated, until the last worker is done.
    void Work(const std::string& path) {
        try {
            FileStream in(path, FileStream::Access::Read);
            for (size_t index = next_++; index < spans_.size() && index < limit_.load() && !StopRequested();
                 index = next_++) {
                CheckOne(in, index);
            }
        } catch (...) {
            // Opening the file failed: it counts against the first blob.
            Fail(0, std::current_exception());
        }
        if (--working_ == 0) {
            crew_.Dismiss();
        } else {
            crew_.Help();
        }
    }

    void RethrowFirstFailure() const {
        if (failure_) std::rethrow_exception(failure_);
        if (StopRequested()) throw EAbort();
    }

    // The files unpacked so far go again (a failed or stopped check).
    void RemoveUnpacked() const {
        if (options_.UnpackFolder.empty()) return;
        for (const TBlobSpan& span : spans_) {
            if (span.FileIndex > 0) RemoveFileQuietly(UnpackedFilePath(options_.UnpackFolder, span.FileIndex));
        }
    }

private:
    void CheckOne(FileStream& in, size_t index) {
        const TBlobSpan& span = spans_[index];
        try {
            in.Seek(span.Start);
            if (span.FileIndex > 0 && !options_.UnpackFolder.empty()) {
                // An empty file has an empty blob: it is still made.
                InflateBlobToFile(in, span.Count, UnpackedFilePath(options_.UnpackFolder, span.FileIndex),
                                  span.Field, threadsPerBlob_, &crew_, FileStream::Access::CreateNew);
            } else if (span.Count > 0) {
                TDiscardStream nothing;
                InflateBlob(in, span.Count, nothing, span.Field, threadsPerBlob_, &crew_);
            }
        } catch (...) {
            Fail(index, std::current_exception());
            return;
        }
        const int64_t done = done_ += span.Count;
        if (options_.Progress) options_.Progress(done, total_);
    }

    void Fail(size_t index, std::exception_ptr error) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!failure_ || index < failedIndex_) {
            failure_ = error;
            failedIndex_ = index;
        }
        // Blobs behind the failure need no more work; those before it still
        // run, so that the failure reported is the first in the package.
        limit_ = std::min(limit_.load(), index);
    }

    bool StopRequested() const { return options_.Stop != nullptr && options_.Stop->load(); }

    const std::vector<TBlobSpan>& spans_;
    const TPackageCheckOptions& options_;
    const unsigned threadsPerBlob_;
    // No threads of its own: the workers (some 2 MB each under Wine) serve.
    TInflateCrew crew_;
    std::atomic<unsigned> working_;
    int64_t total_ = 0;
    std::atomic<size_t> next_{0};
    std::atomic<size_t> limit_{static_cast<size_t>(-1)};
    std::atomic<int64_t> done_{0};
    std::mutex mutex_;
    std::exception_ptr failure_;
    size_t failedIndex_ = 0;
};

}  // namespace

std::vector<TBlobSpan> ListInstallerBlobs(PackageReader& reader) {
    std::vector<TBlobSpan> spans;
    const int32_t kind = reader.ReadInt32(field::Kind);
    if (kind != kInstallerPackageKind) {
        throw EPackageError(PackageFieldMessage(field::Kind) + " ma wartość " + std::to_string(kind) +
                            ", oczekiwano " + std::to_string(kInstallerPackageKind));
    }
    const std::string title = reader.ReadText(field::Title);
    const std::string masterRoot = reader.ReadText(field::MasterRoot);
    spans.push_back(NextBlob(reader, field::Banner));
    spans.push_back(NextBlob(reader, field::Licence));
    // Names that would lead outside the chosen folder, the desktop or the
    // Start menu are refused as a damaged package is.
    CheckInstallerNames(title, masterRoot, reader.ReadText(field::ShortcutName));
    const int32_t fileCount = ReadFileCount(reader);
    for (int32_t index = 1; index <= fileCount; ++index) {
        const TPackageFileHead head = ReadFileHead(reader, index);
        CheckPackageFileName(index, head.Name);
        spans.push_back(NextBlob(reader, field::FileContents(index), index));
    }
    spans.push_back(NextBlob(reader, field::RegistryText));
    spans.push_back(NextBlob(reader, field::Commands));
    spans.push_back(NextBlob(reader, field::UninstallCommands));
    return spans;
}

void CheckInstallerPackage(const std::string& path, int64_t start, int64_t length,
                           const TPackageCheckOptions& options) {
    std::vector<TBlobSpan> spans;
    {
        FileStream in(path, FileStream::Access::Read);
        in.Seek(start);
        PackageReader reader(in, start + length);
        spans = ListInstallerBlobs(reader);
    }
    const unsigned allowed =
        options.Threads != 0 ? options.Threads : std::max(1u, std::thread::hardware_concurrency());
    const unsigned threads = static_cast<unsigned>(std::min<size_t>(allowed, std::max<size_t>(1, spans.size())));
    TCheckWork work(spans, options, allowed, threads);
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back([&work, &path] { work.Work(path); });
    work.Work(path);
    for (std::thread& worker : workers) worker.join();
    try {
        work.RethrowFirstFailure();
    } catch (...) {
        work.RemoveUnpacked();
        throw;
    }
}

std::string UnpackedFilePath(const std::string& unpackFolder, int32_t fileIndex) {
    return unpackFolder + std::to_string(fileIndex) + ".tmp";
}

}  // namespace devudo
