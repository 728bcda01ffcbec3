#include <gtest/gtest.h>

#include "support/TestFiles.h"
#include "common/Stream.h"

namespace devudo {
namespace {

// Reading and writing one open file in turn, without positioning in between,
// must behave as one byte sequence (C streams need a seek at each switch).
TEST(FileStream, ReadingAndWritingInTurn) {
    test::ScratchDir dir;
    std::string path = dir.File("rw.bin");
    test::WriteAll(path, "0123456789");
    FileStream f(path, FileStream::Access::ReadWrite);
    char buf[16] = {};
    ASSERT_EQ(f.Read(buf, 2), 2u);
    f.WriteString("ab");                 // bytes 2 and 3
    ASSERT_EQ(f.Read(buf, 3), 3u);       // bytes 4 to 6
    EXPECT_EQ(std::string(buf, 3), "456");
    EXPECT_EQ(f.Read(buf, sizeof buf), 3u);  // up to the end
    f.WriteString("!");                  // appended after reading to the end
    EXPECT_EQ(f.Position(), 11);
    f.Close();
    EXPECT_EQ(test::ReadAll(path), "01ab456789!");
}

}  // namespace
}  // namespace devudo
