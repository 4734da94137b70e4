/*
 * Lets the user build a level on the block grid with mouse and keys, and save or load it as text.
 * Input passes through UpdateCursor, which turns the pointer into a cell, then through the keys,
 * then to clicks that pick, stamp or remove blocks. The scene owns a stamped block, g_BlockGrid
 * points to it from the cells it covers, and placedBlocks_ keeps the placing order that a save
 * follows, so the three must change together. mode_ is 0 for the grid and 1 for the tile palette.
 * Enter creates what input and drawing work on, and Leave takes it down.
 */
#include "tools/EditorState.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>

#include "engine/input/InputManager.h"
#include "engine/input/Keyboard.h"
#include "engine/input/Mouse.h"
#include "engine/kernel/ErrorBox.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/Camera.h"
#include "engine/render/ColorSprite.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureSprite.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"
#include "game/BlockGrid.h"
#include "game/LevelData.h"
#include "game/LevelReader.h"
#include "game/PlayerFile.h"
#include "tools/LevelEditorDialogs.h"
#include "tools/ResourceFileName.h"

namespace {

// Also the set a level file may leave unnamed: LevelText omits the TEXTURE line for it unless the
// loaded file had one.
constexpr const wchar_t* kDefaultTextureSet = L"PD_LEVEL_BLOCKS_ANIMATED";
constexpr const wchar_t* kDefaultBackground = L"PD_OP_C_BK";
// Larger level files are refused before they are read.
constexpr size_t kMaxLevelFileBytes = 16u << 20;

// Indexes into Keyboard::released, where letters are looked up by their capital, such as 'A'.
constexpr int kKeyEscape = 27;
constexpr int kKeyBackspace = 8;
constexpr int kKeySpace = 32;

// Written by LevelText when the level has no weights of its own. The list is built on the first
// call and lives until the program ends, so the returned reference stays valid.
const std::vector<LevelWeight>& DefaultWeights() {
  static const std::vector<LevelWeight> weights = {
      {L"STANDARD", 8},    {L"SCAFFOLD", 8},      {L"BLUE", 6},     {L"ACTIVATOR_BLUE", 6},
      {L"RED", 6},         {L"ACTIVATOR_RED", 6}, {L"FART", 6},     {L"SCAFFOLD_T5", 6},
      {L"SCAFFOLD_T4", 6}, {L"SCAFFOLD_T3", 6},   {L"KICK", 6},     {L"HELMUT", 6},
      {L"ROCKET", 6},      {L"BOMB", 6},          {L"PARABOMB", 6}, {L"STAR", 6}};
  return weights;
}

const std::vector<LevelParallax>& DefaultParallax() {
  static const std::vector<LevelParallax> layers = {{L"PD_OP_C_BK_PARALLAX_L1", L"up", 14.0f},
                                                    {L"PD_OP_C_BK_PARALLAX_L2", L"right", 7.0f}};
  return layers;
}

Platform::FileDialogSpec LevelDialog(const char* title) { return {title, "Level files", "*.lvl", "lvl"}; }

// Each character as one byte, as the level format reads it back.
void Put(std::string& out, const std::wstring& text) {
  // Only the low byte of a character survives: 0x0141 would be written as 0x41, the letter A.
  for (wchar_t c : text) out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
}

void Line(std::string& out, const std::string& text) {
  out += text;
  out += "\r\n";
}

// A texture-set name is written into level files as one token and names files under data/.
bool IsTextureSetName(const std::wstring& name) {
  return name.size() <= static_cast<size_t>(kLevelMaxNameLength) && IsPlainResourceName(name);
}

// Shifts a world coordinate so that the grid's left or bottom edge is 0, then divides by the cell
// size. With 64-unit cells, x = 100 gives (100 + 640) / 64 = 11.56, so column 11. The value is
// clamped while still a float, so a pointer far outside lands on an edge cell and the cast cannot
// overflow.
int32_t CellIndex(float value, float offset, int32_t last) {
  const float cell = std::trunc((value + offset) / static_cast<float>(kCellSize));
  return static_cast<int32_t>(std::clamp(cell, 0.0f, static_cast<float>(last)));
}

// Cell (10, 7) lies at the world's origin, and with 64-unit cells (12, 6) lies at (128, -64). The
// offsets 640 and 448 used for the way back are these 10 columns and 7 rows in units, so they must
// change together.
Ostrel::Vector3 CellPosition(int32_t column, int32_t row) {
  return {static_cast<float>((column - 10) * kCellSize), static_cast<float>((row - 7) * kCellSize), 5.0f};
}

// The cell of a block from its position, as a save writes it.
void BlockCell(const Ostrel::SpriteBase* block, int32_t& column, int32_t& row) {
  // Undoes CellPosition: x = 128 gives (128 + 640) / 64 = 12. Nothing is clamped here, so the
  // result is a grid cell only for blocks that were placed on one.
  column = static_cast<int32_t>((block->x + 640.0f) / kCellSize);
  row = static_cast<int32_t>((block->y + 448.0f) / kCellSize);
}

}  // namespace

// Starts with the default background and time, so a save before any load writes a complete level.
// The chooser may be empty; Choose then opens the editor's own dialog.
EditorState::EditorState(EditorFileChooser chooser)
    : levelBackground_(kDefaultBackground),
      levelTime_(LevelData::kDefaultTime),
      chooser_(std::move(chooser)) {
  // The grid is global and may still hold pointers from its previous user.
  for (GridCell& cell : g_BlockGrid) cell.sprite = nullptr;
}

EditorState::~EditorState() = default;

void EditorState::Enter() {
  textureSetName_ = kDefaultTextureSet;
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  textureRecord_ = Ostrel::TextureManager::GetInstance()->RequestTexture(textureSetName_, params, nullptr);
  // Must follow the texture request: BuildPalette copies textureRecord_ into the palette's sprite
  // definitions.
  BuildPalette(textureSetName_);
  mode_ = 0;

  auto background = std::make_unique<Ostrel::ColorSprite>();
  background->SetSize(1280.0f, 960.0f);
  background->SetPosition({0.0f, 32.0f, 0.0f});
  background->SetBottomLeftColor({0.0f, 128.0f / 255.0f, 0.0f, 1.0f});
  background->SetBottomRightColor({1.0f, 1.0f, 0.0f, 1.0f});
  background->SetTopLeftColor({1.0f, 0.0f, 0.0f, 1.0f});
  background->SetTopRightColor({0.0f, 0.0f, 1.0f, 1.0f});
  background_ = scene_->AddSprite(std::move(background), "bg");

  auto cursor = std::make_unique<Ostrel::AnimationSprite>();
  cursor->SetAnchor(0, 2);
  cursor->SetSize(64.0f, 64.0f);
  cursor->SetAlpha(0.5f);
  cursor_ = scene_->AddSprite(std::move(cursor), "selected");

  auto spawn = std::make_unique<Ostrel::TextureSprite>();
  Ostrel::TextureParams spawnParams;
  spawnParams.mipmaps = false;
  spawnParams.filter = 1;
  spawn->SetSprite(L"PD_C_PLONK_ANIMATED", L"ID_IDLE", spawnParams, false);
  spawn->SetAnchor(0, 2);
  spawn->SetSize(64.0f, 64.0f);
  spawn->SetVisible(false);
  spawnSprite_ = scene_->AddSprite(std::move(spawn), "spawn");
  // The spawn cell outlives Leave, so its marker is shown again when the editor is entered anew. A
  // column or row of -1 means no spawn is set.
  if (spawnColumn_ != -1 && spawnRow_ != -1) ShowSpawn();

  SetEditView();
}

void EditorState::Leave() {
  if (textureRecord_) Ostrel::TextureManager::ReleaseTexture(textureRecord_);
  textureRecord_ = nullptr;
  // The grid must not point into a scene that is emptied here.
  for (GridCell& cell : g_BlockGrid) cell.sprite = nullptr;
  placedBlocks_.clear();
  scene_->Clear();
  // The scene owned these sprites. With the pointers null, HandleInput and ShowSpawn return early
  // until Enter makes new ones.
  cursor_ = nullptr;
  spawnSprite_ = nullptr;
  background_ = nullptr;
  palette_.clear();
  weights_.clear();
}

// The grid runs from -640 to 640 across and from -448 up to 512, whose middle is 32, so the camera
// looks at its centre. UpdateCursor uses the eye's z, 1.35, as its mouse scale, so a change here
// also moves which cell the pointer hits.
void EditorState::SetEditView() {
  Ostrel::Camera* camera = scene_->GetCamera();
  camera->MoveTo(0.0f, 32.0f, 1.35f, false);
  camera->LookAt(0.0f, 32.0f, -1.0f, false);
}

void EditorState::SetPaletteView() {
  Ostrel::Camera* camera = scene_->GetCamera();
  camera->MoveTo(0.0f, 0.0f, 1.0f, false);
  camera->LookAt(0.0f, 0.0f, -1.0f, false);
}

void EditorState::HandleInput(Ostrel::InputManager* input) {
  if (!input || !cursor_) return;
  // Comes before keys and clicks, which act on the cell under the pointer as it is in this frame.
  UpdateCursor(input);
  Ostrel::Keyboard* keys = input->GetKeyboard();
  if (keys && keys->released[kKeyEscape]) {
    SetPendingEvent(std::make_unique<Ostrel::KernelEvent>(Ostrel::Quit));
    return;
  }
  HandleKeys(input);

  Ostrel::Mouse* mouse = input->GetMouse();
  if (!mouse) return;
  // In the palette a click picks a tile. On the grid it stamps the selected one, provided a tile
  // with a texture is selected and its whole area is free; otherwise the click does nothing.
  if (mouse->pressed[0]) {
    if (mode_ == 1) {
      PickPalette(static_cast<float>(mouse->x), static_cast<float>(mouse->y));
    } else if (cursor_->GetTexture() && selectedDef_.texture &&
               !IsAreaBlocked(selectedDef_, cursorColumn_, cursorRow_)) {
      Stamp(selectedDef_, cursorColumn_, cursorRow_);
    }
  }
  // Only in the edit view: in the palette the cell under the pointer cannot be seen.
  if (mouse->pressed[1] && mode_ == 0) RemoveAt(cursorColumn_, cursorRow_);
}

void EditorState::UpdateCursor(Ostrel::InputManager* input) {
  Ostrel::Mouse* mouse = input->GetMouse();
  if (!mouse) return;
  const Ostrel::Camera* camera = scene_->GetCamera();
  float x = static_cast<float>(mouse->x);
  float y = static_cast<float>(mouse->y);
  if (mode_ == 0) {
    // Mouse units become world units through the eye's height. With z = 1.35 and the eye at (0,
    // 32), a mouse position of (100, 100) becomes (135, 167), which is cell (12, 9). The palette
    // is drawn unscaled, so its coordinates are not multiplied.
    x *= camera->eye.z;
    y *= camera->eye.z;
  }
  cursorX_ = x + camera->eye.x;
  cursorY_ = y + camera->eye.y;
  cursorColumn_ = CellIndex(cursorX_, 640.0f, kGridColumns - 1);
  cursorRow_ = CellIndex(cursorY_, 448.0f, kGridRows - 1);
  cursor_->SetPosition(CellPosition(cursorColumn_, cursorRow_));
}

void EditorState::HandleKeys(Ostrel::InputManager* input) {
  Ostrel::Keyboard* keys = input->GetKeyboard();
  if (!keys) return;
  if (keys->released[kKeyBackspace]) {
    cursor_->SetTexture(nullptr, false);
    cursor_->SetSize(64.0f, 64.0f);
    // An empty definition has no texture, and HandleInput does not stamp without one.
    selectedDef_ = Ostrel::SpriteDef{};
  }
  if (keys->released['A']) {
    animate_ = !animate_;
    SetGridAnimation(animate_);
  }
  if (keys->released[kKeySpace]) {
    if (mode_ == 0) {
      SetPaletteView();
      mode_ = 1;
    } else {
      SetEditView();
      mode_ = 0;
    }
  }
  if (keys->released['S']) SaveLevel();
  if (keys->released['N']) ClearLevel();
  if (keys->released['L']) LoadLevel();
  if (keys->released['T']) LoadTextureSet();
  // The spawn goes only on a cell that no block covers in the grid. The mode is checked because
  // the palette hides which cell the pointer is over.
  if (keys->released['P'] && mode_ == 0 && !CellAt(cursorColumn_, cursorRow_).sprite) {
    spawnColumn_ = cursorColumn_;
    spawnRow_ = cursorRow_;
    ShowSpawn();
  }
}

void EditorState::ShowSpawn() {
  if (!spawnSprite_) return;
  spawnSprite_->SetPosition(CellPosition(spawnColumn_, spawnRow_));
  spawnSprite_->SetVisible(true);
}

// Takes the first palette entry under the pointer and returns to the grid with it as the selected
// tile; a click beside all entries leaves the palette open. Entries are drawn at half size, but
// the cursor gets the definition's full size, the one a stamped block will have.
void EditorState::PickPalette(float x, float y) {
  for (const std::unique_ptr<Ostrel::AnimationSprite>& entry : palette_) {
    if (!entry->HitTest({0.0f, 0.0f, 0.0f}, x, y)) continue;
    selectedDef_ = entry->GetSpriteDef();
    cursor_->SetTexture(textureRecord_, false);
    cursor_->SetSpriteDef(selectedDef_);
    cursor_->SetSize(static_cast<float>(selectedDef_.width), static_cast<float>(selectedDef_.height));
    cursor_->SetVisible(true);
    // Holds until the next UpdateCursor snaps the cursor to a cell.
    cursor_->SetPosition({x, y, 5.0f});
    SetEditView();
    mode_ = 0;
    return;
  }
}

// Adds a block to the scene, to the cells it covers and to the placing order. The caller checks
// for free space, because this method places the block in any case.
void EditorState::Stamp(const Ostrel::SpriteDef& def, int32_t column, int32_t row) {
  auto block = std::make_unique<Ostrel::AnimationSprite>();
  block->SetTexture(def.texture, false);
  block->SetSpriteDef(def);
  block->SetSize(static_cast<float>(def.width), static_cast<float>(def.height));
  block->SetAnchor(0, 2);
  block->SetPosition(CellPosition(column, row));
  char name[32];
  std::snprintf(name, sizeof name, "b%d-%d", column, row);
  Ostrel::AnimationSprite* placed = scene_->AddSprite(std::move(block), name);
  // Whole cells are counted by integer division: with 64-unit cells a 128 x 64 block covers two,
  // while a 32 x 32 one covers none and is known only through placedBlocks_. The grid check
  // matters for loaded levels, whose blocks have not passed IsAreaBlocked.
  for (int32_t i = 0; i < def.width / kCellSize; ++i)
    for (int32_t j = 0; j < def.height / kCellSize; ++j)
      // Cells that an earlier block of a loaded level covers stay with it.
      if (IsInGrid(column + i, row + j) && !CellAt(column + i, row + j).sprite)
        CellAt(column + i, row + j).sprite = placed;
  placedBlocks_.push_back(placed);
}

void EditorState::RemoveAt(int32_t column, int32_t row) {
  // The spawn marker goes first: if a block is on the same cell too, it takes a second click to
  // remove it.
  if (column == spawnColumn_ && row == spawnRow_) {
    if (spawnSprite_) spawnSprite_->SetVisible(false);
    spawnColumn_ = -1;
    spawnRow_ = -1;
    return;
  }
  Ostrel::AnimationSprite* block = CellAt(column, row).sprite;
  // A block smaller than a cell covers none: the last one placed on this cell goes.
  for (auto it = placedBlocks_.rbegin(); !block && it != placedBlocks_.rend(); ++it) {
    const Ostrel::SpriteDef def = (*it)->GetSpriteDef();
    int32_t blockColumn = 0;
    int32_t blockRow = 0;
    // Small blocks leave no trace in the grid, so their cell is worked out from their position.
    BlockCell(*it, blockColumn, blockRow);
    if ((def.width < kCellSize || def.height < kCellSize) && blockColumn == column && blockRow == row)
      block = *it;
  }
  if (block) RemoveBlock(block);
}

void EditorState::RemoveBlock(Ostrel::AnimationSprite* block) {
  // Clears all pointers to the block before the scene gives it up. A large block sits in several
  // cells, and one left behind would dangle.
  for (GridCell& cell : g_BlockGrid)
    if (cell.sprite == block) cell.sprite = nullptr;
  placedBlocks_.erase(std::remove(placedBlocks_.begin(), placedBlocks_.end(), block), placedBlocks_.end());
  scene_->RemoveSprite("", block);
}

// Tests the upper edges only, since the cursor's cell is never negative. A two-cell-wide block on
// the last column is blocked because its second cell falls outside. A block smaller than a cell in
// either direction runs no test and is never blocked, so several can share a cell.
bool EditorState::IsAreaBlocked(const Ostrel::SpriteDef& def, int32_t column, int32_t row) const {
  for (int32_t i = 0; i < def.width / kCellSize; ++i) {
    for (int32_t j = 0; j < def.height / kCellSize; ++j) {
      if (column + i >= kGridColumns || row + j >= kGridRows) return true;
      if (CellAt(column + i, row + j).sprite) return true;
    }
  }
  return false;
}

// Goes by cells, so a block that covers two of them receives the calls twice. Switching off also
// returns the blocks to frame 0.
void EditorState::SetGridAnimation(bool on) {
  for (GridCell& cell : g_BlockGrid) {
    Ostrel::AnimationSprite* block = cell.sprite;
    if (!block) continue;
    if (on) {
      block->Play(Ostrel::AnimationSprite::kLoop);
    } else {
      block->SetFrame(0);
      block->Stop();
    }
  }
}

void EditorState::Draw(double ms) {
  if (!scene_) return;
  const int width = Ostrel::RenderCaps::GetInstance()->viewportWidth;
  const int height = Ostrel::RenderCaps::GetInstance()->viewportHeight;
  if (mode_ == 0) {
    // The palette left its own projection: the first frame back on the grid needs the camera's.
    scene_->GetCamera()->Apply(Ostrel::Camera::kPerspective, width, height);
    StateBase::Draw(ms);
    return;
  }
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit per pixel with the origin in the middle: a 1024 x 768 viewport spans -512 to 512 and
  // -384 to 384. PickPalette relies on this when it compares mouse positions with entries
  // directly.
  glOrtho(-(width / 2), width / 2, -(height / 2), height / 2, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  for (const std::unique_ptr<Ostrel::AnimationSprite>& entry : palette_) entry->Render(ms);
}

// Lays the sheet's sprites out in rows from the top left, at half size. It appends to palette_, so
// a caller that rebuilds the palette clears it first.
void EditorState::BuildPalette(const std::wstring& sheet) {
  const std::vector<Ostrel::SpriteDef> defs = Ostrel::ResourceManager::GetInstance()->GetSprites(sheet);
  float x = -400.0f;
  float y = 300.0f;
  float rowHeight = 0.0f;
  for (Ostrel::SpriteDef def : defs) {
    def.texture = textureRecord_;
    auto entry = std::make_unique<Ostrel::AnimationSprite>();
    entry->SetTexture(textureRecord_, false);
    entry->SetSpriteDef(def);
    entry->SetAnchor(0, 0);
    entry->SetSize(static_cast<float>(def.width / 2), static_cast<float>(def.height / 2));
    entry->SetPosition({x, y, 4.0f});
    palette_.push_back(std::move(entry));
    // Steps by the full width although the entry is drawn at half of it. For 64-wide sprites the
    // step is 69, so the twelfth entry is at 359, the next x would be 428, and a new row begins.
    // For 64-high ones that row lies 32 + 10 = 42 lower.
    x += static_cast<float>(def.width + 5);
    rowHeight = std::max(rowHeight, static_cast<float>(def.height / 2));
    if (x > 400.0f) {
      y -= rowHeight + 10.0f;
      x = -400.0f;
      rowHeight = 0.0f;
    }
  }
}

void EditorState::ReloadTextureSet() {
  if (textureRecord_) Ostrel::TextureManager::ReleaseTexture(textureRecord_);
  textureRecord_ = nullptr;
  palette_.clear();
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  textureRecord_ = Ostrel::TextureManager::GetInstance()->RequestTexture(textureSetName_, params, nullptr);
  if (!textureRecord_)
    Ostrel::ShowErrorBox(L"The texture of the texture set " + textureSetName_ + L" could not be loaded.");
  // Built even when the texture failed to load. The entries then have a null texture, so
  // HandleInput will not stamp them, but a loaded level can still match their names.
  BuildPalette(textureSetName_);
}

void EditorState::LoadTextureSet() {
  const std::optional<std::string> path =
      Choose({"Load texture set", "Texture files", "*.tga", "tga"}, false);
  if (!path) {
    Ostrel::Log(1, "Failed to open texture file %s.", "");
    return;
  }
  const std::optional<std::wstring> stem = ResourceNameOfFile(Ostrel::ToWide(*path), L".tga");
  if (!stem || !IsTextureSetName(*stem)) {
    Ostrel::Log(1, "Failed to open texture file %s.", path->c_str());
    Ostrel::ShowErrorBox(L"Failed to open texture file " + Ostrel::ToWide(*path) +
                         L": a texture set is a .tga file whose name holds no spaces and only ASCII letters, "
                         L"digits and punctuation.");
    return;
  }
  // Comes before the reload, so that no placed block still uses the texture record released there.
  ClearLevel();
  textureSetName_ = *stem;
  ReloadTextureSet();
}

void EditorState::ClearLevel() {
  animate_ = false;
  // Through the list of placed blocks, so that blocks covering several cells (or none) go once.
  for (Ostrel::AnimationSprite* block : placedBlocks_) scene_->RemoveSprite("", block);
  for (GridCell& cell : g_BlockGrid) cell.sprite = nullptr;
  placedBlocks_.clear();
  // Empty lists make LevelText fall back to the default weights and parallax layers.
  weights_.clear();
  parallax_.clear();
  levelBackground_ = kDefaultBackground;
  levelTime_ = LevelData::kDefaultTime;
}

// Builds the level file's text. Blocks come from placedBlocks_ rather than the grid, so one that
// covers several cells is written once and one that covers none is not lost. A block gives a line
// such as "BLOCK 11 7 " followed by its sprite name.
std::string EditorState::LevelText() const {
  std::string out;
  for (const Ostrel::AnimationSprite* block : placedBlocks_) {
    int32_t column = 0;
    int32_t row = 0;
    BlockCell(block, column, row);
    std::string line = "BLOCK " + std::to_string(column) + " " + std::to_string(row) + " ";
    Put(line, block->GetSpriteDef().name);
    Line(out, line);
  }
  for (const LevelWeight& weight : weights_.empty() ? DefaultWeights() : weights_) {
    std::string line = "WEIGHT ";
    Put(line, weight.name);
    Line(out, line + " " + std::to_string(weight.weight));
  }
  const std::vector<LevelParallax>& layers = parallax_.empty() ? DefaultParallax() : parallax_;
  // At most two layers are written; further ones are dropped.
  for (size_t i = 0; i < layers.size() && i < 2; ++i) {
    std::string line = "PARALLAX ";
    Put(line, layers[i].sprite);
    line += " ";
    Put(line, layers[i].direction);
    // The speed is a whole number and is read back as an integer.
    Line(out, line + " " + std::to_string(static_cast<long long>(layers[i].speed)));
  }
  if (!levelBackground_.empty()) {
    std::string line = "BACKGROUND ";
    Put(line, levelBackground_);
    Line(out, line);
  }
  if (levelTime_ != LevelData::kDefaultTime) Line(out, "TIME " + std::to_string(levelTime_));
  if (spawnColumn_ != -1 && spawnRow_ != -1)
    Line(out, "SPAWN " + std::to_string(spawnColumn_) + " " + std::to_string(spawnRow_));
  // A TEXTURE line read from a file is written back even if it names the default set, so loading
  // and saving keeps it.
  if (textureSetName_ != kDefaultTextureSet || textureLineRead_) {
    std::string line = "TEXTURE ";
    Put(line, textureSetName_);
    Line(out, line);
  }
  return out;
}

void EditorState::SaveLevel() {
  const std::optional<std::string> path = Choose(LevelDialog("Save level"), true);
  // A cancelled dialog is logged without an error box, unlike a failed write.
  if (!path) {
    Ostrel::Log(1, "Failed to save level file %s.", "");
    return;
  }
  const std::string text = LevelText();
  // Through a temporary file beside it, so a failed save leaves the old file whole.
  if (!WritePlayerFile(*path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()))) {
    Ostrel::Log(1, "Failed to save level file %s.", path->c_str());
    Ostrel::ShowErrorBox(L"Failed to save level file " + Ostrel::ToWide(*path) +
                         L". The level was not saved; an older file of that name is unchanged.");
    return;
  }
  Ostrel::Log(0, "Saved level file %s.", path->c_str());
}

void EditorState::LoadLevel() {
  const std::optional<std::string> path = Choose(LevelDialog("Load level"), false);
  if (!path) {
    Ostrel::Log(1, "Failed to open level file %s.", "");
    return;
  }
  // Read first: a file that cannot be read leaves the level on screen.
  std::vector<uint8_t> bytes;
  std::string problem;
  // Failures of different kinds are gathered in problem, and the load goes on only while it is
  // empty. A file of exactly 16 << 20 = 16777216 bytes still passes the size check.
  const PlayerFileRead read = ReadPlayerFile(*path, kMaxLevelFileBytes, bytes, problem);
  if (read == PlayerFileRead::Missing) problem = "there is no such file";
  if (read == PlayerFileRead::Read && bytes.size() > kMaxLevelFileBytes)
    problem = "it is too large for a level";
  if (!problem.empty()) {
    Ostrel::Log(1, "Failed to open level file %s.", path->c_str());
    Ostrel::ShowErrorBox(L"Failed to open level file " + Ostrel::ToWide(*path) + L": " +
                         Ostrel::ToWide(problem) + L".");
    return;
  }
  // The old blocks must be gone first, because ReadLevelText leaves out blocks whose cell is
  // already covered.
  ClearLevel();
  ReadLevelText(bytes, *path);
}

void EditorState::ReadLevelText(const std::vector<uint8_t>& bytes, const std::string& file) {
  // The game's reader: the same lines are accepted and refused (each refusal is logged).
  const LevelData data = ParseLevelText(bytes, file);
  // Kept for the messages below, since a TEXTURE line in the level replaces textureSetName_ before
  // they are put together.
  const std::wstring paletteSet = textureSetName_;
  int unknown = 0;
  int overlapping = 0;
  for (const LevelBlock& record : data.blocks) {
    const Ostrel::AnimationSprite* found = nullptr;
    // The search does not stop at a match, so of several entries with one name the last is used.
    for (const std::unique_ptr<Ostrel::AnimationSprite>& entry : palette_)
      if (entry->GetSpriteDef().name == record.sprite) found = entry.get();
    Ostrel::SpriteDef def;
    if (found) {
      def = found->GetSpriteDef();
    } else {
      // Kept by its name (drawn as a plain square on its cell) so that a save writes it back.
      def.name = record.sprite;
      def.width = kCellSize;
      def.height = kCellSize;
      def.texture = nullptr;
      ++unknown;
    }
    // A block on a cell that another covers is left out, as the game leaves it out.
    if (CellAt(record.column, record.row).sprite) {
      Ostrel::Log(1, "Level file %s: the block at (%d, %d) lies on a cell another block covers; left out.",
                  file.c_str(), record.column, record.row);
      ++overlapping;
      continue;
    }
    // Only the block's own cell was checked. A two-cell-wide block at (4, 3) is placed even if (5,
    // 3) is taken, and Stamp then enters it in (4, 3) alone.
    Stamp(def, record.column, record.row);
  }
  weights_ = data.weights;
  parallax_ = data.parallax;
  levelBackground_ = data.background;
  levelTime_ = data.time;
  spawnColumn_ = data.spawnColumn;
  spawnRow_ = data.spawnRow;
  ShowSpawn();
  textureLineRead_ = !data.texture.empty();
  // Changes just the name that a save writes. The palette and the blocks stamped above keep the
  // texture already loaded.
  if (textureLineRead_) textureSetName_ = data.texture;

  // Collects what was noticed into a single box. The level stays loaded whatever it says.
  std::wstring problems;
  if (data.blocks.empty()) problems += L" It holds no blocks that can be read.";
  if (unknown > 0)
    problems += L" " + std::to_wstring(unknown) + L" blocks name tiles that the texture set " + paletteSet +
                L" lacks; they are shown as plain squares and saved as they are.";
  if (unknown > 0 && !data.texture.empty() && data.texture != paletteSet)
    problems +=
        L" The level names the texture set " + data.texture + L": load that set (T) first, then the level.";
  if (overlapping > 0)
    problems += L" " + std::to_wstring(overlapping) +
                L" blocks lie on cells that other blocks cover and were left out.";
  if (!problems.empty()) Ostrel::ShowErrorBox(L"Level file " + Ostrel::ToWide(file) + L":" + problems);
}

// A chooser handed to the constructor replaces the dialog. An empty result means that no file was
// chosen, and the callers then stop without changing the level.
std::optional<std::string> EditorState::Choose(const Platform::FileDialogSpec& spec, bool save) {
  return chooser_ ? chooser_(spec, save) : ShowLevelEditorDialog(spec, save);
}
