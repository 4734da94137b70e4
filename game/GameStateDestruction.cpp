// Cracking and destroying blocks, activators, chains and multiplication, with their points.

#include <algorithm>

#include "engine/core/Ticks.h"
#include "engine/render/AnimationSprite.h"
#include "engine/render/SceneManager.h"
#include "game/BlockGrid.h"
#include "game/GameState.h"
#include "game/PickupFactory.h"
#include "game/Player.h"
#include "game/SoundBank.h"

namespace {

// These kinds go to BlockEffects::Spawn: DestroyBlock picks a smoke, RemoveActivatedBlock a flare.
constexpr int kBrownSmoke = 0;
constexpr int kRedSmoke = 1;
constexpr int kBlueSmoke = 2;
constexpr int kGreenSmoke = 3;
constexpr int kRedFlare = 4;
constexpr int kBlueFlare = 5;
constexpr float kTossSpeed = 0.2f;  // units per ms

bool LeavesPickup(int type) { return (type >= SCAFFOLD_T5 && type <= KICK) || type == FART; }

}  // namespace

// Hides the sprite but leaves it in the scene, so a pooled one can be shown again by SpawnBlock.
// Null is accepted, which MultiplyBlock relies on.
void GameState::StopSprite(Ostrel::AnimationSprite* sprite) {
  if (!sprite) return;
  sprite->Stop();
  sprite->SetFrame(0);
  sprite->ClearEffects();
  sprite->SetVisible(false);
}

void GameState::RestartAnimation(Ostrel::AnimationSprite* sprite) {
  if (sprite) sprite->Play(Ostrel::AnimationSprite::kLoop);
}

void GameState::AwardPoints(int32_t points, Ostrel::Vector3 at) {
  // Half of a 64-unit cell on each axis, so the number appears at the block's middle.
  blockEffects.ShowScore(points, {at.x + 32.0f, at.y + 32.0f, at.z});
  if (player) player->AddScore(points);
}

bool GameState::CrackBlock(GridCell& cell, int32_t amount) {
  // Pickups carry CELL_FIXED too, so hits do not crack them either.
  if (cell.Has(CELL_FIXED) || amount <= 0) return false;
  cell.cracks += amount;
  // Cracks add up over hits: three hits of 1 show crack frames 0, 1 and 2, and the fourth destroys
  // the block. On true the cell is either empty or holds a pickup.
  if (cell.cracks >= 4) {
    DestroyBlock(cell, true, true);
    return true;
  }
  if (cell.sprite) {
    if (auto* crack = dynamic_cast<Ostrel::AnimationSprite*>(cell.sprite->FindChild("crack"))) {
      crack->SetVisible(true);
      crack->SetFrame(static_cast<int16_t>(cell.cracks - 1));
    }
  }
  return false;
}

void GameState::DestroyBlock(GridCell& cell, bool dropPickup, bool toss) {
  // Fixed tiles stay, but a pickup is also flagged fixed and must still be removable.
  if ((cell.Has(CELL_FIXED) && !cell.Has(CELL_PICKUP)) || !cell.sprite) return;
  Ostrel::AnimationSprite* s = cell.sprite;
  const Ostrel::Vector3 at = s->GetPosition();
  const bool isPickup = cell.Has(CELL_PICKUP);
  const int type = cell.type;

  // A pickup is not a block: it goes without smoke and gives no points.
  if (type == REINCARNATION) {
    // The sprite returns to the pool, and SpawnBlock resets only its crack child; a portrait left
    // here would show on the next block.
    s->RemoveChild("portrait");
    s->RemoveChild("sparks");
    reincarnationActive = 0;
  } else if (!isPickup) {
    int kind = kBrownSmoke;
    if (type == BLUE || type == ACTIVATOR_BLUE) kind = kBlueSmoke;
    if (type == RED || type == ACTIVATOR_RED) kind = kRedSmoke;
    if (type == FART) kind = kGreenSmoke;
    blockEffects.Spawn(kind, at);
  }
  if (type != REINCARNATION) {
    SoundBank::GetInstance()->Play(SOUND_BLOCK_DESTROYED, false);
    if (!isPickup) AwardPoints(8, at);
  }

  StopSprite(s);
  // SpawnBlock reuses pooled sprites together with their crack child, so a pickup's sprite stays
  // out.
  if (!isPickup) spritePool.push_back(s);
  // Must run before the cell is emptied, because it reads the cell's type.
  TriggerActivator(cell);

  const int col = cell.col;
  const int row = cell.row;
  Ostrel::AnimationSprite* pickup = nullptr;
  if (dropPickup && LeavesPickup(type) && !isPickup) {
    pickup = scene_->AddSprite(std::unique_ptr<Ostrel::AnimationSprite>(
                                   pickupFactory.CreatePickupSprite(static_cast<BlockType>(type), at)),
                               "");
  }
  if (pickup) {
    float vx = 0.0f;
    if (toss && player) {
      // The pickup flies towards the player: with the player at x -200, (-200 + 640) / 64 gives
      // column 6, so a block in column 8 tosses it left at -0.2. In the same column it drops
      // straight.
      const int playerCol = static_cast<int>((player->x + 640.0f) / 64.0f);
      vx = playerCol < col ? -kTossSpeed : playerCol > col ? kTossSpeed : 0.0f;
    }
    pickup->velocityX = vx;
    pickup->velocityY = 0.0f;
    pickup->SetFrame(static_cast<int16_t>(pickup->GetSpriteDef().frameCount / 2));
    cell.sprite = pickup;
    cell.cracks = 0;
    cell.time = 0.0;
    // The type is kept and the flags turn the cell into a pickup. Without CELL_BOUNCY it stops at
    // its first landing.
    cell.flags = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;
  } else {
    EmptyCell(cell);
  }

  // However the reincarnation block goes (landing, a projectile, a multiplying chain), the
  // player comes back in its cell; otherwise a crushed player would wait until the time ran out.
  if (type == REINCARNATION) {
    reincarnationRow = 0;
    if (player) player->RespawnAt(col, row);
  }
}

// Called by the update pass once an activated cell's 1200 ms are over. Colours other than RED
// share the blue flare.
void GameState::RemoveActivatedBlock(GridCell& cell) {
  Ostrel::AnimationSprite* s = cell.sprite;
  if (!s) return;
  const Ostrel::Vector3 at = s->GetPosition();
  blockEffects.Spawn(cell.type == RED ? kRedFlare : kBlueFlare, at);
  SoundBank::GetInstance()->Play(SOUND_BLOCK_DESTROYED, false);
  AwardPoints(8, at);
  StopSprite(s);
  TriggerActivator(cell);
  EmptyCell(cell);
}

// Does nothing for ordinary types, so the removal paths can call it for whatever the cell holds.
void GameState::TriggerActivator(GridCell& cell) {
  switch (cell.type) {
    case ACTIVATOR_BLUE:
      ActivateCellsOfType(BLUE);
      break;
    case ACTIVATOR_RED:
      ActivateCellsOfType(RED);
      break;
    case GREEN_ACTIVATOR:
      ActivateCellsOfType(GREEN);
      break;
    case YELLOW_ACTIVATOR: {
      ActivateCellsOfType(YELLOW);
      if (player) {
        // A temporary cell outside the grid carries the type, so the star takes the same path as a
        // collected pickup.
        GridCell star;
        star.type = STAR;
        star.flags = 0;
        player->ApplyPickup(star);
      }
      break;
    }
    case PINK_ACTIVATOR:
      ActivateCellsOfType(PINK);
      break;
    case PURPLE_ACTIVATOR:
      ActivateCellsOfType(PURPLE);
      break;
    default:
      break;
  }
}

void ActivateCellsOfType(int32_t type) {
  for (int i = kGridCellCount - 1; i >= 0; --i) {
    GridCell& cell = g_BlockGrid[i];
    if (cell.type != type) continue;
    if (cell.sprite) cell.sprite->Play(Ostrel::AnimationSprite::kLoop);
    // The visited mark keeps the cell out of chain searches and stops pushes during the wait. A
    // second activation restarts the wait: triggered again after 1000 ms, the cell goes after
    // about 2200.
    cell.flags = static_cast<uint16_t>((cell.flags & ~CELL_FIXED) | CELL_CHAIN_VISITED | CELL_ACTIVATED);
    cell.time = Ostrel::GetTicks();
  }
}

bool IsNewChainCell(const GridCell& cell, const std::vector<GridCell*>& chain) {
  return std::none_of(chain.begin(), chain.end(),
                      [&](const GridCell* c) { return c->sprite == cell.sprite; });
}

// Depth-first search over the four neighbours. The start cell is not added directly but found
// again from a neighbour: for A, B, C in a row, starting at A gives B, A, C. A lone block
// therefore gives an empty chain. The caller must pass a start cell that is not yet marked
// visited.
void GameState::CollectChain(std::vector<GridCell*>& chain, GridCell& from, int32_t type) {
  struct Step {
    int dc, dr;
    bool allowed;
  };
  const Step steps[] = {{0, -1, from.row > 0},
                        {-1, 0, from.col > 0},
                        {1, 0, from.col < kGridColumns - 1},
                        {0, 1, from.row <= 12}};
  for (const Step& step : steps) {
    if (!step.allowed) continue;
    GridCell& next = CellAt(from.col + step.dc, from.row + step.dr);
    // Falling or bouncing blocks do not link.
    if (next.type != type || !next.sprite || next.sprite->velocityY != 0.0f || next.Has(CELL_CHAIN_VISITED) ||
        !IsNewChainCell(next, chain)) {
      continue;
    }
    chain.push_back(&next);
    // Marked before the recursion, so that it ends; SearchChain clears the marks again when fewer
    // than three cells were found.
    next.flags |= CELL_CHAIN_VISITED;
    CollectChain(chain, next, type);
  }
}

void GameState::MultiplyBlock(GridCell& cell) {
  const int c = cell.col;
  const int r = cell.row;
  // Looks at most two rows up and never above row 11: from row 3 it tries 4 and 5, from row 10
  // only 11. If both are taken, the block is just replaced.
  for (int k = r + 1; k <= r + 2 && k <= 11; ++k) {
    GridCell& above = CellAt(c, k);
    if (!above.sprite) {
      SpawnBlock(false, c, k, false);
      if (player) player->LiftOntoBlock(c, k);
      break;
    }
    if (above.Has(CELL_BOUNCING)) {
      // A bouncing block is snapped to its row before the search goes on, for example to y -128 in
      // row 5.
      above.flags &= static_cast<uint16_t>(~CELL_BOUNCING);
      above.sprite->velocityY = 0.0f;
      above.sprite->SetPosition({above.sprite->x, static_cast<float>((k - 7) * kCellSize), above.sprite->z});
      // Stopping the reincarnation block's bounce is its landing: it must not stay for ever.
      if (above.type == REINCARNATION) DestroyBlock(above, false, true);
    }
  }
  StopSprite(cell.sprite);
  TriggerActivator(cell);
  EmptyCell(cell);
  SpawnBlock(false, c, r, false);
  GridCell& replaced = CellAt(c, r);
  // SpawnBlock may place nothing, for instance when row 12 or 13 of the column is occupied; then
  // no points are given.
  if (replaced.sprite) AwardPoints(32, replaced.sprite->GetPosition());
  SoundBank::GetInstance()->Play(SOUND_BLOCK_MULTIPLY, false);
}
