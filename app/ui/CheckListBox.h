#pragma once
// A list of texts, each with a check mark, whose entries can be dragged onto
// one another. The entries live in a system list box (owner-drawn, the mark
// kept as the entry's item data), hosted by a small frame window that draws
// them; the list box itself is the control the rest of the program and the
// tests address.
//
// Mouse: a click on an entry selects it, a click on its box toggles the mark;
// a press on an entry followed by a move of a few pixels starts a drag, and
// releasing it reports the entry under the pointer (-1 when none) as the drop
// target. A double click outside the box is reported; on the box it toggles
// the mark as a click does. Keyboard: the space bar toggles the mark of the
// selected entry; every released key is reported.
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include "shell/WideText.h"

#include "app/ui/ControlHook.h"
#include "app/ui/Controls.h"
#include "app/ui/Window.h"

namespace devudo {

class TCheckListBox : public TWindow {
public:
    TCheckListBox(HWND parent, int frameId, int listId, ControlPlace place, HFONT font);
    ~TCheckListBox() override;

    HWND List() const { return list_; }

    int Count() const;
    std::string Text(int index) const;
    bool Checked(int index) const;
    void SetChecked(int index, bool checked);
    void Add(const std::string& text, bool checked);
    // Puts another text on the entry; its place and mark stay.
    void SetText(int index, const std::string& text);
    void Delete(int index);
    void Clear();
    // Swaps two entries, each with its text and mark.
    void Exchange(int a, int b);
    // The selected entry, -1 when none.
    int Selected() const;
    void Select(int index);
    // The entry at a point of the list box's client area, -1 when none.
    int EntryAt(POINT point) const;

    std::function<void()> OnDblClick;
    std::function<void(WORD key)> OnKeyUp;
    std::function<void(int target)> OnDragDrop;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // An entry's text as the list holds it.
    WideString EntryText(int index) const;
    bool HandleListMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    void DrawEntry(const DRAWITEMSTRUCT& item);
    void Toggle(int index);
    void EndDrag();

    HWND list_ = nullptr;
    HFONT font_;
    int entryHeight_ = 16;
    std::unique_ptr<TControlHook> hook_;
    // A press on an entry that may become a drag.
    bool pressed_ = false;
    bool dragging_ = false;
    POINT pressPoint_ = {0, 0};
};

}  // namespace devudo
