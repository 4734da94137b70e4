#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Platform {

// Opens an http or https address in the user's browser: xdg-open, started without a shell and
// detached, so the caller never waits for the browser. Any other address is refused; false (and
// a log line) when refused or xdg-open could not be started.
bool OpenUrl(const std::string& url);

// Whether the address may be opened: http:// or https:// with no control characters.
bool IsWebAddress(const std::string& url);

struct FileDialogSpec {
  std::string title;
  std::string filterName;        // e.g. "Level files"
  std::string pattern;           // e.g. "*.lvl"
  std::string defaultExtension;  // e.g. "lvl", appended on save when the name has none
};

// Whether the file dialogs can be shown at all (zenity is on the PATH).
bool HasFileDialogs();

// Common open and save dialogs through zenity; nothing when cancelled or when zenity is missing.
std::optional<std::string> OpenFileDialog(const FileDialogSpec& spec);
std::optional<std::string> SaveFileDialog(const FileDialogSpec& spec);

// Runs a program with an argument vector (no shell) and returns its standard output; nothing
// when it could not be started or exited non-zero.
std::optional<std::string> RunProgram(const std::vector<std::string>& argv);

}  // namespace Platform
