#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "game/HighscoreEntry.h"

constexpr int kHighscoreRows = 10;
// The longest name kept, in bytes of UTF-8; longer names are cut at a character boundary.
constexpr size_t kHighscoreMaxNameBytes = 64;
// Ten records of the longest name: no table file is larger.
constexpr size_t kHighscoreMaxFileSize = kHighscoreRows * (4 + kHighscoreMaxNameBytes + 4 + 4);

// The ten rows of "----------" with score 0.
std::vector<HighscoreEntry> DefaultHighscores();

// The rows in the bytes of a table file (records of name length, name, score, reserved); a
// name ends at its first zero byte. Nothing, with the reason in problem, unless the bytes are
// exactly ten records, each name length within 0-64 and the bytes left, each score at least 0
// and each reserved value 0. A record whose name is not whole UTF-8 is left out and a default
// row added at the end; problem then names those records (else it is empty).
std::optional<std::vector<HighscoreEntry>> ReadHighscores(std::span<const uint8_t> bytes,
                                                          std::string& problem);

// The bytes of a table file holding the rows in order.
std::vector<uint8_t> WriteHighscores(const std::vector<HighscoreEntry>& rows);

// The name as the table keeps it: up to its first zero byte, as many whole UTF-8 characters as
// fit in 64 bytes, and nothing from the first invalid byte on.
std::string FitHighscoreName(const std::string& name);
