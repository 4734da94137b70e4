#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "engine/state/StateBase.h"
#include "game/LevelParallax.h"
#include "game/LevelWeight.h"
#include "platform/Shell.h"

namespace Ostrel {
class AnimationSprite;
class ColorSprite;
class TextureSprite;
struct TextureRecord;
}  // namespace Ostrel

// Asks for a file to open or to save; nothing when the user cancels or no dialog can be shown.
using EditorFileChooser =
    std::function<std::optional<std::string>(const Platform::FileDialogSpec&, bool save)>;

// The level editor: tiles of a texture set picked from a palette and stamped onto the 20 x 15
// grid, the spawn cell, and level files saved and opened through the file dialogs. The grid
// (g_BlockGrid) maps each cell to the placed block that covers it; the blocks belong to the scene.
class EditorState : public Ostrel::StateBase {
 public:
  // The chooser defaults to the desktop's file dialogs.
  explicit EditorState(EditorFileChooser chooser = {});
  ~EditorState() override;

  void Enter() override;
  void Leave() override;
  void HandleInput(Ostrel::InputManager* input) override;
  void Draw(double ms) override;

  void SaveLevel();
  void LoadLevel();
  void ClearLevel();
  void LoadTextureSet();
  void ReloadTextureSet();
  void BuildPalette(const std::wstring& sheet);
  void SetGridAnimation(bool on);
  bool IsAreaBlocked(const Ostrel::SpriteDef& def, int32_t column, int32_t row) const;

  // The level as the editor writes it (lines ending in CR LF).
  std::string LevelText() const;
  // Reads level text as a load does (after ClearLevel); file names it in messages.
  void ReadLevelText(const std::vector<uint8_t>& bytes, const std::string& file);

  int32_t GetMode() const { return mode_; }
  int32_t GetCursorColumn() const { return cursorColumn_; }
  int32_t GetCursorRow() const { return cursorRow_; }
  int32_t GetSpawnColumn() const { return spawnColumn_; }
  int32_t GetSpawnRow() const { return spawnRow_; }
  bool IsAnimating() const { return animate_; }
  const std::vector<std::unique_ptr<Ostrel::AnimationSprite>>& GetPalette() const { return palette_; }
  const std::vector<Ostrel::AnimationSprite*>& GetPlacedBlocks() const { return placedBlocks_; }
  const std::vector<LevelWeight>& GetWeights() const { return weights_; }
  const std::vector<LevelParallax>& GetParallax() const { return parallax_; }
  const std::wstring& GetTextureSetName() const { return textureSetName_; }
  Ostrel::TextureRecord* GetTextureRecord() const { return textureRecord_; }
  Ostrel::AnimationSprite* GetCursor() const { return cursor_; }
  Ostrel::TextureSprite* GetSpawnSprite() const { return spawnSprite_; }

 private:
  void SetEditView();
  void SetPaletteView();
  void UpdateCursor(Ostrel::InputManager* input);
  void HandleKeys(Ostrel::InputManager* input);
  void PickPalette(float x, float y);
  void Stamp(const Ostrel::SpriteDef& def, int32_t column, int32_t row);
  void RemoveAt(int32_t column, int32_t row);
  void RemoveBlock(Ostrel::AnimationSprite* block);
  void ShowSpawn();
  std::optional<std::string> Choose(const Platform::FileDialogSpec& spec, bool save);

  Ostrel::TextureRecord* textureRecord_ = nullptr;
  int32_t mode_ = 0;
  Ostrel::AnimationSprite* cursor_ = nullptr;
  Ostrel::TextureSprite* spawnSprite_ = nullptr;
  Ostrel::ColorSprite* background_ = nullptr;
  Ostrel::SpriteDef selectedDef_;
  float cursorX_ = 0.0f;
  float cursorY_ = 0.0f;
  int32_t cursorColumn_ = 0;
  int32_t cursorRow_ = 0;
  int32_t spawnColumn_ = -1;
  int32_t spawnRow_ = -1;
  bool animate_ = false;
  std::vector<std::unique_ptr<Ostrel::AnimationSprite>> palette_;  // never in the scene
  std::vector<Ostrel::AnimationSprite*> placedBlocks_;
  std::vector<LevelWeight> weights_;
  std::vector<LevelParallax> parallax_;
  std::wstring textureSetName_;
  // What a loaded level sets beyond the grid, written back so that a re-saved level keeps it.
  std::wstring levelBackground_;
  int32_t levelTime_;
  bool textureLineRead_ = false;
  EditorFileChooser chooser_;
};
