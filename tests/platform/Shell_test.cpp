/*
 * Checks which addresses may be opened, how a program gets its arguments and returns its output,
 * and what the file dialogs give when PATH leads nowhere.
 */
#include "platform/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

TEST(Shell, OnlyPlainWebAddressesMayBeOpened) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"http://example.org/reg.php", true},
      {"https://example.org/a?b=c&d", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"HTTP://example.org", false},
      {"http://example.org/\nrm -rf ~", false},
      {"", false},
      {"--help", false},
  };
  for (const auto& c : cases) EXPECT_EQ(Platform::IsWebAddress(c.url), c.allowed) << c.url;
  EXPECT_FALSE(Platform::OpenUrl("file:///etc/passwd"));
}

TEST(Shell, ProgramsGetTheirArgumentsWithoutAShell) {
  // printf repeats its format for each argument, so each comes back with a bar after it; $(echo
  // no) and * return unexpanded.
  auto out = Platform::RunProgram({"printf", "%s|", "a b", "$(echo no)", ";", "*"});
  ASSERT_TRUE(out.has_value());
  EXPECT_EQ(*out, "a b|$(echo no)|;|*|");
  EXPECT_FALSE(Platform::RunProgram({"false"}).has_value());
  EXPECT_FALSE(Platform::RunProgram({"/no/such/program"}).has_value());
  EXPECT_FALSE(Platform::RunProgram({}).has_value());
}

TEST(Shell, AFileDialogWithoutZenityCountsAsCancelled) {
  const char* path = std::getenv("PATH");
  std::string saved = path ? path : "";
  // PATH belongs to the whole process, so it is put back at the end; the checks between are
  // EXPECT, which lets a failure still reach that line.
  setenv("PATH", "/nonexistent", 1);
  Platform::FileDialogSpec spec{"Open level", "Level files", "*.lvl", "lvl"};
  EXPECT_FALSE(Platform::OpenFileDialog(spec).has_value());
  EXPECT_FALSE(Platform::SaveFileDialog(spec).has_value());
  setenv("PATH", saved.c_str(), 1);
}
