/*
 * Draws preview pages from the finished texture, sprite and font files, so the pages show what
 * those files really hold. Each texture is loaded back into a canvas and handed to one of three
 * page writers: one for fonts, one for sprite sheets, one for whole textures. Each writer works
 * out its layout first, because the page canvas needs its size when made, then paints the heading,
 * the checkerboards and the pictures, and saves a PNG.
 */
#include "assets/generator/ContactSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "assets/generator/Canvas.h"
#include "assets/generator/FileOut.h"
#include "assets/generator/TgaCodec.h"

namespace fs = std::filesystem;

namespace Assets {
namespace {

// One line of an .sdt file. The field order matters, because LoadSdt fills the struct by position.
struct Sprite {
  std::string name, next;
  int x = 0, y = 0, w = 0, h = 0, frames = 1, delay = 1, spacing = 0;
  bool anim = false;
};

// Reads back a TGA written by the generator into a cairo surface.
std::unique_ptr<Canvas> LoadTga(const std::string& path) {
  std::string bytes = ReadTextFile(path);
  TgaCodec::Pixels image;
  try {
    image = TgaCodec::Decode({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
  } catch (const std::runtime_error& e) {
    // The decoder knows nothing of the file, so the path is put in front of its message.
    throw std::runtime_error(path + ": " + e.what());
  }
  auto canvas = std::make_unique<Canvas>(image.width, image.height);
  cairo_surface_flush(canvas->Surface());
  unsigned char* data = cairo_image_surface_get_data(canvas->Surface());
  int stride = cairo_image_surface_get_stride(canvas->Surface());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.bgra.data() + (static_cast<size_t>(y) * image.width + x) * 4;
      uint32_t a = p[3];
      // Premultiplies with rounding, the reverse of Canvas::EncodeTga: 128 at alpha 128 gives (128
      // * 128 + 127) / 255 = 64, as cairo expects.
      auto pm = [a](uint32_t c) { return (c * a + 127) / 255; };
      *reinterpret_cast<uint32_t*>(data + y * stride + x * 4) =
          a << 24 | pm(p[2]) << 16 | pm(p[1]) << 8 | pm(p[0]);
    }
  }
  cairo_surface_mark_dirty(canvas->Surface());
  return canvas;
}

// Splits each line at white space and tells the two kinds of sprite apart by the first word and
// the word count. A file that cannot be opened gives an empty list.
std::vector<Sprite> LoadSdt(const std::string& path) {
  std::vector<Sprite> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::stringstream s(line);
    std::vector<std::string> t;
    std::string w;
    while (s >> w) t.push_back(w);
    Sprite sp;
    // Word order in the file is ANIM, name, delay, frames, x, y, w, h, spacing, next, which
    // differs from the order of the fields.
    if (t.size() >= 10 && t[0] == "ANIM") {
      sp = {t[1],
            t[9],
            std::atoi(t[4].c_str()),
            std::atoi(t[5].c_str()),
            std::atoi(t[6].c_str()),
            std::atoi(t[7].c_str()),
            std::atoi(t[3].c_str()),
            std::atoi(t[2].c_str()),
            std::atoi(t[8].c_str()),
            true};
    } else if (t.size() == 5) {
      // A still sprite is name, x, y, w, h; frames, delay and spacing keep their defaults.
      sp = {t[0],
            "",
            std::atoi(t[1].c_str()),
            std::atoi(t[2].c_str()),
            std::atoi(t[3].c_str()),
            std::atoi(t[4].c_str())};
    } else {
      continue;
    }
    out.push_back(sp);
  }
  return out;
}

// Fills the rectangle with 8-unit squares of two greys, so that transparent parts of a picture
// drawn on top can be seen. The clip trims the last squares: a width of 20 takes three columns,
// the third cut to 4.
void Checker(cairo_t* cr, double x, double y, double w, double h) {
  cairo_save(cr);
  cairo_rectangle(cr, x, y, w, h);
  cairo_clip(cr);
  for (int j = 0; j * 8 < h; ++j) {
    for (int i = 0; i * 8 < w; ++i) {
      double v = (i + j) % 2 ? 0.42 : 0.5;
      cairo_set_source_rgb(cr, v, v, v + 0.04);
      cairo_rectangle(cr, x + i * 8, y + j * 8, 8, 8);
      cairo_fill(cr);
    }
  }
  cairo_restore(cr);
}

// The y given is the text's baseline, not its top.
void Label(cairo_t* cr, double x, double y, const std::string& text, double size = 12) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size);
  cairo_set_source_rgb(cr, 0.95, 0.95, 0.9);
  cairo_move_to(cr, x, y);
  cairo_show_text(cr, text.c_str());
}

// Copies the source rectangle (sx, sy, sw, sh) to (dx, dy), enlarged by scale. The clip keeps
// neighbouring sprites of the same texture out of the picture.
void Blit(cairo_t* cr, cairo_surface_t* src, double sx, double sy, double sw, double sh, double dx, double dy,
          double scale) {
  cairo_save(cr);
  cairo_rectangle(cr, dx, dy, sw * scale, sh * scale);
  cairo_clip(cr);
  cairo_translate(cr, dx, dy);
  cairo_scale(cr, scale, scale);
  // The origin is now the target corner and units are source pixels, so this offset brings (sx,
  // sy) to that corner.
  cairo_set_source_surface(cr, src, -sx, -sy);
  // From 2x up, nearest keeps the pixels hard-edged; smaller scales are smoothed.
  cairo_pattern_set_filter(cairo_get_source(cr), scale >= 2 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_GOOD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// Paints the page background and the texture's name and size (with extra notes) at the top.
void Heading(Canvas& page, const std::string& name, const Canvas& tex, const std::string& notes,
             double size) {
  cairo_t* cr = page.Cr();
  cairo_set_source_rgb(cr, 0.16, 0.15, 0.19);
  cairo_paint(cr);
  Label(cr, 16, 28,
        name + "  (" + std::to_string(tex.Width()) + "x" + std::to_string(tex.Height()) + notes + ")", size);
}

void SheetPng(const std::string& name, const Canvas& tex, const std::vector<Sprite>& sprites,
              const std::string& out) {
  // Lay the sprites out as rows of frames with a caption above each.
  struct Placed {
    // Points into the caller's sprite list, which must stay unchanged until the painting loop is
    // done.
    const Sprite* s;
    double x, y, scale;
  };
  const double pageW = 1400, margin = 16;
  double x = margin, y = 48, rowH = 0;
  std::vector<Placed> placed;
  for (const auto& s : sprites) {
    // Small sprites are enlarged: height 40 gets 3x, 41 to 80 gets 2x, taller ones 1x, or half
    // size when wider than 300.
    double scale = s.h <= 40 ? 3 : s.h <= 80 ? 2 : (s.w > 300 ? 0.5 : 1);
    // Four frames of 32x32 at 3x take 4 * (96 + 6) = 408, so the next sprite starts at 16 + 408 +
    // 20 = 444.
    double stripW = s.frames * (s.w * scale + 6);
    // The minimum leaves room for the caption over a narrow strip.
    double need = std::max(stripW, 260.0);
    if (x + need > pageW - margin) {
      x = margin;
      y += rowH + 30;
      rowH = 0;
    }
    // The 18 units above the frames hold the caption; the row height below counts them too.
    placed.push_back({&s, x, y + 18, scale});
    x += need + 20;
    rowH = std::max(rowH, s.h * scale + 18);
  }
  double pageH = y + rowH + 40;
  Canvas page(static_cast<int>(pageW), static_cast<int>(pageH));
  Heading(page, name, tex, "", 18);
  cairo_t* cr = page.Cr();
  for (const auto& p : placed) {
    const Sprite& s = *p.s;
    std::string caption = s.name + "  " + std::to_string(s.w) + "x" + std::to_string(s.h);
    if (s.anim)
      caption += "  " + std::to_string(s.frames) + "f " + std::to_string(s.delay) + "ms -> " + s.next;
    Label(cr, p.x, p.y - 5, caption, 11);
    for (int f = 0; f < s.frames; ++f) {
      double dx = p.x + f * (s.w * p.scale + 6);
      Checker(cr, dx, p.y, s.w * p.scale, s.h * p.scale);
      // Frames step by width plus spacing in the texture, but by scaled width plus 6 on the page.
      Blit(cr, tex.Surface(), s.x + f * (s.w + s.spacing), s.y, s.w, s.h, dx, p.y, p.scale);
    }
  }
  page.SavePng(out);
}

void WholePng(const std::string& name, const Canvas& tex, const std::string& out) {
  // Shrinks the longer side to 900 but does not enlarge: 1800x900 is shown at 0.5. Textures of at
  // most 128 on both sides are doubled instead.
  double scale = std::min(1.0, 900.0 / std::max(tex.Width(), tex.Height()));
  if (tex.Width() <= 128 && tex.Height() <= 128) scale = 2;
  double w = tex.Width() * scale, h = tex.Height() * scale;
  // Tiling textures are shown twice along each axis they repeat on, so that seams would show.
  bool tile = name.find("PARALLAX") != std::string::npos || name == "PD_STAR";
  bool tileX = tile || name == "PD_OP_C_CONVEYOR";
  int repsX = tileX ? 2 : 1, repsY = tile ? 2 : 1;
  // Repeated copies are drawn at half scale, so two of them fill the width of one. A 256x256 tile
  // becomes four 128x128 copies in a 256x256 area; a texture repeated only along x needs half the
  // height.
  double showScale = tileX ? scale / 2 : scale;
  double shownH = tile ? h : h / repsX;
  // Keeps room for the heading over narrow textures; 32 is both side margins, 64 the heading strip
  // and bottom margin.
  Canvas page(static_cast<int>(std::max(w, 420.0) + 32), static_cast<int>(shownH + 64));
  Heading(page, name, tex,
          tile    ? ", whole texture, shown tiled 2x2"
          : tileX ? ", whole texture, shown twice along x"
                  : ", whole texture",
          16);
  cairo_t* cr = page.Cr();
  Checker(cr, 16, 44, w, shownH);
  for (int j = 0; j < repsY; ++j) {
    for (int i = 0; i < repsX; ++i) {
      Blit(cr, tex.Surface(), 0, 0, tex.Width(), tex.Height(), 16 + i * tex.Width() * showScale,
           44 + j * tex.Height() * showScale, showScale);
    }
  }
  page.SavePng(out);
}

// Shows the atlas as it is, then sample lines set from the glyph table in the .dat file, so that
// wrong cells or widths become visible.
void FontPng(const std::string& name, const Canvas& tex, const std::string& datPath, const std::string& out) {
  std::string dat = ReadTextFile(datPath);
  // Reads four bytes, lowest first, by starting at the highest: 01 02 00 00 gives 513.
  auto i32 = [&](size_t at) {
    uint32_t v = 0;
    for (int k = 3; k >= 0; --k) v = v << 8 | static_cast<uint8_t>(dat[at + k]);
    return static_cast<int32_t>(v);
  };
  std::array<std::array<int, 4>, 256> glyphs{};
  int n = i32(0);
  // The layout is the one BuildFont writes: a 12-byte header that starts with the count, then 18
  // bytes per glyph. The second test stops at the last whole record when the file is shorter than
  // its count says.
  for (int k = 0; k < n && 12 + 18 * (k + 1) <= static_cast<int>(dat.size()); ++k) {
    size_t at = 12 + 18 * k;
    int code = static_cast<uint8_t>(dat[at]) | static_cast<uint8_t>(dat[at + 1]) << 8;
    // Stored as x, y, w, h. Codes the table lacks stay all zero, and so draw nothing and take no
    // width.
    if (code < 256) glyphs[code] = {i32(at + 2), i32(at + 6), i32(at + 10), i32(at + 14)};
  }
  const std::vector<std::pair<std::string, std::array<double, 3>>> lines = {
      {"1234567890 :-|*@./&", {1, 1, 1}},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", {1, 1, 0}},
      {"abcdefghijklmnopqrstuvwxyz", {1, 1, 1}},
      {"!\"#$%'()+,;<=>?[\\]^_`{}~", {1, 0.65, 0}},
      {"Plonk Onkie Kety Dob Dab Tumo Roka Wix", {1, 0.75, 0.8}},
      {"Get Ready!  Level 12  1:05  -256", {0, 1, 1}},
      {"\xC0\xC9\xD1\xD6\xDC\xDF \xE0\xE9\xF1\xF6\xFC \xA9\xBF\xA1", {0.55, 0.93, 0.56}}};
  // Every cell of a built font has the same height, so the space's entry gives the line height.
  int lineH = glyphs[' '][3];
  double width = std::max(900, tex.Width() + 32);
  double textTop = tex.Height() + 70;
  Canvas page(static_cast<int>(width), static_cast<int>(textTop + lines.size() * (lineH + 8) + 40));
  Heading(page, name, tex, ", line height " + std::to_string(lineH), 16);
  cairo_t* cr = page.Cr();
  Checker(cr, 16, 44, tex.Width(), tex.Height());
  Blit(cr, tex.Surface(), 0, 0, tex.Width(), tex.Height(), 16, 44, 1);
  double y = textTop;
  cairo_set_source_rgb(cr, 0.33, 0.36, 0.42);
  cairo_rectangle(cr, 0, textTop - 10, width, page.Height() - textTop + 10);
  cairo_fill(cr);
  for (const auto& [text, rgb] : lines) {
    double x = 16;
    // Each byte is one glyph code. It must be unsigned, or codes above 127 would index below the
    // array where char is signed.
    for (unsigned char c : text) {
      const auto& g = glyphs[c];
      if (g[2] > 0 && g[3] > 0) {
        // Tint by multiplying, as the game does.
        cairo_save(cr);
        cairo_rectangle(cr, x, y, g[2], g[3]);
        cairo_clip(cr);
        // The tint is worked out in a separate group, so that the multiply touches only the glyph
        // and not the page behind it.
        cairo_push_group(cr);
        cairo_set_source_surface(cr, tex.Surface(), x - g[0], y - g[1]);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_MULTIPLY);
        cairo_set_source_rgb(cr, rgb[0], rgb[1], rgb[2]);
        cairo_paint(cr);
        // Multiplying also filled the clear parts of the cell with the tint; this keeps the colour
        // only where the glyph has alpha.
        cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
        cairo_set_source_surface(cr, tex.Surface(), x - g[0], y - g[1]);
        cairo_paint(cr);
        cairo_pop_group_to_source(cr);
        cairo_paint(cr);
        cairo_restore(cr);
      }
      x += g[2];
    }
    y += lineH + 8;
  }
  page.SavePng(out);
}

}  // namespace

void WriteContactSheets(const std::string& sourcesDir, const std::string& dataDir,
                        const std::string& targetDir) {
  fs::create_directories(targetDir);
  std::vector<fs::path> textures;
  for (const auto& e : fs::directory_iterator(fs::path(dataDir) / "textures")) {
    if (e.path().extension() == ".tga") textures.push_back(e.path());
  }
  // Directory order is unspecified; sorting makes each run go through the textures in the same
  // order.
  std::sort(textures.begin(), textures.end());
  for (const auto& t : textures) {
    std::string name = t.stem().string();
    auto tex = LoadTga(t.string());
    fs::path sdt = fs::path(dataDir) / "sprites" / (name + ".sdt");
    fs::path dat = fs::path(dataDir) / "fonts" / (name + ".dat");
    std::string out = (fs::path(targetDir) / (name + ".png")).string();
    // The font table is looked for first, so a name with both a .dat and an .sdt gets the font
    // page.
    if (fs::exists(dat)) {
      FontPng(name, *tex, dat.string(), out);
    } else if (fs::exists(sdt)) {
      SheetPng(name, *tex, LoadSdt(sdt.string()), out);
    } else {
      WholePng(name, *tex, out);
    }
  }
}

}  // namespace Assets
