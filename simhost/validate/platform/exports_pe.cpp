// The names a PE file (a Windows DLL) exports, read from its export
// directory by the offsets of the format, the same on every platform.
#include <cstdint>
#include <cstring>

#include "simhost/host/modulefile.h"
#include "simhost/validate/platform/exports.h"

namespace simhost::validate {

namespace {

// The file offset of an address of the loaded image, or none.
std::optional<std::uint64_t> fileOffsetOf(const std::vector<PeSection> &sections,
                                          std::uint32_t address) {
  for (const PeSection &s : sections) {
    const std::uint32_t extent = s.size > s.fileSize ? s.size : s.fileSize;
    if (address >= s.address && address - s.address < extent) {
      if (address - s.address >= s.fileSize) return std::nullopt;  // not stored in the file
      return std::uint64_t(s.fileOffset) + (address - s.address);
    }
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::string>> peExports(const std::string &file) {
  const std::optional<PeHeaders> headers = peHeaders(file);
  if (!headers || headers->end > file.size()) return std::nullopt;
  const std::vector<PeSection> &sections = headers->sections;
  const std::uint64_t directories = headers->directories;
  std::vector<std::string> names;
  if (headers->directoryCount == 0) return names;
  const auto exportAddress = numberAt<std::uint32_t>(file, directories);
  if (!exportAddress) return std::nullopt;
  if (*exportAddress == 0) return names;  // exports nothing
  const auto exports = fileOffsetOf(sections, *exportAddress);
  if (!exports) return std::nullopt;
  const auto nameCount = numberAt<std::uint32_t>(file, *exports + 24);
  const auto nameTable = numberAt<std::uint32_t>(file, *exports + 32);
  if (!nameCount || !nameTable) return std::nullopt;
  if (*nameCount == 0) return names;
  const auto nameOffsets = fileOffsetOf(sections, *nameTable);
  if (!nameOffsets) return std::nullopt;
  for (std::uint32_t i = 0; i < *nameCount; ++i) {
    const auto nameAddress = numberAt<std::uint32_t>(file, *nameOffsets + std::uint64_t(i) * 4);
    const auto name = nameAddress ? fileOffsetOf(sections, *nameAddress) : std::nullopt;
    if (!name) return std::nullopt;
    const std::size_t end = file.find('\0', *name);
    if (end == std::string::npos) return std::nullopt;
    names.push_back(file.substr(*name, end - *name));
  }
  return names;
}

}  // namespace simhost::validate
