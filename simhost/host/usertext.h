// What a user types, read the one way everywhere (scripts, options, host
// commands, the window's number fields), files named on the command line,
// and text quoted back in error messages at a readable length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace simhost {

// A decimal number such as -1.5 or 2e3 (no hexadecimal, no leading plus or
// blanks), finite, within a double's range; none for anything else.
std::optional<double> parseNumber(std::string_view word);
// A whole number from INT_MIN to INT_MAX in any decimal form: 20, 2e3, 20.0.
std::optional<int> parseInteger(std::string_view word);
// A whole number from 0 to 2^64 - 1 in any decimal form.
std::optional<std::uint64_t> parseUnsigned(std::string_view word);
// A picture's or viewport's size written WIDTHxHEIGHT (800x600), both
// whole numbers from 1; none for anything else.
struct PixelSize {
  int width = 0, height = 0;
};
std::optional<PixelSize> parseSize(std::string_view word);

// A file the user names (a module argument), as an absolute path in UTF-8:
// a name without a folder is the file of that name here.
std::string fileArgument(const std::string &argument);

// Text for a message: as it is up to 80 characters, else its first 80
// followed by "... (N bytes)", so a huge word does not flood the terminal.
std::string shortText(std::string_view text);
// shortText in double quotes.
std::string quoteText(std::string_view text);

}  // namespace simhost
