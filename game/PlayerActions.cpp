// The player's actions, called by the game screen's input handling while their input is held.

#include "engine/effects/SlideEffect.h"
#include "engine/effects/SwingEffect.h"
#include "game/BlockGrid.h"
#include "game/GameHooks.h"
#include "game/Player.h"
#include "game/ProjectileManager.h"
#include "game/SoundId.h"

namespace {

// Speeds are in units per ms. Each physics step with time in it takes 0.02 off the vertical speed,
// so a jump at 0.44 stops rising after about 22 steps and one at 0.4 after about 20.
constexpr float kRunSpeed = 0.3f;  // units per ms
constexpr float kSmallRunSpeed = 0.25f;
constexpr float kJumpSpeed = 0.44f;
constexpr float kSmallJumpSpeed = 0.4f;
constexpr float kHopSpeed = 0.24f;
constexpr float kFartLift = 0.34f;
constexpr float kSmallFartLift = 0.17f;
// Set by Bumbreak and Kick and tested by Run, Jump, Bumbreak and Kick, so either hit holds back
// all four for 600 ms. Fire and Stop do not look at it.
constexpr double kActionCooldown = 600.0;
constexpr double kShotCooldown = 600.0;
constexpr double kFartUnitTime = 300.0;

}  // namespace

// A small player cracks with 2, or 4 with kick power; a full-sized one with 4, or 6 with kick
// power.
int32_t Player::HitStrength() const { return (IsSmall() ? 2 : 4) + (HasKickPower() ? 2 : 0); }

void Player::Run(bool left) {
  // Push sets pushTimer_ to -200 after moving a block. While it is negative a player in the air
  // cannot run, but one on the ground can.
  if (actionCooldown_ > 0.0 || !(pushTimer_ >= 0.0 || HasFlag(kOnGround)) || !HasFlag(kActive)) return;
  bool started = false;
  if (!HasFlag(kRunning)) {
    PlayCharacterAnimation(L"ID_RUN_RIGHT", kLoop);
    if (Ostrel::AnimationSprite* helmet = Helmet()) {
      // One swing at a time: holding a direction in the air starts the run every frame.
      helmet->ClearEffects();
      helmet->SetPosition({0.0f, 60.0f, helmet->z});
      Attach(*helmet, std::make_unique<Ostrel::SwingEffect>(helmet, 0.0f, 0.0f, 0.0f, false, 100.0f, 2.0f));
    }
    started = true;
  }
  if (left) {
    SetFlag(kFacingLeft);
  } else {
    ClearFlag(kFacingLeft);
  }
  SetFlip(left);
  SetFlag(kRunning);
  // The speed is set again on every call, because the physics step zeroes velocityX whenever a
  // block or the field edge stops the player.
  const float speed = IsSmall() ? kSmallRunSpeed : kRunSpeed;
  velocityX = left ? -speed : speed;
  // Clearing kRunning in the air makes the next call start the run afresh. That is how the
  // animation and the walk loop come back on the first call after landing, with no separate
  // landing step here.
  if (!HasFlag(kOnGround)) {
    ClearFlag(kRunning);
    StopAnimation();
  } else if (started) {
    PlaySound(SOUND_PLAYER_WALK, true);
  }
}

void Player::Stop() {
  if (Ostrel::AnimationSprite* helmet = Helmet()) {
    helmet->ClearEffects();
    helmet->SetPosition({0.0f, 60.0f, helmet->z});
  }
  PlayCharacterAnimation(L"ID_IDLE_RIGHT", kLoop);
  StopSound(SOUND_PLAYER_WALK);
  ClearFlag(kRunning);
  // Forgetting the block and the timer means a push has to build up again: the next contact counts
  // as a new block and waits the full push time, even against the same one.
  pushedBlock_ = nullptr;
  pushTimer_ = 0.0;
}

void Player::Jump() {
  StopSound(SOUND_PLAYER_WALK);
  if (!HasFlag(kOnGround) || HasFlag(kSqueezed) || actionCooldown_ > 0.0 || !HasFlag(kActive)) return;
  // A celebrating player skips the check for headroom. Others need a free cell above and must be
  // below row 14.
  if (!HasFlag(kCelebrating)) {
    const CellPos cell = PlayerCellAt(x, y);
    if (cell.row >= 14 || HoldsBlock(cell.col, cell.row + 1)) return;
  }
  // Being small is tested first, so a small player who celebrates jumps at 0.4 and not at the hop
  // speed.
  velocityY = IsSmall() ? kSmallJumpSpeed : HasFlag(kCelebrating) ? kHopSpeed : kJumpSpeed;
  // Landing in the physics step sets this flag again; until then further calls return early, so
  // there is no second jump in the air.
  ClearFlag(kOnGround);
  if (HasFlag(kRunning)) StopAnimation();
  PlaySound(SOUND_PLAYER_JUMP, false);
}

void Player::Bumbreak() {
  StopSound(SOUND_PLAYER_WALK);
  if (!HasFlag(kOnGround) || actionCooldown_ > 0.0 || !HasFlag(kActive)) return;
  velocityX = 0.0f;
  ClearFlag(kRunning);
  PlaySound(SOUND_PLAYER_HIT, false);
  PlayCharacterAnimation(L"ID_BUMBREAK", kOnceThenNext);
  actionCooldown_ = kActionCooldown;

  const CellPos cell = PlayerCellAt(x, y);
  if (cell.row > 0 && HoldsBlock(cell.col, cell.row - 1)) {
    GridCell& below = CellAt(cell.col, cell.row - 1);
    // With no game the block counts as not destroyed, and the player bounces up by 5.
    const bool destroyed = game_ && game_->CrackBlock(below, HitStrength());
    // Dropping into the broken block's cell, or bouncing off one that held.
    y += destroyed ? -20.0f : 5.0f;
  }
  // A vertical goal is pushed down as well as hit. The position is read after the shift of y
  // above, so the slide of 16 units starts from the new height.
  GridCell& below = CellAt(cell.col, cell.row - 1);
  if (below.type == GOAL_VERTICAL) {
    if (game_) game_->PushBlock(below, 2);
    const Ostrel::Vector3 from = GetPosition();
    Attach(*this, std::make_unique<Ostrel::SlideEffect>(
                      this, from, Ostrel::Vector3{from.x, from.y - 16.0f, from.z}, 200.0f, 0.0f));
    marginY_ = -10.0f;
  }
}

void Player::Kick() {
  StopSound(SOUND_PLAYER_WALK);
  // A crushed player waits above the field for its reincarnation and kicks nothing.
  if (actionCooldown_ > 0.0 || !HasFlag(kActive)) return;
  PlaySound(SOUND_PLAYER_HIT, false);
  PlayCharacterAnimation(L"ID_KICK_RIGHT", kOnceThenNext);
  actionCooldown_ = kActionCooldown;
  velocityX = 0.0f;
  ClearFlag(kRunning);

  const CellPos cell = PlayerCellAt(x, y);
  const bool facingLeft = HasFlag(kFacingLeft);
  // At the field's edge there is no neighbour to hit: facing left from column 0 or right from
  // column 19. The sound, animation and cooldown have already been spent, so a kick at nothing
  // costs the same as a hit.
  if ((facingLeft && cell.col < 1) || (!facingLeft && cell.col > 18)) return;
  const int32_t column = facingLeft ? cell.col - 1 : cell.col + 1;
  if (game_ && HoldsBlock(column, cell.row)) game_->CrackBlock(CellAt(column, cell.row), HitStrength());
}

void Player::Fire(ProjectileManager* projectiles) {
  // A crushed player fires nothing: its shots would fall on the reincarnation block.
  if (!HasFlag(kActive)) return;
  if (weapon_ == kFart) {
    if (ammo_ == 0) return;
    float lift = IsSmall() ? kSmallFartLift : kFartLift;
    // One unit is used each time the cooldown is at exactly 0.0, then 300 ms are set below.
    // Letting go and pressing again within that time costs nothing more, since StopFire leaves the
    // cooldown running.
    if (weaponCooldown_ == 0.0) ammo_ -= 1;
    // A block right above stops the lift in every row (row 14's cell above is outside: empty).
    const CellPos cell = PlayerCellAt(x, y);
    if (y > 448.0f || HoldsBlock(cell.col, cell.row + 1)) lift = 0.0f;
    PlayCharacterAnimation(L"ID_BUMBREAK", kOnceThenNext);
    // The animation is played anew on every held frame, so it is moved straight to its last frame
    // to show a steady pose.
    SetFrame(static_cast<int16_t>(GetSpriteDef().frameCount - 1));
    StartEmitter("farts");
    // The loop starts only on the first frame of a fart; kFarting keeps later frames from starting
    // it again.
    if (!HasFlag(kFarting)) {
      PlaySound(SOUND_FART1, true);
      StopSound(SOUND_PLAYER_WALK);
    }
    ClearFlag(kOnGround);
    SetFlag(kFarting);
    // Set outright on every call, so gravity cannot add up while the input is held: 0.34 is about
    // 0.32 after one physics step.
    velocityY = lift;
    if (weaponCooldown_ == 0.0) weaponCooldown_ = kFartUnitTime;
    return;
  }

  int32_t kind = -1;
  if (weapon_ == kRocket) kind = 0;
  if (weapon_ == kBomb) kind = 1;
  if (weapon_ == kParabomb) kind = 2;
  // A kind of -1 covers both no weapon and a key not listed above.
  if (kind < 0 || !projectiles || weaponCooldown_ > 0.0 || ammo_ == 0) return;
  // A parabomb throws three projectiles but uses up one unit of ammo.
  const int shots = kind == 2 ? 3 : 1;
  for (int i = 0; i < shots; ++i) projectiles->Spawn(kind, {x, y + 16.0f, z}, HasFlag(kFacingLeft));
  ammo_ -= 1;
  weaponCooldown_ = kShotCooldown;
  PlaySound(kind == 0 ? SOUND_ROCKET : SOUND_THROW, false);
}

void Player::StopFire() {
  // A fart still running when another weapon was collected must end too, or its loop never stops.
  if (weapon_ != kFart && !HasFlag(kFarting)) return;
  PlayCharacterAnimation(L"ID_IDLE_RIGHT", kLoop);
  StopEmitter("farts");
  ClearFlag(kFarting);
  StopSound(SOUND_FART1);
}
