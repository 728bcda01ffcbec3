/*
 * Tests the reading of registry lines shaped "[type letter]ROOT\subkey=name=value".
 * RegistryRootName and RegistryRootFromName map the five roots to and from their exact names.
 * ParseRegistryLine takes the root in force from earlier lines and returns the root, whether the
 * line named one, the key to record, the subkey, the value name, the type and the data, and it
 * flags shapes it cannot decide. RegistryIntegerValue and RegistryBooleanValue turn value text
 * into DWORD data, and SplitRegistryList cuts a list into lines.
 */
#include "app/core/installer/RegistryLine.h"

#include <gtest/gtest.h>

namespace devudo {
namespace {

using R = TRegistryRoot;
using T = TRegistryValueType;

TEST(RegistryLine, RootNames) {
    const R roots[] = {R::ClassesRoot, R::CurrentUser, R::LocalMachine, R::Users, R::CurrentConfig};
    const char* names[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                           "HKEY_CURRENT_CONFIG"};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_STREQ(RegistryRootName(roots[i]), names[i]);
        // Starting from a root other than the expected one shows that the call really writes its
        // output.
        R found = R::Users == roots[i] ? R::ClassesRoot : R::Users;
        EXPECT_TRUE(RegistryRootFromName(names[i], found));
        EXPECT_EQ(found, roots[i]);
    }
    // Lookup is exact: a difference in case, a trailing space, a shortened name or an empty one
    // fails and leaves the output as it was.
    R untouched = R::Users;
    for (const char* bad : {"hkey_users", "HKEY_USERS ", "HKEY_USER", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(RegistryRootFromName(bad, untouched));
        EXPECT_EQ(untouched, R::Users);
    }
}

TEST(RegistryLine, ParsesFieldsByTheLinesShape) {
    // In every case StringData is empty for DWORD types and DwordData is 0 for strings.
    struct Case {
        std::string line;
        R rootBefore;
        R root;
        bool namesRoot;
        std::string recorded, subKey, name;
        T type;
        std::string text;
        uint32_t dword;
    };
    const Case cases[] = {
        {"HKEY_CLASSES_ROOT\\.ext==some_file_type", R::CurrentUser, R::ClassesRoot, true,
         "HKEY_CLASSES_ROOT\\.ext", ".ext", "", T::String, "some_file_type", 0},
        {"HKEY_CLASSES_ROOT\\a\\shell\\open\\command==\"C:\\p.exe\" \"%1\"", R::CurrentUser, R::ClassesRoot, true,
         "HKEY_CLASSES_ROOT\\a\\shell\\open\\command", "a\\shell\\open\\command", "", T::String,
         "\"C:\\p.exe\" \"%1\"", 0},
        {"BHKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel=flag=1", R::LocalMachine, R::CurrentUser, true,
         "HKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel", "Software\\Tarvelo\\Vostrel", "flag", T::Dword, "", 1},
        {"BHKEY_CURRENT_USER\\S=flag=yes", R::CurrentUser, R::CurrentUser, true, "HKEY_CURRENT_USER\\S", "S",
         "flag", T::Dword, "", 0},
        {"IHKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel=count=42", R::CurrentUser, R::CurrentUser, true,
         "HKEY_CURRENT_USER\\Software\\Tarvelo\\Vostrel", "Software\\Tarvelo\\Vostrel", "count", T::Dword, "", 42},
        {"IHKEY_USERS\\S=count=abc", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "count", T::Dword, "", 0},
        // Small type letters make strings; the letter is still dropped.
        {"bHKEY_USERS\\S=n=1", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "n", T::String, "1", 0},
        {"iHKEY_USERS\\S=n=7", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "n", T::String, "7", 0},
        {"SHKEY_CURRENT_CONFIG\\S=n=v", R::CurrentUser, R::CurrentConfig, true, "HKEY_CURRENT_CONFIG\\S", "S", "n",
         T::String, "v", 0},
        // A root in small letters: its "h" counts as a type letter, the root in
        // force stays, and the record names that root.
        {"hkey_current_user\\Software\\Tarvelo=a=b", R::LocalMachine, R::LocalMachine, false,
         "HKEY_LOCAL_MACHINE\\Software\\Tarvelo", "Software\\Tarvelo", "a", T::String, "b", 0},
        // No backslash in the key part: no root; the whole key part is the subkey.
        {"HKEY_CURRENT_USER=a=b", R::ClassesRoot, R::ClassesRoot, false, "HKEY_CLASSES_ROOT\\HKEY_CURRENT_USER",
         "HKEY_CURRENT_USER", "a", T::String, "b", 0},
        // The subkey is the key part as written, type letter and all, and the
        // record names that key: without its first letter the uninstaller
        // would remove another one ("Software" for "ASoftware").
        {"IHKEY_CURRENT_USER=a=5", R::Users, R::Users, false, "HKEY_USERS\\IHKEY_CURRENT_USER", "IHKEY_CURRENT_USER",
         "a", T::Dword, "", 5},
        {"ASoftware=v=1", R::CurrentUser, R::CurrentUser, false, "HKEY_CURRENT_USER\\ASoftware", "ASoftware", "v",
         T::String, "1", 0},
        {"HKEY_CURRENT_USER=a\\b=c", R::Users, R::Users, false, "HKEY_USERS\\HKEY_CURRENT_USER", "HKEY_CURRENT_USER",
         "a\\b", T::String, "c", 0},
        // A value text is cut at its first "=".
        {"HKEY_USERS\\S=n=a=b", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "n", T::String, "a", 0},
        // No "=": the default value of the key named by the whole line; one "=": an empty value.
        {"HKEY_USERS\\S", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "", T::String, "", 0},
        {"IHKEY_USERS\\S", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "", T::Dword, "", 0},
        {"HKEY_USERS\\S=n", R::CurrentUser, R::Users, true, "HKEY_USERS\\S", "S", "n", T::String, "", 0},
        {"HKEY_USERS\\=n=v", R::CurrentUser, R::Users, true, "HKEY_USERS\\", "", "n", T::String, "v", 0},
        {"HKEY_USERSX\\S=n=v", R::CurrentConfig, R::CurrentConfig, false, "HKEY_CURRENT_CONFIG\\S", "S", "n",
         T::String, "v", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // rootBefore is the root in force from the line before; every case here is a decided
        // shape, so Undefined() must be false.
        const TRegistryEntry e = ParseRegistryLine(c.line, c.rootBefore);
        EXPECT_EQ(e.Root, c.root);
        EXPECT_EQ(e.NamesRoot, c.namesRoot);
        EXPECT_EQ(e.RecordedKey, c.recorded);
        EXPECT_EQ(e.SubKey, c.subKey);
        EXPECT_EQ(e.ValueName, c.name);
        EXPECT_EQ(e.Type, c.type);
        EXPECT_EQ(e.StringData, c.text);
        EXPECT_EQ(e.DwordData, c.dword);
        EXPECT_FALSE(e.Undefined());
    }
}

// The root text is flagged empty when the key part starts with a backslash, and the key part is
// flagged empty when nothing precedes the first "="; an empty line sets both flags.
TEST(RegistryLine, UndefinedShapesAreReportedNotDecided) {
    struct Case {
        std::string line;
        bool emptyRootText, emptyKeyPart;
    };
    const Case cases[] = {
        {"\\Software\\X=n=v", true, false},
        {"=n=v", false, true},
        {"=HKEY_USERS\\x", false, true},
        {"\\=n", true, false},
        {"", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Each case is parsed with LocalMachine in force.
        const TRegistryEntry e = ParseRegistryLine(c.line, R::LocalMachine);
        EXPECT_EQ(e.EmptyRootText, c.emptyRootText);
        EXPECT_EQ(e.EmptyKeyPart, c.emptyKeyPart);
        EXPECT_TRUE(e.Undefined());
    }
    // The shape is reported; the rest of the line is still read.
    const TRegistryEntry e = ParseRegistryLine("\\Software\\X=n=v", R::LocalMachine);
    // Even a flagged line keeps the root in force and reads the subkey and data as any other line
    // does.
    EXPECT_EQ(e.Root, R::LocalMachine);
    EXPECT_EQ(e.SubKey, "Software\\X");
    EXPECT_EQ(e.StringData, "v");
}

// Decimal text may have leading spaces and a sign and must fit a signed 32-bit int, stored as its
// two's-complement bits, so "-1" gives 0xFFFFFFFF. Hex after "$", "x" or "0x" in either case may
// fill all 32 bits and may be negated. Any other text, including trailing characters, a leading
// tab or no digits, gives 0.
TEST(RegistryLine, IntegerValues) {
    struct Case {
        std::string text;
        uint32_t value;
    };
    const Case cases[] = {
        {"42", 42},
        {"  42", 42},
        {"+7", 7},
        {"-1", 0xFFFFFFFFu},
        {"2147483647", 0x7FFFFFFFu},
        {"-2147483648", 0x80000000u},
        {"2147483648", 0},  // out of range
        {"-2147483649", 0},
        {"99999999999999999999", 0},
        {"$FF", 255},
        {"xff", 255},
        {"X10", 16},
        {"0x1A", 26},
        {"0XfF", 255},
        {"-$10", 0xFFFFFFF0u},
        {"$FFFFFFFF", 0xFFFFFFFFu},
        {"$80000000", 0x80000000u},
        {"$100000000", 0},
        {"0x", 0},
        {"$", 0},
        {"$G", 0},
        {"12a", 0},   // trailing characters
        {"42 ", 0},
        {"4 2", 0},
        {"\t42", 0},  // only blanks may lead
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"--1", 0},
        {"007", 7},
        {"0", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RegistryIntegerValue(c.text), c.value);
    }
}

// Only the exact text "1" gives 1; nothing is trimmed and no other spelling of true counts.
TEST(RegistryLine, BooleanIsOneOnlyForExactlyOne) {
    EXPECT_EQ(RegistryBooleanValue("1"), 1u);
    for (const char* text : {"", "0", " 1", "1 ", "01", "true", "yes", "2"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(RegistryBooleanValue(text), 0u);
    }
}

// Lines split at CR, LF or CRLF, and empty lines are dropped, while spaces inside a line are kept,
// as " c " shows.
TEST(RegistryLine, ListLinesSkipEmptyOnesAndKeepBlanks) {
    EXPECT_EQ(SplitRegistryList("a=b\r\n\r\n c \rd\n\ne\r\n"), (std::vector<std::string>{"a=b", " c ", "d", "e"}));
    EXPECT_TRUE(SplitRegistryList("\r\n\n\r").empty());
    EXPECT_TRUE(SplitRegistryList("").empty());
}

}  // namespace
}  // namespace devudo
