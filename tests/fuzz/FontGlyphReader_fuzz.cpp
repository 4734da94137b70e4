/*
 * Decodes arbitrary bytes as a glyph table and reads every width; the volatile sum keeps those
 * reads.
 */
#include "engine/resources/FontGlyphReader.h"
#include "tests/fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ostrel::FontGlyphTable table = Ostrel::DecodeFontGlyphs({data, size});
  volatile uint32_t sum = 0;
  for (const Ostrel::FontGlyph& glyph : table) sum = sum + static_cast<uint32_t>(glyph.width);
  return 0;
}
