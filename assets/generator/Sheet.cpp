/*
 * Reads sheet descriptions, finds a place for each sprite and writes the placements out as text.
 * ReadSheets fills in sizes and settings but no positions. PackSheet then sets x, y and spacing
 * and, where it is open, the texture size. SpriteDefinitionText prints those values, so it needs a
 * sheet that has been packed.
 */
#include "assets/generator/Sheet.h"

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>

namespace Assets {
namespace {

// "64x32" gives 64 and 32. atoi returns 0 for text without leading digits, so "ax32" ends in the
// bad size error as well.
void ParseSize(const std::string& text, int& w, int& h, const std::string& where) {
  auto x = text.find('x');
  if (x == std::string::npos) throw std::runtime_error(where + ": size must be WxH, got " + text);
  w = std::atoi(text.substr(0, x).c_str());
  h = std::atoi(text.substr(x + 1).c_str());
  if (w <= 0 || h <= 0) throw std::runtime_error(where + ": bad size " + text);
}

SpriteSpec ParseSprite(const SourceLine& line, const Params& inherited, const std::string& where) {
  if (line.words.size() < 3)
    throw std::runtime_error(where + ": expected '" + line.words[0] + " NAME WxH ...'");
  SpriteSpec s;
  s.anim = line.words[0] == "anim";
  s.name = line.words[1];
  ParseSize(line.words[2], s.w, s.h, where);
  // The line's own settings go in last and win: with draw=a on the sheet and draw=b on the sprite,
  // b draws it.
  s.params = inherited;
  s.params.Merge(line.params);
  s.frames = s.params.Int("frames", 1);
  s.delay = s.params.Int("delay", 100);
  s.next = s.params.Str("next", s.name);
  s.drawer = s.params.Str("draw");
  if (s.drawer.empty()) throw std::runtime_error(where + ": sprite " + s.name + " has no draw=");
  if (s.frames < 1) throw std::runtime_error(where + ": sprite " + s.name + " needs frames >= 1");
  if (!s.anim && s.frames != 1)
    throw std::runtime_error(where + ": picture " + s.name + " has several frames");
  return s;
}

// Smallest power of two that is not below v: 20 gives 32, 32 stays 32, and 0 gives 1.
int NextPow2(int v) {
  int p = 1;
  while (p < v) p <<= 1;
  return p;
}

// Shelf packing at a given width: each strip goes to the first shelf with room for it (a shelf
// is as tall as its first strip; only the last shelf may still grow). Returns the height used,
// or -1 when a strip is wider than the texture.
int PackAt(SheetSpec& sheet, int width) {
  struct Shelf {
    int y, h, x;
  };
  std::vector<Shelf> shelves;
  int bottom = sheet.gap;
  for (auto& s : sheet.sprites) {
    s.spacing = s.frames > 1 ? sheet.gap : 0;
    // Gaps lie only between frames: 4 frames of 10 texels with gap 2 make 4 * 10 + 3 * 2 = 46,
    // which needs a texture at least 50 wide with both edges.
    int stripW = s.frames * s.w + (s.frames - 1) * s.spacing;
    if (stripW + 2 * sheet.gap > width) return -1;
    Shelf* home = nullptr;
    for (size_t i = 0; i < shelves.size() && !home; ++i) {
      Shelf& sh = shelves[i];
      bool last = i + 1 == shelves.size();
      // Nothing lies below the last shelf yet, so it alone can take a strip taller than itself;
      // growing an earlier one would run into the next shelf.
      if (sh.x + stripW + sheet.gap <= width && (s.h <= sh.h || last)) home = &sh;
    }
    if (!home) {
      // The height starts at 0 and is set by the strip placed just below.
      shelves.push_back({bottom, 0, sheet.gap});
      home = &shelves.back();
    }
    s.x = home->x;
    s.y = home->y;
    home->x += stripW + sheet.gap;
    home->h = std::max(home->h, s.h);
    // The lower gap is included: with gap 2, a first shelf 16 high gives 2 + 16 + 2 = 20, which is
    // where the next shelf starts and also the height returned if none follows.
    bottom = std::max(bottom, home->y + home->h + sheet.gap);
  }
  return bottom;
}

}  // namespace

std::vector<SheetSpec> ReadSheets(const std::string& path) {
  auto lines = ReadSource(path);
  std::vector<SheetSpec> sheets;
  // Template lines are kept as read and parsed at each use, because their settings depend on the
  // sheet. A bad sprite line in a template therefore throws only once the template is used.
  std::map<std::string, std::vector<SourceLine>> templates;
  std::string recording;  // name of the template being read
  for (const auto& line : lines) {
    std::string where = path + ":" + std::to_string(line.number);
    if (line.words.empty()) throw std::runtime_error(where + ": a line must start with a word");
    const std::string& kind = line.words[0];
    if (!recording.empty()) {
      if (kind == "end") {
        recording.clear();
      } else {
        templates[recording].push_back(line);
      }
      continue;
    }
    if (kind == "template") {
      if (line.words.size() != 2) throw std::runtime_error(where + ": expected 'template NAME'");
      recording = line.words[1];
      // A template defined again replaces the earlier one; sprites already made from the old lines
      // stay as they are.
      templates[recording].clear();
    } else if (kind == "sheet" || kind == "texture") {
      if (line.words.size() < 2) throw std::runtime_error(where + ": expected '" + kind + " NAME'");
      SheetSpec sheet;
      sheet.name = line.words[1];
      sheet.source = path;
      sheet.params = line.params;
      sheet.gap = line.params.Int("gap", 2);
      if (line.params.Has("size")) ParseSize(line.params.Str("size"), sheet.width, sheet.height, where);
      if (kind == "texture") {
        sheet.whole = true;
        sheet.drawer = line.params.Str("draw");
        if (sheet.width == 0 || sheet.drawer.empty())
          throw std::runtime_error(where + ": a texture needs size=WxH and draw=");
      }
      sheets.push_back(std::move(sheet));
    } else if (kind == "picture" || kind == "anim") {
      if (sheets.empty() || sheets.back().whole) throw std::runtime_error(where + ": sprite outside a sheet");
      sheets.back().sprites.push_back(ParseSprite(line, sheets.back().params, where));
    } else if (kind == "use") {
      if (sheets.empty() || sheets.back().whole || line.words.size() != 2 || !templates.count(line.words[1]))
        throw std::runtime_error(where + ": 'use' needs a known template inside a sheet");
      // Three layers, the later ones winning: the sheet's settings, those on the 'use' line, then
      // those on the template's own line. Errors name the template's line, not the 'use' line.
      Params inherited = sheets.back().params;
      inherited.Merge(line.params);
      for (const auto& t : templates[line.words[1]]) {
        sheets.back().sprites.push_back(ParseSprite(t, inherited, path + ":" + std::to_string(t.number)));
      }
    } else {
      throw std::runtime_error(where + ": unknown word '" + kind + "'");
    }
  }
  if (!recording.empty()) throw std::runtime_error(path + ": template " + recording + " has no 'end'");
  // Checked after reading, so sprites that came from templates are compared too. The same name may
  // appear in two different sheets.
  for (const auto& sheet : sheets) {
    std::map<std::string, int> seen;
    for (const auto& s : sheet.sprites) {
      if (seen[s.name]++) throw std::runtime_error(path + ": sprite " + s.name + " twice in " + sheet.name);
    }
  }
  return sheets;
}

void PackSheet(SheetSpec& sheet) {
  if (sheet.whole) return;
  // An automatically sized sheet has a width after its first packing, so packing it again comes
  // here and keeps its size.
  if (sheet.width > 0) {
    int used = PackAt(sheet, sheet.width);
    if (used < 0 || (sheet.height > 0 && used > sheet.height))
      throw std::runtime_error(sheet.source + ": sprites do not fit into " + sheet.name);
    // With only the width fixed, the height is rounded up: 20 texels used give 32.
    if (sheet.height == 0) sheet.height = NextPow2(used);
    return;
  }
  long best = -1;
  int bestW = 0;
  // Each try overwrites the sprites' positions. Widths too narrow for some strip return -1 and are
  // passed over.
  for (int w = 64; w <= 4096; w <<= 1) {
    int used = PackAt(sheet, w);
    if (used < 0) continue;
    long area = static_cast<long>(w) * NextPow2(used);
    // Equal areas: the squarer texture.
    auto skew = [](long a, long b) { return a > b ? a / b : b / a; };
    // 128x128 and 256x64 both take 16384 texels; their ratios are 1 and 4, so 128x128 stays. If
    // the ratios are equal too, the narrower width, tried first, is kept.
    if (best < 0 || area < best || (area == best && skew(w, NextPow2(used)) < skew(bestW, best / bestW))) {
      best = area;
      bestW = w;
    }
  }
  if (best < 0) throw std::runtime_error(sheet.source + ": a strip of " + sheet.name + " is too wide");
  sheet.width = bestW;
  // The sprites still hold the positions of the last width tried, so they are packed once more at
  // the chosen one.
  sheet.height = NextPow2(PackAt(sheet, bestW));
}

// The field order is fixed: an animation line carries delay, frame count, x, y, w, h, spacing and
// next, while a picture has only its rectangle. w is the width of one frame, not of the strip.
std::string SpriteDefinitionText(const SheetSpec& sheet) {
  std::ostringstream out;
  for (const auto& s : sheet.sprites) {
    if (s.anim) {
      out << "ANIM " << s.name << ' ' << s.delay << ' ' << s.frames << ' ' << s.x << ' ' << s.y << ' ' << s.w
          << ' ' << s.h << ' ' << s.spacing << ' ' << s.next << '\n';
    } else {
      out << s.name << ' ' << s.x << ' ' << s.y << ' ' << s.w << ' ' << s.h << '\n';
    }
  }
  return out.str();
}

}  // namespace Assets
