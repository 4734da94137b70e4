/*
 * Builds small images from an alpha function, divides them into cells and compares the result with
 * a picture in text. A cell is hidden, shown or solid depending on its own texels and on those
 * just outside it, which linear filtering can also read. The images and the cells count rows from
 * the bottom, while the pictures are written from the top.
 */
#include "engine/render/AlphaCells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "engine/core/ImageData.h"

using Ostrel::AlphaCells;
using Ostrel::ImageData;

namespace {

constexpr int32_t kCell = AlphaCells::kCellSize;

// A 32-bit image whose alpha at (x, y), counted from the bottom row, is alpha(x, y).
ImageData Image(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& alpha) {
  ImageData image;
  image.width = width;
  image.height = height;
  image.bitsPerPixel = 32;
  // Widened before multiplying, so the byte count is not computed in 32 bits.
  image.pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* texel = image.pixels.get() + (static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4;
      // The colour is the same everywhere, so only alpha can make cells differ.
      texel[0] = texel[1] = texel[2] = 200;
      texel[3] = alpha(x, y);
    }
  return image;
}

// The cells row by row from the top: '.' hidden, 's' shown, '#' solid.
std::string Picture(const AlphaCells& cells) {
  std::string text;
  // Tests and then lowers the row, so it runs from rows - 1 down to 0 and an image without rows
  // gives an empty text.
  for (int32_t row = cells.rows; row-- > 0;) {
    for (int32_t column = 0; column < cells.columns; ++column) {
      const uint8_t kind = cells.At(column, row);
      text += kind == AlphaCells::kHidden ? '.' : kind == AlphaCells::kSolid ? '#' : 's';
    }
    text += '/';
  }
  return text;
}

}  // namespace

TEST(AlphaCells, MarksTheCellsThatLinearFilteringCanReachFromATexel) {
  struct Case {
    const char* what;
    int32_t width, height;
    std::function<uint8_t(int32_t, int32_t)> alpha;
    const char* cells;
    bool opaque;
  };
  // In the corner case the texel lies in the upper left cell and touches the other three, so all
  // four are shown. In the left half case column 0 has only opaque neighbours and is solid, column
  // 1 borders on clear texels, column 2 borders on opaque ones and column 3 touches none: #ss.
  // with the last one hidden. In the last case kCell + 3 by 5 texels still need two columns and
  // one row, and alpha starts one texel past the edge, out of reach of column 0.
  const Case cases[] = {
      {"all clear", 3 * kCell, 2 * kCell, [](int32_t, int32_t) { return uint8_t{0}; }, ".../.../", false},
      {"all opaque", 2 * kCell, kCell, [](int32_t, int32_t) { return uint8_t{255}; }, "##/", true},
      {"one texel inside a cell", 3 * kCell, 3 * kCell,
       [](int32_t x, int32_t y) { return uint8_t{x == kCell + 5 && y == kCell + 5 ? 40 : 0}; },
       ".../.s./.../", false},
      // A texel on a cell's edge is read for the pixels of the neighbouring cell too.
      {"texel on the left edge of a cell", 3 * kCell, kCell,
       [](int32_t x, int32_t y) { return uint8_t{x == kCell && y == 3 ? 40 : 0}; }, "ss./", false},
      {"texel on the top edge of a cell", kCell, 3 * kCell,
       [](int32_t x, int32_t y) { return uint8_t{x == 3 && y == 2 * kCell - 1 ? 40 : 0}; }, "s/s/./", false},
      {"texel at a corner", 2 * kCell, 2 * kCell,
       [](int32_t x, int32_t y) { return uint8_t{x == kCell - 1 && y == kCell ? 255 : 0}; }, "ss/ss/", false},
      // A cell is solid only when its ring of neighbouring texels is opaque as well.
      {"opaque left half", 4 * kCell, kCell,
       [](int32_t x, int32_t) { return uint8_t{x < 2 * kCell ? 255 : 0}; }, "#ss./", false},
      {"a size that is no multiple of the cell", kCell + 3, 5,
       [](int32_t x, int32_t) { return uint8_t{x > kCell ? 9 : 0}; }, ".s/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The image is a temporary that is gone after this statement, so the cells can't depend on its
    // pixels.
    const AlphaCells cells = AlphaCells::Of(Image(c.width, c.height, c.alpha));
    EXPECT_EQ(Picture(cells), c.cells);
    EXPECT_EQ(cells.opaque, c.opaque);
    const std::string picture = Picture(cells);
    // The stored counts must agree with the cells themselves; the slashes between rows count as
    // neither kind.
    EXPECT_EQ(cells.hiddenCount, static_cast<int32_t>(std::count(picture.begin(), picture.end(), '.')));
    EXPECT_EQ(cells.solidCount, static_cast<int32_t>(std::count(picture.begin(), picture.end(), '#')));
  }
}

TEST(AlphaCells, AnImageWithoutAlphaIsOpaqueAndNoImageHasNoCells) {
  ImageData rgb;
  rgb.width = 64;
  rgb.height = 64;
  rgb.bitsPerPixel = 24;
  // The array is filled with zeros, so the image is black, yet with 24 bits it has no alpha that
  // could hide anything.
  rgb.pixels = std::make_unique<uint8_t[]>(64 * 64 * 3);
  const AlphaCells opaque = AlphaCells::Of(rgb);
  EXPECT_TRUE(opaque.opaque);
  EXPECT_FALSE(opaque.HasHidden());

  const AlphaCells none = AlphaCells::Of(ImageData{});
  // With no texels there is nothing to call opaque, hidden or solid, so every answer is no.
  EXPECT_FALSE(none.opaque);
  EXPECT_EQ(none.columns, 0);
  EXPECT_FALSE(none.HasHidden());
  EXPECT_FALSE(none.HasSolid());
}
