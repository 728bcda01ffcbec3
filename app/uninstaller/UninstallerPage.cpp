// The uninstaller page: its controls, the record box's side of the uninstall
// run, and the two buttons.
#include "app/uninstaller/UninstallerPage.h"

#include <algorithm>
#include <vector>

#include "app/ControlIds.h"
#include "app/core/run/FileHolders.h"
#include "app/core/run/RunLog.h"
#include "app/core/run/RunOutcome.h"
#include "app/ui/Application.h"
#include "app/uninstaller/UninstallRun.h"
#include "app/core/uninstaller/UninstallRecord.h"
#include "dialogs/mojeDialog.h"
#include "shell/WideText.h"

namespace devudo {

namespace {

}  // namespace

// The lines are those of the record text (cut at CR LF; a final line break
// makes no empty last line); the box shows each on a line of its own, since
// it does not wrap.
class TUninstallerPage::TRecordBoxUi : public IUninstallUi {
public:
    explicit TRecordBoxUi(TUninstallerPage& page)
        : page_(page), lines_(SplitRecordText(GetControlText(page.MemoOdinst))) {
        // Marked lines are longer: the box must not stop at its default limit.
        SendMessageW(page_.MemoOdinst, EM_SETLIMITTEXT, 0, 0);
        for (const std::string& line : lines_) widths_.push_back(TextWidthIn(page_.MemoOdinst, line));
    }

    bool Confirm(const std::string& question) override { return devudo::Confirm(question); }
    // Stopped, the run has changed nothing: "Odinstaluj" starts it again.
    THeldFilesAnswer FilesHeld(const std::vector<std::string>& programs) override {
        const int answer = ShowMessageDialog(HeldFilesQuestion(kFilesToRemoveHeld, programs), MessageKind::warning,
                                             {ButtonKind::Retry, ButtonKind::Cancel}, 0);
        return answer == mrRetry ? THeldFilesAnswer::Retry : THeldFilesAnswer::Stop;
    }
    int LineCount() override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) override { return lines_.at(static_cast<size_t>(index)); }

    void ReplaceLine(int index, const std::string& text) override {
        std::string& line = lines_.at(static_cast<size_t>(index));
        HWND box = page_.MemoOdinst;
        const LRESULT start = SendMessageW(box, EM_LINEINDEX, static_cast<WPARAM>(index), 0);
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start + line.size()));
        SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Widen(text).c_str()));
        line = text;
        // The box would stay scrolled to the end of the longest line written;
        // every line is read from its beginning.
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
        SendMessageW(box, WM_HSCROLL, SB_LEFT, 0);
        Measure(index);
    }

    int AppendLine(const std::string& text) override {
        HWND box = page_.MemoOdinst;
        const LRESULT end = GetWindowTextLengthW(box);
        // The record text ends with a line break; a box that does not gets one
        // first, so the new line stands on its own.
        const std::string all = GetControlText(box);
        const bool broken = all.empty() || (all.size() >= 2 && all.compare(all.size() - 2, 2, "\r\n") == 0);
        const std::string added = (broken ? "" : "\r\n") + text + "\r\n";
        SendMessageW(box, EM_SETSEL, static_cast<WPARAM>(end), static_cast<LPARAM>(end));
        SendMessageW(box, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(Widen(added).c_str()));
        lines_.push_back(text);
        widths_.push_back(0);
        Measure(static_cast<int>(lines_.size()) - 1);
        return static_cast<int>(lines_.size()) - 1;
    }

    void ShowLine(int index) override { page_.ShowRecordLine(index); }
    void Pause(unsigned milliseconds) override { Application().ProcessMessagesFor(milliseconds); }
    // Each step's line goes into the run's log file as the step ends.
    void StepFinished(int index, TStepOutcome outcome) override {
        outcome_.Count(outcome);
        ProcessRunLog().Line(Line(index));
    }
    // The run went to its end, as the program's exit code.
    int CompletedExitCode() {
        outcome_.End(TRunEnd::Completed);
        return outcome_.ExitCode();
    }

    void RunFinished() override {
        // The log ends as the installer's does, in the box and in the log file.
        ShowLine(AppendLine(kRunClosingLine));
        ProcessRunLog().Line(kRunClosingLine);
        EnableWindow(page_.BOdinst, FALSE);
        SetControlText(page_.Button2, "Zamknij");
    }

private:
    // The line's width in the box, and the horizontal bar for the widest.
    void Measure(int index) {
        widths_.at(static_cast<size_t>(index)) = TextWidthIn(page_.MemoOdinst, Line(index));
        FitHorizontalScrollBar(page_.MemoOdinst, *std::max_element(widths_.begin(), widths_.end()));
    }

    TUninstallerPage& page_;
    std::vector<std::string> lines_;
    std::vector<int> widths_;
    TRunOutcome outcome_;
};

TUninstallerPage::TUninstallerPage(TPageFrame& frame) : frame_(frame) {
    PanelDeinst = frame_.CreatePage(IDC_PANELDEINST);
    HWND page = PanelDeinst->Handle();
    HFONT font = frame_.FormFont();
    Label11 = CreateLabel(page, IDC_LABEL11, "Proces deinstalacji:", 12, 8, font);
    MemoOdinst = CreateLogBox(page, IDC_MEMOODINST, {12, 28, 489, 133}, font, true);
    BOdinst = CreateButton(page, IDC_BODINST, "Odinstaluj", TPageFrame::kMainButton, font);
    Button2 = CreateButton(page, IDC_BUTTON2, "Anuluj", TPageFrame::kRightButton, font);
    frame_.OnClick(BOdinst, this, &TUninstallerPage::StartUninstall);
    frame_.OnClick(Button2, this, &TUninstallerPage::CloseWindow);
}

void TUninstallerPage::StartUninstaller(const TUninstallerPackage& head) {
    started_ = true;
    title_ = head.Title;
    PanelDeinst->BringToFront();
    frame_.SetBannerTitle(head.Title);
    Application().SetTitle("Deinstal " + head.Title);
    SetControlText(frame_.Handle(), "Deinstalacja programu");
    SetControlText(MemoOdinst, head.Record);
    int widest = 0;
    for (const std::string& line : SplitRecordText(head.Record)) widest = std::max(widest, TextWidthIn(MemoOdinst, line));
    FitHorizontalScrollBar(MemoOdinst, widest);
}

void TUninstallerPage::StartUninstall() {
    // Messages are served while the run works: a second click must not start
    // a second run.
    if (!started_ || uninstallRunning_ || !IsWindowEnabled(BOdinst)) return;
    uninstallRunning_ = true;
    try {
        TRecordBoxUi ui(*this);
        if (ExecuteUninstall(title_, ui)) exitCode_ = ui.CompletedExitCode();
    } catch (...) {
        uninstallRunning_ = false;
        throw;
    }
    uninstallRunning_ = false;
}

void TUninstallerPage::CloseWindow() {
    // During a run the window stays: the run cannot be stopped half-way.
    if (uninstallRunning_) return;
    frame_.Close();
}

void TUninstallerPage::ShowRecordLine(int line) {
    // The caret at the line's start: the box scrolls only as far as it must,
    // so the lines worked on just before stay in view above it.
    const LRESULT start = SendMessageW(MemoOdinst, EM_LINEINDEX, static_cast<WPARAM>(line), 0);
    SendMessageW(MemoOdinst, EM_SETSEL, static_cast<WPARAM>(start), static_cast<LPARAM>(start));
    SendMessageW(MemoOdinst, EM_SCROLLCARET, 0, 0);
    Application().ProcessMessages();
}

}  // namespace devudo
