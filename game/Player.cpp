/*
 * Runs the player's frame: animation and physics first, then the timers and what they set off,
 * such as blinking, laying scaffolds, being crushed or growing back. Pickups and lifts leave
 * counters, timers and flags behind, which Update works off in a fixed order. Crush takes the
 * player off the field and asks the game for a return, RespawnAt brings it back small, and GrowUp
 * restores the size once smallTimer_ runs out. The block grid is shared with the rest of the game,
 * and game_ may be null, so it is tested before use.
 */
#include "game/Player.h"

#include <cmath>

#include "engine/effects/SizeEffect.h"
#include "engine/effects/SlideEffect.h"
#include "engine/render/ParticleSprite.h"
#include "game/BlockEffects.h"
#include "game/BlockGrid.h"
#include "game/CharacterInfo.h"
#include "game/GameGlobals.h"
#include "game/GameHooks.h"
#include "game/SoundId.h"

namespace {

// The timers count the milliseconds that Update is given.
constexpr double kBlinkInterval = 3000.0;
constexpr double kStarPowerTime = 10000.0;
constexpr double kScaffoldInterval = 900.0;
constexpr double kCelebrationInterval = 750.0;
constexpr double kSqueezeTime = 400.0;
constexpr double kSmallTime = 5000.0;
constexpr float kFullSize = 64.0f;
constexpr float kSmallSize = 48.0f;
constexpr float kCrushedY = 1024.0f;
constexpr int32_t kCrushPoints = -128;
constexpr int32_t kPickupPoints = 24;

// Counts a timer down by ms, stopping at 0.
void CountDown(double& timer, double ms) {
  // Stopping at exactly 0 matters, because Update and UpdateSqueeze compare timers with 0.0 for
  // equality: 10 less 16 gives 0, not -6.
  if (timer > 0.0) {
    timer -= ms;
    if (timer < 0.0) timer = 0.0;
  }
}

}  // namespace

Player::Player(GameHooks* game) : game_(game) {
  Reset();
  Ostrel::TextureParams params;
  params.mipmaps = false;
  params.filter = 1;
  SetSprite(CharacterAt(g_SelectedCharacter).sheet, L"ID_IDLE", params, false);
  // Set here and not in Reset, which RespawnAt also calls: weapon, ammo and score outlast a crush,
  // apart from the points it costs.
  weapon_ = kNoWeapon;
  ammo_ = 0;
  score_ = 0;

  // Stays hidden until a HELMUT pickup shows it; UpdateSqueeze changes its frame as helmets are
  // used up.
  auto helmet = std::make_unique<Ostrel::AnimationSprite>();
  helmet->SetPosition({0.0f, 60.0f, 10.0f});
  helmet->SetVisible(false);
  Ostrel::TextureParams helmetParams = params;
  helmet->SetSprite(L"PD_PICKUPS_ANIMATED", L"ID_P_HELMUT", helmetParams, true);
  helmet->SetSize(72.0f, 36.0f);
  helmet->SetFrame(1);
  Attach(std::move(helmet), "helmut");

  struct EmitterSpec {
    const char* name;
    const wchar_t* definition;
    Ostrel::Vector3 position;
  };
  const EmitterSpec emitters[] = {
      {"kick", L"kick", {0.0f, 32.0f, 10.0f}},
      {"scaffold", L"scaffold", {0.0f, 32.0f, 10.0f}},
      {"star", L"star", {0.0f, 48.0f, 10.0f}},
      {"farts", L"fart", {0.0f, 32.0f, 0.0f}},
  };
  for (const EmitterSpec& spec : emitters) {
    auto emitter = std::make_unique<Ostrel::ParticleSprite>();
    emitter->SetPosition(spec.position);
    // Taken before the unique_ptr is moved into Attach, to load the emitter afterwards. Stop
    // leaves it idle until it is started by its child name, which can differ from the
    // definition's: "farts" and "fart".
    Ostrel::ParticleSprite* raw = emitter.get();
    Attach(std::move(emitter), spec.name);
    raw->GetSystem()->Load(spec.definition);
    raw->GetSystem()->Stop();
  }
}

Player::~Player() {
  Reset();
  game_ = nullptr;
  contacts_.clear();
}

// Puts back the state of a single life. It stops sounds but neither stops emitters nor hides the
// helmet; Crush and UpdateSqueeze see to those.
void Player::Reset() {
  // Assigning the whole set drops leftovers such as kSqueezed and kLandingPending and gives back
  // the kActive that Crush took away.
  flags_ = kActive | kOnGround;
  blinkTimer_ = actionCooldown_ = squeezeTimer_ = pushTimer_ = smallTimer_ = 0.0;
  celebrationTimer_ = scaffoldTimer_ = starTimer_ = weaponCooldown_ = 0.0;
  pushedBlock_ = nullptr;
  squeezingBlock_ = nullptr;
  landingPoint_ = {};
  scaffolds_ = 0;
  helmets_ = 0;
  starPower_ = false;
  kickPower_ = false;
  SetAnchor(1, 2);
  SetSize(kFullSize, kFullSize);
  // Reset also runs in the destructor, on the state worker during Leave: stopping must not load.
  StopSound(SOUND_STARPOWER);
  StopSound(SOUND_PLAYER_WALK);
  StopSound(SOUND_FART1);
  StopSound(SOUND_FART2);
}

int32_t Player::GetColumn() const { return PlayerCellAt(x, y).col; }
int32_t Player::GetRow() const { return PlayerCellAt(x, y).row; }

// A pickup lying in the cell does not count, so it neither puts the player on the ground nor stops
// a scaffold.
bool Player::HoldsBlock(int32_t column, int32_t row) {
  const GridCell& cell = CellAt(column, row);
  return cell.sprite != nullptr && !cell.Has(CELL_PICKUP);
}

// The test looks at the score before the addition: from 10 below the cap, 24 points lead to 14
// above it, and there it stays.
void Player::AddScore(int32_t points) {
  // Once the score has reached the cap it never changes again, up or down; no lower bound.
  if (score_ < kScoreCap) score_ += points;
}

void Player::ShowScorePopup(int32_t points) {
  if (game_) game_->GetBlockEffects().ShowScore(points, {x, y + 32.0f, z});
}

void Player::Update(double ms) {
  // A halted animation holds its frame only while the same sprite definition is shown; a change to
  // another name lets the frames run again.
  if (animationHalted_ && GetSpriteDef().name != haltedAnimation_) animationHalted_ = false;
  if (animationHalted_) {
    Ostrel::SpriteBase::Update(ms);  // effects, velocity and children; the frame stays
  } else {
    Ostrel::AnimationSprite::Update(ms);
  }
  UpdatePhysics(ms);
  // Cleared after UpdatePhysics, so contacts gathered since the last frame are still there for it
  // and count for one update only.
  contacts_.clear();
  if (game_ && game_->GetPhase() == GamePhase::Playing) ClampToField();

  const CellPos cell = PlayerCellAt(x, y);
  // This only sets the flag and never clears it. The row test comes before the lookup of row - 1,
  // so row 0 asks for no cell below the field.
  if (velocityY == 0.0f && cell.row > 0 && HoldsBlock(cell.col, cell.row - 1)) SetFlag(kOnGround);

  // Damping is an acceleration too: a paused frame leaves the speed alone.
  if (!HasFlag(kRunning) && velocityX != 0.0f && ms > 0.0) {
    // Halved per frame, not per millisecond: a speed of 8 drops below 0.01 in the tenth frame (8 /
    // 1024) and is then set to exactly 0, which ends the damping.
    velocityX *= 0.5f;
    if (std::fabs(velocityX) < 0.01f) velocityX = 0.0f;
  }

  blinkTimer_ += ms;
  // The timer keeps growing while an action cools down, so an overdue blink is tried as soon as
  // the cooldown is 0. It restarts even when the state below rules a blink out; the next try then
  // comes a full interval later.
  if (blinkTimer_ > kBlinkInterval && actionCooldown_ == 0.0) {
    blinkTimer_ = 0.0;
    if (HasFlag(kOnGround) && !HasFlag(kRunning) && !HasFlag(kFarting) && !IsShowingAnimation(L"ID_SMILE") &&
        !IsShowingAnimation(L"ID_SAD")) {
      if (IsShowingAnimation(L"ID_IDLE")) {
        PlayCharacterAnimation(L"ID_BLINK", kOnceThenNext);
      } else {
        PlayCharacterAnimation(L"ID_IDLE_RIGHT_BLINK", kPingPongOnceThenNext);
      }
    }
  }

  UpdateTimers(ms);
  BuildScaffold(ms);
  UpdateSqueeze(ms);

  // The timer can have either sign and runs toward 0 from both sides. Without the clamps, 10 with
  // frames of 16 ms would go to -6, then back to 10, and never end.
  if (pushTimer_ > 0.0) {
    pushTimer_ -= ms;
    if (pushTimer_ < 0.0) pushTimer_ = 0.0;
  } else if (pushTimer_ < 0.0) {
    pushTimer_ += ms;
    if (pushTimer_ > 0.0) pushTimer_ = 0.0;
  }

  if (smallTimer_ > 0.0) {
    smallTimer_ -= ms;
    // GrowUp runs once, since a timer at 0 no longer enters this branch.
    if (smallTimer_ <= 0.0) {
      smallTimer_ = 0.0;
      GrowUp();
    }
  }

  // Applied after physics, scaffold and squeeze, so the point noted by LiftOntoBlock overrides the
  // position they reached in this frame.
  if (HasFlag(kLandingPending)) {
    ClearFlag(kLandingPending);
    SetPosition(landingPoint_);
  }

  if (game_ && game_->GetPhase() == GamePhase::Won) {
    SetFlag(kCelebrating);
    // Counted from 0 with 16 ms frames, the first jump comes in the 47th (752 ms).
    celebrationTimer_ += ms;
    if (celebrationTimer_ > kCelebrationInterval) {
      Jump();
      celebrationTimer_ = 0.0;
    }
  }
}

void Player::UpdateTimers(double ms) {
  CountDown(actionCooldown_, ms);
  CountDown(weaponCooldown_, ms);
  // Not done with CountDown, because the one frame that reaches 0 has to be noticed to end the
  // star's emitter, power and sound.
  if (starTimer_ > 0.0) {
    starTimer_ -= ms;
    if (starTimer_ <= 0.0) {
      StopEmitter("star");
      starPower_ = false;
      starTimer_ = 0.0;
      StopSound(SOUND_STARPOWER);
    }
  }
}

// Lays one block under the player per scaffold in stock. The timer runs on below 0 while the
// player is in the air or squeezed, so the block comes in the first frame that allows it.
void Player::BuildScaffold(double ms) {
  if (scaffolds_ <= 0) return;
  scaffoldTimer_ -= ms;
  if (scaffoldTimer_ >= 0.0 || !HasFlag(kOnGround) || HasFlag(kSqueezed)) return;
  const CellPos cell = PlayerCellAt(x, y);
  const int32_t c = cell.col;
  const int32_t r = cell.row;
  const float floor = static_cast<float>((r - 7) * kCellSize);
  // The cell above must be free, the one below filled, and the player exactly on the cell's floor,
  // which for row 3 is four cells below y = 0. Each row bound is tested before the lookup it
  // protects.
  if (r >= 13 || HoldsBlock(c, r + 1) || r <= 0 || !HoldsBlock(c, r - 1) || y != floor) return;

  if (game_) {
    game_->GetBlockEffects().Spawn(BlockEffects::kBlueLensFlare,
                                   {static_cast<float>((c - 10) * kCellSize), floor, z});
  }
  PlaySound(SOUND_BLOCK_MULTIPLY, false);
  // The block is put in the player's own cell, so the player is raised right after to stand on top
  // of it.
  if (game_) game_->SpawnBlock(false, c, r, true);
  y += 64.0f;
  scaffolds_ -= 1;
  scaffoldTimer_ = scaffolds_ > 0 ? kScaffoldInterval : 0.0;
  if (game_) game_->ShowScaffoldCount(scaffolds_);
  if (scaffolds_ == 0) StopEmitter("scaffold");
}

// Waits out squeezeTimer_, then spends a helmet or crushes the player. Code that sets kSqueezed
// has to start the timer too: with the timer at 0 the blow falls at once.
void Player::UpdateSqueeze(double ms) {
  if (!HasFlag(kSqueezed)) {
    squeezeTimer_ = 0.0;
    return;
  }
  if (squeezeTimer_ > 0.0) {
    CountDown(squeezeTimer_, ms);
    // The block pressing down lifts the player a unit a frame, but only while time passes.
    if (ms > 0.0) y += 1.0f;
  }
  if (squeezeTimer_ != 0.0) return;
  if (helmets_ == 0) {
    Crush();
    return;
  }
  // From three helmets, the first blow leaves 2 and the frame as it is, the second leaves 1 and
  // shows frame 0, the third leaves 0 and hides the helmet. CrackBlock gets 3, 3 and 4.
  helmets_ -= 1;
  Ostrel::AnimationSprite* helmet = Helmet();
  if (helmet) {
    if (helmets_ == 1) helmet->SetFrame(0);
    if (helmets_ == 0) {
      helmet->ClearEffects();
      helmet->SetVisible(false);
      helmet->SetFrame(1);
    }
  }
  GridCell& block = SqueezingCell();
  if (game_ && block.sprite) game_->CrackBlock(block, helmets_ == 0 ? 4 : 3);
}

// Returns the grid's own cell, not a copy. When the remembered sprite is no longer in the player's
// column, the fallback may be an empty cell, which is why the caller tests block.sprite.
GridCell& Player::SqueezingCell() const {
  // The squeeze lifts the player a unit a frame and gravity lets it sink back below its floor
  // now and then, so the player's own cell can be the one under its feet: find the block on the
  // head by its sprite instead.
  const CellPos cell = PlayerCellAt(x, y);
  if (squeezingBlock_) {
    for (int32_t row = 0; row < kGridRows; ++row) {
      GridCell& candidate = CellAt(cell.col, row);
      if (candidate.sprite == squeezingBlock_) return candidate;
    }
  }
  return CellAt(cell.col, cell.row);
}

// The popup is placed and the row read before y changes; afterwards both would come from the
// position above the field.
void Player::Crush() {
  ShowScorePopup(kCrushPoints);
  AddScore(kCrushPoints);
  const int32_t row = GetRow();
  y = kCrushedY;
  velocityX = 0.0f;
  velocityY = 0.0f;
  SetSize(kFullSize, kFullSize);
  // Keeps GrowUp from being set off while the player waits.
  smallTimer_ = 0.0;
  ClearFlag(kActive);
  if (game_) {
    game_->RequestReincarnation(row);
    AnimateFurnaces();
  }
  PlaySound(SOUND_PLAYER_CRUSHED, false);
  // Nothing walks or shines above the field while the player waits to come back.
  StopSound(SOUND_PLAYER_WALK);
  StopSound(SOUND_STARPOWER);
  StopEmitter("star");
  StopEmitter("kick");
  StopEmitter("scaffold");
  // Lowered for the small size the player comes back with; GrowUp slides it up to 60 again.
  if (Ostrel::AnimationSprite* helmet = Helmet()) helmet->SetPosition({0.0f, 46.0f, 10.0f});
  scaffolds_ = 0;
  if (game_) game_->ShowScaffoldCount(0);
}

void Player::RespawnAt(int32_t column, int32_t row) {
  SetPosition(
      {static_cast<float>((column - 10) * kCellSize + 32), static_cast<float>((row - 7) * kCellSize), z});
  // Has to run before the lines below: it sets the full size and a zero smallTimer_, which would
  // undo the small size and the wait that leads to GrowUp.
  Reset();
  PlayCharacterAnimation(L"ID_IDLE", kLoop);
  SetSize(kSmallSize, kSmallSize);
  smallTimer_ = kSmallTime;
  marginX_ = 0.0f;
  marginY_ = 0.0f;
}

void Player::GrowUp() {
  PlaySound(SOUND_PLAYER_GROW, false);
  Attach(*this, std::make_unique<Ostrel::SizeEffect>(this, kSmallSize, kSmallSize, kFullSize, kFullSize,
                                                     300.0f, 0.0f));
  // The margins change at once, while the size grows through the effect.
  marginX_ = -7.0f;
  marginY_ = 0.0f;
  if (Ostrel::AnimationSprite* helmet = Helmet()) {
    Attach(*helmet, std::make_unique<Ostrel::SlideEffect>(helmet, helmet->GetPosition(),
                                                          Ostrel::Vector3{0.0f, 60.0f, 10.0f}, 300.0f, 0.0f));
  }
}

// Only notes the landing; Update moves the player. Accepting the pending row lets lifts add up: a
// block in row 4 gives a landing on the floor of row 5, so a following call for row 5 raises it to
// row 6 although the player is still in row 4.
void Player::LiftOntoBlock(int32_t column, int32_t row) {
  const GridCell& cell = CellAt(column, row);
  const Ostrel::AnimationSprite* block = cell.sprite;
  if (!block || x < block->x || x > block->x + 64.0f) return;
  const int32_t landingRow = PlayerCellAt(landingPoint_.x, landingPoint_.y).row;
  if (GetRow() != row && landingRow != row) return;
  landingPoint_ = {x, static_cast<float>((row - 6) * kCellSize), 0.0f};
  SetFlag(kLandingPending);
}

// Changes the player as well: it is switched to ID_IDLE first, so that the definition copied into
// the portrait is the idle one.
std::unique_ptr<Ostrel::AnimationSprite> Player::MakePortrait() {
  PlayCharacterAnimation(L"ID_IDLE", kOnceThenNext);
  StopAnimation();
  auto portrait = std::make_unique<Ostrel::AnimationSprite>();
  portrait->SetTexture(GetTexture(), false);
  portrait->SetSpriteDef(GetSpriteDef());
  portrait->SetSize(kSmallSize, kSmallSize);
  portrait->SetAnchor(0, 2);
  return portrait;
}

// One weapon is carried at a time: a different one replaces it and its ammo, the same one adds 3,
// so 98 becomes 99 and not 101.
void Player::GiveWeapon(int32_t weapon) {
  if (weapon_ == weapon) {
    ammo_ += 3;
    if (ammo_ > 99) ammo_ = 99;
  } else {
    weapon_ = weapon;
    ammo_ = 3;
  }
}

void Player::ApplyPickup(const GridCell& cell) {
  // The mask has one bit per block type. The range test guards the shift, which is undefined for a
  // negative amount or for 32 and more. A refused pickup brings no effect, points or sound.
  if (cell.type >= 0 && cell.type < 32 && (refusedPickups_ & (1u << cell.type))) return;
  switch (cell.type) {
    case SCAFFOLD_T5:
    case SCAFFOLD_T4:
    case SCAFFOLD_T3:
      // Adds to the stock: 2 left and a SCAFFOLD_T4 make 6, and the wait for the next block starts
      // afresh.
      scaffolds_ += cell.type == SCAFFOLD_T5 ? 5 : cell.type == SCAFFOLD_T4 ? 4 : 3;
      scaffoldTimer_ = kScaffoldInterval;
      StartEmitter("scaffold");
      if (game_) game_->ShowScaffoldCount(scaffolds_);
      break;
    case STAR:
      starPower_ = true;
      // Set, not added: a second star restarts the ten seconds.
      starTimer_ = kStarPowerTime;
      StartEmitter("star");
      PlaySound(SOUND_STARPOWER, true);
      break;
    case ROCKET:
      GiveWeapon(kRocket);
      break;
    case BOMB:
      GiveWeapon(kBomb);
      break;
    case HELMUT:
      // A refill rather than an addition: with 1 left it becomes 3, not 4, and frame 1 replaces
      // the frame of the last helmet.
      helmets_ = 3;
      if (Ostrel::AnimationSprite* helmet = Helmet()) {
        helmet->SetVisible(true);
        helmet->SetFrame(1);
      }
      break;
    case PARABOMB:
      GiveWeapon(kParabomb);
      break;
    case KICK:
      kickPower_ = true;
      StartEmitter("kick");
      break;
    case FART:
      GiveWeapon(kFart);
      break;
    // A type without a case still brings the points and the sound below.
    default:
      break;
  }
  ShowScorePopup(kPickupPoints);
  AddScore(kPickupPoints);
  PlaySound(cell.type == STAR ? SOUND_PICKUP_STAR : SOUND_PICKUP_POWERUP, false);
}
