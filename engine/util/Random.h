#pragma once

#include <functional>

namespace Ostrel {

// r = (rand() & 0x7FFF) / 32767 in single precision, so 0 <= r <= 1.
float Random();
// low + r * (high - low).
float RandomRange(float low, float high);
// The integer part of r * n, at most n - 1 (0 when n <= 0).
int RandomChoice(int n);

// Seeds the generator (the kernel seeds it once from the clock).
void SeedRandom(unsigned seed);
// Replaces the raw source of rand()-like integers; an empty function restores rand().
void SetRandomSource(std::function<int()> source);

}  // namespace Ostrel
