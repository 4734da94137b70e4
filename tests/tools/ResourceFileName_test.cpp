/*
 * Runs a table of paths through ResourceNameOfFile for ".tga": letter case is ignored, only the
 * last extension is cut, so "d.e.tga" gives "d.e", and an empty name or another extension gives
 * nullopt.
 */
#include "tools/ResourceFileName.h"

#include <gtest/gtest.h>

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
  for (const auto& c : cases) EXPECT_EQ(ResourceNameOfFile(c.path, L".tga"), c.name) << c.path;
}
