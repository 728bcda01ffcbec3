// Arbitrary bytes as a property store's text: the first byte picks the
// separator, the rest is the text. The pairs read, written and read again are
// the same pairs, and every name finds its own value. Nothing here may throw.
#include <cstdint>
#include <string>

#include "common/AnsiCase.h"
#include "common/Props.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    static const char kSeparators[] = {'\r', '\n', ';', '|', ',', '\0', '=', ' '};
    const char separator = kSeparators[data[0] % sizeof kSeparators];
    const std::string text = fuzz::Bytes(data + 1, size - 1);

    TProps props(separator);
    props.SetText(text);
    for (int i = 0; i < props.Count(); ++i) {
        const TProp& item = props.Items[static_cast<size_t>(i)];
        DEVUDO_FUZZ_CHECK(!item.Name.empty() && item.Name.find('=') == std::string::npos);
        DEVUDO_FUZZ_CHECK(item.Value.find(separator) == std::string::npos);
        DEVUDO_FUZZ_CHECK(props.IndexOf(item.Name) == i);
        DEVUDO_FUZZ_CHECK(props.IndexOf(AnsiLowerCase(item.Name)) == i);
        DEVUDO_FUZZ_CHECK(props.Value(item.Name) == item.Value);
    }

    const std::string written = props.GetText();
    TProps back(separator);
    back.SetText(written);
    DEVUDO_FUZZ_CHECK(back.Count() == props.Count());
    for (int i = 0; i < props.Count(); ++i) {
        DEVUDO_FUZZ_CHECK(back.Items[static_cast<size_t>(i)].Name == props.Items[static_cast<size_t>(i)].Name);
        DEVUDO_FUZZ_CHECK(back.Items[static_cast<size_t>(i)].Value == props.Items[static_cast<size_t>(i)].Value);
    }
    DEVUDO_FUZZ_CHECK(back.GetText() == written);

    // Setting a pair that is there changes its value in place.
    if (props.Count() > 0) {
        const std::string name = props.Items[0].Name;
        props.SetValue(" " + AnsiUpperCase(name) + " ", "nowa");
        DEVUDO_FUZZ_CHECK(props.Count() == back.Count() && props.Items[0].Name == name &&
                          props.Items[0].Value == "nowa");
    }
    return 0;
}
