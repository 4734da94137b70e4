#include "game/ProjectileManager.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/util/Log.h"
#include "engine/util/Random.h"
#include "game/BlockEffects.h"
#include "game/BlockGrid.h"
#include "game/GameHooks.h"
#include "game/GridCell.h"
#include "game/Projectile.h"
#include "game/SoundBank.h"
#include "game/SoundId.h"

namespace {

constexpr const wchar_t* kPickupsSheet = L"PD_PICKUPS_ANIMATED";
constexpr const wchar_t* kBlocksSheet = L"PD_BLOCKS_ANIMATED";

// Speeds in units per ms; the changes act once per update that lets time pass.
constexpr float kRocketLaunch = 0.03f;
constexpr float kRocketThrust = 0.03f;
constexpr float kBombLaunchX = 0.34f;
constexpr float kParabombLaunchX = 0.14f;
constexpr float kParabombSpread = 0.1f;  // either way
constexpr float kParabombSink = -0.4f;   // the parachute's steady fall
constexpr float kDebrisSpread = 0.75f;   // either way
constexpr float kLaunchY = 0.4f;
constexpr float kGravity = 0.01f;
constexpr double kDebrisBurnMs = 8000.0;  // fuse lost per ms: a full fuse lasts 2400 ms

// Bounces: the touch test shrinks the projectile by this much on every side.
constexpr float kTouchInset = 8.0f;
constexpr float kSideBandTop = 10.0f;  // a side hit needs the centre this far below the top
constexpr float kRebound = -0.5f;
constexpr float kTileBurn = 0.1f;
constexpr float kBlockBurn = 0.3f;

constexpr float kExplosionHalf = 64.0f;  // the explosion's bottom-left sits this far off the centre
constexpr int kDebrisPerExplosion = 4;

// The field's edges in world units.
constexpr float kFieldLeft = -kGridColumns * kCellSize / 2.0f;
constexpr float kFieldRight = kGridColumns * kCellSize / 2.0f;
constexpr float kFieldBottom = -7.0f * kCellSize;

// Past the side edges nothing turns back, and below the floor gravity only pulls further away.
bool LeftTheField(const Ostrel::AnimationSprite& s) {
  const float halfW = s.GetWidth() / 2.0f;
  const float halfH = s.GetHeight() / 2.0f;
  return s.x + halfW < kFieldLeft || s.x - halfW > kFieldRight || s.y + halfH < kFieldBottom;
}

}  // namespace

ProjectileManager::ProjectileManager() = default;

ProjectileManager::~ProjectileManager() { Unload(); }

void ProjectileManager::AddSprite(int32_t kind, Ostrel::TextureRecord* texture, const wchar_t* sprite,
                                  const wchar_t* sheet) {
  Ostrel::SpriteDef def = Ostrel::SpriteManager::GetInstance()->GetSprite(texture, sprite, sheet);
  if (def.name.empty()) {
    Ostrel::Log(1, "Projectile sprite %ls is missing from %ls", sprite, sheet);
    return;
  }
  def.texture = texture;
  sprites_.emplace(kind, std::move(def));
}

void ProjectileManager::Load(GameHooks* game) {
  Unload();
  game_ = game;
  Ostrel::TextureParams params;  // no mipmaps, linear
  pickupsTexture_ = Ostrel::TextureManager::GetInstance()->RequestTexture(kPickupsSheet, params, nullptr);
  AddSprite(PROJECTILE_ROCKET, pickupsTexture_, L"ID_W_ROCKET", kPickupsSheet);
  AddSprite(PROJECTILE_PARABOMB, pickupsTexture_, L"ID_W_PARABOMB", kPickupsSheet);
  AddSprite(PROJECTILE_BOMB, pickupsTexture_, L"ID_W_BOMB", kPickupsSheet);
  AddSprite(PROJECTILE_DEBRIS, pickupsTexture_, L"ID_PARTICLES_DEBRIS_01", kPickupsSheet);
  Ostrel::TextureParams blockParams;
  blocksTexture_ = Ostrel::TextureManager::GetInstance()->RequestTexture(kBlocksSheet, blockParams, nullptr);
  AddSprite(PROJECTILE_SMOKE, blocksTexture_, L"ID_BLOCK_SMOKE_GREEN", kBlocksSheet);
}

void ProjectileManager::Unload() {
  if (pickupsTexture_) Ostrel::TextureManager::ReleaseTexture(pickupsTexture_);
  pickupsTexture_ = nullptr;
  if (blocksTexture_) Ostrel::TextureManager::ReleaseTexture(blocksTexture_);
  blocksTexture_ = nullptr;
  active_.clear();
  pool_.clear();
  sprites_.clear();
  game_ = nullptr;
  timePassed_ = true;
}

void ProjectileManager::Spawn(int32_t kind, Ostrel::Vector3 position, bool facingLeft) {
  ++spawnCount_;
  const auto found = sprites_.find(kind);
  if (found == sprites_.end()) return;
  const Ostrel::SpriteDef& def = found->second;

  std::unique_ptr<Projectile> p;
  if (pool_.empty()) {
    p = std::make_unique<Projectile>();
  } else {
    p = std::move(pool_.front());
    pool_.erase(pool_.begin());
  }
  Ostrel::AnimationSprite& s = *p->sprite;
  s.SetTexture(def.texture, false);
  s.SetSize(static_cast<float>(def.width), static_cast<float>(def.height));
  s.SetPosition(position);
  s.SetSpriteDef(def);
  s.SetFlip(facingLeft);
  s.Play(Ostrel::AnimationSprite::kLoop);

  const float dir = facingLeft ? -1.0f : 1.0f;
  float vx = 0.0f;
  float vy = 0.0f;
  switch (kind) {
    case PROJECTILE_ROCKET:
      vx = dir * kRocketLaunch;
      break;
    case PROJECTILE_BOMB:
      vx = dir * kBombLaunchX;
      vy = kLaunchY;
      break;
    case PROJECTILE_PARABOMB:
      vx = dir * kParabombLaunchX + (Ostrel::Random() * 2.0f * kParabombSpread - kParabombSpread);
      vy = kLaunchY;
      break;
    case PROJECTILE_DEBRIS:
      vx = Ostrel::Random() * 2.0f * kDebrisSpread - kDebrisSpread;
      vy = kLaunchY;
      break;
    default:
      break;
  }
  s.velocityX = vx;
  s.velocityY = vy;

  p->kind = kind;
  p->fuse = Projectile::kFullFuse;
  p->finished = false;
  active_.push_back(std::move(p));
}

void ProjectileManager::Accelerate(Projectile& p) {
  Ostrel::AnimationSprite& s = *p.sprite;
  switch (p.kind) {
    case PROJECTILE_ROCKET:
      s.velocityX += s.velocityX < 0.0f ? -kRocketThrust : kRocketThrust;
      break;
    case PROJECTILE_BOMB:
    case PROJECTILE_DEBRIS:
      s.velocityY -= kGravity;
      break;
    case PROJECTILE_PARABOMB:
      s.velocityY -= kGravity;
      if (s.velocityY < 0.0f) {
        s.velocityX = 0.0f;
        s.velocityY = std::max(s.velocityY, kParabombSink);
      }
      break;
    default:
      break;
  }
}

void ProjectileManager::Finish(Projectile& p) {
  // A finished projectile is neither updated nor drawn; its next spawn plays the animation again.
  p.finished = true;
  p.sprite->Stop();
  p.sprite->SetFrame(0);
}

void ProjectileManager::Explode(Ostrel::Vector3 at) {
  if (game_)
    game_->GetBlockEffects().Spawn(BlockEffects::kExplosion,
                                   {at.x - kExplosionHalf, at.y - kExplosionHalf, at.z});
  SoundBank::GetInstance()->Play(SOUND_EXPLOSION, false);
}

void ProjectileManager::Scatter(Ostrel::Vector3 at) {
  for (int i = 0; i < kDebrisPerExplosion; ++i) Spawn(PROJECTILE_DEBRIS, at, false);
}

void ProjectileManager::Update(double ms) {
  timePassed_ = ms > 0.0;
  std::vector<Ostrel::Vector3> explosions;
  // By index: the grid calls below may reach back into the game, and nothing here may rely on
  // the list staying where it was.
  for (size_t i = 0; i < active_.size(); ++i) {
    Projectile& p = *active_[i];
    if (p.finished) continue;  // a bomb that went off in the last grid pass
    Ostrel::AnimationSprite& s = *p.sprite;
    s.Update(ms);
    if (ms > 0.0) Accelerate(p);

    if (p.kind == PROJECTILE_DEBRIS) {
      p.fuse -= static_cast<float>(ms / kDebrisBurnMs);
      s.SetAlpha(std::max(p.fuse, 0.0f) / Projectile::kFullFuse);
      if (p.fuse <= 0.0f) Finish(p);
    }

    if (!p.finished && (p.kind == PROJECTILE_ROCKET || p.kind == PROJECTILE_PARABOMB)) {
      if (const std::optional<CellPos> pos = ProjectileCellAt(s.x, s.y)) {
        GridCell& cell = CellAt(*pos);
        if (cell.sprite) {
          const Ostrel::Vector3 at = s.GetPosition();
          Explode(at);
          explosions.push_back(at);
          Finish(p);
          if (game_) game_->DestroyBlock(cell, true, false);
        }
      }
    }

    if (!p.finished && LeftTheField(s)) Finish(p);
  }

  // Finished projectiles go to the end of the pool in the order they flew.
  auto firstFinished = std::stable_partition(
      active_.begin(), active_.end(), [](const std::unique_ptr<Projectile>& p) { return !p->finished; });
  for (auto it = firstFinished; it != active_.end(); ++it) {
    (*it)->sprite->SetAlpha(1.0f);
    pool_.push_back(std::move(*it));
  }
  active_.erase(firstFinished, active_.end());

  for (const Ostrel::Vector3& at : explosions) Scatter(at);
}

void ProjectileManager::CollideWithBlock(GridCell& cell) {
  const Ostrel::AnimationSprite* b = cell.sprite;
  // A paused frame: a bomb left touching a block must not burn down while the game stands still.
  if (!b || !timePassed_) return;
  // Block and pickup sprites are anchored at their bottom-left corner.
  const float bx = b->x;
  const float by = b->y;
  const float bw = b->GetWidth();
  const float bh = b->GetHeight();
  // Pickups carry the fixed flag too, but only level tiles soften a bomb's contact.
  const bool levelTile = cell.Has(CELL_FIXED) && !cell.Has(CELL_PICKUP);

  for (size_t i = 0; i < active_.size(); ++i) {
    Projectile& p = *active_[i];
    // A bomb that went off at another cell of this pass is gone already.
    if (p.finished || (p.kind != PROJECTILE_BOMB && p.kind != PROJECTILE_DEBRIS)) continue;
    Ostrel::AnimationSprite& s = *p.sprite;
    float px = s.x;
    float py = s.y;
    const float pw = s.GetWidth();
    const float ph = s.GetHeight();

    const float left = px - pw / 2.0f + kTouchInset;
    const float right = px + pw / 2.0f - kTouchInset;
    const float bottom = py - ph / 2.0f + kTouchInset;
    const float top = py + ph / 2.0f - kTouchInset;
    if (!(left <= bx + bw && bx <= right && bottom <= by + bh && by <= top)) continue;

    const float dx = px - bx;
    const float dy = py - by;
    const bool besideIt = dy > 0.0f && dy < bh - kSideBandTop;
    if (dx <= bw / 2.0f && besideIt) {
      px = bx - (pw + kTouchInset) / 2.0f;
      s.velocityX *= kRebound;
    } else if (dx >= bw / 2.0f && besideIt) {
      px = bx + bw + (pw + kTouchInset) / 2.0f;
      s.velocityX *= kRebound;
    } else if (dy >= bh / 2.0f) {
      py = by + bh + (ph + kTouchInset) / 2.0f;
      s.velocityY *= kRebound;
    } else if (dx >= 0.0f && dx <= bw) {
      py = by - (ph + kTouchInset) / 2.0f;
      s.velocityY *= kRebound;
    }
    s.SetPosition({px, py, s.z});

    if (p.kind != PROJECTILE_BOMB) continue;
    p.fuse -= levelTile ? kTileBurn : kBlockBurn;
    if (p.fuse > 0.0f) continue;
    const Ostrel::Vector3 at = s.GetPosition();
    Explode(at);
    Scatter(at);  // appends to the list; the loop ends below
    Finish(p);
    if (game_) game_->DestroyBlock(cell, true, false);
    break;
  }
}

void ProjectileManager::Draw(double ms) {
  for (const std::unique_ptr<Projectile>& p : active_) {
    if (!p->finished) p->sprite->Render(ms);
  }
}
