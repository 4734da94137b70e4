#pragma once

// The level editor run headless: a scratch data folder with a small texture set (64 x 64,
// 128 x 64, 64 x 128 and 32 x 32 tiles) and the spawn marker, synthetic keys and pointer, and
// file dialogs answered by the test.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/render/AnimationSprite.h"
#include "engine/resources/FileAccess.h"
#include "engine/util/StringUtil.h"
#include "game/BlockGrid.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"
#include "tools/EditorState.h"

namespace Testing {

class EditorFixture : public ::testing::Test {
 protected:
  static constexpr const char* kSheet =
      "ANIM ID_SQUARE 40 4 0 0 64 64 2 ID_SQUARE\n"
      "ID_WIDE 0 70 128 64\n"
      "ID_TALL 0 140 64 128\n"
      "ID_SMALL 140 0 32 32\n";

  // The sprite sheet of the default texture set.
  virtual std::string SheetText() const { return kSheet; }

  void SetUp() override {
    scratch_.Texture("PD_LEVEL_BLOCKS_ANIMATED", 512, 512, 0xFFFFFFFF);
    scratch_.Sheet("PD_LEVEL_BLOCKS_ANIMATED", SheetText());
    scratch_.Texture("PD_C_PLONK_ANIMATED", 64, 64, 0xFFFFFFFF);
    scratch_.Sheet("PD_C_PLONK_ANIMATED", "ANIM ID_IDLE 30 1 0 0 64 64 0 ID_IDLE\n");
    editor_ = std::make_unique<EditorState>([this](const Platform::FileDialogSpec& spec, bool save) {
      dialogs_.push_back(spec.title + (save ? " (save)" : ""));
      return nextPath_;
    });
    editor_->Enter();
  }

  void TearDown() override {
    editor_->Leave();
    editor_.reset();
  }

  // One frame as the state manager runs it.
  void Frame() {
    editor_->HandleInput(&input_);
    editor_->Update(16.0);
    input_.GetKeyboard()->EndFrame();
    input_.GetMouse()->pressed[0] = 0;
    input_.GetMouse()->pressed[1] = 0;
  }
  // Keys act when released.
  void Tap(int key) {
    input_.GetKeyboard()->KeyDown(key);
    Frame();
    input_.GetKeyboard()->KeyUp(key);
    Frame();
  }
  void Pointer(int x, int y, int button = -1) {
    input_.GetMouse()->x = x;
    input_.GetMouse()->y = y;
    if (button >= 0) input_.GetMouse()->pressed[button] = 1;
    Frame();
  }
  // The pointer over the middle of a cell in the edit view (eye (0, 32, 1.35)).
  void PointAtCell(int column, int row, int button = -1) {
    const float x = static_cast<float>((column - 10) * 64 + 32) / 1.35f;
    const float y = static_cast<float>((row - 7) * 64 + 32 - 32) / 1.35f;
    Pointer(static_cast<int>(x), static_cast<int>(y), button);
  }
  int PaletteIndex(const std::wstring& name) const {
    const auto& palette = editor_->GetPalette();
    for (size_t i = 0; i < palette.size(); ++i)
      if (palette[i]->GetSpriteDef().name == name) return static_cast<int>(i);
    return -1;
  }
  // Opens the palette and clicks the entry of that name (which returns to the edit view).
  void Pick(const std::wstring& name) {
    const int index = PaletteIndex(name);
    ASSERT_GE(index, 0);
    if (editor_->GetMode() == 0) Tap(' ');
    const Ostrel::AnimationSprite* entry = editor_->GetPalette()[static_cast<size_t>(index)].get();
    const int x = static_cast<int>(entry->x + entry->GetWidth() / 2);
    const int y = static_cast<int>(entry->y - entry->GetHeight() / 2);
    Pointer(x, y, 0);
    ASSERT_EQ(editor_->GetMode(), 0);
  }
  void StampAt(const std::wstring& name, int column, int row) {
    Pick(name);
    PointAtCell(column, row, 0);
  }
  Ostrel::AnimationSprite* At(int column, int row) const { return CellAt(column, row).sprite; }

  std::string Save(const std::string& path) {
    nextPath_ = path;
    editor_->SaveLevel();
    std::optional<std::vector<uint8_t>> bytes = Ostrel::ReadFileBytes(Ostrel::ToWide(path));
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
  }
  void Open(const std::string& path) {
    nextPath_ = path;
    editor_->LoadLevel();
  }

  RenderScratch scratch_;
  LogCapture log_;
  Ostrel::InputManager input_{nullptr, false};
  std::unique_ptr<EditorState> editor_;
  std::optional<std::string> nextPath_;
  std::vector<std::string> dialogs_;
};

}  // namespace Testing
