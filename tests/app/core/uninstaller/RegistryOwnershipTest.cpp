/*
 * Checks registry ownership. Key paths are normalized by trimming outer backslashes and cut into
 * cumulative levels. Value entries are written as root name, path, "=", value name. Recorded
 * entries are read only when they begin with a full root name, and older records whose entries
 * borrowed the previous entry's root are rewritten with explicit roots. TRegistryOwnership answers
 * whether a key or value belongs to the product, matching without regard to case.
 */
#include "app/core/uninstaller/RegistryOwnership.h"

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
    // Only outer backslashes are trimmed: a doubled inner backslash stays as a level separator
    // pair. A path of only a backslash normalizes to empty and has no levels.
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
    // The key path is normalized first, and the backslash after the root name stays even when the
    // path is empty.
    EXPECT_EQ(RegistryValueEntry(R::ClassesRoot, "\\.ext\\", ""), "HKEY_CLASSES_ROOT\\.ext=");
    EXPECT_EQ(RegistryValueEntry(R::LocalMachine, "", "x"), "HKEY_LOCAL_MACHINE\\=x");
}

// An entry is acted on only when it names its root itself: no entry takes
// its root from the one before it.
TEST(RegistryOwnership, RecordedEntriesAreReadOnlyWhenTheyNameTheirRoot) {
    struct Case {
        std::string entry;
        bool namesRoot;
        R root;
        std::string keyPath;
        bool isValue;
        std::string valueName;
    };
    // The root must be written in full uppercase and followed by a backslash; a bare root name
    // does not count. The first "=" after the key path splits off the value name, so "a=b\c" gives
    // key "a" and value "b\c". Key path and value fields are filled even when the entry names no
    // root.
    const Case cases[] = {
        {"HKEY_LOCAL_MACHINE\\Software\\A", true, R::LocalMachine, "Software\\A", false, ""},
        {"HKEY_CURRENT_USER\\Software\\Shared=Vostrel", true, R::CurrentUser, "Software\\Shared", true, "Vostrel"},
        {"HKEY_CLASSES_ROOT\\.ext=", true, R::ClassesRoot, ".ext", true, ""},
        {"HKEY_CURRENT_CONFIG\\=n", true, R::CurrentConfig, "", true, "n"},
        {"HKEY_USERS\\a=b\\c", true, R::Users, "a", true, "b\\c"},
        {"key_current_user\\Software\\B", false, R::CurrentUser, "Software\\B", false, ""},
        {"hkey_current_config\\x=n", false, R::CurrentUser, "x", true, "n"},
        {"Software", false, R::CurrentUser, "Software", false, ""},
        {"HKEY_USERS", false, R::CurrentUser, "HKEY_USERS", false, ""},
        {"HKEY_USERS=a\\b", false, R::CurrentUser, "HKEY_USERS", true, "a\\b"},
        {"", false, R::CurrentUser, "", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        TRecordedRegistryEntry e;
        // Presetting Root shows the result does not depend on what was left in e from earlier.
        e.Root = R::Users;  // whatever the entry before left
        EXPECT_EQ(ReadRecordedRegistryEntry(c.entry, e), c.namesRoot);
        if (c.namesRoot) {
            EXPECT_EQ(e.Root, c.root);
        }
        EXPECT_EQ(e.KeyPath, c.keyPath);
        EXPECT_EQ(e.IsValue, c.isValue);
        EXPECT_EQ(e.ValueName, c.valueName);
    }
}

// A record written before every entry named its root meant, for an entry
// without one, the root of the entry before it in that record.
TEST(RegistryOwnership, AnOlderRecordsRootsAreWrittenOutInItsOwnOrder) {
    // The current root starts as HKEY_CURRENT_USER, and each entry naming a root changes it. An
    // entry without a valid root has its first path part replaced by the current root. Thus
    // "x\Shared" becomes a classes-root entry, "\Lead" gets HKEY_USERS in front, and
    // HKEY_LOCAL_MACHINEX is not a root name. An entry with no backslash stays as it is.
    const Strings older = {
        "key_current_user\\Software\\First",  // before any root: HKEY_CURRENT_USER
        "HKEY_LOCAL_MACHINE\\Software\\A",
        "key_current_user\\Software\\B",
        "HKEY_CLASSES_ROOT\\.ext=",
        "x\\Shared=Vostrel",
        "Software",    // one key level, no root text: left as it stands
        "HKEY_USERS",  // a root name alone still set the root for what follows
        "\\Lead",
        "HKEY_LOCAL_MACHINEX\\S",
    };
    const Strings written = {
        "HKEY_CURRENT_USER\\Software\\First",
        "HKEY_LOCAL_MACHINE\\Software\\A",
        "HKEY_LOCAL_MACHINE\\Software\\B",
        "HKEY_CLASSES_ROOT\\.ext=",
        "HKEY_CLASSES_ROOT\\Shared=Vostrel",
        "Software",
        "HKEY_USERS",
        "HKEY_USERS\\Lead",
        "HKEY_USERS\\S",
    };
    // Running the rewrite over its own output changes nothing, so it can be applied again without
    // harm.
    EXPECT_EQ(EntriesWithRootsWrittenOut(older), written);
    // Entries that name their roots keep them wherever they stand.
    EXPECT_EQ(EntriesWithRootsWrittenOut(written), written);
}

TEST(RegistryOwnership, CreatedKeysCoverTheirSubkeysButNotTheirParents) {
    // The root alone is never recorded as created, so an empty path is never owned.
    TRegistryOwnership owned;
    owned.AddCreatedKey(R::CurrentUser, "Software\\Tarvelo\\");
    owned.AddCreatedValue(R::CurrentUser, "Software\\Shared", "Vostrel");
    owned.AddCreatedKey(R::CurrentUser, "");  // the root itself is never the product's

    struct Case {
        R root;
        std::string path;
        bool ownsKey;
    };
    // A created key owns itself and its subkeys, without regard to case or outer backslashes.
    // Matching is by whole levels, so TarveloX is not owned, and neither is any parent. The root
    // must match too. Creating a value does not make its key owned.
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
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "vostrel"));
    EXPECT_FALSE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "Other"));
    EXPECT_FALSE(owned.OwnsValue(R::Users, "Software\\Shared", "Vostrel"));
    // Any value under an owned key counts as owned, whatever its name.
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Tarvelo\\Deep", "anything"));
}

TEST(RegistryOwnership, AnEarlierRecordCountsAsTheProducts) {
    TRegistryOwnership owned;
    // Recorded entries are read with roots written out, so "Lower" falls under HKEY_LOCAL_MACHINE.
    // The root-less one-level "Software" is ignored, so nothing under Software elsewhere becomes
    // owned.
    owned.AddRecordedEntries({
        "HKEY_LOCAL_MACHINE\\Software\\Tarvelo",
        "key_current_user\\Software\\Lower",  // under the root of the entry before
        "HKEY_CURRENT_USER\\Software\\Shared=Vostrel",
        "Software",  // one level, no root: what it meant cannot be told
        "HKEY_CURRENT_USER\\Software\\Other=",
        "HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel",
    });
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine, "Software\\Tarvelo\\Sub"));
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine, "Software\\Lower"));
    EXPECT_FALSE(owned.OwnsKey(R::CurrentUser, "Software\\Lower"));
    EXPECT_FALSE(owned.OwnsKey(R::CurrentUser, "Software\\Shared"));
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Shared", "Vostrel"));
    EXPECT_TRUE(owned.OwnsValue(R::CurrentUser, "Software\\Other", ""));
    for (R root : {R::CurrentUser, R::LocalMachine}) {
        EXPECT_FALSE(owned.OwnsKey(root, "Software\\Elsewhere"));
        EXPECT_FALSE(owned.OwnsValue(root, "Software", "v"));
    }
    EXPECT_TRUE(owned.OwnsKey(R::LocalMachine,
                              "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Tarvelo Vostrel"));
    // The Uninstall entry owns only its own product key, not the shared Uninstall key above it.
    EXPECT_FALSE(owned.OwnsKey(R::LocalMachine, "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall"));
}

}  // namespace
}  // namespace devudo
