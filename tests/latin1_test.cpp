// The module's Latin-1 texts and the host's UTF-8, converted both ways.
#include "simhost/host/latin1.h"

#include <gtest/gtest.h>

namespace simhost {
namespace {

TEST(Latin1, Latin1BecomesUtf8) {
  EXPECT_EQ(latin1ToUtf8("a\xB0z"), "a\xC2\xB0z");
  EXPECT_EQ(latin1ToUtf8("\xFF\xE9"), "\xC3\xBF\xC3\xA9");
  EXPECT_EQ(latin1ToUtf8(nullptr), "");
}

TEST(Latin1, Utf8BecomesLatin1UpToUPlusFF) {
  EXPECT_EQ(utf8ToLatin1("a\xC2\xB0z"), "a\xB0z");
  EXPECT_EQ(utf8ToLatin1("\xC3\xBF\xC3\xA9"), "\xFF\xE9");
  EXPECT_EQ(utf8ToLatin1(""), "");
  for (const char *refused : {"\xE2\x82\xAC",  // the euro sign, beyond U+00FF
                              "\xC3",          // cut short
                              "\xC3z",         // no continuation byte
                              "\xB0"}) {       // a continuation byte alone
    EXPECT_EQ(utf8ToLatin1(refused), std::nullopt) << testing::PrintToString(refused);
  }
}

}  // namespace
}  // namespace simhost
