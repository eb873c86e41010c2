// The module's texts are Latin-1; the host's files, terminal and pictures
// are UTF-8. These convert between the two.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace simhost {

// The text converted from Latin-1 to UTF-8; none gives "".
std::string latin1ToUtf8(const char *latin1);
std::string latin1ToUtf8(std::string_view latin1);
// The text converted from UTF-8 to Latin-1; none when it is not valid UTF-8
// or holds a character beyond U+00FF.
std::optional<std::string> utf8ToLatin1(std::string_view utf8);

}  // namespace simhost
