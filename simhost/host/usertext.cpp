/*
 * Reads typed words as numbers and sizes, makes file names absolute and shortens text for
 * messages. The number readers build on one another: parseSize hands each half to parseInteger,
 * which like parseUnsigned goes through parseWhole, and that falls back on parseNumber. A word
 * counts only if it is used up to its last character; otherwise the result is empty.
 */
#include "simhost/host/usertext.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace simhost {

namespace {

constexpr std::size_t SHOWN_CHARACTERS = 80;

// A whole number of type T: its digits exactly, or a decimal number of
// another form (2e3, 20.0) whose value is whole and within T's range.
template <class T>
std::optional<T> parseWhole(std::string_view word) {
  T value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // Digits are tried first because a double is exact only up to 2^53: 18446744073709551615 would
  // round to 2^64 and be refused below.
  if (!word.empty() && error == std::errc() && end == word.data() + word.size()) return value;
  const std::optional<double> number = parseNumber(word);
  // Both ends are exact as doubles: -2^31 or 0 below, 2^31 or 2^64 just beyond.
  const double lowest = static_cast<double>(std::numeric_limits<T>::min());
  if (!number || *number != std::trunc(*number) || *number < lowest) return std::nullopt;
  // digits is 31 for int and 64 for uint64_t, so 2147483648.0 is refused before the cast, which
  // would be undefined for it.
  if (*number >= std::ldexp(1.0, std::numeric_limits<T>::digits)) return std::nullopt;
  return static_cast<T>(*number);
}

}  // namespace

std::optional<double> parseNumber(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  // from_chars also accepts "inf" and "nan", hence the isfinite test.
  if (word.empty() || error != std::errc() || end != word.data() + word.size() ||
      !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<int> parseInteger(std::string_view word) { return parseWhole<int>(word); }

std::optional<std::uint64_t> parseUnsigned(std::string_view word) {
  return parseWhole<std::uint64_t>(word);
}

std::optional<PixelSize> parseSize(std::string_view word) {
  // Splits at the first x, so 800x600x2 leaves "600x2" as the height, which parseInteger refuses.
  const std::size_t x = word.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  const std::optional<int> width = parseInteger(word.substr(0, x));
  const std::optional<int> height = parseInteger(word.substr(x + 1));
  if (!width || !height || *width <= 0 || *height <= 0) return std::nullopt;
  return PixelSize{*width, *height};
}

std::string fileArgument(const std::string &argument) {
  std::error_code error;
  const std::filesystem::path path =
      std::filesystem::absolute(std::u8string(argument.begin(), argument.end()), error);
  if (error) return argument;
  const std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

std::string shortText(std::string_view text) {
  std::size_t characters = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) are not counted, so the cut falls between characters: 81
    // two-byte characters are cut at byte 160 and marked "(162 bytes)".
    const bool starts = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    if (starts && ++characters > SHOWN_CHARACTERS)
      return std::string(text.substr(0, i)) + "... (" + std::to_string(text.size()) + " bytes)";
  }
  return std::string(text);
}

std::string quoteText(std::string_view text) { return "\"" + shortText(text) + "\""; }

}  // namespace simhost
