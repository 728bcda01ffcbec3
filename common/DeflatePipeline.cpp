#include "common/DeflatePipeline.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/Blob.h"
#include "common/Errors.h"
#include "common/Threads.h"

namespace devudo {

namespace {

[[noreturn]] void ThrowTooLarge(const std::string& path, const std::string& what) {
    throw ESizeLimitError("Plik \"" + path + "\" jest za duży: " + what +
                          " (pakiet mieści pliki i bloby mniejsze niż 2 GiB)");
}

// An allocator that leaves new bytes as they are: a segment's buffers are
// filled by the file or by deflate before they are read, and zeroing half a
// megabyte first, for every segment, showed in the build's time.
template <class T>
struct TUninitialisedAllocator : std::allocator<T> {
    template <class U>
    struct rebind {
        using other = TUninitialisedAllocator<U>;
    };
    TUninitialisedAllocator() = default;
    template <class U>
    TUninitialisedAllocator(const TUninitialisedAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};
using TByteBuffer = std::vector<unsigned char, TUninitialisedAllocator<unsigned char>>;

// One segment of a file: its bytes, then, once a worker is done, its part of
// the blob's deflate stream and its Adler-32. Segments are used again with
// their buffers (see TBlobPipeline::Impl::NewSegment).
struct TSegment {
    TByteBuffer Input;
    bool Last = false;
    TByteBuffer Output;
    uLong Adler = 1;
    uLong Length = 0;
    bool Done = false;
    std::exception_ptr Error;
};

constexpr size_t kStoredBlockMax = 65535;
// Stretches of a segment deflated first to see whether it shrinks at all.
constexpr size_t kProbeSize = 16 * 1024;
// A probe that keeps more than this share (in 1/64) counts as incompressible.
constexpr size_t kProbeKeepsOf64 = 61;

size_t StoredSize(size_t n) { return n + 5 * ((n + kStoredBlockMax - 1) / kStoredBlockMax); }

// Deflate's stored blocks (type 00) for the bytes; the stream is at a byte
// boundary before them and after them. Only the last segment's last block is
// final.
void AppendStored(TByteBuffer& out, const unsigned char* p, size_t n, bool last) {
    out.reserve(out.size() + StoredSize(n));
    do {
        const size_t k = std::min(n, kStoredBlockMax);
        out.push_back(last && k == n ? 1 : 0);
        out.push_back(static_cast<unsigned char>(k & 0xFF));
        out.push_back(static_cast<unsigned char>(k >> 8));
        out.push_back(static_cast<unsigned char>(~k & 0xFF));
        out.push_back(static_cast<unsigned char>((~k >> 8) & 0xFF));
        out.insert(out.end(), p, p + k);
        p += k;
        n -= k;
    } while (n > 0);
}

// A raw deflate stream (no zlib header or trailer) at level 1 with the
// default window and memory level, reset for every segment.
class TRawDeflater {
public:
    TRawDeflater() {
        std::memset(&z_, 0, sizeof z_);
        if (deflateInit2(&z_, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            throw Exception("Nie można uruchomić kompresji zlib");
        }
    }
    ~TRawDeflater() { deflateEnd(&z_); }
    TRawDeflater(const TRawDeflater&) = delete;
    TRawDeflater& operator=(const TRawDeflater&) = delete;

    // Deflates the bytes alone into out (replaced); finish ends the stream,
    // otherwise it ends with a full flush at a byte boundary.
    void Deflate(const unsigned char* p, size_t n, bool finish, TByteBuffer& out) {
        deflateReset(&z_);
        out.resize(deflateBound(&z_, static_cast<uLong>(n)) + 64);
        z_.next_in = const_cast<unsigned char*>(p);
        z_.avail_in = static_cast<uInt>(n);
        z_.next_out = out.data();
        z_.avail_out = static_cast<uInt>(out.size());
        const int rc = deflate(&z_, finish ? Z_FINISH : Z_FULL_FLUSH);
        const bool complete = finish ? rc == Z_STREAM_END : rc == Z_OK && z_.avail_in == 0 && z_.avail_out > 0;
        if (!complete) throw Exception("Błąd kompresji zlib");
        out.resize(out.size() - z_.avail_out);
    }

    // Whether a few stretches of the bytes all fail to shrink: such a segment
    // is stored without deflating it whole (random or compressed data).
    bool LooksIncompressible(const unsigned char* p, size_t n) {
        if (n < 8 * kProbeSize) return false;
        const size_t starts[] = {0, n / 2 - kProbeSize / 2, n - kProbeSize};
        for (size_t start : starts) {
            Deflate(p + start, kProbeSize, true, probe_);
            if (probe_.size() * 64 < kProbeSize * kProbeKeepsOf64) return false;
        }
        return true;
    }

private:
    z_stream z_;
    TByteBuffer probe_;
};

// The segment's part of the stream: deflated, or stored when deflate does not
// make it smaller. Depends on the segment's bytes and Last alone.
void DeflateSegment(TRawDeflater& deflater, TSegment& segment) {
    const unsigned char* p = segment.Input.data();
    const size_t n = segment.Input.size();
    segment.Length = static_cast<uLong>(n);
    segment.Adler = adler32(adler32(0L, Z_NULL, 0), p, static_cast<uInt>(n));
    bool store = deflater.LooksIncompressible(p, n);
    if (!store) {
        deflater.Deflate(p, n, segment.Last, segment.Output);
        store = segment.Output.size() >= StoredSize(n);
    }
    if (store) {
        segment.Output.clear();
        AppendStored(segment.Output, p, n, segment.Last);
    }
    segment.Input.clear();  // the capacity stays for the segment's next use
}

void AppendInt32(std::string& bytes, int32_t value) {
    const uint32_t v = static_cast<uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8) bytes.push_back(static_cast<char>((v >> shift) & 0xFF));
}

}  // namespace

struct TBlobPipeline::Impl {
    // One piece of the run, in writing order: bytes as they are, or a segment.
    struct Entry {
        std::string Bytes;
        std::unique_ptr<TSegment> Segment;
        bool FirstOfBlob = false;
        bool EmptyBlob = false;  // the count 0 of an empty file
        std::shared_ptr<const std::string> SourcePath;
    };

    Impl(Stream& output, unsigned threadCount) : out(output) {
        unsigned n = threadCount != 0 ? threadCount : std::max(1u, std::thread::hardware_concurrency());
        n = std::min(n, 16u);
        // One segment a worker, one being read, and a few more ahead: a text
        // segment deflates ten times slower than a random one is stored, and
        // without the slack the workers would wait for the reader behind one
        // slow segment at the front. Memory stays near two segments a thread
        // plus a fixed few, whatever the file sizes.
        maxSegmentsInFlight = n + 4;
        // Workers that do not start leave their share to those that did, or
        // to this thread when none did.
        if (n > 1) workers.StartUpTo(n, [this] { Work(); });
    }

    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        workers.JoinAll();
    }

    void Work() {
        try {
            TRawDeflater deflater;
            for (;;) {
                TSegment* segment = nullptr;
                {
                    std::unique_lock<std::mutex> lock(mutex);
                    workAvailable.wait(lock, [this] { return stopping || !todo.empty(); });
                    if (stopping) return;
                    segment = todo.front();
                    todo.pop_front();
                }
                std::exception_ptr error;
                try {
                    DeflateSegment(deflater, *segment);
                } catch (...) {
                    error = std::current_exception();
                }
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    segment->Error = error;
                    segment->Done = true;
                }
                segmentDone.notify_all();
            }
        } catch (...) {
            // No deflater for this worker: the segments it would have taken
            // fail with the reason.
            std::lock_guard<std::mutex> lock(mutex);
            workerFailure = std::current_exception();
            for (TSegment* segment : todo) {
                segment->Error = workerFailure;
                segment->Done = true;
            }
            todo.clear();
            segmentDone.notify_all();
        }
    }

    void Push(Entry entry) {
        TSegment* segment = entry.Segment.get();
        if (segment != nullptr && workers.Empty()) {
            if (!inlineDeflater) inlineDeflater.reset(new TRawDeflater);
            DeflateSegment(*inlineDeflater, *segment);
            segment->Done = true;
        }
        // Queued before a worker may take the segment: the queue owns it
        // until the workers are stopped.
        queue.push_back(std::move(entry));
        if (segment != nullptr) {
            if (!segment->Done) {
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    if (workerFailure) {
                        segment->Error = workerFailure;
                        segment->Done = true;
                    } else {
                        todo.push_back(segment);
                    }
                }
                workAvailable.notify_one();
            }
            ++segmentsQueued;
        }
        while (segmentsQueued > maxSegmentsInFlight) WriteFront();
    }

    void WriteFront() {
        Entry entry = std::move(queue.front());
        queue.pop_front();
        if (!entry.Segment) {
            out.WriteString(entry.Bytes);
            if (entry.EmptyBlob) lastBlobBytes = 0;
            return;
        }
        --segmentsQueued;
        TSegment& segment = *entry.Segment;
        {
            std::unique_lock<std::mutex> lock(mutex);
            segmentDone.wait(lock, [&segment] { return segment.Done; });
        }
        // Whatever happens next, the segment and its buffers serve again.
        struct Recycle {
            Impl& impl;
            std::unique_ptr<TSegment>& segment;
            ~Recycle() { impl.spareSegments.push_back(std::move(segment)); }
        } recycle{*this, entry.Segment};
        if (segment.Error) std::rethrow_exception(segment.Error);
        if (entry.FirstOfBlob) {
            countPosition = out.Position();
            out.WriteInt32(0);  // replaced by the real count once it is known
            static const unsigned char header[2] = {0x78, 0x01};
            out.Write(header, sizeof header);
            blobBytes = sizeof header;
            blobAdler = adler32(0L, Z_NULL, 0);
        }
        AddBlobBytes(segment.Output.size(), *entry.SourcePath);
        out.Write(segment.Output.data(), segment.Output.size());
        blobAdler = adler32_combine(blobAdler, segment.Adler, static_cast<z_off_t>(segment.Length));
        if (segment.Last) {
            const unsigned char trailer[4] = {
                static_cast<unsigned char>(blobAdler >> 24), static_cast<unsigned char>(blobAdler >> 16),
                static_cast<unsigned char>(blobAdler >> 8), static_cast<unsigned char>(blobAdler)};
            AddBlobBytes(sizeof trailer, *entry.SourcePath);
            out.Write(trailer, sizeof trailer);
            const int64_t endPosition = out.Position();
            out.Seek(countPosition);
            out.WriteInt32(static_cast<int32_t>(blobBytes));
            out.Seek(endPosition);
            lastBlobBytes = static_cast<int32_t>(blobBytes);
        }
    }

    void AddBlobBytes(size_t count, const std::string& sourcePath) {
        blobBytes += static_cast<int64_t>(count);
        if (blobBytes > kBlobBytesMax) ThrowTooLarge(sourcePath, "blob przekracza 2 GiB");
    }

    // A segment to fill: one written before, with its buffers, when there is
    // one (fresh buffers for every segment cost a page fault every 4 KB).
    std::unique_ptr<TSegment> NewSegment() {
        if (spareSegments.empty()) return std::unique_ptr<TSegment>(new TSegment);
        std::unique_ptr<TSegment> segment = std::move(spareSegments.back());
        spareSegments.pop_back();
        segment->Input.clear();
        segment->Output.clear();
        segment->Last = false;
        segment->Adler = 1;
        segment->Length = 0;
        segment->Done = false;
        segment->Error = nullptr;
        return segment;
    }

    Stream& out;
    size_t maxSegmentsInFlight = 1;
    // Written segments, kept for the next ones (the reading thread's alone).
    std::vector<std::unique_ptr<TSegment>> spareSegments;
    std::deque<Entry> queue;
    size_t segmentsQueued = 0;
    std::unique_ptr<TRawDeflater> inlineDeflater;

    std::mutex mutex;
    std::condition_variable workAvailable;
    std::condition_variable segmentDone;
    std::deque<TSegment*> todo;
    bool stopping = false;
    std::exception_ptr workerFailure;
    TThreadSet workers;

    int64_t countPosition = 0;
    int64_t blobBytes = 0;
    uLong blobAdler = 1;
    int32_t lastBlobBytes = 0;
};

TBlobPipeline::TBlobPipeline(Stream& out, unsigned threads) : impl_(new Impl(out, threads)) {}

TBlobPipeline::~TBlobPipeline() = default;

void TBlobPipeline::WriteBytes(std::string bytes) {
    Impl::Entry entry;
    entry.Bytes = std::move(bytes);
    impl_->Push(std::move(entry));
}

int64_t TBlobPipeline::WriteFileBlob(const std::string& sourcePath, const BlobProgress& progress) {
    FileStream source(sourcePath, FileStream::Access::Read);
    const int64_t size = source.Size();
    if (size > kBlobBytesMax) ThrowTooLarge(sourcePath, std::to_string(size) + " bajtów");
    auto path = std::make_shared<const std::string>(sourcePath);

    // A segment goes out when the next one is read: the last is the one
    // behind which the file ends (it may have grown since its size was taken).
    int64_t done = 0;
    std::unique_ptr<TSegment> pending;
    bool first = true;
    auto submit = [&](bool last) {
        pending->Last = last;
        Impl::Entry entry;
        entry.Segment = std::move(pending);
        entry.FirstOfBlob = first;
        entry.SourcePath = path;
        first = false;
        impl_->Push(std::move(entry));
    };
    for (;;) {
        const int64_t expected = size - done;
        const size_t want = expected > 0 ? static_cast<size_t>(std::min<int64_t>(expected, kBlobSegmentSize)) : 4096;
        std::unique_ptr<TSegment> segment = impl_->NewSegment();
        segment->Input.resize(want);
        const size_t got = source.Read(segment->Input.data(), want);
        if (got == 0) break;
        segment->Input.resize(got);
        done += static_cast<int64_t>(got);
        if (done > kBlobBytesMax) ThrowTooLarge(sourcePath, "ponad 2 GiB danych");
        if (pending) submit(false);
        pending = std::move(segment);
        if (progress) progress(done);
        if (got < want) break;
    }
    source.Close();
    if (pending) {
        submit(true);
    } else {
        Impl::Entry entry;
        AppendInt32(entry.Bytes, 0);
        entry.EmptyBlob = true;
        impl_->Push(std::move(entry));
    }
    return done;
}

void TBlobPipeline::Finish() {
    while (!impl_->queue.empty()) impl_->WriteFront();
}

int32_t TBlobPipeline::LastBlobBytes() const { return impl_->lastBlobBytes; }

BlobWriteResult WriteFileBlob(Stream& out, const std::string& sourcePath, const BlobProgress& progress,
                              unsigned threads) {
    TBlobPipeline pipeline(out, threads);
    BlobWriteResult result;
    result.SourceBytes = pipeline.WriteFileBlob(sourcePath, progress);
    pipeline.Finish();
    result.BlobBytes = pipeline.LastBlobBytes();
    return result;
}

}  // namespace devudo
