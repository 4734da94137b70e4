#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/state/StateBase.h"
#include "platform/Shell.h"

// The font preview: sample rows of one bitmap font, laid out again on R, another font picked
// with L through the open dialog, Esc quits. It writes nothing.
class FontEditorState : public Ostrel::StateBase {
 public:
  // Shows the open dialog and returns the chosen path; nothing when cancelled or failed.
  using OpenDialog = std::function<std::optional<std::string>(const Platform::FileDialogSpec&)>;

  static constexpr int kKeyEscape = 27;
  static constexpr int kKeyR = 'R';
  static constexpr int kKeyL = 'L';

  // Tests pass a dialog of their own.
  explicit FontEditorState(OpenDialog openDialog = Platform::OpenFileDialog);
  ~FontEditorState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;

  // Drops the cached glyph table and applies the font and the sample texts to the rows again.
  void RebuildSamples();
  // Lets the user pick a font file; its name without folder and ".tga" becomes the font.
  void LoadFont();

  const std::wstring& GetFontName() const { return fontName_; }

 private:
  // Logs when the font's glyph table is empty (no rows can show anything).
  void ReportMissingGlyphs() const;

  std::wstring fontName_ = L"PD_Font";
  OpenDialog openDialog_;
};
