#pragma once
// Installing and removing write below HKEY_LOCAL_MACHINE and into the
// programs' folders, so an installer or uninstaller that was started without
// administrator rights starts itself again with them ("runas"). This is the
// portable half: the decision, the command line handed on and the frames in
// which the elevated copy sends what it prints back to the caller.
//
// The elevated copy starts in the system folder, sees no drive the user
// mapped and has no console or standard handles of its caller. So the caller
// hands on its current folder and the name of an output channel that it
// reads while it waits, and makes a relative /D= folder absolute first.
#include <cstddef>
#include <cstdint>
#include <string>

namespace devudo {

// Put first on the relaunched program's command line. A process that carries
// it does not ask again, elevated or not: a refusal cannot loop.
constexpr const char* kElevatedRelaunchMarker = "/DEVUDO-RELAUNCHED";
// The output channel's name on the command line: this many lower-case hex digits.
constexpr size_t kRelaunchChannelLength = 32;

enum class TElevationStep {
    GoOn,      // run here as the process is
    Relaunch,  // start again elevated and hand on its exit code
};

// Only the installer and uninstaller roles (the program carries a package)
// are elevated; the designer runs as whoever started it.
TElevationStep ElevationStep(bool carriesPackage, bool elevated, bool relaunched);

// What the relaunch put before the arguments: the marker, the channel's name
// and the caller's current folder in double quotes (a folder name holds no
// double quote). Only the whole header gives a channel and a folder; the
// marker alone still stops a second relaunch.
struct TRelaunchHeader {
    bool Relaunched = false;
    std::string Channel;      // empty: no channel
    std::string Folder;       // empty: stay where the process started
    std::string CommandLine;  // the command line without the header
};
TRelaunchHeader ReadRelaunchHeader(const std::string& commandLine);

// The parameters for the relaunch: the header, then the arguments exactly as
// they were given (tail, the text after the program's name). They are not
// split and quoted again, since /D= takes the rest of the line as it stands.
std::string RelaunchParameters(const std::string& channel, const std::string& folder, const std::string& tail);

// The two streams of what the elevated copy prints.
enum class TOutputStream : char { Output = 'o', Error = 'e' };

// One frame on the channel: the stream's letter, the text's byte count
// (int32, little-endian), the text.
std::string OutputFrame(TOutputStream stream, const std::string& text);

// The caller's reading of the channel: bytes added as they arrive, whole
// frames taken out in order. Bytes that are no frame end the reading: they
// and all that follows are dropped.
class TOutputFrames {
public:
    void Add(const char* bytes, size_t count) {
        if (!broken_) pending_.append(bytes, count);
    }
    // The next whole frame; false when there is none yet, or none ever again.
    bool Next(TOutputStream& stream, std::string& text);
    // True once the bytes were no frames.
    bool Broken() const { return broken_; }

private:
    std::string pending_;
    size_t at_ = 0;
    bool broken_ = false;
};

}  // namespace devudo
