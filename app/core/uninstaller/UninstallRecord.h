#pragma once
// The uninstall record: the sectioned list of lines naming what one installation
// created. The installation run builds it line by line; the uninstaller reads
// its sections back from the joined text.
#include <string>
#include <vector>

#include "app/core/installer/RegistryScope.h"

namespace devudo {

// Section headers, in the order in which the record holds them.
extern const char* const kSectionProgramFolders;  // "[foldery programu]"
extern const char* const kSectionProgramFiles;    // "[pliki programu]"
extern const char* const kSectionRegistry;        // "[wpisy w rejestrze]"
// The keys above those of the registry section that the installation created,
// outermost first; the uninstaller removes each only when it is empty by then.
// Present only when there is one.
extern const char* const kSectionCreatedKeys;     // "[utworzone klucze rejestru]"
extern const char* const kSectionDesktopLink;     // "[skrót na pulpicie]"
extern const char* const kSectionStartFolder;     // "[folder menu Start]"
extern const char* const kSectionStartFiles;      // "[pliki menu Start]"
// The Start-menu folders above the deepest one that the installation created,
// outermost first; removed only when empty. Present only when there is one.
extern const char* const kSectionCreatedStartFolders;  // "[utworzone foldery menu Start]"
extern const char* const kSectionCommands;        // "[komendy deinstalatora]"

// The key under HKEY_LOCAL_MACHINE at which the uninstaller is registered, less the title.
extern const char* const kUninstallKeyPrefix;
// The same under HKEY_CURRENT_USER, for a current user's installation.
extern const char* const kUserUninstallKeyPrefix;
// The uninstall registration's full key, as the record's registry section closes with it.
std::string UninstallKey(const std::string& title, TInstallScope scope = TInstallScope::AllUsers);
// The record's entry of that registration: its key, or a value in it (one by
// one without a title, when the key is the list itself).
bool IsRegistrationEntry(const std::string& entry, const std::string& title, TInstallScope scope);
// Whose installation a record removes. The registration's key says it: a
// record that names the current user's registration and nothing under a
// machine-wide root is the user's; any other, a record written before
// installations could be the user's among them, is every user's.
TInstallScope RecordedInstallScope(const std::vector<std::string>& lines, const std::string& title);

// The record as it is built.
class TUninstallRecord {
public:
    void Add(const std::string& line) { lines_.push_back(line); }
    // Adds the line as the last entry of the section, before the header that
    // follows it (a section filled later than the ones after it); a missing
    // section is added at the end.
    void AddToSection(const std::string& header, const std::string& line);
    // Adds a registry key unless a line equal to it without regard to letter case
    // is already anywhere in the record; true when it was added.
    bool AddRegistryKey(const std::string& key);
    // Adds every line of the uninstall command text, empty lines included; a final
    // line break makes no extra empty line and an empty text adds nothing.
    void AddCommandLines(const std::string& commandText);

    const std::vector<std::string>& Lines() const { return lines_; }
    // The lines joined with CR LF after every line, the last included.
    std::string Text() const;

private:
    std::vector<std::string> lines_;
};

// Reading. The text is cut at CR LF only; a final CR LF makes no empty last line.
std::vector<std::string> SplitRecordText(const std::string& text);
// Index of the first line equal to the header without regard to letter case; -1 if none.
int FindSectionHeader(const std::vector<std::string>& lines, const std::string& header);
// Indexes of the section's entries: the lines after its header up to the next line
// that begins with "[" or the end. A missing header gives no entries.
std::vector<int> SectionEntryIndexes(const std::vector<std::string>& lines, const std::string& header);
std::vector<std::string> SectionEntries(const std::vector<std::string>& lines, const std::string& header);

// The record of an installation into a folder where the same product was
// installed before, so that one uninstall removes what either created: every
// section holds the current entries and then the earlier ones it lacks (equal
// without regard to letter case); the uninstall commands are the current ones.
// The earlier registry entries have their roots written out first (see
// EntriesWithRootsWrittenOut), so each keeps the meaning it had.
std::vector<std::string> MergeUninstallRecords(const std::vector<std::string>& current,
                                               const std::vector<std::string>& earlier);

}  // namespace devudo
