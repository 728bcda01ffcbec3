// Registry entry lines written for real, the record they leave, and the
// removal of what that record lists.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/installer/RegistryEntryWriter.h"
#include "app/uninstaller/RegistryRemoval.h"
#include "common/TextUtils.h"
#include "support/InstallTestSupport.h"

namespace devudo::test {
namespace {

using Strings = std::vector<std::string>;

class RegistryEntries : public ::testing::Test {
protected:
    // Deletes the test's key under both roots, and also the key literally named HKEY_CURRENT_USER
    // under HKEY_LOCAL_MACHINE, which the root-in-force test creates on purpose.
    ~RegistryEntries() override {
        for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) DeleteRegTree(root, base_);
        DeleteRegTree(HKEY_LOCAL_MACHINE, "HKEY_CURRENT_USER");
    }
    // <k> stands for the test's own key below the root.
    std::string K(const std::string& text) const { return ReplaceAll(text, "<k>", base_); }
    // Every line goes through the same access and record, so the record grows across calls within
    // one test and the returned lines cover every write so far.
    Strings Write(const Strings& lines) {
        for (const std::string& line : lines) WriteRegistryEntry(K(line), access_, record_);
        return RegistryEntriesOfRecord();
    }
    Strings RegistryEntriesOfRecord() const { return record_.Lines(); }
    Strings Expected(const Strings& entries) const {
        Strings result;
        for (const std::string& e : entries) result.push_back(K(e));
        return result;
    }
    // Removes every recorded entry as the uninstaller does; every one names its root.
    std::vector<TRemovalResult> RemoveAll() {
        std::vector<TRemovalResult> results;
        // Removal follows the root each entry names, so HKEY_LOCAL_MACHINE entries are removed
        // through this same object, as the root-in-force test shows.
        TRegistry registry(HKEY_CURRENT_USER);
        for (const std::string& entry : record_.Lines()) {
            TRecordedRegistryEntry read;
            // A parse failure is reported but does not stop the loop.
            EXPECT_TRUE(ReadRecordedRegistryEntry(entry, read)) << entry;
            results.push_back(RemoveRecordedRegistryEntry(registry, read));
        }
        return results;
    }

    // A unique key per test keeps runs apart and lets the destructor clear everything by deleting
    // one tree per root.
    const std::string base_ = "Software\\" + UniqueWord("DevudoRegistryTest");
    TRegistryOwnership ownership_;
    // access_ is built from ownership_, so ownership_ must stay declared above it for the members
    // to be built in the right order.
    TRegistryListAccess access_{ownership_};
    TUninstallRecord record_;
};

using R = TRemovalResult;

TEST_F(RegistryEntries, TypeLettersChooseTheValueType) {
    const Strings record = Write({
        "HKEY_CURRENT_USER\\<k>\\App=Path=C:\\Program Files\\app.exe",
        "BHKEY_CURRENT_USER\\<k>\\App=flag=1",
        "BHKEY_CURRENT_USER\\<k>\\App=flag2=yes",
        "IHKEY_CURRENT_USER\\<k>\\App=count=42",
        "IHKEY_CURRENT_USER\\<k>\\App=hex=0x10",
        "IHKEY_CURRENT_USER\\<k>\\App=bad=abc",
        "HKEY_CURRENT_USER\\<k>\\App==default text",
        "HKEY_CURRENT_USER\\<k>\\App=command=\"C:\\p.exe\" \"%1\"",
        "HKEY_CURRENT_USER\\<k>\\App=cut=a=b",
        "HKEY_CURRENT_USER\\<k>\\App=noValue",
        "iHKEY_CURRENT_USER\\<k>\\app=small=7",
        "HKEY_CURRENT_USER\\<k>\\Bare",
        "IHKEY_CURRENT_USER\\<k>\\BareI",
    });
    const std::string app = base_ + "\\App";
    struct Text {
        const char* name;
        const char* value;
    };
    // small is read from App because registry key names ignore case; that is also why the app line
    // adds no record entry of its own.
    for (const Text& t : {Text{"Path", "C:\\Program Files\\app.exe"}, Text{"", "default text"},
                          Text{"command", "\"C:\\p.exe\" \"%1\""}, Text{"cut", "a"}, Text{"noValue", ""},
                          Text{"small", "7"}}) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(RegString(HKEY_CURRENT_USER, app, t.name), std::optional<std::string>(t.value));
    }
    struct Number {
        const char* name;
        DWORD value;
    };
    for (const Number& n : {Number{"flag", 1}, Number{"flag2", 0}, Number{"count", 42}, Number{"hex", 16},
                            Number{"bad", 0}}) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(RegDword(HKEY_CURRENT_USER, app, n.name), std::optional<DWORD>(n.value));
    }
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, base_ + "\\Bare", ""), std::optional<std::string>(""));
    EXPECT_EQ(RegDword(HKEY_CURRENT_USER, base_ + "\\BareI", ""), std::optional<DWORD>(0));
    // One entry per key, written as first met, without the type letter.
    EXPECT_EQ(record, Expected({"HKEY_CURRENT_USER\\<k>\\App", "HKEY_CURRENT_USER\\<k>\\Bare",
                                "HKEY_CURRENT_USER\\<k>\\BareI"}));
}

TEST_F(RegistryEntries, TheRootInForceCarriesOverAndMeaninglessLinesArePassedOver) {
    // A first segment before a backslash that is not a root name is dropped, and the root set by
    // an earlier line is used, here HKEY_LOCAL_MACHINE. A line whose key part is empty or starts
    // with a backslash writes nothing.
    const Strings record = Write({
        "HKEY_LOCAL_MACHINE\\<k>\\M=a=1",
        "hkey_current_user\\<k>\\Lower=b=2",  // no root: "h" is a type letter, the root stays
        "HKEY_CURRENT_USER=c=3",              // no backslash: a subkey of that name under the root in force
        "\\<k>\\Skipped=d=4",
        "=e=5",
        "=HKEY_CURRENT_USER\\<k>\\Skipped=f=6",
        "sNotARoot\\<k>\\After=g=7",
    });
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, base_ + "\\M", "a"), std::optional<std::string>("1"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, base_ + "\\Lower", "b"), std::optional<std::string>("2"));
    // Lower landing under HKEY_LOCAL_MACHINE and not under HKEY_CURRENT_USER proves the lower-case
    // name was not taken as a root.
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base_ + "\\Lower"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, "HKEY_CURRENT_USER", "c"), std::optional<std::string>("3"));
    // The skipped lines leave no key under either root.
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, base_ + "\\Skipped"));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base_ + "\\Skipped"));
    EXPECT_EQ(RegString(HKEY_LOCAL_MACHINE, base_ + "\\After", "g"), std::optional<std::string>("7"));
    // Each entry names the root the line wrote under, whatever the line said.
    EXPECT_EQ(record, Expected({"HKEY_LOCAL_MACHINE\\<k>\\M", "HKEY_LOCAL_MACHINE\\<k>\\Lower",
                                "HKEY_LOCAL_MACHINE\\HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE\\<k>\\After"}));

    // So the uninstaller finds each where it was written.
    EXPECT_EQ(RemoveAll(), (std::vector<R>{R::Removed, R::Removed, R::Removed, R::Removed}));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, base_ + "\\M"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, base_ + "\\Lower"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, "HKEY_CURRENT_USER"));
    EXPECT_FALSE(RegKeyExists(HKEY_LOCAL_MACHINE, base_ + "\\After"));
}

TEST_F(RegistryEntries, KeysThatExistedBeforeLoseOnlyTheValuesTheInstallationCreated) {
    // Shared and its Other subkey exist before installation, so writing into them must not make
    // them count as the product's own keys.
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Shared", "keep", "old");
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Shared\\Other", "x", "y");
    const Strings record = Write({
        "HKEY_CURRENT_USER\\<k>\\Shared=added=x",
        "HKEY_CURRENT_USER\\<k>\\Shared=keep=new",
        "HKEY_CURRENT_USER\\<k>\\Shared=ADDED=again",
        "HKEY_CURRENT_USER\\<k>\\Shared==default",
        "HKEY_CURRENT_USER\\<k>\\Shared\\New\\Deep=v=1",
        "HKEY_CURRENT_USER\\<k>\\Shared\\New=w=2",
        "HKEY_CURRENT_USER\\<k>\\Shared\\Other=x=z",
    });
    // added and the default are recorded as values because they are new in an existing key. keep
    // and Other's x existed, and ADDED repeats added, so none of them gets an entry. New and Deep
    // are new keys and are recorded whole.
    EXPECT_EQ(record, Expected({"HKEY_CURRENT_USER\\<k>\\Shared=added", "HKEY_CURRENT_USER\\<k>\\Shared=",
                                "HKEY_CURRENT_USER\\<k>\\Shared\\New\\Deep", "HKEY_CURRENT_USER\\<k>\\Shared\\New"}));
    // The later ADDED write overwrote the same value, because value names ignore case.
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, base_ + "\\Shared", "added"), std::optional<std::string>("again"));

    // Removing the new values and keys leaves Shared itself, its pre-existing value as last
    // written, and the Other subkey untouched.
    EXPECT_EQ(RemoveAll(), (std::vector<R>{R::Removed, R::Removed, R::Removed, R::Removed}));
    const std::string shared = base_ + "\\Shared";
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, shared));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "keep"), std::optional<std::string>("new"));  // overwritten stays
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, "added"), std::nullopt);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared, ""), std::nullopt);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, shared + "\\New"));
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, shared + "\\Other", "x"), std::optional<std::string>("z"));

    // A second removal finds nothing.
    EXPECT_EQ(RemoveAll(), (std::vector<R>{R::Missing, R::Missing, R::Missing, R::Missing}));
}

TEST_F(RegistryEntries, WhatAnEarlierInstallationRecordedCountsAsTheProducts) {
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Product", "a", "0");
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Shared", "v", "0");
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Shared", "other", "0");
    // Entries recorded by an earlier installation make Product and the value v count as the
    // product's, even though they already exist.
    ownership_.AddRecordedEntries({K("HKEY_CURRENT_USER\\<k>\\Product"), K("HKEY_CURRENT_USER\\<k>\\Shared=v")});
    const Strings record = Write({
        "HKEY_CURRENT_USER\\<k>\\Product=a=1",
        "HKEY_CURRENT_USER\\<k>\\Product\\Sub=b=2",
        "HKEY_CURRENT_USER\\<k>\\Shared=v=3",
        "HKEY_CURRENT_USER\\<k>\\Shared=other=4",
    });
    // Writes into Product, its new Sub subkey and v are recorded. other existed and was never
    // recorded, so it stays unlisted.
    EXPECT_EQ(record, Expected({"HKEY_CURRENT_USER\\<k>\\Product", "HKEY_CURRENT_USER\\<k>\\Product\\Sub",
                                "HKEY_CURRENT_USER\\<k>\\Shared=v"}));
}

TEST_F(RegistryEntries, ASubkeyGoesWithItsParentAndIsThenMissing) {
    Write({"HKEY_CURRENT_USER\\<k>\\Parent=a=1", "HKEY_CURRENT_USER\\<k>\\Parent\\Child\\Leaf=b=2",
           "HKEY_CURRENT_USER\\<k>\\Parent\\Child=c=3"});
    // A subkey the record never listed, added below Parent after the writes.
    SetRegString(HKEY_CURRENT_USER, base_ + "\\Parent\\Unlisted\\Deeper", "d", "4");
    // Removing Parent takes its whole tree, unlisted Deeper included, so the later Leaf and Child
    // entries find nothing and report Missing. The test's own key above stays.
    EXPECT_EQ(RemoveAll(), (std::vector<R>{R::Removed, R::Missing, R::Missing}));
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, base_ + "\\Parent"));
    EXPECT_TRUE(RegKeyExists(HKEY_CURRENT_USER, base_));
}

TEST_F(RegistryEntries, AValueThatCannotBeWrittenStopsWithAMessageNamingIt) {
    // A 300-character key name is longer than the 255 characters the registry allows for one key
    // name, so the write must fail.
    const std::string tooLong(300, 'x');
    try {
        Write({"HKEY_CURRENT_USER\\<k>\\" + tooLong + "=nazwa=1"});
        FAIL() << "the write was not refused";
    } catch (const ERegistryException& e) {
        // The message quotes the value name in Polish quotation marks.
        EXPECT_NE(std::string(e.what()).find("„nazwa”"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace devudo::test
