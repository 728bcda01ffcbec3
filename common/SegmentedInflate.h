#pragma once
// A large file's blob inflated on several threads. The builders deflate such a
// file in segments that depend on no other (see kBlobSegmentSize in Blob.h):
// every segment but the last is kBlobSegmentSize bytes inflated, and ends on a
// byte boundary, with a full flush or as stored blocks. Such a stream can be cut
// at those boundaries and each piece inflated alone.
//
// The boundaries are found without inflating (a stored block's length, a full
// flush's mark), so a mark that only looks like one is possible; nothing is
// taken on trust. Each piece must inflate without reaching before its own
// start, end exactly on a block boundary with its input, and give a whole
// segment; the pieces' Adler-32s, combined, must match the stream's. A piece
// is written only once it and all before it have passed.
#include <cstdint>
#include <memory>

#include "common/Blob.h"
#include "common/Stream.h"

namespace devudo {

// Blobs smaller than this are inflated on one thread: the threads would cost
// more than they save.
constexpr int64_t kSegmentedInflateMinimum = int64_t(4) << 20;

// Threads that inflate the pieces of large blobs for whoever hands them in:
// threads of its own, or threads that come to help when they have nothing
// else to do (the package check's workers, once their blobs are done). Every
// thread costs memory (some 2 MB under Wine): a crew shares the ones there are.
class TInflateCrew {
public:
    explicit TInflateCrew(unsigned ownThreads = 0);
    ~TInflateCrew();
    TInflateCrew(const TInflateCrew&) = delete;
    TInflateCrew& operator=(const TInflateCrew&) = delete;

    // Inflates pieces as they are handed in, until Dismiss() and none waits.
    void Help();
    // No more pieces will come: helpers return once the queue is empty.
    void Dismiss();

    struct Impl;

private:
    friend bool InflateSegments(Stream&, int64_t, Stream&, unsigned, TInflateCrew*, size_t);
    std::unique_ptr<Impl> impl_;
};

// Inflates the zlib stream of count bytes at in's position into target, with
// `threads` pieces in hand at a time, inflated by this thread and the crew's
// (without one: threads - 1 threads of its own). True: target has received
// the whole inflated stream and in stands count bytes further. False: the
// stream is not made of such segments, or is damaged; target may have
// received a correct first part, and the caller inflates the blob again from
// where both streams stood (which also names what is wrong with a damaged
// one). segmentSize is the builders' own but for the fuzzer, which needs
// smaller ones to reach a stream of many segments.
bool InflateSegments(Stream& in, int64_t count, Stream& target, unsigned threads, TInflateCrew* crew = nullptr,
                     size_t segmentSize = kBlobSegmentSize);

}  // namespace devudo
