/*
 * Turns the command line into a launch mode and the window settings for that mode; JoinArguments
 * builds from argv the kind of single string that Parse searches.
 */
#include "frontend/LaunchOptions.h"

LaunchOptions LaunchOptions::Parse(const std::string& commandLine) {
  LaunchOptions options;
  if (commandLine.find("-editor") != std::string::npos)
    options.editor = true;
  else if (commandLine.find("-fonts") != std::string::npos)
    options.fonts = true;
  return options;
}

Ostrel::AppSettings LaunchOptions::Settings() const {
  Ostrel::AppSettings settings;
  settings.title = L"Plonkety Dobs";
  settings.width = 1024;
  settings.height = 768;
  settings.colorBits = 32;
  settings.depthBits = 24;
  settings.fullscreen = (editor || fonts) ? 0 : 1;
  settings.icon = 102;
  return settings;
}

std::string JoinArguments(int argc, char** argv) {
  std::string line;
  // Starts at 1 to skip the program's own name; with no further arguments the result is empty.
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}
