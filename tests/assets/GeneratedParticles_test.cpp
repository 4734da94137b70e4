// The particle definitions: Lua tables with known keys of the right types, naming textures and
// sprites that exist, with the settings each emitter relies on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <lua.hpp>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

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

// Exactly eight hex digits in either case, with no prefix: "ff8000ff" passes, while the empty
// string and the six-digit "ff8000" fail on length alone.
bool IsHexColour(const std::string& s) {
  return s.size() == 8 && std::all_of(s.begin(), s.end(), [](char c) { return std::isxdigit(c); });
}

// Cuts at commas and drops empty pieces, so "a,,b" gives two pieces and an empty string none.
// Spaces are kept: "Resize, Rotate" yields " Rotate", which the effect check below does not
// accept.
std::vector<std::string> SplitComma(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream in(s);
  std::string piece;
  while (std::getline(in, piece, ',')) {
    if (!piece.empty()) out.push_back(piece);
  }
  return out;
}
// Each definition runs in a fresh Lua state, so a global set by one cannot satisfy the check for
// another. Its keys are copied by type into the maps, then checked against the sheets and the
// rules for its name. A failed ASSERT leaves the whole test, so later definitions go unchecked; a
// failed EXPECT lets the run go on.
TEST(GeneratedData, ParticleDefinitionsAreWellFormed) {
  for (const auto& name : kParticles) {
    SCOPED_TRACE(name);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    // On failure Lua leaves its error message on top of the stack, which is what the streamed text
    // prints.
    ASSERT_EQ(luaL_dofile(L, (kData / "particles" / (name + ".prt")).c_str()), 0) << lua_tostring(L, -1);
    lua_getglobal(L, name.c_str());
    ASSERT_TRUE(lua_istable(L, -1)) << "the chunk must set the global table " << name;
    std::map<std::string, std::string> text;
    std::map<std::string, double> num;
    bool looping = true;
    // lua_next takes the previous key from the stack, and nil starts the walk. Inside the loop the
    // key is at -2 and the value at -1.
    lua_pushnil(L);
    while (lua_next(L, -2) != 0) {
      // The type is checked before lua_tostring, because that call turns a number key into a
      // string in place, which would confuse the next lua_next.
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
          // looping begins true, so a definition without this key passes the check after the loop;
          // only an explicit false fails it.
          looping = lua_toboolean(L, -1);
        }
      }
      // Only the value is popped: the next lua_next needs the key, and removes the last one itself
      // when the walk ends.
      lua_pop(L, 1);
    }
    // The maps hold copies of the strings and numbers, so the checks below can outlive the state.
    lua_close(L);

    EXPECT_TRUE(looping);
    ASSERT_TRUE(text.count("Texture"));
    const auto& sheets = Sheets();
    ASSERT_TRUE(sheets.count(text["Texture"])) << "no texture " << text["Texture"];
    if (text.count("SpriteId")) {
      const Ostrel::SpriteDef* s = sheets.at(text["Texture"]).Find(text["SpriteId"]);
      ASSERT_NE(s, nullptr) << "no sprite " << text["SpriteId"];
      int frame = static_cast<int>(num.count("Frame") ? num["Frame"] : 0);
      // Frames count from 0, so the right edge uses frame + 1: x 2, width 64 and frame 1 end at
      // 130, which the texture must reach.
      EXPECT_LE(s->x + s->width * (frame + 1), sheets.at(text["Texture"]).Image().width);
    }
    if (text.count("ColorHex")) {
      EXPECT_TRUE(IsHexColour(text["ColorHex"])) << text["ColorHex"];
    }
    std::set<std::string> effects;
    // Without an Effects key, operator[] yields an empty string, which splits into no effects, and
    // the parameter checks below are skipped.
    for (const auto& e : SplitComma(text["Effects"])) {
      EXPECT_TRUE(e == "RandomColor" || e == "Resize" || e == "Rotate") << e;
      effects.insert(e);
    }
    if (effects.count("RandomColor")) {
      auto colours = SplitComma(text["RandomColorEffectParams"]);
      EXPECT_FALSE(colours.empty());
      for (const auto& c : colours) EXPECT_TRUE(IsHexColour(c)) << c;
    }
    // The parameter key is built from the effect's name, as in "ResizeEffectParams". Just the
    // number of pieces is checked here, not that they are numbers.
    for (const char* e : {"Resize", "Rotate"}) {
      if (effects.count(e)) {
        EXPECT_EQ(SplitComma(text[std::string(e) + "EffectParams"]).size(), 3u) << e;
      }
    }
    // Absent keys are judged by fallback values: a rate of 12 without MaxParticles is compared
    // with 10 and fails.
    double rate = num.count("GenerationRate") ? num["GenerationRate"] : 1;
    double maxParticles = num.count("MaxParticles") ? num["MaxParticles"] : 10;
    EXPECT_GE(maxParticles, rate);
    EXPECT_GT(num.count("LifeSpan") ? num["LifeSpan"] : 500, 0);
    // operator[] gives 0 for an absent key, so a definition that sets no Z spread meets each of
    // the Z limits below.
    double zMin = num["MinSpreadZ"], zMax = num["MaxSpreadZ"];
    if (name == "menu_steam") {
      // An absent VelocityY reads as 0 and fails here, so this emitter has to set it.
      EXPECT_GT(num["VelocityY"], 0) << "the emitter sits below the screen";
      EXPECT_LE(zMax, 0);
    }
    if (name == "pipe_smoke") {
      // The fallback rate of 1 is not enough, so this definition has to set GenerationRate itself.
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

}  // namespace
