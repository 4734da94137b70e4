/*
 * Builds a level's playing field: the parsed blocks become tile sprites in the scene and entries
 * in the block grid. LoadLevel reads the data, requests the texture set, then splits each block
 * into cell-sized sprites and passes every filled cell to SetupLevelTile, which picks type, flags
 * and overlay from the tile's name. A block whose cell already has a sprite is skipped and nothing
 * here empties the grid, so sprites of an earlier level must be out of it before the next load.
 */
#include "game/LevelLoader.h"

#include <cstdio>
#include <memory>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "engine/render/TextureManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/util/Log.h"
#include "game/BlockGrid.h"
#include "game/LevelData.h"
#include "game/LevelReader.h"

namespace {

constexpr const wchar_t* kDefaultTextureSet = L"PD_LEVEL_BLOCKS_ANIMATED";

// Takes channels from 0 to 255 and gives an opaque colour: 128 becomes about 0.502.
Ostrel::Color Rgb255(int r, int g, int b) {
  return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f,
          1.0f};
}

struct TileRule {
  const wchar_t* sprite;
  BlockType type;
  bool activator;  // an activator tile is not fixed
  bool crack;      // gets a tinted crack overlay
  Ostrel::Color colour;
};

// Names must match exactly; null means the tile has no colour rule. The table is static, so the
// returned pointer stays valid after the call.
const TileRule* FindColourTile(const std::wstring& name) {
  static const TileRule kRules[] = {
      {L"ID_LVL_GREEN", GREEN, false, true, Rgb255(144, 238, 144)},
      {L"ID_LVL_GREEN_ACTIVATOR", GREEN_ACTIVATOR, true, true, Rgb255(144, 238, 144)},
      {L"ID_LVL_YELLOW", YELLOW, false, true, {1.0f, 1.0f, 0.0f, 1.0f}},
      {L"ID_LVL_YELLOW_ACTIVATOR", YELLOW_ACTIVATOR, true, true, {1.0f, 1.0f, 0.0f, 1.0f}},
      {L"ID_LVL_PINK", PINK, false, true, Rgb255(255, 192, 203)},
      {L"ID_LVL_PINK_ACTIVATOR", PINK_ACTIVATOR, true, true, Rgb255(255, 192, 203)},
      {L"ID_LVL_PURPLE", PURPLE, false, true, Rgb255(128, 0, 128)},
      {L"ID_LVL_PURPLE_ACTIVATOR", PURPLE_ACTIVATOR, true, true, Rgb255(128, 0, 128)},
  };
  for (const TileRule& rule : kRules) {
    if (name == rule.sprite) return &rule;
  }
  return nullptr;
}

// Hangs a hidden crack picture in the tile's colour on the tile, as its child named "crack".
// Nothing in this function shows it.
void AddCrack(Ostrel::AnimationSprite* tile, const Ostrel::Color& colour) {
  auto crack = std::make_unique<Ostrel::AnimationSprite>();
  Ostrel::TextureParams params;
  crack->SetSprite(L"PD_BLOCKS_ANIMATED", L"ID_BLOCK_CRACK", params, true);
  crack->SetAnchor(0, 2);
  crack->SetVisible(false);
  crack->SetColor(colour);
  crack->SetPosition({0.0f, 0.0f, 6.0f});
  tile->AddChild(std::move(crack), "crack");
}

enum class PlungerPose { Left, Right, Vertical };

void AddPlunger(Ostrel::AnimationSprite* tile, PlungerPose pose) {
  // The tile takes the new sprite over; shown is a plain pointer for setting it up afterwards.
  Ostrel::AnimationSprite* shown = tile->AddChild(std::make_unique<Ostrel::AnimationSprite>(), "0plunger");
  Ostrel::TextureParams params;
  // The plunger always comes from the default set, whatever the level's own set is.
  shown->SetSprite(kDefaultTextureSet, L"ID_LVL_GOAL_PLUNGER", params, true);
  shown->SetAnchor(0, 2);
  // One picture serves all three goals: Right mirrors it, Vertical turns it, and each pose has its
  // own offset from the tile.
  switch (pose) {
    case PlungerPose::Right:
      shown->SetFlip(true);
      shown->SetPosition({5.0f, 0.0f, 4.0f});
      break;
    case PlungerPose::Left:
      shown->SetPosition({27.0f, 0.0f, 4.0f});
      break;
    case PlungerPose::Vertical:
      shown->rotation = 90.0f;
      shown->SetPosition({64.0f, 27.0f, 4.0f});
      break;
  }
}

}  // namespace

LevelLoader::~LevelLoader() {
  // Null when no level was loaded or the last texture request failed, so there is no reference to
  // give back.
  if (texture_) Ostrel::TextureManager::ReleaseTexture(texture_);
}

bool LevelLoader::LoadLevel(const std::wstring& name, Ostrel::SceneManager* scene,
                            std::vector<LevelWeight>& weights, std::vector<LevelParallax>& parallax,
                            std::wstring& background, int32_t& spawnColumn, int32_t& spawnRow,
                            int32_t& time) {
  LevelData data = ReadLevelData(name);
  // Also the way a missing or refused level file shows up, since ReadLevelData then returns data
  // without blocks.
  if (data.blocks.empty()) {
    Ostrel::Log(1, "Unable to load level %ls : Level has no blocks!", name.c_str());
    return false;
  }

  // The same name picks the texture here and the sprite definitions further down, so the frames
  // belong to the picture they are cut from.
  const std::wstring textureSet = data.texture.empty() ? kDefaultTextureSet : data.texture;
  // A loader used for a second level gives the first level's texture back first.
  if (texture_) Ostrel::TextureManager::ReleaseTexture(texture_);
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  // Overwrites the pointer released above even when the request fails. The null then keeps the
  // destructor from releasing the old texture a second time.
  texture_ = Ostrel::TextureManager::GetInstance()->RequestTexture(textureSet, params, nullptr);
  if (!texture_) {
    Ostrel::Log(1, "Unable to load level %ls : Texture could not be loaded!", name.c_str());
    return false;
  }

  // Past the last failure, so a level that could not be loaded leaves the caller's values alone.
  weights = data.weights;
  parallax = data.parallax;
  spawnColumn = data.spawnColumn;
  spawnRow = data.spawnRow;
  time = data.time;
  background = data.background;

  const std::vector<Ostrel::SpriteDef> defs = Ostrel::ResourceManager::GetInstance()->GetSprites(textureSet);

  for (const LevelBlock& block : data.blocks) {
    Ostrel::SpriteDef def;  // a 1 x 1 default covers no cell
    for (const Ostrel::SpriteDef& candidate : defs) {
      if (candidate.name == block.sprite) {
        def = candidate;
        def.texture = texture_;
        break;
      }
    }
    // The first block in file order keeps a cell; a later one placed on the same cell is dropped.
    if (!IsInGrid(block.column, block.row) || CellAt(block.column, block.row).sprite) continue;

    // Whole cells only: a frame two cells wide and one high gives nx 2 and ny 1, while one
    // narrower than a cell gives 0 and makes no sprite.
    const int nx = def.width / kCellSize;
    const int ny = def.height / kCellSize;
    for (int i = 0; i < nx; ++i) {
      for (int j = 0; j < ny; ++j) {  // j counts sub-frame rows from the top of the frame
        const int column = block.column + i;
        // Frames count rows downwards and the grid upwards. For a block at row 3 with ny 2, j = 0
        // is the top half in row 4 and j = 1 the bottom half in row 3.
        const int row = block.row + ny - 1 - j;
        // A large tile may reach over the edge of the field; just the cells inside get a sprite.
        if (!IsInGrid(column, row)) continue;

        Ostrel::SpriteDef sub = def;
        // For a frame at x 100, 64 wide and split in two, the parts start at 100 and 132.
        sub.x = def.x + (i * def.width) / nx;
        sub.y = def.y + (j * def.height) / ny;
        sub.width = def.width / nx;
        sub.height = def.height / ny;
        // Each column of a wide tile steps through the frames by the whole frame's step.
        if (nx == 2)
          sub.spacing = def.spacing + sub.width;
        else if (nx > 2)
          sub.spacing = def.spacing + def.width - sub.width;

        auto tile = std::make_unique<Ostrel::AnimationSprite>();
        Ostrel::AnimationSprite* sprite = tile.get();
        sprite->SetTexture(texture_, false);
        sprite->SetSpriteDef(sub);  // also computes the texture coordinates
        sprite->SetSize(static_cast<float>(sub.width), static_cast<float>(sub.height));
        sprite->SetAnchor(0, 2);
        // Column 10, row 7 lands on the origin; column 0, row 0 lies ten cells to the left and
        // seven down.
        sprite->SetPosition(
            {static_cast<float>((column - 10) * kCellSize), static_cast<float>((row - 7) * kCellSize), 5.0f});
        char spriteName[32];
        std::snprintf(spriteName, sizeof spriteName, "%d-%d", column, row);
        // The scene takes the sprite over. The cell below keeps a plain pointer, good only while
        // the scene keeps the sprite.
        scene->AddSprite(std::move(tile), spriteName);

        GridCell& cell = CellAt(column, row);
        cell.col = column;
        cell.row = row;
        cell.sprite = sprite;
        // Every tile starts out fixed, with other flag bits kept. This has to come before
        // SetupLevelTile, which clears CELL_FIXED again for activators and adds CELL_MOVABLE to
        // colour tiles.
        cell.flags =
            static_cast<uint16_t>((cell.flags & ~(CELL_BOUNCY | CELL_MOVABLE | CELL_PUSHABLE)) | CELL_FIXED);
        // Gets the whole tile's definition, not the part's, because it goes by the name; all cells
        // of a large tile end up with the same type.
        SetupLevelTile(def, column, row);
      }
    }
  }
  return true;
}

void SetupLevelTile(const Ostrel::SpriteDef& def, int column, int row) {
  // A cell without a sprite is accepted too: it gets its type and flags but no overlay.
  if (!IsInGrid(column, row)) return;
  GridCell& cell = CellAt(column, row);
  const std::wstring& name = def.name;

  if (const TileRule* rule = FindColourTile(name)) {
    cell.type = rule->type;
    // After LoadLevel's flags, a plain colour tile ends up fixed and movable, an activator movable
    // only.
    if (rule->activator) cell.flags = static_cast<uint16_t>(cell.flags & ~CELL_FIXED);
    cell.flags = static_cast<uint16_t>(cell.flags | CELL_MOVABLE);
    if (cell.sprite) AddCrack(cell.sprite, rule->colour);
  } else if (name == L"ID_LVL_GOAL_RIGHT") {
    cell.type = GOAL_RIGHT;
    if (cell.sprite) AddPlunger(cell.sprite, PlungerPose::Right);
  } else if (name == L"ID_LVL_GOAL_LEFT") {
    cell.type = GOAL_LEFT;
    if (cell.sprite) AddPlunger(cell.sprite, PlungerPose::Left);
  } else if (name == L"ID_LVL_GOAL_VERTICAL") {
    cell.type = GOAL_VERTICAL;
    if (cell.sprite) AddPlunger(cell.sprite, PlungerPose::Vertical);
  } else if (name == L"ID_LVL_FURNACE") {
    cell.type = FURNACE;
  } else if (cell.sprite) {
    // Names without a rule keep the cell's type as it was and just run their animation in a loop.
    cell.sprite->Play(Ostrel::AnimationSprite::kLoop);
  }
}
