#pragma once
// Appends a package that is written straight into the file, piece by piece,
// instead of being assembled in memory first; Commit then writes the trailer.
//
//   TPayloadAppender appender(payload);   // old package cut off, file open at its end
//   PackageWriter writer(appender.Out());
//   ... write the fields ...
//   appender.Commit();                    // trailer written, payload updated
//
// Left without Commit (an exception while writing), the appender cuts the file
// back to its bare size, so no half-written package and no trailer remain.
#include <cstdint>
#include <string>

#include "common/Stream.h"
#include "container/Payload.h"

namespace devudo {

class TPayloadAppender {
public:
    // Removes any package the file carries and opens it for reading and
    // writing, positioned at its end. shownName, when set, is the file the
    // size refusal names instead (a scratch file that becomes the output).
    explicit TPayloadAppender(TPayload& payload, std::string shownName = {});
    ~TPayloadAppender();
    TPayloadAppender(const TPayloadAppender&) = delete;
    TPayloadAppender& operator=(const TPayloadAppender&) = delete;

    // The open file. Positions are file offsets; the package begins at
    // BareSize(). Writers may move back inside the package (a blob's count is
    // written last) but must leave the file's end at the package's end.
    Stream& Out() { return file_; }
    int64_t BareSize() const { return bareSize_; }

    // Writes the trailer behind everything written (PackageStart = bare size,
    // PackageLength = bytes written), closes the file and updates the
    // payload's trailer. Nothing written leaves the file bare, without
    // trailer. A file that would reach 2 GiB raises ESizeLimitError and, as
    // any other failure here, leaves the file cut back to its bare size.
    void Commit();

private:
    void CutBack() noexcept;

    TPayload& payload_;
    std::string shownName_;
    FileStream file_;
    int64_t bareSize_ = 0;
    bool done_ = false;
};

}  // namespace devudo
