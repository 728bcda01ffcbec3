/*
 * Implements TProps's lookup and text form. SetText splits the text at the separator and passes
 * each segment through AddLine to SetValue. SetValue updates a case-insensitive match in place or
 * appends a new pair. GetText writes every pair back, each followed by the separator.
 */
#include "common/Props.h"

#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

int TProps::IndexOf(const std::string& name) const {
    for (size_t i = 0; i < Items.size(); ++i)
        if (AnsiSameText(Items[i].Name, name)) return static_cast<int>(i);
    return -1;
}

void TProps::SetValue(const std::string& name, const std::string& value) {
    const std::string trimmed = Trim(name);
    // The name is trimmed before lookup and storage, and a name that trims to nothing is dropped;
    // the value is kept as given.
    if (trimmed.empty()) return;
    int index = IndexOf(trimmed);
    if (index >= 0)
        Items[static_cast<size_t>(index)].Value = value;  // position and name's case stay
    else
        Items.push_back(TProp{trimmed, value});
}

void TProps::AddLine(const std::string& segment) {
    size_t eq = segment.find('=');
    // A segment with no '=', or one starting with it, is skipped, so the empty tail after
    // GetText's final separator adds nothing. Only the first '=' splits: "a=b=c" stores name "a"
    // and value "b=c".
    if (eq == std::string::npos || eq == 0) return;
    SetValue(segment.substr(0, eq), segment.substr(eq + 1));
}

void TProps::SetText(const std::string& text) {
    Clear();
    if (text.empty()) return;
    // Only with CR as separator is CR LF read as one break; a lone LF stays in the text.
    const std::string source = Separator == '\r' ? ReplaceAll(text, "\r\n", "\r") : text;
    size_t start = 0;
    for (size_t sep; (sep = source.find(Separator, start)) != std::string::npos; start = sep + 1)
        AddLine(source.substr(start, sep - start));
    // The text after the last separator is a segment too, so text with no separator at all is read
    // as one pair.
    AddLine(source.substr(start));
}

std::string TProps::GetText() const {
    std::string text;
    for (const TProp& item : Items) {
        text += item.Name;
        text += '=';
        text += item.Value;
        text += Separator;
    }
    return text;
}

std::string TProps::Value(const std::string& name) const {
    int index = IndexOf(name);
    return index >= 0 ? Items[static_cast<size_t>(index)].Value : std::string();
}

}  // namespace devudo
