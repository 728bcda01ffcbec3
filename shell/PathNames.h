#pragma once
// Paths the system gives (the program's own file, the temporary folder) in the
// program's Windows-1250.
#include <string>
#include "shell/WideText.h"
#include <string_view>

namespace devudo {

// The path as it stands when Windows-1250 has a form for it; otherwise its
// short (8.3) form, whose names are plain ASCII, when the volume keeps one.
// Throws EUnrepresentableText naming the path when neither will do.
std::string NarrowPathOrShortForm(WideStringView path);

// The temporary folder with its trailing backslash, narrowed as above.
std::string TemporaryFolderPath();

}  // namespace devudo
