// Projectiles against the game screen's grid: what an explosion destroys, the points, the
// pickups left behind, the explosion effect, and that no sprite pointer outlives its sprite.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "game/Projectile.h"
#include "game/ProjectileManager.h"
#include "tests/game/GameStateFixture.h"

namespace {

using Testing::CellFloorY;
using Testing::CellLeftX;

constexpr uint16_t kResting = CELL_SOLID | CELL_PUSHABLE | CELL_MOVABLE;
constexpr uint16_t kTileFlags = CELL_SOLID | CELL_FIXED;
constexpr uint16_t kPickupFlags = CELL_PICKUP | CELL_SOLID | CELL_FIXED | CELL_PUSHABLE | CELL_MOVABLE;

class ProjectileImpactTest : public Testing::GameStateFixture {
 protected:
  void SetUp() override {
    GameStateFixture::SetUp();
    scratch_.Texture("PD_EXPLOSION_ANIMATED", 512, 128, 0xFFFFFFFF);
    scratch_.Sheet("PD_EXPLOSION_ANIMATED", "ANIM ID_EXPLOSION 30 4 0 0 128 128 0 ID_EXPLOSION\n");
    game_->GetBlockEffects().Load();
    Projectiles().Load(game_.get());
  }

  ProjectileManager& Projectiles() { return game_->GetProjectiles(); }

  // Only the projectiles move, until no rocket, bomb or parabomb is left in flight; false when
  // one still flies after the limit.
  bool FlyUntilItExplodes(int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      Projectiles().Update(16.0);
      const auto& active = Projectiles().GetActive();
      if (std::all_of(active.begin(), active.end(),
                      [](const auto& p) { return p->kind == PROJECTILE_DEBRIS; })) {
        return true;
      }
    }
    return false;
  }

  // One frame in the game screen's order: projectiles, the grid pass, the player.
  // The pointers are checked while the player's contacts are full: after the grid pass, before
  // the player's update uses them up.
  void PlayFrame(double ms = 16.0, bool check = false) {
    Projectiles().Update(ms);
    GameStateTestAccess::GridFrame(*game_, ms);
    if (check) ExpectNoDanglingSprites();
    contactsSeen_ += GetPlayer()->GetContacts().size();
    GetPlayer()->Update(ms);
    if (check) ExpectNoDanglingSprites();
  }

  // Every sprite the grid or the player's contacts point at is one the scene holds.
  void ExpectNoDanglingSprites() {
    const std::vector<Ostrel::SpriteBase*> scene = game_->GetScene()->GetSprites();
    auto held = [&scene](const Ostrel::SpriteBase* s) {
      return std::find(scene.begin(), scene.end(), s) != scene.end();
    };
    for (int col = 0; col < kGridColumns; ++col) {
      for (int row = 0; row < kGridRows; ++row) {
        const GridCell& cell = CellAt(col, row);
        if (cell.sprite) {
          EXPECT_TRUE(held(cell.sprite)) << "cell " << col << ", " << row;
        }
      }
    }
    for (const Ostrel::SpriteBase* contact : GetPlayer()->GetContacts())
      EXPECT_TRUE(held(contact)) << "contact";
  }

  size_t DebrisCount() {
    const auto& active = Projectiles().GetActive();
    return static_cast<size_t>(std::count_if(active.begin(), active.end(), [](const auto& p) {
      return p->kind == PROJECTILE_DEBRIS && !p->finished;
    }));
  }

  // The explosion sprites the block effects show.
  std::vector<const Ostrel::AnimationSprite*> Explosions() {
    std::vector<const Ostrel::AnimationSprite*> found;
    for (const auto& s : game_->GetBlockEffects().GetActive()) {
      if (s->GetSpriteDef().name == L"ID_EXPLOSION") found.push_back(s.get());
    }
    return found;
  }

  size_t contactsSeen_ = 0;
};

// What the rocket or the parabomb finds in the cell it reaches.
enum class Leaves { Nothing, Pickup, SameSprite };

TEST_F(ProjectileImpactTest, AnExplosionDestroysTheOneBlockItReachesOutright) {
  // Decided: a projectile destroys the block it reaches at once (no crack of 1 first), with the
  // block's pickup left in place (no toss), as its explosion suggests; level tiles withstand it.
  struct Case {
    const char* what;
    int32_t kind;
    int32_t type;
    uint16_t flags;
    int32_t cracks;
    Leaves leaves;
    int points;
  };
  const Case cases[] = {
      {"rocket, a plain block", PROJECTILE_ROCKET, STANDARD, kResting, 0, Leaves::Nothing, 8},
      {"rocket, an uncracked kick block", PROJECTILE_ROCKET, KICK, kResting, 0, Leaves::Pickup, 8},
      {"rocket, a cracked block", PROJECTILE_ROCKET, STANDARD, kResting, 2, Leaves::Nothing, 8},
      {"rocket, a level tile", PROJECTILE_ROCKET, STANDARD, kTileFlags, 0, Leaves::SameSprite, 0},
      {"rocket, a pickup lying there", PROJECTILE_ROCKET, STAR, kPickupFlags, 0, Leaves::Nothing, 0},
      {"parabomb, a plain block", PROJECTILE_PARABOMB, STANDARD, kResting, 0, Leaves::Nothing, 8},
      {"parabomb, a rocket block", PROJECTILE_PARABOMB, ROCKET, kResting, 0, Leaves::Pickup, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    Projectiles().Load(game_.get());
    game_->GetBlockEffects().Unload();
    game_->GetBlockEffects().Load();
    MovePlayer(2, 12);  // left of the target: a toss would send the pickup left
    const int score = Score();
    const size_t pooled = game_->GetSpritePool().size();

    Ostrel::AnimationSprite* target = Place(9, 5, c.type, c.flags);
    CellAt(9, 5).cracks = c.cracks;
    Ostrel::AnimationSprite* right = Place(10, 5);
    Ostrel::AnimationSprite* below = Place(9, 4);
    Ostrel::AnimationSprite* above = Place(9, 6);
    Ostrel::AnimationSprite* diagonal = Place(10, 6);
    if (c.kind == PROJECTILE_ROCKET) {
      Projectiles().Spawn(PROJECTILE_ROCKET, {CellLeftX(4) + 32.0f, CellFloorY(5) + 32.0f, 6.0f}, false);
    } else {
      EmptyCell(CellAt(9, 6));  // the parabomb comes down from above
      above = nullptr;
      nextRandom_ = 0;  // the least spread: it drifts 26 units while it rises
      Projectiles().Spawn(PROJECTILE_PARABOMB, {CellLeftX(9) + 20.0f, CellFloorY(9), 6.0f}, false);
    }
    ASSERT_TRUE(FlyUntilItExplodes());

    const GridCell& cell = CellAt(9, 5);
    switch (c.leaves) {
      case Leaves::Nothing:
        EXPECT_EQ(cell.sprite, nullptr);
        break;
      case Leaves::SameSprite:
        EXPECT_EQ(cell.sprite, target);
        break;
      case Leaves::Pickup:
        ASSERT_NE(cell.sprite, nullptr);
        EXPECT_TRUE(cell.Has(CELL_PICKUP));
        EXPECT_EQ(cell.type, c.type);
        EXPECT_FLOAT_EQ(cell.sprite->velocityX, 0.0f) << "no toss";
        break;
    }
    EXPECT_EQ(Score() - score, c.points);
    const bool pooledBlock = c.leaves != Leaves::SameSprite && !(c.flags & CELL_PICKUP);
    EXPECT_EQ(game_->GetSpritePool().size(), pooled + (pooledBlock ? 1u : 0u));

    // The explosion covers the one cell: its neighbours are untouched.
    EXPECT_EQ(CellAt(10, 5).sprite, right);
    EXPECT_EQ(CellAt(9, 4).sprite, below);
    EXPECT_EQ(CellAt(9, 6).sprite, above);
    EXPECT_EQ(CellAt(10, 6).sprite, diagonal);
    EXPECT_EQ(CellAt(9, 4).cracks, 0);
    EXPECT_EQ(CellAt(10, 5).cracks, 0);

    // The 128 x 128 explosion is centred where the projectile was; four debris fly from there.
    const std::vector<const Ostrel::AnimationSprite*> explosions = Explosions();
    ASSERT_EQ(explosions.size(), 1u);
    const Ostrel::AnimationSprite& boom = *explosions.front();
    EXPECT_FLOAT_EQ(boom.GetWidth(), 128.0f);
    ASSERT_EQ(DebrisCount(), 4u);
    const Ostrel::AnimationSprite& debris = *Projectiles().GetActive().back()->sprite;
    EXPECT_FLOAT_EQ(boom.x, debris.x - 64.0f);
    EXPECT_FLOAT_EQ(boom.y, debris.y - 64.0f);
    const int hitCol = static_cast<int>((debris.x + 640.0f) / 64.0f);
    const int hitRow = static_cast<int>((debris.y + 448.0f) / 64.0f);
    EXPECT_EQ(hitCol, 9);
    EXPECT_EQ(hitRow, 5);
  }
}

TEST_F(ProjectileImpactTest, EveryBlockTypeLeavesItsPickupWhenARocketDestroysIt) {
  struct Expected {
    int32_t type;
    const wchar_t* sprite;  // null: no pickup
    float width;
    float height;
  };
  const Expected table[] = {
      {STANDARD, nullptr, 0, 0},
      {SCAFFOLD, nullptr, 0, 0},
      {SCAFFOLD_T5, L"ID_P_SCAFFOLD5", 32, 32},
      {SCAFFOLD_T4, L"ID_P_SCAFFOLD4", 32, 32},
      {SCAFFOLD_T3, L"ID_P_SCAFFOLD3", 32, 32},
      {STAR, L"ID_P_STAR", 32, 32},
      {ROCKET, L"ID_P_ROCKET", 32, 32},
      {BOMB, L"ID_P_BOMB", 32, 32},
      {HELMUT, L"ID_P_HELMUT", 72, 36},
      {PARABOMB, L"ID_P_PARABOMB", 32, 32},
      {KICK, L"ID_P_KICK", 32, 32},
      {BLUE, nullptr, 0, 0},
      {ACTIVATOR_BLUE, nullptr, 0, 0},
      {RED, nullptr, 0, 0},
      {ACTIVATOR_RED, nullptr, 0, 0},
      {FART, L"ID_P_FART", 32, 32},
      {REINCARNATION, nullptr, 0, 0},
  };
  for (const Expected& e : table) {
    SCOPED_TRACE(e.type);
    EmptyGrid();
    Projectiles().Load(game_.get());
    Place(9, 5, e.type);
    Projectiles().Spawn(PROJECTILE_ROCKET, {CellLeftX(4) + 32.0f, CellFloorY(5) + 32.0f, 6.0f}, false);
    ASSERT_TRUE(FlyUntilItExplodes());
    const GridCell& cell = CellAt(9, 5);
    if (!e.sprite) {
      EXPECT_EQ(cell.sprite, nullptr);
      continue;
    }
    ASSERT_NE(cell.sprite, nullptr);
    const Ostrel::AnimationSprite& pickup = *cell.sprite;
    EXPECT_EQ(cell.flags, kPickupFlags);
    EXPECT_EQ(cell.type, e.type);
    EXPECT_EQ(pickup.GetSpriteDef().name, e.sprite);
    EXPECT_FLOAT_EQ(pickup.GetWidth(), e.width);
    EXPECT_FLOAT_EQ(pickup.GetHeight(), e.height);
    EXPECT_FLOAT_EQ(pickup.x, CellLeftX(9) + 16.0f);
    EXPECT_FLOAT_EQ(pickup.y, CellFloorY(5));
    EXPECT_EQ(pickup.GetFrame(), pickup.GetSpriteDef().frameCount / 2);
    EXPECT_TRUE(pickup.IsPlaying());
    const std::vector<Ostrel::SpriteBase*> scene = game_->GetScene()->GetSprites();
    EXPECT_NE(std::find(scene.begin(), scene.end(), cell.sprite), scene.end());
  }
}

TEST_F(ProjectileImpactTest, ABombBurstsOnABlockAtOnceButBouncesOnTilesThreeTimes) {
  struct Case {
    const char* what;
    uint16_t flags;
    int contacts;
    bool destroyed;
    int points;
  };
  const Case cases[] = {
      {"a block", kResting, 1, true, 8},
      {"a level tile", kTileFlags, 4, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EmptyGrid();
    Projectiles().Load(game_.get());
    MovePlayer(19, 14);
    const int score = Score();
    Tile(9, 4);
    Ostrel::AnimationSprite* target = Place(9, 5, STANDARD, c.flags);
    // Dropped straight down onto the middle of the cell.
    Projectiles().Spawn(PROJECTILE_BOMB, {CellLeftX(9) + 32.0f, CellFloorY(8), 6.0f}, false);
    Projectile* bomb = Projectiles().GetActive().front().get();
    bomb->sprite->velocityX = 0.0f;
    bomb->sprite->velocityY = 0.0f;

    int contacts = 0;
    for (int frame = 0; frame < 400 && !bomb->finished; ++frame) {
      const float fuse = bomb->fuse;
      PlayFrame();
      if (bomb->fuse < fuse) ++contacts;
      EXPECT_GT(bomb->sprite->y, CellFloorY(6)) << "it never sinks into the block";
    }
    EXPECT_TRUE(bomb->finished);
    EXPECT_EQ(contacts, c.contacts);
    EXPECT_EQ(CellAt(9, 5).sprite == nullptr, c.destroyed);
    if (!c.destroyed) {
      EXPECT_EQ(CellAt(9, 5).sprite, target);
    }
    EXPECT_NE(CellAt(9, 4).sprite, nullptr) << "the tile below stays";
    EXPECT_EQ(Score() - score, c.points);
    EXPECT_EQ(DebrisCount(), 4u);
  }
}

TEST_F(ProjectileImpactTest, NoSpritePointerOutlivesItsSprite) {
  // Run under the address sanitizer: a freed sprite read through the grid, the contacts or the
  // projectile lists fails the run.
  TileFloor();
  Place(5, 1);          // beside the player: in its contacts
  Place(8, 1, ROCKET);  // becomes a pickup the player collects
  Place(12, 1, STAR);   // becomes a pickup a rocket destroys
  Player* player = GetPlayer();
  player->SetPosition({CellLeftX(5) - player->GetWidth() / 2.0f - player->GetMarginX(), CellFloorY(1), 6.0f});
  game_->DestroyBlock(CellAt(8, 1), true, false);
  game_->DestroyBlock(CellAt(12, 1), true, false);
  ASSERT_TRUE(CellAt(8, 1).Has(CELL_PICKUP));
  ASSERT_TRUE(CellAt(12, 1).Has(CELL_PICKUP));
  PlayFrame(16.0, true);
  ASSERT_GT(contactsSeen_, 0u) << "the block beside the player is in its contacts";

  // A bomb set down on the block beside the player: it goes off in the grid pass.
  Projectiles().Spawn(PROJECTILE_BOMB, {CellLeftX(5) + 32.0f, CellFloorY(2) + 8.0f, 6.0f}, false);
  Projectiles().GetActive().back()->sprite->velocityX = 0.0f;
  Projectiles().GetActive().back()->sprite->velocityY = 0.0f;
  // A rocket along row 1 from column 10: through the pickup in column 12.
  Projectiles().Spawn(PROJECTILE_ROCKET, {CellLeftX(10) + 32.0f, CellFloorY(1) + 32.0f, 6.0f}, false);
  for (int i = 0; i < 60; ++i) PlayFrame(16.0, true);
  EXPECT_EQ(CellAt(5, 1).sprite, nullptr);
  EXPECT_EQ(CellAt(12, 1).sprite, nullptr);

  // The player walks onto the other pickup: collected and its sprite deleted.
  MovePlayer(8, 1);
  PlayFrame(16.0, true);
  EXPECT_EQ(CellAt(8, 1).sprite, nullptr);

  // Leaving with debris in the air, then frames of the next level.
  Projectiles().Spawn(PROJECTILE_BOMB, {0.0f, 300.0f, 6.0f}, true);
  Projectiles().Unload();
  EXPECT_EQ(Projectiles().GetActiveCount(), 0u);
  Projectiles().Load(game_.get());
  for (int i = 0; i < 10; ++i) PlayFrame(16.0, true);
}

}  // namespace
