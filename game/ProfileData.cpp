/*
 * Converts a profile to and from its fixed byte layout, touching neither files nor globals. Reader
 * and writer walk the same field order, so a layout change must be made in both and in
 * kProfileFileSize. The first bad value rejects everything, so no caller receives a half-filled
 * profile.
 */
#include "game/ProfileData.h"

#include "engine/resources/ByteReader.h"

namespace {

bool InRange(int32_t value, int32_t low, int32_t high) { return value >= low && value <= high; }

void PutI32(std::vector<uint8_t>& out, int32_t value) {
  uint32_t raw = static_cast<uint32_t>(value);
  // Lowest byte first whatever the machine's own order: 3 becomes 3, 0, 0, 0.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(raw >> shift));
}

}  // namespace

std::optional<ProfileData> ReadProfileData(std::span<const uint8_t> bytes, std::string& problem) {
  // With exactly 3 + 48 + 48 integers present, the reads below cannot run past the end.
  if (bytes.size() < kProfileFileSize) {
    problem = "the file ends after " + std::to_string(bytes.size()) + " of " +
              std::to_string(kProfileFileSize) + " bytes";
    return std::nullopt;
  }
  if (bytes.size() > kProfileFileSize) {
    problem = "the file is longer than " + std::to_string(kProfileFileSize) + " bytes";
    return std::nullopt;
  }
  Ostrel::ByteReader reader(bytes);
  int32_t musicOff = 0, soundOff = 0;
  ProfileData profile;
  reader.ReadI32(musicOff);
  reader.ReadI32(soundOff);
  reader.ReadI32(profile.helpersOff);
  if (!InRange(musicOff, 0, 1) || !InRange(soundOff, 0, 1) || !InRange(profile.helpersOff, 0, 1)) {
    problem = "a switch is neither 0 nor 1";
    return std::nullopt;
  }
  // The file stores "off" and the struct "on", so a stored 1 becomes false.
  profile.musicOn = musicOff == 0;
  profile.soundOn = soundOff == 0;
  for (int32_t& entry : profile.unlocked) {
    reader.ReadI32(entry);
    if (!InRange(entry, 0, 1)) {
      problem = "an unlock entry is neither 0 nor 1";
      return std::nullopt;
    }
  }
  for (int32_t& entry : profile.stars) {
    reader.ReadI32(entry);
    if (!InRange(entry, 0, kProfileMaxStars)) {
      problem = "a star rating is outside 0-3";
      return std::nullopt;
    }
  }
  return profile;
}

// Values are not checked here; FromGlobals has already brought them into the range the reader
// accepts.
std::vector<uint8_t> WriteProfileData(const ProfileData& profile) {
  std::vector<uint8_t> out;
  out.reserve(kProfileFileSize);
  PutI32(out, profile.musicOn ? 0 : 1);
  PutI32(out, profile.soundOn ? 0 : 1);
  PutI32(out, profile.helpersOff);
  for (int32_t entry : profile.unlocked) PutI32(out, entry);
  for (int32_t entry : profile.stars) PutI32(out, entry);
  return out;
}
