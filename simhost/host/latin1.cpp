/*
 * Converts text both ways between Latin-1, one byte a character, and UTF-8, which takes two bytes
 * from 0x80 up.
 */
#include "simhost/host/latin1.h"

namespace simhost {

std::string latin1ToUtf8(const char *latin1) {
  return latin1 ? latin1ToUtf8(std::string_view(latin1)) : std::string();
}

std::string latin1ToUtf8(std::string_view latin1) {
  std::string utf8;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return utf8;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
  std::string latin1;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      latin1 += static_cast<char>(c);
      continue;
    }
    // Lead bytes 0xC2 and 0xC3 cover U+0080 to U+00FF; another lead byte or a missing continuation
    // byte refuses the whole text.
    const bool twoByteLatin1 = (c == 0xC2 || c == 0xC3) && i + 1 < utf8.size() &&
                               (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80;
    if (!twoByteLatin1) return std::nullopt;
    // 0xC3 0xA9 gives 3 << 6 | 0x29 = 0xE9, and ++i steps past the second byte.
    latin1 += static_cast<char>((c & 0x03) << 6 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
  }
  return latin1;
}

}  // namespace simhost
