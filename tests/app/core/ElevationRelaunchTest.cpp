#include "app/core/ElevationRelaunch.h"

#include <gtest/gtest.h>

#include "app/core/ProgramArguments.h"

namespace devudo {
namespace {

TEST(ElevationRelaunch, OnlyAPackageNotYetElevatedNorRelaunchedStartsAgain) {
    struct Case {
        bool package, elevated, relaunched;
        TElevationStep step;
    } cases[] = {
        {true, false, false, TElevationStep::Relaunch},
        {true, true, false, TElevationStep::GoOn},
        {true, false, true, TElevationStep::GoOn},  // refused or not granted: never a second prompt
        {true, true, true, TElevationStep::GoOn},
        {false, false, false, TElevationStep::GoOn},  // the designer
        {false, true, false, TElevationStep::GoOn},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.package << c.elevated << c.relaunched);
        EXPECT_EQ(ElevationStep(c.package, c.elevated, c.relaunched), c.step);
    }
}

// The relaunched process must see exactly the arguments the first one was
// given: /D= takes the rest of the line, blanks and quotes included.
TEST(ElevationRelaunch, ParametersCarryTheArgumentsAsTheyStand) {
    struct Case {
        const char* line;
        const char* parameters;
    } cases[] = {
        {"\"C:\\Program Files\\inst X.exe\" /S /D=C:\\a  b ", "/DEVUDO-RELAUNCHED /S /D=C:\\a  b "},
        {"inst.exe /S \"/D=C:\\Moje Programy\"", "/DEVUDO-RELAUNCHED /S \"/D=C:\\Moje Programy\""},
        {"\"C:\\a b\\deinst.exe\" /S", "/DEVUDO-RELAUNCHED /S"},
        {"\"C:\\a b\\inst.exe\"", "/DEVUDO-RELAUNCHED"},
        {"inst.exe   ", "/DEVUDO-RELAUNCHED"},
        {"inst.exe /S /D=C:\\ż ó", "/DEVUDO-RELAUNCHED /S /D=C:\\ż ó"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string parameters = RelaunchParameters(c.line);
        EXPECT_EQ(parameters, c.parameters);
        // As the relaunched process sees its own line: the marker found, and
        // once it is taken out the switches read as they did the first time.
        const std::string relaunched = "\"C:\\x y\\inst.exe\" " + parameters;
        EXPECT_TRUE(CarriesRelaunchMarker(relaunched));
        const std::string restored = WithoutRelaunchMarker(relaunched);
        EXPECT_EQ(ArgumentsTail(restored), ArgumentsTail(c.line));
        const TSilentArguments before = ParseSilentArguments(ArgumentsTail(c.line));
        const TSilentArguments after = ParseSilentArguments(ArgumentsTail(restored));
        EXPECT_EQ(after.Silent, before.Silent);
        EXPECT_EQ(after.HasFolder, before.HasFolder);
        EXPECT_EQ(after.Folder, before.Folder);
        EXPECT_EQ(after.Error, before.Error);
    }
}

TEST(ElevationRelaunch, MarkerIsOnlyTheFirstWholeArgument) {
    struct Case {
        const char* line;
        bool carries;
        const char* without;
    } cases[] = {
        {"inst.exe /DEVUDO-RELAUNCHED /S", true, "inst.exe /S"},
        {"\"C:\\a b\\inst.exe\"  /DEVUDO-RELAUNCHED", true, "\"C:\\a b\\inst.exe\"  "},
        {"inst.exe /DEVUDO-RELAUNCHEDX /S", false, "inst.exe /DEVUDO-RELAUNCHEDX /S"},
        {"inst.exe /S /DEVUDO-RELAUNCHED", false, "inst.exe /S /DEVUDO-RELAUNCHED"},
        // Inside a folder name it is part of the folder.
        {"inst.exe /S /D=C:\\ /DEVUDO-RELAUNCHED", false, "inst.exe /S /D=C:\\ /DEVUDO-RELAUNCHED"},
        {"\"C:\\/DEVUDO-RELAUNCHED\\inst.exe\" /S", false, "\"C:\\/DEVUDO-RELAUNCHED\\inst.exe\" /S"},
        {"inst.exe", false, "inst.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(CarriesRelaunchMarker(c.line), c.carries);
        EXPECT_EQ(WithoutRelaunchMarker(c.line), c.without);
    }
}

}  // namespace
}  // namespace devudo
