#pragma once

#include "engine/util/Log.h"

// Bad inputs log a line each; the fuzzer runs millions of them, so the lines are dropped.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Ostrel::SetLogSink([](const std::string&) {});
  return 0;
}
