#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "assets/generator/Params.h"
#include "assets/generator/Rng.h"

namespace Assets {

// What a drawer is asked to paint: one frame of a sprite, or a whole texture. The cairo
// context has its origin at the frame's top-left corner and is clipped to the frame.
struct Frame {
  double w = 0, h = 0;
  int index = 0, count = 1;
  const std::string& name;
  const Params& p;
  // Position in the strip, 0 for the first frame and 1 for the last (0 for a single frame).
  double T() const { return count > 1 ? static_cast<double>(index) / (count - 1) : 0.0; }
  // Position in a loop, 0 .. (count-1)/count: the frame after the last equals the first.
  double Cycle() const { return static_cast<double>(index) / count; }
  // The same numbers for every frame of the sprite.
  Rng MakeStableRng(uint64_t salt = 0) const { return Rng::FromName(name, salt); }
};

using Drawer = std::function<void(cairo_t*, const Frame&)>;

// The drawers by the names that sheet sources give in draw=.
class ArtRegistry {
 public:
  static ArtRegistry& Get();
  void Add(const std::string& name, Drawer drawer);
  const Drawer* Find(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, Drawer>> drawers_;
};

// Registers a drawer at start-up: static ArtEntry entry("name", Function);
struct ArtEntry {
  ArtEntry(const std::string& name, Drawer drawer) { ArtRegistry::Get().Add(name, std::move(drawer)); }
};

}  // namespace Assets
