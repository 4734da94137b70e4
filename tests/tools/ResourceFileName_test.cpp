/*
 * Checks in two tables how a chosen path becomes a resource name: one function cuts the name out
 * of the path, the other judges whether a name is plain enough to use.
 */
#include "tools/ResourceFileName.h"

#include <gtest/gtest.h>

#include "engine/util/StringUtil.h"

TEST(ResourceFileNameTest, TheNameIsTheFileNameWithoutFolderAndExtension) {
  const struct {
    std::wstring path;
    std::optional<std::wstring> name;
  } cases[] = {
      {L"/a/b/MyFont.tga", L"MyFont"}, {L"PD_Font.tga", L"PD_Font"}, {L"/a/b/Caps.TGA", L"Caps"},
      {L"/a/b.c/d.e.tga", L"d.e"},     {L"x", std::nullopt},         {L".tga", std::nullopt},
      {L"/a/.tga", std::nullopt},      {L"MyFont", std::nullopt},    {L"/a/b/font.png", std::nullopt},
      {L"/a/b/fonttga", std::nullopt}, {L"", std::nullopt},          {L"/a/b/", std::nullopt},
  };
  // Only the last extension is cut, in either case: "d.e.tga" gives "d.e" and "Caps.TGA" gives
  // "Caps". A wrong extension or nothing before it gives no name.
  for (const auto& c : cases) EXPECT_EQ(ResourceNameOfFile(c.path, L".tga"), c.name) << c.path;
}

TEST(ResourceFileNameTest, APlainNameIsOneTokenOfPrintableAsciiThatStaysInItsFolder) {
  const struct {
    std::wstring name;
    bool plain;
  } cases[] = {
      {L"PD_Font", true},    {L"My-Font.2", true},  {L"", false},     {L"my font", false},
      {L"caf\u00e9", false}, {L"tab\there", false}, {L"a/b", false},  {L"a\\b", false},
      {L"..", false},        {L"a..b", false},      {L"\x7f", false},
  };
  // A single dot is allowed, as in "My-Font.2"; two in a row are not.
  for (const auto& c : cases) EXPECT_EQ(IsPlainResourceName(c.name), c.plain) << Ostrel::ToNarrow(c.name);
}
