/*
 * Loads the two block sheets, hands out sprite definitions by type and draws random types by the
 * level's weights. Load fills sprites_ from both tables, and GetBlockSprite copies from it until
 * Unload clears it. SetWeights turns the weights into running sums in weightMap_, which RandomType
 * searches with its roll. Unload clears that map as well, so the weights have to be set again
 * after a reload; with an empty map RandomType gives STANDARD.
 */
#include "game/BlockFactory.h"

#include <utility>

#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/util/Random.h"

namespace {

struct SheetEntry {
  BlockType type;
  const wchar_t* sprite;
};

constexpr const wchar_t* kBlocksSheet = L"PD_BLOCKS";
constexpr const wchar_t* kBlocksAnimatedSheet = L"PD_BLOCKS_ANIMATED";

constexpr SheetEntry kStillBlocks[] = {
    {STANDARD, L"ID_STANDARD"},
    {SCAFFOLD, L"ID_SCAFFOLD"},
    {SCAFFOLD_T5, L"ID_SCAFFOLD_T5"},
    {SCAFFOLD_T4, L"ID_SCAFFOLD_T4"},
    {SCAFFOLD_T3, L"ID_SCAFFOLD_T3"},
    {STAR, L"ID_STAR"},
    {ROCKET, L"ID_ROCKET"},
    {BOMB, L"ID_BOMB"},
    {HELMUT, L"ID_HELMUT"},
    {PARABOMB, L"ID_PARABOMB"},
    {KICK, L"ID_KICK"},
    {REINCARNATION, L"ID_REINCARNATION"},
};

// None of these types is in kStillBlocks, so the two tables do not compete for an entry of
// sprites_.
constexpr SheetEntry kAnimatedBlocks[] = {
    {BLUE, L"ID_BLUE_FLASH"}, {ACTIVATOR_BLUE, L"ID_BLUE_ACTIVATOR_FLASH"},
    {RED, L"ID_RED_FLASH"},   {ACTIVATOR_RED, L"ID_RED_ACTIVATOR_FLASH"},
    {FART, L"ID_FART"},
};

// WEIGHT names in the order they are compared.
constexpr std::pair<const wchar_t*, BlockType> kWeightNames[] = {
    {L"SCAFFOLD", SCAFFOLD},
    {L"RED", RED},
    {L"BLUE", BLUE},
    {L"ACTIVATOR_RED", ACTIVATOR_RED},
    {L"ACTIVATOR_BLUE", ACTIVATOR_BLUE},
    {L"FART", FART},
    {L"SCAFFOLD_T5", SCAFFOLD_T5},
    {L"SCAFFOLD_T4", SCAFFOLD_T4},
    {L"SCAFFOLD_T3", SCAFFOLD_T3},
    {L"STAR", STAR},
    {L"ROCKET", ROCKET},
    {L"BOMB", BOMB},
    {L"HELMUT", HELMUT},
    {L"PARABOMB", PARABOMB},
    {L"KICK", KICK},
};

}  // namespace

BlockFactory::~BlockFactory() { Unload(); }

void BlockFactory::Load() {
  auto loadSheet = [this](const wchar_t* sheet, const auto& entries) {
    Ostrel::TextureParams params;
    Ostrel::TextureRecord* texture =
        Ostrel::TextureManager::GetInstance()->RequestTexture(sheet, params, nullptr);
    for (const SheetEntry& entry : entries) {
      Ostrel::SpriteDef def = Ostrel::SpriteManager::GetInstance()->GetSprite(texture, entry.sprite, sheet);
      sprites_.emplace(entry.type, std::move(def));  // a type already present keeps its entry
    }
    return texture;
  };
  blocks_ = loadSheet(kBlocksSheet, kStillBlocks);
  blocksAnimated_ = loadSheet(kBlocksAnimatedSheet, kAnimatedBlocks);
}

// Nulling each pointer after its release lets the destructor call this again after Leave without
// releasing a sheet twice.
void BlockFactory::Unload() {
  if (blocks_) Ostrel::TextureManager::ReleaseTexture(blocks_);
  blocks_ = nullptr;
  if (blocksAnimated_) Ostrel::TextureManager::ReleaseTexture(blocksAnimated_);
  blocksAnimated_ = nullptr;
  sprites_.clear();
  weightMap_.clear();
}

Ostrel::SpriteDef BlockFactory::GetBlockSprite(int32_t type) const {
  auto found = sprites_.find(type);
  if (found == sprites_.end()) return Ostrel::SpriteDef{};
  return found->second;
}

void BlockFactory::SetWeights(const std::vector<LevelWeight>& weights) {
  weightMap_.clear();
  int64_t sum = 0;
  for (const LevelWeight& weight : weights) {
    // Adding 0 would leave sum unchanged and overwrite the type stored under it; a negative weight
    // would move sum back into an earlier share.
    if (weight.weight <= 0) continue;
    sum += weight.weight;
    // Weights 30, 0 and 50 give the keys 30 and 80.
    weightMap_[sum] = TypeFromName(weight.name);
  }
}

BlockType BlockFactory::RandomType() const {
  // Single precision, as every random draw of the game: 1-99 nearly evenly, 100 only from 32767.
  float r = Ostrel::Random();
  int roll = static_cast<int>(r * 99.0f + 1.0f);
  // The first key at or above the roll ends the share it falls in. With keys 30 and 80, roll 30
  // takes the first type, 31 to 80 the second, and 81 to 100 find no key.
  auto found = weightMap_.lower_bound(roll);
  if (found == weightMap_.end()) return STANDARD;
  return found->second;
}

BlockType BlockFactory::TypeFromName(const std::wstring& name) {
  for (const auto& [weightName, type] : kWeightNames) {
    if (name == weightName) return type;
  }
  return STANDARD;
}
