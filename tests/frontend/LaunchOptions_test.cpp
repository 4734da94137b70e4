/*
 * Pins down the way from the program's arguments to the window: argv is joined into one line,
 * Parse looks for switches in it, and Settings turns the result into window values.
 */
#include "frontend/LaunchOptions.h"

#include <gtest/gtest.h>

TEST(LaunchOptions, SwitchesAreCaseSensitiveSubstrings) {
  struct Case {
    const char* line;
    bool editor, fonts, fullscreen;
  };
  // "-editor" beats "-fonts" in either order, so the two flags are not expected together;
  // fullscreen is expected when neither switch is found, as for "-Editor".
  const Case cases[] = {
      {"", false, false, true},
      {"-editor", true, false, false},
      {"-fonts", false, true, false},
      {"-fonts -editor", true, false, false},
      {"-editor -fonts", true, false, false},
      {"x-editorx", true, false, false},
      {"--fonts", false, true, false},
      {"-Editor", false, false, true},
      {"/x/my-editor-data", true, false, false},
  };
  for (const auto& c : cases) {
    LaunchOptions options = LaunchOptions::Parse(c.line);
    EXPECT_EQ(options.editor, c.editor) << c.line;
    EXPECT_EQ(options.fonts, c.fonts) << c.line;
    EXPECT_EQ(options.Settings().fullscreen != 0, c.fullscreen) << c.line;
  }
}

TEST(LaunchOptions, WindowSettings) {
  Ostrel::AppSettings settings = LaunchOptions().Settings();
  EXPECT_EQ(settings.title, L"Plonkety Dobs");
  EXPECT_EQ(settings.width, 1024);
  EXPECT_EQ(settings.height, 768);
  EXPECT_EQ(settings.colorBits, 32);
  EXPECT_EQ(settings.depthBits, 24);
  EXPECT_EQ(settings.icon, 102);
}

TEST(LaunchOptions, JoinsArgumentsAfterTheProgramName) {
  char a0[] = "game", a1[] = "-x", a2[] = "-editor";
  char* argv[] = {a0, a1, a2};
  EXPECT_EQ(JoinArguments(3, argv), "-x -editor");
  // An argv of just the program name gives the empty line of the first test's "" case.
  EXPECT_EQ(JoinArguments(1, argv), "");
}
