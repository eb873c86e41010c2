// The symbols a module file exports: of an ELF shared object, those of its
// dynamic symbol table that are defined, global or weak, and visible; of a
// PE file (a Windows DLL), the names of its export table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace simhost::validate {

// None when the file is neither an ELF shared object nor a PE file this
// reader understands.
std::optional<std::vector<std::string>> exportedSymbols(const std::string &path);

// The same of the file's bytes, by format; none for a file of another.
std::optional<std::vector<std::string>> elfExports(const std::string &file);
std::optional<std::vector<std::string>> peExports(const std::string &file);

}  // namespace simhost::validate
