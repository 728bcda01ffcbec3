#pragma once
// The check a banner passes before any drawing call sees it: a Windows bitmap
// file whose headers, colour table and every pixel row lie inside its bytes.
// The drawing calls trust what the headers promise and would read past the
// end of a picture that promises more than it carries.
#include <string>

namespace devudo {

// True when the bytes are a bitmap file the program can show: "BM", a
// BITMAPINFOHEADER or a later one, one plane, 1, 4, 8, 16, 24 or 32 bits per
// pixel, uncompressed, bit fields or RLE, and everything the headers promise
// inside the bytes. Otherwise false, with the reason in *why when given.
bool BitmapFits(const std::string& bytes, std::string* why = nullptr);

}  // namespace devudo
