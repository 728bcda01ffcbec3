#pragma once
// The program's exceptions. Every message is a byte string in the ANSI code page
// (Windows-1250 for the Polish texts), ready for the standard error box.
#include <exception>
#include <string>

namespace devudo {

// On std::exception itself rather than std::runtime_error: the latter keeps
// its text in libstdc++'s older reference-counted string, whose code (some
// 40 KB) would otherwise go into the program and every installer.
class Exception : public std::exception {
public:
    explicit Exception(const std::string& message) : message_(message) {}
    const char* what() const noexcept override { return message_.c_str(); }

private:
    std::string message_;
};

// Raised by ShowError after its box is closed: it unwinds the current user action
// and the event loop drops it without a further message.
class EAbort : public Exception {
public:
    EAbort() : Exception("EAbort") {}
};

// A person asked to stop a run inside a long step (a large file being
// unpacked): it unwinds the step, and the run ends as cancelled.
class ECancelled : public Exception {
public:
    ECancelled() : Exception("ECancelled") {}
};

// A file that cannot be opened, created, positioned, read, written or cut.
// Carries the operating system's error code, the file's name and, when the
// system gave one, the reason in words ("dysk jest pełny"), so that a caller
// can tell the same failure of another name.
class EInOutError : public Exception {
public:
    EInOutError(const std::string& message, int errorCode, const std::string& fileName,
                const std::string& reason = std::string())
        : Exception(message), errorCode_(errorCode), fileName_(fileName), reason_(reason) {}
    int ErrorCode() const { return errorCode_; }
    const std::string& FileName() const { return fileName_; }
    const std::string& Reason() const { return reason_; }

private:
    int errorCode_;
    std::string fileName_;
    std::string reason_;
};

// A read that found fewer bytes than it asked for.
class EReadError : public Exception {
public:
    using Exception::Exception;
};

// Blob bytes that are not one complete, valid zlib stream.
class EDecompressionError : public Exception {
public:
    using Exception::Exception;
};

// A package whose field counts cannot be true: negative, or running past the
// package's end. The message names the field.
class EPackageError : public Exception {
public:
    using Exception::Exception;
};

// A file, blob or package that would not fit the format's signed 32-bit sizes.
class ESizeLimitError : public Exception {
public:
    using Exception::Exception;
};

// A text from the machine or the file system (a folder, a file name, an
// argument) with characters that Windows-1250 has no form for: the program
// stores every text in that code page, so it refuses the text rather than
// keep it with question marks. Text() is the text with those characters
// shown as '?'.
class EUnrepresentableText : public Exception {
public:
    explicit EUnrepresentableText(const std::string& shownText)
        : Exception("Nazwa „" + shownText +
                    "” zawiera znaki spoza strony kodowej Windows-1250 (tu pokazane jako ?), "
                    "których program nie potrafi zapisać. Wybierz nazwę bez nich."),
          text_(shownText) {}
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace devudo
