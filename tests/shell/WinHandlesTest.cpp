// Owners that do more than close one handle: a selection into a device context
// that puts the replaced object back, a lock on a global block that is undone,
// and a console attachment that gives up only what it attached.
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>

#include "shell/WinHandles.h"

namespace devudo::test {
namespace {

struct SelectionCase {
    const char* name;
    UINT kind;  // OBJ_FONT, OBJ_BRUSH ...
    std::function<HGDIOBJ(HDC)> create;
};

void PrintTo(const SelectionCase& c, std::ostream* out) { *out << c.name; }
std::string SelectionCaseName(const ::testing::TestParamInfo<SelectionCase>& info) { return info.param.name; }

class SelectedObjectTest : public ::testing::TestWithParam<SelectionCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dc_.Valid());
        object_.Reset(GetParam().create(dc_.Get()));
        ASSERT_TRUE(object_.Valid());
        original_ = GetCurrentObject(dc_.Get(), GetParam().kind);
        ASSERT_NE(original_, nullptr);
        ASSERT_NE(original_, object_.Get());
    }
    HGDIOBJ Current() const { return GetCurrentObject(dc_.Get(), GetParam().kind); }

    UniqueMemoryDC dc_{CreateCompatibleDC(nullptr)};
    // Declared after the context: a test's selections end before it does.
    UniqueGdiObject object_;
    HGDIOBJ original_ = nullptr;
};

TEST_P(SelectedObjectTest, PutsTheReplacedObjectBackWhenItEnds) {
    {
        SelectedObject selected(dc_.Get(), object_.Get());
        EXPECT_EQ(Current(), object_.Get());
    }
    EXPECT_EQ(Current(), original_);
}

TEST_P(SelectedObjectTest, NestedSelectionsUnwindInTurn) {
    UniqueGdiObject second(GetParam().create(dc_.Get()));
    ASSERT_TRUE(second.Valid());
    {
        SelectedObject outer(dc_.Get(), object_.Get());
        {
            SelectedObject inner(dc_.Get(), second.Get());
            EXPECT_EQ(Current(), second.Get());
        }
        EXPECT_EQ(Current(), object_.Get());
    }
    EXPECT_EQ(Current(), original_);
}

// Only the owner a selection was moved to restores it; the emptied one must
// not put the old object back over a later selection.
TEST_P(SelectedObjectTest, AMovedSelectionIsRestoredOnceByItsNewOwner) {
    UniqueGdiObject later(GetParam().create(dc_.Get()));
    ASSERT_TRUE(later.Valid());
    HGDIOBJ replacedByLater = nullptr;
    {
        SelectedObject first(dc_.Get(), object_.Get());
        {
            SelectedObject moved(std::move(first));
            EXPECT_EQ(Current(), object_.Get());
        }
        EXPECT_EQ(Current(), original_);
        replacedByLater = SelectObject(dc_.Get(), later.Get());
    }
    EXPECT_EQ(Current(), later.Get());
    SelectObject(dc_.Get(), replacedByLater);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SelectedObjectTest,
    ::testing::Values(
        SelectionCase{"Font", OBJ_FONT,
                      [](HDC) -> HGDIOBJ {
                          return CreateFontA(-12, 0, 0, 0, FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                             DEFAULT_PITCH | FF_SWISS, "Tahoma");
                      }},
        SelectionCase{"Brush", OBJ_BRUSH, [](HDC) -> HGDIOBJ { return CreateSolidBrush(RGB(1, 2, 3)); }},
        SelectionCase{"Pen", OBJ_PEN, [](HDC) -> HGDIOBJ { return CreatePen(PS_SOLID, 2, RGB(4, 5, 6)); }},
        SelectionCase{"Bitmap", OBJ_BITMAP,
                      [](HDC dc) -> HGDIOBJ { return CreateCompatibleBitmap(dc, 8, 8); }}),
    SelectionCaseName);

UINT LockCount(HGLOBAL block) { return GlobalFlags(block) & GMEM_LOCKCOUNT; }

TEST(LockedGlobalTest, UnlocksTheBlockOnceWhenItsLastOwnerEnds) {
    UniqueGlobal block(GlobalAlloc(GMEM_MOVEABLE, 16));
    ASSERT_TRUE(block.Valid());
    ASSERT_EQ(LockCount(block.Get()), 0u);
    {
        LockedGlobal locked(block.Get());
        ASSERT_NE(locked.Data(), nullptr);
        EXPECT_EQ(LockCount(block.Get()), 1u);
        {
            LockedGlobal moved(std::move(locked));
            EXPECT_EQ(locked.Data(), nullptr);
            EXPECT_NE(moved.Data(), nullptr);
            EXPECT_EQ(LockCount(block.Get()), 1u);
        }
        EXPECT_EQ(LockCount(block.Get()), 0u) << "the new owner unlocks";
    }
    EXPECT_EQ(LockCount(block.Get()), 0u) << "the emptied owner unlocks nothing";
}

bool HasConsole() {
    UniqueHandle output(CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, 0, nullptr));
    return output.Valid();
}

// An attachment that could not be made must leave the process's own console
// alone; one that was made is given up when its owner ends.
TEST(ConsoleAttachmentTest, GivesUpOnlyAnAttachmentItMade) {
    FreeConsole();
    ASSERT_FALSE(HasConsole());
    ASSERT_TRUE(AllocConsole());
    {
        // Attaching fails while the process already has a console.
        ConsoleAttachment refused(ATTACH_PARENT_PROCESS);
        EXPECT_FALSE(refused.Attached());
    }
    EXPECT_TRUE(HasConsole()) << "the process's own console was given up";
    FreeConsole();

    // A console to attach to: a command interpreter's own, waiting for input.
    STARTUPINFOA startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info = {};
    char commandLine[] = "cmd.exe /k";
    ASSERT_TRUE(CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, CREATE_NEW_CONSOLE, nullptr, nullptr,
                               &startup, &info));
    UniqueHandle process(info.hProcess), thread(info.hThread);
    bool attached = false;
    {
        ConsoleAttachment attachment;
        for (int attempt = 0; attempt < 100 && !attachment.Attached(); ++attempt) {
            attachment = ConsoleAttachment(info.dwProcessId);
            if (!attachment.Attached()) Sleep(50);
        }
        attached = attachment.Attached();
        if (attached) {
            EXPECT_TRUE(HasConsole());
        }
    }
    TerminateProcess(process.Get(), 0);
    ASSERT_TRUE(attached) << "could not attach to the child's console";
    EXPECT_FALSE(HasConsole()) << "the attachment was kept";
}

}  // namespace
}  // namespace devudo::test
