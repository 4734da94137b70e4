#pragma once

#include <optional>
#include <string>

#include "platform/Shell.h"

// The desktop's open or save dialog for the level editor. Nothing when the user cancels; when
// no dialog program is installed, says so in an error box (only logged in test mode) and gives
// nothing.
std::optional<std::string> ShowLevelEditorDialog(const Platform::FileDialogSpec& spec, bool save);
