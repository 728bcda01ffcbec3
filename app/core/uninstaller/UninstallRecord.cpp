/*
 * Builds the uninstall record as a list of lines grouped under bracketed headers, and reads such
 * lists back. TUninstallRecord appends or inserts into lines_, Text joins them with CR LF, and
 * SplitRecordText undoes that. The section helpers find a section by its first header match and
 * end it at the next line beginning with "[". MergeUninstallRecords rebuilds a record section by
 * section in a fixed header order, and RecordedInstallScope reads the registry sections through
 * ReadRecordedRegistryEntry to decide whose installation it was.
 */
#include "app/core/uninstaller/UninstallRecord.h"

#include "app/core/uninstaller/RegistryOwnership.h"
#include "common/AnsiCase.h"
#include "common/TextUtils.h"

namespace devudo {

const char* const kSectionProgramFolders = "[foldery programu]";
const char* const kSectionProgramFiles = "[pliki programu]";
const char* const kSectionRegistry = "[wpisy w rejestrze]";
const char* const kSectionCreatedKeys = "[utworzone klucze rejestru]";
const char* const kSectionDesktopLink = "[skrót na pulpicie]";
const char* const kSectionStartFolder = "[folder menu Start]";
const char* const kSectionStartFiles = "[pliki menu Start]";
const char* const kSectionCreatedStartFolders = "[utworzone foldery menu Start]";
const char* const kSectionCommands = "[komendy deinstalatora]";

const char* const kUninstallKeyPrefix = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

const char* const kUserUninstallKeyPrefix =
    "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";

std::string UninstallKey(const std::string& title, TInstallScope scope) {
    // Both prefixes end with a backslash, so the title follows straight after it.
    return (scope == TInstallScope::CurrentUser ? kUserUninstallKeyPrefix : kUninstallKeyPrefix) + title;
}

bool IsRegistrationEntry(const std::string& entry, const std::string& title, TInstallScope scope) {
    std::string key = UninstallKey(title, scope);
    // With no title the key would end in a backslash; dropping it makes the Uninstall list key
    // itself the registration, so its values count one by one.
    if (title.empty()) key.pop_back();
    if (AnsiSameText(entry, key)) return true;
    // A value entry of the key counts too: for title "Foo", "...\Uninstall\Foo=DisplayName"
    // matches, while "...\Uninstall\FooBar" and "...\Uninstall\Foo\Sub" do not, since the
    // character after the key must be "=".
    return entry.size() > key.size() && entry[key.size()] == '=' &&
           AnsiSameText(entry.substr(0, key.size()), key);
}

TInstallScope RecordedInstallScope(const std::vector<std::string>& lines, const std::string& title) {
    bool userRegistration = false;
    for (const char* header : {kSectionRegistry, kSectionCreatedKeys}) {
        for (const std::string& entry : SectionEntries(lines, header)) {
            TRecordedRegistryEntry read;
            // One entry under a machine-wide root, in either section, settles the scope at once;
            // entries whose root text is not a known name are not counted.
            if (ReadRecordedRegistryEntry(entry, read) && IsMachineWideRoot(read.Root)) return TInstallScope::AllUsers;
            // Only the registry section is searched for the user's registration; the created-keys
            // section can only rule it out.
            if (header == kSectionRegistry && IsRegistrationEntry(entry, title, TInstallScope::CurrentUser))
                userRegistration = true;
        }
    }
    // A record with neither a machine-wide entry nor the user's registration, an empty one
    // included, counts as every user's.
    return userRegistration ? TInstallScope::CurrentUser : TInstallScope::AllUsers;
}

bool TUninstallRecord::AddRegistryKey(const std::string& key) {
    // The search runs over the whole record, headers and other sections included, not only the
    // registry section.
    for (const std::string& line : lines_)
        if (AnsiSameText(line, key)) return false;
    lines_.push_back(key);
    return true;
}

void TUninstallRecord::AddToSection(const std::string& header, const std::string& line) {
    const std::vector<int> entries = SectionEntryIndexes(lines_, header);
    // The new line goes after the section's last entry, or right after its header when it has
    // none: ["[a]", "x", "[b]"] with "z" added to "[a]" becomes ["[a]", "x", "z", "[b]"]. Empty
    // lines after the last entry count as entries, so the line goes after them.
    int at = entries.empty() ? FindSectionHeader(lines_, header) : entries.back();
    if (at < 0) {
        lines_.push_back(header);
        at = static_cast<int>(lines_.size()) - 1;
    }
    lines_.insert(lines_.begin() + at + 1, line);
}

void TUninstallRecord::AddCommandLines(const std::string& commandText) {
    // The same line rule as the designer's lists, so CR LF, lone CR and lone LF
    // all end a line and no entry can carry a line break into the joined record.
    for (const std::string& line : SplitLines(commandText)) lines_.push_back(line);
}

std::string TUninstallRecord::Text() const { return JoinLinesCrLf(lines_); }

std::vector<std::string> SplitRecordText(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // Text after the last CR LF becomes a line only when it is not empty, and a lone CR or LF
    // stays inside its line: "a\r\n\r\nb" gives "a", "", "b", and an empty text gives no lines.
    while (start < text.size()) {
        size_t brk = text.find("\r\n", start);
        if (brk == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, brk - start));
        start = brk + 2;
    }
    return lines;
}

int FindSectionHeader(const std::vector<std::string>& lines, const std::string& header) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (AnsiSameText(lines[i], header)) return static_cast<int>(i);
    return -1;
}

std::vector<int> SectionEntryIndexes(const std::vector<std::string>& lines, const std::string& header) {
    std::vector<int> indexes;
    int at = FindSectionHeader(lines, header);
    if (at < 0) return indexes;
    // Empty lines are entries too, and the empty check keeps [0] from being read on them; with a
    // header given twice, only the first one's entries are found.
    for (size_t i = static_cast<size_t>(at) + 1; i < lines.size() && (lines[i].empty() || lines[i][0] != '['); ++i)
        indexes.push_back(static_cast<int>(i));
    return indexes;
}

std::vector<std::string> SectionEntries(const std::vector<std::string>& lines, const std::string& header) {
    std::vector<std::string> entries;
    for (int i : SectionEntryIndexes(lines, header)) entries.push_back(lines[static_cast<size_t>(i)]);
    return entries;
}

namespace {

void AppendMissing(std::vector<std::string>& to, const std::vector<std::string>& from) {
    for (const std::string& entry : from) {
        bool present = false;
        // Each entry is also checked against lines appended from the same list, so duplicates
        // within from are dropped, while duplicates already in to stay.
        for (const std::string& line : to) present = present || AnsiSameText(line, entry);
        if (!present) to.push_back(entry);
    }
}

}  // namespace

std::vector<std::string> MergeUninstallRecords(const std::vector<std::string>& current,
                                               const std::vector<std::string>& earlier) {
    // A desktop link or Start-menu folder of the earlier installation that the
    // current one no longer makes is still there: it stays listed beside the
    // current one.
    const char* const headers[] = {kSectionProgramFolders, kSectionProgramFiles, kSectionRegistry,
                                   kSectionCreatedKeys, kSectionDesktopLink, kSectionStartFolder,
                                   kSectionStartFiles, kSectionCreatedStartFolders, kSectionCommands};
    std::vector<std::string> merged;
    // The output follows this header order whatever order the inputs have, and lines outside these
    // nine sections are left out.
    for (const char* header : headers) {
        const bool currentOnly = header == kSectionCommands;
        const bool inCurrent = FindSectionHeader(current, header) >= 0;
        const bool inEarlier = FindSectionHeader(earlier, header) >= 0;
        // A section is kept when its header is in either record, empty or not; the commands
        // section only when the current record has it, so earlier commands are never carried over.
        if (!inCurrent && (!inEarlier || currentOnly)) continue;
        std::vector<std::string> entries = SectionEntries(current, header);
        std::vector<std::string> earlierEntries = SectionEntries(earlier, header);
        // Read in their own order first: once after the current entries, an
        // entry that left its root to the one before would take another.
        if (header == kSectionRegistry) earlierEntries = EntriesWithRootsWrittenOut(earlierEntries);
        // Earlier entries go after the current ones, so for an entry in both, the current record's
        // spelling is kept.
        if (!currentOnly) AppendMissing(entries, earlierEntries);
        merged.push_back(header);
        merged.insert(merged.end(), entries.begin(), entries.end());
    }
    return merged;
}

}  // namespace devudo
