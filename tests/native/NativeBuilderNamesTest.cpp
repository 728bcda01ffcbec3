// devudo-build on a Linux file system: names in the set are Windows-1250, the
// disk's are UTF-8. The files and folders here are made and looked for by
// their UTF-8 bytes, spelled out, not through the program's conversion.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/ByteBuilder.h"
#include "support/PeBytes.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

namespace fs = std::filesystem;
using test::ScratchDir;

// UTF-8 names, as the disk holds them.
const std::string kTurtleUtf8 = "\xC5\xBC\xC3\xB3\xC5\x82w.txt";             // żółw.txt
const std::string kInstallerUtf8 = "inst \xC5\xBB\xC3\xB3\xC5\x82w.exe";      // inst Żółw.exe
const std::string kCyrillicFolderUtf8 = "\xD0\xB6\xD1\x83k";                  // жук

void PutRaw(const std::string& systemPath, const std::string& bytes) {
    std::ofstream out(systemPath, std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good()) << systemPath;
}

std::string GetRaw(const std::string& systemPath) {
    std::ifstream in(systemPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

struct BuilderRun {
    int exitCode = -1;
    std::string output;  // both streams
};

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

BuilderRun RunBuilder(const std::string& arguments) {
    BuilderRun run;
    std::FILE* pipe = popen((Quoted(DEVUDO_BUILD_TOOL) + " " + arguments + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::vector<std::string> Listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// A set shipping one file of a Polish name, its title Polish too, in a folder
// of the given UTF-8 name.
struct PolishSet {
    ScratchDir scratch;
    std::string folder;

    explicit PolishSet(const std::string& folderName) : folder(scratch.Path() + folderName + "/") {
        fs::create_directories(folder);
        PutRaw(scratch.Path() + "devudo.exe", test::PeImageBytes(test::PeLayout{}));
        PutRaw(folder + kTurtleUtf8, "skorupa");
        // The set's files are Windows-1250 (this source is compiled to it).
        PutRaw(folder + "zestaw.bt", "tytul=Żółw\r\nmasterroot=Tarvelo\\Żółw\r\n");
        PutRaw(folder + "zestaw.fs", "żółw.txt\r\n");
    }
    BuilderRun Build() const {
        return RunBuilder(Quoted(folder + "zestaw.fs") + " --stub " + Quoted(scratch.Path() + "devudo.exe"));
    }
};

TEST(NativeBuilderNames, APolishFileNameIsOpenedByItsUtf8NameAndPackedInWindows1250) {
    PolishSet set("zestaw");
    const BuilderRun run = set.Build();
    ASSERT_EQ(run.exitCode, 0) << run.output;
    // The output is named after the title, as the file system writes names.
    ASSERT_TRUE(fs::exists(set.folder + kInstallerUtf8)) << run.output;
    const std::string installer = GetRaw(set.folder + kInstallerUtf8);
    // The package's texts: a 32-bit length, then Windows-1250 bytes.
    EXPECT_NE(installer.find(test::PackageBytes().Text("żółw.txt").Str()), std::string::npos)
        << "the file's name, in Windows-1250";
    EXPECT_NE(installer.find(test::PackageBytes().Text("Żółw").Text("Tarvelo\\Żółw").Str()), std::string::npos)
        << "the title and master root";
    EXPECT_EQ(installer.find("\xC5\xBC\xC3\xB3"), std::string::npos) << "no UTF-8 name in the package";
    // The summary names the output as the terminal shows it.
    EXPECT_NE(run.output.find(kInstallerUtf8 + ": plik\xC3\xB3w 1"), std::string::npos) << run.output;
}

TEST(NativeBuilderNames, ANameWithALetterWindows1250HasNoFormForIsRefusedNamingItAndNothingIsWritten) {
    PolishSet set(kCyrillicFolderUtf8);
    const std::vector<std::string> before = Listing(set.folder);
    const BuilderRun run = set.Build();
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("/??k/zestaw.fs"), std::string::npos) << "the name, its foreign letters as ?: "
                                                                    << run.output;
    EXPECT_NE(run.output.find("Windows-1250"), std::string::npos) << run.output;
    EXPECT_EQ(Listing(set.folder), before);

    // The same for an output path and a program path given so.
    PolishSet fine("zestaw");
    for (const std::string& option : {std::string("-o "), std::string("--stub ")}) {
        SCOPED_TRACE(option);
        const BuilderRun refused = RunBuilder(Quoted(fine.folder + "zestaw.fs") + " " + option +
                                       Quoted(fine.folder + kCyrillicFolderUtf8 + ".exe"));
        EXPECT_EQ(refused.exitCode, 1) << refused.output;
        EXPECT_NE(refused.output.find("??k.exe"), std::string::npos) << refused.output;
        EXPECT_EQ(Listing(fine.folder), (std::vector<std::string>{"zestaw.bt", "zestaw.fs", kTurtleUtf8}));
    }
}

}  // namespace
}  // namespace devudo
