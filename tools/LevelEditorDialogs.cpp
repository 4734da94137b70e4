/*
 * Checks for a dialog program on each call, before either dialog opens; its absence and a cancel
 * both come back as nullopt.
 */
#include "tools/LevelEditorDialogs.h"

#include "engine/kernel/ErrorBox.h"

std::optional<std::string> ShowLevelEditorDialog(const Platform::FileDialogSpec& spec, bool save) {
  if (!Platform::HasFileDialogs()) {
    Ostrel::ShowErrorBox(L"No file dialog can be shown: the program zenity is not installed.");
    return std::nullopt;
  }
  return save ? Platform::SaveFileDialog(spec) : Platform::OpenFileDialog(spec);
}
