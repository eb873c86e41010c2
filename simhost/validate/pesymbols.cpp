// The names a PE file (a Windows DLL) exports, read from its export
// directory by the offsets of the format, the same on every platform.
#include <cstdint>
#include <cstring>

#include "simhost/validate/elfsymbols.h"

namespace simhost::validate {

namespace {

// A little-endian number of type T at offset, or none outside the file.
template <typename T>
std::optional<T> numberAt(const std::string &file, std::uint64_t offset) {
  // Comparing against what is left of the file avoids adding to offset, which could wrap around
  // for a huge one.
  if (offset > file.size() || sizeof(T) > file.size() - offset) return std::nullopt;
  T value;
  // Copied rather than read through a cast pointer, as the offset need not be aligned for T.
  std::memcpy(&value, file.data() + offset, sizeof value);
  return value;
}

// A section's place in the loaded image (address, size) and in the file (fileOffset, fileSize);
// the two sizes can differ.
struct Section {
  std::uint32_t address, size, fileOffset, fileSize;
};

// The file offset of an address of the loaded image, or none.
std::optional<std::uint64_t> fileOffsetOf(const std::vector<Section> &sections,
                                          std::uint32_t address) {
  for (const Section &s : sections) {
    // With address 0x1000, size 0x300, fileSize 0x200 and fileOffset 0x400, the address 0x1010
    // maps to 0x410, while 0x1250 lies in the section but has no bytes in the file.
    const std::uint32_t extent = s.size > s.fileSize ? s.size : s.fileSize;
    if (address >= s.address && address - s.address < extent) {
      if (address - s.address >= s.fileSize) return std::nullopt;  // not stored in the file
      return std::uint64_t(s.fileOffset) + (address - s.address);
    }
  }
  return std::nullopt;
}

// The two forms of the optional header; the choice moves the data directories by 16 bytes.
constexpr std::uint16_t PE32 = 0x10b, PE32_PLUS = 0x20b;

}  // namespace

std::optional<std::vector<std::string>> peExports(const std::string &file) {
  if (file.size() < 64 || file.compare(0, 2, "MZ") != 0) return std::nullopt;
  const auto header = numberAt<std::uint32_t>(file, 0x3c);
  if (!header || file.compare(*header, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  // The COFF header follows the four signature bytes and is 20 bytes long, with the section count
  // at 2 and the optional header's size at 16.
  const std::uint64_t coff = std::uint64_t(*header) + 4;
  const auto sectionCount = numberAt<std::uint16_t>(file, coff + 2);
  const auto optionalSize = numberAt<std::uint16_t>(file, coff + 16);
  const std::uint64_t optional = coff + 20;
  const auto magic = numberAt<std::uint16_t>(file, optional);
  if (!sectionCount || !optionalSize || !magic || (*magic != PE32 && *magic != PE32_PLUS))
    return std::nullopt;
  // The data directories follow the fields that differ between the two forms.
  const std::uint64_t directories = optional + (*magic == PE32 ? 96 : 112);
  // The number of directories is stored in the four bytes just ahead of the first one.
  const auto directoryCount = numberAt<std::uint32_t>(file, directories - 4);
  if (!directoryCount) return std::nullopt;
  std::vector<Section> sections;
  // The section table is found by the stated size of the optional header, since that size varies
  // with the form and the directory count. Each entry takes 40 bytes.
  const std::uint64_t table = optional + *optionalSize;
  for (std::uint32_t i = 0; i < *sectionCount; ++i) {
    const std::uint64_t at = table + std::uint64_t(i) * 40;
    const auto size = numberAt<std::uint32_t>(file, at + 8),
               address = numberAt<std::uint32_t>(file, at + 12),
               fileSize = numberAt<std::uint32_t>(file, at + 16),
               fileOffset = numberAt<std::uint32_t>(file, at + 20);
    if (!size || !address || !fileSize || !fileOffset) return std::nullopt;
    sections.push_back({*address, *size, *fileOffset, *fileSize});
  }
  std::vector<std::string> names;
  // An empty list means a readable file without named exports; none means the file could not be
  // read as a PE file.
  if (*directoryCount == 0) return names;
  const auto exportAddress = numberAt<std::uint32_t>(file, directories);
  if (!exportAddress) return std::nullopt;
  if (*exportAddress == 0) return names;  // exports nothing
  const auto exports = fileOffsetOf(sections, *exportAddress);
  if (!exports) return std::nullopt;
  // Only names are counted here, so a function exported by ordinal alone does not appear in the
  // result.
  const auto nameCount = numberAt<std::uint32_t>(file, *exports + 24);
  const auto nameTable = numberAt<std::uint32_t>(file, *exports + 32);
  if (!nameCount || !nameTable) return std::nullopt;
  if (*nameCount == 0) return names;
  const auto nameOffsets = fileOffsetOf(sections, *nameTable);
  if (!nameOffsets) return std::nullopt;
  // The count comes from the file, but a too large one ends in none as soon as an entry falls
  // outside the file or the sections.
  for (std::uint32_t i = 0; i < *nameCount; ++i) {
    const auto nameAddress = numberAt<std::uint32_t>(file, *nameOffsets + std::uint64_t(i) * 4);
    const auto name = nameAddress ? fileOffsetOf(sections, *nameAddress) : std::nullopt;
    if (!name) return std::nullopt;
    // A name without a terminating zero before the end of the file makes the whole read fail.
    const std::size_t end = file.find('\0', *name);
    if (end == std::string::npos) return std::nullopt;
    names.push_back(file.substr(*name, end - *name));
  }
  return names;
}

}  // namespace simhost::validate
