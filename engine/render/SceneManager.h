#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/SpriteBase.h"

namespace Ostrel {

// A screen's top-level sprites, kept in depth order while sorting is enabled, and its camera.
// Sprites are added, removed and cleared on the state manager's worker while the screen is
// entered or left, and rendered and updated on the main thread; the state manager keeps the two
// apart, so the scene has no lock. Update walks the sprites as they were when it began: a sprite
// added meanwhile waits for the next frame, and one removed (or cleared) meanwhile is not updated
// again and is deleted once the walk is over.
class SceneManager {
 public:
  SceneManager();
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  // An empty name becomes "sprite" plus the sprite's address; null is dropped (and null is
  // returned). Gives back the sprite it now holds.
  SpriteBase* AddSprite(std::unique_ptr<SpriteBase> sprite, std::string name);
  template <std::derived_from<SpriteBase> T>
  T* AddSprite(std::unique_ptr<T> sprite, std::string name) {
    T* held = sprite.get();
    return AddSprite(std::unique_ptr<SpriteBase>(std::move(sprite)), std::move(name)) ? held : nullptr;
  }
  // The first sprite of that name in list order; null (with a log line) when there is none.
  SpriteBase* FindSprite(const std::string& name) const;
  // Deletes the first sprite that is the given one or bears the given name.
  void RemoveSprite(const std::string& name, SpriteBase* sprite);
  // Deletes every sprite; the camera and the attachment counter stay.
  void Clear();

  // Every visible sprite, in list order.
  void Render(double ms);
  // Every sprite, visible or not, in list order.
  void Update(double ms);

  Camera* GetCamera() { return camera_.get(); }
  std::vector<SpriteBase*> GetSprites() const;

  // Off: the list keeps the order in which sprites were added.
  bool sortEnabled = true;

 private:
  void Sort();

  std::vector<std::unique_ptr<SpriteBase>> sprites_;
  // The walk of Update, and the sprites removed during it.
  std::vector<SpriteBase*> walk_;
  std::vector<std::unique_ptr<SpriteBase>> removed_;
  bool updating_ = false;
  std::unique_ptr<Camera> camera_;
  bool needsSort_ = false;
  uint32_t nextSerial_ = 0;
};

}  // namespace Ostrel
