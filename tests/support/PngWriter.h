#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// Writes 8-bit RGBA pixels as a PNG (stored, uncompressed). Rows run bottom to top, as
// glReadPixels gives them. False when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgbaBottomUp);

}  // namespace Testing
