// The player's physics step: gravity, then its contacts against the block sprites the grid
// handed it this frame, then the field clamp.

#include <vector>

#include "engine/effects/SlideEffect.h"
#include "game/BlockGrid.h"
#include "game/GameHooks.h"
#include "game/Player.h"

namespace {

constexpr float kGravityStep = 0.02f;  // units per ms, taken off the vertical speed each step
constexpr float kLowestSpeed = -0.69f;
constexpr double kPushTime = 200.0;
constexpr float kGoalSlide = 16.0f;

int32_t RowOf(float y) { return PlayerCellAt(0.0f, y).row; }

}  // namespace

void Player::UpdatePhysics(double ms) {
  const float w = GetWidth();
  const float h = GetHeight();
  float left = x - w / 2.0f;
  float py = y;
  float vx = velocityX;
  float vy = velocityY;

  // No time, no acceleration: a paused frame must not store up speed for the next real one.
  if (HasFlag(kActive) && ms > 0.0) {
    vy -= kGravityStep;
    if (vy < kLowestSpeed) vy = kLowestSpeed;
  }
  ClearFlag(kSqueezed);
  squeezingBlock_ = nullptr;

  // A copy: star power destroys blocks from inside this loop, and what that sets off in the
  // grid must not pull the list from under it.
  const std::vector<Ostrel::SpriteBase*> contacts = contacts_;
  for (Ostrel::SpriteBase* b : contacts) {
    if (!b) continue;
    const float bw = b->GetWidth();
    const float bh = b->GetHeight();
    const float dx = left - b->x;
    const float dy = py - b->y;
    const bool sameRow = RowOf(b->y) == RowOf(py + h / 2.0f);

    if (dx <= -w / 2.0f && dy < bh && dy > -22.0f && vx >= 0.0f) {
      // Block on the right.
      left = b->x - w - marginX_;
      if (sameRow && vx > 0.0f) {
        vx = 0.0f;
        x = left + w / 2.0f;
        y = py;
        Push(b, true);
      }
    } else if (dx >= bw / 2.0f && dy < bh - 10.0f && dy > -22.0f && vx <= 0.0f) {
      // Block on the left.
      left = b->x + bw + marginX_;
      if (sameRow && vx < 0.0f) {
        vx = 0.0f;
        x = left + w / 2.0f;
        y = py;
        Push(b, false);
      }
    } else if (dy >= bh / 2.0f && vy < 0.0f &&
               ((bw > 64.0f && dx >= -32.0f && dx <= bw - 32.0f) || (dx >= -bw / 2.0f && dx <= bw / 2.0f))) {
      // Landing.
      SetFlag(kOnGround);
      vy = 0.0f;
      if (GetCelebrationTimer() == 0.0) py = b->y + bh;
      if (HasStarPower()) DestroyByStarPower(b);
    } else if (dy < -20.0f && dx >= -bw / 2.0f && dx <= bw / 2.0f && !HasFlag(kCelebrating)) {
      // Head.
      const CellPos bc = PlayerCellAt(b->x, b->y);
      const int32_t column = PlayerCellAt(left + w / 2.0f, py).col;
      const bool movable = CellAt(bc.col, bc.row).Has(CELL_MOVABLE);
      if (bc.col == column && movable) {
        if (vy > 0.0f) vy = -vy;
        b->y = py + h;
        if (HasFlag(kOnGround)) {
          SetFlag(kSqueezed);
          squeezingBlock_ = b;
          if (squeezeTimer_ == 0.0) squeezeTimer_ = 400.0;
        }
        if (HasStarPower()) DestroyByStarPower(b);
      } else {
        // A tile overhead (not tracked by the grid) ends the rise when the cell under it is open;
        // a tile two cells wide also checks the cell under its right half.
        const int32_t n = static_cast<int32_t>(bw) / 64;
        if (n >= 1 && !movable && bc.row > 0 && !HoldsBlock(bc.col, bc.row - 1) && vy > 0.0f) vy = -0.02f;
        if (n >= 2 && !movable && bc.row > 0 && bc.col < 20 && !HoldsBlock(bc.col + 1, bc.row - 1) &&
            vy > 0.0f) {
          vy = -0.02f;
        }
      }
    }
  }

  x = left + w / 2.0f;
  y = py;
  velocityX = vx;
  velocityY = vy;
}

void Player::Push(Ostrel::SpriteBase* block, bool right) {
  velocityX = 0.0f;
  if (block == pushedBlock_) {
    if (pushTimer_ == 0.0) {
      const CellPos bc = PlayerCellAt(block->x, block->y);
      GridCell& cell = CellAt(bc.col, bc.row);
      const int32_t type = cell.type;
      if (game_) game_->PushBlock(cell, right ? 1 : 0);
      pushTimer_ = -kPushTime;
      if ((right && type == GOAL_RIGHT) || (!right && type == GOAL_LEFT)) {
        const Ostrel::Vector3 from = GetPosition();
        const Ostrel::Vector3 to = {from.x + (right ? kGoalSlide : -kGoalSlide), from.y, from.z};
        Attach(*this,
               std::make_unique<Ostrel::SlideEffect>(this, from, to, static_cast<float>(kPushTime), 0.0f));
        marginX_ = -32.0f;
        marginY_ = 4.0f;
      }
    }
  } else {
    pushedBlock_ = block;
    pushTimer_ = kPushTime;
  }
  if (HasStarPower()) DestroyByStarPower(block);
}

void Player::DestroyByStarPower(Ostrel::SpriteBase* block) {
  if (!game_) return;
  const CellPos bc = PlayerCellAt(block->x, block->y);
  GridCell& cell = CellAt(bc.col, bc.row);
  if (cell.sprite) game_->DestroyBlock(cell, false, true);
}

void Player::ClampToField() {
  if (!HasFlag(kActive)) return;
  // x is the middle of the character: keep the whole sprite inside the field on both sides.
  const float half = GetWidth() / 2.0f;
  const float least = -640.0f + half;
  const float greatest = 640.0f - half;
  if (x < least) {
    x = least;
    velocityX = 0.0f;
  } else if (x > greatest) {
    x = greatest;
    velocityX = 0.0f;
  }
  if (y < -448.0f) {
    y = -448.0f;
    velocityY = 0.0f;
  }
}
