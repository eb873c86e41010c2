// The symbols a shared object file exports: defined, global or weak, and
// visible in its dynamic symbol table.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace simhost::validate {

// None when the file is no ELF shared object this reader understands.
std::optional<std::vector<std::string>> exportedSymbols(const std::string &path);

}  // namespace simhost::validate
