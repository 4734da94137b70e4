#pragma once

#include <string>

namespace Assets {

// Writes one PNG per generated texture of the data folder into the target folder: every
// sprite's frames on a checkerboard with its name, fonts with sample lines in their own glyphs.
void WriteContactSheets(const std::string& sourcesDir, const std::string& dataDir,
                        const std::string& targetDir);

}  // namespace Assets
