#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// Writes 8-bit RGBA pixels as a PNG (stored, uncompressed). Rows run bottom to top, as
// glReadPixels gives them. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

// True when the window tests are to keep every frame they read back (PD_SAVE_SNAPSHOTS set), not
// only those of a failure.
bool SnapshotsWanted();
// Writes a frame read back as <build>/gl-snapshots/<name>.png and says where.
void SaveSnapshot(const std::string& name, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace Testing
