/*
 * Decides on the relaunch, writes and reads its command-line header, and frames what the elevated
 * copy prints. RelaunchParameters builds the header that ReadRelaunchHeader takes apart in the
 * elevated copy. OutputFrame is the elevated side's writer and TOutputFrames the caller's reader
 * of the same byte layout.
 */
#include "app/core/startup/ElevationRelaunch.h"

#include <cstring>

#include "app/core/startup/ProgramArguments.h"
#include "common/TextUtils.h"

namespace devudo {

namespace {

// Longer than any line the copy prints: anything above is no frame.
constexpr uint32_t kLongestFrameText = 1u << 20;
// One tag byte followed by four length bytes.
constexpr size_t kFrameHeadSize = 5;

size_t AfterBlanks(const std::string& text, size_t i) {
    while (i < text.size() && IsSpaceOrTab(text[i])) ++i;
    return i;
}

bool IsChannelName(const std::string& word) {
    if (word.size() != kRelaunchChannelLength) return false;
    for (char c : word)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

}  // namespace

TElevationStep ElevationStep(bool carriesPackage, bool elevated, bool relaunched) {
    return carriesPackage && !elevated && !relaunched ? TElevationStep::Relaunch : TElevationStep::GoOn;
}

TRelaunchHeader ReadRelaunchHeader(const std::string& commandLine) {
    TRelaunchHeader header;
    header.CommandLine = commandLine;
    const std::string tail = ArgumentsTail(commandLine);
    const std::string head = commandLine.substr(0, commandLine.size() - tail.size());
    const size_t length = std::strlen(kElevatedRelaunchMarker);
    // The marker is matched case-sensitively and must be followed by a blank or the end of the
    // line, so a longer word that merely starts with it is no marker.
    if (tail.compare(0, length, kElevatedRelaunchMarker) != 0 || (tail.size() > length && !IsSpaceOrTab(tail[length])))
        return header;
    header.Relaunched = true;
    const size_t afterMarker = AfterBlanks(tail, length);
    // Set before the channel is read, so a header cut short still loses its marker from the
    // command line.
    header.CommandLine = head + tail.substr(afterMarker);

    size_t at = afterMarker;
    size_t end = at;
    while (end < tail.size() && !IsSpaceOrTab(tail[end])) ++end;
    const std::string channel = tail.substr(at, end - at);
    at = AfterBlanks(tail, end);
    // at == end means no blank parted the channel from the folder. Example: setup.exe
    // /DEVUDO-RELAUNCHED, 32 hex digits, "C:\Work", /S yields that channel, Folder C:\Work and
    // CommandLine "setup.exe /S".
    if (!IsChannelName(channel) || at == end || at >= tail.size() || tail[at] != '"') return header;
    const size_t close = tail.find('"', at + 1);
    if (close == std::string::npos || close == at + 1) return header;
    if (close + 1 < tail.size() && !IsSpaceOrTab(tail[close + 1])) return header;
    header.Channel = channel;
    header.Folder = tail.substr(at + 1, close - at - 1);
    header.CommandLine = head + tail.substr(AfterBlanks(tail, close + 1));
    return header;
}

std::string RelaunchParameters(const std::string& channel, const std::string& folder, const std::string& tail) {
    std::string parameters = std::string(kElevatedRelaunchMarker) + " " + channel + " \"" + folder + "\"";
    return tail.empty() ? parameters : parameters + " " + tail;
}

std::string OutputFrame(TOutputStream stream, const std::string& text) {
    const uint32_t count = static_cast<uint32_t>(text.size());
    std::string frame(1, static_cast<char>(stream));
    // Little-endian: the text "hi" on Output gives 'o', 02 00 00 00, then "hi", seven bytes in
    // all.
    for (int shift = 0; shift < 32; shift += 8) frame += static_cast<char>((count >> shift) & 0xFF);
    return frame + text;
}

bool TOutputFrames::Next(TOutputStream& stream, std::string& text) {
    if (broken_) return false;
    // at_ marks the first unread byte. Frames are taken out by moving it instead of erasing them;
    // the bytes are erased only once no whole frame is left.
    if (pending_.size() - at_ >= kFrameHeadSize) {
        const char tag = pending_[at_];
        uint32_t length = 0;
        for (int i = 0; i < 4; ++i) length |= uint32_t{static_cast<unsigned char>(pending_[at_ + 1 + i])} << (8 * i);
        if ((tag != static_cast<char>(TOutputStream::Output) && tag != static_cast<char>(TOutputStream::Error)) ||
            length > kLongestFrameText) {
            // The reader is cleared and flagged for good, so Add ignores every byte that comes
            // later.
            broken_ = true;
            pending_.clear();
            return false;
        }
        if (pending_.size() - at_ - kFrameHeadSize >= length) {
            stream = static_cast<TOutputStream>(tag);
            text.assign(pending_, at_ + kFrameHeadSize, length);
            at_ += kFrameHeadSize + length;
            return true;
        }
    }
    // The rest is still to come; what was taken out goes.
    pending_.erase(0, at_);
    at_ = 0;
    return false;
}

}  // namespace devudo
