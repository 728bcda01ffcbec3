#pragma once
// An installer carrying a file of hundreds of megabytes, made in a few
// seconds: the file is one segment of letters repeated, and its blob is that
// segment deflated once and written again and again, as the builders would
// write it (every segment deflates alone to the same bytes). Inflating it
// takes Wine several seconds, its check as much.
#include <string>

#include "common/Stream.h"
#include "container/Package.h"

namespace devudo::test {

// Letters of a small alphabet at random: they deflate to about a third, and
// inflate slowly (short matches everywhere). One segment's worth.
std::string SegmentOfLetters();

// Writes the blob (count and stream) of a file made of the segment `count`
// times, as the builders write it.
void WriteRepeatedSegmentBlob(Stream& out, const std::string& segment, int count);

// Writes a copy of the program at path carrying the package, whose file at
// largeFile (an index into package.Files) holds the segment of letters
// `segments` times instead of its contents. False when it could not.
bool WriteInstallerWithLargeFile(const std::string& path, TInstallerPackage package, size_t largeFile,
                                 int segments);

}  // namespace devudo::test
