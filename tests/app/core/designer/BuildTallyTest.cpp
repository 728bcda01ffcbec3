#include "app/core/designer/BuildTally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/designer/InstallerAssembly.h"
#include "support/PeBytes.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

constexpr int64_t kMiB = int64_t(1) << 20;

// Bytes that deflate to something, without repeating over a segment.
std::string Noise(size_t size, uint32_t seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245u + 12345u;
        c = (seed >> 16) % 4 == 0 ? 'a' : static_cast<char>(seed >> 8);
    }
    return bytes;
}

// A program and three listed files: one of three blocks, an empty one, a small one.
struct TallyFixture {
    ScratchDir dir;
    std::string program = dir.File("devudo.exe");
    std::string output = dir.File("inst.exe");
    TDefinition definition;

    TallyFixture() {
        WriteAll(program, test::PeImageBytes(test::PeLayout{}));
        WriteAll(dir.File("duzy.bin"), Noise(static_cast<size_t>(kMiB + kMiB / 2), 7));
        WriteAll(dir.File("pusty.txt"), "");
        WriteAll(dir.File("maly.txt"), "9 bajtów.");
        definition.Title = "Vostrel";
        definition.MasterRoot = "Tarvelo\\Vostrel";
        definition.ShortcutName = "Vostrel";
        definition.Files = {{dir.File("duzy.bin"), false}, {dir.File("pusty.txt"), true}, {dir.File("maly.txt"), true}};
    }

    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST(BuildTally, ABuildWatchedToItsEndReachesTheTotalsAndWritesTheSameBytes) {
    TallyFixture f;
    AssembleInstaller(f.definition, f.program, f.dir.File("bez.exe"));

    TBuildTally tally;
    TAssemblyOptions options;
    // What the caller asked to hear is still heard beside the tally.
    std::vector<int> files;
    std::vector<int64_t> bytes;
    options.Progress = [&](int index, int, const std::string&) { files.push_back(index); };
    options.Bytes = [&](int64_t read) { bytes.push_back(read); };
    tally.Watch(f.definition, options);
    const TBuildState before = tally.State();
    EXPECT_EQ(before.File, 0);
    EXPECT_EQ(before.FileCount, 3);
    EXPECT_EQ(before.Bytes, 0);
    EXPECT_EQ(before.ByteCount, kMiB + kMiB / 2 + 9);

    AssembleInstaller(f.definition, f.program, f.output, options);
    const TBuildState after = tally.State();
    EXPECT_EQ(after.File, 3);
    EXPECT_EQ(after.FileCount, 3);
    EXPECT_EQ(after.Bytes, after.ByteCount);
    EXPECT_EQ(BuildStateLine(after), "plik 3 z 3, 1,5 MB z 1,5 MB");
    EXPECT_EQ(BuildStatePosition(after, 1000), 1000);

    EXPECT_EQ(files, (std::vector<int>{1, 2, 3}));
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(std::is_sorted(bytes.begin(), bytes.end()));
    EXPECT_GE(bytes.size(), 4u) << "the large file is heard block by block";
    EXPECT_EQ(bytes.back(), after.ByteCount);
    EXPECT_TRUE(ReadAll(f.output) == ReadAll(f.dir.File("bez.exe"))) << "watching leaves the bytes alone";
}

// Every check point of a build, the first to the one before the move, stops
// it when a cancel is asked there: no output, no file of its own, an older
// installer as it was.
TEST(BuildTally, ACancelAtAnyCheckPointLeavesNoOutputAndNoFileOfItsOwn) {
    int checks = 0;
    {
        TallyFixture f;
        TAssemblyOptions counting;
        counting.CancelRequested = [&checks] { return ++checks, false; };
        AssembleInstaller(f.definition, f.program, f.output, counting);
    }
    // Before anything, before each file, after each block and before the move.
    ASSERT_GE(checks, 1 + 3 + 4 + 1);
    for (bool olderStands : {false, true}) {
        for (int stopAt = 1; stopAt <= checks; ++stopAt) {
            SCOPED_TRACE("check " + std::to_string(stopAt) + (olderStands ? ", an older installer" : ""));
            TallyFixture f;
            if (olderStands) AssembleInstaller(f.definition, f.program, f.output);
            const std::string older = olderStands ? ReadAll(f.output) : std::string();
            const std::vector<std::string> before = f.Listing();
            TBuildTally tally;
            TAssemblyOptions options;
            int asked = 0;
            int64_t heardAfterCancel = 0;
            options.CancelRequested = [&] {
                if (++asked == stopAt) tally.RequestCancel();
                return false;
            };
            options.Bytes = [&](int64_t) { heardAfterCancel += tally.CancelRequested() ? 1 : 0; };
            tally.Watch(f.definition, options);
            EXPECT_THROW(AssembleInstaller(f.definition, f.program, f.output, options), EBuildCancelled);
            EXPECT_EQ(asked, stopAt) << "stopped at the check point where it was asked";
            EXPECT_EQ(heardAfterCancel, 0) << "no block is read after the cancel";
            EXPECT_EQ(f.Listing(), before) << "no new file stays behind";
            if (olderStands) {
                EXPECT_TRUE(ReadAll(f.output) == older) << "the older installer is unchanged";
            }
        }
    }
}

TEST(BuildTally, TheLineCountsFilesAndMegabytesAndTheBarFollowsTheBytes) {
    struct Case {
        TBuildState state;
        const char* line;
        int position;
    } cases[] = {
        {{0, 0, 0, 0}, "plik 0 z 0, 0,0 MB z 0,0 MB", 0},
        {{0, 120, 0, 200 * kMiB}, "plik 0 z 120, 0,0 MB z 200,0 MB", 0},
        {{3, 120, 13002342, 200 * kMiB}, "plik 3 z 120, 12,4 MB z 200,0 MB", 61},
        // Tenths rounded to the nearest: 0,05 MB is 52428,8 bytes.
        {{1, 2, 52428, 10 * kMiB}, "plik 1 z 2, 0,0 MB z 10,0 MB", 4},
        {{1, 2, 52429, 10 * kMiB}, "plik 1 z 2, 0,1 MB z 10,0 MB", 5},
        {{2, 2, 3 * kMiB / 2 * 1024, 3 * kMiB / 2 * 1024}, "plik 2 z 2, 1536,0 MB z 1536,0 MB", 1000},
        // A file that grew since the build began keeps the line at its total.
        {{1, 1, 5 * kMiB, 4 * kMiB}, "plik 1 z 1, 4,0 MB z 4,0 MB", 1000},
        // Empty files only: the bar fills with the last file.
        {{1, 2, 0, 0}, "plik 1 z 2, 0,0 MB z 0,0 MB", 0},
        {{2, 2, 0, 0}, "plik 2 z 2, 0,0 MB z 0,0 MB", 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(BuildStateLine(c.state), c.line);
        EXPECT_EQ(BuildStatePosition(c.state, 1000), c.position);
    }
}

}  // namespace
}  // namespace devudo
