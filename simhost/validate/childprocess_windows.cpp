/*
 * Starts a child process on Windows, collects what it writes to a pipe and turns its exit code
 * into an ending. Pipe and memory handles cross the process boundary as decimal numbers in text:
 * the parent makes them inheritable, and the child parses the number back and uses the handle. The
 * crash filter ends the child with its exception code, which is how wait() tells a crash from an
 * ordinary exit. A caller should read the pipe to its end before waiting, since a child blocked on
 * a full pipe never exits.
 */
#ifdef _WIN32
#include <windows.h>

#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>

#include "simhost/host/usertext.h"
#include "simhost/validate/childprocess.h"

namespace simhost::validate {

namespace {

std::wstring wideText(const std::string &text) {
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  // Empty input and a failed conversion both give length 0, and so an empty string.
  std::wstring wide(static_cast<std::size_t>(length > 0 ? length : 0), L'\0');
  if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string utf8Text(const std::wstring &wide) {
  const int length =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), length, nullptr,
                        nullptr);
  return text;
}

std::string handleText(HANDLE handle) { return std::to_string(reinterpret_cast<std::uintptr_t>(handle)); }

std::optional<HANDLE> handleNamed(const std::string &text) {
  const std::optional<std::uint64_t> number = parseUnsigned(text);
  // Zero is refused as a null handle; the upper bound matters in a 32-bit build, where a 64-bit
  // number would be cut short by the cast.
  if (!number || *number == 0 || *number > UINTPTR_MAX) return std::nullopt;
  return reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(*number));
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
    // Backslashes are held back until the next character shows whether they need doubling. One
    // backslash before a quote becomes 1 * 2 + 1 = 3, then the quote; one before a letter stays
    // one.
    line.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Trailing backslashes are doubled, or the last would escape the closing quote.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

// The name of an exception that ends a process, for the common ones.
const char *exceptionName(DWORD code) {
  switch (code) {
    case EXCEPTION_ACCESS_VIOLATION: return "access violation";
    case EXCEPTION_STACK_OVERFLOW: return "stack overflow";
    case EXCEPTION_ILLEGAL_INSTRUCTION: return "illegal instruction";
    case EXCEPTION_PRIV_INSTRUCTION: return "privileged instruction";
    case EXCEPTION_INT_DIVIDE_BY_ZERO: return "integer division by zero";
    case EXCEPTION_IN_PAGE_ERROR: return "in-page error";
    case EXCEPTION_DATATYPE_MISALIGNMENT: return "misaligned data";
    case 0xC0000374: return "heap corruption";
    case 0xC0000409: return "stack buffer overrun";
    default: return nullptr;
  }
}

LONG WINAPI endWithTheException(EXCEPTION_POINTERS *exception) {
  // Ending here with the exception's code as exit code lets the parent's wait() read it.
  TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
  return EXCEPTION_EXECUTE_HANDLER;
}

}  // namespace

std::string thisProgram() {
  std::wstring name(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  // On truncation the call returns the full buffer size, so that counts as failure too.
  if (length == 0 || length >= name.size()) return {};
  name.resize(length);
  return utf8Text(name);
}

void *makeInheritedMemory(std::size_t size, std::string &handle) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  // The size goes in as two 32-bit halves: 0x100000010 gives high 1 and low 0x10.
  const auto high = static_cast<DWORD>(static_cast<std::uint64_t>(size) >> 32);
  const HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &inherited, PAGE_READWRITE, high,
                                            static_cast<DWORD>(size), nullptr);
  if (!mapping) return nullptr;
  void *memory = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  if (!memory) {
    CloseHandle(mapping);
    return nullptr;
  }
  // The mapping handle stays open on success, because a child started later inherits it under this
  // same number.
  handle = handleText(mapping);
  return memory;
}

void *openInheritedMemory(const std::string &handle, std::size_t size) {
  const std::optional<HANDLE> mapping = handleNamed(handle);
  if (!mapping) return nullptr;
  void *memory = MapViewOfFile(*mapping, FILE_MAP_ALL_ACCESS, 0, 0, size);
  // The view keeps the mapping alive, so the handle can go whether or not mapping succeeded.
  CloseHandle(*mapping);
  return memory;
}

ChildProcess::ChildProcess(const std::string &program, const std::vector<std::string> &args) {
  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE readEnd = nullptr, writeEnd = nullptr;
  if (!CreatePipe(&readEnd, &writeEnd, &inherited, 0)) {
    error_ = "cannot make a pipe: error " + std::to_string(GetLastError());
    return;
  }
  // Only the child's end is inherited.
  SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
  std::wstring line;
  appendQuoted(line, wideText(program));
  for (const std::string &arg : args) {
    line += L' ';
    std::string given = arg;
    // Only the first placeholder in each argument is replaced.
    if (const std::size_t at = given.find(PIPE); at != std::string::npos)
      given.replace(at, std::strlen(PIPE), handleText(writeEnd));
    appendQuoted(line, wideText(given));
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  const std::wstring file = wideText(program);
  // The command line is passed as a mutable buffer because CreateProcessW may write to it. TRUE
  // lets the child inherit the pipe's write end.
  const BOOL ok =
      CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started);
  // Read before CloseHandle, which could overwrite the error.
  const DWORD why = GetLastError();
  // While the parent held a write end itself, readAll() would never see the pipe end.
  CloseHandle(writeEnd);
  if (!ok) {
    CloseHandle(readEnd);
    error_ = "cannot start " + program + ": error " + std::to_string(why);
    return;
  }
  CloseHandle(started.hThread);
  process_ = started.hProcess;
  pipe_ = readEnd;
}

ChildProcess::~ChildProcess() {
  // Stopping first keeps the unlimited wait from hanging on a child that is still running.
  if (process_ && !waited_) {
    stop();
    wait();
  }
  if (process_) CloseHandle(process_);
  if (pipe_) CloseHandle(pipe_);
}

// Blocks until no process holds a write end; ReadFile then fails and the loop ends.
std::string ChildProcess::readAll() {
  std::string text;
  char buffer[4096];
  DWORD got = 0;
  while (pipe_ && ReadFile(pipe_, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

void ChildProcess::stop() {
  // Code 1 lies below the crash range, so a stopped child is reported as "exit status 1".
  if (process_ && !waited_) TerminateProcess(process_, 1);
}

Ending ChildProcess::wait() {
  Ending ending;
  // A child that never started, or a second call, gives a default Ending.
  if (!process_ || waited_) return ending;
  WaitForSingleObject(process_, INFINITE);
  waited_ = true;
  DWORD code = 0;
  if (!GetExitCodeProcess(process_, &code)) return ending;
  // Statuses of that size are the exception that ended the process.
  if (code >= 0xC0000000) {
    char text[64];
    std::snprintf(text, sizeof text, "crashed with exception 0x%08lX", static_cast<unsigned long>(code));
    ending.crashed = true;
    ending.text = text;
    if (const char *name = exceptionName(code)) ending.text += std::string(" (") + name + ")";
  } else {
    ending.status = static_cast<int>(code);
    ending.text = "exit status " + std::to_string(code);
  }
  return ending;
}

bool writeToParent(const std::string &pipe, const std::string &text) {
  const std::optional<HANDLE> handle = handleNamed(pipe);
  if (!handle) return false;
  std::size_t done = 0;
  while (done < text.size()) {
    DWORD wrote = 0;
    // Pieces of at most 1 MiB keep the length within a DWORD; a short write just moves done
    // forward.
    const auto part = static_cast<DWORD>(std::min<std::size_t>(text.size() - done, 1 << 20));
    if (!WriteFile(*handle, text.data() + done, part, &wrote, nullptr) || wrote == 0) break;
    done += wrote;
  }
  // Closing lets the reader see the end, so each pipe handle serves one call.
  CloseHandle(*handle);
  return done == text.size();
}

std::string libraryOpenError(const std::string &path) {
  // Keeps a failed load from opening a dialog that would wait for a user.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  if (HMODULE library = LoadLibraryW(wideText(path).c_str())) {
    FreeLibrary(library);
    return {};
  }
  const DWORD code = GetLastError();
  char text[512] = "";
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0, text,
                                sizeof text, nullptr);
  while (length > 0 && (text[length - 1] == '\n' || text[length - 1] == '\r' || text[length - 1] == ' ')) --length;
  // Without a system message the number stands in, as in "error 126".
  return length > 0 ? std::string(text, length) : "error " + std::to_string(code);
}

void endAtOnceOnCrash() {
  // Without the fault dialog, a crash ends the process instead of leaving the parent waiting.
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
  SetUnhandledExceptionFilter(endWithTheException);
}

}  // namespace simhost::validate
#endif
