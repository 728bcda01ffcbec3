// The icon and the version resource, read back from the built program, from
// an installer built by it and from the uninstaller that installer leaves:
// the last two are copies of the program and must carry both.
#include <gtest/gtest.h>

#include <windows.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/core/designer/DefinitionSet.h"
#include "common/Blob.h"
#include "shell/ResourceIds.h"
#include "support/InstallTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {


// The file's resources, without running it.
class ResourceFile {
public:
    // The file is mapped as a data file and image resource, so none of its code runs; module_
    // stays null if loading fails, which the test reports through Module() and GetLastError.
    // Copying is deleted so that each successful load is freed exactly once.
    explicit ResourceFile(const std::string& path)
        : module_(LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
    ~ResourceFile() {
        if (module_ != nullptr) FreeLibrary(module_);
    }
    ResourceFile(const ResourceFile&) = delete;
    ResourceFile& operator=(const ResourceFile&) = delete;
    HMODULE Module() const { return module_; }

    // Gives an empty string both for a missing resource and for one that cannot be locked, so
    // callers cannot tell those apart from an empty resource. The bytes are copied out of the
    // mapped module, so the string outlives this object.
    std::string Bytes(LPCSTR type, LPCSTR name) const {
        HRSRC found = FindResourceA(module_, name, type);
        if (found == nullptr) return std::string();
        HGLOBAL loaded = LoadResource(module_, found);
        const char* data = static_cast<const char*>(LockResource(loaded));
        return data == nullptr ? std::string() : std::string(data, SizeofResource(module_, found));
    }

private:
    HMODULE module_;
};

#pragma pack(push, 2)
// One entry of an RT_GROUP_ICON directory. Packing to 2 keeps it at 14 bytes (4 single bytes, two
// WORDs, a DWORD, a WORD) instead of a padded 16, so entry i starts at 6 + 14 * i.
struct IconGroupEntry {
    BYTE width, height, colours, reserved;
    WORD planes, bitCount;
    DWORD bytes;
    WORD id;
};
#pragma pack(pop)

// The sizes in the main icon group whose images are there and can be made
// into icons; "16x16" etc. (0 in the group means 256).
std::vector<std::string> IconSizes(const ResourceFile& file) {
    std::vector<std::string> sizes;
    const std::string group = file.Bytes(RT_GROUP_ICON, MAKEINTRESOURCEA(IDI_MAINICON));
    // The group starts with a 6-byte header whose third WORD, at offset 4, is the entry count.
    if (group.size() < 6) return sizes;
    const WORD count = *reinterpret_cast<const WORD*>(group.data() + 4);
    // Stops at the stated count or at the first entry that would run past the group's bytes. A
    // 34-byte group therefore yields at most 2 entries (6 + 2 * 14 = 34), even if its count says
    // more.
    for (WORD i = 0; i < count && 6 + (i + 1) * sizeof(IconGroupEntry) <= group.size(); ++i) {
        IconGroupEntry entry;
        memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
        const int width = entry.width == 0 ? 256 : entry.width, height = entry.height == 0 ? 256 : entry.height;
        std::string image = file.Bytes(RT_ICON, MAKEINTRESOURCEA(entry.id));
        // An image whose size differs from the group's byte count is skipped, as is one
        // CreateIconFromResourceEx cannot turn into an icon; 0x00030000 is the icon format version
        // that function takes.
        if (image.size() != entry.bytes) continue;
        HICON icon = CreateIconFromResourceEx(reinterpret_cast<PBYTE>(&image[0]), static_cast<DWORD>(image.size()),
                                              TRUE, 0x00030000, width, height, 0);
        if (icon == nullptr) continue;
        DestroyIcon(icon);
        // Sizes are listed in group order with the bit depth, e.g. "48x48 32", so the comparison
        // also checks the order of the images.
        sizes.push_back(std::to_string(width) + "x" + std::to_string(height) + " " + std::to_string(entry.bitCount));
    }
    return sizes;
}

struct VersionSeen {
    std::string fixed;  // "major.minor.patch.build" of the file version
    std::vector<std::string> strings;
};

VersionSeen ReadVersion(const std::string& path) {
    VersionSeen seen;
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    if (size == 0) return seen;
    std::vector<char> block(size);
    if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data())) return seen;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) && fixed != nullptr)
        seen.fixed = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." + std::to_string(LOWORD(fixed->dwFileVersionMS)) +
                     "." + std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                     std::to_string(LOWORD(fixed->dwFileVersionLS));
    WORD* translation = nullptr;
    // Only the first language and code page pair is used; fewer than 4 bytes means there is no
    // pair. A pair 0x0001, 0x0002 gives the prefix "\StringFileInfo\00010002\".
    if (!VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
        length < 4)
        return seen;
    char prefix[64];
    snprintf(prefix, sizeof prefix, "\\StringFileInfo\\%04x%04x\\", translation[0], translation[1]);
    for (const char* name : {"CompanyName", "FileDescription", "FileVersion", "ProductName", "ProductVersion"}) {
        char* value = nullptr;
        UINT chars = 0;
        const bool found =
            VerQueryValueA(block.data(), (prefix + std::string(name)).c_str(), reinterpret_cast<void**>(&value), &chars);
        seen.strings.push_back(std::string(name) + "=" + (found && value != nullptr ? value : "<none>"));
    }
    return seen;
}

// The program builds an installer from a saved definition set, and that installer is run silently
// into base\cel. Because MasterRoot is the word, it leaves deinst.exe in cel\<word>.
// RegistrationRemoval removes the registration made under the title.
TEST(ProgramResources, ProgramInstallerAndUninstallerCarryTheIconAndTheVersion) {
    ScratchDir base;
    const std::string word = UniqueWord("DevudoIkona");
    StringToFile("plik", base / "app.txt");
    TDefinition definition;
    definition.Title = "Ikona " + word;
    definition.MasterRoot = word;
    definition.ShortcutName.clear();
    definition.Files = {{base / "app.txt", false}};
    SaveDefinitionSet(base / "zestaw.fs", definition);
    RegistrationRemoval registration(definition.Title);

    DWORD code = 0;
    const std::string installer = base / "inst.exe";
    std::string output = RunCaptured("\"" + ProgramPath() + "\" /build \"" + base.File("zestaw.fs") + "\" /out \"" +
                                         installer + "\"",
                                     code);
    ASSERT_EQ(code, 0u) << output;
    output = RunCaptured("\"" + installer + "\" /S /D=" + base.Path() + "cel", code);
    ASSERT_EQ(code, 0u) << output;
    const std::string uninstaller = base.Path() + "cel\\" + word + "\\deinst.exe";

    const std::vector<std::string> expectedSizes = {"16x16 32", "32x32 32", "48x48 32", "256x256 32"};
    const std::string version = DEVUDO_EXPECTED_VERSION;
    const std::vector<std::string> expectedStrings = {
        "CompanyName=Tarvelo",
        "FileDescription=Devudo - instalacja i deinstalacja programów",
        "FileVersion=" + version,
        "ProductName=Devudo",
        "ProductVersion=" + version,
    };
    // The inner block frees the mapped module before the shell and the version functions open the
    // same file.
    for (const std::string& path : {ProgramPath(), installer, uninstaller}) {
        SCOPED_TRACE(path);
        {
            ResourceFile file(path);
            ASSERT_NE(file.Module(), nullptr) << GetLastError();
            EXPECT_EQ(IconSizes(file), expectedSizes);
        }
        // The shell's view: one icon, the one at index 0.
        EXPECT_EQ(ExtractIconExA(path.c_str(), -1, nullptr, nullptr, 0), 1u);
        HICON large = nullptr;
        EXPECT_EQ(ExtractIconExA(path.c_str(), 0, &large, nullptr, 1), 1u);
        if (large != nullptr) DestroyIcon(large);
        const VersionSeen seen = ReadVersion(path);
        // The expected version has one part fewer than the four-part fixed version, whose last
        // part must be 0.
        EXPECT_EQ(seen.fixed, version + ".0");
        EXPECT_EQ(seen.strings, expectedStrings);
    }
}

}  // namespace
}  // namespace devudo::test
