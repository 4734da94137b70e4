// The generated textures and sprite sheets: formats, rectangles, animation chains, sizes and
// the clear windows the game draws through, and the art that the game tints.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

// Sprites played once (modes 2 and 4): each must be an animation whose chain ends in an
// animation that names itself.
const std::vector<std::pair<std::string, std::string>> kPlayedOnce = {
    {"PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_FURNACE"}, {"PD_LEVEL_TRAPDOOR", "ID_TRAPDOOR"},
    {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_BROWN"}, {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_RED"},
    {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_BLUE"},  {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_GREEN"},
    {"PD_BLOCKS_ANIMATED", "ID_RED_LENSFLARE"},     {"PD_BLOCKS_ANIMATED", "ID_BLUE_LENSFLARE"},
    {"PD_EXPLOSION_ANIMATED", "ID_EXPLOSION"},      {"PD_OP_C_Furnace", "ID_FURNACE"},
};
// Effect sprites go back to their pool only when they stop, and the menu furnace holds its open
// door, so these must end on themselves.
const std::set<std::string> kMustEndOnThemselves = {"ID_LVL_FURNACE",       "ID_TRAPDOOR",
                                                    "ID_BLOCK_SMOKE_BROWN", "ID_BLOCK_SMOKE_RED",
                                                    "ID_BLOCK_SMOKE_BLUE",  "ID_BLOCK_SMOKE_GREEN",
                                                    "ID_RED_LENSFLARE",     "ID_BLUE_LENSFLARE",
                                                    "ID_EXPLOSION",         "ID_FURNACE"};
const std::vector<std::string> kCharacterPlayedOnce = {
    "ID_BUMBREAK", "ID_KICK_RIGHT", "ID_BLINK", "ID_IDLE_RIGHT_BLINK", "ID_SMILE", "ID_SAD", "ID_IDLE"};

// The left edge of frame f of a sprite strip.
int FrameLeft(const Ostrel::SpriteDef& s, int f) { return s.x + f * (s.width + s.spacing); }

TEST(GeneratedData, TexturesAreRunLength32BitWithTheExactSignature) {
  const uint8_t kSignature[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const auto& [name, sheet] : SheetsWithTextures()) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadBytes(kData / "textures" / (name + ".tga"), 18);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(std::memcmp(bytes.data(), kSignature, 12), 0);
    EXPECT_EQ(bytes[16], 32);
    // Run-length rows are read as stored: bottom row first, which the descriptor says.
    EXPECT_EQ(bytes[17], 0x08);
    EXPECT_EQ(sheet.Image().bitsPerPixel, 32);
    EXPECT_LE(sheet.Image().width, 2048);
    EXPECT_LE(sheet.Image().height, 2048);
    // A missing sprite shows texel (0, 0) stretched: it must be clear on every sheet.
    if (!sheet.sprites.empty()) {
      EXPECT_EQ(sheet.Texel(0, 0)[3], 0);
    }
  }
}

TEST(GeneratedData, SpriteRectanglesLieInsideTheirTexturesAndNamesAreUnique) {
  for (const auto& [name, sheet] : SheetsWithTextures()) {
    SCOPED_TRACE(name);
    std::set<std::wstring> seen;
    for (const auto& s : sheet.sprites) {
      SCOPED_TRACE(N(s.name));
      EXPECT_TRUE(seen.insert(s.name).second) << "duplicate name";
      EXPECT_GE(s.frameCount, 1);
      EXPECT_GT(s.width, 0);
      EXPECT_GT(s.height, 0);
      EXPECT_GE(s.x, 0);
      EXPECT_GE(s.y, 0);
      int right = FrameLeft(s, s.frameCount - 1) + s.width;
      EXPECT_LE(right, sheet.Image().width);
      EXPECT_LE(s.y + s.height, sheet.Image().height);
      // Every frame shows something.
      for (int f = 0; f < s.frameCount && sheet.Image().pixels; ++f) {
        int x0 = FrameLeft(s, f);
        bool any = false;
        for (int y = s.y; y < s.y + s.height && !any; ++y) {
          for (int x = x0; x < x0 + s.width && !any; ++x) any = sheet.Texel(x, y)[3] > 0;
        }
        if (N(s.name) != "ID_EXPLOSION" || f + 1 < s.frameCount) {
          EXPECT_TRUE(any) << "frame " << f << " is empty";
        }
      }
    }
  }
}

TEST(GeneratedData, AnimationsPlayedOnceEndInARealAnimation) {
  const auto& sheets = Sheets();
  // Follows the chain of next names from an animation; empty when it ends on itself.
  auto chainError = [](const Sheet& sheet, const std::string& start) -> std::string {
    std::string at = start;
    for (int steps = 0; steps < 32; ++steps) {
      const Ostrel::SpriteDef* s = sheet.Find(at);
      if (!s) return "chain reaches " + at + ", which the sheet lacks";
      if (s->next.empty()) return at + " is a single picture (empty next): it chains to nothing";
      if (N(s->next) == at) return "";
      at = N(s->next);
    }
    return "the chain from " + start + " never ends on itself";
  };
  for (const auto& [name, sheet] : sheets) {
    for (const auto& s : sheet.sprites) {
      if (s.next.empty()) continue;  // a picture: never played once
      EXPECT_EQ(chainError(sheet, N(s.name)), "") << name;
    }
  }
  for (const auto& [sheetName, id] : kPlayedOnce) {
    SCOPED_TRACE(sheetName + " " + id);
    const Ostrel::SpriteDef* s = sheets.at(sheetName).Find(id);
    ASSERT_NE(s, nullptr);
    EXPECT_GE(s->frameCount, 2);
    EXPECT_EQ(chainError(sheets.at(sheetName), id), "");
    if (kMustEndOnThemselves.count(id)) {
      EXPECT_EQ(N(s->next), id);
    }
  }
  for (const auto& c : kCharacterSheets) {
    for (const auto& id : kCharacterPlayedOnce) {
      SCOPED_TRACE(c + " " + id);
      const Ostrel::SpriteDef* s = sheets.at(c).Find(id);
      ASSERT_NE(s, nullptr);
      EXPECT_EQ(chainError(sheets.at(c), id), "");
    }
    // The fart pose holds the bum-break's last frame, which needs frames slower than an update.
    EXPECT_GE(sheets.at(c).Find("ID_BUMBREAK")->frameCount, 2);
    EXPECT_GT(sheets.at(c).Find("ID_BUMBREAK")->delay, 16);
    EXPECT_EQ(N(sheets.at(c).Find("ID_BLINK")->next), "ID_IDLE");
    EXPECT_EQ(N(sheets.at(c).Find("ID_IDLE_RIGHT_BLINK")->next), "ID_IDLE_RIGHT");
  }
}

TEST(GeneratedData, SpriteSizesAndClearWindowsFitTheGame) {
  const auto& sheets = Sheets();
  auto get = [&](const std::string& sheet, const std::string& id) -> const Ostrel::SpriteDef& {
    const Ostrel::SpriteDef* s = sheets.at(sheet).Find(id);
    EXPECT_NE(s, nullptr) << sheet << " " << id;
    static const Ostrel::SpriteDef none;
    return s ? *s : none;
  };
  // Alpha of a texel of a sprite's first frame, x and y from the frame's top-left corner.
  auto alpha = [&](const std::string& sheet, const std::string& id, int x, int y) {
    const auto& s = get(sheet, id);
    return sheets.at(sheet).Texel(s.x + x, s.y + y)[3];
  };
  const auto expected = ExpectedSheets();
  for (const auto& id : expected.at("PD_BLOCKS")) {
    EXPECT_EQ(get("PD_BLOCKS", id).width, 64) << id;
    EXPECT_EQ(get("PD_BLOCKS", id).height, 64) << id;
  }
  for (const auto& id : expected.at("PD_BLOCKS_ANIMATED")) {
    EXPECT_EQ(get("PD_BLOCKS_ANIMATED", id).width, 64) << id;
    EXPECT_EQ(get("PD_BLOCKS_ANIMATED", id).height, 64) << id;
  }
  EXPECT_GE(get("PD_BLOCKS_ANIMATED", "ID_BLOCK_CRACK").frameCount, 3);
  EXPECT_EQ(get("PD_EXPLOSION_ANIMATED", "ID_EXPLOSION").width, 128);
  EXPECT_EQ(get("PD_EXPLOSION_ANIMATED", "ID_EXPLOSION").height, 128);
  EXPECT_GE(get("PD_PICKUPS_ANIMATED", "ID_P_HELMUT").frameCount, 2);
  for (const char* id : {"ID_W_ROCKET", "ID_W_BOMB", "ID_W_PARABOMB"}) {
    EXPECT_GT(get("PD_PICKUPS_ANIMATED", id).width, 16) << id;
    EXPECT_GT(get("PD_PICKUPS_ANIMATED", id).height, 16) << id;
  }
  // Level tiles cover whole cells; only the plunger is free.
  for (const auto& s : sheets.at("PD_LEVEL_BLOCKS_ANIMATED").sprites) {
    if (N(s.name) == "ID_LVL_GOAL_PLUNGER") continue;
    EXPECT_EQ(s.width % 64, 0) << N(s.name);
    EXPECT_EQ(s.height % 64, 0) << N(s.name);
    EXPECT_LE(s.width, 128) << N(s.name);
  }
  const auto& trapdoor = get("PD_LEVEL_TRAPDOOR", "ID_TRAPDOOR");
  EXPECT_EQ(trapdoor.width, 64);
  EXPECT_LE(trapdoor.height, 64);
  EXPECT_EQ(get("PD_OOZE", "ID_OOZE").width, 128);
  EXPECT_GE(get("PD_OOZE", "ID_OOZE").height, 38);
  // All animations of a character share one frame size.
  for (const auto& c : kCharacterSheets) {
    for (const auto& s : sheets.at(c).sprites) {
      EXPECT_EQ(s.width, 64) << c << " " << N(s.name);
      EXPECT_EQ(s.height, 64) << c << " " << N(s.name);
    }
  }
  // Children drawn behind their parent show through clear windows.
  const auto& hud = get("PD_HUD", "ID_SCORE_HUD");
  EXPECT_GE(hud.width, 390);
  EXPECT_LE(hud.height, 68);
  for (int dx : {-110, 0, 40, 63, 100})
    EXPECT_EQ(alpha("PD_HUD", "ID_SCORE_HUD", hud.width / 2 + dx, hud.height / 2), 0) << dx;
  for (auto [x, y] : {std::pair{34, 40}, std::pair{16, 30}, std::pair{52, 60}})
    EXPECT_EQ(alpha("PD_BLOCKS", "ID_REINCARNATION", x, y), 0) << x << "," << y;
  EXPECT_EQ(alpha("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_LEFT", 52, 32), 0);
  EXPECT_EQ(alpha("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_RIGHT", 11, 32), 0);
  EXPECT_EQ(alpha("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_VERTICAL", 32, 12), 0);
  // The plunger's handle points to +x: its right end is the tallest part.
  const auto& plunger = get("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_PLUNGER");
  EXPECT_GT(alpha("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_PLUNGER", plunger.width - 6, 10), 0);
  EXPECT_EQ(alpha("PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_GOAL_PLUNGER", 3, 10), 0);
  // The pause panels hide fully when parked off screen.
  EXPECT_LE(sheets.at("PD_PAUSE_MENU").Image().width, 256);
  EXPECT_LE(sheets.at("PD_PAUSE_MENU").Image().height, 768);
  EXPECT_LE(sheets.at("PD_PAUSE_MENU_R").Image().width, 256);
  for (const char* id : {"ID_RESUME", "ID_RESTART", "ID_QUIT"})
    EXPECT_LE(get("PD_Menu_Buttons", id).height, 110);
  for (const char* id : {"ID_TUTORIAL_GRAPHIC_BUMBREAK", "ID_TUTORIAL_GRAPHIC_KICK"}) {
    EXPECT_LE(get("PD_TUT_GRAPHICS", id).width, 640);
    EXPECT_LE(get("PD_TUT_GRAPHICS", id).height, 250);
  }
}

TEST(GeneratedData, TintedArtIsDrawnWhite) {
  const auto& sheets = Sheets();
  // Grey art takes the tint; colour in it would distort the tint.
  auto greyOnly = [&](const std::string& sheetName, const Ostrel::SpriteDef& s) {
    int coloured = 0, lit = 0;
    const Sheet& sheet = sheets.at(sheetName);
    for (int f = 0; f < s.frameCount; ++f) {
      const int x0 = FrameLeft(s, f);
      for (int y = s.y; y < s.y + s.height; ++y) {
        for (int x = x0; x < x0 + s.width; ++x) {
          auto t = sheet.Texel(x, y);
          if (t[3] < 16) continue;
          if (std::max({t[0], t[1], t[2]}) - std::min({t[0], t[1], t[2]}) > 3) ++coloured;
          if (t[0] > 240 && t[1] > 240 && t[2] > 240) ++lit;
        }
      }
    }
    EXPECT_EQ(coloured, 0) << sheetName << " " << N(s.name);
    EXPECT_GT(lit, 0) << sheetName << " " << N(s.name) << " has no white";
  };
  greyOnly("PD_BLOCKS_ANIMATED", *sheets.at("PD_BLOCKS_ANIMATED").Find("ID_BLOCK_CRACK"));
  std::set<std::string> particleTextures;
  for (const auto& p : kParticles) {
    std::string text;
    std::ifstream in(kData / "particles" / (p + ".prt"));
    std::getline(in, text, '\0');
    auto at = text.find("Texture = \"");
    if (at != std::string::npos)
      particleTextures.insert(text.substr(at + 11, text.find('"', at + 11) - at - 11));
  }
  for (const auto& t : particleTextures) {
    for (const auto& s : sheets.at(t).sprites) greyOnly(t, s);
  }
  // Fonts: the glyphs are filled white (the dark outline stays dark under any tint).
  for (const auto& font : kFonts) {
    Ostrel::FontGlyphTable table = Glyphs(font);
    const Sheet& sheet = sheets.at(font);
    for (int c : {'A', 'g', '0', '&'}) {
      const auto& g = table[c];
      int brightest = 0;
      for (int y = g.y; y < g.y + g.height; ++y) {
        for (int x = g.x; x < g.x + g.width; ++x) {
          auto t = sheet.Texel(x, y);
          if (t[3] == 255) brightest = std::max(brightest, static_cast<int>(std::min({t[0], t[1], t[2]})));
        }
      }
      EXPECT_GE(brightest, 250) << font << " '" << static_cast<char>(c) << "'";
    }
  }
}

}  // namespace
