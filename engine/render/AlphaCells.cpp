#include "engine/render/AlphaCells.h"

#include <algorithm>

#include "engine/core/ImageData.h"

namespace Ostrel {

AlphaCells AlphaCells::Of(const ImageData& image) {
  AlphaCells cells;
  if (!image.pixels || image.width <= 0 || image.height <= 0) return cells;
  if (image.bitsPerPixel != 32) {
    cells.opaque = true;
    return cells;
  }
  const int32_t w = image.width;
  const int32_t h = image.height;
  cells.columns = (w + kCellSize - 1) / kCellSize;
  cells.rows = (h + kCellSize - 1) / kCellSize;
  cells.shown.assign(static_cast<size_t>(cells.columns) * static_cast<size_t>(cells.rows), 0);
  bool opaque = true;
  const uint8_t* pixels = image.pixels.get();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    // A texel on a cell's edge is also read for the neighbouring cell.
    const int32_t r0 = std::max(0, (y - 1) / kCellSize);
    const int32_t r1 = std::min(cells.rows - 1, (y + 1) / kCellSize);
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t alpha = row[static_cast<size_t>(x) * 4 + 3];
      if (alpha != 255) opaque = false;
      if (alpha == 0) continue;
      const int32_t c0 = std::max(0, (x - 1) / kCellSize);
      const int32_t c1 = std::min(cells.columns - 1, (x + 1) / kCellSize);
      for (int32_t r = r0; r <= r1; ++r)
        for (int32_t c = c0; c <= c1; ++c)
          cells.shown[static_cast<size_t>(r) * static_cast<size_t>(cells.columns) + static_cast<size_t>(c)] =
              1;
    }
  }
  cells.opaque = opaque;
  cells.hiddenCount = static_cast<int32_t>(std::count(cells.shown.begin(), cells.shown.end(), 0));
  return cells;
}

}  // namespace Ostrel
