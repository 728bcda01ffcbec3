#pragma once
// The run in this process acts only on a record of this program's own folder:
// the product's file lies beside the test program (gone with the object), and
// an uninstaller package's record lists it alone.
#include <windows.h>

#include <string>

#include "container/Package.h"
#include "shell/FileOperations.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"

namespace devudo::test {

class ProductFileBesideProgram {
public:
    explicit ProductFileBesideProgram(const std::string& word) {
        const std::string own = ProgramFilePath();
        path_ = own.substr(0, own.rfind('\\') + 1) + UniqueWord(word) + ".txt";
        WriteTextFile(path_, "A");
    }
    ~ProductFileBesideProgram() { DeleteFileA(path_.c_str()); }
    ProductFileBesideProgram(const ProductFileBesideProgram&) = delete;
    ProductFileBesideProgram& operator=(const ProductFileBesideProgram&) = delete;

    const std::string& Path() const { return path_; }
    TUninstallerPackage Package(const std::string& titleWord) const {
        TUninstallerPackage package;
        package.Title = UniqueWord(titleWord);
        package.Record = "[foldery programu]\r\n[pliki programu]\r\n" + path_ + "\r\n[komendy deinstalatora]\r\n";
        return package;
    }

private:
    std::string path_;
};

}  // namespace devudo::test
