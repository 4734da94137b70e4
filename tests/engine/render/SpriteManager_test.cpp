/*
 * Looks up sprite definitions in small sheet files written by each test and checks what the
 * manager returns, stamps and caches. A look-up takes a texture record, a sprite name and a sheet
 * name. The first look-up for a record reads the sheet and keeps its list; later ones are served
 * from that list unless the name is missing there. Since results depend on what has been cached
 * before, the order of calls within a test matters.
 */
#include "engine/render/SpriteManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "engine/render/TextureRecord.h"
#include "support/LogCapture.h"
#include "support/RenderScratch.h"

using Ostrel::SpriteDef;
using Ostrel::SpriteManager;

namespace {

// Gives each test a freshly written PD_S sheet and two texture records of its own.
class SpriteManagerTest : public ::testing::Test {
 protected:
  // A plain line holds a name and its rectangle. In the ANIM line the tests rely on 80 as the
  // delay, 6 as the frame count and the last word as the sprite that comes next.
  void SetUp() override { scratch_.Sheet("PD_S", "ID_A 1 2 3 4\nANIM ID_RUN 80 6 0 64 32 32 2 ID_A\n"); }
  SpriteDef Get(Ostrel::TextureRecord* t, const wchar_t* sprite, const wchar_t* sheet = L"PD_S") {
    return SpriteManager::GetInstance()->GetSprite(t, sprite, sheet);
  }

  Testing::RenderScratch scratch_;
  // They serve as identities: the manager tells cache entries apart by record, and a found
  // definition points back to the one passed in.
  Ostrel::TextureRecord texture_, other_;
};

// A failed look-up returns this value. Its texture stays null even though the caller passed a
// record, and its size is 1 x 1, not 0.
void ExpectDefault(const SpriteDef& d) {
  EXPECT_EQ(d.name, L"");
  EXPECT_EQ(d.next, L"");
  EXPECT_EQ(d.frameCount, 0);
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 0);
  EXPECT_EQ(d.width, 1);
  EXPECT_EQ(d.height, 1);
  EXPECT_EQ(d.delay, 30);
  EXPECT_EQ(d.spacing, 0);
  EXPECT_EQ(d.texture, nullptr);
}

}  // namespace

TEST_F(SpriteManagerTest, FindsDefinitionsAndStampsTheTexture) {
  SpriteDef run = Get(&texture_, L"ID_RUN");
  EXPECT_EQ(run.name, L"ID_RUN");
  EXPECT_EQ(run.delay, 80);
  EXPECT_EQ(run.frameCount, 6);
  EXPECT_EQ(run.next, L"ID_A");
  EXPECT_EQ(run.texture, &texture_);
  EXPECT_EQ(Get(&texture_, L"ID_A").width, 3);
  EXPECT_EQ(Get(&texture_, L"ID_A").texture, &texture_);
}

TEST_F(SpriteManagerTest, UnknownNamesGiveTheDefault) {
  Testing::LogCapture log;
  ExpectDefault(SpriteDef());
  ExpectDefault(Get(&texture_, L"ID_NONE"));
  ExpectDefault(Get(&texture_, L""));
  ExpectDefault(Get(&texture_, L"id_a"));  // case-sensitive
  // Unknown names in a sheet that exists are no error; only the missing sheet below is logged.
  EXPECT_TRUE(log.Lines().empty());
  // Uses the record that has no cached list yet, so the look-up must go to the sheet.
  ExpectDefault(Get(&other_, L"ID_A", L"PD_Missing"));
  EXPECT_TRUE(log.Contains("No resource found by the name PD_Missing"));
}

TEST_F(SpriteManagerTest, ASheetIsReadOnceThenServedFromTheCache) {
  EXPECT_EQ(Get(&texture_, L"ID_A").x, 1);
  scratch_.Sheet("PD_S", "ID_A 9 9 9 9\nID_NEW 5 5 5 5\n");  // changed on disk after the first look-up
  EXPECT_EQ(Get(&texture_, L"ID_A").x, 1);
  EXPECT_EQ(Get(&texture_, L"ID_RUN").delay, 80);

  // A name missing from the cached list reads the sheet again, every time, but the cache keeps its list.
  EXPECT_EQ(Get(&texture_, L"ID_NEW").x, 5);
  // ID_A is gone from the file now, so the value 1 read for it below can only come from the cached
  // list.
  scratch_.Sheet("PD_S", "ID_NEW 6 6 6 6\n");
  EXPECT_EQ(Get(&texture_, L"ID_NEW").x, 6);
  EXPECT_EQ(Get(&texture_, L"ID_A").x, 1);

  // Another record is another cache entry, even for the same sheet.
  EXPECT_EQ(Get(&other_, L"ID_NEW").x, 6);
  ExpectDefault(Get(&other_, L"ID_A"));
}

TEST_F(SpriteManagerTest, ADuplicateNameGivesTheLastOnLoadAndTheFirstFromTheCache) {
  scratch_.Sheet("PD_D", "ID_X 1 1 1 1\nID_X 2 2 2 2\n");
  // This call reads the sheet and the next, identical one finds the cached list, hence the
  // different results.
  EXPECT_EQ(Get(&texture_, L"ID_X", L"PD_D").x, 2);
  EXPECT_EQ(Get(&texture_, L"ID_X", L"PD_D").x, 1);
}

TEST_F(SpriteManagerTest, SheetsWithoutATextureAreNotCachedTogether) {
  scratch_.Sheet("PD_T", "ID_ONLY_T 7 7 7 7\n");
  EXPECT_EQ(Get(nullptr, L"ID_A", L"PD_S").x, 1);
  // With one shared cache entry for "no texture", PD_S's definition would come back here.
  ExpectDefault(Get(nullptr, L"ID_A", L"PD_T"));
  EXPECT_EQ(Get(nullptr, L"ID_ONLY_T", L"PD_T").x, 7);
}

TEST_F(SpriteManagerTest, LookUpsFromSeveralThreadsAgree) {
  // Sized before the threads start and not resized afterwards, because the addresses of its
  // elements are in use by all of them.
  std::vector<Ostrel::TextureRecord> records(8);
  std::vector<std::thread> threads;
  std::atomic<int> wrong{0};
  for (int t = 0; t < 4; ++t) {
    // Everything is captured by reference, which is valid only because the threads are joined
    // before the test ends. All four walk the same records, so they compete to fill the same cache
    // entries.
    threads.emplace_back([&] {
      for (int round = 0; round < 50; ++round) {
        for (auto& record : records) {
          SpriteDef d = SpriteManager::GetInstance()->GetSprite(&record, L"ID_RUN", L"PD_S");
          if (d.delay != 80 || d.texture != &record) ++wrong;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(wrong.load(), 0);
}
