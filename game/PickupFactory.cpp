/*
 * Turns a block type into a looping pickup sprite by way of one constant table that ties the type
 * to a key, a sprite name and a drawn size. Load walks the table and fills a map from key to
 * sprite definition. Making a sprite then goes from type to table entry, from entry to key, and
 * from key to that map, so it yields null until Load has run. The sprites use the texture the
 * factory holds, which Unload gives back.
 */
#include "game/PickupFactory.h"

#include <utility>

#include "engine/render/AnimationSprite.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/util/Log.h"

namespace {

constexpr const wchar_t* kPickupsSheet = L"PD_PICKUPS_ANIMATED";

struct PickupEntry {
  int32_t key;
  const wchar_t* sprite;
  BlockType type;
  float width;
  float height;
};

constexpr PickupEntry kPickups[] = {
    {1, L"ID_P_FART", FART, 32.0f, 32.0f},
    {2, L"ID_P_SCAFFOLD5", SCAFFOLD_T5, 32.0f, 32.0f},
    {3, L"ID_P_SCAFFOLD4", SCAFFOLD_T4, 32.0f, 32.0f},
    {4, L"ID_P_SCAFFOLD3", SCAFFOLD_T3, 32.0f, 32.0f},
    {5, L"ID_P_STAR", STAR, 32.0f, 32.0f},
    {6, L"ID_P_ROCKET", ROCKET, 32.0f, 32.0f},
    {7, L"ID_P_BOMB", BOMB, 32.0f, 32.0f},
    {8, L"ID_P_HELMUT", HELMUT, 72.0f, 36.0f},
    {9, L"ID_P_PARABOMB", PARABOMB, 32.0f, 32.0f},
    {10, L"ID_P_KICK", KICK, 32.0f, 32.0f},
};

// A 32-unit pickup sits in the middle of its 64-unit cell.
constexpr float kCellInset = 16.0f;

// The pointer leads into the constant table, so it stays valid for the whole run and nobody frees
// it.
const PickupEntry* EntryOfType(int32_t type) {
  for (const PickupEntry& entry : kPickups)
    if (entry.type == type) return &entry;
  return nullptr;
}

}  // namespace

PickupFactory::PickupFactory() = default;

PickupFactory::~PickupFactory() { Unload(); }

int32_t PickupFactory::PickupKey(int32_t type) {
  const PickupEntry* entry = EntryOfType(type);
  // Table keys start at 1, which leaves 0 free to mean no pickup.
  return entry ? entry->key : 0;
}

void PickupFactory::Load() {
  // Emptying first matters on a second Load: the old texture would otherwise be overwritten
  // without being released, and emplace would keep the old definitions, since it never replaces an
  // existing key.
  Unload();
  Ostrel::TextureParams params;  // no mipmaps, linear
  texture_ = Ostrel::TextureManager::GetInstance()->RequestTexture(kPickupsSheet, params, nullptr);
  for (const PickupEntry& entry : kPickups) {
    Ostrel::SpriteDef def =
        Ostrel::SpriteManager::GetInstance()->GetSprite(texture_, entry.sprite, kPickupsSheet);
    // One missing sprite costs only its own pickup: the rest still load, and MakePickupSprite
    // returns null for that type even though loaded_ is true.
    if (def.name.empty()) {
      Ostrel::Log(1, "Pickup sprite %ls is missing from %ls", entry.sprite, kPickupsSheet);
      continue;
    }
    def.texture = texture_;
    sprites_.emplace(entry.key, std::move(def));
  }
  loaded_ = true;
}

void PickupFactory::Unload() {
  if (texture_) Ostrel::TextureManager::ReleaseTexture(texture_);
  texture_ = nullptr;
  sprites_.clear();
  loaded_ = false;
}

std::unique_ptr<Ostrel::AnimationSprite> PickupFactory::MakePickupSprite(BlockType type,
                                                                         Ostrel::Vector3 position) {
  const PickupEntry* entry = EntryOfType(type);
  if (!entry) return nullptr;
  const auto found = sprites_.find(entry->key);
  if (found == sprites_.end()) return nullptr;

  auto sprite = std::make_unique<Ostrel::AnimationSprite>();
  sprite->SetTexture(texture_, false);
  sprite->SetSpriteDef(found->second);
  sprite->SetAnchor(0, 2);
  // With the cell's left edge at x = 128, a 32-unit sprite covers 144 to 176, 16 units from either
  // side. Height gets no inset, so the pickup rests on the cell's floor.
  sprite->SetPosition({position.x + kCellInset, position.y, position.z});
  sprite->SetSize(entry->width, entry->height);
  sprite->Play(Ostrel::AnimationSprite::kLoop);
  return sprite;
}

Ostrel::AnimationSprite* PickupFactory::CreatePickupSprite(BlockType type, Ostrel::Vector3 position) {
  return MakePickupSprite(type, position).release();
}
