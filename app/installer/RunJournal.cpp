/*
 * Keeps one run's rollback journal on disk. The constructor makes the hidden journal folder, opens
 * the journal file shared only for reading, and retries while another run holds it. It then reads
 * what a killed run left there. Add writes each entry to the file before it is recorded in memory,
 * and SetAside uses Add so that a move is always journalled before it is made. Restart empties the
 * file once the left-over entries are dealt with, and Discard closes it and deletes the folder's
 * files and the folder itself.
 */
#include "app/installer/RunJournal.h"

#include "common/Errors.h"
#include "common/FileSystem.h"
#include "common/Stream.h"
#include "common/TextUtils.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

const char* const kJournalFileName = "journal";
// How long a second run waits for the run that holds the folder.
constexpr DWORD kBusyWaitMs = 3000;
constexpr DWORD kBusyPollMs = 100;

[[noreturn]] void ThrowJournalError(const std::string& path, DWORD code) {
    const std::string reason = SystemErrorReason(static_cast<int>(code));
    throw EInOutError("Nie można zapisać dziennika instalacji \"" + path + "\": " + reason, static_cast<int>(code),
                      path, reason);
}

// Reads from the file's current position until ReadFile fails or returns no bytes; a read error
// ends the loop with whatever was read so far.
std::string ReadWhole(HANDLE file) {
    std::string text;
    char buffer[16 * 1024];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    return text;
}

}  // namespace

TRunJournal::TRunJournal(const std::string& installationFolder)
    : folder_(installationFolder + kRollbackFolderName + "\\") {
    const WideString folder = Widen(folder_);
    // The hidden attribute is set only when this call made the folder. If the folder cannot be
    // made at all, the CreateFileW call below fails and throws.
    if (CreateDirectoryW(folder.c_str(), nullptr)) SetFileAttributesW(folder.c_str(), FILE_ATTRIBUTE_HIDDEN);
    const std::string path = folder_ + kJournalFileName;
    // Retries every 100 ms. An attempt is made at waited values 0, 100, … 3000, so 31 attempts
    // with 30 sleeps before giving up.
    for (DWORD waited = 0;; waited += kBusyPollMs) {
        // Others may read it (to see how far the run has come), never write it.
        file_.Reset(CreateFileW(Widen(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file_) break;
        const DWORD code = GetLastError();
        // Any error other than the file being held by another run throws at once, naming the
        // journal file.
        if (code != ERROR_SHARING_VIOLATION) ThrowJournalError(path, code);
        if (waited >= kBusyWaitMs) {
            const std::string named = installationFolder;
            const std::string reason = "trwa w nim inna instalacja";
            throw EInOutError("Nie można instalować w folderze " + named + ": " + reason, static_cast<int>(code), named,
                              reason);
        }
        Sleep(kBusyPollMs);
    }
    // The read leaves the file pointer at the end, so later Add calls append after the left-over
    // lines until Restart truncates them.
    leftOver_ = ParseJournal(ReadWhole(file_.Get()));
}

void TRunJournal::Restart() {
    leftOver_.clear();
    // Truncates at the start, so the next Add writes the file's first line.
    SetFilePointer(file_.Get(), 0, nullptr, FILE_BEGIN);
    SetEndOfFile(file_.Get());
}

void TRunJournal::Add(const TJournalEntry& entry) {
    const std::string line = JournalLine(entry);
    DWORD written = 0;
    if (!WriteFile(file_.Get(), line.data(), static_cast<DWORD>(line.size()), &written, nullptr) ||
        written != line.size())
        ThrowJournalError(folder_ + kJournalFileName, GetLastError());
    // The entry is kept in memory only after its write succeeded, so Entries() lists nothing the
    // file lacks.
    entries_.push_back(entry);
}

std::string TRunJournal::NextBackupPath() {
    // Named by the process: a killed run's backups that could not be put back stay apart.
    return folder_ + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++backups_) + ".bak";
}

bool TRunJournal::SetAside(const std::string& path, std::string* backup) {
    const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        // A missing file is journalled as new, so a rollback deletes whatever the run then writes
        // there.
        Add({TJournalStep::NewFile, path});
        return true;
    }
    // A folder at the path is neither journalled nor moved.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
    const std::string aside = NextBackupPath();
    // Journalled before the move. If the run dies before the move, or the move fails, the rollback
    // finds no backup file and treats the entry as having nothing to undo.
    Add({TJournalStep::Replaced, path, aside});
    if (!MoveFileW(Widen(path).c_str(), Widen(aside).c_str())) return false;
    if (backup != nullptr) *backup = aside;
    return true;
}

void TRunJournal::Discard() {
    if (!file_) return;
    // The handle is closed first so the journal file itself can be deleted.
    file_.Reset();
    // Whatever is in it is the run's: the journal, backups, the uninstaller being made.
    WIN32_FIND_DATAW found;
    UniqueFindHandle search(FindFirstFileW(Widen(folder_ + "*").c_str(), &found));
    if (search) {
        do {
            // Subfolders are skipped; if one is present, the RemoveDirectoryW call below fails and
            // the folder stays.
            if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) continue;
            const WideString file = Widen(folder_) + found.cFileName;
            // Normal attributes are set first so that read-only files can still be deleted.
            SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(file.c_str());
        } while (FindNextFileW(search.Get(), &found));
    }
    RemoveDirectoryW(Widen(folder_).c_str());
}

}  // namespace devudo
