#pragma once
// The zlib stream of a file's blob as the builders write it (side by side
// segments), its count dropped.
#include <string>

#include "common/Blob.h"
#include "common/Stream.h"
#include "support/TestFiles.h"

namespace devudo::test {

inline std::string BuiltFileStream(const std::string& content) {
    ScratchDir dir;
    WriteAll(dir.File("src"), content);
    TMemoryStream out;
    WriteFileBlob(out, dir.File("src"), {}, 2);
    return out.Bytes().substr(4);
}

}  // namespace devudo::test
