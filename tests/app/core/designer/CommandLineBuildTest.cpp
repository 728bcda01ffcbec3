/*
 * Tests BuildFromSet, which loads a saved definition set and assembles an installer from a program
 * file, and BuildSummaryLine, which formats the resulting TBuildSummary. SetFixture saves a
 * one-file set beside a PE image in a scratch folder and fills a TBuildRequest that points at
 * them. The tests then spoil one part of the request or the folder and build. The failure test
 * snapshots every path and every file's content before and after. A failing build must throw an
 * Exception naming the culprit and leave the folder exactly as it was, including an older output.
 */
#include "app/core/designer/CommandLineBuild.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "app/core/designer/DefinitionSet.h"
#include "common/Errors.h"
#include "support/PeBytes.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

using test::ReadAll;
using test::ScratchDir;
using test::WriteAll;

// A saved set shipping one file, and a program to build from.
struct SetFixture {
    ScratchDir dir;
    // The last character of the scratch path is taken as the separator, which relies on Path()
    // ending in one; the paths assembled in the failure cases make the same assumption.
    std::string separator = dir.Path().substr(dir.Path().size() - 1);
    TBuildRequest request;

    SetFixture() {
        WriteAll(dir.File("devudo.exe"), test::PeImageBytes(test::PeLayout{}));
        WriteAll(dir.File("app.txt"), "aplikacja");
        TDefinition definition;
        definition.Title = "Zestaw";
        // The listed path is relative and resolves against request.SetFolder, which gives
        // BuildsAndCounts its BytesIn of 9, the length of "aplikacja".
        definition.Files = {{"app.txt", true}};
        SaveDefinitionSet(dir.File("zestaw.fs"), definition);
        request.SetPath = dir.File("zestaw.fs");
        request.SetFolder = dir.Path();
        request.ProgramPath = dir.File("devudo.exe");
        request.OutputPath = dir.File("instalka.exe");
    }
    // Relative set paths go through ResolveWindowsSetPath, under which the dotless-name and
    // letter-case collisions in the failure cases are expected to be caught.
    TBuildSummary Build() const { return BuildFromSet(request, ResolveWindowsSetPath); }
    // The set lists these files (relative to its folder), each made first.
    void ListFiles(const std::vector<std::string>& relative) {
        TDefinition definition;
        // Reloads the saved set so that only the file list changes; every other member is written
        // back as it was loaded.
        LoadDefinitionSet(request.SetPath, definition);
        definition.Files.clear();
        for (const std::string& path : relative) {
            std::filesystem::create_directories(std::filesystem::path(dir.File(path)).parent_path());
            // Files that already exist keep their content, so listing app.txt again keeps
            // "aplikacja". New files hold their own relative path as text. Every entry is added
            // unmarked.
            if (!std::filesystem::exists(dir.File(path))) WriteAll(dir.File(path), path);
            definition.Files.push_back({path, false});
        }
        SaveDefinitionSet(request.SetPath, definition);
    }
};

TEST(CommandLineBuild, BuildsAndCounts) {
    SetFixture f;
    TBuildSummary summary = f.Build();
    EXPECT_EQ(summary.OutputPath, f.dir.File("instalka.exe"));
    EXPECT_EQ(summary.Files, 1);
    EXPECT_EQ(summary.BytesIn, 9);
    // BytesOut is the size of the whole output file, while BytesIn counts only the bytes of the
    // listed files.
    EXPECT_EQ(summary.BytesOut, static_cast<int64_t>(ReadAll(f.dir.File("instalka.exe")).size()));
}

TEST(CommandLineBuild, SummaryLineGivesTheSecondsRoundedToHundredths) {
    TBuildSummary summary;
    summary.OutputPath = "C:\\out\\inst.exe";
    summary.Files = 3;
    summary.BytesIn = 4096;
    summary.BytesOut = 5000000000;  // past 32 bits
    // The prefix carries the path, file count, input bytes and output bytes; only the seconds
    // after it vary from case to case.
    const std::string start = "C:\\out\\inst.exe: plików 3, bajtów wejścia 4096, bajtów wyjścia 5000000000, ";
    const struct {
        double seconds;
        const char* shown;
    } cases[] = {
        {0.0, "0.00"}, {0.004, "0.00"}, {0.006, "0.01"}, {0.05, "0.05"}, {0.1, "0.10"},     {1.234, "1.23"},
        {2.5, "2.50"}, {0.996, "1.00"}, {9.999, "10.00"}, {61.07, "61.07"}, {125.4, "125.40"}, {3600.0, "3600.00"},
    };
    for (const auto& c : cases) {
        // Seconds are rounded to the nearest hundredth, with a dot and two decimals always shown.
        // For example, 0.006 gives "0.01", and 9.999 carries into the integer part as "10.00".
        EXPECT_EQ(BuildSummaryLine(summary, c.seconds), start + c.shown + " s") << c.seconds;
    }
}

TEST(CommandLineBuild, FailuresNameWhatFailedAndLeaveEveryFileAsItWas) {
    struct Case {
        const char* name;
        std::function<void(SetFixture&)> spoil;
        std::function<std::string(const SetFixture&)> named;
    } cases[] = {
        {"output over the set's .fs member",
         [](SetFixture& f) { f.request.OutputPath = f.dir.File("zestaw.fs"); },
         [](const SetFixture& f) { return "pliku zestawu \"" + f.dir.File("zestaw.fs") + "\""; }},
        {"output over another member by another path",
         [](SetFixture& f) {
             std::filesystem::create_directories(f.dir.File("sub"));
             // The output reaches zestaw.bt through sub, then up one level, so the build must
             // recognise the set member behind that detour; the expected message names the plain
             // path.
             f.request.OutputPath = f.dir.File("sub") + f.separator + ".." + f.separator + "zestaw.bt";
         },
         [](const SetFixture& f) { return "pliku zestawu \"" + f.dir.File("zestaw.bt") + "\""; }},
        {"output over a listed file",
         [](SetFixture& f) { f.request.OutputPath = f.dir.File("app.txt"); },
         [](const SetFixture& f) { return "pliku z listy \"" + f.dir.File("app.txt") + "\""; }},
        {"output over the program",
         [](SetFixture& f) { f.request.OutputPath = f.dir.File("devudo.exe"); },
         [](const SetFixture& f) { return "programu \"" + f.dir.File("devudo.exe") + "\""; }},
        {"missing listed file", [](SetFixture& f) { std::filesystem::remove(f.dir.File("app.txt")); },
         [](const SetFixture& f) { return "Plik nie istnieje: " + f.dir.File("app.txt"); }},
        {"listed folder",
         [](SetFixture& f) {
             std::filesystem::remove(f.dir.File("app.txt"));
             // A folder standing where the listed file should be must be reported as a folder, not
             // as a missing file.
             std::filesystem::create_directories(f.dir.File("app.txt"));
         },
         [](const SetFixture& f) { return "Plik jest folderem, a nie plikiem: " + f.dir.File("app.txt"); }},
        {"missing set", [](SetFixture& f) { f.request.SetPath = f.dir.File("brak.fs"); },
         [](const SetFixture& f) { return "Plik definicji nie istnieje: " + f.dir.File("brak.fs"); }},
        {"text file as the program", [](SetFixture& f) { WriteAll(f.dir.File("devudo.exe"), "tekst"); },
         [](const SetFixture& f) { return "Z pliku " + f.dir.File("devudo.exe") + " nie powstanie instalka"; }},
        {"listed file's name that Windows would store without its dot",
         [](SetFixture& f) { f.ListFiles({"app.txt", "x.txt."}); },
         [](const SetFixture& f) { return "„x.txt.” (" + f.dir.File("x.txt.") + ")"; }},
        {"two listed files Windows would store under one name",
         [](SetFixture& f) { f.ListFiles({"app.txt", "inny" + f.separator + "App.TXT"}); },
         [](const SetFixture& f) {
             // Both colliding paths are expected in the message, each in „…” quotes: first
             // app.txt, then inny/App.TXT under the folder's separator.
             return "„" + f.dir.File("app.txt") + "” i „" + f.dir.File("inny") + f.separator + "App.TXT”";
         }},
        {"missing output folder",
         [](SetFixture& f) { f.request.OutputPath = f.dir.File("brak") + f.separator + "x.exe"; },
         [](const SetFixture& f) { return "folder \"" + f.dir.File("brak") + f.separator + "\" nie istnieje"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetFixture f;
        // An older installer sits at the default output path, so every case also shows that a
        // failed build leaves it untouched.
        WriteAll(f.dir.File("instalka.exe"), "starsza instalka");
        c.spoil(f);
        std::vector<std::pair<std::string, std::string>> before;
        // Folders are recorded as "<folder>", so a directory created or removed by the build also
        // changes the snapshot.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(f.dir.Path())) {
            const std::string path = entry.path().string();
            before.emplace_back(path, entry.is_regular_file() ? ReadAll(path) : std::string("<folder>"));
        }
        try {
            f.Build();
            // Reaching this line means the build returned instead of throwing.
            ADD_FAILURE() << "built";
        } catch (const Exception& e) {
            // Only a substring match is required, so the message may carry more context around the
            // named path.
            EXPECT_NE(std::string(e.what()).find(c.named(f)), std::string::npos) << e.what();
        }
        std::vector<std::pair<std::string, std::string>> after;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(f.dir.Path())) {
            const std::string path = entry.path().string();
            after.emplace_back(path, entry.is_regular_file() ? ReadAll(path) : std::string("<folder>"));
        }
        // Directory iteration order is unspecified, so both snapshots are sorted before they are
        // compared.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_TRUE(after == before) << "every file as it was, none added";
    }
}

}  // namespace
}  // namespace devudo
