/*
 * Holds the drawers in one shared list that lookups scan from the front, so the first of two equal
 * names wins.
 */
#include "assets/generator/Art.h"

namespace Assets {

ArtRegistry& ArtRegistry::Get() {
  static ArtRegistry registry;
  return registry;
}

void ArtRegistry::Add(const std::string& name, Drawer drawer) {
  drawers_.emplace_back(name, std::move(drawer));
}

const Drawer* ArtRegistry::Find(const std::string& name) const {
  for (const auto& [n, d] : drawers_) {
    // The pointer goes into the vector, so a later Add can leave it dangling.
    if (n == name) return &d;
  }
  return nullptr;
}

}  // namespace Assets
