/*
 * Tests the rules that names in a package must keep. A single name must be one Windows keeps
 * unchanged, and must be no device name. A file path is backslash-separated names below the
 * installation folder that avoid the reserved rollback names. A set of paths must not hold two
 * that Windows would take for one file, or for a file and a folder. The master root, title and
 * shortcut name each have their own rule. Refusals are checked by looking for a word of the
 * reason, or the quoted field name, in the message.
 */
#include "container/PackageNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {
namespace {

TEST(PackageNames, OnlyNamesWindowsStoresAsTheyAreStayInTheInstallationFolder) {
    // A device name is refused only as the whole part before the first dot. Longer stems such as
    // CONSOLE, nul_, aux1 and COM10 pass, as do bare COM or LPT and a device word after the dot as
    // in my.con.
    for (const char* good : {"app.exe", "readme", ".hidden", "a..b", "Żółw 2.0.txt", " lead", "CONSOLE.txt",
                             "nul_.txt", "aux1", "COM", "COM10.txt", "LPT", "xcon", "my.con", "con-x.txt",
                             "prn2"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsBareFileName(good));
        EXPECT_EQ(NameFault(good), "");
    }
    struct Bad {
        const char* name;
        const char* why;  // a word of the reason given
    };
    // Trailing dots and spaces are refused because Windows drops them, so the stored name would
    // differ; "nul .txt" shows that a space before the dot still leaves a device name.
    const Bad bads[] = {
        {"", "pusta"},
        {".", "„.”"},
        {"..", "„.”"},
        {"...", "kropką"},
        {"..\\evil.txt", "znak"},
        {"sub\\a.txt", "znak"},
        {"a/b", "znak"},
        {"../x", "znak"},
        {"C:evil.txt", "znak"},
        {"a.txt:stream", "znak"},
        {"\\\\server\\share\\x", "znak"},
        {"\\rooted", "znak"},
        {"a<b", "znak"},
        {"a>b", "znak"},
        {"a\"b", "znak"},
        {"a|b", "znak"},
        {"a?b", "znak"},
        {"a*b", "znak"},
        {"tab\there", "znak"},
        {"x\x1f", "znak"},
        {"x.txt.", "kropką"},
        {"x.txt ", "spacją"},
        {"x ", "spacją"},
        {"CON", "urządzenia"},
        {"con", "urządzenia"},
        {"PRN", "urządzenia"},
        {"aux", "urządzenia"},
        {"Nul", "urządzenia"},
        {"nul.txt", "urządzenia"},
        {"com1.txt", "urządzenia"},
        {"Com1.tar.gz", "urządzenia"},
        {"COM9", "urządzenia"},
        {"lpt1", "urządzenia"},
        {"LPT9.log", "urządzenia"},
        {"nul .txt", "urządzenia"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.name);
        EXPECT_FALSE(IsBareFileName(bad.name));
        // Only a word of the reason is checked, not the whole text.
        EXPECT_NE(NameFault(bad.name).find(bad.why), std::string::npos) << NameFault(bad.name);
    }
}

TEST(PackageNames, ARefusedPackageFileIsNamedWithItsPlaceAndTheReason) {
    EXPECT_NO_THROW(CheckPackageFileName(1, "app.exe"));
    try {
        CheckPackageFileName(3, "nul.txt");
        ADD_FAILURE() << "accepted";
    } catch (const EPackageError& error) {
        const std::string text = error.what();
        // The message gives the file's place and its name in „” quotes, and also contains
        // NameFault's reason.
        EXPECT_NE(text.find("(plik 3): „nul.txt”"), std::string::npos) << text;
        EXPECT_NE(text.find(NameFault("nul.txt")), std::string::npos) << text;
    }
}

TEST(PackageNames, APackageFileMayLieInFoldersBelowTheInstallationFolder) {
    // A part of exactly kMaxNamePartLength characters passes; one character more is refused.
    const std::string longest(kMaxNamePartLength, 'x');
    for (const std::string& good : {std::string("app.exe"), std::string("plugins\\a.dll"),
                                   std::string("doc\\pl\\Żółw.txt"), longest + "\\" + longest,
                                   std::string("a..b\\.c"), std::string("sub\\~devudo-rollback"),
                                   std::string("~devudo-rollback.txt")}) {
        SCOPED_TRACE(good);
        EXPECT_EQ(PackagePathFault(good), "");
        EXPECT_NO_THROW(CheckPackageFileName(1, good));
    }
    struct Bad {
        std::string path;
        const char* why;
    };
    // Empty parts come from a leading, trailing or doubled backslash. A forward slash is refused
    // as a character, not taken as a separator. The reserved rollback and originals names are
    // refused only as the first part, in any case, since "sub\\~devudo-rollback" and
    // "~devudo-rollback.txt" pass above.
    const Bad bads[] = {
        {"", "pusta"},           {"\\x", "pusta"},          {"sub\\", "pusta"},
        {"sub\\\\x", "pusta"},     {"sub\\..\\x", "„..”"},    {".\\x", "„.”"},
        {"C:x", "znak"},         {"C:\\x", "znak"},         {"sub//x", "znak"},
        {"sub/x", "znak"},       {"a.txt.", "kropką"},     {"a.txt ", "spacją"},
        {"sub.\\x", "kropką"},   {"sub\\nul", "urządzenia"}, {"lpt1.log\\x", "urządzenia"},
        {"d\\" + std::string(kMaxNamePartLength + 1, 'x'), "255"},
        // The run's rollback folder, in any case, as a file or a folder.
        {"~devudo-rollback", "zastrzeżona"}, {"~DEVUDO-Rollback\\journal", "zastrzeżona"},
        {"~devudo-originals\\a.txt", "zastrzeżona"},
    };
    for (const Bad& bad : bads) {
        SCOPED_TRACE(bad.path);
        const std::string fault = PackagePathFault(bad.path);
        EXPECT_NE(fault.find(bad.why), std::string::npos) << fault;
        EXPECT_THROW(CheckPackageFileName(2, bad.path), EPackageError);
    }
    // Every device name, as a file and as a folder.
    for (const std::string device : {"CON", "PRN", "AUX", "NUL", "COM1", "COM9", "LPT1", "LPT9"}) {
        // A device name is refused as the last part with an extension and as a folder part.
        EXPECT_NE(PackagePathFault(device), "") << device;
        EXPECT_NE(PackagePathFault("sub\\" + device + ".txt"), "") << device;
        EXPECT_NE(PackagePathFault(device + "\\x"), "") << device;
    }
}

TEST(PackageNames, PathsWindowsWouldTakeForOneFileOrForAFolderClash) {
    struct Case {
        std::vector<std::string> paths;
        int64_t clashOfLast;  // the place Add reports for the last path
    };
    // Clashes ignore case, non-ASCII letters included, and count a file against a folder implied
    // by another path, in either order; "a" and "ab\\c" do not clash since only whole parts are
    // compared.
    const Case cases[] = {
        {{"a.txt", "doc\\a.txt", "doc\\b\\c.txt", "doc\\b\\d.txt"}, -1},
        {{"Readme.txt", "README.TXT"}, 0},
        {{"doc\\Żółw.txt", "DOC\\ŻÓŁW.TXT"}, 0},
        {{"doc", "x", "doc\\a.txt"}, 0},
        {{"doc\\b\\a.txt", "x", "Doc\\B"}, 0},
        {{"doc\\a.txt", "doc"}, 0},
        {{"a", "ab\\c"}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.paths.back());
        TPackagePathSet set;
        // Each earlier path is added with its index as its place and must be accepted, so a clash
        // can only come from the last path.
        for (size_t i = 0; i + 1 < c.paths.size(); ++i) ASSERT_EQ(set.Add(c.paths[i], int64_t(i)), -1);
        // In each clashing case the earlier path is index 0, so 0 is the place Add returns.
        EXPECT_EQ(set.Add(c.paths.back(), 99), c.clashOfLast);
    }
}

TEST(PackageNames, AMasterRootIsARelativeChainOfFolderNames) {
    // An empty chain is accepted, as is one trailing backslash, but not two.
    for (const char* good : {"", "Bars", "Bars\\Word", "Bars\\Word\\", "Tarvelo\\Vostrel 2.0", "a..b\\c"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsRelativeFolderChain(good));
    }
    for (const char* bad : {"Bars\\..\\..\\..\\bars-evil", "..", "..\\x", "Bars\\..", "C:\\Bars", "C:Bars",
                            "\\Bars", "\\\\server\\share", "Bars\\\\Word", "Bars\\Word\\\\", "\\", ".\\Bars",
                            "Bars/../x", "Ba*rs", "Bars\\Wo?rd", "Bars.\\Word", "Bars\\Word ", "CON\\Word",
                            "Bars\\aux.d\\", "Bars\\Lpt3"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsRelativeFolderChain(bad));
    }
}

TEST(PackageNames, TheTitleMustNameARegistryKey) {
    // An empty title is accepted; 255 characters pass and 256 fail; a backslash or a name of dots
    // only is refused, while a dot among other characters is allowed.
    for (const std::string& good : {std::string(), std::string("Tarvelo Vostrel"), std::string("a.b"),
                                   std::string(".x"), std::string(255, 'T')}) {
        EXPECT_TRUE(IsRegistrationTitle(good)) << good;
    }
    for (const std::string& bad : {std::string("Bars\\Word"), std::string("."), std::string(".."),
                                  std::string("..."), std::string(256, 'T'), std::string(330, 'T')}) {
        EXPECT_FALSE(IsRegistrationTitle(bad)) << bad;
    }
}

TEST(PackageNames, TheCheckNamesTheFieldThatBreaksItsRule) {
    struct Case {
        std::string title, masterRoot, shortcut;
        const char* field;  // nullptr: accepted
    };
    // Each refused case breaks one field only, so the quoted name in the message must be that
    // field's; an empty master root and shortcut name are accepted.
    const Case cases[] = {
        {"Vostrel", "Tarvelo\\Vostrel", "Vostrel", nullptr},
        {"Vostrel", "", "", nullptr},
        {"Vostrel", "Bars\\..\\..\\..\\bars-evil", "Vostrel", field::MasterRoot},
        {"Vostrel", "Bars", "..\\..\\..\\bars-evil-link", field::ShortcutName},
        {"Vostrel", "Bars", "C:\\link", field::ShortcutName},
        {"Vostrel", "Bars", "nul", field::ShortcutName},
        {"Vostrel", "Bars", "Vostrel.", field::ShortcutName},
        {"Vostrel", "Tarvelo\\com1.x", "Vostrel", field::MasterRoot},
        {std::string(330, 'T'), "Bars", "Vostrel", field::Title},
        {"A\\B", "Bars", "Vostrel", field::Title},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.substr(0, 20) + " | " + c.masterRoot + " | " + c.shortcut);
        if (c.field == nullptr) {
            EXPECT_NO_THROW(CheckInstallerNames(c.title, c.masterRoot, c.shortcut));
            continue;
        }
        try {
            CheckInstallerNames(c.title, c.masterRoot, c.shortcut);
            ADD_FAILURE() << "accepted";
        } catch (const EPackageError& error) {
            EXPECT_NE(std::string(error.what()).find(std::string("„") + c.field + "”"), std::string::npos)
                << error.what();
        }
    }
}

TEST(PackageNames, AProposedFileNameLosesTheCharactersWindowsForbids) {
    // Each forbidden character becomes one '_', so the length is kept; spaces, dots and non-ASCII
    // letters stay.
    EXPECT_EQ(WithoutForbiddenNameCharacters("Vostrel: 2.0 <beta> \"a\\b/c|d?e*\""), "Vostrel_ 2.0 _beta_ _a_b_c_d_e__");
    EXPECT_EQ(WithoutForbiddenNameCharacters("Żółw"), "Żółw");
}

}  // namespace
}  // namespace devudo
