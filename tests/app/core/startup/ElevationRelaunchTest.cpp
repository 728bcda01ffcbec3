/*
 * Checks the steps for relaunching the program with elevation. ElevationStep decides whether to
 * start again. RelaunchParameters builds the new process's parameters from a channel name, the
 * caller's folder and the original argument tail. ReadRelaunchHeader takes these back off the
 * relaunched command line. OutputFrame and TOutputFrames carry the child's output and error text
 * over the channel as framed bytes. The round-trip cases parse the switches before and after to
 * show that the relaunch changes none of them.
 */
#include "app/core/startup/ElevationRelaunch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/core/startup/ProgramArguments.h"

namespace devudo {
namespace {

// The header cases show the channel must be exactly 32 lowercase hexadecimal characters. Uppercase
// letters or one character fewer are not read as a channel.
const std::string kChannel = "0123456789abcdef0123456789abcdef";

// Relaunch is chosen only for a package that is neither elevated nor already relaunched; every
// other combination goes on.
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
        // The three flags print as 0 or 1 digits, which names the failing case.
        SCOPED_TRACE(testing::Message() << c.package << c.elevated << c.relaunched);
        EXPECT_EQ(ElevationStep(c.package, c.elevated, c.relaunched), c.step);
    }
}

// The relaunched process must see exactly the arguments the first one was
// given (/D= takes the rest of the line, blanks and quotes included), and
// besides them the channel and the caller's folder.
TEST(ElevationRelaunch, ParametersCarryChannelFolderAndTheArgumentsAsTheyStand) {
    // Parameters are the marker, the channel, the quoted folder, then the tail exactly as given. A
    // folder ending in a backslash, such as C:\, still reads back whole.
    struct Case {
        const char* line;
        const char* folder;
        const char* parameters;
    } cases[] = {
        {"\"C:\\Program Files\\inst X.exe\" /S /D=C:\\a  b ", "C:\\Users\\ja",
         "/DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcdef \"C:\\Users\\ja\" /S /D=C:\\a  b "},
        {"inst.exe /S \"/D=C:\\Moje Programy\"", "C:\\", 
         "/DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcdef \"C:\\\" /S \"/D=C:\\Moje Programy\""},
        {"\"C:\\a b\\deinst.exe\" /S", "\\\\serwer\\dział\\a b",
         "/DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcdef \"\\\\serwer\\dział\\a b\" /S"},
        {"\"C:\\a b\\inst.exe\"", "D:\\x", "/DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcdef \"D:\\x\""},
        {"inst.exe /S /D=C:\\ż ó", "C:\\ż", "/DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcdef \"C:\\ż\" /S /D=C:\\ż ó"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // ArgumentsTail removes the program name, so only the caller's own arguments are carried
        // over.
        const std::string parameters = RelaunchParameters(kChannel, c.folder, ArgumentsTail(c.line));
        EXPECT_EQ(parameters, c.parameters);
        // As the relaunched process sees its own line.
        const TRelaunchHeader header = ReadRelaunchHeader("\"C:\\x y\\inst.exe\" " + parameters);
        EXPECT_TRUE(header.Relaunched);
        EXPECT_EQ(header.Channel, kChannel);
        EXPECT_EQ(header.Folder, c.folder);
        // CommandLine is the line with the header removed, so its tail must equal the original
        // tail.
        EXPECT_EQ(ArgumentsTail(header.CommandLine), ArgumentsTail(c.line));
        const TSilentArguments before = ParseSilentArguments(ArgumentsTail(c.line));
        // Comparing the parsed switches catches any loss of blanks or quotes, such as the trailing
        // blanks that /D= keeps.
        const TSilentArguments after = ParseSilentArguments(ArgumentsTail(header.CommandLine));
        EXPECT_EQ(after.Silent, before.Silent);
        EXPECT_EQ(after.HasFolder, before.HasFolder);
        EXPECT_EQ(after.Folder, before.Folder);
        EXPECT_EQ(after.Error, before.Error);
    }
}

// Only the first whole argument is the marker; a header that is not whole
// (typed by hand, cut) gives neither channel nor folder, but the marker
// still keeps the process from asking again.
TEST(ElevationRelaunch, HeaderIsReadOnlyWhole) {
    // A channel and folder are taken only when the marker is followed by blanks, a valid channel,
    // blanks, and a non-empty quoted folder ending at a blank or at the end of the line. Otherwise
    // only the marker and the blank after it are removed and the rest stays. The marker counts
    // only as a whole word directly after the program name.
    struct Case {
        std::string line;
        bool relaunched;
        std::string channel, folder, commandLine;
    } cases[] = {
        {"inst.exe /DEVUDO-RELAUNCHED /S", true, "", "", "inst.exe /S"},
        {"\"C:\\a b\\inst.exe\"  /DEVUDO-RELAUNCHED", true, "", "", "\"C:\\a b\\inst.exe\"  "},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + " \"C:\\w\"", true, kChannel, "C:\\w", "inst.exe "},
        {"inst.exe /DEVUDO-RELAUNCHED  " + kChannel + "  \"C:\\w\"   /S", true, kChannel, "C:\\w", "inst.exe /S"},
        {"inst.exe /DEVUDO-RELAUNCHED 0123456789ABCDEF0123456789abcdef \"C:\\w\" /S", true, "", "",
         "inst.exe 0123456789ABCDEF0123456789abcdef \"C:\\w\" /S"},
        {"inst.exe /DEVUDO-RELAUNCHED 0123456789abcdef0123456789abcde \"C:\\w\" /S", true, "", "",
         "inst.exe 0123456789abcdef0123456789abcde \"C:\\w\" /S"},
        {"inst.exe /DEVUDO-RELAUNCHED ..\\..\\x\\0123456789abcdef012345 \"C:\\w\" /S", true, "", "",
         "inst.exe ..\\..\\x\\0123456789abcdef012345 \"C:\\w\" /S"},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + " C:\\w /S", true, "", "", "inst.exe " + kChannel + " C:\\w /S"},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + " \"C:\\w /S", true, "", "", "inst.exe " + kChannel + " \"C:\\w /S"},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + " \"\" /S", true, "", "", "inst.exe " + kChannel + " \"\" /S"},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + " \"C:\\w\"/S", true, "", "", "inst.exe " + kChannel + " \"C:\\w\"/S"},
        {"inst.exe /DEVUDO-RELAUNCHED " + kChannel + "\"C:\\w\" /S", true, "", "", "inst.exe " + kChannel + "\"C:\\w\" /S"},
        {"inst.exe /DEVUDO-RELAUNCHEDX /S", false, "", "", "inst.exe /DEVUDO-RELAUNCHEDX /S"},
        {"inst.exe /S /DEVUDO-RELAUNCHED", false, "", "", "inst.exe /S /DEVUDO-RELAUNCHED"},
        // Inside a folder name it is part of the folder.
        {"inst.exe /S /D=C:\\ /DEVUDO-RELAUNCHED " + kChannel + " \"C:\\w\"", false, "", "",
         "inst.exe /S /D=C:\\ /DEVUDO-RELAUNCHED " + kChannel + " \"C:\\w\""},
        {"\"C:\\/DEVUDO-RELAUNCHED\\inst.exe\" /S", false, "", "", "\"C:\\/DEVUDO-RELAUNCHED\\inst.exe\" /S"},
        {"inst.exe", false, "", "", "inst.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The header is always read from the same cleared state per case, so channel and folder
        // stay empty unless this line supplies them.
        const TRelaunchHeader header = ReadRelaunchHeader(c.line);
        EXPECT_EQ(header.Relaunched, c.relaunched);
        EXPECT_EQ(header.Channel, c.channel);
        EXPECT_EQ(header.Folder, c.folder);
        EXPECT_EQ(header.CommandLine, c.commandLine);
    }
}

using Received = std::vector<std::pair<TOutputStream, std::string>>;

// The channel's bytes arrive in pieces of any size: every frame comes out
// whole, on its stream, in the order sent.
TEST(ElevationRelaunch, FramesComeOutWholeInOrderHoweverTheBytesArrive) {
    // The sent frames include an empty text, an embedded zero byte and a 70000-byte text. Framing
    // therefore cannot rely on a terminator byte, and one frame spans many 4096-byte pieces.
    const Received sent = {{TOutputStream::Output, "Tworzę folder ... OK\r\n"},
                           {TOutputStream::Error, "Nieznany parametr: /X\r\n"},
                           {TOutputStream::Output, ""},
                           {TOutputStream::Error, std::string("zero\0bajt", 9)},
                           {TOutputStream::Output, std::string(70000, 'x')}};
    std::string bytes;
    for (const auto& frame : sent) bytes += OutputFrame(frame.first, frame.second);
    // A piece size of 1 splits every frame header and body at every possible point; bytes.size()
    // feeds everything at once.
    for (size_t piece : {size_t{1}, size_t{3}, size_t{4096}, bytes.size()}) {
        SCOPED_TRACE(piece);
        Received received;
        TOutputFrames frames;
        // Next is drained after every Add, so a frame split across Adds must be held back until it
        // is complete.
        for (size_t at = 0; at < bytes.size(); at += piece) {
            frames.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
            TOutputStream stream;
            std::string text;
            while (frames.Next(stream, text)) received.emplace_back(stream, text);
        }
        EXPECT_FALSE(frames.Broken());
        EXPECT_EQ(received, sent);
    }
}

// Bytes that are no frame end the relay: what came whole before them is
// handed on, nothing after them.
TEST(ElevationRelaunch, BytesThatAreNoFrameEndTheRelay) {
    const std::string good = OutputFrame(TOutputStream::Output, "przed\r\n");
    // The count bytes give a length larger than the reader accepts, so the frame is treated as
    // damaged rather than awaited.
    const std::string tooLong = std::string("o") + '\x01' + '\x00' + '\x20' + '\x00';
    struct Case {
        const char* name;
        std::string bad;
    } cases[] = {{"unknown stream", "x\x01\x00\x00\x00" "a"}, {"a count past any line", tooLong}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Received received;
        TOutputFrames frames;
        // A good frame on each side of the bad bytes: only the first may come out.
        const std::string bytes = good + c.bad + good;
        TOutputStream stream;
        std::string text;
        frames.Add(bytes.data(), bytes.size());
        while (frames.Next(stream, text)) received.emplace_back(stream, text);
        EXPECT_TRUE(frames.Broken());
        // Once Broken, even a well-formed frame added later is not handed out.
        frames.Add(good.data(), good.size());
        EXPECT_FALSE(frames.Next(stream, text));
        EXPECT_EQ(received, (Received{{TOutputStream::Output, "przed\r\n"}}));
    }
}

}  // namespace
}  // namespace devudo
