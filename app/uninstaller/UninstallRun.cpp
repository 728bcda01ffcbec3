#include "app/uninstaller/UninstallRun.h"

#include <windows.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "app/run/CommandExecution.h"
#include "app/run/FileHolderLookup.h"
#include "app/run/FileInUse.h"
#include "app/uninstaller/ProgramRemoval.h"
#include "app/uninstaller/RegistryRemoval.h"
#include "app/uninstaller/RestartRemoval.h"
#include "app/core/run/StepResultText.h"
#include "app/core/run/UninstallRegistration.h"
#include "app/core/uninstaller/RegistryOwnership.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/PackageNames.h"
#include "shell/FileOperations.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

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
constexpr TStepTexts kOriginalStep{" - przywracam oryginał ... ", " oryginał nie istnieje"};

const char* const kNotFullPath = "pominięty: to nie jest pełna ścieżka";
// A registry entry that does not name its root could mean a key of any root.
const char* const kNoRoot = "pominięty: brak klucza głównego";
// While a file of the product is still there, or another step failed, its
// entry in the list of installed programs stays, so the uninstaller can be run
// again.
const char* const kRegistrationKept = "pozostawiony: nie wszystkie pliki usunięto";
const char* const kRegistrationKeptAfterFailure = "pozostawiony: nie wszystko usunięto";
// What the installation created but now holds something else stays.
const char* const kFolderKept = "pozostawiony: folder nie jest pusty";
const char* const kKeyKept = "pozostawiony: klucz nie jest pusty";

TStepOutcome Outcome(bool succeeded) { return succeeded ? TStepOutcome::Ok : TStepOutcome::Failed; }

// Where the registration says the product was installed; "" when it says nothing.
std::string RegisteredInstallLocation(const std::string& title, TInstallScope scope) {
    const std::string key = UninstallKey(title, scope);
    const std::string path = key.substr(key.find('\\') + 1);
    const HKEY root = scope == TInstallScope::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    UniqueRegKey opened;
    if (RegOpenKeyExW(root, Widen(path).c_str(), 0, KEY_QUERY_VALUE, opened.Receive()) != ERROR_SUCCESS)
        return std::string();
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD size = sizeof buffer - sizeof buffer[0], type = 0;
    std::string location;
    // A location the program cannot name is none it installed into.
    if (RegQueryValueExW(opened.Get(), Widen(registration::kInstallLocation).c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS ||
        type != REG_SZ || !TryNarrow(buffer, location))
        return std::string();
    return IsFullWindowsPath(location) ? IncludeTrailingBackslash(location) : std::string();
}

// The folder the installation wrote its uninstaller into, or one it made
// below it, as the record names it: that of its shallowest program file (the
// files may all lie in folders below), else the deepest program folder it
// created, else what the registration says; "" when none of them names one.
std::string RecordedInstallationFolder(const std::vector<std::string>& lines, const std::string& title) {
    std::string shallowest;
    for (const std::string& file : SectionEntries(lines, kSectionProgramFiles))
        if (IsFullWindowsPath(file) &&
            (shallowest.empty() || CountChar('\\', file) < CountChar('\\', shallowest)))
            shallowest = ExtractFilePath(file);
    if (!shallowest.empty()) return shallowest;
    std::string deepest;
    for (const std::string& folder : SectionEntries(lines, kSectionProgramFolders))
        if (IsFullWindowsPath(folder) && CountChar('\\', IncludeTrailingBackslash(folder)) >
                                             CountChar('\\', deepest))
            deepest = IncludeTrailingBackslash(folder);
    return deepest.empty() ? RegisteredInstallLocation(title, RecordedInstallScope(lines, title)) : deepest;
}

// The folder that holds this one (both with their trailing backslash); "" above a root.
std::string ParentFolder(const std::string& folder) {
    const std::string parent = ExtractFilePath(folder.substr(0, folder.size() - 1));
    return parent.size() < 3 ? std::string() : parent;
}

bool IsListedFolder(const std::vector<std::string>& folders, const std::string& folder) {
    for (const std::string& listed : folders)
        if (AnsiSameText(IncludeTrailingBackslash(listed), folder)) return true;
    return false;
}

bool IsSameFolderPath(const std::string& first, const std::string& second) {
    return AnsiSameText(IncludeTrailingBackslash(first), IncludeTrailingBackslash(second)) ||
           IsSameFolder(first, second);
}

class TUninstallation {
public:
    TUninstallation(const std::string& title, IUninstallUi& ui, unsigned commandPauseMs,
                    const std::string& programPath)
        : title_(title), ui_(ui), commandPauseMs_(commandPauseMs), programPath_(programPath) {}

    // An uninstaller started from another folder than the one its record
    // names (the folder was renamed, and one of the old name now holds
    // someone else's files) acts on nothing: it says where it belongs.
    void RefuseAnotherFolder() {
        const std::vector<std::string> lines = Lines();
        const std::string recorded = RecordedInstallationFolder(lines, title_);
        installationFolder_ = recorded;
        if (recorded.empty() || !IsFullWindowsPath(programPath_)) return;
        const std::string startedIn = ExtractFilePath(programPath_);
        // The uninstaller may stand above the recorded folder when every step
        // down to it is a folder the installation made (its files all lie in
        // folders of their own).
        const std::vector<std::string> made = SectionEntries(lines, kSectionProgramFolders);
        for (std::string folder = recorded; !folder.empty(); folder = ParentFolder(folder)) {
            if (IsSameFolderPath(startedIn, folder)) {
                installationFolder_ = folder;
                return;
            }
            if (!IsListedFolder(made, folder)) break;
        }
        throw Exception("Ten deinstalator należy do programu zainstalowanego w folderze " + recorded +
                        ", a uruchomiono go z folderu " + startedIn + ". Nic nie zostało usunięte.");
    }

    // Running programs that hold the product's files are named before
    // anything is done: the user closes them, or the run stops.
    bool FreeHeldFiles() {
        std::vector<std::string> paths;
        for (const std::string& file : SectionEntries(Lines(), kSectionProgramFiles))
            if (IsFullWindowsPath(file) && FileExists(file)) paths.push_back(file);
        if (paths.empty()) return true;
        const std::unique_ptr<IFileHolders> holders = OpenFileHolders(paths);
        return ClearFileHolders(*holders, ui_);
    }

    void Run() {
        RunCommands();
        RemoveFiles(kSectionProgramFiles, kFileStep, true);
        RestoreKeptOriginals();
        RemoveFiles(kSectionDesktopLink, kLinkStep, true);
        RemoveFiles(kSectionStartFiles, kLinkStep, false);
        RemoveStartMenuFolder();
        RemoveRegistryEntries();
        // After a failed step the uninstaller, its registration and the
        // folders stay: the user runs the uninstaller again once the cause
        // is gone.
        if (!stepFailed_) {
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

    // Every marked line ends here: its last text, then the step's outcome.
    void Report(int index, const std::string& line, TStepOutcome outcome) {
        ui_.ReplaceLine(index, line);
        ui_.StepFinished(index, outcome);
    }

    void Finish(int index, const std::string& marked, bool succeeded) {
        Report(index, marked + StepResultText(succeeded), Outcome(succeeded));
    }

    // A removal that failed keeps the product registered. (A failed uninstall
    // command does not: it is the author's, and one that cannot succeed twice
    // would keep the product listed for ever.)
    void FinishRemoval(int index, const std::string& marked, bool succeeded) {
        if (!succeeded) stepFailed_ = true;
        Finish(index, marked, succeeded);
    }

    void FinishMissing(int index, const std::string& line) { Report(index, line, TStepOutcome::Missing); }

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
            ui_.Pause(commandPauseMs_);
            ui_.ShowLine(i + 1);
        }
    }

    // An entry that is not a full path would be resolved from wherever the
    // uninstaller was started: it is never acted on.
    bool RefuseRelative(int index, const std::string& marked, const std::string& entry) {
        if (IsFullWindowsPath(entry)) return false;
        Report(index, marked + kNotFullPath, TStepOutcome::Failed);
        stepFailed_ = true;
        return true;
    }

    void RemoveFile(int index, const std::string& entry, const TStepTexts& texts) {
        const std::string marked = Mark(index, entry, texts.step);
        if (RefuseRelative(index, marked, entry)) return;
        if (FileExists(entry)) {
            const bool deleted = DeleteFileW(Widen(entry).c_str()) != 0;
            const DWORD failure = deleted ? ERROR_SUCCESS : GetLastError();
            // A file a running program holds goes at the next start of the system.
            if (!deleted && DeletionRefusedAsHeld(failure, entry) && restartRemovals_.ScheduleFile(entry)) {
                Report(index, marked + kHeldFileRemovedAtRestartText, TStepOutcome::Scheduled);
            } else {
                if (!deleted) fileLeft_ = true;
                FinishRemoval(index, marked, deleted);
            }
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

    // A file that stood in the folder before the product comes back where
    // the product's file was, once that is gone; the folders that kept it
    // go when they are empty.
    void RestoreKeptOriginals() {
        const std::vector<std::string> lines = Lines();
        for (int j : SectionEntryIndexes(lines, kSectionKeptOriginals)) {
            std::string path, kept;
            if (!SplitKeptOriginalEntry(lines[static_cast<size_t>(j)], path, kept)) continue;
            const std::string marked = Mark(j, path, kOriginalStep.step);
            if (RefuseRelative(j, marked, path) || RefuseRelative(j, marked, kept)) continue;
            if (!FileExists(kept)) {
                FinishMissing(j, marked + kOriginalStep.missing);
            } else {
                FinishRemoval(j, marked, !FileExists(path) && MoveFileW(Widen(kept).c_str(), Widen(path).c_str()));
                for (std::string folder = ExtractFilePath(kept);
                     folder.find(kKeptOriginalsFolderName) != std::string::npos && RemoveDirectoryW(Widen(folder).c_str());
                     folder = ParentFolder(folder)) {
                }
            }
            ui_.ShowLine(j);
        }
    }

    // The deepest Start-menu folder of each installation, deepest first, so
    // that one inside another goes before it. Only an empty folder goes (one
    // that is not fails); the folders above it stay.
    void RemoveStartMenuFolder() {
        for (const auto& entry : DeepestFirst(kSectionStartFolder)) RemoveFolder(entry.second, nullptr);
    }

    // An entry that names no root is never acted on; true when it was so.
    bool RefuseRootless(int index, const std::string& marked, const std::string& entry,
                        TRecordedRegistryEntry& read) {
        if (ReadRecordedRegistryEntry(entry, read)) return false;
        Report(index, marked + kNoRoot, TStepOutcome::Skipped);
        return true;
    }

    // The product's own registration goes last, and only when every other
    // step went well: until then the uninstaller can be found and run again.
    void RemoveRegistryEntries() {
        const std::vector<std::string> lines = Lines();
        const int at = FindSectionHeader(lines, kSectionRegistry);
        if (at < 0) return;
        ui_.ShowLine(at + 1);
        TRegistry registry(HKEY_CURRENT_USER);
        std::vector<int> registration;
        for (int l : SectionEntryIndexes(lines, kSectionRegistry)) {
            const std::string& entry = lines[static_cast<size_t>(l)];
            if (IsOwnRegistration(entry)) {
                registration.push_back(l);
                continue;
            }
            RemoveRegistryEntry(registry, l, entry);
        }
        for (int l : registration) {
            const std::string& entry = lines[static_cast<size_t>(l)];
            if (stepFailed_) {
                const std::string marked = Mark(l, entry, kRegistryStep.step);
                Report(l, marked + (fileLeft_ ? kRegistrationKept : kRegistrationKeptAfterFailure),
                       TStepOutcome::Failed);
                ui_.ShowLine(l + 1);
                continue;
            }
            RemoveRegistryEntry(registry, l, entry);
        }
    }

    void RemoveRegistryEntry(TRegistry& registry, int l, const std::string& entry) {
        const std::string marked = Mark(l, entry, kRegistryStep.step);
        TRecordedRegistryEntry read;
        if (RefuseRootless(l, marked, entry, read)) {
            ui_.ShowLine(l + 1);
            return;
        }
        const TRemovalResult result = RemoveRecordedRegistryEntry(registry, read);
        if (result == TRemovalResult::Missing) {
            FinishMissing(l, marked + kRegistryStep.missing);
        } else if (result == TRemovalResult::Denied) {
            // The line reads as the key were absent, but the product's
            // entry is still there: the step failed.
            Report(l, marked + kRegistryStep.missing, TStepOutcome::Failed);
            stepFailed_ = true;
        } else {
            FinishRemoval(l, marked, result == TRemovalResult::Removed);
            ui_.ShowLine(l);
        }
        ui_.ShowLine(l + 1);
    }

    // The uninstaller goes only as the installation wrote it: named so, in
    // the installation folder (checked before the run began).
    void RemoveOwnUninstaller() {
        if (installationFolder_.empty() || !AnsiSameText(ExtractFileName(programPath_), kUninstallerFileName)) return;
        if (!IsFullWindowsPath(programPath_) || !FileExists(programPath_)) return;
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
        for (const auto& entry : DeepestFirst(header)) RemoveFolder(entry.second, kFolderKept);
    }

    // A folder's step goes on a line of its own, after the steps on the files
    // that were in it; the record's line of the folder stays as it is. A
    // folder that still holds something stays, said so by keptText, or, with
    // none, by the removal failing.
    void RemoveFolder(const std::string& entry, const char* keptText) {
        const int line = ui_.AppendLine("> " + entry + kFolderStep.step);
        const std::string marked = ui_.Line(line);
        if (!RefuseRelative(line, marked, entry)) {
            if (!FolderExists(entry)) {
                FinishMissing(line, marked + kFolderStep.missing);
            } else if (restartRemovals_.HoldsOnlyScheduled(entry) && restartRemovals_.ScheduleFolder(entry)) {
                Report(line, marked + kFolderRemovedAtRestartText, TStepOutcome::Scheduled);
            } else if (keptText != nullptr && !IsFolderEmpty(entry)) {
                Report(line, marked + keptText, TStepOutcome::Kept);
            } else {
                LeaveFolderIfCurrent(entry);
                Finish(line, marked, RemoveDirectoryW(Widen(entry).c_str()) != 0);
            }
        }
        ui_.ShowLine(line);
    }

    void RemoveEmptyKeys() {
        for (const auto& [index, entry] : DeepestFirst(kSectionCreatedKeys)) {
            const std::string marked = Mark(index, entry, kRegistryStep.step);
            TRecordedRegistryEntry read;
            if (RefuseRootless(index, marked, entry, read)) {
                ui_.ShowLine(index);
                continue;
            }
            const TRemovalResult result = RemoveKeyIfEmpty(read);
            if (result == TRemovalResult::Missing)
                FinishMissing(index, marked + kRegistryStep.missing);
            else if (result == TRemovalResult::Kept)
                Report(index, marked + kKeyKept, TStepOutcome::Kept);
            else
                Finish(index, marked, result == TRemovalResult::Removed);
            ui_.ShowLine(index);
        }
    }

    // The registration's key, or one of its values, for every user or the
    // current one (a record may hold both when one installation replaced the other).
    bool IsOwnRegistration(const std::string& entry) const {
        return IsRegistrationEntry(entry, title_, TInstallScope::AllUsers) ||
               IsRegistrationEntry(entry, title_, TInstallScope::CurrentUser);
    }

    const std::string title_;
    IUninstallUi& ui_;
    const unsigned commandPauseMs_;
    const std::string programPath_;
    std::string installationFolder_;  // "" when the record names none
    bool fileLeft_ = false;
    bool stepFailed_ = false;
    TRestartRemovals restartRemovals_;
};

}  // namespace

void IUninstallUi::Pause(unsigned milliseconds) { Sleep(milliseconds); }

bool ExecuteUninstall(const std::string& title, IUninstallUi& ui, unsigned commandPauseMs,
                      const std::string& programPath) {
    TUninstallation run(title, ui, commandPauseMs, programPath.empty() ? ProgramFilePath() : programPath);
    run.RefuseAnotherFolder();
    if (!ui.Confirm("Odinstalować program " + title + " ?")) return false;
    if (!run.FreeHeldFiles()) return false;
    run.Run();
    return true;
}

}  // namespace devudo
