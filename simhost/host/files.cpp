#include "simhost/host/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <system_error>

namespace simhost {

namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path &path, int error) {
  throw std::runtime_error(path.string() + ": cannot write the file: " + std::strerror(error));
}

// Writes all of bytes to fd; false with errno set when the system refuses.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = EIO;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

void makeFolder(const std::filesystem::path &folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    throw std::runtime_error("cannot create folder \"" + folder.string() + "\": " +
                             error.message());
}

void makeParentFolder(const std::filesystem::path &file) {
  if (file.has_parent_path()) makeFolder(file.parent_path());
}

void writeWholeFile(const std::filesystem::path &path, std::string_view bytes) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = ::mkstemp(temporary.data());
  if (fd < 0) cannotWrite(path, errno);
  // mkstemp makes the file readable by its owner only; give it the usual mode.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  bool written = ::fchmod(fd, 0666 & ~mask) == 0 && writeAll(fd, bytes);
  int error = written ? 0 : errno;
  if (::close(fd) != 0 && written) written = false, error = errno;
  if (written && ::rename(temporary.c_str(), path.c_str()) == 0) return;
  if (written) error = errno;
  ::unlink(temporary.c_str());
  cannotWrite(path, error);
}

}  // namespace simhost
