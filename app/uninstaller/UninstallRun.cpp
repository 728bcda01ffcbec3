#include "app/uninstaller/UninstallRun.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/installer/CommandExecution.h"
#include "app/uninstaller/ProgramRemoval.h"
#include "app/uninstaller/RegistryRemoval.h"
#include "app/core/RegistryOwnership.h"
#include "app/core/UninstallRecord.h"
#include "common/AnsiCase.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/FileOperations.h"

namespace devudo {

namespace {

struct TStepTexts {
    const char* step;     // after the entry on its marked line
    const char* missing;  // appended when the item is not there
};
constexpr TStepTexts kFileStep{" - usuwam plik ... ", " plik nie istnieje"};
constexpr TStepTexts kLinkStep{" - usuwam skrót ... ", " skrót nie istnieje"};
constexpr TStepTexts kFolderStep{" - usuwam folder ... ", " folder nie istnieje"};
constexpr TStepTexts kRegistryStep{" - usuwam wpis ... ", " wpis nie istnieje"};

const char* const kNotFullPath = "pominięty: to nie jest pełna ścieżka";
// While a file of the product is still there, its entry in the list of
// installed programs stays, so the uninstaller can be run again.
const char* const kRegistrationKept = "pozostawiony: nie wszystkie pliki usunięto";
// What the installation created but now holds something else stays.
const char* const kFolderKept = "pozostawiony: folder nie jest pusty";
const char* const kKeyKept = "pozostawiony: klucz nie jest pusty";
const char* const kUninstallerName = "deinst.exe";

const char* ResultText(bool succeeded) { return succeeded ? "OK" : "niepowodzenie"; }
TStepOutcome Outcome(bool succeeded) { return succeeded ? TStepOutcome::Ok : TStepOutcome::Failed; }

class TUninstallation {
public:
    TUninstallation(const std::string& title, IUninstallUi& ui, unsigned commandPauseMs,
                    const std::string& programPath)
        : title_(title), ui_(ui), commandPauseMs_(commandPauseMs), programPath_(programPath) {}

    void Run() {
        // Read before the steps mark the lines.
        programFiles_ = SectionEntries(Lines(), kSectionProgramFiles);
        RunCommands();
        RemoveFiles(kSectionProgramFiles, kFileStep, true);
        RemoveFirstFile(kSectionDesktopLink, kLinkStep);
        RemoveFiles(kSectionStartFiles, kLinkStep, false);
        RemoveStartMenuFolder();
        RemoveRegistryEntries();
        // While a file of the product is left, its uninstaller and folders
        // stay: the user runs the uninstaller again once the file is free.
        if (!fileLeft_) {
            RemoveOwnUninstaller();
            RemoveEmptyFolders(kSectionProgramFolders);
            RemoveEmptyFolders(kSectionCreatedStartFolders);
            RemoveEmptyKeys();
        }
        ui_.RunFinished();
    }

private:
    // The record as the box holds it now. Marked lines begin with "> ", so the
    // sections stand where they stood.
    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        const int count = ui_.LineCount();
        for (int i = 0; i < count; ++i) lines.push_back(ui_.Line(i));
        return lines;
    }

    void Finish(int index, const std::string& marked, bool succeeded) {
        ui_.ReplaceLine(index, marked + ResultText(succeeded));
        ui_.StepFinished(Outcome(succeeded));
    }

    void FinishMissing(int index, const std::string& line) {
        ui_.ReplaceLine(index, line);
        ui_.StepFinished(TStepOutcome::Missing);
    }

    // Replaces the line by "> " + entry + step text; returns that text.
    std::string Mark(int index, const std::string& entry, const char* stepText) {
        std::string marked = "> " + entry + stepText;
        ui_.ReplaceLine(index, marked);
        return marked;
    }

    void RunCommands() {
        for (int i : SectionEntryIndexes(Lines(), kSectionCommands)) {
            // The line goes to the command exactly as it stands, empty or not.
            const std::string line = ui_.Line(i);
            ui_.ShowLine(i);
            const std::string marked = Mark(i, line, " ... ");
            // Never from wherever the uninstaller was started: from its own folder.
            Finish(i, marked, ExecuteCommandLine(line, ExtractFilePath(programPath_)));
            ui_.ShowLine(i);
            Sleep(commandPauseMs_);
            ui_.ShowLine(i + 1);
        }
    }

    // An entry that is not a full path would be resolved from wherever the
    // uninstaller was started: it is never acted on.
    bool RefuseRelative(int index, const std::string& marked, const std::string& entry) {
        if (IsFullWindowsPath(entry)) return false;
        ui_.ReplaceLine(index, marked + kNotFullPath);
        ui_.StepFinished(TStepOutcome::Failed);
        return true;
    }

    void RemoveFile(int index, const std::string& entry, const TStepTexts& texts) {
        const std::string marked = Mark(index, entry, texts.step);
        if (RefuseRelative(index, marked, entry)) return;
        if (FileExists(entry)) {
            const bool deleted = DeleteFileA(entry.c_str()) != 0;
            if (!deleted) fileLeft_ = true;
            Finish(index, marked, deleted);
            ui_.ShowLine(index);
        } else {
            FinishMissing(index, marked + texts.missing);
        }
    }

    void RemoveFiles(const char* header, const TStepTexts& texts, bool showFirst) {
        const std::vector<std::string> lines = Lines();
        const int at = FindSectionHeader(lines, header);
        if (at < 0) return;
        if (showFirst) ui_.ShowLine(at + 1);
        for (int j : SectionEntryIndexes(lines, header)) {
            RemoveFile(j, lines[static_cast<size_t>(j)], texts);
            ui_.ShowLine(j + 1);
        }
    }

    // Sections of one entry: the line after the header, unless it is a header.
    int FirstEntry(const std::vector<std::string>& lines, const char* header) {
        const int at = FindSectionHeader(lines, header);
        if (at < 0) return -1;
        ui_.ShowLine(at + 1);
        const std::vector<int> entries = SectionEntryIndexes(lines, header);
        return entries.empty() ? -1 : entries.front();
    }

    void RemoveFirstFile(const char* header, const TStepTexts& texts) {
        const std::vector<std::string> lines = Lines();
        const int entry = FirstEntry(lines, header);
        if (entry >= 0) RemoveFile(entry, lines[static_cast<size_t>(entry)], texts);
    }

    void RemoveStartMenuFolder() {
        const std::vector<std::string> lines = Lines();
        const int index = FirstEntry(lines, kSectionStartFolder);
        if (index < 0) return;
        const std::string& entry = lines[static_cast<size_t>(index)];
        const std::string marked = Mark(index, entry, kFolderStep.step);
        if (RefuseRelative(index, marked, entry)) return;
        // Only an empty folder goes; the folders above it stay.
        if (FolderExists(entry)) {
            Finish(index, marked, RemoveDirectoryA(entry.c_str()) != 0);
            ui_.ShowLine(index);
        } else {
            FinishMissing(index, marked + kFolderStep.missing);
        }
    }

    void RemoveRegistryEntries() {
        const std::vector<std::string> lines = Lines();
        const int at = FindSectionHeader(lines, kSectionRegistry);
        if (at < 0) return;
        ui_.ShowLine(at + 1);
        TRegistry registry(HKEY_CURRENT_USER);
        TRegistryRoot root = TRegistryRoot::CurrentUser;
        for (int l : SectionEntryIndexes(lines, kSectionRegistry)) {
            const std::string& entry = lines[static_cast<size_t>(l)];
            const std::string marked = Mark(l, entry, kRegistryStep.step);
            if (fileLeft_ && IsOwnRegistration(entry)) {
                ui_.ReplaceLine(l, marked + kRegistrationKept);
                ui_.StepFinished(TStepOutcome::Failed);
                ui_.ShowLine(l + 1);
                continue;
            }
            const TRemovalResult result =
                RemoveRecordedRegistryEntry(registry, ResolveRecordedRegistryEntry(entry, root));
            if (result == TRemovalResult::Missing) {
                FinishMissing(l, marked + kRegistryStep.missing);
            } else if (result == TRemovalResult::Denied) {
                // The line reads as the key were absent, but the product's
                // entry is still there: the step failed.
                ui_.ReplaceLine(l, marked + kRegistryStep.missing);
                ui_.StepFinished(TStepOutcome::Failed);
            } else {
                Finish(l, marked, result == TRemovalResult::Removed);
                ui_.ShowLine(l);
            }
            ui_.ShowLine(l + 1);
        }
    }

    // The uninstaller goes only when it is the one the installation wrote:
    // named so, beside a program file of the record.
    void RemoveOwnUninstaller() {
        if (!AnsiSameText(ExtractFileName(programPath_), kUninstallerName)) return;
        if (!IsFullWindowsPath(programPath_)) return;
        // The folder may be named otherwise than in the record (another drive
        // letter for the same disk, a short name): compared as folders.
        const std::string folder = ExtractFilePath(programPath_);
        std::vector<std::string> compared;
        bool besideProgramFile = false;
        for (const std::string& file : programFiles_) {
            if (besideProgramFile || !IsFullWindowsPath(file)) continue;
            const std::string fileFolder = ExtractFilePath(file);
            if (std::any_of(compared.begin(), compared.end(),
                            [&fileFolder](const std::string& seen) { return AnsiSameText(seen, fileFolder); }))
                continue;
            compared.push_back(fileFolder);
            besideProgramFile = IsSameFolder(fileFolder, folder);
        }
        if (!besideProgramFile) return;
        const int index = ui_.AppendLine("> " + programPath_ + kFileStep.step);
        Finish(index, ui_.Line(index), RemoveProgramFile(programPath_));
        ui_.ShowLine(index);
    }

    // A section's entries with their line numbers, those with the most levels
    // first (a folder or key before the one that holds it), else as listed.
    std::vector<std::pair<int, std::string>> DeepestFirst(const char* header) {
        const std::vector<std::string> lines = Lines();
        std::vector<std::pair<int, std::string>> entries;
        for (int index : SectionEntryIndexes(lines, header)) entries.emplace_back(index, lines[static_cast<size_t>(index)]);
        std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
            return CountChar('\\', a.second) > CountChar('\\', b.second);
        });
        return entries;
    }

    // Folders the record lists as created by the installation, deepest first,
    // each removed only when empty.
    void RemoveEmptyFolders(const char* header) {
        for (const auto& [index, entry] : DeepestFirst(header)) {
            const std::string marked = Mark(index, entry, kFolderStep.step);
            if (RefuseRelative(index, marked, entry)) continue;
            if (!FolderExists(entry))
                FinishMissing(index, marked + kFolderStep.missing);
            else if (!IsFolderEmpty(entry))
                ui_.ReplaceLine(index, marked + kFolderKept);
            else {
                LeaveFolderIfCurrent(entry);
                Finish(index, marked, RemoveDirectoryA(entry.c_str()) != 0);
            }
            ui_.ShowLine(index);
        }
    }

    void RemoveEmptyKeys() {
        for (const auto& [index, entry] : DeepestFirst(kSectionCreatedKeys)) {
            const std::string marked = Mark(index, entry, kRegistryStep.step);
            // Every such entry names its root: the root in force never carries over.
            TRegistryRoot root = TRegistryRoot::CurrentUser;
            const TRemovalResult result = RemoveKeyIfEmpty(ResolveRecordedRegistryEntry(entry, root));
            if (result == TRemovalResult::Missing)
                FinishMissing(index, marked + kRegistryStep.missing);
            else if (result == TRemovalResult::Kept)
                ui_.ReplaceLine(index, marked + kKeyKept);
            else
                Finish(index, marked, result == TRemovalResult::Removed);
            ui_.ShowLine(index);
        }
    }

    // The registration's key, or one of its values (recorded one by one when
    // the title is empty and the key is the list itself).
    bool IsOwnRegistration(const std::string& entry) const {
        std::string key = UninstallKey(title_);
        if (title_.empty()) key.pop_back();
        if (AnsiSameText(entry, key)) return true;
        return entry.size() > key.size() && entry[key.size()] == '=' && AnsiSameText(entry.substr(0, key.size()), key);
    }

    const std::string title_;
    IUninstallUi& ui_;
    const unsigned commandPauseMs_;
    const std::string programPath_;
    std::vector<std::string> programFiles_;
    bool fileLeft_ = false;
};

}  // namespace

bool ExecuteUninstall(const std::string& title, IUninstallUi& ui, unsigned commandPauseMs,
                      const std::string& programPath) {
    if (!ui.Confirm("Odinstalować program " + title + " ?")) return false;
    TUninstallation(title, ui, commandPauseMs, programPath.empty() ? ProgramFilePath() : programPath).Run();
    return true;
}

}  // namespace devudo
