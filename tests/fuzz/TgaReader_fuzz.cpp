/*
 * Decodes arbitrary bytes as a TGA image and checks the size, depth and pixel block of what is
 * accepted.
 */
#include <cstdlib>

#include "engine/resources/TgaReader.h"
#include "tests/fuzz/FuzzQuiet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Ostrel::ImageData image = Ostrel::DecodeTGA({data, size}, L"fuzz.tga");
  // No pixels means the input was refused, which is a valid outcome.
  if (!image.pixels) return 0;
  if (image.width <= 0 || image.height <= 0 || image.width > Ostrel::kMaxTGADimension ||
      image.height > Ostrel::kMaxTGADimension || (image.bitsPerPixel != 24 && image.bitsPerPixel != 32))
    std::abort();
  // Touch the last texel: the block must hold the whole image.
  size_t bytes = static_cast<size_t>(image.width) * image.height * (image.bitsPerPixel / 8);
  // The volatile keeps the read from being optimised away, so a memory checker can see a short
  // block.
  volatile uint8_t last = image.pixels[bytes - 1];
  (void)last;
  return 0;
}
