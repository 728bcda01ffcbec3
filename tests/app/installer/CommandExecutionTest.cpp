// ExecuteCommandLine carried out for real on scratch files: the built-in words,
// their targets and success tests, and the shell fallback.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>

#include "app/run/CommandExecution.h"
#include "common/TextUtils.h"
#include "shell/SpecialFolders.h"
#include "support/ShellTestSupport.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// Each case starts from the same scratch folder: a.txt ("A"), b.txt ("B"), the
// folder sub\ and nothing else. <d> in a line stands for the folder.
struct Case {
    const char* name;
    std::string line;
    bool succeeds;
    // After the command: files expected with their contents ("<missing>" for none).
    std::vector<std::pair<std::string, std::string>> files;
};

class CommandExecution : public ::testing::Test {
protected:
    void Prepare() {
        RemoveTreeQuietly(dir_ / "case");
        MakeFolder(dir_ / "case");
        WriteTextFile(Path("a.txt"), "A");
        WriteTextFile(Path("b.txt"), "B");
        MakeFolder(Path("sub"));
    }
    std::string Path(const std::string& name) const { return dir_ / ("case\\" + name); }
    std::string Line(const std::string& line) const { return ReplaceAll(line, "<d>", dir_ / "case\\"); }

    ScratchDir dir_;
};

TEST_F(CommandExecution, BuiltInWordsCarryOutTheirActions) {
    const Case cases[] = {
        {"copy", "COPY|<d>a.txt|<d>c.txt", true, {{"a.txt", "A"}, {"c.txt", "A"}}},
        {"copy in small letters, blanks at the bars", "  copy  |  <d>a.txt  \t|  <d>c.txt  ", true,
         {{"c.txt", "A"}}},
        {"quotes and trailing backslashes leave the target", "Copy|<d>a.txt|\"<d>c.txt\\\\\"", true,
         {{"c.txt", "A"}}},
        {"copy onto an existing file replaces it", "COPY|<d>a.txt|<d>b.txt", true, {{"b.txt", "A"}}},
        {"copy onto a folder fails", "COPY|<d>a.txt|<d>sub\\", false, {{"a.txt", "A"}}},
        {"copy of a missing file fails", "COPY|<d>none.txt|<d>c.txt", false, {{"c.txt", "<missing>"}}},
        {"copy with an empty target fails", "COPY|<d>a.txt|\"\\\"", false, {{"a.txt", "A"}}},
        {"quotes in the file field are kept, so the file is not found", "COPY|\"<d>a.txt\"|<d>c.txt", false,
         {{"c.txt", "<missing>"}}},
        {"move", "MOVE|<d>a.txt|<d>c.txt", true, {{"a.txt", "<missing>"}, {"c.txt", "A"}}},
        {"move onto an existing file fails", "move|<d>a.txt|<d>b.txt", false, {{"a.txt", "A"}, {"b.txt", "B"}}},
        {"del", "DEL|<d>a.txt", true, {{"a.txt", "<missing>"}, {"b.txt", "B"}}},
        {"delete", "delete | <d>b.txt", true, {{"b.txt", "<missing>"}}},
        {"delete of a missing file fails", "DELETE|<d>none.txt", false, {}},
        {"create", "CREATE|<d>new.txt", true, {{"new.txt", ""}}},
        {"create empties an existing file", "create|<d>a.txt", true, {{"a.txt", ""}}},
        {"create in a missing folder fails", "CREATE|<d>none\\new.txt", false, {}},
        {"a fourth field is ignored", "COPY|<d>a.txt|<d>c.txt|<d>d.txt", true,
         {{"c.txt", "A"}, {"d.txt", "<missing>"}}},
        {"a line without a bar has no file", "DEL <d>a.txt", false, {{"a.txt", "A"}}},
        {"an empty line fails", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Prepare();
        EXPECT_EQ(ExecuteCommandLine(Line(c.line)), c.succeeds);
        for (const auto& [name, contents] : c.files) {
            SCOPED_TRACE(name);
            EXPECT_EQ(ReadTextFile(Path(name)), contents);
        }
        EXPECT_TRUE(IsFolder(Path("sub")));
    }
}

TEST_F(CommandExecution, OtherWordsGoToTheShellAsActions) {
    Prepare();
    const std::string cmd = SpecialFolderPath(CSIDL_SYSTEM) + "cmd.exe";
    // The parameter field reaches the program with its quotes; the program runs hidden.
    const std::string out = Path("shell out.txt");
    EXPECT_TRUE(ExecuteCommandLine("open | " + cmd + " | /c echo shell> \"" + out + "\""));
    EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(out).rfind("shell", 0) == 0; }, 10000)) << ReadTextFile(out);
    // The empty word is the file's default action.
    const std::string out2 = Path("default out.txt");
    EXPECT_TRUE(ExecuteCommandLine("| " + cmd + " | /c echo default> \"" + out2 + "\""));
    EXPECT_TRUE(WaitUntil([&] { return ReadTextFile(out2).rfind("default", 0) == 0; }, 10000));

    // An action the file's type does not define, a missing file, no file at all.
    EXPECT_FALSE(ExecuteCommandLine("install | " + Path("a.txt") + " | \"/silent\""));
    EXPECT_FALSE(ExecuteCommandLine("open | " + Path("none.exe")));
    EXPECT_FALSE(ExecuteCommandLine("open"));
}

}  // namespace
}  // namespace devudo::test
