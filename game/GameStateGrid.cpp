// The block grid's rules: spawning, the update pass, landing, pushing and the furnaces.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/Ticks.h"
#include "engine/effects/DelegatedEffect.h"
#include "engine/effects/FadeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/ParticleSprite.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SceneManager.h"
#include "engine/util/Random.h"
#include "game/BlockFactory.h"
#include "game/BlockGrid.h"
#include "game/CharacterInfo.h"
#include "game/GameState.h"
#include "game/Player.h"
#include "game/ProjectileManager.h"
#include "game/SoundBank.h"

namespace {

constexpr float kBlockZ = 5.0f;
constexpr float kFallSpeed = -0.69f;   // a fresh spawn, units per ms
constexpr float kDropSpeed = -0.345f;  // a block that lost its support
constexpr float kGravity = 0.015f;     // per update pass while bouncing
constexpr float kBounceKeep = 0.3f;    // share of the speed a bouncy block keeps
constexpr float kBounceEnd = 0.04f;    // below this the bounce ends
constexpr float kPushTime = 200.0f;    // ms of a push slide
// These bits belong to the block and travel with it into another cell. For the rest, such as
// CELL_SOLID, CELL_MOVABLE and CELL_CHAIN_VISITED, the target cell keeps its own value.
constexpr uint16_t kMovedBits =
    CELL_BOUNCY | CELL_FIXED | CELL_BOUNCING | CELL_ACTIVATED | CELL_CHAINED | CELL_PICKUP;

// Gives the left edge of a column, as CellY gives the bottom of a row. With 64-unit cells, column
// 0 starts at x -640, column 10 at 0 and column 19 at 576; row 0 lies at y -448 and row 7 at 0.
float CellX(int col) { return static_cast<float>((col - 10) * kCellSize); }
float CellY(int row) { return static_cast<float>((row - 7) * kCellSize); }

// The four edges of a sprite's quad in the sprite's parent's coordinates.
struct Box {
  float left, right, bottom, top;
};
// The quad holds x, y pairs relative to the sprite's position: entries 0 and 1 give left and
// bottom, entry 2 the right edge and entry 5 the top.
Box BoxOf(const Ostrel::SpriteBase& sprite) {
  const float* q = sprite.GetQuad();
  return {sprite.x + q[0], sprite.x + q[2], sprite.y + q[1], sprite.y + q[5]};
}

Ostrel::Color CrackTint(int type, Ostrel::Color previous) {
  switch (type) {
    case BLUE:
    case ACTIVATOR_BLUE:
      return {0.0f, 0.0f, 1.0f, 1.0f};
    case RED:
    case ACTIVATOR_RED:
      return {1.0f, 0.0f, 0.0f, 1.0f};
    case FART:
      return {0.0f, 128.0f / 255.0f, 0.0f, 1.0f};
    default:
      return previous;
  }
}

}  // namespace

int32_t GameState::PlayerColumn() const {
  if (!player) return 0;
  // The added 16 moves the switch to the next column 16 units ahead of the cell's edge: x 40 gives
  // 696 / 64, column 10, but x 50 gives 706 / 64, column 11. Results outside the grid are clamped,
  // and without a player the column is 0.
  const int col = static_cast<int>((player->x + 16.0f + 640.0f) / 64.0f);
  return col < 0 ? 0 : col >= kGridColumns ? kGridColumns - 1 : col;
}

int32_t GameState::ReincarnationColumn(int32_t row) const {
  const int32_t playerCol = PlayerColumn();
  for (int32_t d = 0; d < kGridColumns; ++d) {
    for (int32_t col : {playerCol - d, playerCol + d}) {
      if (IsInGrid(col, row) && !CellAt(col, row).sprite) return col;
    }
  }
  return -1;
}

void GameState::SpawnBlock(bool falling, int32_t col, int32_t row, bool fadeIn) {
  const bool reincarnation = reincarnationPending && falling;
  if (col == -1) {
    // A level whose every column holds a fixed tile has nowhere to drop random blocks (the
    // reincarnation block takes the player's column).
    if (spawnColumns.empty() && !reincarnation) return;
    col =
        spawnColumns.empty()
            ? PlayerColumn()
            : spawnColumns[static_cast<size_t>(Ostrel::RandomChoice(static_cast<int>(spawnColumns.size())))];
  }
  if (row == -1) row = kGridRows - 1;
  if (!IsInGrid(col, row)) return;

  int32_t type = blockFactory->RandomType();
  if (type == EMPTY) type = STANDARD;

  if (reincarnation) {
    // It never takes a cell that holds something (a ceiling tile, the top block of a full
    // column): the nearest column with room is used, and with no room at all it waits for the
    // next spawn.
    const int32_t free = ReincarnationColumn(row);
    if (free < 0) return;
    reincarnationPending = 0;
    type = REINCARNATION;
    reincarnationActive = 1;
    col = free;
    reincarnationCol_ = col;
    SoundBank::GetInstance()->Play(SOUND_REIN, false);
  }
  if (!fadeIn && type != REINCARNATION) {
    if (CellAt(col, 12).sprite || CellAt(col, 13).sprite) return;
  }
  if (reincarnationActive && type != REINCARNATION && col == reincarnationCol_) return;

  const Ostrel::SpriteDef def = blockFactory->GetBlockSprite(type);
  Ostrel::AnimationSprite* sprite = nullptr;
  if (spritePool.empty()) {
    const std::string name = "block" + std::to_string(blockSerial++);
    sprite = scene_->AddSprite(std::make_unique<Ostrel::AnimationSprite>(), name);
    auto crack = std::make_unique<Ostrel::AnimationSprite>();
    Ostrel::TextureParams params;
    crack->SetSprite(L"PD_BLOCKS_ANIMATED", L"ID_BLOCK_CRACK", params, true);
    crack->SetAnchor(0, 2);
    crack->SetVisible(false);
    crack->SetPosition({0.0f, 0.0f, 6.0f});
    sprite->AddChild(std::move(crack), "crack");
  } else {
    sprite = spritePool.front();
    spritePool.erase(spritePool.begin());
    // Whatever the destroyed block showed ends here: the new block starts still, on frame 0.
    sprite->Stop();
    sprite->SetFrame(0);
    sprite->ClearEffects();
    sprite->SetVisible(true);
    // A block destroyed while it faded in must not come back half transparent.
    sprite->SetAlpha(1.0f);
    if (auto* crack = dynamic_cast<Ostrel::AnimationSprite*>(sprite->FindChild("crack"))) {
      crack->SetFrame(0);
      crack->SetVisible(false);
    }
  }
  if (auto* crack = dynamic_cast<Ostrel::AnimationSprite*>(sprite->FindChild("crack"))) {
    crack->SetColor(CrackTint(type, crack->GetColor(0)));
  }

  sprite->SetAnchor(0, 2);
  sprite->SetTexture(def.texture, false);
  sprite->SetSpriteDef(def);
  // Without the sheet (a missing texture) the block still takes a whole cell.
  if (def.texture) {
    sprite->SetSize(static_cast<float>(def.width), static_cast<float>(def.height));
  } else {
    sprite->SetSize(static_cast<float>(kCellSize), static_cast<float>(kCellSize));
  }
  sprite->SetPosition({CellX(col), CellY(row), kBlockZ});
  sprite->velocityX = 0.0f;
  sprite->velocityY = falling ? kFallSpeed : 0.0f;

  GridCell& cell = CellAt(col, row);
  cell.type = type;
  cell.col = col;
  cell.row = row;
  cell.cracks = 0;
  cell.time = 0.0;
  cell.sprite = sprite;
  cell.flags = falling ? kEmptyCellFlags : static_cast<uint16_t>(kEmptyCellFlags & ~CELL_BOUNCY);

  if (fadeIn) sprite->AddEffect(std::make_unique<Ostrel::FadeEffect>(sprite, 300.0f, 0.0f, 0.0f, 1.0f));

  if (type == ACTIVATOR_BLUE || type == ACTIVATOR_RED || type == FART) RestartAnimation(sprite);
  if (type == REINCARNATION) {
    if (player) {
      if (std::unique_ptr<Ostrel::AnimationSprite> portrait = player->MakePortrait()) {
        portrait->SetPosition({10.0f, 0.0f, 0.0f});
        sprite->AddChild(std::move(portrait), "portrait");
      }
    }
    auto sparks = std::make_unique<Ostrel::ParticleSprite>();
    sparks->SetPosition({32.0f, 32.0f, 8.0f});
    sparks->GetSystem()->Load(L"reincarnation_sparks");
    sparks->GetSystem()->color = CharacterAt(g_SelectedCharacter).colour;
    sparks->GetSystem()->Start();
    sprite->AddChild(std::move(sparks), "sparks");
  }
}

void GameState::UpdateGrid() {
  const double now = Ostrel::GetTicks();
  if (player) player->GetContacts().clear();

  // Column by column from the left, each column bottom first; a step that returns false ends the
  // work on the cell.
  for (int c = 0; c < kGridColumns; ++c) {
    for (int r = 0; r < kGridRows; ++r) {
      GridCell* cell = &CellAt(c, r);
      if (!cell->sprite) continue;
      if (!TouchProjectilesAndPlayer(*cell)) continue;
      if (!cell->Has(CELL_MOVABLE)) continue;
      if (!ApplyTimedRules(*cell, now)) continue;
      cell = FollowSpriteIntoCell(*cell);
      if (!cell) continue;
      RestFallOrStop(*cell);
    }
  }
}

bool GameState::TouchProjectilesAndPlayer(GridCell& cell) {
  if (cell.Has(CELL_SOLID)) {
    projectiles.CollideWithBlock(cell);
    if (cell.sprite && player) {
      const Box b = BoxOf(*cell.sprite);
      Box p = BoxOf(*player);
      const float mx = player->GetMarginX();
      const float my = player->GetMarginY();
      p.left -= mx;
      p.right += mx;
      p.bottom -= my;
      p.top += my;
      const bool touch = b.left <= p.right && p.left <= b.right && b.bottom <= p.top && p.bottom <= b.top;
      if (touch) {
        if (cell.Has(CELL_PICKUP)) {
          player->ApplyPickup(cell);
          scene_->RemoveSprite("", cell.sprite);
          EmptyCell(cell);
          return false;
        }
        player->GetContacts().push_back(cell.sprite);
      }
    }
  }
  return cell.sprite != nullptr;
}

bool GameState::ApplyTimedRules(GridCell& cell, double now) {
  Ostrel::AnimationSprite* s = cell.sprite;
  const CellPos to = BlockCellAt(s->x, s->y);
  if ((phase == GamePhase::GameOver || phase == GamePhase::Won) && s->y < -389.0f && to.row == 0) {
    SoundBank::GetInstance()->Play(SOUND_SPLASH, false);
  }
  if (cell.Has(CELL_ACTIVATED) && now - cell.time > 1200.0) {
    RemoveActivatedBlock(cell);
    return false;
  }
  if (cell.Has(CELL_PICKUP) && s->velocityX == 0.0f && s->velocityY == 0.0f && cell.row < kGridRows - 1 &&
      CellAt(cell.col, cell.row + 1).sprite) {
    DestroyBlock(cell, false, true);  // a pickup crushed by the block above
    return false;
  }
  if (cell.Has(CELL_CHAINED) && now - cell.time > 1200.0) {
    MultiplyBlock(cell);
    return false;
  }
  if ((cell.type == BLUE || cell.type == RED) && s->velocityY == 0.0f && !cell.Has(CELL_CHAIN_VISITED)) {
    SearchChain(cell);
  }
  return true;
}

void GameState::SearchChain(GridCell& cell) {
  std::vector<GridCell*> chain;
  CollectChain(chain, cell, cell.type);
  if (chain.size() >= 3) {
    for (GridCell* link : chain) {
      RestartAnimation(link->sprite);
      link->flags |= CELL_CHAINED;
      link->time = Ostrel::GetTicks();
    }
  } else {
    for (GridCell* link : chain) link->flags &= static_cast<uint16_t>(~CELL_CHAIN_VISITED);
  }
}

GridCell* GameState::FollowSpriteIntoCell(GridCell& from) {
  GridCell* cell = &from;
  Ostrel::AnimationSprite* s = cell->sprite;
  const float x = s->x;
  const float y = s->y;
  const CellPos to = BlockCellAt(x, y);
  // Above the top row there is no cell to move to: the record waits in its cell until the sprite
  // comes back into the field.
  if ((to.col == cell->col && to.row == cell->row) || !IsInGrid(to.col, to.row)) return cell;

  GridCell& target = CellAt(to);
  if (!target.sprite || !target.Has(CELL_SOLID)) {
    target.type = cell->type;
    target.sprite = cell->sprite;
    target.cracks = cell->cracks;
    target.time = cell->time;
    target.col = to.col;
    target.row = to.row;
    target.flags = static_cast<uint16_t>((target.flags & ~kMovedBits) | (cell->flags & kMovedBits));
    EmptyCell(*cell);
    if (s->velocityX > 0.0f && to.col < kGridColumns - 1 && CellAt(to.col + 1, to.row).sprite) {
      s->velocityX = 0.0f;
    }
    return &target;
  }

  // A block moving down comes to rest on the target, one moving up under it.
  auto landOnTarget = [&] {
    if (s->velocityY == 0.0f) return;
    const float offset = s->velocityY < 0.0f ? 64.0f : -64.0f;
    s->SetPosition({x, target.sprite->y + offset, kBlockZ});
    LandBlock(*cell);
  };
  if (target.Has(CELL_PICKUP)) {
    DestroyBlock(target, false, true);
    return nullptr;
  }
  if (cell->type == REINCARNATION && reincarnationRow > 0) {
    if (to.row == reincarnationRow - 1 || target.Has(CELL_FIXED)) {
      landOnTarget();
      reincarnationRow = 0;
    } else {
      // On its way down to the death row it smashes the target and the blocks on either side.
      DestroyBlock(target, false, true);
      if (to.col > 0 && CellAt(to.col - 1, to.row).sprite)
        DestroyBlock(CellAt(to.col - 1, to.row), false, true);
      if (to.col < kGridColumns - 1 && CellAt(to.col + 1, to.row).sprite) {
        DestroyBlock(CellAt(to.col + 1, to.row), false, true);
      }
    }
    return cell;
  }
  landOnTarget();
  // Sliding into the target: stopped against its side, in its own cell.
  if (cell->sprite && s->velocityX < 0.0f) {
    s->SetPosition({target.sprite->x + target.sprite->GetWidth(), s->y, kBlockZ});
    s->velocityX = 0.0f;
  } else if (cell->sprite && s->velocityX > 0.0f) {
    s->SetPosition({std::max(target.sprite->x - s->GetWidth(), CellX(cell->col)), s->y, kBlockZ});
    s->velocityX = 0.0f;
  }
  return cell;
}

void GameState::RestFallOrStop(GridCell& cell) {
  Ostrel::AnimationSprite* s = cell.sprite;
  if (!s) return;
  if (s->velocityY == 0.0f && cell.Has(CELL_MOVABLE)) {
    const float restY = CellY(cell.row);
    if (s->y != restY) s->SetPosition({s->x, restY, s->z});
    if (cell.row > 0 && !CellAt(cell.col, cell.row - 1).sprite) {
      bool falls = true;
      const GridCell& lowerLeft = CellAt(cell.col - 1, cell.row - 1);
      if (cell.col > 0 && lowerLeft.sprite) {
        falls = s->x - 32.0f >= lowerLeft.sprite->x;
      } else if (player) {
        const float px = player->x;
        const int playerRow = static_cast<int>((player->y + 448.0f) / 64.0f);
        const bool headUnder = px >= s->x + 30.0f && px <= s->x + 34.0f && cell.row - playerRow == 1;
        falls = !headUnder;
      }
      if (falls) s->velocityY = kDropSpeed;
    }
  }
  if (s->velocityX != 0.0f) StopAtWallOrBlock(cell);
  if (cell.Has(CELL_BOUNCING)) {
    if (cell.row == 0 && phase == GamePhase::Playing && s->y <= -448.0f) {
      s->SetPosition({s->x, -448.0f, kBlockZ});
      LandBlock(cell);
    }
    // Gravity acts only while the bounce goes on and time passes (none on a 0 ms frame).
    if (cell.sprite && cell.Has(CELL_BOUNCING) && frameMs_ > 0.0) s->velocityY -= kGravity;
  }
}

void GameState::StopAtWallOrBlock(GridCell& cell) {
  // Only what moves towards a wall or a block is stopped, flush against it: a pickup (inset in
  // its cell, 32 wide) tossed away from a wall goes on.
  Ostrel::AnimationSprite* s = cell.sprite;
  const float width = s->GetWidth();
  // Never back out of its own cell (the helmet is wider than the room a cell leaves it).
  auto stopAt = [&](float x) {
    s->SetPosition({std::max(x, CellX(cell.col)), s->y, kBlockZ});
    s->velocityX = 0.0f;
  };
  if (s->velocityX < 0.0f) {
    if (cell.col == 0 && s->x + 640.0f <= 0.0f) return stopAt(-640.0f);
    const GridCell& left = CellAt(cell.col - 1, cell.row);
    if (cell.col > 0 && left.sprite && left.Has(CELL_SOLID) &&
        s->x <= left.sprite->x + left.sprite->GetWidth())
      return stopAt(left.sprite->x + left.sprite->GetWidth());
  } else {
    if (cell.col == kGridColumns - 1 && s->x + width >= 640.0f) return stopAt(640.0f - width);
    const GridCell& right = CellAt(cell.col + 1, cell.row);
    if (cell.col < kGridColumns - 1 && right.sprite && right.Has(CELL_SOLID) &&
        s->x + width >= right.sprite->x)
      return stopAt(right.sprite->x - width);
  }
}

void GameState::LandBlock(GridCell& cell) {
  Ostrel::AnimationSprite* s = cell.sprite;
  if (!s) return;
  cell.flags |= CELL_BOUNCING;
  s->velocityY = cell.Has(CELL_BOUNCY) ? -kBounceKeep * s->velocityY : 0.0f;
  if (s->velocityY >= kBounceEnd) {
    SoundBank::GetInstance()->Play(SOUND_BLOCK_BOUNCE, false);
    return;
  }
  cell.flags &= static_cast<uint16_t>(~CELL_BOUNCING);
  s->velocityY = 0.0f;
  // The reincarnation block vanishes when it settles and the player comes back in its cell.
  if (cell.type == REINCARNATION) DestroyBlock(cell, false, true);
}

// Goals react to their own direction by sliding the plunger; other blocks slide one cell sideways
// if that cell is free.
void GameState::PushBlock(GridCell& cell, int32_t dir) {
  const int32_t type = CellAt(cell.col, cell.row).type;
  if (type == GOAL_LEFT || type == GOAL_RIGHT || (type == GOAL_VERTICAL && dir == 2)) {
    if (!cell.sprite) return;
    Ostrel::SpriteBase* plunger = cell.sprite->FindChild("0plunger");
    if (!plunger) return;
    Ostrel::Vector3 to = plunger->GetPosition();
    if (type == GOAL_LEFT && dir == 0) {
      to.x -= 20.0f;
    } else if (type == GOAL_RIGHT && dir == 1) {
      to.x += 20.0f;
    } else if (type == GOAL_VERTICAL && dir == 2) {
      to.y -= 14.0f;
    } else {
      return;
    }
    auto slide = std::make_unique<Ostrel::SlideEffect>(plunger, plunger->GetPosition(), to, kPushTime, 0.0f);
    // The win is not declared here but when the 200 ms slide finishes and the effect calls
    // OnLevelWon.
    plunger->AddEffect(std::make_unique<Ostrel::DelegatedEffect<GameState>>(this, std::move(slide), nullptr,
                                                                            &GameState::OnLevelWon));
    return;
  }
  // CELL_CHAIN_VISITED marks blocks waiting to multiply or vanish, which must stay where they are.
  if (!cell.Has(CELL_PUSHABLE) || cell.Has(CELL_CHAIN_VISITED) || !cell.sprite) return;
  // From here on, any direction but 0 counts as right, so 2 should be passed for goal plungers
  // alone.
  const int32_t targetCol = dir == 0 ? cell.col - 1 : cell.col + 1;
  if (dir == 0 ? targetCol < 0 : targetCol >= kGridColumns) return;
  if (CellAt(targetCol, cell.row).sprite) return;
  Ostrel::AnimationSprite* s = cell.sprite;
  const Ostrel::Vector3 from = s->GetPosition();
  const Ostrel::Vector3 to{from.x + (dir == 0 ? -64.0f : 64.0f), from.y, from.z};
  // Just the sprite is set in motion; the block keeps its record in the old cell until UpdateGrid
  // finds the sprite in the next one. The target cell is not reserved in the meantime.
  s->AddEffect(std::make_unique<Ostrel::SlideEffect>(s, from, to, kPushTime, 0.0f));
  // A pushed block that goes over an edge lands without bouncing.
  cell.flags &= static_cast<uint16_t>(~CELL_BOUNCY);
}

// Touches the sprites' animation alone; flags, times and positions in the grid stay as they are.
void AnimateFurnaces() {
  for (GridCell& cell : g_BlockGrid) {
    if (cell.type == FURNACE && cell.sprite)
      cell.sprite->Play(Ostrel::AnimationSprite::kPingPongOnceThenNext);
  }
}
