/*
 * Reads the exported symbol names of a module file, choosing the format from its bytes.
 * exportedSymbols loads the whole file and tries peExports, then elfExports, which picks the
 * 32-bit or 64-bit form of one shared template. Offsets and sizes taken from an ELF file are
 * checked against its length before the bytes there are copied.
 */
#include "simhost/validate/platform/exports.h"

#if __has_include(<elf.h>)
#include <elf.h>
#define ZORVO_HAS_ELF_H 1
#endif

#include <cstring>
#include <fstream>
#include <iterator>

namespace simhost::validate {

#ifdef ZORVO_HAS_ELF_H
namespace {

// One reader for both ELF classes, which differ in the layout of their structures; Bind and
// Visibility unpack the symbol's info and other bytes for the class.
template <typename Ehdr, typename Shdr, typename Sym, unsigned char (*Bind)(unsigned char),
          unsigned char (*Visibility)(unsigned char)>
std::optional<std::vector<std::string>> readSymbols(const std::string &file) {
  // Subtracting from the file size keeps a huge offset plus size from wrapping around and passing.
  auto within = [&](std::size_t offset, std::size_t size) {
    return offset <= file.size() && size <= file.size() - offset;
  };
  if (!within(0, sizeof(Ehdr))) return std::nullopt;
  Ehdr header;
  std::memcpy(&header, file.data(), sizeof header);
  // The headers are copied below as one array, which works only if the file's entry size equals
  // the structure's.
  if (header.e_shentsize != sizeof(Shdr) ||
      !within(header.e_shoff, std::size_t(header.e_shnum) * sizeof(Shdr)))
    return std::nullopt;
  std::vector<Shdr> sections(header.e_shnum);
  std::memcpy(sections.data(), file.data() + header.e_shoff, sections.size() * sizeof(Shdr));

  std::vector<std::string> names;
  for (const Shdr &section : sections) {
    // A dynamic symbol section's sh_link is the index of the string table that holds its names.
    if (section.sh_type != SHT_DYNSYM || section.sh_link >= sections.size()) continue;
    const Shdr &strings = sections[section.sh_link];
    if (!within(section.sh_offset, section.sh_size) || !within(strings.sh_offset, strings.sh_size))
      return std::nullopt;
    // A partial entry at the end of the section is ignored.
    for (std::size_t at = 0; at + sizeof(Sym) <= section.sh_size; at += sizeof(Sym)) {
      Sym symbol;
      std::memcpy(&symbol, file.data() + section.sh_offset + at, sizeof symbol);
      const unsigned bind = Bind(symbol.st_info);
      // An undefined symbol is an import, and local or non-default visibility keeps a symbol from
      // other modules, so none of these is an export.
      if (symbol.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK) ||
          Visibility(symbol.st_other) != STV_DEFAULT || symbol.st_name >= strings.sh_size)
        continue;
      const char *name = file.data() + strings.sh_offset + symbol.st_name;
      // The length is capped at the end of the string table, so a name lacking its zero cannot run
      // past it.
      names.emplace_back(name, strnlen(name, strings.sh_size - symbol.st_name));
    }
  }
  return names;
}

// The ELF accessors are macros and cannot be template arguments, hence these functions.
unsigned char bind32(unsigned char info) { return ELF32_ST_BIND(info); }
unsigned char bind64(unsigned char info) { return ELF64_ST_BIND(info); }
unsigned char visibility32(unsigned char other) { return ELF32_ST_VISIBILITY(other); }
unsigned char visibility64(unsigned char other) { return ELF64_ST_VISIBILITY(other); }

}  // namespace

std::optional<std::vector<std::string>> elfExports(const std::string &file) {
  // The identification bytes must all be present before the class byte among them is read.
  if (file.size() < EI_NIDENT || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0)
    return std::nullopt;
  if (file[EI_CLASS] == ELFCLASS64)
    return readSymbols<Elf64_Ehdr, Elf64_Shdr, Elf64_Sym, bind64, visibility64>(file);
  if (file[EI_CLASS] == ELFCLASS32)
    return readSymbols<Elf32_Ehdr, Elf32_Shdr, Elf32_Sym, bind32, visibility32>(file);
  return std::nullopt;
}
#else
// A platform without the ELF headers loads no ELF module.
std::optional<std::vector<std::string>> elfExports(const std::string &) { return std::nullopt; }
#endif

std::optional<std::vector<std::string>> exportedSymbols(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An empty list still counts as an answer, so a PE file that exports nothing does not fall
  // through to the ELF reader.
  if (auto names = peExports(file)) return names;
  return elfExports(file);
}

}  // namespace simhost::validate
