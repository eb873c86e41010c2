#ifdef _WIN32
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "simhost/host/modulefile.h"
#include "simhost/host/usertext.h"
#include "simhost/validate/child/process.h"

namespace simhost::validate {

namespace {

std::wstring wideText(const std::string &text) {
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0)
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                        length);
  return wide;
}

std::string utf8Text(const std::wstring &wide) {
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                         nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length,
                        nullptr, nullptr);
  return text;
}

// One argument as the C runtime's parser of a command line reads it back:
// quoted, with backslashes doubled before a quote and at the end.
void appendQuoted(std::wstring &line, const std::wstring &arg) {
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The name of an exception that ends a process, for the common ones.
const char *exceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION:
      return "access violation";
    case EXCEPTION_STACK_OVERFLOW:
      return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION:
      return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION:
      return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO:
      return "integer division by zero";
    case EXCEPTION_IN_PAGE_ERROR:
      return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT:
      return "misaligned data";
    case 0xC0000374:
      return "heap corruption";
    case 0xC0000409:
      return "stack buffer overrun";
    default:
      return nullptr;
  }
}

LONG WINAPI endWithTheException(EXCEPTION_POINTERS *exception) {
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string thisProgram() {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return utf8Text(name);
}

// Named objects, not inherited handles: a child that Wine starts through the
// launcher (see ChildProcess) is no child of this process and inherits none.
std::string objectName(const char *kind) {
  static unsigned serial = 0;
  return std::string(kind) + "simhost-validate-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(++serial);
}

void *makeInheritedMemory(std::size_t size, std::string &handle) {
  const std::string name = objectName("Local\\");
  const auto high = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
  const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, high,
                                            static_cast<DWORD>(size), wideText(name).c_str());
  if (!mapping) return nullptr;
  void *memory = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (!memory) {
    CloseHandle(mapping);
    return nullptr;
  }
  handle = name;  // the mapping stays open as long as this process
  return memory;
}

void *openInheritedMemory(const std::string &handle, std::size_t size, std::string &error) {
  const HANDLE mapping = OpenFileMappingW(FILE_MAP_ALL_ACCESS, FALSE, wideText(handle).c_str());
  if (!mapping) {
    error = "no shared memory of that name";
    return nullptr;
  }
  // A view larger than the mapping is refused.
  void *memory = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  CloseHandle(mapping);
  if (!memory) error = "not shared memory of " + std::to_string(size) + " bytes";
  return memory;
}

namespace {

// Waits for an overlapped operation on the pipe, or for the process to end
// (none: for the limit alone); false when it did not complete.
bool completed(HANDLE pipe, OVERLAPPED &overlapped, HANDLE process, DWORD limit, DWORD &got) {
  const HANDLE events[2] = {overlapped.hEvent, process};
  const DWORD woke = WaitForMultipleObjects(process ? 2 : 1, events, FALSE, limit);
  if (woke != WAIT_OBJECT_0) {
    CancelIo(pipe);
    GetOverlappedResult(pipe, &overlapped, &got, TRUE);
    return false;
  }
  return GetOverlappedResult(pipe, &overlapped, &got, FALSE) != 0;
}

// How long a child started through the launcher may take to greet.
constexpr DWORD GREETING_MILLISECONDS = 120000;

// The child that runs now, for an interrupt to stop, and the folder it
// removes.
HANDLE runningChild = nullptr;
std::wstring interruptFolder;

}  // namespace

// The child greets through the pipe with its process id, then writes its
// result; a child that Wine starts through a launcher (ZORVO_WINE_LAUNCHER,
// set where Wine runs under an emulator, which a Windows program cannot start
// again directly) is found by that id.
ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args) {
  const std::string name = objectName("\\\\.\\pipe\\");
  const HANDLE pipe = CreateNamedPipeW(
      wideText(name).c_str(),
      PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
      PIPE_TYPE_BYTE | PIPE_WAIT | PIPE_REJECT_REMOTE_CLIENTS, 1, 0, 65536, 0, nullptr);
  if (pipe == INVALID_HANDLE_VALUE) {
    error_ = "cannot make a pipe: error " + std::to_string(GetLastError());
    return;
  }
  pipe_ = pipe;
  const char *launcher = std::getenv("ZORVO_WINE_LAUNCHER");
  const std::string starter = launcher && *launcher ? launcher : program;
  std::wstring line;
  appendQuoted(line, wideText(starter));
  if (starter != program) {
    line += L' ';
    appendQuoted(line, wideText(program));
  }
  for (const std::string &arg : args) {
    std::string given = arg;
    if (const std::size_t at = given.find(PIPE); at != std::string::npos)
      given.replace(at, std::strlen(PIPE), name);
    line += L' ';
    appendQuoted(line, wideText(given));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const std::wstring file = wideText(starter);
  if (!CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    error_ = "cannot start " + starter + ": error " + std::to_string(GetLastError());
    return;
  }
  if (started.hThread) CloseHandle(started.hThread);
  process_ = started.hProcess;  // none for a program Wine starts outside Windows

  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  DWORD got = 0;
  bool connected = ConnectNamedPipe(pipe, &overlapped) || GetLastError() == ERROR_PIPE_CONNECTED;
  if (!connected && GetLastError() == ERROR_IO_PENDING)
    connected = completed(pipe, overlapped, static_cast<HANDLE>(process_),
                          process_ ? INFINITE : GREETING_MILLISECONDS, got);
  // The greeting: the child's process id, then a new line.
  std::string greeting;
  char byte = 0;
  while (connected && greeting.size() < 16) {
    ResetEvent(overlapped.hEvent);
    if (!ReadFile(pipe, &byte, 1, &got, &overlapped) && GetLastError() != ERROR_IO_PENDING) break;
    if (!completed(pipe, overlapped, static_cast<HANDLE>(process_), INFINITE, got) || got != 1 ||
        byte == '\n')
      break;
    greeting += byte;
  }
  CloseHandle(overlapped.hEvent);
  if (!process_) {
    const std::optional<std::uint64_t> id = parseUnsigned(greeting);
    if (id)
      process_ = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION,
                             FALSE, static_cast<DWORD>(*id));
    if (!process_) error_ = "the check's child, started by " + starter + ", did not answer";
  }
  if (process_) runningChild = process_;
}

ChildProcess::~ChildProcess() {
  if (process_ && !waited_) {
    stop();
    wait();
  }
  if (process_) CloseHandle(process_);
  if (pipe_) CloseHandle(pipe_);
}

std::string ChildProcess::readAll() {
  std::string text;
  if (!pipe_ || !process_) return text;
  OVERLAPPED overlapped{};
  overlapped.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  char buffer[4096];
  for (;;) {
    DWORD got = 0;
    ResetEvent(overlapped.hEvent);
    if (!ReadFile(pipe_, buffer, sizeof buffer, &got, &overlapped) &&
        GetLastError() != ERROR_IO_PENDING)
      break;
    // Ends when the child closes its end, by exiting or dying.
    if (!GetOverlappedResult(pipe_, &overlapped, &got, TRUE) || got == 0) break;
    text.append(buffer, got);
  }
  CloseHandle(overlapped.hEvent);
  return text;
}

void ChildProcess::stop() {
  if (process_ && !waited_) TerminateProcess(process_, 1);
}

Ending ChildProcess::wait() {
  Ending ending;
  if (!process_ || waited_) return ending;
  WaitForSingleObject(process_, INFINITE);
  waited_ = true;
  if (runningChild == process_) runningChild = nullptr;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_, &code)) return ending;
  // Statuses of that size are the exception that ended the process.
  if (code >= 0xC0000000) {
    char text[64];
    std::snprintf(text, sizeof text, "exception 0x%08lX", static_cast<unsigned long>(code));
    ending.crashed = true;
    ending.how = text;
    if (const char *name = exceptionName(code)) ending.how += std::string(" (") + name + ")";
  } else {
    ending.status = static_cast<int>(code);
    ending.how = "exit status " + std::to_string(code);
  }
  return ending;
}

namespace {
HANDLE parentPipe = INVALID_HANDLE_VALUE;
}  // namespace

std::string greetParent(const std::string &pipe) {
  if (pipe.rfind("\\\\.\\pipe\\", 0) != 0) return "not the name of a pipe";
  parentPipe =
      CreateFileW(wideText(pipe).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (parentPipe == INVALID_HANDLE_VALUE) return "no pipe of that name waits for this process";
  const std::string id = std::to_string(GetCurrentProcessId()) + "\n";
  DWORD wrote = 0;
  WriteFile(parentPipe, id.data(), static_cast<DWORD>(id.size()), &wrote, nullptr);
  return {};
}

bool writeToParent(const std::string &pipe, const std::string &text) {
  if (parentPipe == INVALID_HANDLE_VALUE && !greetParent(pipe).empty()) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD wrote = 0;
    const auto part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
    if (!WriteFile(parentPipe, text.data() + done, part, &wrote, nullptr) || wrote == 0) break;
    done += wrote;
  }
  CloseHandle(parentPipe);
  parentPipe = INVALID_HANDLE_VALUE;
  return done == text.size();
}

std::string libraryOpenError(const std::string &path) {
  if (std::string fault = moduleFileFault(path); !fault.empty()) return fault;
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  if (HMODULE library = LoadLibraryW(wideText(path).c_str())) {
    FreeLibrary(library);
    return {};
  }
  const DWORD code = GetLastError();
  char text[512] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                code, 0, text, sizeof text, nullptr);
  while (length > 0 &&
         (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' '))
    --length;
  return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
}

namespace {

// Runs on a thread of its own: the process ends once it returns FALSE.
BOOL WINAPI onInterrupt(DWORD) {
  if (const HANDLE child = runningChild) TerminateProcess(child, 1);
  if (!interruptFolder.empty()) RemoveDirectoryW(interruptFolder.c_str());
  return FALSE;
}

}  // namespace

void removeFolderOnInterrupt(const std::string &folder) {
  static bool caught = false;
  if (caught) SetConsoleCtrlHandler(onInterrupt, FALSE);
  caught = false;
  interruptFolder = wideText(folder);
  if (!folder.empty()) caught = SetConsoleCtrlHandler(onInterrupt, TRUE) != 0;
}

void endAtOnceOnCrash() {
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(endWithTheException);
}

}  // namespace simhost::validate
#endif
