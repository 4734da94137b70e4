#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Ostrel {

struct ImageData;

// Which square cells of a texture can change a pixel when drawn with source-alpha blending: a
// cell is shown when a texel in it, or in the ring of texels around it that linear filtering
// also reads, has alpha above 0, and solid when all of those have alpha 255 (blending it gives
// the texels). Worked out once from the decoded image; cell row 0 holds the image's bottom rows
// (v = 0), as the upload does.
struct AlphaCells {
  static constexpr int32_t kCellSize = 32;  // texels

  // An image without alpha (24 bits) has no cells and is opaque.
  static AlphaCells Of(const ImageData& image);

  static constexpr uint8_t kHidden = 0;
  static constexpr uint8_t kShown = 1;
  static constexpr uint8_t kSolid = 2;

  uint8_t At(int32_t column, int32_t row) const {
    return cells[static_cast<size_t>(row) * static_cast<size_t>(columns) + static_cast<size_t>(column)];
  }
  bool Shown(int32_t column, int32_t row) const { return At(column, row) != kHidden; }
  // Some cell shows nothing or needs no blending: drawing them apart saves work.
  bool HasHidden() const { return hiddenCount > 0; }
  bool HasSolid() const { return solidCount > 0; }

  int32_t columns = 0;
  int32_t rows = 0;
  int32_t hiddenCount = 0;
  int32_t solidCount = 0;
  std::vector<uint8_t> cells;  // columns x rows, row by row: kHidden, kShown or kSolid
  bool opaque = false;         // every texel has alpha 255
};

}  // namespace Ostrel
