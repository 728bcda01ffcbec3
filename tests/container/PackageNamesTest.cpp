#include "container/PackageNames.h"

#include <gtest/gtest.h>

#include "common/Errors.h"
#include "container/Package.h"

namespace devudo {
namespace {

TEST(PackageNames, OnlyBareNamesStayInTheInstallationFolder) {
    for (const char* good : {"app.exe", "readme", ".hidden", "a..b", "Żółw 2.0.txt", "..."}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsBareFileName(good));
    }
    for (const char* bad : {"", ".", "..", "..\\evil.txt", "sub\\a.txt", "a/b", "../x", "C:evil.txt",
                            "a.txt:stream", "\\\\server\\share\\x", "\\rooted", "a<b", "a>b", "a\"b", "a|b",
                            "a?b", "a*b", "tab\there"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(IsBareFileName(bad));
    }
}

TEST(PackageNames, AMasterRootIsARelativeChainOfFolderNames) {
    for (const char* good : {"", "Bars", "Bars\\Word", "Bars\\Word\\", "Tarvelo\\Vostrel 2.0", "a..b\\c"}) {
        SCOPED_TRACE(good);
        EXPECT_TRUE(IsRelativeFolderChain(good));
    }
    for (const char* bad : {"Bars\\..\\..\\..\\bars-evil", "..", "..\\x", "Bars\\..", "C:\\Bars", "C:Bars",
                            "\\Bars", "\\\\server\\share", "Bars\\\\Word", "Bars\\Word\\\\", "\\", ".\\Bars",
                            "Bars/../x", "Ba*rs", "Bars\\Wo?rd"}) {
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
