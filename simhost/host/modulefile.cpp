/*
 * Tells whether a module file is whole before a loader gets it, by comparing the extents its own
 * headers state with its size on disk. moduleFileFault turns away what is not a regular file,
 * reads at most the first HEAD_BYTES, and hands ELF files to elfFault and PE files, once peHeaders
 * has parsed them, to peFault. A fault comes back in words and an empty string means none was
 * found. A missing file, one that cannot be opened and one of neither format also give an empty
 * string, which leaves them to the loader.
 */
#include "simhost/host/modulefile.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace simhost {

namespace {

namespace fs = std::filesystem;

// What stands at a path that is not a regular file, in words.
std::string kindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::directory: return "a folder";
    case fs::file_type::fifo: return "a FIFO";
    case fs::file_type::socket: return "a socket";
    case fs::file_type::block:
    case fs::file_type::character: return "a device";
    default: return "not a regular file";
  }
}

fs::path fromUtf8(const std::string &path) {
  // A path built from a u8string takes the bytes as UTF-8 on every platform; from a plain string,
  // Windows would read them in its own narrow encoding.
  return fs::path(std::u8string(path.begin(), path.end()));
}

// The bytes of the file from offset on, at most count of them.
std::string bytesAt(std::ifstream &in, std::uint64_t offset, std::uint64_t count) {
  std::string bytes(count, '\0');
  // A read that met the end of the file leaves the stream failed, and seekg would then not move
  // it.
  in.clear();
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // A short read keeps just the bytes that arrived, so callers can tell it by the size.
  bytes.resize(in ? count : static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
  return bytes;
}

std::string cutShort(const std::string &part, std::uint64_t end, std::uint64_t size) {
  return "the file is cut short: it has " + std::to_string(size) + " bytes, and " + part +
         " needs " + std::to_string(end);
}

// The headers read from the start of a file: enough for the ELF header and
// the PE headers of every file the loaders take.
constexpr std::uint64_t HEAD_BYTES = 1 << 20;

// An ELF file: its header and program header table within the file, and
// each loadable segment's bytes within it too. Numbers in the file's own
// byte order.
std::string elfFault(std::ifstream &in, const std::string &head, std::uint64_t size) {
  // A file of only the four magic bytes counts as 32-bit here and then fails the header size check
  // below.
  const bool wide = head.size() > 4 && head[4] == 2;       // ELFCLASS64
  const bool bigEndian = head.size() > 5 && head[5] == 2;  // ELFDATA2MSB
  auto number = [&](const std::string &bytes, std::uint64_t at, int width) -> std::uint64_t {
    std::uint64_t value = 0;
    for (int i = 0; i < width; ++i) {
      // The highest byte comes first: in a little-endian file the bytes 34 12 are taken as 12,
      // then 34, giving 0x1234.
      const auto byte = static_cast<unsigned char>(bytes[at + (bigEndian ? i : width - 1 - i)]);
      value = value << 8 | byte;
    }
    return value;
  };
  const std::uint64_t headerSize = wide ? 64 : 52;
  if (head.size() < headerSize) return cutShort("its ELF header", headerSize, size);
  const int address = wide ? 8 : 4;
  const std::uint64_t tableOffset = number(head, wide ? 32 : 28, address);
  const std::uint64_t entrySize = number(head, wide ? 54 : 42, 2);
  const std::uint64_t entries = number(head, wide ? 56 : 44, 2);
  const std::uint64_t entryNeeds = wide ? 56 : 32;
  if (entries == 0) return {};
  if (entrySize < entryNeeds) return "its ELF header gives program headers too small to read";
  const std::uint64_t tableSize = entrySize * entries;  // both below 2^16
  // The subtraction cannot wrap, while a 64-bit offset plus a size could. With 1000 bytes, an
  // offset of 900 and a table of 168, 168 > 100, so the table is said to need 1068.
  if (tableOffset > size || tableSize > size - tableOffset)
    return cutShort("its program header table",
                    tableOffset > UINT64_MAX - tableSize ? UINT64_MAX : tableOffset + tableSize,
                    size);
  const std::string table = tableOffset + tableSize <= head.size()
                                ? head.substr(tableOffset, tableSize)
                                : bytesAt(in, tableOffset, tableSize);
  if (table.size() != tableSize) return "its program header table cannot be read";
  for (std::uint64_t i = 0; i < entries; ++i) {
    const std::uint64_t at = i * entrySize;
    if (number(table, at, 4) != 1) continue;  // PT_LOAD
    const std::uint64_t offset = number(table, at + (wide ? 8 : 4), address);
    // The size stored in the file, not the size in memory, which may be larger because zeroed data
    // takes no file bytes.
    const std::uint64_t fileSize = number(table, at + (wide ? 32 : 16), address);
    if (offset > size || fileSize > size - offset)
      return cutShort("its loadable segment " + std::to_string(i),
                      offset > UINT64_MAX - fileSize ? UINT64_MAX : offset + fileSize, size);
  }
  return {};
}

// A PE file: its headers within the file, and each section's stored bytes.
std::string peFault(const PeHeaders &headers, std::uint64_t size) {
  if (headers.end > size) return cutShort("its PE header", headers.end, size);
  for (std::size_t i = 0; i < headers.sections.size(); ++i) {
    const PeSection &s = headers.sections[i];
    // Widened before adding, as two 32-bit numbers can sum past 2^32. A section with no stored
    // bytes passes whatever its offset.
    const std::uint64_t end = std::uint64_t(s.fileOffset) + s.fileSize;
    if (s.fileSize > 0 && end > size)
      return cutShort("its section " + std::to_string(i), end, size);
  }
  return {};
}

constexpr std::uint16_t PE32 = 0x10b, PE32_PLUS = 0x20b;

}  // namespace

// Gives none when the bytes are not PE or are of neither known form. When they stop too early, the
// result has only end set, to the length needed as far as it can be told, with no sections.
std::optional<PeHeaders> peHeaders(const std::string &bytes) {
  if (bytes.compare(0, 2, "MZ") != 0) return std::nullopt;
  PeHeaders headers;
  const auto header = numberAt<std::uint32_t>(bytes, 0x3c);
  if (!header) {
    headers.end = 0x40;
    return headers;
  }
  const std::uint64_t coff = std::uint64_t(*header) + 4;
  if (coff > bytes.size()) {
    headers.end = coff;
    return headers;
  }
  // The length 4 is spelled out because a plain C string would stop at the first NUL.
  if (bytes.compare(*header, 4, std::string("PE\0\0", 4)) != 0) return std::nullopt;
  const auto sectionCount = numberAt<std::uint16_t>(bytes, coff + 2);
  const auto optionalSize = numberAt<std::uint16_t>(bytes, coff + 16);
  const std::uint64_t optional = coff + 20;
  const auto magic = numberAt<std::uint16_t>(bytes, optional);
  if (!sectionCount || !optionalSize || !magic) {
    headers.end = optional + 2;
    return headers;
  }
  if (*magic != PE32 && *magic != PE32_PLUS) return std::nullopt;
  // The data directories follow the fields that differ between the two forms.
  const std::uint64_t directories = optional + (*magic == PE32 ? 96 : 112);
  const std::uint64_t table = optional + *optionalSize;
  // The maximum covers an optional header size too small to reach the directories, so the count
  // before them is within end too. With coff at 132, optional is 152; for PE32+ directories is
  // 264, and an optional size of 240 with 3 sections gives 392 + 120 = 512.
  headers.end = std::max(directories, table + std::uint64_t(*sectionCount) * 40);
  if (headers.end > bytes.size()) return headers;
  headers.directories = directories;
  // This and the reads below are dereferenced unchecked because end, now known to lie within
  // bytes, covers them.
  headers.directoryCount = *numberAt<std::uint32_t>(bytes, directories - 4);
  for (std::uint32_t i = 0; i < *sectionCount; ++i) {
    const std::uint64_t at = table + std::uint64_t(i) * 40;
    // Each entry holds its sizes ahead of the matching positions, so the offsets run 12, 8, 20,
    // 16: virtual address, virtual size, file offset, stored size.
    headers.sections.push_back(
        {*numberAt<std::uint32_t>(bytes, at + 12), *numberAt<std::uint32_t>(bytes, at + 8),
         *numberAt<std::uint32_t>(bytes, at + 20), *numberAt<std::uint32_t>(bytes, at + 16)});
  }
  return headers;
}

std::string moduleFileFault(const std::string &path) {
  const fs::path file = fromUtf8(path);
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  // Tested ahead of error, which may be set for a missing file as well.
  if (status.type() == fs::file_type::not_found) return {};
  if (error) return "cannot look at the file: " + error.message();
  // Has to come before the stream is opened, since opening a FIFO can block until something writes
  // to it.
  if (status.type() != fs::file_type::regular) return kindOf(status.type()) + ", not a module file";
  const std::uintmax_t size = fs::file_size(file, error);
  if (error) return "cannot look at the file: " + error.message();
  std::ifstream in(file, std::ios::binary);
  if (!in) return {};  // the loader says why it cannot be read
  const std::string head = bytesAt(in, 0, std::min<std::uint64_t>(size, HEAD_BYTES));
  // An octal escape ends after three digits, so the E stays a letter; a hexadecimal escape would
  // swallow it.
  if (head.compare(0, 4, "\177ELF") == 0) return elfFault(in, head, size);
  if (const std::optional<PeHeaders> headers = peHeaders(head)) return peFault(*headers, size);
  return {};
}

}  // namespace simhost
