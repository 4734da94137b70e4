/*
 * Feeds arbitrary bytes to the four index readers, each with its own ByteReader so that it starts
 * at the first byte. What a reader accepts must satisfy its block's checks; a breach aborts, which
 * the fuzzer reports as a crash.
 */
#include <cstdlib>

#include "engine/resources/ByteReader.h"
#include "engine/resources/PackIndex.h"
#include "tests/fuzz/FuzzQuiet.h"

// The same bytes read as each of the four kinds of pack.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const uint8_t> bytes(data, size);
  {
    Ostrel::ByteReader pack(bytes);
    Ostrel::TextureIndex index;
    Ostrel::ReadTextureIndex(pack, index);
    for (const auto& [name, e] : index) {
      // Despite its name this is a byte count: 10 x 4 at 32 bits gives 160, at other depths 120.
      // Widening the width first keeps the product in 64 bits.
      int64_t texels = static_cast<int64_t>(e.width) * e.height * (e.bitsPerPixel == 32 ? 4 : 3);
      if (e.dataOffset < 0 || e.dataSize != texels || static_cast<uint64_t>(e.dataOffset) + e.dataSize > size)
        std::abort();
    }
  }
  {
    Ostrel::ByteReader pack(bytes);
    Ostrel::SpriteIndex index;
    Ostrel::ReadSpriteIndex(pack, index);
    for (const auto& [name, sprites] : index)
      for (const Ostrel::SpriteDef& def : sprites)
        if (def.frameCount < 0) std::abort();
  }
  {
    Ostrel::ByteReader pack(bytes);
    Ostrel::FontIndex index;
    Ostrel::ReadFontIndex(pack, index);
  }
  {
    Ostrel::ByteReader pack(bytes);
    Ostrel::AudioIndex index;
    Ostrel::ReadAudioIndex(pack, index);
    for (const auto& [name, e] : index)
      if (e.dataOffset < 0 || e.dataSize <= 0 || static_cast<uint64_t>(e.dataOffset) + e.dataSize > size)
        std::abort();
  }
  return 0;
}
