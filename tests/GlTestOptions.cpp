// The GL driver is unloaded before the leak check runs, so its own allocations cannot be told
// apart from ours in the window tests; the headless tests keep the leak check.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
