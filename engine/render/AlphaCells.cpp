/*
 * Sorts a decoded image into 32-texel cells by alpha, so that drawing can skip empty cells and
 * draw solid ones without blending. Of makes one pass over the texels, noting two facts per cell,
 * then turns these into a state and counts.
 */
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
  // Rounds up, so a partial cell at the edge counts: 33 texels give 2 columns.
  cells.columns = (w + kCellSize - 1) / kCellSize;
  cells.rows = (h + kCellSize - 1) / kCellSize;
  const size_t count = static_cast<size_t>(cells.columns) * static_cast<size_t>(cells.rows);
  std::vector<uint8_t> any(count, 0);    // some texel above alpha 0
  std::vector<uint8_t> solid(count, 1);  // no texel below alpha 255
  bool opaque = true;
  const uint8_t* pixels = image.pixels.get();
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(w) * 4;
    // A texel on a cell's edge is also read for the neighbouring cell: cell c sees the texels
    // from 32c - 1 to 32c + 32 of the rows from 32r - 1 to 32r + 32.
    const int32_t r0 = std::max(0, (y - 1) / kCellSize);
    // Given two cell rows, texel rows 31 and 32 both yield r0 = 0 and r1 = 1 and count for both;
    // row 30 counts only for cell row 0, row 33 only for cell row 1.
    const int32_t r1 = std::min(cells.rows - 1, (y + 1) / kCellSize);
    for (int32_t c = 0; c < cells.columns; ++c) {
      const int32_t x0 = std::max(0, c * kCellSize - 1);
      const int32_t x1 = std::min(w - 1, c * kCellSize + kCellSize);
      uint8_t low = 255;
      uint8_t high = 0;
      for (int32_t x = x0; x <= x1; ++x) {
        const uint8_t alpha = row[static_cast<size_t>(x) * 4 + 3];
        low = std::min(low, alpha);
        high = std::max(high, alpha);
      }
      if (low != 255) opaque = false;
      for (int32_t r = r0; r <= r1; ++r) {
        const size_t at =
            static_cast<size_t>(r) * static_cast<size_t>(cells.columns) + static_cast<size_t>(c);
        if (high != 0) any[at] = 1;
        if (low != 255) solid[at] = 0;
      }
    }
  }
  cells.opaque = opaque;
  cells.cells.resize(count);
  for (size_t i = 0; i < count; ++i) {
    // Hidden and solid exclude each other, since a solid cell has texels of alpha 255.
    cells.cells[i] = !any[i] ? kHidden : solid[i] ? kSolid : kShown;
    cells.hiddenCount += cells.cells[i] == kHidden ? 1 : 0;
    cells.solidCount += cells.cells[i] == kSolid ? 1 : 0;
  }
  return cells;
}

}  // namespace Ostrel
