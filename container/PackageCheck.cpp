#include "container/PackageCheck.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include "common/Blob.h"
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/SegmentedInflate.h"
#include "common/Threads.h"
#include "container/InstallerPackageReader.h"
#include "container/PackageNames.h"

namespace devudo {

namespace {

[[noreturn]] void ThrowStopped() { throw EAbort(); }

bool Stopped(const std::atomic<bool>* stop) { return stop != nullptr && stop->load(); }

// A target that keeps nothing: the blob is inflated only to be checked. A
// stop asked for ends the blob between two of its inflated chunks.
class TDiscardStream : public Stream {
public:
    explicit TDiscardStream(const std::atomic<bool>* stop) : stop_(stop) {}
    size_t Read(void*, size_t) override { return 0; }
    void Write(const void*, size_t count) override {
        if (Stopped(stop_)) ThrowStopped();
        size_ += static_cast<int64_t>(count);
    }
    int64_t Position() const override { return size_; }
    void Seek(int64_t position) override { size_ = position; }
    int64_t Size() const override { return size_; }

private:
    const std::atomic<bool>* stop_;
    int64_t size_ = 0;
};

// The package file as a worker reads one blob from it: a stop asked for ends
// the blob at its next read, and the bytes read count towards the progress
// as they are read, so that a large blob neither holds a stop nor the bar.
class TBlobInput : public Stream {
public:
    // done: the package's bytes read so far, of total, by every worker.
    TBlobInput(FileStream& file, const TBlobSpan& span, const TPackageCheckOptions& options,
               std::atomic<int64_t>& done, int64_t total)
        : file_(file), span_(span), options_(options), done_(done), total_(total) {}
    size_t Read(void* buffer, size_t count) override {
        if (Stopped(options_.Stop)) ThrowStopped();
        const size_t got = file_.Read(buffer, count);
        Reached(file_.Position());
        return got;
    }
    void Write(const void* buffer, size_t count) override { file_.Write(buffer, count); }
    int64_t Position() const override { return file_.Position(); }
    void Seek(int64_t position) override { file_.Seek(position); }
    int64_t Size() const override { return file_.Size(); }
    // The blob checked: what was not read of it (skipped behind its stream's
    // end) counts too.
    void Finish() { Reached(span_.Start + span_.Count); }

private:
    void Reached(int64_t position) {
        // A blob inflated again from its start counts once.
        const int64_t through = std::min<int64_t>(position - span_.Start, span_.Count);
        if (through <= counted_) return;
        const int64_t done = done_ += through - counted_;
        counted_ = through;
        if (options_.Progress) options_.Progress(done, total_);
    }

    FileStream& file_;
    const TBlobSpan& span_;
    const TPackageCheckOptions& options_;
    std::atomic<int64_t>& done_;
    const int64_t total_;
    int64_t counted_ = 0;
};

// The blob at hand, its body passed over.
TBlobSpan NextBlob(TInstallerPackageReader& fields) {
    TBlobSpan span;
    span.Field = fields.FieldName();
    if (fields.Field() == TInstallerField::FileContents) span.FileIndex = fields.FileIndex();
    const TBlobBody body = fields.SkipBody();
    span.Start = body.Start;
    span.Count = body.Count;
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

    // Workers counted at the start that never started: the last one to end
    // dismisses the crew whichever it is.
    void NotStarted(unsigned workers) {
        if (workers != 0 && (working_ -= workers) == 0) crew_.Dismiss();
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
        TBlobInput input(in, span, options_, done_, total_);
        try {
            in.Seek(span.Start);
            if (span.FileIndex > 0 && !options_.UnpackFolder.empty() && span.Count >= options_.UnpackFromBytes) {
                // An empty file has an empty blob: it is still made.
                InflateBlobToFile(input, span.Count, UnpackedFilePath(options_.UnpackFolder, span.FileIndex),
                                  span.Field, threadsPerBlob_, &crew_, FileStream::Access::CreateNew);
            } else if (span.Count > 0) {
                TDiscardStream nothing(options_.Stop);
                InflateBlob(input, span.Count, nothing, span.Field, threadsPerBlob_, &crew_);
            }
        } catch (...) {
            Fail(index, std::current_exception());
            return;
        }
        input.Finish();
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

    bool StopRequested() const { return Stopped(options_.Stop); }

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
    TInstallerPackageReader fields(reader);
    fields.TakeKind();
    std::string title;
    std::string masterRoot;
    TPackagePathSet paths;
    while (!fields.AtEnd()) {
        switch (fields.Field()) {
            case TInstallerField::Title: title = fields.TakeText(); break;
            case TInstallerField::MasterRoot: masterRoot = fields.TakeText(); break;
            case TInstallerField::ShortcutName:
                // Names that would lead outside the chosen folder, the desktop
                // or the Start menu are refused as a damaged package is.
                CheckInstallerNames(title, masterRoot, fields.TakeText());
                break;
            case TInstallerField::FileCount: fields.TakeInt32(); break;
            case TInstallerField::FileName: {
                const int32_t index = fields.FileIndex();
                const std::string name = fields.TakeFileHead().Name;
                CheckPackageFileName(index, name);
                // The later of two such files would overwrite the earlier or find no folder to go into.
                const int64_t clash = paths.Add(name, index);
                if (clash >= 0)
                    throw EPackageError("Pliki " + std::to_string(clash) + " i " + std::to_string(index) +
                                        " pakietu zajmują w folderze instalacji to samo miejsce: „" + name + "”");
                break;
            }
            default: spans.push_back(NextBlob(fields));
        }
    }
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
    {
        // Joined before the work goes, however this thread leaves.
        TThreadSet workers;
        const unsigned started = workers.StartUpTo(threads - 1, [&work, &path] { work.Work(path); });
        work.NotStarted(threads - 1 - started);
        work.Work(path);
    }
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
