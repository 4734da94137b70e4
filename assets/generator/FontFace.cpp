/*
 * Opens a font with FreeType and ties the FreeType objects to the cairo face, which releases them
 * through a callback when its last reference goes.
 */
#include "assets/generator/FontFace.h"

#include <cairo-ft.h>

#include <stdexcept>

namespace Assets {
namespace {

struct FreeType {
  FT_Library lib;
  FT_Face face;
};

const cairo_user_data_key_t kFreeTypeKey{};

void DoneFreeType(void* data) {
  auto* ft = static_cast<FreeType*>(data);
  // The face belongs to the library, so it is released first.
  FT_Done_Face(ft->face);
  FT_Done_FreeType(ft->lib);
  delete ft;
}

}  // namespace

cairo_font_face_t* OpenFontFace(const std::string& file, FT_Face* ftFace) {
  FT_Library lib;
  FT_Face face;
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType does not start");
  if (FT_New_Face(lib, file.c_str(), 0, &face)) {
    // No cairo face owns the library yet, so it is released here.
    FT_Done_FreeType(lib);
    throw std::runtime_error("cannot open font file " + file);
  }
  cairo_font_face_t* font = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_font_face_set_user_data(font, &kFreeTypeKey, new FreeType{lib, face}, DoneFreeType);
  if (ftFace) *ftFace = face;
  return font;
}

}  // namespace Assets
