// The test support speaks Windows-1250 like the program and reaches Windows
// through the wide functions: what it writes and reads is checked here against
// UTF-16 spelled out, so that at code page 1252 a support going through the
// machine's code page (where "ż" is "¿") fails instead of agreeing with itself.
#include <gtest/gtest.h>

#include <windows.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <string>
#include <vector>

#include "shell/WideText.h"
#include "shell/WinHandles.h"
#include "support/InstallTestSupport.h"
#include "support/ShellTestSupport.h"
#include "support/TestFiles.h"
#include "support/WinTestSupport.h"

namespace devudo::test {
namespace {

// The source is compiled to Windows-1250; the UTF-16 forms are spelled out.
const std::string kTurtle = "Żółw ąćęłńóśźż";
const devudo::WideString kTurtleWide = L"\u017B\u00F3\u0142w \u0105\u0107\u0119\u0142\u0144\u00F3\u015B\u017A\u017C";

// A window of this thread, destroyed when the object goes.
struct OwnWindow {
    HWND handle;
    ~OwnWindow() {
        if (handle != nullptr) DestroyWindow(handle);
    }
};

TEST(SupportTexts, WindowTextsAreReadAsWindows1250WhateverTheCodePage) {
    const OwnWindow edit{CreateWindowExW(0, L"EDIT", kTurtleWide.c_str(), WS_POPUP, 0, 0, 200, 20, nullptr, nullptr,
                                         nullptr, nullptr)};
    ASSERT_NE(edit.handle, nullptr);
    EXPECT_EQ(WindowText(edit.handle), kTurtle);
    EXPECT_EQ(ControlText(edit.handle), kTurtle);
}

TEST(SupportTexts, RegistryValuesAreWrittenAndReadAsUtf16) {
    const std::string key = "Software\\" + UniqueWord("Devudo Łąka");
    SetRegString(HKEY_CURRENT_USER, key, "Ścieżka", kTurtle);
    UniqueRegKey opened;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Widen(key).c_str(), 0, KEY_READ, opened.Receive()), ERROR_SUCCESS);
    wchar_t value[64] = {};
    DWORD size = sizeof(value);
    EXPECT_EQ(RegQueryValueExW(opened.Get(), L"\u015Acie\u017Cka", nullptr, nullptr, reinterpret_cast<BYTE*>(value),
                               &size),
              ERROR_SUCCESS);
    EXPECT_EQ(devudo::WideString(value), kTurtleWide);
    EXPECT_EQ(RegString(HKEY_CURRENT_USER, key, "Ścieżka"), kTurtle);
    opened.Reset();
    DeleteRegTree(HKEY_CURRENT_USER, key);
    EXPECT_FALSE(RegKeyExists(HKEY_CURRENT_USER, key));
}

TEST(SupportTexts, FileNamesAreMadeListedAndRemovedByTheirUtf16Names) {
    std::string folder;
    {
        ScratchDir dir;
        folder = dir.Path();
        WriteTextFile(dir.File(kTurtle + ".txt"), "skorupa");
        MakeFolder(dir.File("Gęśla"));
        WIN32_FIND_DATAW found;
        UniqueFindHandle search(FindFirstFileW(Widen(dir.File("*.txt")).c_str(), &found));
        ASSERT_TRUE(search);
        EXPECT_EQ(devudo::WideString(found.cFileName), kTurtleWide + L".txt");
        EXPECT_TRUE(IsFolder(dir.File("Gęśla")));
        EXPECT_EQ(EntriesOf(dir.Path()), (std::vector<std::string>{"Gęśla", kTurtle + ".txt"}));
        EXPECT_EQ(ReadTextFile(dir.File(kTurtle + ".txt")), "skorupa");
        EXPECT_EQ(ReadAll(dir.File(kTurtle + ".txt")), "skorupa");
        // A name of no Windows-1250 form goes with the folder all the same.
        UniqueHandle cyrillic(CreateFileW((Widen(dir.Path()) + L"\u0436\u0443\u043A.txt").c_str(), GENERIC_WRITE, 0,
                                          nullptr, CREATE_ALWAYS, 0, nullptr));
        EXPECT_NE(cyrillic.Get(), INVALID_HANDLE_VALUE);
    }
    EXPECT_FALSE(IsFolder(folder)) << "the scratch folder and all in it are gone";
}

TEST(SupportTexts, LinksAreReadByTheirUtf16Names) {
    ScratchDir dir;
    const std::string target = dir.File(kTurtle + ".txt");
    WriteTextFile(target, "cel");
    ComInitialization com;
    ComPtr<IShellLinkW> link;
    ASSERT_TRUE(SUCCEEDED(
        CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW, link.ReceiveVoid())));
    const devudo::WideString wideTarget = Widen(dir.Path()) + kTurtleWide + L".txt";
    link->SetPath(wideTarget.c_str());
    link->SetWorkingDirectory(Widen(dir.Path().substr(0, dir.Path().size() - 1)).c_str());
    ComPtr<IPersistFile> file;
    ASSERT_TRUE(SUCCEEDED(link->QueryInterface(IID_IPersistFile, file.ReceiveVoid())));
    ASSERT_TRUE(SUCCEEDED(file->Save((Widen(dir.Path()) + L"Skr\u00F3t \u017B\u00F3\u0142w.lnk").c_str(), TRUE)));

    const LinkTarget read = ReadLinkTarget(dir.File("Skrót Żółw.lnk"));
    EXPECT_TRUE(read.loaded);
    EXPECT_EQ(read.path, target);
    EXPECT_EQ(read.workingFolder, dir.Path().substr(0, dir.Path().size() - 1));
}

}  // namespace
}  // namespace devudo::test
