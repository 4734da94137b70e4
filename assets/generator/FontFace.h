#pragma once

#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

namespace Assets {

// Opens a font file as a cairo font face with its own FreeType library, so that faces can be
// used on several threads at once. The caller owns the one reference; cairo frees the FreeType
// face and library when it lets go of the face. ftFace, when given, receives the FreeType face.
// Throws std::runtime_error when the file cannot be opened.
cairo_font_face_t* OpenFontFace(const std::string& file, FT_Face* ftFace = nullptr);

}  // namespace Assets
