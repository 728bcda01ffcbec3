// Writes a few program images into a folder, as the certificate-table
// fuzzer's starting corpus: unsigned and signed, PE32 and PE32+, with a
// package before the table, behind it, and aligned by zeros.
#include <cstdio>
#include <string>

#include "common/Blob.h"
#include "support/ByteBuilder.h"
#include "support/PeBytes.h"

using namespace devudo;

namespace {

std::string WithPackage(const std::string& bare, const std::string& package) {
    return bare + package + std::string(1, '\x20') + "A0513C9B3C444BF5A30F3618F37EFB04" +
           test::Int32Bytes(static_cast<int32_t>(bare.size())) + test::Int32Bytes(static_cast<int32_t>(package.size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    const std::string dir = std::string(argv[1]) + "/";
    test::PeLayout pe32;
    pe32.Size = 512;
    test::PeLayout pe32Plus = pe32;
    pe32Plus.Magic = test::kPe32Plus;
    const std::string bare = test::PeImageBytes(pe32);
    const std::string bare64 = test::PeImageBytes(pe32Plus);
    StringToFile(bare, dir + "unsigned.exe");
    StringToFile(test::SignedCopy(bare, pe32, 64), dir + "signed.exe");
    StringToFile(test::SignedCopy(WithPackage(bare, "package"), pe32, 64), dir + "signed-installer.exe");
    StringToFile(test::SignedCopy(WithPackage(bare, "pkg"), pe32, 64), dir + "signed-installer-aligned.exe");
    StringToFile(WithPackage(test::SignedCopy(bare, pe32, 64), "package"), dir + "package-behind-table.exe");
    StringToFile(test::SignedCopy(WithPackage(bare64, "package"), pe32Plus, 64), dir + "signed-installer64.exe");
    StringToFile(test::SignedCopy(bare, pe32, 64).substr(0, 512), dir + "bare-part.exe");
    return 0;
}
