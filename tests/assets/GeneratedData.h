/*
 * Holds the expected names of the generated assets and loads the files for checking. Sheets scans
 * the textures folder once, pairs each .tga with the .sdt of the same name, and keeps the map
 * until exit. A Sheet loads its pixels when Image or Texel first needs them, and
 * SheetsWithTextures fills those caches in parallel and returns the same map. Because the
 * variables and functions are inline, all test files linked into one program share one copy of
 * this state. The lazy load takes no lock, so two threads must not ask for the same unread texture
 * at once.
 */
#pragma once

// Shared by the tests that read back the files the asset generator wrote into the data folder
// (PD_DATA_DIR) through the engine's own readers: what the game asks for, and the sheets.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/ImageData.h"
#include "engine/core/SpriteDef.h"
#include "engine/resources/FontGlyphReader.h"
#include "engine/resources/SpriteDefinitionReader.h"
#include "engine/resources/TgaReader.h"
#include "engine/util/StringUtil.h"

namespace GeneratedFiles {

namespace fs = std::filesystem;

// PD_DATA_DIR must be defined as a path string, and identically, in every source file that
// includes this header, since they share this one variable.
inline const fs::path kData = PD_DATA_DIR;

// The engine's readers take wide paths, while the lists here are narrow: W converts on the way in,
// and N converts sprite names back for comparison.
inline std::wstring W(const fs::path& p) { return Ostrel::ToWide(p.string()); }
inline std::string N(const std::wstring& s) { return Ostrel::ToNarrow(s); }

// ---------------------------------------------------------------------------------------------
// What the game asks for.

inline const std::vector<std::string> kCharacterAnims = {
    "ID_IDLE",  "ID_IDLE_RIGHT",       "ID_RUN_RIGHT", "ID_BUMBREAK", "ID_KICK_RIGHT",
    "ID_BLINK", "ID_IDLE_RIGHT_BLINK", "ID_SMILE",     "ID_SAD"};
// Each of these sheets is expected to hold the whole of kCharacterAnims; ExpectedSheets adds them
// in a loop.
inline const std::vector<std::string> kCharacterSheets = {
    "PD_C_PLONK_ANIMATED", "PD_C_ONKIE_ANIMATED", "PD_C_KETY_ANIMATED", "PD_C_DOB_ANIMATED",
    "PD_C_DAB_ANIMATED",   "PD_C_TUMO_ANIMATED",  "PD_C_ROKA_ANIMATED", "PD_C_WIX_ANIMATED"};

inline const std::vector<std::string> kMenuIcons = {"ID_BACK_ICON",    "ID_REWIND_ICON", "ID_FORWARD_ICON",
                                                    "ID_OPTIONS_ICON", "ID_PLAY_ICON",   "ID_INFO_ICON",
                                                    "ID_HISCORE_ICON"};

// Maps a texture's file name without its extension, the same key Sheets uses, to the sprite ids
// expected in it. The map is built anew and returned by value on each call, so keep it in a
// variable before taking references into it.
inline std::map<std::string, std::vector<std::string>> ExpectedSheets() {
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
      {"PD_OP_C_Furnace", {"ID_FURNACE"}},
      {"PD_OP_C_Lensflare", {"ID_O_LENSFLARE"}},
      {"PD_OP_S_ICONS", kMenuIcons},
      {"PD_OP_S_LOGO_COGS", {"ID_LOGO_COGS"}},
      {"ZEP", {"ID_ZEP"}},
      {"PD_Option_Buttons",
       {"ID_SOUNDFX", "ID_MUSIC", "ID_HELP", "ID_ON/OFF", "ID_FACEBOOK", "ID_DOBS", "ID_ZANDOR",
        "ID_CREDITS"}},
  };
  // Adds 8 sheets with the same 9 animations, which makes 72 expected sprites on top of those
  // listed above.
  for (const auto& c : kCharacterSheets) s[c] = kCharacterAnims;
  return s;
}

// File names without folder or extension; Glyphs adds both.
inline const std::vector<std::string> kFonts = {"PD_Font", "PD_Heading_Font"};

// Each name stands for audio/<name>.wav in the data folder. A sound added here is picked up by the
// audio test, which requires it to end in silence unless it is also listed there as looping.
inline const std::vector<std::string> kSounds = {"block_bounce",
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

// These are .ogg files directly in the data folder. "win" and "lose" are also in kSounds, but
// there they mean separate .wav files.
inline const std::vector<std::string> kMusic = {"menus", "theme", "win", "lose"};

inline const std::vector<std::string> kParticles = {
    "menu_steam", "pipe_smoke", "fart", "kick", "scaffold", "star", "reincarnation_sparks"};

// ---------------------------------------------------------------------------------------------
// Reading back.

// A generated texture with its sprite list (empty for a whole texture or a font).
struct Sheet {
  // Image builds the texture's path from this name, so it must be set before the first read.
  std::string name;
  std::vector<Ostrel::SpriteDef> sprites;

  // Compares ids exactly and returns the first match, or null when there is none. The pointer
  // leads into sprites, so it holds only while the sheet lives and the list is unchanged; for
  // sheets from Sheets that is until exit.
  const Ostrel::SpriteDef* Find(const std::string& id) const {
    for (const auto& s : sprites) {
      if (N(s.name) == id) return &s;
    }
    return nullptr;
  }
  // The texture, read on first use: most tests look at a few textures only.
  const Ostrel::ImageData& Image() const {
    // The optional tells "not read yet" from a loaded texture, so the file is read once per sheet.
    // The reference stays valid as long as the sheet does.
    if (!image_) image_ = Ostrel::LoadTGA(W(kData / "textures" / (name + ".tga")));
    return *image_;
  }
  // Straight RGBA of a texel, y counted from the top (the reader delivers the bottom row first).
  std::array<uint8_t, 4> Texel(int x, int y) const {
    const Ostrel::ImageData& image = Image();
    // Each texel takes four bytes. In a 32 x 64 texture, x = 5 and y = 0 select stored row 63, so
    // the offset is (63 * 32 + 5) * 4 = 8084. The caller must keep x and y inside the texture.
    // Widening to size_t first keeps the product from overflowing an int.
    const uint8_t* p = image.pixels.get() + (static_cast<size_t>(image.height - 1 - y) * image.width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
  }

 private:
  // Mutable because the sheets are handed out as const, yet fill in their texture later.
  mutable std::optional<Ostrel::ImageData> image_;
};

// Every generated texture by name with its .sdt, read once; the textures themselves are read
// when first asked for.
inline const std::map<std::string, Sheet>& Sheets() {
  // A local static is initialised once, even if several threads arrive together, so the folder is
  // scanned only on the first call. Files written after that are not noticed.
  static const std::map<std::string, Sheet> sheets = [] {
    std::map<std::string, Sheet> m;
    // Without the folder the map stays empty; the directory iterator would throw instead.
    if (!fs::is_directory(kData / "textures")) return m;
    for (const auto& e : fs::directory_iterator(kData / "textures")) {
      if (e.path().extension() != ".tga") continue;
      std::string name = e.path().stem().string();
      Sheet s;
      s.name = name;
      fs::path sdt = kData / "sprites" / (name + ".sdt");
      // A texture without a .sdt keeps an empty sprite list and is still entered in the map.
      if (fs::exists(sdt)) s.sprites = Ostrel::LoadSpriteDefinitions(W(sdt));
      m.emplace(name, std::move(s));
    }
    return m;
  }();
  return sheets;
}

// The same, with every texture read (on several threads at once): for the tests that look at
// all of them.
inline const std::map<std::string, Sheet>& SheetsWithTextures() {
  const auto& sheets = Sheets();
  std::vector<const Sheet*> all;
  // The pointers stay good because the map is never changed after it is built.
  for (const auto& [name, sheet] : sheets) all.push_back(&sheet);
  std::atomic<size_t> next{0};
  std::vector<std::thread> readers;
  // hardware_concurrency may return 0 when the number is unknown; the clamp then still gives one
  // reader. A machine with 16 threads gets 8.
  for (unsigned i = 0; i < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++i) {
    readers.emplace_back([&] {
      // The shared counter hands out each index once, so no two readers touch the same sheet and
      // Image needs no lock. With three sheets and two readers, the first two draws are 0 and 1,
      // whoever finishes first draws 2, and the draws of 3 and 4 end both loops.
      for (size_t k = next++; k < all.size(); k = next++) all[k]->Image();
    });
  }
  // The readers use local variables of this function, so they must finish before it returns.
  // Joining also makes the loaded textures visible to the caller.
  for (auto& r : readers) r.join();
  return sheets;
}

// Nothing is cached here: each call reads the file again.
inline Ostrel::FontGlyphTable Glyphs(const std::string& font) {
  return Ostrel::LoadFontGlyphs(W(kData / "fonts" / (font + ".dat")));
}

// The first `limit` bytes of a file (all of it by default).
inline std::vector<uint8_t> ReadBytes(const fs::path& p, size_t limit = SIZE_MAX) {
  std::ifstream in(p, std::ios::binary);
  std::error_code ec;
  // With a limit of 18, a file of 100 bytes gives 18 and one of 10 bytes gives 10. The error code
  // form does not throw for a missing file; the next line then makes the result empty.
  size_t size = std::min<size_t>(limit, fs::file_size(p, ec));
  std::vector<uint8_t> bytes(ec ? 0 : size);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

}  // namespace GeneratedFiles
