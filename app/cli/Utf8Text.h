#pragma once
// The program's texts are Windows-1250; a Linux terminal wants UTF-8.
#include <iconv.h>

#include <string>

namespace devudo::cli {

inline std::string ToUtf8(const std::string& ansi) {
    iconv_t converter = iconv_open("UTF-8", "CP1250");
    if (converter == reinterpret_cast<iconv_t>(-1)) return ansi;
    std::string out(ansi.size() * 3 + 1, '\0');
    char* in = const_cast<char*>(ansi.data());
    size_t inLeft = ansi.size();
    char* outPtr = &out[0];
    size_t outLeft = out.size();
    size_t rc = iconv(converter, &in, &inLeft, &outPtr, &outLeft);
    iconv_close(converter);
    if (rc == static_cast<size_t>(-1)) return ansi;
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace devudo::cli
