#pragma once

#include <string>
#include <vector>

namespace Ostrel {
class StateBase;
}
class SoakInput;

// What the soak knows of the screen it is on.
struct SoakContext {
  SoakInput& input;
  Ostrel::StateBase* screen;
  int frame;
  double secondsOnScreen;
  bool homing;  // heading for the main menu (else only off this screen, onwards if it likes)
  int step;     // the steps of `home` taken on this screen so far
};

// One row per screen the program registers. A screen that has no row still gets random input,
// and Escape and "fire" to leave it; a row says how long to stay and how to get back.
struct SoakScreen {
  const char* name;
  // After this long on the screen the driver leaves it by `home`.
  double maxStaySeconds;
  // One step off the screen, towards the main menu (from the main menu: to another screen);
  // called every kHomeStepFrames while leaving.
  void (*home)(SoakContext&);
  // Called every frame while wandering on the screen (may be null): shortcuts to outcomes
  // that random input takes too long to reach, through the calls the game itself makes.
  void (*nudge)(SoakContext&);
  // Whether what the engine holds is sampled each time the screen is entered: a screen that
  // holds the same on every visit (the menus; not the game screen, whose holdings depend on
  // the level, nor the level selection, whose labels have as many letters as the page's
  // level numbers have digits).
  bool sampleOnEntry = true;
  // A screen no other screen leads to: the main menu's way out activates it by name now and
  // then, as whatever else asks for it would.
  bool enteredByName = false;
};

constexpr int kHomeStepFrames = 40;

// The rows, in no particular order; the main menu is "mainmenu".
const std::vector<SoakScreen>& SoakScreens();
// The row of a screen; the default row (name "?") for one without a row.
const SoakScreen& SoakScreenRow(const std::string& name);

// Clicks the middle of the UI component `name` of the screen (or of its child `child`);
// false when it is not there or not shown.
bool ClickComponent(SoakContext& context, const std::string& name, const std::string& child = "");
// The middles of every shown, pickable UI component of the screen and of their children in
// front, as window pixels.
std::vector<std::pair<int, int>> ClickTargets(Ostrel::StateBase* screen);
// Whether a child sprite (at any depth) of a UI component of the screen bears the name.
bool IsChildSpriteName(Ostrel::StateBase* screen, const std::string& name);
