#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/generator/Canvas.h"
#include "assets/generator/Sheet.h"

namespace Assets {

// The level thumbnails (PD_Level_Screenshots01, 2048x1024): cell n - 1 shows level n
// (<levels>/levelNN.lvl) at ((n - 1) mod 10 * 190, (n - 1) div 10 * 143), 190x143 texels: the
// level's field as it starts, scaled down, drawn with the art of the named sheets. A level
// without a file gets a plain "no level" card.
class LevelThumbnails {
 public:
  static constexpr int kWidth = 2048, kHeight = 1024;
  static constexpr int kCellW = 190, kCellH = 143, kPerRow = 10, kLevels = 48;

  // sheets: every sheet and whole texture of the sources, as read (they need not be packed).
  static std::unique_ptr<Canvas> Render(const std::string& levelsDir, const std::vector<SheetSpec>& sheets);
};

}  // namespace Assets
