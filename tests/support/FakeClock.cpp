/*
 * Makes the platform read its ticks from this object, until the destructor sets an empty source.
 */
#include "support/FakeClock.h"

#include "platform/Clock.h"

namespace Testing {

FakeClock::FakeClock(uint32_t start) : now_(start) {
  Platform::SetTickSource([this] { return now_.load(); });
}

FakeClock::~FakeClock() { Platform::SetTickSource({}); }

}  // namespace Testing
