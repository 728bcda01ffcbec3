#pragma once
// TProps: an ordered store of name/value pairs with a text form in which each
// pair is name "=" value followed by the separator character.
#include <string>
#include <vector>

namespace devudo {

struct TProp {
    std::string Name;
    std::string Value;
};

class TProps {
public:
    explicit TProps(char separator) : Separator(separator) {}
    virtual ~TProps() { Clear(); }

    int Count() const { return static_cast<int>(Items.size()); }
    void Clear() { Items.clear(); }
    // Position of the first pair whose name matches without regard to letter case; -1 if none.
    int IndexOf(const std::string& name) const;
    void SetValue(const std::string& name, const std::string& value);
    void AddLine(const std::string& segment);
    void SetText(const std::string& text);
    std::string GetText() const;
    // The value of the pair that IndexOf finds, or the empty text.
    std::string Value(const std::string& name) const;

    std::vector<TProp> Items;
    const char Separator;
};

}  // namespace devudo
