#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Reading and writing the files that hold the player's own data (profile, high scores). They are
// never rewritten in place: a save goes to "<path>.tmp" in the same folder, is flushed to the
// disk and renamed over the old file, so a crash leaves either the old or the new file whole.

// Unreadable is an error of the moment or of the system (no access, too many open files, a disk
// error): the file itself may be whole, so it is neither moved aside nor saved over. NotAFile is
// a folder or another kind of file in its place, which is treated like a damaged file.
enum class PlayerFileRead { Read, Missing, Unreadable, NotAFile };

// Reads at most limit + 1 bytes of the file (so a caller can tell an oversized file) into bytes.
// Missing when there is no such file; otherwise, when it cannot be read, the reason in problem.
PlayerFileRead ReadPlayerFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                              std::string& problem);

// Replaces the file by the bytes as told above. On failure the old file stays, the temporary
// file is removed, and the first failure in the file's folder is logged; later ones are not,
// until a save in that folder succeeds again.
bool WritePlayerFile(const std::string& path, std::span<const uint8_t> bytes);

// Moves a damaged file aside to "<path>.bad" (replacing an older one) so that the next save does
// not destroy it; logged either way.
void KeepDamagedPlayerFile(const std::string& path);

// Tests: forget which folders have had a failure logged.
void ForgetPlayerFileFailures();
