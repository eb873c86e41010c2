#include "simhost/host/files.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace simhost {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void cannotWrite(const fs::path &path, const std::string &reason) {
  const std::string name = path.empty() ? std::string("\"\"") : path.string();
  throw std::runtime_error(name + ": cannot write the file: " + reason);
}

// Where the bytes of path go: a symbolic link is followed to the file it
// names, so that the link stays and its target gets the new bytes. Where a
// link cannot be read (a platform without them), the path itself.
fs::path followLinks(const fs::path &path) {
  fs::path target = path;
  for (int hops = 0;; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(target, error))) return target;
    if (hops == 40) cannotWrite(path, "too many levels of symbolic links");
    const fs::path next = fs::read_symlink(target, error);
    if (error) return target;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
}

// The folder a temporary for target goes in: target's own, "." for a bare name.
fs::path folderOf(const fs::path &target) {
  return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

#ifdef _WIN32

std::string lastErrorText() { return std::system_category().message(static_cast<int>(GetLastError())); }

// Writes every byte to an open handle; false with the error in GetLastError.
bool writeAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
    bytes.remove_prefix(written);
  }
  return true;
}

// A device (NUL, CON, a COM port) or a pipe takes the bytes directly;
// false when target is none of these.
bool writeToDevice(const fs::path &path, const fs::path &target, std::string_view bytes) {
  HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const DWORD type = GetFileType(file);
  if (type != FILE_TYPE_CHAR && type != FILE_TYPE_PIPE) {
    CloseHandle(file);
    return false;
  }
  const bool written = writeAll(file, bytes);
  const std::string reason = written ? "" : lastErrorText();
  CloseHandle(file);
  if (!written) cannotWrite(path, reason);
  return true;
}

// Standard output, in binary so that pictures pass unchanged.
void writeStandardOutput(std::string_view bytes) {
  std::cout.flush();
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() || std::fflush(stdout) != 0)
    cannotWrite("-", std::strerror(errno ? errno : EIO));
}

// A temporary with a name of its own beside target (GetTempFileName makes
// it), moved over target once every byte is in it, removed otherwise.
void replaceWhole(const fs::path &path, const fs::path &target, std::string_view bytes) {
  std::vector<wchar_t> temporary(MAX_PATH + 1);
  if (!GetTempFileNameW(folderOf(target).c_str(), L"zsl", 0, temporary.data()))
    cannotWrite(path, lastErrorText());
  HANDLE file = CreateFileW(temporary.data(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  bool done = file != INVALID_HANDLE_VALUE && writeAll(file, bytes);
  std::string reason = done ? "" : lastErrorText();
  if (file != INVALID_HANDLE_VALUE && !CloseHandle(file) && done) {
    done = false;
    reason = lastErrorText();
  }
  if (done && !MoveFileExW(temporary.data(), target.c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    done = false;
    reason = lastErrorText();
  }
  if (done) return;
  DeleteFileW(temporary.data());
  cannotWrite(path, reason);
}

#else

std::string errorText(int error) { return std::strerror(error ? error : EIO); }

// While it lives, a write to a pipe whose reader has left fails with EPIPE
// instead of ending the program: SIGPIPE is held back for this thread, and
// one that a write raised is taken before the old mask comes back.
class BrokenPipeIsAnError {
 public:
  BrokenPipeIsAnError() {
    sigemptyset(&pipe_);
    sigaddset(&pipe_, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    heldBefore_ = sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
  }
  ~BrokenPipeIsAnError() {
    const timespec none{};
    if (!heldBefore_)
      while (sigtimedwait(&pipe_, nullptr, &none) == SIGPIPE) {
      }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  BrokenPipeIsAnError(const BrokenPipeIsAnError &) = delete;
  BrokenPipeIsAnError &operator=(const BrokenPipeIsAnError &) = delete;

 private:
  sigset_t pipe_;
  sigset_t old_;
  bool heldBefore_;
};

// Writes every byte to an open file; false with the error in errno.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// A device, a FIFO or a socket takes the bytes directly: it must stay what
// it is. False when target is a regular file, a folder or nothing.
bool writeToDevice(const fs::path &path, const fs::path &target, std::string_view bytes) {
  struct stat status {};
  if (::stat(target.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
    return false;
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) cannotWrite(path, errorText(errno));
  const BrokenPipeIsAnError pipeErrors;
  const bool written = writeAll(fd, bytes);
  const int error = errno;
  if (::close(fd) != 0 && written) cannotWrite(path, errorText(errno));
  if (!written) cannotWrite(path, errorText(error));
  return true;
}

void writeStandardOutput(std::string_view bytes) {
  std::cout.flush();
  std::fflush(stdout);
  const BrokenPipeIsAnError pipeErrors;
  if (!writeAll(STDOUT_FILENO, bytes)) cannotWrite("-", errorText(errno));
}

// The permissions a new file gets: what the user's file-creation mask allows.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// A temporary with a name of its own beside target (mkstemp makes it),
// renamed over target once every byte is in it, removed otherwise. The
// file keeps the permissions of the one it replaces.
void replaceWhole(const fs::path &path, const fs::path &target, std::string_view bytes) {
  struct stat old {};
  const mode_t mode = ::stat(target.c_str(), &old) == 0 ? (old.st_mode & 07777) : newFileMode();
  std::string name = (folderOf(target) / target.filename()).string() + ".partial-XXXXXX";
  const int fd = ::mkstemp(name.data());
  if (fd < 0) cannotWrite(path, errorText(errno));
  bool done = ::fchmod(fd, mode) == 0 && writeAll(fd, bytes);
  int error = errno;
  if (::close(fd) != 0 && done) {
    done = false;
    error = errno;
  }
  if (done && ::rename(name.c_str(), target.c_str()) != 0) {
    done = false;
    error = errno;
  }
  if (done) return;
  ::unlink(name.c_str());
  cannotWrite(path, errorText(error));
}

#endif

}  // namespace

void makeFolder(const fs::path &folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create folder \"" + folder.string() + "\": " +
                             error.message());
}

void makeParentFolder(const fs::path &file) {
  if (file.has_parent_path()) makeFolder(file.parent_path());
}

void refuseFolderTarget(const fs::path &path) {
  if (path.empty()) cannotWrite(path, "no file name given");
  if (!path.has_filename()) cannotWrite(path, "the path ends in a folder separator, so it names a folder");
  std::error_code error;
  if (fs::is_directory(path, error)) cannotWrite(path, "a folder stands there");
}

void writeWholeFile(const fs::path &path, std::string_view bytes) {
  if (path == "-") return writeStandardOutput(bytes);
  refuseFolderTarget(path);
  const fs::path target = followLinks(path);
  if (writeToDevice(path, target, bytes)) return;
  // The bytes go to a file beside the target, which then takes the target's
  // place in one step: a reader sees the old file or the new one, never half.
  replaceWhole(path, target, bytes);
}

}  // namespace simhost
