/*
 * Reads current totals from the engine's managers and the system into one array, prints such an
 * array as name=value pairs, and tests a series of them for growth. Only its position ties a
 * number to its name, so kNames and the list in Measure must keep the same order.
 */
#include "SoakCounts.h"

#include <algorithm>
#include <filesystem>

#include "engine/audio/SoundManager.h"
#include "engine/render/SpriteBase.h"
#include "engine/render/TextureManager.h"
#include "game/SoundBank.h"
#include "game/SoundId.h"

namespace {

const char* const kNames[SoakCounts::kKinds] = {"textures", "texture_refs",    "sounds",  "sound_refs",
                                                "buffers",  "looping_sources", "sprites", "threads"};

int ThreadCount() {
  // The error_code forms do not throw: a folder that cannot be opened gives 0, and an error midway
  // ends the loop with the threads counted so far.
  std::error_code error;
  int count = 0;
  for (auto it = std::filesystem::directory_iterator("/proc/self/task", error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error))
    ++count;
  return count;
}

int BankSounds() {
  SoundBank* bank = SoundBank::Existing();
  if (!bank) return 0;
  int loaded = 0;
  for (int id = 0; id < kSoundIdCount; ++id)
    if (bank->PeekSound(id)) ++loaded;
  return loaded;
}

}  // namespace

const char* SoakCounts::Name(size_t kind) { return kind < kKinds ? kNames[kind] : "?"; }

SoakCounts::Values SoakCounts::Measure() {
  Ostrel::TextureManager* textures = Ostrel::TextureManager::GetInstance();
  Ostrel::SoundManager* sounds = Ostrel::SoundManager::GetInstance();
  // Each bank sound comes off the sounds, references and buffers once: 40 loaded with 25 in the
  // bank gives 15. Without a bank nothing comes off.
  const int bank = BankSounds();
  return {textures->GetLiveTextureCount(),       textures->GetReferenceCount(),
          sounds->GetLoadedSoundCount() - bank,  sounds->GetSoundReferenceCount() - bank,
          sounds->GetFilledBufferCount() - bank, sounds->GetBusySourceCount(true),
          Ostrel::SpriteBase::GetLiveCount(),    ThreadCount()};
}

std::string SoakCounts::Describe(const Values& values) {
  std::string out;
  for (size_t k = 0; k < kKinds; ++k) {
    if (k) out += ' ';
    out += std::string(kNames[k]) + '=' + std::to_string(values[k]);
  }
  return out;
}

std::vector<std::string> SoakCounts::Rising(double runSeconds, bool& judged) const {
  std::vector<const Sample*> early, late;
  for (const Sample& s : samples_) (s.seconds < runSeconds / 2.0 ? early : late).push_back(&s);
  judged = late.size() >= 2;
  std::vector<std::string> rising;
  if (!judged) return rising;
  // With six late samples of 10, 11, 11, 12, 13, 14 a third is two: firstHigh is 11 and lastLow
  // 13, so the kind is rising unless an early sample reached 13.
  const size_t third = std::max<size_t>(1, late.size() / 3);
  for (size_t k = 0; k < kKinds; ++k) {
    int firstHigh = late.front()->values[k];
    for (size_t i = 0; i < third; ++i) firstHigh = std::max(firstHigh, late[i]->values[k]);
    int lastLow = late.back()->values[k];
    for (size_t i = late.size() - third; i < late.size(); ++i)
      lastLow = std::min(lastLow, late[i]->values[k]);
    int earlyHigh = firstHigh;
    for (const Sample* s : early) earlyHigh = std::max(earlyHigh, s->values[k]);
    if (lastLow > firstHigh && lastLow > earlyHigh)
      rising.push_back(std::string(kNames[k]) + " " + std::to_string(firstHigh) + " -> " +
                       std::to_string(lastLow));
  }
  return rising;
}
