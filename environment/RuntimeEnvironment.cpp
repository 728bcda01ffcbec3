#include "environment/RuntimeEnvironment.h"

#include <windows.h>
#include <shlobj.h>

#include <vector>

#include "common/Blob.h"
#include "common/Errors.h"
#include "common/ProgramTitle.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/FileOperations.h"
#include "shell/SpecialFolders.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

// The maker's folder inside the application-data folder.
const char* const kMakerFolder = "Tarvelo";
const char* const kTempFolder = "TEMP";

// One folder level; a missing parent is not created. Notes the folder when
// this call made it.
bool FolderExistsOrCreated(const std::string& folder, std::vector<std::string>& created) {
    if (FolderExists(folder)) return true;
    if (CreateDirectoryW(Widen(folder).c_str(), nullptr) == FALSE) return false;
    created.push_back(folder);
    return true;
}

}  // namespace

TRuntimeEnvironment::TRuntimeEnvironment(FolderLookup appDataFolder) : appDataFolder_(std::move(appDataFolder)) {
    // Only the program's own settings live there: a short form will do.
    if (!appDataFolder_) appDataFolder_ = [] { return SpecialFolderPathOrShortForm(CSIDL_APPDATA); };
}

TRuntimeEnvironment::~TRuntimeEnvironment() = default;

void TRuntimeEnvironment::ChooseDataDir(const std::string& exePath) {
    dataDir_ = programDir_;
    usesDataFolder_ = false;
    const std::string appData = appDataFolder_();
    if (!FolderExistsOrCreated(appData, createdFolders_)) return;
    const std::string makerFolder = appData + kMakerFolder;
    if (!FolderExistsOrCreated(makerFolder, createdFolders_)) return;
    // The title the application has before start-up gives it its own.
    const std::string dataFolder = makerFolder + "\\" + DefaultProgramTitle(exePath);
    if (!FolderExistsOrCreated(dataFolder, createdFolders_)) return;
    dataDir_ = dataFolder + "\\";
    usesDataFolder_ = true;
}

void TRuntimeEnvironment::StartUp(const std::string& exePath) {
    if (started_) return;
    started_ = true;
    programDir_ = IncludeTrailingBackslash(ExtractFilePath(exePath));
    ChooseDataDir(exePath);

    const std::string temp = dataDir_ + kTempFolder;
    createdTempDir_ = !FolderExists(temp) && CreateDirectoryW(Widen(temp).c_str(), nullptr) != FALSE;
    tempDir_ = temp + "\\";

    appProps_ = std::make_unique<TProps>('\r');
    propsFileName_ = dataDir_ + ChangeFileExt(ExtractFileName(exePath), ".props");
    propsUnreadable_ = false;
    propsExisted_ = FileExists(propsFileName_);
    if (propsExisted_) {
        try {
            appProps_->SetText(FileToString(propsFileName_));
        } catch (const std::exception&) {
            // Nothing in the program reads a property: the store starts
            // empty, and the file, whose pairs are unknown, is not replaced
            // at exit.
            appProps_->Clear();
            propsUnreadable_ = true;
        }
    }
}

std::string TRuntimeEnvironment::ShutDown() {
    if (!started_ || shutDown_) return std::string();
    shutDown_ = true;
    // A run that leaves no trace writes no empty store into a new file.
    const bool writeProps = !propsUnreadable_ && (!leaveNoTrace_ || propsExisted_ || appProps_->Count() > 0);
    try {
        if (writeProps) StringToFile(appProps_->GetText(), propsFileName_);
    } catch (const std::exception&) {
        // Beside an executable in a protected folder the file cannot be
        // written; nothing depends on it.
    }
    appProps_.reset();
    if (!usesDataFolder_ && !createdTempDir_) return std::string();
    const std::string undeletableFile = EmptyFolder(tempDir_).undeletableFile;
    if (leaveNoTrace_) {
        // What this run made, innermost first; a folder that holds anything stays.
        if (createdTempDir_) RemoveDirectoryW(Widen(tempDir_).c_str());
        for (auto folder = createdFolders_.rbegin(); folder != createdFolders_.rend(); ++folder)
            RemoveDirectoryW(Widen(*folder).c_str());
    }
    return undeletableFile;
}

TProps& TRuntimeEnvironment::AppProps() {
    if (!appProps_) throw Exception("Magazyn właściwości programu nie jest dostępny");
    return *appProps_;
}

TRuntimeEnvironment& RuntimeEnvironment() {
    static TRuntimeEnvironment environment;
    return environment;
}

}  // namespace devudo
