#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Assets {

// An RGBA picture to draw into with cairo (premultiplied ARGB32, transparent when made).
class Canvas {
 public:
  Canvas(int width, int height);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int Width() const { return width_; }
  int Height() const { return height_; }
  cairo_t* Cr() const { return cr_; }
  cairo_surface_t* Surface() const { return surface_; }

  // Forces texel (0, 0) transparent: a missing sprite shows that texel stretched.
  void ClearTexel00();

  // Run-length 32-bit TGA of the straight colours (see TgaCodec).
  std::vector<uint8_t> EncodeTga() const;
  void SavePng(const std::string& path) const;

 private:
  int width_;
  int height_;
  cairo_surface_t* surface_;
  cairo_t* cr_;
};

}  // namespace Assets
