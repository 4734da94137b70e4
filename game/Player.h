#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/AnimationSprite.h"
#include "engine/render/Vector3.h"

namespace Ostrel {
class EffectBase;
class ParticleSprite;
class SpriteBase;
}  // namespace Ostrel

class GameHooks;
class ProjectileManager;
struct GridCell;

// The character the user steers: runs, jumps, kicks and bum-breaks blocks, pushes blocks and goal
// plungers by walking into them, fires its weapon, builds scaffolding, collects pickups, is
// squeezed and crushed by falling blocks and comes back small. The grid fills the contact list
// before each Update; every call back into the game is skipped while the game is null.
//
// Built on the state manager's worker inside the game screen's Enter (no GL: textures are only
// requested), then used on the main thread only. Frames with a frame time of 0 (pause, no focus)
// change no speed and move the player by nothing of its own (effects run on the tick counter).
class Player : public Ostrel::AnimationSprite {
 public:
  // Flag bits.
  static constexpr uint16_t kActive = 0x002;
  static constexpr uint16_t kOnGround = 0x004;
  static constexpr uint16_t kRunning = 0x008;
  static constexpr uint16_t kSqueezed = 0x010;
  static constexpr uint16_t kFacingLeft = 0x020;
  static constexpr uint16_t kLandingPending = 0x080;
  static constexpr uint16_t kCelebrating = 0x100;
  static constexpr uint16_t kFarting = 0x200;

  // Weapons, by the key of their pickup.
  static constexpr int32_t kNoWeapon = 0;
  static constexpr int32_t kFart = 1;
  static constexpr int32_t kRocket = 6;
  static constexpr int32_t kBomb = 7;
  static constexpr int32_t kParabomb = 9;

  // The score changes only while it is below this value.
  static constexpr int32_t kScoreCap = 9999999;

  // Builds the character of g_SelectedCharacter (an index outside the table takes row 0).
  explicit Player(GameHooks* game);
  ~Player() override;

  // Back to a fresh, active player on the ground; weapon, ammo, score and margins stay.
  void Reset();
  // Once per frame, after the grid update has filled the contact list.
  void Update(double ms) override;

  // Actions, called every frame while their input is held; paced by the cooldowns. A crushed
  // player waiting for its reincarnation does none of them.
  void Run(bool left);
  void Stop();
  void Jump();
  void Bumbreak();
  void Kick();
  void Fire(ProjectileManager* projectiles);
  void StopFire();

  // Grid and level hooks.
  void RespawnAt(int32_t column, int32_t row);
  void LiftOntoBlock(int32_t column, int32_t row);
  // A new sprite of the player's idle frame, for the reincarnation block.
  std::unique_ptr<Ostrel::AnimationSprite> MakePortrait();
  // Only the cell's type is read.
  void ApplyPickup(const GridCell& cell);
  // Test runs that check a level needs a pickup: those of these types (bit 1 << type) are still
  // collected but give nothing. None are refused otherwise.
  void RefusePickups(uint32_t types) { refusedPickups_ = types; }
  void StopEmitters();
  // The one points helper of the game: every gain or loss of points goes through it, and is
  // applied only while the score is below kScoreCap.
  void AddScore(int32_t points);

  // Steps of Update, public for the tests. Gravity acts only when time passes (ms > 0).
  void UpdatePhysics(double ms);
  void ClampToField();
  void Crush();
  void GrowUp();

  // Read by the HUD, the level code and the grid update.
  int32_t GetScore() const { return score_; }
  int32_t GetWeapon() const { return weapon_; }
  int32_t GetAmmo() const { return ammo_; }
  int32_t GetScaffolds() const { return scaffolds_; }
  int32_t GetHelmets() const { return helmets_; }
  bool HasStarPower() const { return starPower_; }
  bool HasKickPower() const { return kickPower_; }
  uint16_t GetFlags() const { return flags_; }
  bool HasFlag(uint16_t flag) const { return (flags_ & flag) != 0; }
  float GetMarginX() const { return marginX_; }
  float GetMarginY() const { return marginY_; }
  std::vector<Ostrel::SpriteBase*>& GetContacts() { return contacts_; }
  Ostrel::Vector3 GetLandingPoint() const { return landingPoint_; }
  Ostrel::SpriteBase* GetPushedBlock() const { return pushedBlock_; }
  GameHooks* GetGame() const { return game_; }

  double GetActionCooldown() const { return actionCooldown_; }
  double GetSqueezeTimer() const { return squeezeTimer_; }
  double GetPushTimer() const { return pushTimer_; }
  double GetSmallTimer() const { return smallTimer_; }
  double GetStarTimer() const { return starTimer_; }
  double GetScaffoldTimer() const { return scaffoldTimer_; }
  double GetWeaponCooldown() const { return weaponCooldown_; }
  double GetCelebrationTimer() const { return celebrationTimer_; }

  // The player's own cell rule: truncation of (x + 640) / 64 and (y + 448) / 64 in single
  // precision, unclamped (a crushed player above the field is in row 23).
  int32_t GetColumn() const;
  int32_t GetRow() const;
  // True while the animation is held on frame 0 (a run in the air, a jump, the portrait pose).
  bool IsAnimationHalted() const { return animationHalted_; }
  // The child emitter of that name ("kick", "scaffold", "star", "farts") and the helmet, or null.
  Ostrel::ParticleSprite* GetEmitter(const std::string& name) const { return Emitter(name); }
  Ostrel::AnimationSprite* GetHelmet() const { return Helmet(); }

 private:
  void SetFlag(uint16_t flag) { flags_ |= flag; }
  void ClearFlag(uint16_t flag) { flags_ &= static_cast<uint16_t>(~flag); }
  void UpdateTimers(double ms);
  void BuildScaffold(double ms);
  void UpdateSqueeze(double ms);
  // The grid cell holding the block on the head (searched in the player's column), else the
  // player's own cell.
  GridCell& SqueezingCell() const;
  void Push(Ostrel::SpriteBase* block, bool right);
  void DestroyByStarPower(Ostrel::SpriteBase* block);
  bool IsSmall() const { return smallTimer_ > 0.0; }
  // Cracks of a kick or bum-break.
  int32_t HitStrength() const;
  void GiveWeapon(int32_t weapon);
  void ShowScorePopup(int32_t points);
  Ostrel::AnimationSprite* Helmet() const;
  Ostrel::ParticleSprite* Emitter(const std::string& name) const;
  void StartEmitter(const std::string& name);

  void StopEmitter(const std::string& name);
  // Plays an animation of the character's sheet and ends a hold.
  void PlayCharacterAnimation(const wchar_t* name, int32_t mode);
  // Holds the animation on frame 0 until the next animation is played (by us or by the game).
  void StopAnimation();
  bool IsShowingAnimation(const wchar_t* name) const;
  // True when the cell holds a block sprite. A pickup counts as no block: the player jumps and
  // lifts through it (and collects it on touching) and cannot stand or build on it.
  static bool HoldsBlock(int32_t column, int32_t row);
  // Sounds of the bank: a play loads on first use, a stop never loads (it may run on the state
  // worker, in the destructor's Reset during Leave).
  static void PlaySound(int id, bool loop);
  static void StopSound(int id);
  // The two places that hand ownership to the sprite tree.
  static void Attach(Ostrel::SpriteBase& target, std::unique_ptr<Ostrel::EffectBase> effect);
  void Attach(std::unique_ptr<Ostrel::SpriteBase> child, const std::string& name);

  GameHooks* game_;
  uint16_t flags_ = 0;
  std::vector<Ostrel::SpriteBase*> contacts_;  // not owned
  float marginX_ = -7.0f;
  float marginY_ = 0.0f;
  double blinkTimer_ = 0.0;
  double actionCooldown_ = 0.0;
  double squeezeTimer_ = 0.0;
  double pushTimer_ = 0.0;
  double smallTimer_ = 0.0;
  double celebrationTimer_ = 0.0;
  double scaffoldTimer_ = 0.0;
  double starTimer_ = 0.0;
  double weaponCooldown_ = 0.0;
  Ostrel::SpriteBase* pushedBlock_ = nullptr;     // not owned
  Ostrel::SpriteBase* squeezingBlock_ = nullptr;  // not owned; the block on the head this frame
  Ostrel::Vector3 landingPoint_;
  int32_t scaffolds_ = 0;
  int32_t helmets_ = 0;
  int32_t weapon_ = kNoWeapon;
  int32_t ammo_ = 0;
  int32_t score_ = 0;
  uint32_t refusedPickups_ = 0;
  bool starPower_ = false;
  bool kickPower_ = false;
  bool animationHalted_ = false;
  std::wstring haltedAnimation_;
};
