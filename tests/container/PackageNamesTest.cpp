#include "container/PackageNames.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {
namespace {

TEST(PackageNames, OnlyNamesWindowsStoresAsTheyAreStayInTheInstallationFolder) {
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
        EXPECT_NE(text.find("(plik 3): „nul.txt”"), std::string::npos) << text;
        EXPECT_NE(text.find(NameFault("nul.txt")), std::string::npos) << text;
    }
}

TEST(PackageNames, AMasterRootIsARelativeChainOfFolderNames) {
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
    EXPECT_EQ(WithoutForbiddenNameCharacters("Vostrel: 2.0 <beta> \"a\\b/c|d?e*\""), "Vostrel_ 2.0 _beta_ _a_b_c_d_e__");
    EXPECT_EQ(WithoutForbiddenNameCharacters("Żółw"), "Żółw");
}

}  // namespace
}  // namespace devudo
