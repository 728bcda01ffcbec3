// Arbitrary bytes as a command list: the install commands of a definition set
// (.km) as the installation run takes them line by line, and the uninstall
// commands (.de, the record's last section) whose lines go to the command
// exactly as they stand. Nothing here may throw.
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/installer/CommandLineFields.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/TextUtils.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

bool Trimmed(const std::string& text) { return Trim(text) == text; }

void CheckLine(const std::string& line) {
    const TCommandFields fields = SplitCommandLine(line);
    DEVUDO_FUZZ_CHECK(Trimmed(fields.Word) && Trimmed(fields.File) && Trimmed(fields.Params));
    for (char c : fields.Word) DEVUDO_FUZZ_CHECK(c < 'a' || c > 'z');
    DEVUDO_FUZZ_CHECK(fields.Word.find('|') == std::string::npos && fields.File.find('|') == std::string::npos &&
                      fields.Params.find('|') == std::string::npos);
    DEVUDO_FUZZ_CHECK(fields.Kind == CommandKindOf(fields.Word));

    // The fields written as a line again read as the same fields.
    const TCommandFields again = SplitCommandLine(fields.Word + "|" + fields.File + "|" + fields.Params);
    DEVUDO_FUZZ_CHECK(again.Word == fields.Word && again.File == fields.File && again.Params == fields.Params &&
                      again.Kind == fields.Kind);

    const std::string target = CopyMoveTarget(fields.Params);
    DEVUDO_FUZZ_CHECK(target.find('"') == std::string::npos);
    DEVUDO_FUZZ_CHECK(target.empty() || target.back() != '\\');
    DEVUDO_FUZZ_CHECK(target.size() <= fields.Params.size());
    DEVUDO_FUZZ_CHECK(CopyMoveTarget(target) == target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);

    const std::vector<std::string> install = InstallCommandLines(text);
    size_t nonEmpty = 0;
    for (const std::string& line : SplitLines(text)) nonEmpty += Trim(line).empty() ? 0 : 1;
    DEVUDO_FUZZ_CHECK(install.size() == nonEmpty);
    for (const std::string& line : install) {
        DEVUDO_FUZZ_CHECK(!line.empty() && Trimmed(line));
        DEVUDO_FUZZ_CHECK(line.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        CheckLine(line);
    }

    // The uninstaller's lines: untrimmed, empty ones included.
    for (const std::string& line : SplitRecordText(text)) CheckLine(line);
    return 0;
}
