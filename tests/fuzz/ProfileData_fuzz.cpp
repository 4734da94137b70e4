#include <cstdlib>

#include "game/ProfileData.h"
#include "tests/fuzz/FuzzQuiet.h"

// Any bytes read as a profile: an accepted profile holds only values in range and is written
// back byte for byte.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  std::string problem;
  std::optional<ProfileData> profile = ReadProfileData(bytes, problem);
  if (!profile) {
    if (problem.empty()) std::abort();
    return 0;
  }
  if (profile->helpersOff < 0 || profile->helpersOff > 1) std::abort();
  for (int k = 0; k < kProfileLevels; ++k)
    if (profile->unlocked[k] < 0 || profile->unlocked[k] > 1 || profile->stars[k] < 0 ||
        profile->stars[k] > 3)
      std::abort();
  std::vector<uint8_t> written = WriteProfileData(*profile);
  if (written.size() != size || !std::equal(written.begin(), written.end(), data)) std::abort();
  return 0;
}
