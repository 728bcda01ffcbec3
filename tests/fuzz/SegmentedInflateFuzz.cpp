// Arbitrary bytes as a file's zlib stream inflated side by side: the first
// byte picks a small segment size (the builders' is too large for a fuzzer's
// inputs), the rest is the stream. Whenever the side-by-side inflater says it
// succeeded, zlib's own inflater must read the same stream to its end and give
// the same bytes; when it declines, the one-thread path reads the stream.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "common/SegmentedInflate.h"
#include "common/Stream.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

// zlib's one-shot reading of a whole stream; false when it does not end.
bool ZlibInflate(const std::string& stream, size_t limit, std::string& out) {
    z_stream z;
    std::memset(&z, 0, sizeof z);
    if (inflateInit(&z) != Z_OK) return false;
    out.assign(limit + 1, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    z.next_out = reinterpret_cast<Bytef*>(&out[0]);
    z.avail_out = static_cast<uInt>(out.size());
    const int rc = inflate(&z, Z_FINISH);
    out.resize(z.total_out);
    inflateEnd(&z);
    return rc == Z_STREAM_END;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const size_t segment = size_t(64) << (data[0] % 4);
    const std::string stream = fuzz::Bytes(data + 1, size - 1);
    TMemoryStream in(stream);
    TMemoryStream target;
    if (!InflateSegments(in, static_cast<int64_t>(stream.size()), target, 2, nullptr, segment)) return 0;
    DEVUDO_FUZZ_CHECK(in.Position() == static_cast<int64_t>(stream.size()));
    std::string expected;
    // Never more than a segment a piece, and the pieces came from the input.
    DEVUDO_FUZZ_CHECK(ZlibInflate(stream, target.Bytes().size(), expected));
    DEVUDO_FUZZ_CHECK(expected == target.Bytes());
    return 0;
}
