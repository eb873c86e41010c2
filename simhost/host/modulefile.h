// What a module file must be before the system's loader is given it: a
// regular file (a FIFO or a device would keep the loader reading forever)
// whose loadable parts lie inside it (the loader maps a file cut short, say
// by an interrupted copy, past its end, and the first touch of those pages
// ends the process with SIGBUS). ELF shared objects and PE files (Windows
// DLLs) are read by the offsets of their formats, the same on every
// platform; a file of neither format is left to the loader, which refuses
// it in its own words.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace simhost {

// What is wrong with the module file at path (UTF-8), in words that follow
// "cannot load the module: ", or "" when the loader may be given it. A path
// where nothing stands is left to the loader too.
std::string moduleFileFault(const std::string &path);

// A little-endian number of type T at offset of bytes, or none past their end.
template <typename T>
std::optional<T> numberAt(const std::string &bytes, std::uint64_t offset) {
  if (offset > bytes.size() || sizeof(T) > bytes.size() - offset) return std::nullopt;
  T value;
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// The headers of a PE file that say where its parts lie.
struct PeSection {
  std::uint32_t address, size, fileOffset, fileSize;  // in the loaded image and in the file
};
struct PeHeaders {
  // The byte at which the headers read here end; past the end of the bytes
  // of a file cut short, whose other fields are then empty.
  std::uint64_t end = 0;
  std::uint64_t directories = 0;  // the file offset of the data directories
  std::uint32_t directoryCount = 0;
  std::vector<PeSection> sections;
};
// The PE headers of a file from its first bytes, or none for a file that is
// not a PE file (no "MZ" header that leads to a "PE" signature).
std::optional<PeHeaders> peHeaders(const std::string &bytes);

}  // namespace simhost
