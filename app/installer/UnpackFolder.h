#pragma once
// A scratch folder for a package's files while the whole package is checked:
// the silent install inflates every file once, into this folder, as the check
// reads the blobs, and the installation run then moves each into place. The
// folder lies in the deepest folder of the installation path that exists
// already, so that the files get the access rights the new folders would pass
// on to them and every move is a rename on one volume.
#include <string>

namespace devudo {

class TUnpackFolder {
public:
    // Path() is empty when the folder cannot be made: the package is then
    // checked without unpacking, and the run inflates the files itself.
    explicit TUnpackFolder(const std::string& installationFolder);
    // Removes what is still in it (files not moved), then the folder.
    ~TUnpackFolder() { Remove(); }
    TUnpackFolder(const TUnpackFolder&) = delete;
    TUnpackFolder& operator=(const TUnpackFolder&) = delete;

    // With its trailing backslash; empty when there is no folder.
    const std::string& Path() const { return path_; }
    // Removes it now (Path() is empty afterwards).
    void Remove();

private:
    std::string path_;
};

// The folder itself when it exists, otherwise its nearest existing parent
// (with a trailing backslash); empty when not even the drive exists.
std::string DeepestExistingFolder(const std::string& folder);

// The scratch folder's name for a process: "~devudo-<id>.tmp".
std::string UnpackFolderName(unsigned long processId);

// Removes the scratch folders in parent that runs no longer going left behind
// (killed, or the machine lost its power): their unpacked files, then each
// folder when that leaves it empty. Only a folder that carries the marker each
// run makes in its own is touched; folders of running installers, links and
// anything the runs did not make stay.
void RemoveAbandonedUnpackFolders(const std::string& parent);

// Removes one scratch folder (with its backslash) as above, when the run that
// made it is this one or has ended; true when it is gone.
bool RemoveEndedRunsUnpackFolder(const std::string& folder);

}  // namespace devudo
