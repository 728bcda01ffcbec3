#pragma once
// Support for the Windows tests: the built program's path, starting it as a
// process, finding its windows, pumping messages and saving screenshots.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "shell/WideText.h"

namespace devudo::test {

// Paths handed over by the build are host paths; under Wine they are on drive Z:.
std::string HostPathToWindows(const std::string& hostPath);
// The built devudo.exe.
std::string ProgramPath();
// A folder for screenshots and other artefacts a person may look at.
std::string ArtifactsDir();

// A started process; ended (killed) when the object goes unless it has exited.
class ChildProcess {
public:
    ChildProcess(const std::string& exePath, const std::string& arguments);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    DWORD Id() const { return info_.dwProcessId; }
    HANDLE Handle() const { return info_.hProcess; }
    // Waits for the exit; returns the exit code, or STILL_ACTIVE on timeout.
    DWORD WaitForExit(DWORD milliseconds);

private:
    PROCESS_INFORMATION info_ = {};
};

// Runs a command line without a window and returns what it wrote to its
// output and error streams; exitCode gets its exit code (255 when it could not
// start, STILL_ACTIVE when it did not end within the time).
std::string RunCaptured(const std::string& commandLine, DWORD& exitCode, DWORD milliseconds = 60000);
// The same for a command line given in UTF-16 (names Windows-1250 has no form for).
std::string RunCaptured(devudo::WideString commandLine, DWORD& exitCode, DWORD milliseconds = 60000);
// A path in double quotes, as a command line takes one with blanks.
inline std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

// A visible top-level window of the process with the class name that passes
// the test (any such window without one); nullptr when there is none.
HWND FindTopWindow(DWORD processId, const std::string& className, const std::function<bool(HWND)>& test = {});
// Waits until such a window appears; nullptr on timeout.
HWND WaitForTopWindow(DWORD processId, const std::string& className, DWORD milliseconds,
                      const std::function<bool(HWND)>& test = {});
// Polls condition, pumping this thread's messages, until it holds or time runs out.
bool WaitUntil(const std::function<bool()>& condition, DWORD milliseconds);
void PumpMessages();
std::string WindowText(HWND window);
// The text of the taskbar entry that stands for a top-level window, by the
// shell's rule: the first window up its owner chain that is unowned, visible
// and no tool window; empty when there is none.
std::string TaskbarEntryText(HWND window);
// The screen's pixels in the area, top row first, each as 0x00RRGGBB.
std::vector<DWORD> ScreenPixels(const RECT& area);
// Saves the screen area of the window as a BMP file in the artefacts folder.
void SaveScreenshot(HWND window, const std::string& name);

// A copy of the built program at path, with bytes appended as its package
// (nothing appended when bytes is empty).
void MakeProgramCopy(const std::string& path, const std::string& packageBytes);
// The control with this identifier anywhere below the window.
HWND FindControl(HWND window, int id);
// Text of a control, also of another process (WM_GETTEXT is marshalled).
std::string ControlText(HWND control);
bool ControlChecked(HWND control);
// Of the given child windows of parent, the one in front (first in z-order).
int FrontChildId(HWND parent, std::initializer_list<int> ids);
// A 24-bit Windows bitmap file of one colour.
std::string SolidBitmap(int width, int height, COLORREF color);

}  // namespace devudo::test
