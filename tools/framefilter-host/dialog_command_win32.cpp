// The property dialog as the system shows it. With --screenshot (any value: Windows builds do not
// write picture files) a watcher thread waits for the dialog to appear, reports its caption and
// controls, and presses its Cancel button, so a test can open and close it without a person.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>

#include "dialog_command.h"
#include "filter_chain.h"

namespace framefilter_host {

namespace {

struct Found {
  HWND dialog = nullptr;
};

BOOL CALLBACK findDialog(HWND window, LPARAM data) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  if (IsWindowVisible(window) && std::wstring(className) == L"#32770") {
    reinterpret_cast<Found*>(data)->dialog = window;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK countControl(HWND, LPARAM data) {
  ++*reinterpret_cast<int*>(data);
  return TRUE;
}

std::string narrow(const wchar_t* text) {
  int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes > 0 ? bytes - 1 : 0), '\0');
  if (bytes > 1) WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), bytes, nullptr, nullptr);
  return out;
}

// Waits up to 20 s for a dialog of `thread`, reports it and cancels it.
void closeWhenShown(DWORD thread, std::atomic<bool>& done) {
  for (int i = 0; i < 2000 && !done; ++i) {
    Found found;
    EnumThreadWindows(thread, findDialog, reinterpret_cast<LPARAM>(&found));
    if (found.dialog) {
      wchar_t caption[128] = {};
      GetWindowTextW(found.dialog, caption, 128);
      int controls = 0;
      EnumChildWindows(found.dialog, countControl, reinterpret_cast<LPARAM>(&controls));
      std::printf("shown: \"%s\" with %d controls\n", narrow(caption).c_str(), controls);
      std::fflush(stdout);
      PostMessageW(found.dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      return;
    }
    Sleep(10);
  }
}

}  // namespace

int runDialogCommand(GrabLib::FilterModule& module, const std::string& filterName, const DialogOptions& options, int,
                     char**) {
  FrameFilter* filter = module.factory().createFilter(toUtf16(filterName).c_str());
  if (!filter) {
    std::fprintf(stderr, "The module has no filter \"%s\"\n", filterName.c_str());
    return 1;
  }
  void* view = nullptr;
  filter->QueryInterface(IID_IParameterCtrl, &view);
  auto* params = static_cast<GrabLib::IParameterCtrl*>(view);
  std::atomic<bool> done{false};
  std::thread watcher;
  if (!options.screenshot.empty()) watcher = std::thread(closeWhenShown, GetCurrentThreadId(), std::ref(done));
  bool shown = params->hasDialog() && params->showDialog(nullptr);
  done = true;
  if (watcher.joinable()) watcher.join();
  std::fputs(shown ? "dialog closed\n" : "no dialog could be shown\n", stdout);
  filter->Release();
  return shown ? 0 : 1;
}

}  // namespace framefilter_host
