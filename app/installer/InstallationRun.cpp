#include "app/installer/InstallationRun.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/run/CommandExecution.h"
#include "app/run/FileHolderLookup.h"
#include "app/run/FileInUse.h"
#include "app/installer/DelayedReplacement.h"
#include "app/installer/InstallFolder.h"
#include "app/installer/RegistryEntryWriter.h"
#include "app/installer/RegistryJournal.h"
#include "app/installer/Rollback.h"
#include "app/installer/RunJournal.h"
#include "app/core/installer/CommandLineFields.h"
#include "app/core/run/StepResultText.h"
#include "container/PackageNames.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"
#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "container/InstallerPackageReader.h"
#include "container/Package.h"
#include "container/PackageCheck.h"
#include "container/AppendedPackage.h"
#include "container/Payload.h"
#include "container/PeImage.h"
#include "shell/Shortcuts.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"
#include "shell/WinHandles.h"

namespace devudo {

namespace {

const char* const kFolderFailure = "Nie mogę utworzyć folderu ";
constexpr size_t kCopyChunk = 64 * 1024;

std::string ReplacePlaceholders(const std::string& text, const std::string& installationFolder,
                                const std::string& systemFolder) {
    return ReplaceAll(ReplaceAll(text, "<root>", installationFolder), "<system32>", systemFolder);
}

// The values of the uninstaller's registration, as Register() writes them and
// as the record lists them when they stand in the list of installed programs
// itself (no title).
std::vector<std::string> RegistrationValueNames() {
    using namespace registration;
    std::vector<std::string> names;
    for (const char* name : {kDisplayName, kDisplayIcon, kUninstallString, kQuietUninstallString, kInstallLocation,
                             kEstimatedSize, kNoModify, kNoRepair, kInstallDate})
        names.push_back(name);
    return names;
}

// The installed size as the list of installed programs shows it: kilobytes, rounded up.
DWORD SizeInKilobytes(uint64_t bytes) {
    const uint64_t kilobytes = (bytes + 1023) / 1024;
    return kilobytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(kilobytes);
}

uint64_t FileSizeOf(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(Widen(path).c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// Today's local date as the list of installed programs reads it: yyyymmdd.
std::string LocalDateText() {
    SYSTEMTIME now;
    GetLocalTime(&now);
    const unsigned date = now.wYear * 10000u + now.wMonth * 100u + now.wDay;
    return std::to_string(date);
}

// The folder as a path without the trailing backslash, but for a drive's root.
std::string FolderWithoutBackslash(const std::string& folder) {
    if (folder.size() > 3 && folder.back() == '\\') return folder.substr(0, folder.size() - 1);
    return folder;
}

// The uninstaller's registration key below its root.
std::string RegistrationKeyPath(const std::string& title, TInstallScope scope) {
    const std::string key = UninstallKey(title, scope);
    return key.substr(key.find('\\') + 1);
}

// The folders of the master-root chain below a base folder (with its trailing
// backslash), each created when it does not exist.
struct TFolderChain {
    std::string deepest;               // base + master root; empty when a folder failed
    std::vector<std::string> created;  // with their trailing backslash, outermost first
    std::string failed;                // the folder that could not be created
};

// A journal, when given, gets each folder before it is made.
TFolderChain CreateFolderChain(const std::string& base, const std::string& masterRoot, TRunJournal* journal = nullptr) {
    TFolderChain chain;
    std::string path = base;
    const int levels = CountChar('\\', masterRoot);
    for (int i = 1; i <= levels; ++i) {
        path += GetToken(i, masterRoot, '\\') + "\\";
        if (FolderExists(path)) continue;
        if (journal != nullptr) journal->Add({TJournalStep::Folder, path});
        if (!CreateDirectoryW(Widen(path).c_str(), nullptr)) {
            chain.failed = path;
            return chain;
        }
        chain.created.push_back(path);
    }
    chain.deepest = path;
    return chain;
}

// The record that an earlier installation of the same product into the same
// folder left in its uninstaller; nothing when there is none or it cannot be read.
std::vector<std::string> EarlierRecord(const std::string& uninstallerPath, const std::string& title) {
    try {
        if (!FileExists(uninstallerPath)) return {};
        TPayload payload(uninstallerPath);
        if (!payload.HasPayload()) return {};
        TAppendedPackage packageFile(payload);
        PackageReader reader = packageFile.Reader();
        TUninstallerPackage package = ReadUninstallerPackage(reader);
        if (package.Title != title) return {};
        return SplitRecordText(package.Record);
    } catch (const std::exception&) {
        return {};
    }
}

// Whether the write will get the file open: a missing one it makes, one that
// is there only when it can be opened as the write opens it (another process
// may hold it without leave to write, yet with leave to delete).
bool WriteOpens(const std::string& path) {
    UniqueHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file || GetLastError() == ERROR_FILE_NOT_FOUND;
}

// A file that cannot be written to its end (a full disk, a damaged blob) is
// not left behind half-written: it goes, and the failure goes on. A file the
// write could not even open is not this run's to delete. target tells whether
// the file is known to be missing, which spares asking the system again.
enum class TTarget { Unknown, Missing };
template <typename Write>
void WholeOrNothing(const std::string& path, Write write, TTarget target = TTarget::Unknown) {
    if (target != TTarget::Missing && !WriteOpens(path)) {
        write();
        return;
    }
    try {
        write();
    } catch (...) {
        RemoveFileQuietly(path);
        throw;
    }
}

// A read-only file is not replaced: Windows refuses it, and the message says
// why. (A process with every right, as under Wine as root, would overwrite it.)
// Tells whether a file stands there at all: one question serves both.
TTarget RefuseReadOnly(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return GetLastError() == ERROR_FILE_NOT_FOUND ? TTarget::Missing : TTarget::Unknown;
    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0) return TTarget::Unknown;
    const std::string reason = "plik jest tylko do odczytu";
    throw EInOutError("Nie można utworzyć pliku \"" + path + "\": " + reason, ERROR_ACCESS_DENIED, path, reason);
}

class TInstallation {
public:
    TInstallation(const TInstallationInputs& inputs, IInstallationUi& ui)
        : in_(inputs), ui_(ui), ownership_(inputs.Ownership != nullptr ? *inputs.Ownership : ownOwnership_) {}

    TInstallationEnd Run();

private:
    bool FreeHeldFiles();
    std::vector<std::string> FilesToReplace();
    bool CreateProgramFolders();
    // Opens the run's journal in the installation folder, first undoing what
    // a killed run left in it; the folders made so far become its first entries.
    void OpenJournal(const std::vector<std::string>& madeFolders);
    void UndoLeftOver(std::vector<std::string>& madeFolders);
    // Undoes what the journal (or, before it was opened, the folders made)
    // names, and says that nothing was installed.
    void RollBack(TInstallationEnd end);
    // Moves a file about to be replaced aside; tells whether the path is free now.
    TTarget SetAside(const std::string& path, std::string* backup = nullptr);
    // Whether an earlier installation of the product here wrote the file.
    bool IsProductFile(const std::string& path) const;
    void RecordKeptOriginals();
    // The originals of files that were not the product's go where the
    // uninstaller finds them, before the journal's folder goes.
    void KeepOriginals();
    TInstallationEnd Unpack();
    bool InstallFiles(TInstallerPackageReader& reader);
    void CreateTreeFolders(const std::string& fileName);
    TTarget TargetOf(const std::string& path);
    // Moves the file the package check unpacked into place; false when there is none to move.
    bool TakeUnpackedFile(int32_t index, const std::string& path);
    // The file's contents into a file beside the target, moved from the unpacked copy or inflated; the bytes.
    int64_t TakeFile(TInstallerPackageReader& reader, int32_t index, const std::string& path);
    void WriteRegistryEntries(TInstallerPackageReader& reader);
    void RecordRegistration();
    void MakeDesktopShortcut();
    bool MakeStartMenuEntries();
    bool RunInstallCommands(TInstallerPackageReader& reader);
    void RecordUninstallCommands(TInstallerPackageReader& reader);
    // True when the uninstaller replaces the one there only at the next start.
    bool WriteUninstaller();
    void WriteUninstallerFile(const std::string& path);
    void Register();
    std::string DisplayIconPath() const;

    // Appends "OK", pumps messages and tests for cancelling.
    bool StepDone();
    // The same for a file that is replaced at the next start of the system.
    bool StepScheduled();
    // Reports the package read so far and the steps done after the files.
    void ReportProgress(const TInstallerPackageReader& reader);
    void ReportProgressAt(int64_t packagePosition);
    // Inside a large file: the bar moves, the window answers, and a cancel
    // stops the file at once.
    void FileProgress(int64_t packagePosition);
    void ShowProgress(int64_t done);
    void StepProgress(const TInstallerPackageReader& reader, int64_t units);

    const TInstallationInputs& in_;
    IInstallationUi& ui_;
    TRegistryOwnership ownOwnership_;
    TRegistryOwnership& ownership_;
    std::unique_ptr<TRunJournal> journal_;
    std::vector<std::string> chainFolders_;  // made before the journal was open
    // Files that stood here before the product, and where each was moved aside.
    std::vector<std::pair<std::string, std::string>> foreignFiles_;
    int64_t barShown_ = 0;                   // where the bar stands

    TSpecialFolders specialFolders_;
    std::string masterRoot_;
    std::string installationFolder_;
    std::string shortcutName_;
    std::string firstFilePath_;
    std::vector<std::string> startMenuFiles_;
    TUninstallRecord record_;
    // What an earlier installation here recorded: the new uninstaller removes it too.
    std::vector<std::string> earlierRecord_;
    bool startMenuFailed_ = false;
    std::string treeFolder_;  // the deepest folder of the file before, made or found
    std::vector<std::string> newFolders_;  // made by this run, with their backslash: empty when made
    uint64_t installedBytes_ = 0;  // the files written into the installation folder

    // The bar's scale: the package's bytes, then one share of it for each step
    // after the files (the install commands share a few between them).
    int64_t stepUnits_ = 1;
    int64_t progressTotal_ = 1;
    int64_t stepsDone_ = 0;
};

// Shares of the bar for the steps after the files.
constexpr int64_t kStepsPerPackage = 50;
constexpr int64_t kCommandShares = 3;

TInstallationEnd TInstallation::Run() {
    ui_.ClearLog();
    // A special folder the program cannot name refuses the run before its first write.
    try {
        specialFolders_ = LookUpSpecialFolders(in_.DesktopShortcut, in_.StartMenuFolder);
    } catch (const EUnrepresentableText& error) {
        ui_.ShowFailure(error);
        return TInstallationEnd::Failed;
    }
    TInstallationEnd end = TInstallationEnd::MasterRootFolderFailed;
    bool ready = false;
    try {
        if (!FreeHeldFiles()) return TInstallationEnd::FilesHeld;
    } catch (const EAbort&) {
        return TInstallationEnd::FilesHeld;
    } catch (const std::exception& error) {
        ui_.ShowFailure(error);
        return TInstallationEnd::Failed;
    }
    try {
        ready = CreateProgramFolders();
    } catch (const EAbort&) {
    } catch (const std::exception& error) {
        // The journal cannot be had: another run holds the folder, or it cannot be written.
        ui_.ShowFailure(error);
        end = TInstallationEnd::Failed;
    }
    if (!ready) {
        RollBack(end);
        return end;
    }
    if (!StepDone()) {
        RollBack(TInstallationEnd::CancelledBeforePackage);
        return TInstallationEnd::CancelledBeforePackage;
    }

    ui_.SetBusy(true);
    try {
        end = Unpack();
    } catch (const EAbort&) {
        // The interface has told the user already (a Start-menu folder).
        end = startMenuFailed_ ? TInstallationEnd::StartMenuFolderFailed : TInstallationEnd::Failed;
    } catch (const ECancelled&) {
        // Inside a file, which has gone again.
        end = TInstallationEnd::Cancelled;
    } catch (const std::exception& error) {
        ui_.SetBusy(false);
        ui_.ShowFailure(error);
        end = TInstallationEnd::Failed;
    }
    if (end == TInstallationEnd::Completed) {
        KeepOriginals();
        journal_->Discard();
    } else
        RollBack(end);
    ui_.SetBusy(false);
    return end;
}

void TInstallation::RollBack(TInstallationEnd end) {
    // The folders made before the journal was open, else what it names.
    std::vector<TJournalEntry> chain;
    for (const std::string& folder : chainFolders_) chain.push_back({TJournalStep::Folder, folder});
    const std::vector<TJournalEntry>& entries = journal_ ? journal_->Entries() : chain;
    // A run stopped by its first folder with nothing made leaves the page as it was.
    if (entries.empty() && end == TInstallationEnd::MasterRootFolderFailed) return;
    if (!entries.empty()) ui_.LogStep(kRollbackHeading, true);
    TRollback rollback(ui_, entries.size(), barShown_, progressTotal_);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        // The journal's own folder goes before the folder that holds it.
        if (journal_ && entry->Step == TJournalStep::Folder &&
            AnsiSameText(entry->Path, journal_->Folder().substr(0, entry->Path.size())))
            journal_->Discard();
        rollback.Undo(*entry);
    }
    if (journal_) journal_->Discard();
    ui_.LogStep(kNothingInstalledText, true);
}

void TInstallation::OpenJournal(const std::vector<std::string>& madeFolders) {
    std::vector<std::string> folders = madeFolders;
    journal_ = std::make_unique<TRunJournal>(installationFolder_);
    if (!journal_->LeftOver().empty()) UndoLeftOver(folders);
    // Outermost first, as the record lists them: each holds the installation
    // folder, so the shorter path holds the longer.
    for (size_t i = 1; i < folders.size(); ++i)
        for (size_t j = i; j > 0 && folders[j].size() < folders[j - 1].size(); --j) std::swap(folders[j], folders[j - 1]);
    for (const std::string& folder : folders) {
        journal_->Add({TJournalStep::Folder, folder});
        record_.Add(folder);
    }
    chainFolders_.clear();
    if (!in_.UnpackedFolder.empty()) journal_->Add({TJournalStep::Scratch, in_.UnpackedFolder});
}

// A killed run's changes go first. The folders it made that hold this run's
// journal (the installation folder and those above it) stay, as this run's.
void TInstallation::UndoLeftOver(std::vector<std::string>& madeFolders) {
    ui_.LogStep(kLeftOverRollbackHeading, true);
    std::vector<TJournalEntry> undone;
    for (const TJournalEntry& entry : journal_->LeftOver()) {
        const bool holdsJournal = entry.Step == TJournalStep::Folder &&
                                  AnsiSameText(entry.Path, installationFolder_.substr(0, entry.Path.size()));
        if (!holdsJournal)
            undone.push_back(entry);
        else if (std::find(madeFolders.begin(), madeFolders.end(), entry.Path) == madeFolders.end())
            madeFolders.push_back(entry.Path);
    }
    TRollback rollback(ui_, undone.size(), 0, 0);
    for (auto entry = undone.rbegin(); entry != undone.rend(); ++entry) rollback.Undo(*entry);
    journal_->Restart();
    ui_.LogStep("Tworzenie folderów .... ", true);
}

TTarget TInstallation::SetAside(const std::string& path, std::string* backup) {
    return journal_->SetAside(path, backup) ? TTarget::Missing : TTarget::Unknown;
}

bool TInstallation::IsProductFile(const std::string& path) const {
    for (const std::string& file : SectionEntries(earlierRecord_, kSectionProgramFiles))
        if (AnsiSameText(file, path)) return true;
    return false;
}

std::string KeptOriginalPath(const std::string& installationFolder, const std::string& path) {
    return installationFolder + kKeptOriginalsFolderName + "\\" + path.substr(installationFolder.size());
}

void TInstallation::RecordKeptOriginals() {
    if (foreignFiles_.empty()) return;
    record_.Add(kSectionKeptOriginals);
    for (const auto& file : foreignFiles_)
        record_.Add(KeptOriginalEntry(file.first, KeptOriginalPath(installationFolder_, file.first)));
}

void TInstallation::KeepOriginals() {
    for (const auto& file : foreignFiles_) {
        const std::string kept = KeptOriginalPath(installationFolder_, file.first);
        const std::string root = installationFolder_ + kKeptOriginalsFolderName + "\\";
        if (CreateDirectoryW(Widen(root).c_str(), nullptr))
            SetFileAttributesW(Widen(root).c_str(), FILE_ATTRIBUTE_HIDDEN);
        // The folders of a file in a folder of the tree.
        for (size_t end = kept.find('\\', root.size()); end != std::string::npos; end = kept.find('\\', end + 1))
            CreateDirectoryW(Widen(kept.substr(0, end)).c_str(), nullptr);
        MoveFileExW(Widen(file.second).c_str(), Widen(kept).c_str(), MOVEFILE_REPLACE_EXISTING);
    }
}

void TInstallation::ShowProgress(int64_t done) {
    barShown_ = done;
    ui_.Progress(done, progressTotal_);
}

bool TInstallation::StepDone() {
    ui_.LogStep(kStepSucceededText, false);
    ui_.ProcessMessages();
    return !ui_.CancelRequested();
}

bool TInstallation::StepScheduled() {
    ui_.LogStep(kReplacedAtRestartText, false);
    ui_.StepFinished(TStepOutcome::Scheduled);
    ui_.ProcessMessages();
    return !ui_.CancelRequested();
}

// Running programs that hold files this run will replace are named before
// anything changes: the user closes them, or the run stops.
bool TInstallation::FreeHeldFiles() {
    const std::vector<std::string> paths = FilesToReplace();
    if (paths.empty()) return true;
    const std::unique_ptr<IFileHolders> holders = OpenFileHolders(paths);
    return ClearFileHolders(*holders, ui_);
}

// The package's files that stand in the installation folder already, and
// the uninstaller there; none when the folder is new.
std::vector<std::string> TInstallation::FilesToReplace() {
    const std::string folder = IncludeTrailingBackslash(in_.ChosenFolder) + MasterRootWithBackslash(in_.MasterRoot);
    std::vector<std::string> paths;
    if (!FolderExists(folder)) return paths;
    TAppendedPackage package(in_.ProgramPath, in_.PackageStart, in_.PackageLength);
    PackageReader bytes = package.Reader();
    TInstallerPackageReader reader(bytes);
    reader.SkipTo(TInstallerField::FileCount);
    reader.TakeInt32();
    while (reader.Field() == TInstallerField::FileName) {
        const int32_t index = reader.FileIndex();
        const std::string name = reader.TakeFileHead().Name;
        reader.Skip();
        // A name the run refuses names no file of the installation.
        try {
            CheckPackageFileName(index, name);
        } catch (const std::exception&) {
            continue;
        }
        if (FileExists(folder + name)) paths.push_back(folder + name);
    }
    if (FileExists(folder + kUninstallerFileName)) paths.push_back(folder + kUninstallerFileName);
    return paths;
}

bool TInstallation::CreateProgramFolders() {
    ui_.LogStep("Tworzenie folderów .... ", true);
    record_.Add(kSectionProgramFolders);
    masterRoot_ = MasterRootWithBackslash(in_.MasterRoot);
    const TFolderChain chain = CreateFolderChain(IncludeTrailingBackslash(in_.ChosenFolder), masterRoot_);
    newFolders_ = chainFolders_ = chain.created;
    if (!chain.failed.empty()) {
        ui_.FolderNotCreated(chain.failed);
        return false;
    }
    installationFolder_ = chain.deepest;
    OpenJournal(chain.created);
    return true;
}

void TInstallation::ReportProgress(const TInstallerPackageReader& reader) { ReportProgressAt(reader.Position()); }

void TInstallation::ReportProgressAt(int64_t packagePosition) {
    const int64_t read = std::min<int64_t>(packagePosition - in_.PackageStart, in_.PackageLength);
    ShowProgress(std::min(read + stepsDone_, progressTotal_ - 1));
}

void TInstallation::FileProgress(int64_t packagePosition) {
    ReportProgressAt(packagePosition);
    ui_.ProcessMessages();
    if (ui_.CancelRequested()) throw ECancelled();
}

void TInstallation::StepProgress(const TInstallerPackageReader& reader, int64_t units) {
    stepsDone_ += units;
    ReportProgress(reader);
}

TInstallationEnd TInstallation::Unpack() {
    TAppendedPackage package(in_.ProgramPath, in_.PackageStart, in_.PackageLength);
    PackageReader bytes = package.Reader();
    TInstallerPackageReader reader(bytes);
    // Registry, each option, the uninstaller and its registration, and the commands' shares.
    stepUnits_ = std::max<int64_t>(1, in_.PackageLength / kStepsPerPackage);
    const int64_t steps = 3 + (in_.DesktopShortcut ? 1 : 0) + (in_.StartMenuFolder ? 1 : 0) + kCommandShares;
    progressTotal_ = std::max<int64_t>(in_.PackageLength, 0) + steps * stepUnits_;
    reader.SkipTo(TInstallerField::ShortcutName);
    shortcutName_ = reader.TakeText();
    ReportProgress(reader);

    // What an earlier installation of the product here wrote is its own; any
    // other file in the way is kept.
    earlierRecord_ = EarlierRecord(installationFolder_ + kUninstallerFileName, in_.Title);
    if (!InstallFiles(reader)) return TInstallationEnd::Cancelled;
    RecordKeptOriginals();

    WriteRegistryEntries(reader);
    StepProgress(reader, stepUnits_);
    if (!StepDone()) return TInstallationEnd::Cancelled;

    record_.Add(kSectionDesktopLink);
    if (in_.DesktopShortcut) {
        MakeDesktopShortcut();
        StepProgress(reader, stepUnits_);
        if (!StepDone()) return TInstallationEnd::Cancelled;
    }

    if (in_.StartMenuFolder) {
        if (!MakeStartMenuEntries()) return TInstallationEnd::StartMenuFolderFailed;
        StepProgress(reader, stepUnits_);
        if (!StepDone()) return TInstallationEnd::Cancelled;
    }

    if (!RunInstallCommands(reader)) return TInstallationEnd::Cancelled;
    RecordUninstallCommands(reader);

    const bool uninstallerLater = WriteUninstaller();
    StepProgress(reader, stepUnits_);
    if (!(uninstallerLater ? StepScheduled() : StepDone())) return TInstallationEnd::Cancelled;

    Register();
    ShowProgress(progressTotal_);
    return TInstallationEnd::Completed;
}

bool TInstallation::TakeUnpackedFile(int32_t index, const std::string& path) {
    if (in_.UnpackedFolder.empty()) return false;
    // A move the system refuses (the file held open, another volume) leaves
    // the file to be inflated as without the unpacked copy, with its message.
    return MoveFileExW(Widen(UnpackedFilePath(in_.UnpackedFolder, index)).c_str(), Widen(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING) != 0;
}

bool TInstallation::InstallFiles(TInstallerPackageReader& reader) {
    record_.Add(kSectionProgramFiles);
    reader.TakeInt32();  // the file count: the reader walks the entries
    while (reader.Field() == TInstallerField::FileName) {
        const int32_t index = reader.FileIndex();
        const TPackageFileHead head = reader.TakeFileHead();
        ui_.LogStep("Kopiowanie pliku " + head.Name + " .... ", true);
        // A name with a path in it would be written outside the installation
        // folder; a device name or one Windows shortens, somewhere else.
        CheckPackageFileName(index, head.Name);
        CreateTreeFolders(head.Name);
        const std::string path = installationFolder_ + head.Name;
        if (head.IsStartMenuEntry()) startMenuFiles_.push_back(path);
        TTarget target = TargetOf(path);
        // A file a running program still holds is replaced at the next start.
        bool later = target != TTarget::Missing && IsHeldAgainstWriting(path);
        std::string backup;
        // The replacement beside it goes again on a rollback, and with it
        // the rename the system was asked to make at the next start.
        if (later)
            journal_->Add({TJournalStep::NewFile, ReplacementBeside(path)});
        else if (target == TTarget::Missing)
            journal_->Add({TJournalStep::NewFile, path});
        else if (WriteOpens(path) && (target = SetAside(path, &backup)) != TTarget::Missing && FileExists(path)) {
            // One that cannot be moved aside is held against deleting: written
            // over, it could not be put back should the run fail.
            later = true;
            journal_->Add({TJournalStep::NewFile, ReplacementBeside(path)});
        }
        if (!backup.empty() && !IsProductFile(path)) foreignFiles_.emplace_back(path, backup);
        if (later) {
            const std::string beside = ReplacementBeside(path);
            WholeOrNothing(beside, [&] { installedBytes_ += TakeFile(reader, index, beside); }, TTarget::Missing);
            ReplaceAtRestart(beside, path);
        } else if (!TakeUnpackedFile(index, path)) {
            const TInflateProgress progress = [this](int64_t position) { FileProgress(position); };
            WholeOrNothing(path, [&] { installedBytes_ += reader.TakeBlobIntoFile(path, progress); }, target);
        } else {
            reader.Skip();
            installedBytes_ += FileSizeOf(path);
        }
        if (index == 1) firstFilePath_ = path;
        record_.Add(path);
        ReportProgress(reader);
        if (!(later ? StepScheduled() : StepDone())) return false;
    }
    return true;
}

int64_t TInstallation::TakeFile(TInstallerPackageReader& reader, int32_t index, const std::string& path) {
    if (!TakeUnpackedFile(index, path)) return reader.TakeBlobIntoFile(path);
    reader.Skip();
    return static_cast<int64_t>(FileSizeOf(path));
}

// The folders of a file's path below the installation folder, outermost
// first: each missing one is made and recorded, so that the uninstaller takes
// it away once it is empty; one that is there may be the user's and is not.
void TInstallation::CreateTreeFolders(const std::string& fileName) {
    for (size_t end = fileName.find('\\'); end != std::string::npos; end = fileName.find('\\', end + 1)) {
        const std::string folder = installationFolder_ + fileName.substr(0, end + 1);
        // A tree's files come folder by folder: the folders of the file
        // before are known to stand, and asking again costs a call each.
        if (treeFolder_.compare(0, folder.size(), folder) == 0) continue;
        treeFolder_ = folder;
        if (FolderExists(folder)) continue;
        journal_->Add({TJournalStep::Folder, folder});
        if (!CreateDirectoryW(Widen(folder).c_str(), nullptr)) {
            const DWORD code = GetLastError();
            // Whatever stands there is left as it is.
            const std::string reason =
                code == ERROR_ALREADY_EXISTS ? "w tym miejscu jest plik" : SystemErrorReason(static_cast<int>(code));
            const std::string named = FolderWithoutBackslash(folder);
            throw EInOutError(FolderNotCreatedText(named) + ": " + reason, static_cast<int>(code), named, reason);
        }
        record_.AddToSection(kSectionProgramFolders, folder);
        newFolders_.push_back(folder);
    }
}

// A file in a folder this run made cannot be there yet; any other is asked
// about (whether it is there, and read-only).
TTarget TInstallation::TargetOf(const std::string& path) {
    const std::string folder = ExtractFilePath(path);
    if (std::find(newFolders_.begin(), newFolders_.end(), folder) != newFolders_.end()) return TTarget::Missing;
    return RefuseReadOnly(path);
}

void TInstallation::WriteRegistryEntries(TInstallerPackageReader& reader) {
    ui_.LogStep("Wpisy w rejestrze .... ", true);
    record_.Add(kSectionRegistry);
    std::string text = ReplacePlaceholders(reader.TakeBlob(), installationFolder_, in_.SystemFolder);
    if (in_.Scope == TInstallScope::CurrentUser) {
        // Refused before the installation began; never written, whoever started the run.
        const std::string refused = CurrentUserRegistryRefusal(text, in_.Title);
        if (!refused.empty()) throw Exception(refused);
        text = UsersRegistryText(text, in_.Title);
    }
    // What the uninstaller being replaced would have removed counts as the product's.
    ownership_.AddRecordedEntries(SectionEntries(earlierRecord_, kSectionRegistry));
    TRegistryListAccess access(ownership_);
    access.Journal = journal_.get();
    for (const std::string& line : SplitRegistryList(text)) WriteRegistryEntry(line, access, record_);
    RecordRegistration();
    if (!access.CreatedParentKeys.empty()) {
        record_.Add(kSectionCreatedKeys);
        for (const std::string& key : access.CreatedParentKeys) record_.Add(key);
    }
}

void TInstallation::RecordRegistration() {
    // The registration's root tells the uninstaller whose installation it removes.
    if (!in_.Title.empty()) {
        record_.Add(UninstallKey(in_.Title, in_.Scope));
        return;
    }
    // Without a title the registration key would be the system's list of
    // installed programs itself: only the values written there are the product's.
    const std::string listKey = NormalizedKeyPath(RegistrationKeyPath(std::string(), in_.Scope));
    const TRegistryRoot root =
        in_.Scope == TInstallScope::CurrentUser ? TRegistryRoot::CurrentUser : TRegistryRoot::LocalMachine;
    for (const std::string& name : RegistrationValueNames()) record_.Add(RegistryValueEntry(root, listKey, name));
}

void TInstallation::MakeDesktopShortcut() {
    ui_.LogStep("Tworzenie skrótu na pulpicie .... ", true);
    std::string name = shortcutName_.empty() ? ExtractFileName(firstFilePath_) : shortcutName_;
    const std::string link = specialFolders_.Desktop + ChangeFileExt(name, ".lnk");
    SetAside(link);
    // Whether the link could be written is not examined.
    CreateShortcut(CSIDL_DESKTOP, firstFilePath_, name);
    record_.Add(link);
}

bool TInstallation::MakeStartMenuEntries() {
    ui_.LogStep("Tworzenie wpisów w menu Start .... ", true);
    record_.Add(kSectionStartFolder);
    const std::string& programs = specialFolders_.Programs;
    // Without the Start-menu folder the chain would be made relative to the
    // current folder: that counts as a folder that cannot be created.
    TFolderChain chain;
    if (programs.empty())
        chain.failed = masterRoot_;
    else
        chain = CreateFolderChain(programs, masterRoot_, journal_.get());
    if (!chain.failed.empty() || chain.deepest.empty()) {
        startMenuFailed_ = true;
        ui_.FolderNotCreated(chain.failed);
        return false;
    }
    const std::string& deepest = chain.deepest;
    record_.Add(deepest);
    record_.Add(kSectionStartFiles);
    for (const std::string& file : startMenuFiles_) {
        const std::string link = deepest + ChangeFileExt(ExtractFileName(file), ".lnk");
        SetAside(link);
        CreateFolderShortcut(deepest, file);
        record_.Add(link);
    }
    // The folders above the deepest that this run created go again when the
    // uninstall leaves them empty; those that were there before stay.
    std::vector<std::string> above = chain.created;
    if (!above.empty() && above.back() == deepest) above.pop_back();
    if (!above.empty()) {
        record_.Add(kSectionCreatedStartFolders);
        for (const std::string& folder : above) record_.Add(folder);
    }
    return true;
}

bool TInstallation::RunInstallCommands(TInstallerPackageReader& reader) {
    const std::string text = ReplacePlaceholders(reader.TakeBlob(), installationFolder_, in_.SystemFolder);
    const std::vector<std::string> lines = InstallCommandLines(text);
    // The commands' shares, split between them; none: taken at once.
    const int64_t shares = kCommandShares * stepUnits_;
    if (lines.empty()) StepProgress(reader, shares);
    int64_t given = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        ui_.LogStep("Uruchamiam " + line + " .... ", true);
        journal_->Add({TJournalStep::Command, line});
        const bool succeeded = ExecuteCommandLine(line);
        ui_.LogStep(StepResultText(succeeded), false);
        ui_.StepFinished(succeeded ? TStepOutcome::Ok : TStepOutcome::Failed);
        const int64_t share = shares * static_cast<int64_t>(i + 1) / static_cast<int64_t>(lines.size());
        StepProgress(reader, share - given);
        given = share;
        ui_.Pause(in_.CommandPauseMs);
        ui_.ProcessMessages();
        if (ui_.CancelRequested()) return false;
    }
    return true;
}

void TInstallation::RecordUninstallCommands(TInstallerPackageReader& reader) {
    const std::string text = ReplacePlaceholders(reader.TakeBlob(), installationFolder_, in_.SystemFolder);
    record_.Add(kSectionCommands);
    record_.AddCommandLines(text);
}

bool TInstallation::WriteUninstaller() {
    ui_.LogStep("Tworzę deinstalator .... ", true);
    const std::string path = installationFolder_ + kUninstallerFileName;
    if (IsHeldAgainstWriting(path)) {
        const std::string beside = ReplacementBeside(path);
        journal_->Add({TJournalStep::NewFile, beside});
        WholeOrNothing(beside, [&] { WriteUninstallerFile(beside); }, TTarget::Missing);
        ReplaceAtRestart(beside, path);
        return true;
    }
    // One held so that it cannot be written stays as it is: the write fails naming it.
    if (!WriteOpens(path)) {
        WholeOrNothing(path, [&] { WriteUninstallerFile(path); });
        return false;
    }
    // The earlier uninstaller keeps working until the new one is whole: it is
    // made in the journal's folder and swapped in by renames.
    const std::string fresh = journal_->ScratchPath(kUninstallerFileName);
    try {
        WholeOrNothing(fresh, [&] { WriteUninstallerFile(fresh); });
    } catch (const EInOutError& error) {
        // The user knows the uninstaller by the name it is written for.
        throw EInOutError(ReplaceAll(error.what(), fresh, path), error.ErrorCode(), path, error.Reason());
    }
    SetAside(path);
    if (!MoveFileExW(Widen(fresh).c_str(), Widen(path).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        const DWORD code = GetLastError();
        const std::string reason = SystemErrorReason(static_cast<int>(code));
        throw EInOutError("Nie można utworzyć pliku \"" + path + "\": " + reason, static_cast<int>(code), path, reason);
    }
    return false;
}

void TInstallation::WriteUninstallerFile(const std::string& path) {
    {
        // The bare program: the own file up to where its package begins. An
        // installer signed after it was built leaves its certificate table
        // behind; the copy is an unsigned program with a checksum of its own.
        FileStream source(in_.ProgramPath, FileStream::Access::Read);
        FileStream target(path, FileStream::Access::Create);
        std::vector<char> buffer(kCopyChunk);
        for (int64_t left = in_.PackageStart; left > 0;) {
            const size_t count = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(buffer.size())));
            source.ReadExact(buffer.data(), count);
            target.Write(buffer.data(), count);
            left -= static_cast<int64_t>(count);
        }
        ClearSignature(target);
        target.Close();
    }
    TMemoryStream package;
    PackageWriter writer(package);
    const std::string record = JoinLinesCrLf(MergeUninstallRecords(record_.Lines(), earlierRecord_));
    WriteUninstallerPackage(writer, TUninstallerPackage{in_.Title, record});
    TPayload(path).SetPayloadFromStream(package);
    installedBytes_ += FileSizeOf(path);
}

// An icon: the first file when it is a program, else the uninstaller, which
// carries the program's icon (a text file would show as the list's icon).
std::string TInstallation::DisplayIconPath() const {
    if (AnsiSameText(ExtractFileExt(firstFilePath_), ".exe")) return firstFilePath_;
    return installationFolder_ + kUninstallerFileName;
}

void TInstallation::Register() {
    ui_.LogStep("Rejestruję deinstalator .... ", true);
    const HKEY root = in_.Scope == TInstallScope::CurrentUser ? HKEY_CURRENT_USER : HKEY_LOCAL_MACHINE;
    TRegistry registry(root);
    const std::string key = RegistrationKeyPath(in_.Title, in_.Scope);
    // An earlier installation's registration comes back as it was on a rollback.
    if (!registry.KeyExists(key)) {
        journal_->Add({TJournalStep::Key, JournalKeyPath(root, key)});
    } else {
        for (const std::string& name : RegistrationValueNames())
            JournalValueWrite(*journal_, root, key, name);
    }
    registry.OpenKey(key, true);
    registry.WriteString(registration::kDisplayName, in_.Title);
    registry.WriteString(registration::kDisplayIcon, DisplayIconPath());
    // Quoted: a path with blanks left bare could start C:\Program.exe instead.
    registry.WriteString(registration::kUninstallString, "\"" + installationFolder_ + kUninstallerFileName + "\"");
    // For package managers and scripts: the same uninstaller, without questions.
    registry.WriteString(registration::kQuietUninstallString,
                         "\"" + installationFolder_ + kUninstallerFileName + "\" /S");
    registry.WriteString(registration::kInstallLocation, FolderWithoutBackslash(installationFolder_));
    registry.WriteInteger(registration::kEstimatedSize, SizeInKilobytes(installedBytes_));
    // The uninstaller is the only way the product changes: no "Zmień" or "Napraw".
    registry.WriteInteger(registration::kNoModify, 1);
    registry.WriteInteger(registration::kNoRepair, 1);
    registry.WriteString(registration::kInstallDate, LocalDateText());
    registry.CloseKey();
    ui_.LogStep(kStepSucceededText, false);
    ui_.LogStep(kRunClosingLine, true);
}

}  // namespace

void IInstallationUi::Pause(unsigned milliseconds) { Sleep(milliseconds); }

TRunEnd RunEndOf(TInstallationEnd end) {
    switch (end) {
        case TInstallationEnd::Completed:
            return TRunEnd::Completed;
        case TInstallationEnd::Cancelled:
        case TInstallationEnd::CancelledBeforePackage:
            return TRunEnd::Cancelled;
        default:
            return TRunEnd::Failed;
    }
}

std::string MasterRootWithBackslash(const std::string& masterRoot) {
    return masterRoot.empty() || masterRoot.back() == '\\' ? masterRoot : masterRoot + "\\";
}

TInstallationEnd ExecuteInstallation(const TInstallationInputs& inputs, IInstallationUi& ui) {
    const TInstallationEnd end = TInstallation(inputs, ui).Run();
    // The one place the run's end is told. A run stopped by the program
    // folders or by held files has not finished: it can be started again.
    if (end != TInstallationEnd::MasterRootFolderFailed && end != TInstallationEnd::FilesHeld) ui.RunFinished(end);
    return end;
}

}  // namespace devudo
