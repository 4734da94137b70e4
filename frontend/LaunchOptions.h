#pragma once

#include <string>

#include "engine/kernel/AppSettings.h"

// What the command line asks for: the level editor, the font preview, or the game.
struct LaunchOptions {
  bool editor = false;
  bool fonts = false;

  // "-editor" and "-fonts" are found as case-sensitive substrings anywhere in the line;
  // "-editor" wins when both occur.
  static LaunchOptions Parse(const std::string& commandLine);
  // The window settings: 1024 x 768, 32-bit colour, 24-bit depth, full screen only for the game.
  Ostrel::AppSettings Settings() const;
};

// The program's arguments after its own name, joined with blanks.
std::string JoinArguments(int argc, char** argv);
