#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

constexpr int kProfileLevels = 48;
// 99 little-endian 32-bit integers, no header.
constexpr size_t kProfileFileSize = 99 * 4;
constexpr int32_t kProfileMaxStars = 3;

// The values data/profile.cfg keeps, with the start values of a new player.
struct ProfileData {
  bool musicOn = true;
  bool soundOn = true;
  int32_t helpersOff = 0;
  std::array<int32_t, kProfileLevels> unlocked{1};  // level 1 only
  std::array<int32_t, kProfileLevels> stars{};
};

// The profile in the bytes of a profile file; nothing, with the reason in problem, when the
// bytes are not exactly one profile whose every value is in range (flags 0 or 1, stars 0-3).
std::optional<ProfileData> ReadProfileData(std::span<const uint8_t> bytes, std::string& problem);

// The 396 bytes of the file: music off, sound off, hints off, the unlock table, the star table.
std::vector<uint8_t> WriteProfileData(const ProfileData& profile);
