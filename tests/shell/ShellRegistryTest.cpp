// The registry accessor and the file-type registration against the real
// registry of the Wine prefix; values are read back with the plain API.
#include <gtest/gtest.h>

#include <windows.h>

#include "shell/FileTypes.h"
#include "shell/Registry.h"
#include "shell/WideText.h"

namespace devudo::test {
namespace {

// The default (or named) string value of a key, read without the code under
// test; "<missing>" when the key or value is not there.
std::string RawString(HKEY root, const std::string& key, const std::string& name = "") {
    HKEY handle = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return "<missing>";
    // The size leaves the last byte zero, so the value ends in a terminator even when it fills the
    // buffer.
    char data[1024] = {};
    DWORD size = sizeof(data) - 1, type = 0;
    LONG result = RegQueryValueExA(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) return "<missing>";
    // A value of another type is reported with its type number, so a failure shows what was found.
    if (type != REG_SZ) return "<type " + std::to_string(type) + ">";
    return data;
}

bool RawKeyExists(HKEY root, const std::string& key) {
    HKEY handle = nullptr;
    // The key is opened for reading only, so checking never creates it.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

// Deletes what a test wrote, without the code under test. Wide: a subkey
// with a name the narrow calls cannot give back would be enumerated forever.
bool RawDeleteTree(HKEY root, const devudo::WideString& key) {
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_ALL_ACCESS, &handle) == ERROR_SUCCESS) {
        wchar_t name[256];
        // Index 0 is always asked for because each deletion moves the rest down. The loop ends
        // when enumeration fails, meaning no subkeys are left, or when a child cannot be deleted.
        for (;;) {
            // The call overwrites the length with the name's length, so it is reset each round.
            // 256 characters hold the longest key name and its terminator.
            DWORD length = sizeof(name) / sizeof(name[0]);
            if (RegEnumKeyExW(handle, 0, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
            if (!RawDeleteTree(handle, devudo::WideString(name, length))) break;
        }
        RegCloseKey(handle);
    }
    // RegDeleteKeyW removes only a key without subkeys, which is why the children go first.
    return RegDeleteKeyW(root, key.c_str()) == ERROR_SUCCESS;
}
void RawDeleteTree(HKEY root, const std::string& key) { RawDeleteTree(root, Widen(key)); }

// The process id keeps parallel test runs in separate keys, for example "DevudoTest1234".
std::string Unique(const std::string& stem) { return stem + std::to_string(GetCurrentProcessId()); }

// ---- TRegistry ----

class ShellRegistry : public ::testing::Test {
protected:
    // The whole tree under base_ goes, whatever the test left there.
    void TearDown() override { RawDeleteTree(HKEY_CURRENT_USER, base_); }
    const std::string base_ = "Software\\Tarvelo\\" + Unique("DevudoTest");
};

TEST_F(ShellRegistry, WritesAndReadsBackStringsAndNumbers) {
    TRegistry registry;
    EXPECT_EQ(registry.RootKey(), HKEY_CURRENT_USER);
    // Creating the key also makes the missing "a" above "b".
    ASSERT_TRUE(registry.OpenKey(base_ + "\\a\\b", true));
    registry.WriteString("", "domyślna");
    registry.WriteString("tekst", "\"C:\\P\\app.exe\" \"%1\"");
    registry.WriteString("pusty", "");
    registry.WriteInteger("liczba", 42);
    // -7 cast to DWORD is stored as 0xFFFFFFF9 and comes back as that unsigned value.
    registry.WriteInteger("ujemna", static_cast<DWORD>(-7));
    EXPECT_EQ(registry.ReadString(""), "domyślna");
    EXPECT_EQ(registry.ReadString("tekst"), "\"C:\\P\\app.exe\" \"%1\"");
    EXPECT_EQ(registry.ReadString("pusty"), "");
    // An empty value and a missing one both read as ""; only ValueExists tells them apart.
    EXPECT_EQ(registry.ReadString("brak"), "");
    EXPECT_EQ(registry.ReadInteger("liczba"), 42u);
    EXPECT_EQ(registry.ReadInteger("ujemna"), 0xFFFFFFF9u);
    EXPECT_TRUE(registry.ValueExists("pusty"));
    EXPECT_FALSE(registry.ValueExists("brak"));
    // Reading the wrong type throws, and so does a missing integer, although a missing string only
    // gives "".
    EXPECT_THROW(registry.ReadString("liczba"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("tekst"), ERegistryException);
    EXPECT_THROW(registry.ReadInteger("brak"), ERegistryException);
    registry.CloseKey();
    EXPECT_EQ(RawString(HKEY_CURRENT_USER, base_ + "\\a\\b"), "domyślna");
    EXPECT_EQ(RawString(HKEY_CURRENT_USER, base_ + "\\a\\b", "tekst"), "\"C:\\P\\app.exe\" \"%1\"");
}

TEST_F(ShellRegistry, ReplacesAValueOfTheSameName) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(base_, true));
    registry.WriteString("v", "pierwsza");
    registry.WriteString("v", "druga");
    registry.CloseKey();
    EXPECT_EQ(RawString(HKEY_CURRENT_USER, base_, "v"), "druga");
}

TEST_F(ShellRegistry, LeadingBackslashIsIgnored) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey("\\" + base_, true));
    registry.WriteString("v", "x");
    registry.CloseKey();
    EXPECT_EQ(RawString(HKEY_CURRENT_USER, base_, "v"), "x");
    // KeyExists ignores the leading backslash too.
    EXPECT_TRUE(registry.KeyExists("\\" + base_));
}

TEST_F(ShellRegistry, OpeningWithoutCreatingLeavesAMissingKeyMissing) {
    TRegistry registry;
    EXPECT_FALSE(registry.OpenKey(base_ + "\\brak", false));
    // A failed open leaves no current key.
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, base_ + "\\brak"));
    EXPECT_FALSE(registry.KeyExists(base_ + "\\brak"));
}

TEST_F(ShellRegistry, WriteWithoutAnOpenKeyThrowsNamingTheValueAndTheKey) {
    TRegistry registry;
    registry.OpenKey(base_ + "\\brak", false);
    try {
        registry.WriteString("nazwa", "x");
        FAIL() << "no exception";
    } catch (const ERegistryException& e) {
        const std::string message = e.what();
        // The value name appears in „ ” quotes and the key under the root's full name. The error
        // code is the one from the failed open.
        EXPECT_NE(message.find("„nazwa”"), std::string::npos) << message;
        EXPECT_NE(message.find("HKEY_CURRENT_USER\\" + base_ + "\\brak"), std::string::npos) << message;
        EXPECT_EQ(e.ErrorCode(), ERROR_FILE_NOT_FOUND);
    }
    TRegistry fresh;
    // A registry that never opened a key throws as well.
    EXPECT_THROW(fresh.WriteInteger("", 1), ERegistryException);
}

TEST_F(ShellRegistry, KeyThatCannotBeCreatedMakesTheWriteFail) {
    // A key name beyond the registry's 255 characters cannot be made.
    TRegistry registry;
    // The 300-character name is over the 255-character limit, so opening with create fails.
    EXPECT_FALSE(registry.OpenKey(base_ + "\\" + std::string(300, 'k'), true));
    EXPECT_THROW(registry.WriteString("", "x"), ERegistryException);
}

TEST_F(ShellRegistry, DeleteKeyRemovesTheWholeTreeButNeverTheRoot) {
    TRegistry registry;
    // Each key stores its own path as the value "n". The nested keys show the delete reaching
    // every level.
    for (const char* key : {"\\x", "\\x\\y", "\\x\\y\\z", "\\x\\w", "\\v"}) {
        ASSERT_TRUE(registry.OpenKey(base_ + key, true));
        registry.WriteString("n", key);
    }
    EXPECT_TRUE(registry.DeleteKey(base_ + "\\x"));
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, base_ + "\\x"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, base_ + "\\v"));
    // After a delete there is no current key.
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.DeleteKey(base_ + "\\x"));
    // An empty path and a bare backslash are refused, so the root and everything under it stay.
    EXPECT_FALSE(registry.DeleteKey(""));
    EXPECT_FALSE(registry.DeleteKey("\\"));
    EXPECT_TRUE(RawKeyExists(HKEY_CURRENT_USER, "Software"));
}

TEST_F(ShellRegistry, EmptyPathOpensTheRootItself) {
    // Any open key can serve as the root; an empty path then names that key.
    HKEY base = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, base_.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &base, nullptr),
              ERROR_SUCCESS);
    {
        // The registry sits on an already open key, which is closed only after the registry leaves
        // its block.
        TRegistry registry(base);
        EXPECT_TRUE(registry.OpenKey("", false));
        EXPECT_TRUE(registry.HasCurrentKey());
        registry.WriteString("w", "korzeń");
    }
    RegCloseKey(base);
    EXPECT_EQ(RawString(HKEY_CURRENT_USER, base_, "w"), "korzeń");
}

TEST_F(ShellRegistry, RootChangeClosesTheKeyInForce) {
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(base_, true));
    // Changing the root drops the current key. base_ exists only under HKEY_CURRENT_USER, so it is
    // not found under the new root.
    registry.SetRootKey(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(registry.RootKey(), HKEY_LOCAL_MACHINE);
    EXPECT_FALSE(registry.HasCurrentKey());
    EXPECT_FALSE(registry.KeyExists(base_));
    EXPECT_EQ(RootKeyName(HKEY_CLASSES_ROOT), "HKEY_CLASSES_ROOT");
    EXPECT_EQ(RootKeyName(HKEY_CURRENT_CONFIG), "HKEY_CURRENT_CONFIG");
}

// ---- TRegistry and the machine's code page ----

// A value exactly as the registry holds it, read without the code under test.
devudo::WideString RawWideValue(HKEY root, const devudo::WideString& key, const devudo::WideString& name, DWORD& type) {
    HKEY handle = nullptr;
    type = REG_NONE;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return L"<missing>";
    wchar_t data[256] = {};
    // Room is left for one wide zero after the data.
    DWORD size = sizeof(data) - sizeof(wchar_t);
    const LONG result = RegQueryValueExW(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
    RegCloseKey(handle);
    if (result != ERROR_SUCCESS) return L"<missing>";
    // size counts bytes, so it is divided by the character size. The stored terminator is kept.
    return devudo::WideString(data, size / sizeof(wchar_t));
}

void RawWriteWide(HKEY root, const devudo::WideString& key, const devudo::WideString& name, const devudo::WideString& value) {
    HKEY handle = nullptr;
    ASSERT_EQ(RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr),
              ERROR_SUCCESS);
    // The size counts the terminator, as REG_SZ data holds it.
    RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}


TEST_F(ShellRegistry, PolishTextsGoInAsUtf16AndComeBackTheSame) {
    // The key, the value's name and the text all carry the letters a machine
    // of another code page would garble.
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(base_ + "\\Źródła", true));
    registry.WriteString("Ścieżka", "C:\\Program Files\\Zażółć gęślą jaźń");
    EXPECT_EQ(registry.ReadString("Ścieżka"), "C:\\Program Files\\Zażółć gęślą jaźń");
    registry.CloseKey();

    DWORD type = REG_NONE;
    const devudo::WideString stored = RawWideValue(HKEY_CURRENT_USER, Widen(base_) + L"\\Źródła", L"Ścieżka", type);
    // The raw read shows a REG_SZ value, read back with the wide call.
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // Stored with its terminating zero.
    EXPECT_EQ(stored, devudo::WideString(L"C:\\Program Files\\Zażółć gęślą jaźń") + L'\0');
}

TEST_F(ShellRegistry, AValueWithoutAWindows1250FormIsRefusedNotReadWithQuestionMarks) {
    // The value goes in with the wide call, so the code under test cannot have shaped it.
    RawWriteWide(HKEY_CURRENT_USER, Widen(base_), L"folder", L"C:\\Users\\Иван");
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(base_, false));
    try {
        const std::string read = registry.ReadString("folder");
        FAIL() << "read as " << read;
    } catch (const EUnrepresentableText& e) {
        // The exception carries the text as it would have come out, each Cyrillic letter as "?".
        EXPECT_EQ(e.Text(), "C:\\Users\\????");
    }
}

TEST_F(ShellRegistry, DeleteKeyRemovesSubkeysNamedInAnyScript) {
    // These subkeys are named in Cyrillic, Turkish and Polish letters, and one level is nested, so
    // DeleteKey has to walk them by their wide names.
    RawWriteWide(HKEY_CURRENT_USER, Widen(base_) + L"\\Иван\\Ölçü", L"", L"x");
    RawWriteWide(HKEY_CURRENT_USER, Widen(base_) + L"\\Łódź", L"", L"y");
    TRegistry registry;
    EXPECT_TRUE(registry.DeleteKey(base_));
    EXPECT_FALSE(RawKeyExists(HKEY_CURRENT_USER, base_));
}

// ---- file types ----

TEST(ShellFileTypeKey, IsTheExtensionWithoutDotsAndAutoFile) {
    // Dots are dropped and "_auto_file" is appended; a leading dot makes no difference.
    EXPECT_EQ(FileTypeKeyName(".lc"), "lc_auto_file");
    EXPECT_EQ(FileTypeKeyName(".tar.gz"), "targz_auto_file");
    EXPECT_EQ(FileTypeKeyName("lc"), "lc_auto_file");
}

class ShellFileTypes : public ::testing::Test {
protected:
    void TearDown() override {
        // Both the extension key and the type key are removed from the classes root.
        RawDeleteTree(HKEY_CLASSES_ROOT, extension_);
        RawDeleteTree(HKEY_CLASSES_ROOT, typeKey_);
    }
    const std::string extension_ = "." + Unique("dvt");
    const std::string typeKey_ = FileTypeKeyName(extension_);
    const std::string program_ = "C:\\Program Files\\Tarvelo Devudo\\devudo.exe";
};

TEST_F(ShellFileTypes, RegisteringWritesTheFiveDefaultValuesExactly) {
    // Five default values are written: extension to type key, type key to description, the icon,
    // "open" under shell, and the command quoting the program and "%1".
    RegisterFileType(extension_, program_, "Plik definicji dla programu Tarvelo Devudo");
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, extension_), typeKey_);
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, typeKey_), "Plik definicji dla programu Tarvelo Devudo");
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, typeKey_ + "\\DefaultIcon"), "\"" + program_ + "\",0\"");
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, typeKey_ + "\\shell"), "open");
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, typeKey_ + "\\shell\\open\\command"), "\"" + program_ + "\" \"%1\"");
}

TEST_F(ShellFileTypes, EmptyDescriptionNamesTheExtension) {
    RegisterFileType(extension_, program_, "");
    EXPECT_EQ(RawString(HKEY_CLASSES_ROOT, typeKey_), extension_ + " file");
}

TEST_F(ShellFileTypes, AssociatedProgramGivesBackExactlyTheRegisteredPath) {
    // Each registration overwrites the one before, and the path comes back unchanged each time.
    for (const std::string& program : {program_, std::string("C:\\a.exe"), std::string("x")}) {
        RegisterFileType(extension_, program, "");
        EXPECT_EQ(AssociatedProgram(extension_), program);
    }
}

TEST_F(ShellFileTypes, AssociatedProgramOfAnUnregisteredExtensionIsEmpty) {
    EXPECT_EQ(AssociatedProgram(extension_), "");
    // The lookup must leave no key behind.
    EXPECT_FALSE(RawKeyExists(HKEY_CLASSES_ROOT, typeKey_)) << "looking up must not create the key";
}

TEST_F(ShellFileTypes, AssociatedProgramOfATooShortCommandIsEmpty) {
    const struct {
        const char* command;
        const char* program;
    } cases[] = {{"", ""}, {"abcdef", ""}, {"abcdefg", ""}, {"\"p\" \"%1\"", "p"}, {"xprogram\" \"%1\"", "program"}};
    for (const auto& c : cases) {
        // The command is written directly under the classes root, replacing the previous row's
        // value.
        TRegistry registry(HKEY_CLASSES_ROOT);
        ASSERT_TRUE(registry.OpenKey(typeKey_ + "\\shell\\open\\command", true));
        registry.WriteString("", c.command);
        registry.CloseKey();
        EXPECT_EQ(AssociatedProgram(extension_), c.program) << c.command;
    }
}

TEST_F(ShellFileTypes, KeyThatCannotBeMadeRaisesTheRegistryErrorAndStopsTheWrites) {
    // A 300-character extension makes a key name over the limit, so the first write throws and the
    // type key is never made.
    const std::string tooLong = "." + std::string(300, 'e');
    EXPECT_THROW(RegisterFileType(tooLong, program_, ""), ERegistryException);
    EXPECT_FALSE(RawKeyExists(HKEY_CLASSES_ROOT, FileTypeKeyName(tooLong)));
}

}  // namespace
}  // namespace devudo::test
