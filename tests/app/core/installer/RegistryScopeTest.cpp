#include "app/core/installer/RegistryScope.h"

#include <gtest/gtest.h>

#include "app/core/uninstaller/UninstallRecord.h"

namespace devudo {
namespace {

using Lines = std::vector<std::string>;

// Each line read as the installation writes it: a line without a root takes
// the one in force, a line the installation passes over writes nowhere.
TEST(RegistryScope, MachineWideLinesFollowTheRootInForce) {
    struct Case {
        const char* name;
        std::string text;
        Lines machineWide;
    } cases[] = {
        {"none", "", {}},
        {"the user's", "HKEY_CURRENT_USER\\Software\\A=x=1\r\nIHKEY_CURRENT_USER\\Software\\A=n=2", {}},
        {"no root at first: the user's", "Software\\A=x=1\nBSoftware\\A=b=1", {}},
        {"local machine", "HKEY_LOCAL_MACHINE\\Software\\A=x=1", {"HKEY_LOCAL_MACHINE\\Software\\A=x=1"}},
        {"classes", "HKEY_CLASSES_ROOT\\.abc==A", {"HKEY_CLASSES_ROOT\\.abc==A"}},
        {"users", "HKEY_USERS\\.DEFAULT\\A=x=1", {"HKEY_USERS\\.DEFAULT\\A=x=1"}},
        {"current config", "HKEY_CURRENT_CONFIG\\A=x=1", {"HKEY_CURRENT_CONFIG\\A=x=1"}},
        {"with a type letter", "IHKEY_LOCAL_MACHINE\\Software\\A=n=5", {"IHKEY_LOCAL_MACHINE\\Software\\A=n=5"}},
        {"no root after the machine's",
         "HKEY_CURRENT_USER\\Software\\A=x=1\r\nHKEY_LOCAL_MACHINE\\Software\\A=y=2\r\nSoftware\\B=z=3",
         {"HKEY_LOCAL_MACHINE\\Software\\A=y=2", "Software\\B=z=3"}},
        {"back to the user", "HKEY_USERS\\A=x=1\r\nHKEY_CURRENT_USER\\Software\\A=y=2\r\nSoftware\\B=z=3",
         {"HKEY_USERS\\A=x=1"}},
        // Without a backslash the name is a key below the root in force.
        {"root name as a key of the user's", "HKEY_LOCAL_MACHINE=x=1", {}},
        // Letter case counts in a root's name: this one is a key too.
        {"root name in small letters", "hkey_local_machine\\Software\\A=x=1", {}},
        // Passed over by the installation: neither written nor a root in force.
        {"passed over", "HKEY_LOCAL_MACHINE\\A=x=1\r\n\\Software\\A=y=2\r\n=z=3",
         {"HKEY_LOCAL_MACHINE\\A=x=1"}},
        {"passed over keeps the user's", "=HKEY_LOCAL_MACHINE\\A=y\r\nSoftware\\B=z=3", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MachineWideRegistryLines(c.text), c.machineWide);
        const std::string refusal = CurrentUserRegistryRefusal(c.text);
        if (c.machineWide.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_EQ(refusal, "Wpis w rejestrze „" + c.machineWide.front() +
                                   "” dotyczy całego komputera, a instalacja jest tylko dla bieżącego użytkownika. "
                                   "Nic nie zostało zmienione.");
        }
    }
}

TEST(RegistryScope, RegistrationKeyOfEachScope) {
    EXPECT_EQ(UninstallKey("Tarvelo Vostrel"),
              "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel");
    EXPECT_EQ(UninstallKey("Tarvelo Vostrel", TInstallScope::CurrentUser),
              "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel");
}

// The record says whose installation it removes by its registration's root;
// one from before (the machine's registration) or one that names anything
// under a machine-wide root is every user's, so its uninstaller is elevated.
TEST(RegistryScope, RecordedScopeIsTheUsersOnlyWithTheUsersRegistrationAndNothingMachineWide) {
    const std::string title = "Tarvelo Vostrel";
    const std::string user = UninstallKey(title, TInstallScope::CurrentUser);
    const std::string machine = UninstallKey(title);
    const std::string userList = "HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    struct Case {
        const char* name;
        std::string title;
        Lines record;
        TInstallScope scope;
    } cases[] = {
        {"the user's", title,
         {"[pliki programu]", "C:\\u\\a.txt", "[wpisy w rejestrze]", "HKEY_CURRENT_USER\\Software\\T", user,
          "[utworzone klucze rejestru]", "HKEY_CURRENT_USER\\Software\\T0"},
         TInstallScope::CurrentUser},
        {"letter case of the key", title, {"[wpisy w rejestrze]", "hkey_current_user\\SOFTWARE\\MICROSOFT\\Windows"
                                           "\\CurrentVersion\\Uninstall\\tarvelo vostrel"},
         TInstallScope::CurrentUser},
        {"without a title: its values in the list", "",
         {"[wpisy w rejestrze]", userList + "=DisplayName", userList + "=UninstallString"},
         TInstallScope::CurrentUser},
        {"older record: the machine's", title, {"[wpisy w rejestrze]", "HKEY_CURRENT_USER\\Software\\T", machine},
         TInstallScope::AllUsers},
        {"no registry section", title, {"[pliki programu]", "C:\\u\\a.txt"}, TInstallScope::AllUsers},
        {"another title's registration", title,
         {"[wpisy w rejestrze]", UninstallKey("Inny", TInstallScope::CurrentUser)}, TInstallScope::AllUsers},
        {"merged with the machine's", title, {"[wpisy w rejestrze]", user, machine}, TInstallScope::AllUsers},
        {"a machine-wide entry", title, {"[wpisy w rejestrze]", "HKEY_CLASSES_ROOT\\.tvo", user},
         TInstallScope::AllUsers},
        {"a machine-wide key created", title,
         {"[wpisy w rejestrze]", user, "[utworzone klucze rejestru]", "HKEY_LOCAL_MACHINE\\SOFTWARE\\T"},
         TInstallScope::AllUsers},
        {"the key outside the registry section", title, {"[pliki programu]", user}, TInstallScope::AllUsers},
        // An entry without its root is never acted on: it asks for nothing.
        {"an entry without a root", title, {"[wpisy w rejestrze]", "Software\\T", user},
         TInstallScope::CurrentUser},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordedInstallScope(c.record, c.title), c.scope);
    }
}

}  // namespace
}  // namespace devudo
