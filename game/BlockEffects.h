#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Color.h"
#include "engine/core/SpriteDef.h"
#include "engine/render/Vector3.h"

namespace Ostrel {
class AnimationSprite;
class TextSprite;
struct TextureRecord;
}  // namespace Ostrel

// Short-lived decorations of play: one-shot animations (smoke puffs, lens flares, explosions) and
// rising number and text pop-ups. Finished animation sprites wait in a pool and finished pop-ups
// stay in their list, both to be reused, so a busy level does not make a sprite per puff; the
// count of sprites only grows with how many show at the same time. Every sprite is owned here
// and no pointer to one is handed out for keeps.
//
// Load and Unload run on the state worker inside the owner's Enter and Leave; everything else
// runs on the main thread, never at the same time. Update needs no GL; Draw renders, so it runs
// only under a window.
class BlockEffects {
 public:
  // Effect kinds for Spawn.
  static constexpr int32_t kSmokeBrown = 0;
  static constexpr int32_t kSmokeRed = 1;
  static constexpr int32_t kSmokeBlue = 2;
  static constexpr int32_t kSmokeGreen = 3;
  static constexpr int32_t kRedLensFlare = 4;
  static constexpr int32_t kBlueLensFlare = 5;
  static constexpr int32_t kExplosion = 6;

  // A rising pop-up; its alpha falls by one a second and keeps falling below 0 until it is
  // reused. At 0 or below it is finished.
  struct Popup {
    std::unique_ptr<Ostrel::TextSprite> sprite;
    float alpha = 1.0f;
    bool IsFinished() const { return alpha <= 0.0f; }
  };

  BlockEffects();
  ~BlockEffects();
  BlockEffects(const BlockEffects&) = delete;
  BlockEffects& operator=(const BlockEffects&) = delete;

  // Requests PD_BLOCKS_ANIMATED and PD_EXPLOSION_ANIMATED and fills the sprite map.
  void Load();
  // Releases each sheet texture held (once), deletes every effect sprite and pop-up and empties
  // the map. Twice is safe: the second call finds nothing.
  void Unload();
  // Plays kind once with its bottom-left corner at position; nothing for a kind without a
  // definition (before Load, or outside 0-6).
  void Spawn(int32_t kind, Ostrel::Vector3 position);
  // A yellow number rising from position (its centre).
  void ShowScore(int32_t points, Ostrel::Vector3 position);
  // A text in colour rising from position (its centre).
  void ShowText(const std::wstring& text, Ostrel::Color colour, Ostrel::Vector3 position);
  // Steps the animations on the frame time (finished ones go to the pool) and fades the pop-ups;
  // their rise and growth run on the tick counter.
  void Update(double ms);
  // Effects, then score pop-ups, then text pop-ups.
  void Draw(double ms);

  // Between Load and Unload (even when a sheet was not found).
  bool IsLoaded() const { return loaded_; }
  // What was last asked for and how often (Spawn and ShowScore calls, before Load too).
  int32_t GetLastKind() const { return lastKind_; }
  int32_t GetLastScore() const { return lastScore_; }
  int32_t GetSpawnCount() const { return spawnCount_; }
  int32_t GetScoreCount() const { return scoreCount_; }

  // For tests: what is held.
  const std::map<int32_t, Ostrel::SpriteDef>& GetSpriteMap() const { return sprites_; }
  const std::vector<std::unique_ptr<Ostrel::AnimationSprite>>& GetActive() const { return active_; }
  const std::vector<std::unique_ptr<Ostrel::AnimationSprite>>& GetPool() const { return pool_; }
  const std::vector<Popup>& GetScorePopups() const { return scorePopups_; }
  const std::vector<Popup>& GetTextPopups() const { return textPopups_; }

 private:
  // The first finished pop-up of the list, or null.
  static Popup* FindFinished(std::vector<Popup>& popups);
  // Text, alpha, place and the rise and growth of a pop-up shown (again).
  static void StartPopup(Popup& popup, const std::wstring& text, Ostrel::Vector3 position);
  // A new pop-up in PD_Font, appended to the list.
  static Popup& NewPopup(std::vector<Popup>& popups);

  std::map<int32_t, Ostrel::SpriteDef> sprites_;
  std::vector<std::unique_ptr<Ostrel::AnimationSprite>> active_;
  std::vector<std::unique_ptr<Ostrel::AnimationSprite>> pool_;  // front first reused
  std::vector<Popup> scorePopups_;
  std::vector<Popup> textPopups_;
  Ostrel::TextureRecord* blocksTexture_ = nullptr;
  Ostrel::TextureRecord* explosionTexture_ = nullptr;
  bool loaded_ = false;

  int32_t lastKind_ = -1;
  int32_t lastScore_ = 0;
  int32_t spawnCount_ = 0;
  int32_t scoreCount_ = 0;
};
