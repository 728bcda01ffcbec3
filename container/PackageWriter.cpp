#include "container/PackageWriter.h"

#include <limits>

#include "common/Errors.h"

namespace devudo {

void PackageWriter::WriteText(const std::string& text) {
    if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        throw ESizeLimitError("Tekst jest za długi: pole tekstowe pakietu mieści mniej niż 2 GiB");
    }
    out_.WriteInt32(static_cast<int32_t>(text.size()));
    out_.WriteString(text);
}

}  // namespace devudo
