/*
 * Parses arbitrary bytes as sprite definition text and aborts on a negative frame count, a texture
 * already set, or a name holding a space, newline or character above 0xFF.
 */
#include <cstdlib>
#include <string_view>

#include "engine/resources/SpriteDefinitionReader.h"
#include "tests/fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<Ostrel::SpriteDef> defs =
      Ostrel::ParseSpriteDefinitions(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const Ostrel::SpriteDef& def : defs) {
    if (def.frameCount < 0 || def.texture != nullptr) std::abort();
    for (wchar_t c : def.name)
      if (c == L'\n' || c == L' ' || c > 0xFF) std::abort();
  }
  return 0;
}
