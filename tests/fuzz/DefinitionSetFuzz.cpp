// Arbitrary bytes as a definition set on disk: the input holds the members in
// load order (.bt .lc .fs .fsc .rg .km .de), each ended by the byte 0x1E; a
// member that is the single byte 0x1F, or is not in the input, is missing.
// The set is loaded, merged and its registry list loaded alone, as the
// designer and the command-line build do. A loaded set saved and loaded again
// gives the same definition. Only the program's own exceptions may refuse it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/core/designer/DefinitionSet.h"
#include "common/Blob.h"
#include "common/Errors.h"
#include "common/TextUtils.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

constexpr char kMemberEnd = '\x1e';
constexpr char kMissing = '\x1f';

// One folder for the whole run, in memory where the machine has one.
const std::string& SetFolder() {
    static const std::string folder = [] {
        std::string pattern = (access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp") + std::string("/devudo-fuzz-XXXXXX");
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        return pattern;
    }();
    return folder;
}

void WriteSet(const std::string& base, const std::string& bytes) {
    size_t start = 0;
    for (const char* ext : kDefinitionMemberExts) {
        const std::string path = DefinitionMemberPath(base, ext);
        unlink(path.c_str());
        if (start > bytes.size()) continue;
        size_t end = bytes.find(kMemberEnd, start);
        if (end == std::string::npos) end = bytes.size();
        const std::string member = bytes.substr(start, end - start);
        start = end + 1;
        if (member.size() == 1 && member[0] == kMissing) continue;
        StringToFile(member, path);
    }
}

size_t ListLines(const std::string& base, const char* ext) {
    const std::string path = DefinitionMemberPath(base, ext);
    return FileExists(path) ? SplitLines(FileToString(path)).size() : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string base = SetFolder() + "/zestaw.bt";
    const std::string again = SetFolder() + "/kopia.bt";
    WriteSet(base, fuzz::Bytes(data, size));

    try {
        TDefinition loaded;
        int bannerCalls = 0;
        const TDefinitionLoadResult result =
            LoadDefinitionSet(base, loaded, [&](const std::string& banner) {
                ++bannerCalls;
                DEVUDO_FUZZ_CHECK(banner == loaded.BannerPath);
            });
        DEVUDO_FUZZ_CHECK(bannerCalls == (result.BannerFileExists ? 1 : 0));
        for (const TFileEntry& entry : loaded.Files)
            DEVUDO_FUZZ_CHECK(entry.Path.find_first_of(std::string("\r\n\0", 3)) == std::string::npos);
        DEVUDO_FUZZ_CHECK(loaded.ShortcutName.find('=') == std::string::npos);
        if (!loaded.Files.empty()) DEVUDO_FUZZ_CHECK(loaded.Files.front().Path.find('=') == std::string::npos);

        SaveDefinitionSet(again, loaded);
        TDefinition reloaded;
        reloaded.MasterRoot = "-";
        LoadDefinitionSet(again, reloaded);
        DEVUDO_FUZZ_CHECK(reloaded == loaded);

        // Merging appends the set's lists to what is there.
        TDefinition merged = loaded;
        MergeDefinitionSet(base, merged);
        DEVUDO_FUZZ_CHECK(merged.Files.size() == loaded.Files.size() + ListLines(base, kFilesMemberExt));
        DEVUDO_FUZZ_CHECK(merged.RegistryRows.size() ==
                          loaded.RegistryRows.size() + ListLines(base, kRegistryMemberExt));
        DEVUDO_FUZZ_CHECK(merged.Title == loaded.Title && merged.ShortcutName == loaded.ShortcutName &&
                          merged.UninstallCommands == loaded.UninstallCommands);
        DEVUDO_FUZZ_CHECK(merged.Commands.compare(0, loaded.Commands.size(), loaded.Commands) == 0);

        TDefinition rows;
        rows.RegistryRows.push_back(TRegistryRow{"x"});
        const std::string list = DefinitionMemberPath(base, kRegistryMemberExt);
        const bool exists = FileExists(list);
        DEVUDO_FUZZ_CHECK(LoadRegistryList(list, rows) == exists);
        DEVUDO_FUZZ_CHECK(exists ? rows.RegistryRows == loaded.RegistryRows : rows.RegistryRows.size() == 1);
    } catch (const devudo::Exception&) {
    }
    return 0;
}
