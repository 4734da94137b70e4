#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/LevelData.h"

// Reads "data/levels/<name>.lvl", or "data/<name>.OPAK" when the text file cannot be opened.
// Never fails: a missing or refused file gives the defaults (no blocks). What a file holds that
// is refused (a bad name, a number that does not fit in 32 bits or is out of range) gets a log
// line naming the file and the line (or byte offset) and is left out.
LevelData ReadLevelData(const std::wstring& name);

// The two forms from bytes already read; file names the source in log lines.
LevelData ParseLevelText(const std::vector<uint8_t>& bytes, const std::string& file);
// False (with a log line, out untouched) when the mark is wrong or a count or length runs past
// the end of the file: a damaged level is refused whole rather than played half-built.
bool ParseLevelBinary(const std::vector<uint8_t>& bytes, const std::string& file, LevelData& out);

// Accepted ranges of what a level file sets.
constexpr int32_t kLevelMinTime = 1;     // seconds
constexpr int32_t kLevelMaxTime = 3600;  // seconds
constexpr int32_t kLevelMinWeight = 0;   // a percentage share
constexpr int32_t kLevelMaxWeight = 100;
constexpr int32_t kLevelMaxNameLength = 254;
// SPAWN -1 -1: no fixed cell; the level start picks the first free cell of row 1 from column 9
// down. Any other cell outside the field is refused.
constexpr int32_t kLevelFreeSpawn = -1;
