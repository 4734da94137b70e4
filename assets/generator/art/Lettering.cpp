#include "assets/generator/art/Lettering.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>
#include <vector>

namespace Assets::Lettering {
namespace {

constexpr const char* kFace = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// One FreeType library and face per call, freed when cairo lets go of the face.
struct Face {
  cairo_font_face_t* font = nullptr;
  Face() {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(lib, kFace, 0, &face)) throw std::runtime_error(std::string("cannot open ") + kFace);
    font = cairo_ft_font_face_create_for_ft_face(face, 0);
    static const cairo_user_data_key_t key{};
    struct Both {
      FT_Library lib;
      FT_Face face;
    };
    cairo_font_face_set_user_data(font, &key, new Both{lib, face}, [](void* p) {
      auto* b = static_cast<Both*>(p);
      FT_Done_Face(b->face);
      FT_Done_FreeType(b->lib);
      delete b;
    });
  }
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
  cairo_move_to(cr, cx - ext.width / 2 - ext.x_bearing, cy - ext.height / 2 - ext.y_bearing);
  cairo_text_path(cr, utf8.c_str());
  cairo_restore(cr);
  // The path survives the restore: cairo keeps it in user space.
}

double TextWidth(const std::string& text, double size) {
  Face face;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(s);
  cairo_set_font_face(cr, face.font);
  cairo_text_extents_t ext;
  Layout(cr, ToUtf8(text), size, ext);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  return ext.width;
}

}  // namespace Assets::Lettering
