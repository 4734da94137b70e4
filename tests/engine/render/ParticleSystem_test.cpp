/*
 * Checks emission, ageing, retirement and spawn effects of the particle system by plain
 * arithmetic, without a GL context. A scripted random source takes chance out, so positions, sizes
 * and colours can be compared with worked numbers. Particles go round a loop: Emit takes one from
 * the pool or makes one, Age moves it and lowers its life, and at zero life it goes back to the
 * pool. Drawing normally does the ageing, so the tests here call Age themselves.
 */
#include "engine/render/ParticleSystem.h"

#include <gtest/gtest.h>

#include <deque>

#include "engine/render/Particle.h"
#include "engine/render/ParticleEffectRandomColor.h"
#include "engine/render/ParticleEffectResize.h"
#include "engine/render/ParticleEffectRotate.h"
#include "engine/render/ParticleSprite.h"
#include "engine/util/Random.h"

using namespace Ostrel;

namespace {

// Feeds Ostrel::Random() from a list while it lives (r = value / 32767); the last value repeats.
class FixedRandom {
 public:
  // The list needs at least one value, since the callback reads the front before it looks at the
  // size. The callback captures this, so the object must stay where it was built until the
  // destructor takes the callback out again.
  explicit FixedRandom(std::deque<int> values) : values_(std::move(values)) {
    SetRandomSource([this] {
      const int value = values_.front();
      if (values_.size() > 1) values_.pop_front();
      ++draws;
      return value;
    });
  }
  // An empty function hands Random() back to the real generator; left installed, the callback
  // would reach into a destroyed object.
  ~FixedRandom() { SetRandomSource({}); }
  int draws = 0;

 private:
  std::deque<int> values_;
};

constexpr int kHalf = 16384;  // r just above 0.5

// Counts the calls an effect gets.
class CountingEffect : public ParticleEffectBase {
 public:
  void OnSpawn(Particle*) override { ++spawns; }
  void OnDeath(Particle* p) override { deaths.push_back(p); }
  void OnUpdate(Particle*, double ms) override { updateMs += ms; }
  int spawns = 0;
  std::vector<Particle*> deaths;
  double updateMs = 0.0;
};

// One frame as a screen runs it: the sprite's update emits, the draw ages (here without GL).
void Frame(ParticleSprite& sprite, double ms) {
  // Emission comes first, so a new particle is already aged in the frame that made it.
  sprite.Update(ms);
  sprite.GetSystem()->Age(ms);
}

}  // namespace

TEST(ParticleSystem, StartsWithTheDefinitionDefaults) {
  ParticleSprite sprite;
  ParticleSystem& s = *sprite.GetSystem();
  EXPECT_TRUE(s.enabled);
  EXPECT_TRUE(s.looping);
  EXPECT_EQ(s.lifeSpan, 0.0f);
  EXPECT_EQ(s.maxParticles, 10);
  EXPECT_EQ(s.generationRate, 1);
  EXPECT_EQ(s.savedRate, 1);
  EXPECT_EQ(s.width, 10.0f);
  EXPECT_EQ(s.height, 10.0f);
  EXPECT_EQ(s.state, ParticleSystem::kRunning);
  EXPECT_EQ(s.GetTexture(), nullptr);
}

TEST(ParticleSystem, ANonLoopingBurstAgesDiesAndSwitchesTheSystemOff) {
  FixedRandom random({0});
  ParticleSprite sprite;
  ParticleSystem& s = *sprite.GetSystem();
  s.looping = false;
  s.maxParticles = 5;
  s.generationRate = 5;
  s.lifeSpan = 100.0f;
  auto ownedCounter = std::make_unique<CountingEffect>();
  CountingEffect* counter = ownedCounter.get();
  s.AddEffect(std::move(ownedCounter));

  sprite.Update(16.0);
  ASSERT_EQ(s.GetParticles().size(), 5u);
  EXPECT_EQ(counter->spawns, 5);
  s.Age(60.0);
  EXPECT_EQ(s.GetParticles().size(), 5u);
  // 60 of 100 ms are gone: (100 - 60) / 100 = 0.4.
  EXPECT_FLOAT_EQ(s.AlphaOf(*s.GetParticles()[0]), 0.4f);
  sprite.Update(16.0);  // at the cap: nothing more
  EXPECT_EQ(s.GetParticles().size(), 5u);
  EXPECT_TRUE(s.enabled);

  // The last 40 ms bring life to exactly 0, which counts as dead. Five deaths then match
  // maxParticles, and that ends a non-looping system: Start() below does not make it emit again.
  s.Age(40.0);
  EXPECT_TRUE(s.GetParticles().empty());
  EXPECT_EQ(s.GetPoolSize(), 5u);
  EXPECT_EQ(s.deadCounter, 5);
  EXPECT_EQ(counter->deaths.size(), 5u);
  EXPECT_FALSE(s.enabled);
  s.Start();
  for (int i = 0; i < 5; ++i) Frame(sprite, 16.0);
  EXPECT_TRUE(s.GetParticles().empty());
}

TEST(ParticleSystem, ANonLoopingTrickleEmitsMaxParticlesInAllThenSwitchesOff) {
  // Particles die before the cap is reached: none of the dead comes back, none lingers.
  FixedRandom random({0});
  ParticleSprite sprite;
  ParticleSystem& s = *sprite.GetSystem();
  s.looping = false;
  // A particle outlasts three frames (50 - 48 = 2) and dies in the fourth, so few are alive
  // together and the limit of 10 has to count the dead too.
  s.lifeSpan = 50.0f;
  int emitted = 0;
  size_t lastLive = 0;
  for (int frame = 0; frame < 100; ++frame) {
    sprite.Update(16.0);
    if (s.GetParticles().size() > lastLive) emitted += static_cast<int>(s.GetParticles().size() - lastLive);
    s.Age(16.0);
    lastLive = s.GetParticles().size();
    for (const auto& p : s.GetParticles()) EXPECT_TRUE(p->alive);
  }
  EXPECT_EQ(emitted, 10);
  EXPECT_TRUE(s.GetParticles().empty());
  EXPECT_EQ(s.deadCounter, 10);
  EXPECT_FALSE(s.enabled);
}

TEST(ParticleSystem, ALoopingSystemNeverHoldsMoreThanMaxParticles) {
  struct Case {
    int rate;
    float life;
    double frequency;
  };
  // One per frame reaches the cap because 200 ms spans 13 frames; a rate of 20 exceeds it in a
  // single emission, which must be cut to 10.
  for (const Case c : {Case{1, 200.0f, 0.0}, Case{3, 1000.0f, 0.0}, Case{20, 300.0f, 50.0}}) {
    SCOPED_TRACE(c.rate);
    FixedRandom random({0});
    ParticleSprite sprite;
    ParticleSystem& s = *sprite.GetSystem();
    s.generationRate = s.savedRate = c.rate;
    s.lifeSpan = c.life;
    s.generationFrequency = c.frequency;
    size_t most = 0;
    for (int frame = 0; frame < 400; ++frame) {
      Frame(sprite, 16.0);
      most = std::max(most, s.GetParticles().size());
      ASSERT_LE(s.GetParticles().size(), 10u);
      ASSERT_LE(s.GetParticles().size() + s.GetPoolSize(), 10u);  // the dead are reused
    }
    EXPECT_EQ(most, 10u);
    EXPECT_EQ(s.deadCounter, 0);
    EXPECT_TRUE(s.enabled);
  }
}

TEST(ParticleSystem, EmitsByTheTimerAndStopStartKeepsTheFirstSavedRate) {
  FixedRandom random({0});
  ParticleSprite sprite;
  ParticleSystem& s = *sprite.GetSystem();
  s.lifeSpan = 10000.0f;
  s.generationFrequency = 40.0;
  s.generationRate = s.savedRate = 2;
  sprite.Update(16.0);
  sprite.Update(16.0);
  EXPECT_TRUE(s.GetParticles().empty());
  sprite.Update(16.0);  // 48 ms >= 40: emit, timer back to 0
  EXPECT_EQ(s.GetParticles().size(), 2u);
  EXPECT_EQ(s.generationTimer, 0.0);

  s.Stop();
  // The second Stop() must not save the rate of 0 over the 2 kept by the first, or Start() would
  // have nothing to restore.
  s.Stop();
  EXPECT_EQ(s.state, ParticleSystem::kStopped);
  EXPECT_EQ(s.generationRate, 0);
  EXPECT_EQ(s.savedRate, 2);
  for (int i = 0; i < 5; ++i) sprite.Update(16.0);
  EXPECT_EQ(s.GetParticles().size(), 2u);
  s.Start();
  EXPECT_EQ(s.generationRate, 2);
  // Start() fills the timer up to the frequency, so the next update emits without a wait.
  EXPECT_EQ(s.generationTimer, 40.0);
  sprite.Update(0.0);  // emits at once, even in a paused frame
  EXPECT_EQ(s.GetParticles().size(), 4u);
  s.Start();  // starting a running emitter changes nothing
  EXPECT_EQ(s.generationTimer, 0.0);
}

TEST(ParticleSystem, SpreadsPositionsAndVelocitiesWithSixDrawsPerParticle) {
  // r1..r6 = 0, 1, 0.5.., 1, 0, 1
  FixedRandom random({0, 32767, kHalf, 32767, 0, 32767});
  ParticleSystem s;
  s.position = {100.0f, 200.0f, 0.0f};
  s.minSpread = {-10.0f, -20.0f, 0.0f};
  s.maxSpread = {10.0f, 20.0f, 2.0f};
  s.velocity = {0.0f, 0.1f, 0.0f};
  s.minDeviation = {-0.05f, 0.0f, 0.0f};
  s.maxDeviation = {0.05f, 0.2f, 0.0f};
  s.color = {0.25f, 0.5f, 0.75f, 0.5f};
  s.width = 4.0f;
  s.height = 6.0f;
  s.lifeSpan = 500.0f;
  // The draws go to position x, y, z and then velocity x, y, z. Position x is 100 - 10 + 0 x 20 =
  // 90, y is 200 - 20 + 1 x 40 = 220, and velocity x is 0 - 0.05 + 1 x 0.1 = 0.05.
  s.Emit();
  EXPECT_EQ(random.draws, 6);
  ASSERT_EQ(s.GetParticles().size(), 1u);
  const Particle& p = *s.GetParticles()[0];
  EXPECT_FLOAT_EQ(p.position.x, 90.0f);
  EXPECT_FLOAT_EQ(p.position.y, 220.0f);
  EXPECT_NEAR(p.position.z, 1.0f, 1e-3);
  EXPECT_FLOAT_EQ(p.velocity.x, 0.05f);
  EXPECT_FLOAT_EQ(p.velocity.y, 0.1f);
  EXPECT_FLOAT_EQ(p.velocity.z, 0.0f);
  EXPECT_EQ(p.life, 500.0f);
  EXPECT_EQ(p.width, 4.0f);
  EXPECT_EQ(p.height, 6.0f);
  EXPECT_EQ(p.color.b, 0.75f);
  EXPECT_EQ(p.alive, 1);
  EXPECT_EQ(p.angle, 0.0f);
}

TEST(ParticleSystem, AgeingMovesFadesAndRetiresToThePool) {
  FixedRandom random({0});
  ParticleSystem s;
  s.lifeSpan = 1000.0f;
  s.velocity = {0.5f, -0.25f, 0.0f};
  s.acceleration = {0.0f, 0.001f, 0.0f};
  auto ownedCounter = std::make_unique<CountingEffect>();
  CountingEffect* counter = ownedCounter.get();
  s.AddEffect(std::move(ownedCounter));
  s.AddEffect(nullptr);
  EXPECT_EQ(s.GetEffects().size(), 1u);
  s.Emit();
  Particle* p = s.GetParticles()[0].get();
  s.Age(500.0);
  EXPECT_FLOAT_EQ(s.AlphaOf(*p), 0.5f);
  EXPECT_FLOAT_EQ(p->position.x, 250.0f);
  EXPECT_FLOAT_EQ(p->velocity.y, 0.25f);  // -0.25 + 0.001 x 500
  // The move uses the new velocity: 0.25 x 500 = 125, where the old one would give -125.
  EXPECT_FLOAT_EQ(p->position.y, 125.0f);
  EXPECT_EQ(counter->updateMs, 500.0);
  s.Age(0.0);  // a paused frame changes nothing
  EXPECT_FLOAT_EQ(p->position.x, 250.0f);
  s.Age(500.0);  // life 0: dies without moving
  EXPECT_TRUE(s.GetParticles().empty());
  ASSERT_EQ(counter->deaths.size(), 1u);
  EXPECT_EQ(counter->deaths[0], p);
  EXPECT_EQ(s.GetPoolSize(), 1u);
  EXPECT_EQ(s.deadCounter, 0);
  s.Emit();  // the pooled particle comes back
  EXPECT_EQ(s.GetParticles()[0].get(), p);
  EXPECT_EQ(s.GetPoolSize(), 0u);
  EXPECT_EQ(p->life, 1000.0f);
  EXPECT_EQ(p->position.x, 0.0f);
}

TEST(ParticleSystem, ALifeSpanOfZeroShowsEachParticleOnceAtFullAlpha) {
  FixedRandom random({0});
  ParticleSystem s;
  s.Emit();
  ASSERT_EQ(s.GetParticles().size(), 1u);
  // Life 0 over a life span of 0 gives no usable ratio, so this case has its own answer of 1.
  EXPECT_EQ(s.AlphaOf(*s.GetParticles()[0]), 1.0f);
  s.Age(0.0);
  EXPECT_TRUE(s.GetParticles().empty());
}

TEST(ParticleSystem, RenderWithoutATextureNeitherDrawsNorAges) {
  FixedRandom random({0});
  ParticleSystem s;
  s.lifeSpan = 100.0f;
  s.Emit();
  // 1000 ms is ten times the life span, so ageing would have emptied the list.
  s.Render(1000.0);  // no GL call is made either: this runs without a context
  EXPECT_EQ(s.GetParticles().size(), 1u);
}

TEST(ParticleEffects, ResizeStartsSmallAndGrowsToTheEmitterSize) {
  // Six zeros go to the emission itself; the seventh value is the effect's: 2 + 0.5 x (4 - 2) = 3.
  FixedRandom random({0, 0, 0, 0, 0, 0, kHalf});
  ParticleSystem s;
  s.lifeSpan = 10000.0f;
  s.AddEffect(std::make_unique<ParticleEffectResize>(2.0f, 4.0f, 10.0f));
  s.Emit();
  Particle& p = *s.GetParticles()[0];
  EXPECT_NEAR(p.width, 3.0f, 1e-3);
  EXPECT_EQ(p.width, p.height);
  s.Age(10.0);  // + 0.1 per ms
  EXPECT_NEAR(p.width, 4.0f, 1e-3);
  // Growth alone would give 4 + 0.1 x 1000 = 104; it stops at the emitter's default size of 10.
  s.Age(1000.0);
  EXPECT_EQ(p.width, 10.0f);
  EXPECT_EQ(p.height, 10.0f);
}

TEST(ParticleEffects, RotateSetsAStartAngleAndTurns) {
  FixedRandom random({0, 0, 0, 0, 0, 0, 32767});
  ParticleSystem s;
  s.lifeSpan = 10000.0f;
  // With r = 1 the start angle is -90 + 1 x 180 = 90. The speed of 50 turns by 0.5 per ms, so 20
  // ms add 10.
  s.AddEffect(std::make_unique<ParticleEffectRotate>(-90.0f, 90.0f, 50.0f));
  s.Emit();
  Particle& p = *s.GetParticles()[0];
  EXPECT_FLOAT_EQ(p.angle, 90.0f);
  s.Age(20.0);
  EXPECT_FLOAT_EQ(p.angle, 100.0f);
}

TEST(ParticleEffects, RandomColorPicksAnEntryAndRIsOneTakesTheLast) {
  const Color red = Color::Red(), yellow = Color::Yellow(), black = Color::Black();
  struct Case {
    int raw;
    std::vector<Color> colors;
    Color expected;
  };
  const Color white;
  // The seventh value drives the pick. A single entry is taken whatever the draw, and an empty
  // list leaves the particle its default white.
  for (const Case& c :
       {Case{0, {red, yellow, black}, red}, Case{kHalf, {red, yellow, black}, yellow},
        Case{32767, {red, yellow, black}, black}, Case{12345, {yellow}, yellow}, Case{0, {}, white}}) {
    FixedRandom random({0, 0, 0, 0, 0, 0, c.raw});
    ParticleSystem s;
    s.AddEffect(std::make_unique<ParticleEffectRandomColor>(c.colors));
    s.Emit();
    const Color got = s.GetParticles()[0]->color;
    EXPECT_EQ(got.r, c.expected.r);
    EXPECT_EQ(got.g, c.expected.g);
    EXPECT_EQ(got.b, c.expected.b);
    EXPECT_EQ(got.a, c.expected.a);
  }
}
