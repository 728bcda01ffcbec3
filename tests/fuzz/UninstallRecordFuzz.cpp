// Arbitrary bytes as the uninstall record: the text the uninstaller reads back
// (from its package or from its window), cut into lines and sections, and the
// registry section resolved entry by entry as the uninstall run and a
// reinstall's ownership check do. Nothing here may throw.
#include <cstdint>
#include <string>
#include <vector>

#include "app/core/uninstaller/RegistryOwnership.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"
#include "fuzz/FuzzCheck.h"

using namespace devudo;

namespace {

const char* const kSections[] = {kSectionProgramFolders, kSectionProgramFiles, kSectionRegistry,
                                 kSectionDesktopLink,    kSectionStartFolder,  kSectionStartFiles,
                                 kSectionCommands};

// The lines joined again give the text back (with the final CR LF a text
// without one lacks), and the joined text is cut into the same lines.
void CheckLines(const std::string& text, const std::vector<std::string>& lines) {
    TUninstallRecord record;
    for (const std::string& line : lines) record.Add(line);
    const std::string joined = record.Text();
    const bool endsInBreak = text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0;
    DEVUDO_FUZZ_CHECK(joined == (text.empty() || endsInBreak ? text : text + "\r\n"));
    DEVUDO_FUZZ_CHECK(SplitRecordText(joined) == lines);
}

// A section's entries follow its header without a gap and stop before the
// next line that opens a section.
void CheckSection(const std::vector<std::string>& lines, const char* header) {
    const int at = FindSectionHeader(lines, header);
    const std::vector<int> indexes = SectionEntryIndexes(lines, header);
    const std::vector<std::string> entries = SectionEntries(lines, header);
    DEVUDO_FUZZ_CHECK(indexes.size() == entries.size());
    if (at < 0) {
        DEVUDO_FUZZ_CHECK(indexes.empty());
        return;
    }
    DEVUDO_FUZZ_CHECK(AnsiSameText(lines[static_cast<size_t>(at)], header));
    for (size_t k = 0; k < indexes.size(); ++k) {
        const size_t i = static_cast<size_t>(indexes[k]);
        DEVUDO_FUZZ_CHECK(indexes[k] == at + 1 + static_cast<int>(k) && i < lines.size());
        DEVUDO_FUZZ_CHECK(lines[i] == entries[k] && (lines[i].empty() || lines[i][0] != '['));
    }
    const size_t next = static_cast<size_t>(at) + 1 + indexes.size();
    DEVUDO_FUZZ_CHECK(next == lines.size() || (!lines[next].empty() && lines[next][0] == '['));
}

// The registry section as the uninstaller removes it and as a reinstall takes
// it for the product's own: every entry that names its root, once the roots
// are written out, counts as owned; the uninstaller acts on no other.
void CheckRegistrySection(const std::vector<std::string>& entries) {
    TRegistryOwnership ownership;
    ownership.AddRecordedEntries(entries);
    const std::vector<std::string> written = EntriesWithRootsWrittenOut(entries);
    DEVUDO_FUZZ_CHECK(written.size() == entries.size());
    DEVUDO_FUZZ_CHECK(EntriesWithRootsWrittenOut(written) == written);
    for (size_t i = 0; i < written.size(); ++i) {
        const std::string& entry = written[i];
        TRecordedRegistryEntry read;
        const bool namesRoot = ReadRecordedRegistryEntry(entry, read);
        // An entry that names its root is never rewritten; one that does not
        // either has no backslash or is given a root.
        TRecordedRegistryEntry original;
        if (ReadRecordedRegistryEntry(entries[i], original)) DEVUDO_FUZZ_CHECK(entry == entries[i]);
        if (!namesRoot) DEVUDO_FUZZ_CHECK(entry == entries[i] && entry.substr(0, entry.find('=')).find('\\') ==
                                                                     std::string::npos);
        DEVUDO_FUZZ_CHECK(read.IsValue == (entry.find('=') != std::string::npos));
        DEVUDO_FUZZ_CHECK(read.KeyPath.find('=') == std::string::npos);
        DEVUDO_FUZZ_CHECK(entry.find(read.KeyPath) != std::string::npos);
        if (!namesRoot) continue;
        DEVUDO_FUZZ_CHECK(entry.rfind(std::string(RegistryRootName(read.Root)) + "\\", 0) == 0);
        if (read.IsValue) {
            DEVUDO_FUZZ_CHECK(ownership.OwnsValue(read.Root, read.KeyPath, read.ValueName));
        } else if (!NormalizedKeyPath(read.KeyPath).empty()) {
            DEVUDO_FUZZ_CHECK(ownership.OwnsKey(read.Root, read.KeyPath));
            for (const std::string& below : {read.KeyPath + "\\x", read.KeyPath + "\\"})
                DEVUDO_FUZZ_CHECK(ownership.OwnsKey(read.Root, below));
        }
    }
    // The root itself is never the product's.
    for (TRegistryRoot r : {TRegistryRoot::ClassesRoot, TRegistryRoot::CurrentUser, TRegistryRoot::LocalMachine,
                            TRegistryRoot::Users, TRegistryRoot::CurrentConfig})
        DEVUDO_FUZZ_CHECK(!ownership.OwnsKey(r, "") && !ownership.OwnsKey(r, "\\"));
}

// The installation run's side: command lines added to a record come back as
// the same lines, none of them carrying a break.
void CheckCommandLines(const std::string& text) {
    TUninstallRecord record;
    record.Add(kSectionCommands);
    record.AddCommandLines(text);
    const std::vector<std::string> added(record.Lines().begin() + 1, record.Lines().end());
    for (const std::string& line : added) DEVUDO_FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
    const std::vector<std::string> back = SplitRecordText(record.Text());
    DEVUDO_FUZZ_CHECK(back == record.Lines());
    // Lines beginning with "[" end the section early; the others are its entries.
    std::vector<std::string> expected;
    for (const std::string& line : added) {
        if (!line.empty() && line[0] == '[') break;
        expected.push_back(line);
    }
    DEVUDO_FUZZ_CHECK(SectionEntries(back, kSectionCommands) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    const std::vector<std::string> lines = SplitRecordText(text);
    CheckLines(text, lines);
    for (const char* header : kSections) CheckSection(lines, header);
    CheckRegistrySection(SectionEntries(lines, kSectionRegistry));
    CheckCommandLines(text);

    TUninstallRecord keys;
    for (const std::string& line : lines) {
        const bool known = FindSectionHeader(keys.Lines(), line) >= 0;
        DEVUDO_FUZZ_CHECK(keys.AddRegistryKey(line) == !known);
    }
    return 0;
}
