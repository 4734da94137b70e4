/*
 * Turns a vector font into a texture atlas and a binary glyph table. BuildFont first measures each
 * wanted character into a cell, then packs the cells into rows, and only then makes the canvas,
 * whose height depends on the packing. Drawing and the table both use the same cells, so the
 * picture and the numbers agree. ReadFonts supplies the specs from a source file.
 */
#include "assets/generator/FontBuilder.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "assets/generator/Canvas.h"
#include "assets/generator/FileOut.h"
#include "assets/generator/FontFace.h"
#include "assets/generator/art/Cartoon.h"

namespace Assets {
namespace {

// One character's place in the atlas. Measuring sets the code, glyph, width and origin; packing
// sets x and y later.
struct Cell {
  int code = 0;
  unsigned long glyph = 0;
  double originX = 0;  // pen position inside the cell
  int w = 0;
  int x = 0, y = 0;
};

// "32-126,160-255" -> the codes.
std::vector<int> ParseRanges(const std::string& text) {
  std::vector<int> codes;
  std::stringstream in(text);
  std::string piece;
  while (std::getline(in, piece, ',')) {
    auto dash = piece.find('-');
    int lo = std::atoi(piece.substr(0, dash).c_str());
    // A piece without a dash is a range of one code. Codes above 255 are cut off by the loop
    // below.
    int hi = dash == std::string::npos ? lo : std::atoi(piece.substr(dash + 1).c_str());
    for (int c = lo; c <= hi && c <= 255; ++c) codes.push_back(c);
  }
  return codes;
}

}  // namespace

std::vector<FontSpec> ReadFonts(const std::string& path) {
  std::vector<FontSpec> fonts;
  for (const auto& line : ReadSource(path)) {
    if (line.words.size() != 2 || line.words[0] != "font")
      throw std::runtime_error(path + ":" + std::to_string(line.number) +
                               ": expected 'font NAME key=value...'");
    fonts.push_back({line.words[1], path, line.params});
  }
  return fonts;
}

void BuildFont(const FontSpec& font, const std::string& dataDir) {
  const Params& p = font.params;
  const double size = p.Num("size", 24);
  const double outline = p.Num("outline", 2);
  const int pad = p.Int("pad", 1);
  const int gap = 2;
  const int atlasW = p.Int("width", 512);
  const double shade = p.Num("shade", 1.0);  // brightness at the bottom of the glyphs

  FT_Face ftFace = nullptr;
  cairo_font_face_t* face = OpenFontFace(p.Str("file"), &ftFace);
  cairo_matrix_t fm, ctm;
  // Cairo's font space is one em high, so this scale makes an em size pixels.
  cairo_matrix_init_scale(&fm, size, size);
  cairo_matrix_init_identity(&ctm);
  cairo_font_options_t* opts = cairo_font_options_create();
  cairo_font_options_set_antialias(opts, CAIRO_ANTIALIAS_GRAY);
  // Without hinting, outlines and metrics stay fractional; they are rounded up only when a cell's
  // size is set.
  cairo_font_options_set_hint_style(opts, CAIRO_HINT_STYLE_NONE);
  cairo_font_options_set_hint_metrics(opts, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &fm, &ctm, opts);
  std::unique_ptr<cairo_scaled_font_t, void (*)(cairo_scaled_font_t*)> scaledOwner(scaled,
                                                                                   cairo_scaled_font_destroy);
  // The scaled font keeps its own reference to the face and a copy of the options.
  cairo_font_options_destroy(opts);
  // The FreeType face behind ftFace lives as long as cairo's font face, so ftFace stays usable
  // below while scaled exists.
  cairo_font_face_destroy(face);

  cairo_font_extents_t fe;
  cairo_scaled_font_extents(scaled, &fe);
  // All cells share one height, with room for the outline above and below: ascent 22.3, descent
  // 5.9 and outline 2 give 32.2, so 33.
  const int cellH =
      static_cast<int>(std::ceil(fe.ascent + fe.descent + 2 * outline)) + p.Int("extra_height", 0);
  const double baseline = outline + fe.ascent + p.Num("baseline_shift", 0);

  std::vector<Cell> cells;
  for (int code : ParseRanges(p.Str("chars", "32-126"))) {
    int ch = code == 0xA0 ? 0x20 : code;  // no-break space looks like a space
    unsigned long glyph = FT_Get_Char_Index(ftFace, ch);
    // Index 0 means that the font has no such character; it is left out, except for the space,
    // which is needed for its width.
    if (glyph == 0 && ch != 0x20) continue;
    cairo_glyph_t g{glyph, 0, 0};
    cairo_text_extents_t te;
    cairo_scaled_font_glyph_extents(scaled, &g, 1, &te);
    // The cell is the advance box, widened only where the ink and its outline reach past it,
    // so the font keeps its own letter spacing.
    double left = std::min(0.0, te.x_bearing - outline);
    // With bearing 1, ink width 12, advance 14 and outline 2, left is -1 and right is 15. The cell
    // is 16 wide plus pad, and the pen starts at 1.
    double right = std::max(te.x_advance, te.x_bearing + te.width + outline);
    Cell c;
    c.code = code;
    c.glyph = glyph;
    c.w = static_cast<int>(std::ceil(right - left)) + pad;
    c.originX = -left;
    cells.push_back(c);
  }
  // Code 0 stands for every character the table lacks: show it as a space.
  for (const auto& c : cells) {
    if (c.code == 0x20) {
      Cell zero = c;
      zero.code = 0;
      // The insert invalidates c and the loop's iterators, so the cell is copied before it and the
      // loop ends right after it.
      cells.insert(cells.begin(), zero);
      break;
    }
  }

  int x = gap, y = gap;
  for (auto& c : cells) {
    // Starts a new row when the cell and its gap would pass the right edge. The gaps keep texture
    // filtering from picking up a neighbour's pixels.
    if (x + c.w + gap > atlasW) {
      x = gap;
      y += cellH + gap;
    }
    c.x = x;
    c.y = y;
    x += c.w + gap;
  }
  // The height is rounded up to a power of two: 97 needed rows give 128.
  int atlasH = 1;
  while (atlasH < y + cellH + gap) atlasH <<= 1;

  Canvas canvas(atlasW, atlasH);
  cairo_t* cr = canvas.Cr();
  cairo_set_scaled_font(cr, scaled);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  for (const auto& c : cells) {
    if (c.code == 0x20 || c.code == 0 || c.code == 0xA0) continue;
    cairo_glyph_t g{c.glyph, c.x + c.originX, c.y + baseline};
    cairo_new_path(cr);
    cairo_glyph_path(cr, &g, 1);
    if (outline > 0) {
      Cartoon::Set(cr, Cartoon::kInk);
      // A stroke is centred on the path, so twice the width puts one outline's width outside. The
      // fill comes after it and covers the inner half; the preserve call keeps the path for it.
      cairo_set_line_width(cr, outline * 2);
      cairo_stroke_preserve(cr);
    }
    // White down to 55% of the way, then fading to shade at the bottom; a shade of 1 leaves the
    // glyph plain white.
    cairo_pattern_t* fill = cairo_pattern_create_linear(0, c.y + outline, 0, c.y + cellH - outline);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 0.55, 1, 1, 1);
    cairo_pattern_add_color_stop_rgb(fill, 1, shade, shade, shade);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
  }
  canvas.ClearTexel00();

  std::vector<uint8_t> dat;
  // The header is the count and two zero words. FontPng reads this same layout, so a change here
  // needs one there.
  PutU32(dat, static_cast<uint32_t>(cells.size()));
  PutU32(dat, 0);
  PutU32(dat, 0);
  for (const auto& c : cells) {
    PutU16(dat, c.code);
    PutU32(dat, c.x);
    PutU32(dat, c.y);
    PutU32(dat, c.w);
    PutU32(dat, cellH);
  }
  WriteFile(dataDir + "/textures/" + font.name + ".tga", canvas.EncodeTga());
  WriteFile(dataDir + "/fonts/" + font.name + ".dat", dat);
}

}  // namespace Assets
