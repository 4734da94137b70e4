// Reads back every file the asset generator wrote into the data folder (PD_DATA_DIR) through
// the engine's own readers, and checks it against what the game asks for.
#include <gtest/gtest.h>
#include <unistd.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <lua.hpp>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/WAVFileInfo.h"
#include "engine/audio/WAVLoader.h"
#include "engine/render/ImageData.h"
#include "engine/render/SpriteDef.h"
#include "engine/resources/FontGlyphReader.h"
#include "engine/resources/SpriteDefinitionReader.h"
#include "engine/resources/TgaReader.h"
#include "engine/util/StringUtil.h"

namespace fs = std::filesystem;

namespace {

const fs::path kData = PD_DATA_DIR;

std::wstring W(const fs::path& p) { return Ostrel::ToWide(p.string()); }
std::string N(const std::wstring& s) { return Ostrel::ToNarrow(s); }

// ---------------------------------------------------------------------------------------------
// What the game asks for.

const std::vector<std::string> kCharacterAnims = {
    "ID_IDLE",  "ID_IDLE_RIGHT",       "ID_RUN_RIGHT", "ID_BUMBREAK", "ID_KICK_RIGHT",
    "ID_BLINK", "ID_IDLE_RIGHT_BLINK", "ID_SMILE",     "ID_SAD"};
const std::vector<std::string> kCharacterSheets = {
    "PD_C_PLONK_ANIMATED", "PD_C_ONKIE_ANIMATED", "PD_C_KETY_ANIMATED", "PD_C_DOB_ANIMATED",
    "PD_C_DAB_ANIMATED",   "PD_C_TUMO_ANIMATED",  "PD_C_ROKA_ANIMATED", "PD_C_WIX_ANIMATED"};

std::map<std::string, std::vector<std::string>> ExpectedSheets() {
  std::map<std::string, std::vector<std::string>> s = {
      {"PD_BLOCKS",
       {"ID_STANDARD", "ID_SCAFFOLD", "ID_SCAFFOLD_T5", "ID_SCAFFOLD_T4", "ID_SCAFFOLD_T3", "ID_STAR",
        "ID_ROCKET", "ID_BOMB", "ID_HELMUT", "ID_PARABOMB", "ID_KICK", "ID_REINCARNATION"}},
      {"PD_BLOCKS_ANIMATED",
       {"ID_BLUE_FLASH", "ID_BLUE_ACTIVATOR_FLASH", "ID_RED_FLASH", "ID_RED_ACTIVATOR_FLASH", "ID_FART",
        "ID_BLOCK_CRACK", "ID_BLOCK_SMOKE_BROWN", "ID_BLOCK_SMOKE_RED", "ID_BLOCK_SMOKE_BLUE",
        "ID_BLOCK_SMOKE_GREEN", "ID_RED_LENSFLARE", "ID_BLUE_LENSFLARE"}},
      {"PD_EXPLOSION_ANIMATED", {"ID_EXPLOSION"}},
      {"PD_PICKUPS_ANIMATED",
       {"ID_P_FART", "ID_P_SCAFFOLD5", "ID_P_SCAFFOLD4", "ID_P_SCAFFOLD3", "ID_P_STAR", "ID_P_ROCKET",
        "ID_P_BOMB", "ID_P_PARABOMB", "ID_P_KICK", "ID_P_HELMUT", "ID_W_ROCKET", "ID_W_BOMB", "ID_W_PARABOMB",
        "ID_PARTICLES_DEBRIS_01"}},
      {"PD_LEVEL_BLOCKS_ANIMATED",
       {"ID_LVL_GREEN", "ID_LVL_GREEN_ACTIVATOR", "ID_LVL_YELLOW", "ID_LVL_YELLOW_ACTIVATOR", "ID_LVL_PINK",
        "ID_LVL_PINK_ACTIVATOR", "ID_LVL_PURPLE", "ID_LVL_PURPLE_ACTIVATOR", "ID_LVL_GOAL_LEFT",
        "ID_LVL_GOAL_RIGHT", "ID_LVL_GOAL_VERTICAL", "ID_LVL_FURNACE", "ID_LVL_GOAL_PLUNGER"}},
      {"PD_LEVEL_TRAPDOOR", {"ID_TRAPDOOR"}},
      {"PD_OOZE", {"ID_OOZE"}},
      {"PD_HUD", {"ID_TIME_HUD", "ID_SCORE_HUD", "ID_SCAFFOLD_BLANK"}},
      {"PD_HELPERS", {"ID_HELPER_TARGET", "ID_HELPER_ARROW"}},
      {"PD_TUT_GRAPHICS", {"ID_TUTORIAL_GRAPHIC_BUMBREAK", "ID_TUTORIAL_GRAPHIC_KICK"}},
      {"PD_Menu_Buttons", {"ID_RESUME", "ID_RESTART", "ID_QUIT"}},
  };
  for (const auto& c : kCharacterSheets) s[c] = kCharacterAnims;
  return s;
}

// Whole textures (no .sdt), with an exact size where the game needs one (0: any).
const std::vector<std::tuple<std::string, int, int>> kWholeTextures = {
    {"PD_STAR", 0, 0},
    {"PD_PAUSE_MENU", 0, 0},
    {"PD_PAUSE_MENU_R", 0, 0},
    {"PD_OP_WINDOW_01", 0, 0},
    {"PD_OP_C_BK", 0, 0},
    {"PD_OP_C_BK_PARALLAX_L1", 1024, 1024},
    {"PD_OP_C_BK_PARALLAX_L2", 1024, 1024},
};

// Sprites played once (modes 2 and 4): each must be an animation whose chain ends in an
// animation that names itself.
const std::vector<std::pair<std::string, std::string>> kPlayedOnce = {
    {"PD_LEVEL_BLOCKS_ANIMATED", "ID_LVL_FURNACE"}, {"PD_LEVEL_TRAPDOOR", "ID_TRAPDOOR"},
    {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_BROWN"}, {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_RED"},
    {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_BLUE"},  {"PD_BLOCKS_ANIMATED", "ID_BLOCK_SMOKE_GREEN"},
    {"PD_BLOCKS_ANIMATED", "ID_RED_LENSFLARE"},     {"PD_BLOCKS_ANIMATED", "ID_BLUE_LENSFLARE"},
    {"PD_EXPLOSION_ANIMATED", "ID_EXPLOSION"},
};
// Effect sprites go back to their pool only when they stop, so they must end on themselves.
const std::set<std::string> kMustEndOnThemselves = {
    "ID_LVL_FURNACE",     "ID_TRAPDOOR",         "ID_BLOCK_SMOKE_BROWN",
    "ID_BLOCK_SMOKE_RED", "ID_BLOCK_SMOKE_BLUE", "ID_BLOCK_SMOKE_GREEN",
    "ID_RED_LENSFLARE",   "ID_BLUE_LENSFLARE",   "ID_EXPLOSION"};
const std::vector<std::string> kCharacterPlayedOnce = {
    "ID_BUMBREAK", "ID_KICK_RIGHT", "ID_BLINK", "ID_IDLE_RIGHT_BLINK", "ID_SMILE", "ID_SAD", "ID_IDLE"};

const std::vector<std::string> kSounds = {"block_bounce",
                                          "block_destroyed",
                                          "block_multiply",
                                          "pickup_powerup",
                                          "pickup_star",
                                          "player_crushed",
                                          "player_grow",
                                          "player_walk",
                                          "player_jump",
                                          "player_hit",
                                          "timeup",
                                          "alarm",
                                          "menu_select",
                                          "menu_deselect",
                                          "menu_blowout",
                                          "fart1",
                                          "fart2",
                                          "rocket",
                                          "throw",
                                          "starpower",
                                          "explosion",
                                          "lose",
                                          "win",
                                          "score",
                                          "rein",
                                          "pause",
                                          "splash",
                                          "fastclock",
                                          "cplonk",
                                          "conkie",
                                          "ckety",
                                          "cdob",
                                          "cdab",
                                          "ctumo",
                                          "croka",
                                          "cwix",
                                          "plonketydobs"};
const std::set<std::string> kLoopingSounds = {"player_walk", "fart1", "fart2",
                                              "starpower",   "score", "fastclock"};

const std::vector<std::string> kMusic = {"menus", "theme", "win", "lose"};

const std::vector<std::string> kParticles = {"menu_steam", "pipe_smoke",          "fart", "kick", "scaffold",
                                             "star",       "reincarnation_sparks"};

// ---------------------------------------------------------------------------------------------
// Reading back.

struct Sheet {
  Ostrel::ImageData image;
  std::vector<Ostrel::SpriteDef> sprites;
  const Ostrel::SpriteDef* Find(const std::string& name) const {
    for (const auto& s : sprites) {
      if (N(s.name) == name) return &s;
    }
    return nullptr;
  }
  // Straight RGBA of a texel, y counted from the top (the reader delivers the bottom row first).
  std::array<uint8_t, 4> Texel(int x, int y) const {
    const uint8_t* p = image.pixels.get() + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }
};

std::vector<std::string> Stems(const fs::path& dir, const std::string& ext) {
  std::vector<std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().extension() == ext) out.push_back(e.path().stem().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// The first `limit` bytes of a file (all of it by default).
std::vector<uint8_t> ReadBytes(const fs::path& p, size_t limit = SIZE_MAX) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  size_t size = std::min<size_t>(limit, fs::file_size(p, ec));
  std::vector<uint8_t> bytes(ec ? 0 : size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// Every generated texture, read once for all tests.
const std::map<std::string, Sheet>& Sheets() {
  static const std::map<std::string, Sheet> sheets = [] {
    std::map<std::string, Sheet> m;
    for (const auto& name : Stems(kData / "textures", ".tga")) {
      Sheet s;
      s.image = Ostrel::LoadTGA(W(kData / "textures" / (name + ".tga")));
      fs::path sdt = kData / "sprites" / (name + ".sdt");
      if (fs::exists(sdt)) s.sprites = Ostrel::LoadSpriteDefinitions(W(sdt));
      m.emplace(name, std::move(s));
    }
    return m;
  }();
  return sheets;
}

// ---------------------------------------------------------------------------------------------
// Text layout as the text sprites do it: line breaks, word wrap and colour codes.

struct TextBox {
  std::vector<int> lineWidths;  // texels, unscaled
  int lineHeight = 0;
  int Width() const {
    return lineWidths.empty() ? 0 : *std::max_element(lineWidths.begin(), lineWidths.end());
  }
  int Height() const { return static_cast<int>(lineWidths.size()) * lineHeight; }
};

TextBox Layout(const Ostrel::FontGlyphTable& font, const std::wstring& text, double wrap) {
  static const std::wstring kCodes = L"BCGMRWYbcgmrwy";
  std::vector<int> advance;
  std::vector<std::pair<size_t, size_t>> lines;
  int x = 0, height = 0;
  long lastBreak = -1;
  size_t lineStart = 0;
  bool lineFeed = false, zeroWidth = false, colourPending = false;
  for (size_t i = 0; i < text.size(); ++i) {
    wchar_t c = text[i];
    if (c == 13 || c == 9) c = L' ';
    if (c == 10) {
      lineFeed = zeroWidth = true;
      lastBreak = static_cast<long>(i);
      c = L' ';
    }
    if (!colourPending && c == L'&') {
      zeroWidth = colourPending = true;
      c = L' ';
    } else if (colourPending) {
      colourPending = false;
      if (kCodes.find(c) != std::wstring::npos) zeroWidth = true;
    }
    unsigned index = c <= 0xFF                                                    ? c
                     : (c >= 0xFF9F && c <= 0xFFE0 && c != 0xFFB7 && c != 0xFFD7) ? c - 0xFF00
                                                                                  : 0;
    if (c > 0xFF && index == 0) c = L' ';
    const auto& g = font[index];
    int a = zeroWidth ? 0 : g.width;
    zeroWidth = false;
    height = std::max(height, g.height);
    if (lineFeed || (wrap > -1 && x > wrap)) {
      if (lastBreak >= 0) {
        x = 0;
        for (size_t k = lastBreak + 1; k < i; ++k) x += advance[k];
        lines.push_back({lineStart, static_cast<size_t>(lastBreak)});
        lineStart = lastBreak + 1;
        lastBreak = -1;
        lineFeed = false;
      }
    }
    if (c == L' ') lastBreak = static_cast<long>(i);
    x += a;
    advance.push_back(a);
  }
  TextBox box;
  box.lineHeight = height;
  if (lines.empty()) {
    box.lineWidths.push_back(x);
  } else {
    lines.push_back({lineStart, text.size()});
    for (auto [first, end] : lines) {
      int w = 0;
      for (size_t k = first; k < end && k < advance.size(); ++k) w += advance[k];
      box.lineWidths.push_back(w);
    }
  }
  return box;
}

// ---------------------------------------------------------------------------------------------
// Lua: the language file with a stand-in for the engine's "Labels" class.

int AddLabel(lua_State* L) {
  auto* labels = static_cast<std::map<std::string, std::string>*>(lua_touserdata(L, lua_upvalueindex(1)));
  const char* key = lua_isstring(L, 2) ? lua_tostring(L, 2) : "";
  const char* text = lua_isstring(L, 3) ? lua_tostring(L, 3) : "";
  (*labels)[key] = text;
  return 0;
}

int NewLabels(lua_State* L) {
  lua_newtable(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushcclosure(L, AddLabel, 1);
  lua_setfield(L, -2, "AddLabel");
  return 1;
}

std::map<std::string, std::string> LoadLabels(std::string& error) {
  std::map<std::string, std::string> labels;
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  lua_pushlightuserdata(L, &labels);
  lua_pushcclosure(L, NewLabels, 1);
  lua_setglobal(L, "Labels");
  if (luaL_dofile(L, (kData / "languages" / "ENGLISH.lang").c_str()) != 0) error = lua_tostring(L, -1);
  lua_close(L);
  return labels;
}

// ---------------------------------------------------------------------------------------------

TEST(GeneratedData, EverySheetTextureFontSoundParticleAndSongIsThere) {
  const auto& sheets = Sheets();
  for (const auto& [name, ids] : ExpectedSheets()) {
    SCOPED_TRACE(name);
    auto it = sheets.find(name);
    ASSERT_NE(it, sheets.end()) << "missing texture";
    ASSERT_TRUE(it->second.image.pixels) << "texture does not load";
    EXPECT_FALSE(it->second.sprites.empty()) << "missing or empty .sdt";
    for (const auto& id : ids) EXPECT_NE(it->second.Find(id), nullptr) << id;
  }
  for (const auto& [name, w, h] : kWholeTextures) {
    SCOPED_TRACE(name);
    auto it = sheets.find(name);
    ASSERT_NE(it, sheets.end());
    ASSERT_TRUE(it->second.image.pixels);
    EXPECT_FALSE(fs::exists(kData / "sprites" / (name + ".sdt")));
    if (w) {
      EXPECT_EQ(it->second.image.width, w);
      EXPECT_EQ(it->second.image.height, h);
    }
  }
  for (const char* font : {"PD_Font", "PD_Heading_Font"}) {
    EXPECT_TRUE(fs::exists(kData / "fonts" / (std::string(font) + ".dat"))) << font;
    EXPECT_TRUE(sheets.count(font)) << font;
  }
  for (const auto& s : kSounds) EXPECT_TRUE(fs::exists(kData / "audio" / (s + ".wav"))) << s;
  for (const auto& m : kMusic) EXPECT_TRUE(fs::exists(kData / (m + ".ogg"))) << m;
  for (const auto& p : kParticles) EXPECT_TRUE(fs::exists(kData / "particles" / (p + ".prt"))) << p;
  EXPECT_TRUE(fs::exists(kData / "languages" / "ENGLISH.lang"));
}

TEST(GeneratedData, TexturesAreUncompressed32BitWithTheExactSignature) {
  const uint8_t kSignature[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  for (const auto& [name, sheet] : Sheets()) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes = ReadBytes(kData / "textures" / (name + ".tga"), 18);
    ASSERT_GE(bytes.size(), 18u);
    EXPECT_EQ(std::memcmp(bytes.data(), kSignature, 12), 0);
    EXPECT_EQ(bytes[16], 32);
    EXPECT_EQ(sheet.image.bitsPerPixel, 32);
    EXPECT_LE(sheet.image.width, 2048);
    EXPECT_LE(sheet.image.height, 2048);
    // A missing sprite shows texel (0, 0) stretched: it must be clear on every sheet.
    if (!sheet.sprites.empty()) {
      EXPECT_EQ(sheet.Texel(0, 0)[3], 0);
    }
  }
}

TEST(GeneratedData, SpriteRectanglesLieInsideTheirTexturesAndNamesAreUnique) {
  for (const auto& [name, sheet] : Sheets()) {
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
      int right = s.x + (s.frameCount - 1) * (s.width + s.spacing) + s.width;
      EXPECT_LE(right, sheet.image.width);
      EXPECT_LE(s.y + s.height, sheet.image.height);
      // Every frame shows something.
      for (int f = 0; f < s.frameCount && sheet.image.pixels; ++f) {
        int x0 = s.x + f * (s.width + s.spacing);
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
  EXPECT_LE(sheets.at("PD_PAUSE_MENU").image.width, 256);
  EXPECT_LE(sheets.at("PD_PAUSE_MENU").image.height, 768);
  EXPECT_LE(sheets.at("PD_PAUSE_MENU_R").image.width, 256);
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
      for (int y = s.y; y < s.y + s.height; ++y) {
        for (int x = s.x + f * (s.width + s.spacing); x < s.x + f * (s.width + s.spacing) + s.width; ++x) {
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
  for (const char* font : {"PD_Font", "PD_Heading_Font"}) {
    Ostrel::FontGlyphTable table = Ostrel::LoadFontGlyphs(W(kData / "fonts" / (std::string(font) + ".dat")));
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

TEST(GeneratedData, FontsHoldTheGlyphsTheGameDraws) {
  const auto& sheets = Sheets();
  for (const char* font : {"PD_Font", "PD_Heading_Font"}) {
    SCOPED_TRACE(font);
    Ostrel::FontGlyphTable t = Ostrel::LoadFontGlyphs(W(kData / "fonts" / (std::string(font) + ".dat")));
    const Sheet& sheet = sheets.at(font);
    const int lineHeight = t[' '].height;
    EXPECT_GT(t[' '].width, 0);
    EXPECT_GT(lineHeight, 0);
    for (int c = 0; c < 256; ++c) {
      const auto& g = t[c];
      if (g.width == 0 && g.height == 0) continue;
      EXPECT_EQ(g.height, lineHeight) << "code " << c;  // one cell height
      EXPECT_GE(g.x, 0);
      EXPECT_GE(g.y, 0);
      EXPECT_LE(g.x + g.width, sheet.image.width) << "code " << c;
      EXPECT_LE(g.y + g.height, sheet.image.height) << "code " << c;
    }
    for (int c = 0x20; c <= 0x7E; ++c) EXPECT_GT(t[c].width, 0) << "printable ASCII " << c;
    // Characters above the table and unknown ones use glyph 0, which reads as a space.
    EXPECT_GT(t[0].width, 0);
    if (std::string(font) == "PD_Font") {
      EXPECT_LE(lineHeight, 40);
      for (int d = '0'; d <= '9'; ++d) EXPECT_LE(t[d].width, 20) << static_cast<char>(d);
    }
  }
  // Texts drawn by the code itself.
  Ostrel::FontGlyphTable body = Ostrel::LoadFontGlyphs(W(kData / "fonts" / "PD_Font.dat"));
  for (const std::string text :
       {"0123456789:-|*@./&", " - LEFT - RIGHT - UP - DOWN - CTRL - SPACE", "----------",
        "Plonk Onkie Kety Dob Dab Tumo Roka Wix", "Created By Music & Sound Testers/QA Special Thanks"}) {
    for (unsigned char c : text) EXPECT_GT(body[c].width, 0) << "'" << c << "' in \"" << text << "\"";
  }
}

// Where each label is shown: font, scale, and the room it has there.
struct LabelRule {
  std::string key;
  std::string font;
  double scale;
  double wrap;       // -1: one line, no wrapping
  double maxWidth;   // on screen, in pixels (0: no limit)
  double maxHeight;  // on screen (0: no limit)
  bool letters;      // drawn letter by letter: one line, no colour codes
  std::string suffix = "";
};

std::vector<LabelRule> LabelRules(int tutorialPictureHeight) {
  const double dl = 1024;  // a letter-by-letter caption at 0.7 stays within the window
  std::vector<LabelRule> r = {
      {"LABEL_NOTIF_LEVEL", "PD_Heading_Font", 0.7, -1, dl, 0, true, " 48"},
      {"LABEL_NOTIF_LEVEL", "PD_Font", 1.0, -1, 190, 0, false, " 48"},
      {"LABEL_NOTIF_GETREADY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_YOUWIN", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_GAMEOVER", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_HURRY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_PRESSFIRE", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_PRESSFIRE", "PD_Heading_Font", 0.5, -1, 600, 0, true},
      {"LABEL_NOTIF_PLAY", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_OPTIONS", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_OPTIONS", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_NOTIF_COMMUNITY", "PD_Heading_Font", 0.7, -1, 512, 0, true},
      {"LABEL_HIGHSCORE", "PD_Heading_Font", 1.0, -1, 512, 0, true},
      {"LABEL_NOTIF_CHOOSEDOB", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_NOTIF_SELECTLEVEL", "PD_Heading_Font", 0.7, -1, dl, 0, true},
      {"LABEL_CONTROLS", "PD_Font", 1.0, -1, 600, 0, false},
      {"LABEL_CONTROLS_MOVELEFT", "PD_Font", 1.0, -1, 600, 0, false, " - LEFT"},
      {"LABEL_CONTROLS_MOVERIGHT", "PD_Font", 1.0, -1, 600, 0, false, " - RIGHT"},
      {"LABEL_CONTROLS_JUMP", "PD_Font", 1.0, -1, 600, 0, false, " - UP"},
      {"LABEL_CONTROLS_BUMBREAK", "PD_Font", 1.0, -1, 600, 0, false, " - DOWN"},
      {"LABEL_CONTROLS_KICK", "PD_Font", 1.0, -1, 600, 0, false, " - CTRL"},
      {"LABEL_CONTROLS_FIRE", "PD_Font", 1.0, -1, 600, 0, false, " - SPACE"},
      // Tutorial pages: from the text's top down to the picture below it, or to the notice.
      {"LABEL_TUTORIAL1", "PD_Font", 1.0, 500, 620, 360, false},
      {"LABEL_TUTORIAL2A", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL2B", "PD_Font", 1.0, 500, 560, 400.0 - tutorialPictureHeight, false},
      {"LABEL_TUTORIAL3", "PD_Font", 1.0, 500, 560, 400.0 - tutorialPictureHeight, false},
      {"LABEL_TUTORIAL4", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL5", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL6", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL7", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL8", "PD_Font", 1.0, 500, 620, 410, false},
      {"LABEL_TUTORIAL25", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_TUTORIAL41", "PD_Font", 1.0, 500, 560, 360, false},
      {"LABEL_CREDITS", "PD_Font", 1.1, -1, 300, 0, false},
      {"LABEL_CREDITS", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_MUSIC", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_SOUNDFX", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_HELPERS", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_ON", "PD_Font", 1.0, -1, 150, 0, false},
      {"LABEL_OFF", "PD_Font", 1.0, -1, 150, 0, false},
      {"LABEL_CONGRATS", "PD_Heading_Font", 0.7, -1, 512, 0, false},
      {"LABEL_LOCAL_HIGHSCORE", "PD_Font", 1.0, 412, 480, 130, false},
      {"LABEL_NOHISCORE", "PD_Font", 1.0, 412, 480, 130, false},
      {"LABEL_TYPE_NAME", "PD_Font", 1.0, -1, 380, 0, false},
      {"LABEL_OK", "PD_Font", 1.1, -1, 300, 0, false},
      {"LABEL_UPLOADING_SCORE", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_UPLOAD_SUCCESSFUL", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_UPLOAD_FAILED", "PD_Font", 1.0, 412, 480, 110, false},
      {"LABEL_LOGIN", "PD_Heading_Font", 1.0, -1, 512, 0, false},
      {"LABEL_LOGIN", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_USERNAME", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_PASSWORD", "PD_Font", 1.0, -1, 300, 0, false},
      {"LABEL_REGISTER", "PD_Font", 1.0, 400, 470, 90, false},
      {"LABEL_SERVER_UNAVAILABLE", "PD_Heading_Font", 0.4, -1, 1000, 0, false},
      {"LABEL_LOGIN_FAILED", "PD_Heading_Font", 0.4, -1, 1000, 0, false},
      {"LABEL_EXPERTDOBBER", "PD_Heading_Font", 1.0, -1, 1024, 0, false},
      {"LABEL_ENDGAME", "PD_Font", 1.0, 700, 780, 300, false},
      {"LABEL_MOREGAMES", "PD_Font", 0.6, 100, 110, 60, false},
      {"LABEL_DOBSVIDEO", "PD_Font", 0.6, 100, 110, 60, false},
      {"LABEL_FINDOUTMORE", "PD_Font", 1.0, 512, 600, 60, false},
      {"LABEL_BECOMEFAN", "PD_Font", 1.0, 512, 600, 30, false},
  };
  return r;
}

TEST(GeneratedData, EveryLabelIsThereInItsFontAndFitsItsPlace) {
  std::string error;
  auto labels = LoadLabels(error);
  ASSERT_EQ(error, "");
  const std::vector<std::string> keys = {"LABEL_CONTROLS",
                                         "LABEL_CONTROLS_MOVELEFT",
                                         "LABEL_CONTROLS_MOVERIGHT",
                                         "LABEL_CONTROLS_JUMP",
                                         "LABEL_CONTROLS_BUMBREAK",
                                         "LABEL_CONTROLS_KICK",
                                         "LABEL_CONTROLS_FIRE",
                                         "LABEL_TUTORIAL1",
                                         "LABEL_TUTORIAL2A",
                                         "LABEL_TUTORIAL2B",
                                         "LABEL_TUTORIAL3",
                                         "LABEL_TUTORIAL4",
                                         "LABEL_TUTORIAL5",
                                         "LABEL_TUTORIAL6",
                                         "LABEL_TUTORIAL7",
                                         "LABEL_TUTORIAL8",
                                         "LABEL_TUTORIAL25",
                                         "LABEL_TUTORIAL41",
                                         "LABEL_NOTIF_PRESSFIRE",
                                         "LABEL_MOREGAMES",
                                         "LABEL_DOBSVIDEO",
                                         "LABEL_NOTIF_COMMUNITY",
                                         "LABEL_FINDOUTMORE",
                                         "LABEL_BECOMEFAN",
                                         "LABEL_EXPERTDOBBER",
                                         "LABEL_ENDGAME",
                                         "LABEL_NOTIF_LEVEL",
                                         "LABEL_NOTIF_GETREADY",
                                         "LABEL_NOTIF_YOUWIN",
                                         "LABEL_NOTIF_GAMEOVER",
                                         "LABEL_NOTIF_HURRY",
                                         "LABEL_CONGRATS",
                                         "LABEL_HIGHSCORE",
                                         "LABEL_LOCAL_HIGHSCORE",
                                         "LABEL_NOHISCORE",
                                         "LABEL_TYPE_NAME",
                                         "LABEL_OK",
                                         "LABEL_UPLOADING_SCORE",
                                         "LABEL_UPLOAD_SUCCESSFUL",
                                         "LABEL_UPLOAD_FAILED",
                                         "LABEL_LOGIN",
                                         "LABEL_USERNAME",
                                         "LABEL_PASSWORD",
                                         "LABEL_REGISTER",
                                         "LABEL_SERVER_UNAVAILABLE",
                                         "LABEL_LOGIN_FAILED",
                                         "LABEL_NOTIF_PLAY",
                                         "LABEL_NOTIF_OPTIONS",
                                         "LABEL_CREDITS",
                                         "LABEL_MUSIC",
                                         "LABEL_ON",
                                         "LABEL_OFF",
                                         "LABEL_SOUNDFX",
                                         "LABEL_HELPERS",
                                         "LABEL_NOTIF_CHOOSEDOB",
                                         "LABEL_NOTIF_SELECTLEVEL"};
  ASSERT_EQ(keys.size(), 56u);
  for (const auto& k : keys) {
    ASSERT_TRUE(labels.count(k)) << k;
    EXPECT_FALSE(labels[k].empty()) << k;
  }
  EXPECT_LE(labels["LABEL_NOTIF_LEVEL"].size() + 3, 31u);  // "%s %d" into at most 31 characters

  std::map<std::string, Ostrel::FontGlyphTable> fonts;
  for (const char* f : {"PD_Font", "PD_Heading_Font"})
    fonts[f] = Ostrel::LoadFontGlyphs(W(kData / "fonts" / (std::string(f) + ".dat")));
  int pictureHeight = 0;
  for (const auto& s : Sheets().at("PD_TUT_GRAPHICS").sprites)
    pictureHeight = std::max(pictureHeight, s.height);

  for (const auto& rule : LabelRules(pictureHeight)) {
    SCOPED_TRACE(rule.key + " in " + rule.font + " at " + std::to_string(rule.scale));
    std::wstring text = Ostrel::ToWide(labels[rule.key] + rule.suffix);
    ASSERT_FALSE(text.empty()) << "not UTF-8";
    const auto& font = fonts[rule.font];
    for (wchar_t c : text) {
      if (c == L'\n') continue;
      ASSERT_LE(static_cast<unsigned>(c), 0xFFu) << "character beyond the font's range";
      EXPECT_GT(font[c].width, 0) << "the font lacks '" << static_cast<char>(c) << "'";
    }
    if (rule.letters) {
      EXPECT_EQ(text.find_first_of(L"&\n"), std::wstring::npos) << "letter-by-letter captions take no codes";
    }
    TextBox box = Layout(font, text, rule.wrap);
    if (rule.wrap < 0) {
      EXPECT_EQ(box.lineWidths.size(), 1u) << "must stay on one line";
    }
    if (rule.maxWidth > 0) {
      EXPECT_LE(box.Width() * rule.scale, rule.maxWidth);
    }
    if (rule.maxHeight > 0) {
      EXPECT_LE(box.Height() * rule.scale, rule.maxHeight) << box.lineWidths.size() << " lines";
    }
  }
}

// The keys a particle definition may set, with their types (0 number, 1 string, 2 boolean).
const std::map<std::string, int> kParticleKeys = {{"Texture", 1},
                                                  {"SpriteId", 1},
                                                  {"Frame", 0},
                                                  {"Width", 0},
                                                  {"Height", 0},
                                                  {"MaxParticles", 0},
                                                  {"GenerationRate", 0},
                                                  {"GenerationFrequency", 0},
                                                  {"LifeSpan", 0},
                                                  {"PositionX", 0},
                                                  {"PositionY", 0},
                                                  {"PositionZ", 0},
                                                  {"VelocityX", 0},
                                                  {"VelocityY", 0},
                                                  {"VelocityZ", 0},
                                                  {"MinSpreadX", 0},
                                                  {"MinSpreadY", 0},
                                                  {"MinSpreadZ", 0},
                                                  {"MaxSpreadX", 0},
                                                  {"MaxSpreadY", 0},
                                                  {"MaxSpreadZ", 0},
                                                  {"MinDeviationX", 0},
                                                  {"MinDeviationY", 0},
                                                  {"MinDeviationZ", 0},
                                                  {"MaxDeviationX", 0},
                                                  {"MaxDeviationY", 0},
                                                  {"MaxDeviationZ", 0},
                                                  {"AccelerationX", 0},
                                                  {"AccelerationY", 0},
                                                  {"AccelerationZ", 0},
                                                  {"ColorHex", 1},
                                                  {"Looping", 2},
                                                  {"Effects", 1},
                                                  {"RandomColorEffectParams", 1},
                                                  {"ResizeEffectParams", 1},
                                                  {"RotateEffectParams", 1}};

bool IsHexColour(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(c); });
}

std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string piece;
  while (std::getline(in, piece, ',')) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}

TEST(GeneratedData, ParticleDefinitionsAreWellFormed) {
  for (const auto& name : kParticles) {
    SCOPED_TRACE(name);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    ASSERT_EQ(luaL_dofile(L, (kData / "particles" / (name + ".prt")).c_str()), 0) << lua_tostring(L, -1);
    lua_getglobal(L, name.c_str());
    ASSERT_TRUE(lua_istable(L, -1)) << "the chunk must set the global table " << name;
    std::map<std::string, std::string> text;
    std::map<std::string, double> num;
    bool looping = true;
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      ASSERT_EQ(lua_type(L, -2), LUA_TSTRING);
      std::string key = lua_tostring(L, -2);
      auto known = kParticleKeys.find(key);
      EXPECT_NE(known, kParticleKeys.end()) << "unknown key " << key << " (it would be ignored)";
      if (known != kParticleKeys.end()) {
        if (known->second == 0) {
          EXPECT_EQ(lua_type(L, -1), LUA_TNUMBER) << key;
          num[key] = lua_tonumber(L, -1);
        } else if (known->second == 1) {
          EXPECT_EQ(lua_type(L, -1), LUA_TSTRING) << key;
          text[key] = lua_tostring(L, -1);
        } else {
          EXPECT_EQ(lua_type(L, -1), LUA_TBOOLEAN) << key;
          looping = lua_toboolean(L, -1);
        }
      }
      lua_pop(L, 1);
    }
    lua_close(L);

    EXPECT_TRUE(looping);
    ASSERT_TRUE(text.count("Texture"));
    const auto& sheets = Sheets();
    ASSERT_TRUE(sheets.count(text["Texture"])) << "no texture " << text["Texture"];
    if (text.count("SpriteId")) {
      const Ostrel::SpriteDef* s = sheets.at(text["Texture"]).Find(text["SpriteId"]);
      ASSERT_NE(s, nullptr) << "no sprite " << text["SpriteId"];
      int frame = static_cast<int>(num.count("Frame") ? num["Frame"] : 0);
      EXPECT_LE(s->x + s->width * (frame + 1), sheets.at(text["Texture"]).image.width);
    }
    if (text.count("ColorHex")) {
      EXPECT_TRUE(IsHexColour(text["ColorHex"])) << text["ColorHex"];
    }
    std::set<std::string> effects;
    for (const auto& e : SplitComma(text["Effects"])) {
      EXPECT_TRUE(e == "RandomColor" || e == "Resize" || e == "Rotate") << e;
      effects.insert(e);
    }
    if (effects.count("RandomColor")) {
      auto colours = SplitComma(text["RandomColorEffectParams"]);
      EXPECT_FALSE(colours.empty());
      for (const auto& c : colours) EXPECT_TRUE(IsHexColour(c)) << c;
    }
    for (const char* e : {"Resize", "Rotate"}) {
      if (effects.count(e)) {
        EXPECT_EQ(SplitComma(text[std::string(e) + "EffectParams"]).size(), 3u) << e;
      }
    }
    double rate = num.count("GenerationRate") ? num["GenerationRate"] : 1;
    double maxParticles = num.count("MaxParticles") ? num["MaxParticles"] : 10;
    EXPECT_GE(maxParticles, rate);
    EXPECT_GT(num.count("LifeSpan") ? num["LifeSpan"] : 500, 0);
    double zMin = num["MinSpreadZ"], zMax = num["MaxSpreadZ"];
    if (name == "menu_steam") {
      EXPECT_GT(num["VelocityY"], 0) << "the emitter sits below the screen";
      EXPECT_LE(zMax, 0);
    }
    if (name == "pipe_smoke") {
      EXPECT_GT(rate, 1) << "one Emit must make a puff";
      EXPECT_GE(zMin, 0);
      EXPECT_LE(zMax, 2);
    }
    if (name == "fart" || name == "star" || name == "reincarnation_sparks") {
      EXPECT_GE(zMin, 0);
      EXPECT_LE(zMax, 0.25);
    }
    if (name == "reincarnation_sparks") {
      EXPECT_FALSE(effects.count("RandomColor")) << "it takes the character's colour";
    }
  }
}

TEST(GeneratedData, SoundsAreMonoPcmAudibleUnclippedAndLoopSeamlessly) {
  for (const auto& name : kSounds) {
    SCOPED_TRACE(name);
    fs::path path = kData / "audio" / (name + ".wav");
    Ostrel::WAVFileInfo info;
    ASSERT_EQ(Ostrel::ParseWAVFile(W(path), &info), Ostrel::WAVResult::Ok);
    EXPECT_EQ(info.kind, Ostrel::WAVFileInfo::kPCM);
    EXPECT_EQ(info.format.channels, 1);
    EXPECT_EQ(info.format.bitsPerSample, 16);
    EXPECT_EQ(info.GetALFormat(), 0x1101);  // AL_FORMAT_MONO16
    Ostrel::SoundData data;
    ASSERT_TRUE(Ostrel::WAVLoader().Load(W(path), data));
    ASSERT_GT(data.dataSize, 0);
    const int16_t* s = reinterpret_cast<const int16_t*>(data.data.get());
    const size_t n = data.dataSize / 2;
    double seconds = static_cast<double>(n) / data.frequency;
    EXPECT_GE(seconds, 0.05);
    EXPECT_LE(seconds, 3.0);
    double peak = 0, sum = 0, biggestStep = 0;
    for (size_t i = 0; i < n; ++i) {
      peak = std::max(peak, std::fabs(s[i] / 32768.0));
      sum += (s[i] / 32768.0) * (s[i] / 32768.0);
      if (i > 0) biggestStep = std::max(biggestStep, std::fabs((s[i] - s[i - 1]) / 32768.0));
    }
    double rms = std::sqrt(sum / n);
    EXPECT_GT(rms, 0.02) << "too quiet";
    EXPECT_LT(peak, 0.98) << "clipped";
    EXPECT_LT(rms, 0.3) << "too loud";
    double seam = std::fabs((s[0] - s[n - 1]) / 32768.0);
    if (kLoopingSounds.count(name)) {
      EXPECT_LE(seam, biggestStep + 1e-4) << "the loop clicks where it starts again";
    } else {
      EXPECT_LT(std::fabs(s[n - 1] / 32768.0), 0.01) << "does not end in silence";
    }
  }
}

TEST(GeneratedData, MusicIsStereoVorbisThatLoopsAtEvenLoudness) {
  std::vector<double> loudness;
  for (const auto& name : kMusic) {
    SCOPED_TRACE(name);
    OggVorbis_File vf;
    ASSERT_EQ(ov_fopen((kData / (name + ".ogg")).c_str(), &vf), 0);
    vorbis_info* vi = ov_info(&vf, -1);
    EXPECT_EQ(vi->channels, 2);
    EXPECT_EQ(vi->rate, 44100);
    double seconds = ov_time_total(&vf, -1);
    EXPECT_GE(seconds, 8.0);
    EXPECT_LE(seconds, 120.0);
    std::vector<int16_t> pcm;
    char buf[8192];
    int section = 0;
    long got;
    while ((got = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section)) > 0) {
      const int16_t* p = reinterpret_cast<const int16_t*>(buf);
      pcm.insert(pcm.end(), p, p + got / 2);
    }
    ov_clear(&vf);
    ASSERT_GT(pcm.size(), 4u);
    double sum = 0, peak = 0, biggestStep = 0;
    for (size_t i = 0; i < pcm.size(); ++i) {
      double v = pcm[i] / 32768.0;
      sum += v * v;
      peak = std::max(peak, std::fabs(v));
      if (i >= 2) biggestStep = std::max(biggestStep, std::fabs((pcm[i] - pcm[i - 2]) / 32768.0));
    }
    double rms = std::sqrt(sum / pcm.size());
    EXPECT_GT(rms, 0.05);
    EXPECT_LT(peak, 0.99);
    loudness.push_back(rms);
    // The last frame runs on into the first.
    for (int c = 0; c < 2; ++c) {
      double seam = std::fabs((pcm[c] - pcm[pcm.size() - 2 + c]) / 32768.0);
      EXPECT_LE(seam, biggestStep + 0.01) << "channel " << c;
    }
  }
  auto [lo, hi] = std::minmax_element(loudness.begin(), loudness.end());
  EXPECT_LE(*hi / *lo, 1.5) << "the songs differ too much in loudness";
}

TEST(GeneratedData, RegeneratingGivesTheSameBytesAndLeavesPlayerFilesAlone) {
  const fs::path generator = fs::path(PD_BINARY_DIR) / "assets" / "pd_assetgen";
  ASSERT_TRUE(fs::exists(generator));
  const fs::path out = fs::temp_directory_path() / ("pd_assetgen_test_" + std::to_string(::getpid()));
  fs::remove_all(out);
  fs::create_directories(out);
  {
    std::ofstream(out / "profile.cfg") << "player data";
    std::ofstream(out / "HISCORES.BIN") << "high scores";
  }
  for (const char* only : {"PD_BLOCKS", "win", "PD_Font"}) {
    std::string cmd = generator.string() + " --sources " + (fs::path(PD_SOURCE_DIR) / "assets").string() +
                      " --out " + out.string() + " --only " + only + " > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  std::vector<fs::path> made;
  for (const auto& e : fs::recursive_directory_iterator(out)) {
    if (e.is_regular_file()) made.push_back(fs::relative(e.path(), out));
  }
  EXPECT_GE(made.size(), 9u);
  for (const auto& rel : made) {
    if (rel == "profile.cfg" || rel == "HISCORES.BIN") continue;
    EXPECT_EQ(ReadBytes(out / rel), ReadBytes(kData / rel)) << rel << " differs between two runs";
  }
  std::ifstream profile(out / "profile.cfg"), scores(out / "HISCORES.BIN");
  std::string p, h;
  std::getline(profile, p);
  std::getline(scores, h);
  EXPECT_EQ(p, "player data");
  EXPECT_EQ(h, "high scores");
  fs::remove_all(out);
}

TEST(GeneratedData, DataFolderStaysUnderSixtyMegabytes) {
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(kData)) {
    if (e.is_regular_file()) {
      total += e.file_size();
      EXPECT_NE(e.path().extension(), ".tmp") << "left-over " << e.path();
    }
  }
  EXPECT_LT(total, 60u * 1024 * 1024);
}

}  // namespace
