// The uninstaller page: the record box, which the uninstall run rewrites line
// by line into its log, and the two buttons.
#include <windows.h>

#include <vector>

#include "app/ui/Application.h"
#include "app/uninstaller/UninstallRun.h"
#include "app/Unit1.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "dialogs/mojeDialog.h"

namespace devudo {

namespace {

// The record box as the uninstall run sees it. The lines are those of the
// record text (cut at CR LF; a final line break makes no empty last line); the
// box shows each on a line of its own, since it does not wrap.
class TRecordBoxUi : public IUninstallUi {
public:
    explicit TRecordBoxUi(TForm1& form) : form_(form), lines_(SplitRecordText(GetControlText(form.MemoOdinst))) {
        // Marked lines are longer: the box must not stop at its default limit.
        SendMessageA(form_.MemoOdinst, EM_SETLIMITTEXT, 0, 0);
    }

    bool Confirm(const std::string& question) override { return devudo::Confirm(question); }
    int LineCount() override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) override { return lines_.at(static_cast<size_t>(index)); }

    void ReplaceLine(int index, const std::string& text) override {
        std::string& line = lines_.at(static_cast<size_t>(index));
        HWND box = form_.MemoOdinst;
        const LRESULT start = SendMessageA(box, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
        SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + line.size()));
        SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
        line = text;
        // The box would stay scrolled to the end of the longest line written;
        // every line is read from its beginning.
        SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
        SendMessageA(box, WM_HSCROLL, SB_LEFT, 0);
    }

    int AppendLine(const std::string& text) override {
        HWND box = form_.MemoOdinst;
        const LRESULT end = GetWindowTextLengthA(box);
        // The record text ends with a line break; a box that does not gets one
        // first, so the new line stands on its own.
        const std::string all = GetControlText(box);
        const bool broken = all.empty() || (all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") == 0);
        const std::string added = (broken ? "" : "\r\n") + text + "\r\n";
        SendMessageA(box, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
        SendMessageA(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(added.c_str()));
        lines_.push_back(text);
        return static_cast<int>(lines_.size()) - 1;
    }

    void ShowLine(int index) override { form_.ShowRecordLine(index); }

    void RunFinished() override {
        EnableWindow(form_.BOdinst, FALSE);
        SetControlText(form_.Button2, "Zamknij");
    }

private:
    TForm1& form_;
    std::vector<std::string> lines_;
};

}  // namespace

void TForm1::BOdinstClick() {
    // Messages are served while the run works: a second click must not start
    // a second run.
    if (Mode() != TProgramMode::Uninstaller || uninstallRunning_ || !IsWindowEnabled(BOdinst)) return;
    uninstallRunning_ = true;
    try {
        TRecordBoxUi ui(*this);
        ExecuteUninstall(GetControlText(ETytul), ui);
    } catch (...) {
        uninstallRunning_ = false;
        throw;
    }
    uninstallRunning_ = false;
}

void TForm1::Button2Click() {
    // During a run the window stays: the run cannot be stopped half-way.
    if (uninstallRunning_) return;
    PostMessageA(Handle(), WM_CLOSE, 0, 0);
}

void TForm1::ShowRecordLine(int line) {
    const LRESULT lines = SendMessageA(MemoOdinst, EM_GETLINECOUNT, 0, 0);
    SendMessageA(MemoOdinst, EM_LINESCROLL, 0, -lines);
    SendMessageA(MemoOdinst, EM_LINESCROLL, 0, line);
    Application().ProcessMessages();
}

}  // namespace devudo
