#include <cstdlib>
#include <vector>

#include "game/BlockGrid.h"
#include "game/LevelReader.h"
#include "tests/fuzz/FuzzQuiet.h"

namespace {

// A name must be a plain file name: not empty, not too long, and without separators, a null
// character or "..".
bool SafeName(const std::wstring& name) {
  if (name.empty() || name.size() > static_cast<size_t>(kLevelMaxNameLength)) return false;
  if (name.find(L"..") != std::wstring::npos) return false;
  for (wchar_t c : name)
    if (c == L'/' || c == L'\\' || c == L'\0') return false;
  return true;
}

// Whatever a file holds, what the reader hands on stays inside the accepted ranges (the spawn
// cell may also be -1 -1, the first free cell of row 1).
void Check(const LevelData& data) {
  for (const LevelBlock& block : data.blocks)
    if (!IsInGrid(block.column, block.row) || !SafeName(block.sprite)) std::abort();
  for (const LevelWeight& weight : data.weights)
    if (weight.weight < kLevelMinWeight || weight.weight > kLevelMaxWeight) std::abort();
  for (const LevelParallax& layer : data.parallax)
    if (!SafeName(layer.sprite) || layer.speed != static_cast<float>(static_cast<long long>(layer.speed)))
      std::abort();
  if (!data.background.empty() && !SafeName(data.background)) std::abort();
  if (!data.texture.empty() && !SafeName(data.texture)) std::abort();
  const bool freeSpawn = data.spawnColumn == kLevelFreeSpawn && data.spawnRow == kLevelFreeSpawn;
  if (!IsInGrid(data.spawnColumn, data.spawnRow) && !freeSpawn) std::abort();
  if (data.time < kLevelMinTime || data.time > kLevelMaxTime) std::abort();
}

}  // namespace

// The same bytes as the text form and as the binary form.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  Check(ParseLevelText(bytes, "fuzz.lvl"));
  // The binary reader can refuse its input, and only accepted data is checked.
  LevelData binary;
  if (ParseLevelBinary(bytes, "fuzz.OPAK", binary)) Check(binary);
  return 0;
}
