#include "simhost/host/files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace simhost {

namespace {

[[noreturn]] void cannotWrite(const std::filesystem::path &path, int error) {
  throw std::runtime_error(path.string() + ": cannot write the file: " + std::strerror(error));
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
  // The bytes go to a file beside the target, which then takes the target's
  // place in one step: a reader sees the old file or the new one, never half.
  std::filesystem::path temporary = path;
  temporary += ".partial";
  errno = 0;
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (out) out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (out) out.close();
    if (!out) {
      const int error = errno ? errno : EIO;
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      cannotWrite(path, error);
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (!error) return;
  std::error_code ignored;
  std::filesystem::remove(temporary, ignored);
  throw std::runtime_error(path.string() + ": cannot write the file: " + error.message());
}

}  // namespace simhost
