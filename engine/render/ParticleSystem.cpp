/*
 * Emits, draws and ages textured quads. Emit fills live_ with pooled or new particles, Render
 * draws that list and then calls Age, and Age hands each expired particle to Retire, which moves
 * it to the pool. Age walks live_ from the back, so Retire can erase the current index without
 * shifting those still to be visited. The batched and the one-by-one drawing share that order, the
 * texture edges and the alpha, so a change to the corners of one belongs in the other too.
 */
#include "engine/render/ParticleSystem.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "engine/render/Particle.h"
#include "engine/render/ParticleEffectBase.h"
#include "engine/render/RenderCaps.h"
#include "engine/render/TextureManager.h"
#include "engine/render/TextureRecord.h"
#include "engine/util/Random.h"

namespace Ostrel {
namespace {

constexpr double kPi = 3.14159265358979323846;

float Spread(float base, float low, float high) { return base + low + Random() * (high - low); }

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() { TextureManager::ReleaseTexture(texture_); }

void ParticleSystem::AddEffect(std::unique_ptr<ParticleEffectBase> effect) {
  if (effect) effects_.push_back(std::move(effect));
}

void ParticleSystem::Stop() {
  // A second Stop would save the rate already set to 0, and Start would then bring back 0.
  if (state == kStopped) return;
  state = kStopped;
  savedRate = generationRate;
  generationRate = 0;
}

void ParticleSystem::Start() {
  if (state == kRunning) return;
  generationRate = savedRate;
  state = kRunning;
  generationTimer = generationFrequency;
}

void ParticleSystem::Emit() {
  if (!enabled || generationRate <= 0) return;
  // With 8 live, none dead, a maximum of 10 and a rate of 5, two are emitted.
  for (int32_t i = 0; i < generationRate; ++i) {
    // The dead of a non-looping system count too: it emits max particles in all its life.
    if (static_cast<int64_t>(live_.size()) + deadCounter >= maxParticles) break;
    const float px = Spread(position.x, minSpread.x, maxSpread.x);
    const float py = Spread(position.y, minSpread.y, maxSpread.y);
    const float pz = Spread(position.z, minSpread.z, maxSpread.z);
    const float vx = Spread(velocity.x, minDeviation.x, maxDeviation.x);
    const float vy = Spread(velocity.y, minDeviation.y, maxDeviation.y);
    const float vz = Spread(velocity.z, minDeviation.z, maxDeviation.z);
    std::unique_ptr<Particle> particle;
    // Only a looping system reuses its dead, and a reuse leaves the dead count alone: a dead
    // particle of a non-looping system is no longer alive and would sit unseen in the live list,
    // and counting reuses off the dead would let the live list grow past max particles.
    if (looping && !pool_.empty()) {
      // Takes the longest dead first. Fields not set below, such as the angle, carry over from its
      // former life unless an effect sets them.
      particle = std::move(pool_.front());
      pool_.pop_front();
    } else {
      particle = std::make_unique<Particle>();
    }
    particle->position = {px, py, pz};
    particle->velocity = {vx, vy, vz};
    particle->color = color;
    particle->width = width;
    particle->height = height;
    particle->life = lifeSpan;
    // Effects come after the emitter's values are in place, so they can read or replace them.
    for (const auto& effect : effects_) effect->OnSpawn(particle.get());
    live_.push_back(std::move(particle));
  }
}

void ParticleSystem::Render(double ms) {
  if (!enabled || !texture_) return;
  Draw();
  Age(ms);
}

void ParticleSystem::Draw() {
  if (RenderCaps::Trims()) {
    DrawBatch();
  } else {
    DrawEach();
  }
}

// Frame y counts down from the top while t counts up, hence the 1 - y. In a 256 by 128 texture, a
// frame at (64, 32) of 64 by 32 gives s 0.25 to 0.5 and t 0.75 down to 0.5. A texture size of 0
// becomes 1 to avoid dividing by zero.
ParticleSystem::TexCoords ParticleSystem::FrameCoords() const {
  const float texWidth = texture_->width > 0 ? static_cast<float>(texture_->width) : 1.0f;
  const float texHeight = texture_->height > 0 ? static_cast<float>(texture_->height) : 1.0f;
  const float s0 = static_cast<float>(frameDef.x) / texWidth;
  const float t0 = 1.0f - static_cast<float>(frameDef.y) / texHeight;
  return {s0, s0 + static_cast<float>(frameDef.width) / texWidth, t0,
          t0 - static_cast<float>(frameDef.height) / texHeight};
}

void ParticleSystem::DrawBatch() {
  const auto [s0, s1, t0, t1] = FrameCoords();
  batchVertices_.clear();
  batchUVs_.clear();
  batchColors_.clear();
  for (size_t i = live_.size(); i-- > 0;) {
    const Particle& p = *live_[i];
    if (!p.alive) continue;
    // The strip's corners (+w, +h), (-w, +h), (+w, -h), (-w, -h) turned about the particle's
    // centre, as two triangles in the strip's order.
    const double radians = static_cast<double>(p.angle) * kPi / 180.0;
    // The same turn glRotatef makes in DrawEach: at 90 degrees c is 0 and s is 1, so corner (w, h)
    // lands at (-h, w).
    const float c = p.angle == 0.0f ? 1.0f : static_cast<float>(std::cos(radians));
    const float s = p.angle == 0.0f ? 0.0f : static_cast<float>(std::sin(radians));
    const float corners[4][4] = {{p.width, p.height, s1, t1},
                                 {-p.width, p.height, s0, t1},
                                 {p.width, -p.height, s1, t0},
                                 {-p.width, -p.height, s0, t0}};
    const float alpha = AlphaOf(p);
    // Six vertices a particle; the order 2, 1, 3 gives the second triangle the same winding as the
    // first.
    for (int k : {0, 1, 2, 2, 1, 3}) {
      const float x = corners[k][0];
      const float y = corners[k][1];
      batchVertices_.insert(batchVertices_.end(),
                            {p.position.x + (c * x - s * y), p.position.y + (s * x + c * y), p.position.z});
      batchUVs_.insert(batchUVs_.end(), {corners[k][2], corners[k][3]});
      batchColors_.insert(batchColors_.end(), {p.color.r, p.color.g, p.color.b, alpha});
    }
  }
  if (!batchVertices_.empty()) {
    glBindTexture(GL_TEXTURE_2D, texture_->glName);
    // GL keeps only the addresses of these arrays, so they must not grow or be cleared before
    // glDrawArrays has read them.
    glVertexPointer(3, GL_FLOAT, 0, batchVertices_.data());
    glTexCoordPointer(2, GL_FLOAT, 0, batchUVs_.data());
    glColorPointer(4, GL_FLOAT, 0, batchColors_.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(batchVertices_.size() / 3));
    glDisableClientState(GL_COLOR_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  }
  // Drawing with a colour array leaves GL's current colour undefined, so white is set again for
  // whatever is drawn next.
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void ParticleSystem::DrawEach() const {
  glBindTexture(GL_TEXTURE_2D, texture_->glName);
  const auto [s0, s1, t0, t1] = FrameCoords();
  for (size_t i = live_.size(); i-- > 0;) {
    const Particle& p = *live_[i];
    if (!p.alive) continue;
    glColor4f(p.color.r, p.color.g, p.color.b, AlphaOf(p));
    glPushMatrix();
    glTranslatef(p.position.x, p.position.y, p.position.z);
    glRotatef(p.angle, 0.0f, 0.0f, 1.0f);
    glBegin(GL_TRIANGLE_STRIP);
    glTexCoord2f(s1, t1);
    glVertex3f(p.width, p.height, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(-p.width, p.height, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(p.width, -p.height, 0.0f);
    glTexCoord2f(s0, t0);
    glVertex3f(-p.width, -p.height, 0.0f);
    glEnd();
    glPopMatrix();
  }
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glBindTexture(GL_TEXTURE_2D, 0);
}

// With a life span of 2000 and 500 ms left, alpha is 0.25. With a life span of 0 the particle's
// own life is the divisor, giving 1, and a life of 0 is caught before the division.
float ParticleSystem::AlphaOf(const Particle& particle) const {
  const float divisor = lifeSpan != 0.0f ? lifeSpan : particle.life;
  return divisor != 0.0f ? particle.life / divisor : 1.0f;
}

void ParticleSystem::Age(double ms) {
  const float step = static_cast<float>(ms);
  for (size_t i = live_.size(); i-- > 0;) {
    Particle& p = *live_[i];
    if (!p.alive) continue;
    p.life -= step;
    if (p.life > 0.0f) {
      // Velocity changes first, so the move already uses the new one: from rest, an acceleration
      // of 0.001 over 10 ms gives a velocity of 0.01 and a move of 0.1.
      p.velocity.x += acceleration.x * step;
      p.velocity.y += acceleration.y * step;
      p.velocity.z += acceleration.z * step;
      p.position.x += p.velocity.x * step;
      p.position.y += p.velocity.y * step;
      p.position.z += p.velocity.z * step;
      for (const auto& effect : effects_) effect->OnUpdate(&p, ms);
    } else {
      Retire(i);
    }
  }
}

// The particle is moved out first, so erase removes just an empty slot and the rest keep their
// order. The pool owns it by the time the effects hear of its death, which keeps the pointer valid
// for them.
void ParticleSystem::Retire(size_t index) {
  std::unique_ptr<Particle> particle = std::move(live_[index]);
  live_.erase(live_.begin() + static_cast<std::ptrdiff_t>(index));
  if (!looping) {
    particle->alive = 0;
    ++deadCounter;
    if (deadCounter >= maxParticles) enabled = false;
  }
  Particle* dead = particle.get();
  pool_.push_back(std::move(particle));
  for (const auto& effect : effects_) effect->OnDeath(dead);
}

}  // namespace Ostrel
