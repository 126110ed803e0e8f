// debugger-capture: runs a program as a Windows debugger runs it and keeps what the program writes
// for the debugger (OutputDebugString), so a test sees the text as a debugger on the station's PC
// would show it.
//   debugger-capture FILE PROGRAM [ARGS...]
// PROGRAM is looked for as the system looks for a program: first beside debugger-capture.
// Writes each debug string, in UTF-8 and as received, to FILE; the program's standard output and
// error pass through. Exits with the program's exit code, 3 if it could not be debugged to its end.
// A string arrives as ANSI text in the system's code page, or as UTF-16 where the system offers
// that to debuggers that ask for it (WaitForDebugEventEx).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr DWORD kEventTimeoutMs = 60000;

// One argument as the program's C run-time parses it back: quoted, with the backslashes before a
// quote doubled.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), bytes, nullptr, nullptr);
  return out;
}

// The string's characters in the debuggee, without the terminating zero.
std::wstring ReadDebugString(HANDLE process, const OUTPUT_DEBUG_STRING_INFO& info) {
  const std::size_t unit = info.fUnicode ? sizeof(WCHAR) : 1;
  std::vector<char> raw(info.nDebugStringLength * unit);
  SIZE_T read = 0;
  if (raw.empty() || !ReadProcessMemory(process, info.lpDebugStringData, raw.data(), raw.size(), &read)) return {};
  raw.resize(read / unit * unit);
  std::wstring text;
  if (info.fUnicode) {
    text.assign(reinterpret_cast<const WCHAR*>(raw.data()), raw.size() / unit);
  } else {
    const int chars = MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), nullptr, 0);
    text.resize(static_cast<std::size_t>(chars));
    MultiByteToWideChar(CP_ACP, 0, raw.data(), static_cast<int>(raw.size()), text.data(), chars);
  }
  if (const auto end = text.find(L'\0'); end != std::wstring::npos) text.resize(end);
  return text;
}

using WaitForDebugEventFunction = BOOL(WINAPI*)(LPDEBUG_EVENT, DWORD);

// The Unicode-aware wait where the system has it, else the classic one.
WaitForDebugEventFunction DebugEventWait() {
  if (const FARPROC ex = GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "WaitForDebugEventEx"))
    return reinterpret_cast<WaitForDebugEventFunction>(reinterpret_cast<void*>(ex));
  return WaitForDebugEvent;
}

void CloseIfOpen(HANDLE handle) {
  if (handle) CloseHandle(handle);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: debugger-capture FILE PROGRAM [ARGS...]\n");
    return 2;
  }
  FILE* out = _wfopen(argv[1], L"wb");
  if (!out) {
    std::fprintf(stderr, "debugger-capture: cannot write %ls\n", argv[1]);
    return 2;
  }
  std::wstring command_line;
  for (int i = 2; i < argc; ++i) command_line += (i > 2 ? L" " : L"") + Quoted(argv[i]);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command_line.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "debugger-capture: cannot start %ls (error %lu)\n", argv[2], GetLastError());
    return 3;
  }
  CloseHandle(process.hThread);

  const WaitForDebugEventFunction wait = DebugEventWait();
  std::size_t strings = 0, wide = 0;
  DWORD exit_code = 3;
  for (bool running = true; running;) {
    DEBUG_EVENT event{};
    if (!wait(&event, kEventTimeoutMs)) {
      std::fprintf(stderr, "debugger-capture: no debug event for %lu ms (error %lu)\n", kEventTimeoutMs, GetLastError());
      TerminateProcess(process.hProcess, 3);
      break;
    }
    DWORD status = DBG_CONTINUE;
    switch (event.dwDebugEventCode) {
      case CREATE_PROCESS_DEBUG_EVENT:
        CloseIfOpen(event.u.CreateProcessInfo.hFile);
        break;
      case LOAD_DLL_DEBUG_EVENT:
        CloseIfOpen(event.u.LoadDll.hFile);
        break;
      case OUTPUT_DEBUG_STRING_EVENT: {
        const std::string text = Utf8(ReadDebugString(process.hProcess, event.u.DebugString));
        std::fwrite(text.data(), 1, text.size(), out);
        ++strings;
        if (event.u.DebugString.fUnicode) ++wide;
        break;
      }
      case EXCEPTION_DEBUG_EVENT:
        // The loader's initial breakpoint is the debugger's to take; anything else is the
        // program's own to handle, as without a debugger.
        if (event.u.Exception.ExceptionRecord.ExceptionCode != EXCEPTION_BREAKPOINT) status = DBG_EXCEPTION_NOT_HANDLED;
        break;
      case EXIT_PROCESS_DEBUG_EVENT:
        exit_code = event.u.ExitProcess.dwExitCode;
        running = false;
        break;
      default:
        break;
    }
    ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
  }
  WaitForSingleObject(process.hProcess, kEventTimeoutMs);
  CloseHandle(process.hProcess);
  const bool written = std::fclose(out) == 0;
  std::fprintf(stderr, "debugger-capture: %zu debug strings (%zu as UTF-16)\n", strings, wide);
  return written ? static_cast<int>(exit_code) : 3;
}
