#pragma once
// The runtime environment every run prepares before its main window is made and
// releases after the message loop has ended: a data folder under the user's
// application-data folder ("Tarvelo\<application title>\"), a "TEMP" folder in
// it, and the property store loaded from and written back to
// "<data folder><exe name>.props".
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/Props.h"

namespace devudo {

class TRuntimeEnvironment {
public:
    // Gives the application-data folder with a trailing backslash, or "" when
    // there is none.
    using FolderLookup = std::function<std::string()>;

    // The lookup defaults to the shell's CSIDL_APPDATA folder.
    explicit TRuntimeEnvironment(FolderLookup appDataFolder = {});
    ~TRuntimeEnvironment();
    TRuntimeEnvironment(const TRuntimeEnvironment&) = delete;
    TRuntimeEnvironment& operator=(const TRuntimeEnvironment&) = delete;

    // The start-up work, for the executable at exePath; once per object.
    // Never fails: every folder that cannot be made falls back to the
    // executable's folder, without a message. A property file that exists but
    // cannot be read leaves the store empty, silently (nothing reads it), and
    // is then left as it is at exit rather than replaced by the empty store.
    void StartUp(const std::string& exePath);
    // The exit work: writes the property file (created or replaced; 0 bytes for
    // an empty store), discards the store and empties TempDir. A property file
    // that cannot be written is passed over silently. TempDir is emptied only
    // when DataDir is the real data folder or this run created TempDir itself:
    // a "TEMP" beside the executable that was there before is the user's and
    // stays untouched. Runs once, after StartUp; later calls do nothing.
    // Throws nothing and shows nothing: the name of the first file in TempDir
    // that could not be deleted is returned ("" when none) for the caller to
    // tell the user.
    // With LeaveNoTrace set (installers and uninstallers), the exit also takes
    // away what StartUp made: an empty store is not written into a new file,
    // and the TEMP folder and the data folders that this run created go when
    // nothing else is in them.
    std::string ShutDown();
    void SetLeaveNoTrace(bool leaveNoTrace) { leaveNoTrace_ = leaveNoTrace; }

    const std::string& ProgramDir() const { return programDir_; }
    const std::string& DataDir() const { return dataDir_; }
    const std::string& TempDir() const { return tempDir_; }
    const std::string& PropsFileName() const { return propsFileName_; }
    // False when DataDir fell back to ProgramDir.
    bool UsesDataFolder() const { return usesDataFolder_; }
    // True when this run created TempDir.
    bool CreatedTempDir() const { return createdTempDir_; }
    // The store, from StartUp until ShutDown; throws before and after.
    TProps& AppProps();

private:
    void ChooseDataDir(const std::string& exePath);

    FolderLookup appDataFolder_;
    bool started_ = false;
    bool shutDown_ = false;
    std::string programDir_;
    std::string dataDir_;
    std::string tempDir_;
    std::string propsFileName_;
    bool usesDataFolder_ = false;
    bool createdTempDir_ = false;
    bool propsUnreadable_ = false;
    bool propsExisted_ = false;
    bool leaveNoTrace_ = false;
    std::vector<std::string> createdFolders_;  // by StartUp, outermost first
    std::unique_ptr<TProps> appProps_;
};

// The process's own environment, prepared by the program's entry.
TRuntimeEnvironment& RuntimeEnvironment();

}  // namespace devudo
