/*
 * Checks splitting, UTF-8 conversion in both directions and lower-casing on small fixed inputs.
 */
#include "engine/util/StringUtil.h"

#include <gtest/gtest.h>

using Ostrel::Split;
using Ostrel::ToLower;
using Ostrel::ToNarrow;
using Ostrel::ToWide;

TEST(Split, Cases) {
  struct Case {
    std::wstring text, delimiters;
    int limit;
    std::vector<std::wstring> pieces;
  };
  // Each character of the delimiter string separates on its own, and empty pieces are dropped, so
  // ",a,,b," gives two. A limit of -1 means no limit, while 0 gives no pieces.
  const Case cases[] = {
      {L"a,b,c", L",", -1, {L"a", L"b", L"c"}},
      {L",a,,b,", L",", -1, {L"a", L"b"}},
      {L"", L",", -1, {}},
      {L"abc", L",", -1, {L"abc"}},
      {L"BLOCK 1 2 3", L" ", -1, {L"BLOCK", L"1", L"2", L"3"}},
      {L"  BLOCK   1  2 ", L" ", -1, {L"BLOCK", L"1", L"2"}},
      {L"a,b c", L", ", -1, {L"a", L"b", L"c"}},
      {L"a,b,c", L",", 1, {L"a"}},  // a reached limit drops the rest
      {L"a,b,c", L",", 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Split(c.text, c.delimiters, c.limit), c.pieces) << ToNarrow(c.text);
}

TEST(Utf8, RoundTripsAndRejectsInvalid) {
  EXPECT_EQ(ToWide("\xC3\xA9"), L"\u00E9");
  EXPECT_EQ(ToNarrow(L"\u00E9"), "\xC3\xA9");
  EXPECT_EQ(ToWide("Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80"), L"Gr\u00FC\u00DF\u20AC\U0001F600");
  EXPECT_EQ(ToNarrow(L"Gr\u00FC\u00DF\u20AC\U0001F600"), "Gr\xC3\xBC\xC3\x9F\xE2\x82\xAC\xF0\x9F\x98\x80");
  EXPECT_EQ(ToWide(""), L"");
  // One bad sequence empties the whole result, even after a good 'a'. The list has cut-off
  // sequences, an overlong form, a surrogate, a value above U+10FFFF and stray bytes.
  for (const char* bad :
       {"\xC3", "a\xFF", "\xC0\xAF", "\xED\xA0\x80", "\xE2\x82", "\xF4\x90\x80\x80", "\x80"})
    EXPECT_EQ(ToWide(bad), L"") << bad;
  EXPECT_EQ(ToNarrow(std::wstring(1, static_cast<wchar_t>(0xD800))), "");
  // The explicit length puts a zero inside the string; conversion stops there.
  EXPECT_EQ(ToWide(std::string("ab\0cd", 5)), L"ab");
  EXPECT_EQ(ToNarrow(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(ToLower, OnlyAsciiCapitals) {
  EXPECT_EQ(ToLower(L"ABC xyz 123 \u00C9\u00D6"), L"abc xyz 123 \u00C9\u00D6");
}
