/*
 * Drives ResourceManager through its start-up reads and its getters for textures, sprites, fonts
 * and sounds, against files written to a scratch folder. The Load...Index calls read the pack
 * indexes into memory; a getter then tries the loose file if useLooseFiles is set, and for
 * textures, sprites and sounds falls back to the pack entry. Log lines are part of the contract
 * and are compared word for word, so captures are cleared or scoped after start-up. The manager is
 * a singleton and is destroyed after each test, which keeps indexes from carrying over.
 */
#include "engine/resources/ResourceManager.h"

#include <gtest/gtest.h>

#include "engine/util/StringUtil.h"
#include "support/AudioFixtures.h"
#include "support/ByteBuilder.h"
#include "support/ImageFixtures.h"
#include "support/LogCapture.h"
#include "support/ScratchDir.h"

using Ostrel::ResourceManager;
using Testing::ByteBuilder;
using Testing::DebugLine;
using Testing::ErrorLine;

namespace {

// A 1 x 1 uncompressed 24-bit TGA of the stored bytes B G R.
std::vector<uint8_t> Tga(uint8_t b, uint8_t g, uint8_t r) {
  // The bytes are stored as B G R and delivered as R G B, so Tga(1, 2, 3) is expected back as 3 2
  // 1.
  return Testing::TgaHeader(Testing::kTgaPlain, 1, 1, 24, 0).U8(b).U8(g).U8(r).Bytes();
}

// A texture pack holding one 1 x 1 24-bit texture of pixel R G B = 7 8 9 per name.
std::vector<uint8_t> TexturePack(const std::vector<std::string>& names) {
  ByteBuilder index;
  index.Text("OPAK").I32(static_cast<int32_t>(names.size()));
  size_t indexSize = 8;
  // Offsets count from the start of the pack, so the size of the whole index has to be known
  // before the first entry is written. An entry takes 4 bytes of name length, the name and five
  // 32-bit values. For PD_A alone that is 8 + 4 + 4 + 20 = 36, where its pixel starts; each
  // further pixel lies 3 bytes later.
  for (const auto& n : names) indexSize += 4 + n.size() + 20;
  for (size_t i = 0; i < names.size(); ++i)
    index.Name(names[i]).I32(1).I32(1).I32(24).I32(3).I32(static_cast<int32_t>(indexSize + 3 * i));
  // Pack pixels are already in R G B order. Using the same three values for each name makes 7 8 9
  // mean "came from the pack" in the tests.
  for (size_t i = 0; i < names.size(); ++i) index.U8(7).U8(8).U8(9);
  return index.Bytes();
}

// Mono 8-bit at 11025 Hz.
std::vector<uint8_t> Wav(const std::vector<uint8_t>& samples) {
  return Testing::PcmWav(1, 11025, 8, samples);
}

class ResourceManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { ResourceManager::DestroyInstance(); }
  // Changes the switch on the one shared instance; indexes that were already loaded stay.
  ResourceManager* Manager(bool loose) {
    ResourceManager* manager = ResourceManager::GetInstance();
    manager->useLooseFiles = loose;
    return manager;
  }
  // The kernel's start-up reads.
  static void LoadIndexes(ResourceManager* manager) {
    // The expected logs list their lines in this order.
    manager->LoadTextureIndex();
    manager->LoadSpriteIndex();
    manager->LoadFontIndex();
    manager->LoadAudioIndex();
  }
  Testing::ScratchDir dir_;
};

// Copies three bytes, which is enough for the 1 x 1 24-bit images used here and needs an image of
// at least that size. No pixels gives an empty vector, so an expected {} means that no image was
// found.
std::vector<uint8_t> Pixels(const Ostrel::ImageData& image) {
  if (!image.pixels) return {};
  return std::vector<uint8_t>(image.pixels.get(), image.pixels.get() + 3);
}

}  // namespace

TEST_F(ResourceManagerTest, ReadsTheFourIndexesWithTheirLogLines) {
  // Three entries but two names, hence "Found 2 textures." below.
  dir_.Write("data/TEXTURES.OPAK", TexturePack({"PD_A", "PD_B", "PD_A"}));
  ByteBuilder sprites;
  // A sheet without sprites; the log counts sheets, so it still reports 1.
  sprites.Text("OPAK").I32(1).Name("PD_Sheet").I32(0);
  dir_.Write("data/SPRITES.OPAK", sprites.Bytes());
  ByteBuilder fonts;
  // A wrong magic yields 0 fonts without an error line, unlike the audio pack below, which has the
  // right magic and is reported as corrupt.
  fonts.Text("NOPE").I32(1).Name("PD_Font").I32(1).I32(2).I32(3).I32(4);
  dir_.Write("data/FONTS.OPAK", fonts.Bytes());
  ByteBuilder audio;
  audio.Text("OPAK").I32(3).Name("a");  // cut short
  dir_.Write("data/AUDIO.OPAK", audio.Bytes());

  Testing::LogCapture log;
  // Standard output is captured to show that these failures go to the log alone.
  testing::internal::CaptureStdout();
  LoadIndexes(Manager(false));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  std::vector<std::string> expected = {
      DebugLine("Loading textures from binary resource..."),
      DebugLine("Found 2 textures."),
      DebugLine("Loading sprites from binary resource..."),
      DebugLine("Found 1 sprites."),
      DebugLine("Loading fonts from binary resource..."),
      DebugLine("Found 0 fonts."),
      DebugLine("Loading audio from binary resource..."),
      ErrorLine("Corrupt resource pack 'data/AUDIO.OPAK'."),
      DebugLine("Found 0 audio files."),
  };
  EXPECT_EQ(log.Lines(), expected);
}

TEST_F(ResourceManagerTest, MissingPacksAreReportedOnTheirChannels) {
  Testing::LogCapture log;
  testing::internal::CaptureStdout();
  LoadIndexes(Manager(false));
  // A missing texture pack is reported in the log, the other three on standard output. None of
  // them gets a "Found" line, so a missing pack can be told from an empty one.
  EXPECT_EQ(
      testing::internal::GetCapturedStdout(),
      "Failed to open binary sprites file!\nFailed to open binary fonts file!\nFailed to open binary audio "
      "file!\n");
  std::vector<std::string> expected = {
      DebugLine("Loading textures from binary resource..."),
      ErrorLine("Failed to open TEXTURES.OPAK!"),
      DebugLine("Loading sprites from binary resource..."),
      DebugLine("Loading fonts from binary resource..."),
      DebugLine("Loading audio from binary resource..."),
  };
  EXPECT_EQ(log.Lines(), expected);
}

TEST_F(ResourceManagerTest, TexturesComeFromLooseFilesFirstThenThePack) {
  // PD_Corrupt is in the pack as well, so that an unreadable loose file has something to fall back
  // to.
  dir_.Write("data/TEXTURES.OPAK", TexturePack({"PD_Both", "PD_Pack", "PD_Corrupt"}));
  dir_.Write("data/textures/PD_Both.tga", Tga(1, 2, 3));
  dir_.Write("data/textures/PD_Loose.tga", Tga(4, 5, 6));
  dir_.Write("data/textures/PD_Corrupt.tga", std::string("not a picture"));
  ResourceManager* manager = Manager(true);
  {
    // The inner scope ends this capture before the cases start their own, which keeps the start-up
    // lines out of the comparisons.
    Testing::LogCapture quiet;
    manager->LoadTextureIndex();
  }

  struct Case {
    bool loose;
    const wchar_t* name;
    std::vector<uint8_t> pixels;
    std::vector<std::string> lines;
  };
  // A failed loose file is logged even when the pack then delivers the texture. PD_None fails in
  // both places and gets two lines. With the switch off, the loose file is not tried at all:
  // PD_Loose is reported as not found, without a line about a TGA file.
  const Case cases[] = {
      {true, L"PD_Both", {3, 2, 1}, {}},
      {true, L"PD_Loose", {6, 5, 4}, {}},
      {true, L"PD_Pack", {7, 8, 9}, {ErrorLine("Failed to open TGA file 'data/textures/PD_Pack.tga'.")}},
      {true, L"PD_Corrupt", {7, 8, 9}, {ErrorLine("Failed to load texture data/textures/PD_Corrupt.tga.")}},
      {true,
       L"PD_None",
       {},
       {ErrorLine("Failed to open TGA file 'data/textures/PD_None.tga'."),
        ErrorLine("No resource found by the name PD_None")}},
      {false, L"PD_Both", {7, 8, 9}, {}},
      {false, L"PD_Loose", {}, {ErrorLine("No resource found by the name PD_Loose")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.loose ? "loose " : "pack ") << Ostrel::ToNarrow(c.name));
    // The index was loaded once, before the loop; the switch takes effect at the next GetTexture.
    manager->useLooseFiles = c.loose;
    Testing::LogCapture log;
    Ostrel::ImageData image = manager->GetTexture(c.name);
    EXPECT_EQ(Pixels(image), c.pixels);
    EXPECT_EQ(log.Lines(), c.lines);
    if (image.pixels) {
      EXPECT_EQ(image.width, 1);
      EXPECT_EQ(image.bitsPerPixel, 24);
    }
  }
}

TEST_F(ResourceManagerTest, PackDataBlocksAreReadExactlyOrNotAtAll) {
  dir_.Write("data/TEXTURES.OPAK", TexturePack({"PD_A"}));
  ResourceManager* manager = Manager(false);
  Testing::LogCapture quiet;
  manager->LoadTextureIndex();
  Ostrel::ImageData image = manager->GetTexture(L"PD_A");
  EXPECT_EQ(Pixels(image), (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(image.dataSize, 3);
  EXPECT_EQ(image.dataOffset, 36);

  // The pack is 39 bytes long, so 3 bytes from 36 end exactly at its end, which is allowed.
  EXPECT_TRUE(manager->ReadTextureData(3, 36));
  EXPECT_FALSE(manager->ReadTextureData(4, 36));  // one byte past the end
  EXPECT_FALSE(manager->ReadTextureData(-1, 0));
  EXPECT_FALSE(manager->ReadTextureData(1, -1));
  EXPECT_FALSE(manager->ReadAudioData(1, 0));  // no audio pack

  // The pack shrinks after start-up: the block is refused, not filled with garbage.
  std::vector<uint8_t> cut = TexturePack({"PD_A"});
  // Leaves 38 bytes, while the index in memory still expects the block to end at 39.
  cut.pop_back();
  dir_.Write("data/TEXTURES.OPAK", cut);
  quiet.Clear();
  EXPECT_FALSE(manager->GetTexture(L"PD_A").pixels);
  // A block that can no longer be read gives no image and no log line.
  EXPECT_TRUE(quiet.Lines().empty());
}

TEST_F(ResourceManagerTest, SpriteSheetsFallBackToThePackWhenTheLooseFileGivesNothing) {
  ByteBuilder pack;
  pack.Text("OPAK").I32(2);
  // The numbers after the sprite name are frames, x, y, width, height, delay and spacing, so
  // spacing is 6.
  pack.Name("PD_Packed").I32(1).Name("ID_P").I32(2).I32(1).I32(2).I32(3).I32(4).I32(5).I32(6).Name("ID_P");
  pack.Name("PD_Empty").I32(1).Name("ID_E").I32(1).I32(0).I32(0).I32(1).I32(1).I32(1).I32(0).Name("");
  dir_.Write("data/SPRITES.OPAK", pack.Bytes());
  dir_.Write("data/sprites/PD_Loose.sdt", std::string("ID_L 1 2 3 4\n"));
  // This file exists but defines no sprite, which counts the same as a missing one: the pack entry
  // is used.
  dir_.Write("data/sprites/PD_Empty.sdt", std::string("# nothing here\n"));
  ResourceManager* manager = Manager(true);
  Testing::LogCapture log;
  manager->LoadSpriteIndex();
  log.Clear();

  EXPECT_EQ(manager->GetSprites(L"PD_Loose").at(0).name, L"ID_L");
  EXPECT_EQ(manager->GetSprites(L"PD_Packed").at(0).spacing, 6);
  EXPECT_EQ(manager->GetSprites(L"PD_Empty").at(0).name, L"ID_E");
  // Unlike a missing texture file, a missing or empty sprite file is not logged as long as the
  // pack has the sheet.
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(manager->GetSprites(L"PD_None").empty());
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{ErrorLine("No resource found by the name PD_None")}));
}

TEST_F(ResourceManagerTest, FontsAreLooseOnlyAndOtherwiseAllZeros) {
  // A font entry in the pack holds four numbers and no glyphs, so it can't fill a glyph table.
  ByteBuilder pack;
  pack.Text("OPAK").I32(1).Name("PD_Font").I32(1).I32(2).I32(3).I32(4);
  dir_.Write("data/FONTS.OPAK", pack.Bytes());
  ByteBuilder glyphs;
  glyphs.I32(1).Fill(8, 0).U16('A').I32(1).I32(2).I32(3).I32(4);
  dir_.Write("data/fonts/PD_Loose.dat", glyphs.Bytes());
  ResourceManager* manager = Manager(true);
  Testing::LogCapture log;
  manager->LoadFontIndex();
  log.Clear();

  EXPECT_EQ(manager->GetFont(L"PD_Loose")['A'].width, 3);
  auto allZero = [](const Ostrel::FontGlyphTable& t) {
    for (const auto& g : t)
      if (g.x || g.y || g.width || g.height) return false;
    return true;
  };
  EXPECT_TRUE(allZero(manager->GetFont(L"PD_Font")));  // listed in the pack, but no .dat file
  manager->useLooseFiles = false;
  // Being listed in the pack doesn't supply glyphs, but it does keep the name from being logged as
  // not found. PD_None, which is in no index, gets that line.
  EXPECT_TRUE(allZero(manager->GetFont(L"PD_Font")));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(allZero(manager->GetFont(L"PD_None")));
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{ErrorLine("No resource found by the name PD_None")}));
}

TEST_F(ResourceManagerTest, SoundsComeFromWavFilesFirstThenThePack) {
  ByteBuilder pack;
  // The offset adds up the magic and count (8), the name length (4), the name beep (4) and four
  // 32-bit values (16): the samples start at 32.
  pack.Text("OPAK").I32(1).Name("beep").I32(44100).I32(0x1103).I32(4).I32(8 + 4 + 4 + 16);
  pack.U8(1).U8(2).U8(3).U8(4);
  dir_.Write("data/AUDIO.OPAK", pack.Bytes());
  dir_.Write("data/audio/jump.wav", Wav({10, 20, 30}));
  ResourceManager* manager = Manager(true);
  Testing::LogCapture log;
  manager->LoadAudioIndex();
  log.Clear();

  Ostrel::SoundData jump = manager->GetSound(L"jump");
  ASSERT_TRUE(jump.data);
  EXPECT_EQ(jump.dataSize, 3);
  EXPECT_EQ(jump.frequency, 11025);
  // Derived from the WAV header for 8-bit samples. The sound from the pack below carries the
  // format number stored in its entry, unchanged.
  EXPECT_EQ(jump.format, 0x1100);
  EXPECT_EQ(std::vector<uint8_t>(jump.data.get(), jump.data.get() + 3), (std::vector<uint8_t>{10, 20, 30}));

  Ostrel::SoundData beep = manager->GetSound(L"beep");
  ASSERT_TRUE(beep.data);
  EXPECT_EQ(beep.dataSize, 4);
  EXPECT_EQ(beep.frequency, 44100);
  EXPECT_EQ(beep.format, 0x1103);
  EXPECT_EQ(beep.data[3], 4);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{ErrorLine("Could not find WAV file 'data/audio/beep.wav'.")}));

  // A sound found nowhere comes back with its numbers at 0 as well, and with one line for the
  // failed file and one for the failed lookup.
  log.Clear();
  Ostrel::SoundData none = manager->GetSound(L"none");
  EXPECT_FALSE(none.data);
  EXPECT_EQ(none.dataSize, 0);
  EXPECT_EQ(none.frequency, 0);
  EXPECT_EQ(none.format, 0);
  EXPECT_EQ(log.Lines(),
            (std::vector<std::string>{ErrorLine("Could not find WAV file 'data/audio/none.wav'."),
                                      ErrorLine("No resource found by the name none")}));
}

TEST_F(ResourceManagerTest, NamesThatCouldLeaveTheDataFolderAreRefused) {
  // Files the names would reach if they were pasted into paths.
  dir_.Write("secret.tga", Tga(1, 2, 3));
  dir_.Write("data/secret.sdt", std::string("ID 1 2 3 4\n"));
  // This file and the next lie inside the data folder, yet sub/x and a..b are refused: the form of
  // the name decides, not where it would lead or whether a file is there.
  dir_.Write("data/textures/sub/x.tga", Tga(1, 2, 3));
  dir_.Write("data/audio/a..b.wav", Wav({1, 2}));
  ResourceManager* manager = Manager(true);
  // The last name contains a zero character. Its length of 9 is passed because a plain literal
  // would end there and give the harmless name sub.
  const std::wstring names[] = {
      L"../../secret", L"../secret", L"sub/x", L"sub\\x", L"a..b", L"..", std::wstring(L"sub\0/../x", 9)};
  for (const std::wstring& name : names) {
    SCOPED_TRACE(Ostrel::ToNarrow(name));
    Testing::LogCapture log;
    EXPECT_FALSE(manager->GetTexture(name).pixels);
    EXPECT_TRUE(manager->GetSprites(name).empty());
    EXPECT_EQ(manager->GetFont(name)[0].width, 0);
    EXPECT_FALSE(manager->GetSound(name).data);
    std::string line = ErrorLine("Refused resource name '" + Ostrel::ToNarrow(name) + "'.");
    // One line for each of the four getters. There is no "not found" or "failed to open" line
    // beside it, so a refused name goes no further.
    EXPECT_EQ(log.Lines(), std::vector<std::string>(4, line));
  }
  Testing::LogCapture log;
  // The name ends in a dot, and adding .tga makes two in a row. It has to pass because the name is
  // checked, not the finished path.
  EXPECT_TRUE(manager->GetTexture(L"secret.").pixels == nullptr);  // a single dot is an ordinary name
  EXPECT_FALSE(log.Contains("Refused"));
}
