// Streaming blob I/O keeps its memory bounded: a file several times larger
// than the address space left to the process goes into a blob and back out.
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "support/TestFiles.h"
#include "common/Blob.h"
#include "common/DeflatePipeline.h"
#include "common/Stream.h"

namespace devudo {
namespace {

// Checks that blob writing and inflating stream their data instead of holding it whole. The test
// forks a child that caps its own address space a little above what it already maps, writes 200
// MiB of generated data to a file, packs it with WriteFileBlob, inflates it back with
// InflateBlobToFile and compares the result against the same generator restarted. The child
// reports its outcome as a ChildResult exit code, which the parent turns into a message with
// Describe. Each file is removed once the next stage has read it.
constexpr int64_t kMiB = 1024 * 1024;
constexpr int64_t kFileSize = 200 * kMiB;
// Room above what the process already maps: far below the file's size.
constexpr int64_t kHeadroom = 64 * kMiB;
constexpr size_t kGenBlock = 64 * 1024;

// Pseudo-random data, one block in four incompressible and the rest text
// with random letters sprinkled in; the same seed gives the same bytes.
class DataSource {
public:
    void Fill(std::vector<char>& block) {
        // Every fourth block, starting with the first, is raw generator output; the others are
        // text.
        bool noise = (blockIndex_++ % 4) == 0;
        for (size_t i = 0; i < block.size(); ++i) {
            uint64_t r = Next();
            if (noise) {
                block[i] = static_cast<char>(r);
            } else {
                const char* text = "Instalka programu Tarvelo Vostrel; ";
                // About one byte in 32 (low five bits zero) becomes a random lowercase letter; the
                // text is 35 characters long, so i % 35 walks it.
                block[i] = (r & 0x1F) == 0 ? static_cast<char>('a' + (r >> 8) % 26) : text[i % 35];
            }
        }
    }

private:
    // An xorshift step with shifts 13, 7 and 17; a zero state would stay zero forever, so the
    // starting state is nonzero.
    uint64_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return state_;
    }
    uint64_t state_ = 0x9E3779B97F4A7C15ull;
    uint64_t blockIndex_ = 0;
};

int64_t MappedBytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // VmSize is given in kB, hence the multiplication; -1 means the line was not found.
        if (line.rfind("VmSize:", 0) == 0) return std::stoll(line.substr(7)) * 1024;
    }
    return -1;
}

enum ChildResult {
    kOk = 0,
    kNoBaseline,
    kLimitNotSet,
    kLimitNotEffective,
    kWrongBlob,
    kWrongPosition,
    kWrongContents,
    kException,
};

const char* Describe(int code) {
    switch (code) {
        case kOk: return "ok";
        case kNoBaseline: return "mapped size unknown or too large for a meaningful limit";
        case kLimitNotSet: return "setrlimit failed";
        case kLimitNotEffective: return "a mapping of the file's size succeeded despite the limit";
        case kWrongBlob: return "blob counts wrong";
        case kWrongPosition: return "inflation did not consume exactly the blob";
        case kWrongContents: return "inflated file differs from the source";
        case kException: return "exception (see stderr)";
        default: return "unknown";
    }
}

int RunLimited(const std::string& dir) {
    int64_t baseline = MappedBytes();
    // The cap must stay below half the file's size for the test to mean anything: a baseline of 40
    // MiB gives a 104 MiB cap against a 100 MiB bound, so the child stops with kNoBaseline.
    if (baseline <= 0 || baseline + kHeadroom > kFileSize / 2) return kNoBaseline;
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(baseline + kHeadroom);
    if (setrlimit(RLIMIT_AS, &limit) != 0) return kLimitNotSet;
    // A mapping as large as the whole file must fail under the cap; if it succeeds, a round trip
    // would not show that memory stays bounded.
    void* probe = mmap(nullptr, static_cast<size_t>(kFileSize), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (probe != MAP_FAILED) return kLimitNotEffective;
    std::fprintf(stderr, "address space limited to %lld MiB (baseline %lld MiB), file %lld MiB\n",
                 static_cast<long long>((baseline + kHeadroom) / kMiB), static_cast<long long>(baseline / kMiB),
                 static_cast<long long>(kFileSize / kMiB));

    try {
        const std::string source = dir + "source.bin", blob = dir + "blob.bin", target = dir + "target.bin";
        std::vector<char> block(kGenBlock), other(kGenBlock);
        {
            DataSource data;
            FileStream out(source, FileStream::Access::Create);
            for (int64_t done = 0; done < kFileSize; done += kGenBlock) {
                data.Fill(block);
                out.Write(block.data(), block.size());
            }
            out.Close();
        }
        BlobWriteResult written;
        {
            FileStream out(blob, FileStream::Access::Create);
            written = WriteFileBlob(out, source);
            // The blob file holds a 32-bit count followed by the compressed bytes, hence 4 +
            // BlobBytes.
            if (written.SourceBytes != kFileSize || out.Size() != 4 + written.BlobBytes) return kWrongBlob;
            out.Close();
        }
        std::remove(source.c_str());
        {
            FileStream in(blob, FileStream::Access::Read);
            int32_t count = in.ReadInt32();
            if (count != written.BlobBytes) return kWrongBlob;
            InflateBlobToFile(in, count, target, "plik 1: zawartość");
            // Inflating must stop exactly at the blob's end, just past the count and its bytes.
            if (in.Position() != 4 + static_cast<int64_t>(count)) return kWrongPosition;
            in.Close();
        }
        std::remove(blob.c_str());
        // A new DataSource starts from the same state, so it produces the original bytes again for
        // the comparison.
        DataSource data;
        FileStream in(target, FileStream::Access::Read);
        if (in.Size() != kFileSize) return kWrongContents;
        for (int64_t done = 0; done < kFileSize; done += kGenBlock) {
            data.Fill(block);
            in.ReadExact(other.data(), other.size());
            if (std::memcmp(block.data(), other.data(), block.size()) != 0) return kWrongContents;
        }
        in.Close();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return kException;
    }
    return kOk;
}

TEST(StreamingBlobMemory, FileLargerThanTheAddressSpaceRoundTrips) {
    test::ScratchDir dir;
    // Buffered output is flushed before forking so that the parent and the child do not both write
    // it.
    std::fflush(nullptr);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // _exit skips the exit handlers and destructors that the child would otherwise run in its copy
    // of the test process.
    if (pid == 0) _exit(RunLimited(dir.Path()));
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // A child ended by a signal has no exit code to report, so the test fails here first.
    ASSERT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), kOk) << Describe(WEXITSTATUS(status));
}

}  // namespace
}  // namespace devudo
