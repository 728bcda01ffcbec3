/*
 * Checks TRunLog, which writes UTF-8 lines behind a byte order mark straight to disk, and
 * TLogLineJoiner, which gathers the pieces of a step's report into whole lines.
 */
#include "app/core/run/RunLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "support/TestFiles.h"

namespace devudo {
namespace {

TEST(RunLog, LinesAreUtf8WithAByteOrderMarkAndStandAsTheyAreWritten) {
    test::ScratchDir dir;
    const std::string path = dir.File("przebieg.log");
    test::WriteAll(path, "stara treść, której już nie ma");
    TRunLog log;
    // A line written before Open goes nowhere; after Open the file holds only the mark.
    log.Line("przed otwarciem: nigdzie");
    // Open replaces the file's earlier contents with the byte order mark alone.
    log.Open(path);
    EXPECT_EQ(test::ReadAll(path), "\xEF\xBB\xBF");
    log.Line("Kopiowanie pliku żółw.txt .... OK");
    // On disk before the log is closed: a killed run leaves it.
    EXPECT_EQ(test::ReadAll(path), "\xEF\xBB\xBF" "Kopiowanie pliku \xC5\xBC\xC3\xB3\xC5\x82w.txt .... OK\r\n");
    log.Line("");
    // 3 mark bytes, then 38 for the first line (17 ASCII bytes, 6 for the three Polish letters, 13
    // more ASCII bytes, CRLF), then 2 for the empty line, which is only its CRLF.
    EXPECT_EQ(test::ReadAll(path).size(), 3u + 38u + 2u);

    TRunLog refused;
    // The file is placed under "brak", a name never created in the scratch folder, so Open fails
    // with EInOutError and the log stays closed.
    EXPECT_THROW(refused.Open(dir.File("brak") + dir.Path().substr(dir.Path().size() - 1) + "x.log"), EInOutError);
    EXPECT_FALSE(refused.IsOpen());
}

TEST(RunLog, PiecesOfAStepBecomeOneLineEach) {
    TLogLineJoiner joiner;
    std::vector<std::string> lines;
    std::string whole;
    const struct {
        const char* text;
        bool newLine;
    } pieces[] = {{"OK", false}, {"Tworzenie folderów .... ", true}, {"OK", false},
                  {"Kopiowanie pliku a .... ", true}, {"Uruchamiam x .... ", true}, {"niepowodzenie", false}};
    // A piece flagged newLine starts a new line and hands out any pending one. So "Kopiowanie
    // pliku a .... " comes out unfinished when "Uruchamiam x .... " arrives, and the leading "OK"
    // stands as a line of its own.
    for (const auto& piece : pieces)
        if (joiner.Add(piece.text, piece.newLine, whole)) lines.push_back(whole);
    // Flush hands out the pending line once; a second Flush has nothing left and returns false.
    if (joiner.Flush(whole)) lines.push_back(whole);
    EXPECT_FALSE(joiner.Flush(whole));
    EXPECT_EQ(lines, (std::vector<std::string>{"OK", "Tworzenie folderów .... OK", "Kopiowanie pliku a .... ",
                                               "Uruchamiam x .... niepowodzenie"}));
}

}  // namespace
}  // namespace devudo
