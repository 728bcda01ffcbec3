#pragma once
// The registry grid: a value list editor of two columns, "Key" and
// "Name=Value", under a fixed title row. Each row holds one registry entry
// line; its key is the text before the first "=", its value the rest. A row
// keeps its line exactly as it was given until the user edits one of its
// cells; the line then becomes key + "=" + value.
//
// Editing, as the user does it:
//   click on a cell       makes it the current cell; a click on the current
//                         cell, a double click, F2, Enter or a typed character
//                         opens its editor (a typed character replaces the text)
//   in the editor         Enter keeps the text, Escape drops it, Tab keeps it
//                         and edits the other cell of the row, Up and Down keep
//                         it and move; leaving the editor keeps the text
//   arrows                move the current cell; Down on the last row adds a row
//   Insert                adds an empty row below the current one and edits its key
//   Ctrl+Delete           deletes the current row, without a question
// A row that was added and is left with both cells empty goes away again.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "app/ui/ControlHook.h"
#include "app/ui/Controls.h"
#include "app/ui/Window.h"
#include "app/core/designer/Definition.h"

namespace devudo {

class TValueListEditor : public TWindow {
public:
    // In design pixels (96 DPI); the grid draws them scaled to the screen's.
    static constexpr int kKeyColumnWidth = 263;
    static constexpr int kValueColumnWidth = 179;
    static constexpr int kRowHeight = 16;
    // Lines stay one pixel wide at any DPI.
    static constexpr int kGridLineWidth = 1;
    // The width of both columns with their lines, in the screen's pixels.
    static int ScaledGridWidth();

    TValueListEditor(HWND parent, int id, int editorId, ScreenPlace place, HFONT font);
    ~TValueListEditor() override;

    // The rows, an open editor's text included once it is kept.
    const std::vector<TRegistryRow>& Rows() const { return rows_; }
    void SetRows(std::vector<TRegistryRow> rows);
    void Clear();
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Column 0 is the key, column 1 the value (name=value).
    std::string Cell(int row, int column) const;

    void InsertRow(int at);
    void DeleteRow(int row);
    void SetCurrent(int row, int column);

    // Opens the editor on the current cell, with its text or the replacement.
    void BeginEdit(const std::string* replacement = nullptr);
    // Closes an open editor, keeping its text in the cell or dropping it.
    void EndEdit(bool keep);

    // A cell's area in client coordinates; empty when it is scrolled away.
    RECT CellRect(int row, int column) const;

protected:
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    int RowPitch() const { return rowHeight_ + kGridLineWidth; }
    int ColumnLeft(int column) const;
    int ColumnWidth(int column) const { return column == 0 ? keyColumnWidth_ : valueColumnWidth_; }
    int VisibleRows() const;
    bool HitTest(POINT point, int& row, int& column) const;
    void SetCell(int row, int column, const std::string& text);
    bool IsEmptyRow(int row) const;
    // Drops the row added last when the current cell has left it empty.
    void DropAbandonedNewRow();
    void EndEdit(bool keep, bool takeFocus);
    void ScrollTo(int topRow);
    void EnsureVisible(int row);
    void UpdateScrollBar();
    void KeyDown(WORD key);
    void Paint(HDC dc);
    bool HandleEditorMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

    HFONT font_;
    // Column widths and row height in the screen's pixels.
    int keyColumnWidth_;
    int valueColumnWidth_;
    int rowHeight_;
    HWND editor_ = nullptr;
    std::unique_ptr<TControlHook> editorHook_;
    std::vector<TRegistryRow> rows_;
    int currentRow_ = -1;
    int currentColumn_ = 0;
    int topRow_ = 0;
    int newRow_ = -1;  // the row the user added last, while it may still go away
    bool editing_ = false;
};

}  // namespace devudo
