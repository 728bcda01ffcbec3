/*
 * Checks that the default program title is the executable's file name, cut at its first dot, with
 * every character after the first in lower case; each table case runs under a trace of its path.
 */
#include "common/ProgramTitle.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

TEST(ProgramTitle, FileNameUpToTheFirstDotWithAllButTheFirstCharacterInLowerCase) {
    struct Case {
        const char* exePath;
        const char* title;
    };
    // "Setup.v2.EXE" is cut at its first dot, not its last, giving "Setup". ".hidden" has its dot
    // at once, so the title is empty.
    const Case cases[] = {
        {"C:\\Program Files\\Devudo\\DEVUDO.EXE", "Devudo"},
        {"C:\\x\\inst VOSTREL.exe", "inst vostrel"},
        {"C:\\x\\deinst.exe", "deinst"},
        {"C:\\x\\Setup.v2.EXE", "Setup"},
        {"D:ŻÓŁW.EXE", "Żółw"},          // the file-name part starts after a colon too
        {"C:\\x\\A.exe", "A"},
        {"C:\\x\\noextension", "noextension"},
        {"C:\\x\\.hidden", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exePath);
        EXPECT_EQ(DefaultProgramTitle(c.exePath), c.title);
    }
}

}  // namespace
}  // namespace devudo
