#pragma once

namespace Platform {

// In leak-checked builds: keeps every library loaded now (the GL driver and the libraries only
// it uses among them) until exit. Closing the display unloads the driver before the leak check
// runs, and its allocations would lose the library names the suppressions go by. Does nothing
// in other builds.
void KeepLoadedLibraries();

}  // namespace Platform
