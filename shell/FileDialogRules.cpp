/*
 * Provides the string rules for the file dialogs. A default extension is taken from the filter's
 * first pattern, the filter is turned into the zero-separated form the dialogs take, and that
 * extension is added to names that lack one.
 */
#include "shell/FileDialogRules.h"

#include "common/TextUtils.h"

namespace devudo {

namespace {

// The text after the first "|" up to the next ";" or "|"; without any "|",
// the text up to the first ";".
std::string FirstPattern(const std::string& filter) {
    size_t bar = filter.find('|');
    size_t start = bar == std::string::npos ? 0 : bar + 1;
    // For "Texts|*.txt;*.log|All|*.*", the pattern runs from after the first bar up to the
    // semicolon, giving "*.txt".
    size_t end = filter.find_first_of(bar == std::string::npos ? ";" : ";|", start);
    return filter.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

std::string FilterDefaultExtension(const std::string& filter) {
    std::string extension = Trim(RemoveChars(FirstPattern(filter), "*"));
    // Patterns such as "*" or "name*" leave no leading dot and give no extension.
    return !extension.empty() && extension[0] == '.' ? extension : std::string();
}

std::string FilterToDialogForm(const std::string& filter) {
    if (filter.empty()) return std::string();
    std::string form = filter;
    for (char& ch : form)
        if (ch == '|') ch = '\0';
    form.append(2, '\0');
    return form;
}

bool LacksExtension(const std::string& name) {
    const std::string extension = ExtractFileExt(name);
    return extension.empty() || extension == ".";
}

std::string ApplyDefaultExtension(const std::string& filter, const std::string& name) {
    // A name that already has a real extension is returned unchanged, even if the filter names
    // another one.
    if (filter.empty() || name.empty() || !LacksExtension(name)) return name;
    const std::string extension = FilterDefaultExtension(filter);
    return extension.empty() ? name : ChangeFileExt(name, extension);
}

}  // namespace devudo
