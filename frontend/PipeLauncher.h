#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Vector3.h"

namespace Ostrel {
class ImageComponent;
class SpriteBase;
class UIManager;
}  // namespace Ostrel

// The menus' pipes and the characters they shoot into the air.
//
// A puff: the pipe component swings up and down, its child "end" pulses, and the child "smoke"
// of the group named after the pipe plus "smoke" starts smoking (or gives one puff).
//
// A flyer: a character component below the window that its own timer launches out of its pipe
// every interval. It rises with its "fart" trail and a looping sound, slows by a fixed amount per
// update, stops its trail, sound and the pipe's smoke at the top of its flight, and when it has
// fallen back below its home it lands there, takes its other sheet and a random tilt.
//
// Everything is looked up by name at each use, so a missing element is skipped.
class PipeLauncher {
 public:
  struct Puff {
    float swingPhase = -64.0f;
    // One puff (start, emit once, stop) instead of smoking on.
    bool once = false;
  };

  struct Flyer {
    std::string character;  // component name, e.g. "char1"
    std::string pipe;       // component name, e.g. "pipe0"; its smoke group is pipe + "smoke"
    Ostrel::Vector3 home;   // where it waits and lands
    double interval = 7000.0;
    double firstTimer = 4000.0;  // timer value at Reset (first launch after interval - firstTimer)
    int32_t frameDelay = 100;
    float launchSpeed = 0.69f;  // units per ms, up
    float slowdown = 0.004f;    // per update
    std::wstring sheets[2];     // alternated at each landing, starting with sheets[0]
    std::wstring sprite;
    int32_t fartSound = 15;  // SoundId, looped while rising
  };

  // Swing and pulse a pipe and start its smoke.
  static void PuffPipe(Ostrel::UIManager& ui, const std::string& pipe, const Puff& puff);
  // Throws a character up from `at`: a random flip, tilt and one of its throw strips.
  static void Throw(Ostrel::ImageComponent& character, const Ostrel::Vector3& at, float velocityX,
                    float velocityY);

  // The side pipes "pipe0" (x -320) and "pipe1" (x 320), sliding up from below the window to
  // `top` (after 800 and 1000 ms), their smoke groups at `smokeY`, and below them the characters
  // "char1" and "char2" with their "fart" trails, whom AddSidePipeFlyers launches.
  static void AddSidePipes(Ostrel::UIManager& ui, const float (&top)[2], const float (&smokeY)[2]);

  void AddFlyer(const Flyer& flyer);
  // The two characters of the side pipes "pipe0" and "pipe1" that the main menu, the options and
  // the community screens share ("char1", "char2"); added once, later calls do nothing.
  void AddSidePipeFlyers();
  // Timers back to their first value, flags cleared; for Enter.
  void Reset();
  // Launch timers, launches and flights; call after the UI list's update.
  void Update(Ostrel::UIManager& ui, double ms);
  // Launches one flyer now (as its timer does).
  void Launch(Ostrel::UIManager& ui, size_t flyer);
  // Stops the looping sounds of every flyer; for Leave.
  void StopSounds();

  size_t GetFlyerCount() const { return flyers_.size(); }
  bool IsFlying(size_t flyer) const { return flyer < flyers_.size() && flyers_[flyer].flying; }
  bool IsFalling(size_t flyer) const { return flyer < flyers_.size() && flyers_[flyer].falling; }
  // True once the flyer shows its second sheet.
  bool IsSwapped(size_t flyer) const { return flyer < flyers_.size() && flyers_[flyer].swapped; }
  double GetTimer(size_t flyer) const { return flyer < flyers_.size() ? flyers_[flyer].timer : 0.0; }

 private:
  struct Slot {
    Flyer flyer;
    double timer = 0.0;
    bool flying = false;
    bool falling = false;
    bool swapped = false;
  };

  void Fly(Ostrel::UIManager& ui, Slot& slot);
  static void StartSmoke(Ostrel::UIManager& ui, const std::string& pipe, bool once);
  static void StopSmoke(Ostrel::UIManager& ui, const std::string& pipe);

  std::vector<Slot> flyers_;
};
