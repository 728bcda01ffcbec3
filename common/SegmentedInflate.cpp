#include "common/SegmentedInflate.h"

#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#include "common/Blob.h"
#include "common/Threads.h"

namespace devudo {

namespace {

// A deflated piece is taken in steps of this size while its end is looked
// for; the file is read in larger ones (few calls to the system).
constexpr size_t kTakeStep = size_t(16) << 10;
constexpr size_t kReadAhead = size_t(64) << 10;

// The stream's body front to back, handed out into the pieces' buffers.
class TBodyReader {
public:
    TBodyReader(Stream& in, int64_t length) : in_(in), unread_(length), ahead_(kReadAhead) {}
    // Appends up to n more bytes to buffer; how many (0 at the body's end).
    size_t AppendTo(std::vector<unsigned char>& buffer, size_t n) {
        if (next_ == held_) {
            if (unread_ == 0) return 0;
            held_ = static_cast<size_t>(std::min<int64_t>(unread_, static_cast<int64_t>(ahead_.size())));
            in_.ReadExact(ahead_.data(), held_);
            unread_ -= static_cast<int64_t>(held_);
            next_ = 0;
        }
        n = std::min(n, held_ - next_);
        buffer.insert(buffer.end(), ahead_.data() + next_, ahead_.data() + next_ + n);
        next_ += n;
        return n;
    }
    // buffer holds at least n bytes; false when the body ends first.
    bool Fill(std::vector<unsigned char>& buffer, size_t n) {
        while (buffer.size() < n) {
            if (AppendTo(buffer, n - buffer.size()) == 0) return false;
        }
        return true;
    }
    bool AtEnd() const { return unread_ == 0 && next_ == held_; }

private:
    Stream& in_;
    int64_t unread_;
    std::vector<unsigned char> ahead_;
    size_t held_ = 0;  // bytes in ahead_
    size_t next_ = 0;  // the first not handed out
};

// One piece of the stream between two boundaries, and what inflating it gave.
struct TPiece {
    size_t SegmentSize = kBlobSegmentSize;
    std::vector<unsigned char> Input;
    bool Last = false;      // ends the stream with its final block
    int64_t Expected = -1;  // a piece of stored blocks: their size, known from the cut; -1: deflated
    std::vector<unsigned char> Output;
    size_t Produced = 0;
    uLong Adler = 1;
    // Where the inflated bytes are: stored blocks are unpacked in place.
    const unsigned char* Bytes() const { return Expected >= 0 ? Input.data() : Output.data(); }
    bool Done = false;
    bool Good = false;
};

// Inflates a piece alone (no window before it) and checks that it is a whole
// segment: a piece that reaches before its start, stops inside a block or
// gives anything but a segment is not one.
// A piece of stored blocks: their bytes moved together in place, over the
// blocks' headers (the cutter has checked the headers already).
bool UnstorePiece(TPiece& piece) {
    unsigned char* bytes = piece.Input.data();
    size_t at = 0;
    size_t produced = 0;
    while (at + 5 <= piece.Input.size()) {
        const size_t length = bytes[at + 1] | (bytes[at + 2] << 8);
        std::memmove(bytes + produced, bytes + at + 5, length);
        produced += length;
        at += 5 + length;
    }
    piece.Produced = produced;
    if (static_cast<int64_t>(produced) != piece.Expected) return false;
    piece.Adler = adler32(adler32(0L, Z_NULL, 0), bytes, static_cast<uInt>(produced));
    return true;
}

bool InflatePiece(z_stream& z, TPiece& piece, size_t segmentSize) {
    if (piece.Expected >= 0) return UnstorePiece(piece);
    if (inflateReset(&z) != Z_OK) return false;
    // One byte more than a segment: a last piece of exactly a segment still
    // reaches its end, and any other piece giving more fails.
    piece.Output.resize(segmentSize + 1);
    z.next_in = piece.Input.data();
    z.avail_in = static_cast<uInt>(piece.Input.size());
    z.next_out = piece.Output.data();
    z.avail_out = static_cast<uInt>(piece.Output.size());
    bool ended = false;
    for (;;) {
        // Z_BLOCK: inflate stops at every block's end, so the state at the
        // end of the input tells whether it is a block boundary.
        const int rc = inflate(&z, Z_BLOCK);
        if (rc == Z_STREAM_END) {
            ended = true;
            break;
        }
        if (rc != Z_OK) return false;
        if (z.avail_in == 0) {
            // After the final block inflate stops at the next one's place
            // too; asked once more it ends the stream.
            if ((z.data_type & (64 | 128)) == (64 | 128)) ended = inflate(&z, Z_NO_FLUSH) == Z_STREAM_END;
            break;
        }
        if (z.avail_out == 0) return false;  // more than a segment
    }
    piece.Produced = piece.Output.size() - z.avail_out;
    if (piece.Last) {
        if (!ended || z.avail_in != 0) return false;
    } else {
        // Between blocks (128), on a byte boundary (no bits left), the final
        // block not begun (64), after exactly one segment.
        const bool atBoundary = (z.data_type & 128) != 0 && (z.data_type & 7) == 0 && (z.data_type & 64) == 0;
        if (ended || !atBoundary || piece.Produced != segmentSize) return false;
    }
    if (piece.Expected >= 0 && static_cast<int64_t>(piece.Produced) != piece.Expected) return false;
    piece.Adler = adler32(adler32(0L, Z_NULL, 0), piece.Output.data(), static_cast<uInt>(piece.Produced));
    return true;
}

// A raw inflater (no header, no trailer); empty when zlib has no memory.
struct RawInflaterEnd {
    void operator()(z_stream* z) const {
        inflateEnd(z);
        delete z;
    }
};
using RawInflater = std::unique_ptr<z_stream, RawInflaterEnd>;

RawInflater NewRawInflater() {
    std::unique_ptr<z_stream> z(new (std::nothrow) z_stream);
    if (!z) return RawInflater();
    std::memset(z.get(), 0, sizeof *z);
    if (inflateInit2(z.get(), -15) != Z_OK) return RawInflater();
    return RawInflater(z.release());
}

}  // namespace

// The crew's pieces, in the order handed in; any thread may take the next.
struct TInflateCrew::Impl {
    // Threads that do not start leave their share to the others and to
    // whoever waits for a piece.
    explicit Impl(unsigned ownThreads) {
        threads.StartUpTo(ownThreads, [this] { Help(true); });
    }
    ~Impl() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            stopping = true;
        }
        workAvailable.notify_all();
        threads.JoinAll();
    }

    void Add(TPiece* piece) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            todo.push_back(piece);
        }
        workAvailable.notify_one();
    }

    // Waits for a piece, inflating queued ones (of any blob) meanwhile.
    void WaitFor(const TPiece& piece, z_stream* z) {
        std::unique_lock<std::mutex> lock(mutex);
        while (!piece.Done) {
            if (todo.empty()) {
                pieceDone.wait(lock);
                continue;
            }
            TPiece* queued = todo.front();
            todo.pop_front();
            lock.unlock();
            Run(z, *queued);
            lock.lock();
        }
    }

    // Inflates pieces as they come: an own thread until the crew ends, a
    // helper until it is dismissed and nothing waits.
    void Help(bool own) {
        const RawInflater z = NewRawInflater();
        for (;;) {
            TPiece* piece = nullptr;
            {
                std::unique_lock<std::mutex> lock(mutex);
                workAvailable.wait(lock, [&] { return stopping || (!own && dismissed) || !todo.empty(); });
                if (stopping || todo.empty()) return;
                piece = todo.front();
                todo.pop_front();
            }
            Run(z.get(), *piece);
        }
    }

    void Dismiss() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            dismissed = true;
        }
        workAvailable.notify_all();
    }

    void Run(z_stream* z, TPiece& piece) {
        bool good = false;
        try {
            good = z != nullptr && InflatePiece(*z, piece, piece.SegmentSize);
        } catch (...) {
            good = false;  // no memory for the output: the blob is inflated again alone
        }
        {
            std::lock_guard<std::mutex> lock(mutex);
            piece.Good = good;
            piece.Done = true;
        }
        pieceDone.notify_all();
    }

    std::mutex mutex;
    std::condition_variable workAvailable, pieceDone;
    std::deque<TPiece*> todo;
    bool stopping = false;
    bool dismissed = false;
    TThreadSet threads;  // last: started when the rest stands
};

TInflateCrew::TInflateCrew(unsigned ownThreads) : impl_(new Impl(ownThreads)) {}
TInflateCrew::~TInflateCrew() = default;
void TInflateCrew::Help() { impl_->Help(false); }
void TInflateCrew::Dismiss() { impl_->Dismiss(); }

namespace {

// Where a full flush's empty stored block ends a segment: the bytes 00 00 FF FF
// (its length and the length's complement) after a byte whose top three bits
// are clear (the block's header and padding). The position of the first 00 at
// or after `from` (at least 1) in bytes, or -1.
int64_t FindFlushMark(const std::vector<unsigned char>& bytes, size_t from) {
    if (bytes.size() < 4) return -1;
    const unsigned char* base = bytes.data();
    const unsigned char* p = base + std::max<size_t>(from, 1);
    const unsigned char* stop = base + bytes.size() - 3;
    while (p < stop) {
        p = static_cast<const unsigned char*>(std::memchr(p, 0, static_cast<size_t>(stop - p)));
        if (p == nullptr) return -1;
        if (p[1] == 0 && p[2] == 0xFF && p[3] == 0xFF && (p[-1] & 0xE0) == 0) return p - base;
        ++p;
    }
    return -1;
}

// Cuts the stream's body into pieces, reading each into its own buffer.
class TPieceCutter {
public:
    TPieceCutter(TBodyReader& body, size_t segmentSize) : body_(body), segment_(segmentSize) {}

    bool Finished() const { return lastCut_; }

    // The next piece into piece.Input (and Last, Expected); false when the
    // body cannot be cut into such pieces.
    bool Cut(TPiece& piece) {
        std::vector<unsigned char>& input = piece.Input;
        input.assign(carry_.begin(), carry_.end());
        carry_.clear();
        if (!body_.Fill(input, 1)) return false;
        const bool ok = ((input[0] >> 1) & 3) == 0 ? CutStored(piece) : CutDeflated(piece);
        lastCut_ = ok && piece.Last;
        return ok;
    }

private:
    // Stored blocks up to a segment's worth, or to the final block.
    bool CutStored(TPiece& piece) {
        std::vector<unsigned char>& input = piece.Input;
        size_t at = 0;
        size_t inflated = 0;
        for (;;) {
            if (!body_.Fill(input, at + 5)) return false;
            const unsigned char header = input[at];
            if (((header >> 1) & 3) != 0) return false;  // a stored segment holds stored blocks only
            const unsigned length = input[at + 1] | (input[at + 2] << 8);
            const unsigned complement = input[at + 3] | (input[at + 4] << 8);
            if (length != (~complement & 0xFFFFu)) return false;
            at += 5 + length;
            inflated += length;
            if (!body_.Fill(input, at)) return false;
            if ((header & 1) != 0) {
                piece.Last = true;
                break;
            }
            if (inflated >= segment_) break;
        }
        if (inflated > segment_) return false;
        piece.Expected = static_cast<int64_t>(inflated);
        KeepTail(input, at);
        // Only the Adler-32 follows the final block.
        return !piece.Last || (carry_.empty() && body_.AtEnd());
    }

    // Up to and with the next full flush's mark, or to the body's end.
    bool CutDeflated(TPiece& piece) {
        std::vector<unsigned char>& input = piece.Input;
        size_t from = 1;
        for (;;) {
            const int64_t mark = FindFlushMark(input, from);
            if (mark >= 0) {
                KeepTail(input, static_cast<size_t>(mark) + 4);
                return true;
            }
            // The last three bytes may begin a mark: looked at again with more.
            if (input.size() > 3) from = input.size() - 3;
            if (body_.AppendTo(input, kTakeStep) == 0) {
                piece.Last = true;
                return true;
            }
        }
    }

    // Bytes read beyond the piece's end begin the next piece.
    void KeepTail(std::vector<unsigned char>& input, size_t end) {
        carry_.assign(input.begin() + static_cast<std::ptrdiff_t>(end), input.end());
        input.resize(end);
    }

    TBodyReader& body_;
    const size_t segment_;
    std::vector<unsigned char> carry_;
    bool lastCut_ = false;
};

}  // namespace

bool InflateSegments(Stream& in, int64_t count, Stream& target, unsigned threads, TInflateCrew* crew,
                     size_t segmentSize) {
    // A zlib header (deflate, no preset dictionary), a body, an Adler-32.
    if (segmentSize == 0 || count < 2 + 1 + 4) return false;
    unsigned char header[2];
    in.ReadExact(header, sizeof header);
    const unsigned cmf = header[0], flg = header[1];
    if ((cmf & 0x0F) != 8 || (cmf >> 4) > 7 || (cmf * 256 + flg) % 31 != 0 || (flg & 0x20) != 0) return false;
    TBodyReader body(in, count - 2 - 4);
    TPieceCutter cutter(body, segmentSize);

    // The pieces outlive the workers, which may still hold one when a failure
    // ends the cutting.
    std::deque<std::unique_ptr<TPiece>> pieces;
    std::vector<std::unique_ptr<TPiece>> spare;
    // Without a crew, one of its own: this thread and threads - 1 more.
    std::unique_ptr<TInflateCrew> ownCrew;
    if (crew == nullptr) {
        ownCrew.reset(new TInflateCrew(std::max(1u, threads) - 1));
        crew = ownCrew.get();
    }
    TInflateCrew::Impl& workers = *crew->impl_;
    const RawInflater mine = NewRawInflater();
    // Left early (a target that cannot be written, a read that fails or is
    // stopped), the pieces in hand are drained before they go: a shared crew
    // lives on, and its threads would still inflate them.
    struct TDrainedOnExit {
        TInflateCrew::Impl& workers;
        std::deque<std::unique_ptr<TPiece>>& pieces;
        z_stream* z;
        ~TDrainedOnExit() {
            for (const std::unique_ptr<TPiece>& piece : pieces) workers.WaitFor(*piece, z);
        }
    } drained{workers, pieces, mine.get()};
    // A piece a worker and one more: little memory whatever the size. A
    // written piece comes back with its buffers for the next cut (no fresh
    // memory, and no fresh pages to fault in, for every segment).
    const size_t inFlight = std::max(1u, threads) + 4;
    uLong adler = adler32(0L, Z_NULL, 0);
    bool good = true;
    auto writeFront = [&] {
        workers.WaitFor(*pieces.front(), mine.get());
        std::unique_ptr<TPiece> piece = std::move(pieces.front());
        pieces.pop_front();
        if (good && piece->Good) {
            target.Write(piece->Bytes(), piece->Produced);
            adler = adler32_combine(adler, piece->Adler, static_cast<z_off_t>(piece->Produced));
        } else {
            good = false;
        }
        spare.push_back(std::move(piece));
    };

    while (good && !cutter.Finished()) {
        if (pieces.size() >= inFlight) {
            writeFront();
            continue;
        }
        std::unique_ptr<TPiece> piece;
        if (spare.empty()) {
            piece = std::make_unique<TPiece>();
            piece->SegmentSize = segmentSize;
            // Room for a segment and a step of read-ahead at once: the buffer
            // never grows by copying (nor leaves freed copies behind).
            piece->Input.reserve(segmentSize + segmentSize / 8 + kTakeStep);
        } else {
            piece = std::move(spare.back());
            spare.pop_back();
            piece->Last = false;
            piece->Expected = -1;
            piece->Produced = 0;
            piece->Done = piece->Good = false;
        }
        if (!cutter.Cut(*piece)) {
            good = false;
            break;
        }
        pieces.push_back(std::move(piece));
        workers.Add(pieces.back().get());
    }
    while (!pieces.empty()) writeFront();
    if (!good || !body.AtEnd()) return false;
    unsigned char trailer[4];
    in.ReadExact(trailer, sizeof trailer);
    const uLong stored = (static_cast<uLong>(trailer[0]) << 24) | (static_cast<uLong>(trailer[1]) << 16) |
                         (static_cast<uLong>(trailer[2]) << 8) | trailer[3];
    return stored == adler;
}

}  // namespace devudo
