/*
 * Turns text into centred glyph outlines on the caller's path. TextPath opens a face, converts the
 * bytes to the UTF-8 that cairo expects, measures them through Layout and then appends the
 * outlines; the face must be set before measuring.
 */
#include "assets/generator/art/Lettering.h"

#include "assets/generator/FontFace.h"

namespace Assets::Lettering {
namespace {

// One face per call, so that drawers on different threads do not share FreeType.
struct Face {
  cairo_font_face_t* font = OpenFontFace("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf");
  ~Face() { cairo_font_face_destroy(font); }
};

void Layout(cairo_t* cr, const std::string& text, double size, cairo_text_extents_t& ext) {
  cairo_set_font_size(cr, size);
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  cairo_set_font_options(cr, o);
  cairo_font_options_destroy(o);
  cairo_text_extents(cr, text.c_str(), &ext);
}

std::string ToUtf8(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      // Two bytes are enough for all of Latin-1: 0xE9 becomes 0xC3 0xA9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

void TextPath(cairo_t* cr, const std::string& text, double size, double cx, double cy) {
  Face face;
  cairo_save(cr);
  cairo_set_font_face(cr, face.font);
  std::string utf8 = ToUtf8(text);
  cairo_text_extents_t ext;
  Layout(cr, utf8, size, ext);
  // Centres the inked box, not the advance width. Subtracting the bearings matters because the ink
  // rarely starts exactly at the pen position.
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, utf8.c_str());
  cairo_restore(cr);
  // The path survives the restore: cairo keeps it in user space.
}

}  // namespace Assets::Lettering
