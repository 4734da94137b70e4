/*
 * Wraps a cairo image surface and its drawing context, and turns the picture into TGA bytes or a
 * PNG file. Whatever reads or writes the pixel memory directly flushes the surface first, and
 * marks it dirty after a write, so that cairo's own view and the memory agree. The encoder also
 * undoes cairo's premultiplied alpha.
 */
#include "assets/generator/Canvas.h"

#include <filesystem>
#include <stdexcept>

#include "assets/generator/TgaCodec.h"

namespace Assets {

Canvas::Canvas(int width, int height) : width_(width), height_(height) {
  surface_ = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot make a " + std::to_string(width) + "x" + std::to_string(height) +
                             " picture");
  cr_ = cairo_create(surface_);
}

Canvas::~Canvas() {
  // The context goes first, then the surface it draws on.
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

void Canvas::ClearTexel00() {
  cairo_surface_flush(surface_);
  unsigned char* data = cairo_image_surface_get_data(surface_);
  *reinterpret_cast<uint32_t*>(data) = 0;
  cairo_surface_mark_dirty(surface_);
}

std::vector<uint8_t> Canvas::EncodeTga() const {
  TgaCodec::Pixels image;
  image.width = width_;
  image.height = height_;
  image.bgra.reserve(static_cast<size_t>(width_) * height_ * 4);
  cairo_surface_flush(surface_);
  const unsigned char* data = cairo_image_surface_get_data(surface_);
  int stride = cairo_image_surface_get_stride(surface_);
  for (int y = 0; y < height_; ++y) {
    // Rows are found by stride, because cairo may pad a row beyond width * 4 bytes.
    const uint32_t* row = reinterpret_cast<const uint32_t*>(data + y * stride);
    for (int x = 0; x < width_; ++x) {
      uint32_t p = row[x];
      uint32_t a = p >> 24;
      // Fully clear texels are all zero, so that they form runs.
      auto un = [a](uint32_t c) -> uint8_t {
        // Divides the alpha back out, rounding to nearest: a stored 64 at alpha 128 gives (64 *
        // 255 + 64) / 128 = 128. The zero test also avoids dividing by zero.
        return a == 0 ? 0 : static_cast<uint8_t>((c * 255 + a / 2) / a);
      };
      image.bgra.push_back(un(p & 0xFF));
      image.bgra.push_back(un((p >> 8) & 0xFF));
      image.bgra.push_back(un((p >> 16) & 0xFF));
      image.bgra.push_back(static_cast<uint8_t>(a));
    }
  }
  return TgaCodec::Encode(image);
}

void Canvas::SavePng(const std::string& path) const {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  cairo_surface_flush(surface_);
  if (cairo_surface_write_to_png(surface_, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

}  // namespace Assets
