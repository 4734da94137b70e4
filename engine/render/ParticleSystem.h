#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SpriteDef.h"
#include "engine/render/Color.h"
#include "engine/render/Vector3.h"

namespace Ostrel {

struct Particle;
struct TextureRecord;
class ParticleEffectBase;
class ScriptTable;

// An emitter of textured quads with random spread and deviation, configured by name from a
// particle definition. Emission runs on the owner's update; Render draws the particles and
// ages them by the frame time. Built on any one thread, then used on the main thread only.
class ParticleSystem {
 public:
  enum State : int32_t { kRunning = 0, kStopped = 1 };

  ParticleSystem();
  ~ParticleSystem();
  ParticleSystem(const ParticleSystem&) = delete;
  ParticleSystem& operator=(const ParticleSystem&) = delete;

  // Configures the emitter from the definition of that name (data/particles/<name>.prt or the
  // pack chunk); keys the definition lacks, or a definition that cannot be read, take the
  // defaults. Meant to be called once, right after construction.
  void Load(const std::wstring& name);
  // The same from a definition already read.
  void Configure(const ScriptTable& definition);

  // Emits generation-rate particles, fewer when the live ones (and, when not looping, the dead
  // ones) reach max particles. Nothing while disabled or with a rate of 0 or less.
  void Emit();
  // Draws the live particles, fading with their remaining life, and ages them by ms. Nothing
  // while disabled or without a texture.
  void Render(double ms);
  // Render's ageing half, without drawing: moves every live particle, runs the effects and
  // retires the particles whose life is over. A non-looping system keeps count of its dead and
  // switches itself off for good once max particles have died.
  void Age(double ms);
  // The alpha a particle is drawn with: its share of the life span still left (1 when the
  // life span is 0, whose particles show once).
  float AlphaOf(const Particle& particle) const;

  // Null is dropped.
  void AddEffect(std::unique_ptr<ParticleEffectBase> effect);
  // Pauses emission (the live particles live on); Start resumes it and emits on the next update.
  void Stop();
  void Start();

  const std::vector<std::unique_ptr<Particle>>& GetParticles() const { return live_; }
  size_t GetPoolSize() const { return pool_.size(); }
  const std::vector<std::unique_ptr<ParticleEffectBase>>& GetEffects() const { return effects_; }
  TextureRecord* GetTexture() const { return texture_; }

  bool enabled = true;
  bool looping = true;
  float lifeSpan = 0.0f;  // ms
  Color color;
  Vector3 position;
  Vector3 velocity;      // units per ms
  Vector3 acceleration;  // units per ms, per ms
  Vector3 minSpread;
  Vector3 maxSpread;
  Vector3 minDeviation;
  Vector3 maxDeviation;
  int32_t maxParticles = 10;
  int32_t generationRate = 1;
  int32_t savedRate = 1;
  int32_t deadCounter = 0;
  int32_t frame = 0;
  float width = 10.0f;  // half extents of a new particle
  float height = 10.0f;
  SpriteDef frameDef;
  double generationFrequency = 0.0;  // ms between emissions
  double generationTimer = 0.0;
  int32_t state = kRunning;

 private:
  // The frame's edges in the texture: left, right, top, bottom.
  struct TexCoords {
    float s0, s1, t0, t1;
  };
  TexCoords FrameCoords() const;
  void Draw();
  // Every particle one by one in immediate mode, each under its own matrix.
  void DrawEach() const;
  // All particles in one vertex array, placed and turned here.
  void DrawBatch();
  void Retire(size_t index);

  std::vector<std::unique_ptr<Particle>> live_;
  std::deque<std::unique_ptr<Particle>> pool_;
  std::vector<std::unique_ptr<ParticleEffectBase>> effects_;
  // DrawBatch's arrays, kept between frames: x y z, s t, r g b a per vertex.
  std::vector<float> batchVertices_;
  std::vector<float> batchUVs_;
  std::vector<float> batchColors_;
  TextureRecord* texture_ = nullptr;  // one reference held
};

}  // namespace Ostrel
