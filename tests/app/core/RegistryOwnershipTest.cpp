/*
 * Checks how registry key paths are normalized and cut into levels, and how value entries are
 * spelled for the uninstall record. It also checks how recorded entries are read back, with a root
 * carried from one entry to the next. Finally it checks which keys and values a TRegistryOwnership
 * counts as the product's: a created or recorded key covers everything under it but none of its
 * parents, and a created value covers only itself.
 */
#include "app/core/RegistryOwnership.h"

#include <gtest/gtest.h>


namespace devudo {
namespace {

using R = TRegistryRoot;
using Strings = std::vector<std::string>;

TEST(RegistryOwnership, KeyPathsAreNormalizedAndCutIntoLevels) {
    struct Case {
        std::string path, normalized;
        Strings levels;
    };
    // Only the outer backslashes are dropped. An inner double backslash stays, and its empty
    // segment adds no level of its own, so that path has two levels. The empty and lone-backslash
    // paths give none.
    const Case cases[] = {
        {"Software\\Tarvelo\\Vostrel", "Software\\Tarvelo\\Vostrel",
         {"Software", "Software\\Tarvelo", "Software\\Tarvelo\\Vostrel"}},
        {"\\Software\\Tarvelo\\", "Software\\Tarvelo", {"Software", "Software\\Tarvelo"}},
        {"Software\\\\Tarvelo", "Software\\\\Tarvelo", {"Software", "Software\\\\Tarvelo"}},
        {".ext", ".ext", {".ext"}},
        {"", "", {}},
        {"\\", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(NormalizedKeyPath(c.path), c.normalized);
        EXPECT_EQ(KeyPathLevels(c.path), c.levels);
    }
}

TEST(RegistryOwnership, ValueEntriesBeginWithTheirRootAndCarryTheName) {
    EXPECT_EQ(RegistryValueEntry(R::CurrentUser, "Software\\Shared", "Vostrel"),
              "HKEY_CURRENT_USER\\Software\\Shared=Vostrel");
    // The key path is normalized before the root name and '=' are joined on, and an empty value
    // name still leaves the '='.
    EXPECT_EQ(RegistryValueEntry(R::ClassesRoot, "\\.ext\\", ""), "HKEY_CLASSES_ROOT\\.ext=");
    EXPECT_EQ(RegistryValueEntry(R::LocalMachine, "", "x"), "HKEY_LOCAL_MACHINE\\=x");
}

TEST(RegistryOwnership, RecordedEntriesResolveAsTheUninstallerReadsThem) {
    struct Case {
        std::string entry;
        R root;
        std::string keyPath;
        bool isValue;
        std::string valueName;
    };
    // One sequence: an entry without a known root keeps the root of the one before.
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\A", R::LocalMachine, "Software\\A", false, ""},
        {"key_current_user\\Software\\B", R::LocalMachine, "Software\\B", false, ""},
        {"HKEY_CURRENT_USER\\Software\\Shared=Vostrel", R::CurrentUser, "Software\\Shared", true, "Vostrel"},
        {"HKEY_CLASSES_ROOT\\.ext=", R::ClassesRoot, ".ext", true, ""},
        {"NoBackslash", R::ClassesRoot, "NoBackslash", false, ""},
        {"HKEY_USERS", R::Users, "HKEY_USERS", false, ""},
        {"hkey_current_config\\x", R::Users, "x", false, ""},
        {"HKEY_CURRENT_CONFIG\\=n", R::CurrentConfig, "", true, "n"},
    };
    // This root is shared by all the cases: each call reads it and writes back the root it
    // resolved, so the expectations hold only in this order.
    R root = R::CurrentUser;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        // The lowercase prefixes are not taken as root names, so the root before stays. HKEY_USERS
        // with no backslash sets the root yet keeps the whole text as its key path. An '=' makes
        // the entry a value, split into key path and name.
        TRecordedRegistryEntry e = ResolveRecordedRegistryEntry(c.entry, root);
        EXPECT_EQ(e.Root, c.root);
        EXPECT_EQ(root, c.root);
        EXPECT_EQ(e.KeyPath, c.keyPath);
        EXPECT_EQ(e.IsValue, c.isValue);
        EXPECT_EQ(e.ValueName, c.valueName);
    }
}

TEST(RegistryOwnership, CreatedKeysCoverTheirSubkeysButNotTheirParents) {
    TRegistryOwnership owned;
    owned.AddCreatedKey(R::CurrentUser, "Software\\Tarvelo\\");
    owned.AddCreatedValue(R::CurrentUser, "Software\\Shared", "Vostrel");
    owned.AddCreatedKey(R::CurrentUser, "");  // the root itself is never the product's

    struct Case {
        R root;
        std::string path;
        bool ownsKey;
    };
    // Matching ignores case and outer backslashes but goes by whole levels. TarveloX is not under
    // Tarvelo, the parent Software is not owned, the same path under another root is not, and a
    // key holding only an owned value is not.
    const Case keys[] = {
        {R::CurrentUser, "Software\\Tarvelo", true},
        {R::CurrentUser, "software\\TARVELO\\Vostrel", true},
        {R::CurrentUser, "\\Software\\Tarvelo\\Vostrel\\", true},
        {R::CurrentUser, "Software", false},
        {R::CurrentUser, "Software\\TarveloX", false},
        {R::CurrentUser, "", false},
        {R::LocalMachine, "Software\\Tarvelo", false},
        {R::CurrentUser, "Software\\Shared", false},
    };
    for (const Case& c : keys) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(owned.OwnsKey(c.root, c.path), c.ownsKey);
    }
    // Value names also match without regard to case, and any value under an owned key counts as
    // owned whatever its name.
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "vostrel"));
    EXPECT_FALSE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "Other"));
    EXPECT_FALSE(owned.OwnsValue(R::Users, "Software\\Shared", "Vostrel"));
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Tarvelo\\Deep", "anything"));
}

TEST(RegistryOwnership, AnEarlierRecordCountsAsTheProducts) {
    TRegistryOwnership owned;
    // Key entries become owned keys and value entries owned values. The entry with no known root
    // name is filed under HKEY_LOCAL_MACHINE, taken from the entry before it, not under the
    // current user.
    owned.AddRecordedEntries({
        "HKEY_LOCAL_MACHINE\\Software\\Tarvelo",
        "key_current_user\\Software\\Lower",  // under the root of the entry before
        "HKEY_CURRENT_USER\\Software\\Shared=Vostrel",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel",
    });
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine, "Software\\Tarvelo\\Sub"));
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine, "Software\\Lower"));
    EXPECT_FALSE(owned.OwnsKey(R::CurrentUser, "Software\\Lower"));
    EXPECT_FALSE(owned.OwnsKey(R::CurrentUser, "Software\\Shared"));
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "Vostrel"));
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine,
                              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel"));
    // Owning the product's own Uninstall subkey does not reach up to the shared Uninstall key
    // above it.
    EXPECT_FALSE(owned.OwnsKey(R::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
}

}  // namespace
}  // namespace devudo
