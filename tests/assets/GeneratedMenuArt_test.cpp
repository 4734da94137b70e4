// The menus' generated art: frame sizes and counts the screens rely on, the clear openings
// through which children drawn behind show, the light level display, and the conveyor's seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/assets/GeneratedData.h"

namespace {

using namespace GeneratedFiles;

const Sheet& Get(const std::string& name) {
  static const Sheet none;
  auto it = Sheets().find(name);
  EXPECT_NE(it, Sheets().end()) << name;
  return it == Sheets().end() ? none : it->second;
}

const Ostrel::SpriteDef& Sprite(const std::string& sheet, const std::string& id) {
  static const Ostrel::SpriteDef none;
  const Ostrel::SpriteDef* s = Get(sheet).Find(id);
  EXPECT_NE(s, nullptr) << sheet << " " << id;
  return s ? *s : none;
}

// Alpha of texel (x, y) of frame f, counted from the frame's top-left corner.
int FrameAlpha(const std::string& sheet, const Ostrel::SpriteDef& s, int f, int x, int y) {
  return Get(sheet).Texel(s.x + f * (s.width + s.spacing) + x, s.y + y)[3];
}

// Opaque texels of a whole texture's row y.
int OpaqueInRow(const Sheet& sheet, int y) {
  int n = 0;
  for (int x = 0; x < sheet.Image().width; ++x) n += sheet.Texel(x, y)[3] > 128;
  return n;
}

TEST(GeneratedMenuArt, SheetsHaveTheFramesTheScreensPlay) {
  // The furnace door opens on hover (played once) and closes on leave (ping-pong once).
  const auto& furnace = Sprite("PD_OP_C_Furnace", "ID_FURNACE");
  EXPECT_EQ(furnace.width, furnace.height);
  EXPECT_GE(furnace.width, 196);
  EXPECT_GE(furnace.frameCount, 2);
  EXPECT_EQ(N(furnace.next), "ID_FURNACE");
  // The glow sits inside the smaller furnaces.
  const auto& flare = Sprite("PD_OP_C_Lensflare", "ID_O_LENSFLARE");
  EXPECT_LE(flare.width, 204);
  EXPECT_LE(flare.height, 204);
  for (const auto& id : kMenuIcons) {
    const auto& icon = Sprite("PD_OP_S_ICONS", id);
    EXPECT_EQ(icon.width, icon.height) << id;
    EXPECT_GE(icon.width, 120) << id << " is shown up to 128 wide";
  }
  const auto& cogs = Sprite("PD_OP_S_LOGO_COGS", "ID_LOGO_COGS");
  EXPECT_EQ(cogs.width, 178);
  EXPECT_EQ(cogs.height, 128);
  EXPECT_GE(cogs.frameCount, 2);
  // The second mascot starts at frame 1; both are shown 128x128.
  const auto& zep = Sprite("ZEP", "ID_ZEP");
  EXPECT_GE(zep.frameCount, 2);
  EXPECT_EQ(zep.width, zep.height);
  for (const auto* loop : {&flare, &cogs, &zep}) {
    EXPECT_GE(loop->frameCount, 2) << N(loop->name);
    EXPECT_EQ(loop->next, loop->name);
  }
  // The option switches and links sit on a cog panel at a 110 pitch.
  for (const auto& s : Get("PD_Option_Buttons").sprites) EXPECT_LE(s.height, 110) << N(s.name);
  // The "off" overlay lies on its switch: the middle, where the switch's picture is, stays
  // mostly clear so that the switch shows under it.
  const auto& off = Sprite("PD_Option_Buttons", "ID_ON/OFF");
  int middle = 0, clear = 0;
  for (int y = 0; y < off.height; ++y) {
    for (int x = 0; x < off.width; ++x) {
      if (std::hypot(x + 0.5 - off.width / 2.0, y + 0.5 - off.height / 2.0) > off.width * 0.3) continue;
      ++middle;
      clear += FrameAlpha("PD_Option_Buttons", off, 0, x, y) == 0;
    }
  }
  EXPECT_GT(clear, middle / 2);
}

TEST(GeneratedMenuArt, FurnacePortholeShowsWhatIsBehindIt) {
  const auto& s = Sprite("PD_OP_C_Furnace", "ID_FURNACE");
  ASSERT_GE(s.frameCount, 2);
  // Icons are drawn behind the furnace at half its size: open, that whole disc is clear; closed,
  // the grate crosses it but leaves most of it clear.
  const double c = s.width / 2.0, r = s.width * 0.25;
  int inDisc = 0, clearOpen = 0, clearClosed = 0;
  for (int y = 0; y < s.height; ++y) {
    for (int x = 0; x < s.width; ++x) {
      if (std::hypot(x + 0.5 - c, y + 0.5 - c) > r) continue;
      ++inDisc;
      clearOpen += FrameAlpha("PD_OP_C_Furnace", s, s.frameCount - 1, x, y) == 0;
      clearClosed += FrameAlpha("PD_OP_C_Furnace", s, 0, x, y) == 0;
    }
  }
  EXPECT_EQ(clearOpen, inDisc) << "the open porthole is not clear";
  EXPECT_LT(clearClosed, inDisc) << "the closed grate is missing";
  EXPECT_GT(clearClosed, inDisc / 2);
  // The stove round the porthole is solid.
  EXPECT_EQ(FrameAlpha("PD_OP_C_Furnace", s, 0, s.width / 8, s.height / 2), 255);
  EXPECT_EQ(FrameAlpha("PD_OP_C_Furnace", s, 0, s.width / 2, s.height * 9 / 10), 255);
}

TEST(GeneratedMenuArt, WholeTexturesHaveTheShapesTheScreensNeed) {
  const auto& logo = Get("PD_OP_S_LOGO").Image();
  EXPECT_EQ(logo.width, 2 * logo.height) << "shown 512x256";
  const auto& splash = Get("ZEPT").Image();
  EXPECT_EQ(splash.width * 9, splash.height * 16) << "shown 1600x900";
  const auto& bubble = Get("ZEPT_SpeachBubble").Image();
  EXPECT_EQ(bubble.width, bubble.height) << "shown 128x128";
  const auto& lock = Get("PD_OP_L_LOCK").Image();
  EXPECT_EQ(lock.width, lock.height) << "shown 100x100";
  EXPECT_GE(lock.width, 100);
  // Pipes reach past the screen edge in every layout.
  const auto& pipe = Get("PD_OP_C_PIPE").Image();
  EXPECT_GE(pipe.height, 250);
  EXPECT_GT(pipe.height, pipe.width);
  // The mouth faces down: the pipe end is widest near its bottom, narrow at its collar.
  const Sheet& end = Get("PD_OP_C_PIPE_END");
  const int h = end.Image().height;
  EXPECT_GT(OpaqueInRow(end, h * 4 / 5), OpaqueInRow(end, h / 5) + end.Image().width / 8);
  // The beam is long and thin (it lies across the furnace rows).
  const auto& arm = Get("PD_OP_C_FurnaceArm").Image();
  EXPECT_GT(arm.width, 4 * arm.height);
  EXPECT_GE(arm.width, 512);
  // The two link badges stand side by side 133 apart.
  for (const char* badge : {"facebook", "twitter"}) EXPECT_LE(Get(badge).Image().width, 130) << badge;
}

TEST(GeneratedMenuArt, LevelDisplayShowsTheThumbnailThroughALightFrame) {
  const Sheet& display = Get("PD_OP_L_DISPLAY");
  const int w = display.Image().width, h = display.Image().height;
  EXPECT_LE(w, 256);
  EXPECT_LE(h, 194);
  // The 190x143 thumbnail is centred 33 above the frame's centre, behind the frame: every
  // texel it touches is clear.
  const double cx = w / 2.0, cy = h / 2.0 - 33;
  const int x0 = static_cast<int>(std::floor(cx - 95)), x1 = static_cast<int>(std::ceil(cx + 95));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - 71.5))),
            y1 = std::min(h, static_cast<int>(std::ceil(cy + 71.5)));
  int covered = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) covered += display.Texel(x, y)[3] != 0;
  }
  EXPECT_EQ(covered, 0) << "texels of the frame cover the thumbnail";
  // The frame itself is there, left, right and below the opening.
  EXPECT_EQ(display.Texel(x0 - 8, static_cast<int>(cy))[3], 255);
  EXPECT_EQ(display.Texel(x1 + 7, static_cast<int>(cy))[3], 255);
  EXPECT_EQ(display.Texel(w / 2 - 80, y1 + 8)[3], 255);
  // It is tinted yellow on hover, so its light parts are grey.
  int light = 0, coloured = 0;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      auto t = display.Texel(x, y);
      if (t[3] < 255 || std::max({t[0], t[1], t[2]}) < 96) continue;
      ++light;
      if (std::max({t[0], t[1], t[2]}) - std::min({t[0], t[1], t[2]}) > 12) ++coloured;
    }
  }
  EXPECT_GT(light, w * h / 4);
  EXPECT_EQ(coloured, 0);
}

// Difference between columns a and b (premultiplied, summed over the rows).
double ColumnDifference(const Sheet& s, int a, int b) {
  double d = 0;
  for (int y = 0; y < s.Image().height; ++y) {
    auto p = s.Texel(a, y), q = s.Texel(b, y);
    for (int c = 0; c < 3; ++c) d += std::abs(p[c] * p[3] - q[c] * q[3]) / 255.0;
    d += std::abs(p[3] - q[3]);
  }
  return d;
}

TEST(GeneratedMenuArt, ConveyorRepeatsAlongItsLengthWithoutASeam) {
  const Sheet& belt = Get("PD_OP_C_CONVEYOR");
  const int w = belt.Image().width;
  ASSERT_EQ(w, 1024);
  // Across the wrap (last column, then the first) the belt changes no more than it does at a
  // typical step inside.
  std::vector<double> steps;
  for (int x = 0; x + 1 < w; ++x) steps.push_back(ColumnDifference(belt, x, x + 1));
  std::sort(steps.begin(), steps.end());
  EXPECT_LE(ColumnDifference(belt, w - 1, 0), steps[steps.size() * 9 / 10] + 1e-9);
  // And the few columns round the wrap are found again inside the texture, as they would be
  // in the middle of a seamless repeat.
  double best = 1e18;
  for (int x = 2; x + 2 < w - 2; ++x) {
    double d = 0;
    for (int k = -2; k < 2; ++k) d += ColumnDifference(belt, (w + k) % w, x + k);
    best = std::min(best, d);
  }
  EXPECT_LE(best, 4.0 * belt.Image().height) << "the wrap shows a seam";
}

}  // namespace
