#include "app/core/installer/RegistryScope.h"

#include <gtest/gtest.h>

#include "app/core/uninstaller/UninstallRecord.h"
#include "common/AnsiCase.h"

namespace devudo {
namespace {

using Lines = std::vector<std::string>;

const std::string kMachineEntry =
    "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo";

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
        // The title's own entry in the machine's list goes into the user's.
        {"the product's entry", kMachineEntry + "=DisplayVersion=2.1\r\nX" + kMachineEntry.substr(18) + "=Publisher=P",
         {}},
        {"below the product's entry", kMachineEntry + "\\Sub=a=1", {kMachineEntry + "\\Sub=a=1"}},
        {"another product's entry", kMachineEntry + "X=a=1", {kMachineEntry + "X=a=1"}},
        {"no root after the product's entry", kMachineEntry + "=DisplayVersion=2.1\r\nX\\Software\\T=a=1",
         {"X\\Software\\T=a=1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MachineWideRegistryLines(c.text, "Tarvelo"), c.machineWide);
        const std::string refusal = CurrentUserRegistryRefusal(c.text, "Tarvelo");
        if (c.machineWide.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            EXPECT_EQ(refusal, "Wpis w rejestrze „" + c.machineWide.front() +
                                   "” dotyczy całego komputera, a instalacja jest tylko dla bieżącego użytkownika. "
                                   "Nic nie zostało zmienione.");
        }
    }
}

// A user's installation writes the designer's "Wersja" and "Wydawca" into its
// own registration; every other line stays as it stands.
TEST(RegistryScope, UsersTextMovesTheProductsEntryToTheUsersList) {
    const std::string user = UninstallKey("Tarvelo", TInstallScope::CurrentUser);
    struct Case {
        std::string text, users;
    } cases[] = {
        {"", ""},
        {"HKEY_CURRENT_USER\\Software\\A=x=1\nSoftware\\B=y=2",
         "HKEY_CURRENT_USER\\Software\\A=x=1\r\nSoftware\\B=y=2\r\n"},
        {kMachineEntry + "=DisplayVersion=2.1", user + "=DisplayVersion=2.1\r\n"},
        {"I" + kMachineEntry + "=Wersja=3", "I" + user + "=Wersja=3\r\n"},
        // Letter case of the key, a value holding "=", the key's default value.
        {"hkey_local_machine\\x\r\nHKEY_LOCAL_MACHINE\\software\\microsoft\\windows\\currentversion\\uninstall\\"
         "TARVELO=Publisher=a=b\r\n" + kMachineEntry,
         "hkey_local_machine\\x\r\n" + user + "=Publisher=a=b\r\n" + user + "\r\n"},
        // Without a root after the machine's: the entry all the same.
        {"HKEY_LOCAL_MACHINE\\A=x=1\r\nX" + kMachineEntry.substr(18) + "=Publisher=P",
         "HKEY_LOCAL_MACHINE\\A=x=1\r\nX" + user + "=Publisher=P\r\n"},
        {"\\" + kMachineEntry + "=a=1", "\\" + kMachineEntry + "=a=1\r\n"},  // passed over by the installation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string users = UsersRegistryText(c.text, "Tarvelo");
        EXPECT_EQ(users, c.users);
        // Read back, every line is the user's.
        EXPECT_EQ(MachineWideRegistryLines(users, "Tarvelo"), MachineWideRegistryLines(c.text, "Tarvelo"));
        for (const std::string& line : SplitRegistryList(users)) {
            const TRegistryEntry entry = ParseRegistryLine(line, TRegistryRoot::CurrentUser);
            if (entry.Undefined() || !AnsiSameText(entry.SubKey, user.substr(18))) continue;
            EXPECT_EQ(entry.Root, TRegistryRoot::CurrentUser) << line;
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
