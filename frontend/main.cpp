#include <malloc.h>

#include <memory>

#include "frontend/DataFolder.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Plonks.h"

int main(int argc, char** argv) {
  // Large blocks (decoded images, the renderer's copies of textures) get pages of their own that
  // go back to the system when freed; with the allocator's sliding threshold they would settle in
  // the heap and stay resident after a screen's textures are gone.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
  LaunchOptions options = LaunchOptions::Parse(JoinArguments(argc, argv));
  if (!EnterDataFolder(DataFolderCandidates(WorkingFolder(), ProgramFolder(), PD_BUILT_DATA_DIR))) return 1;
  auto app = std::make_unique<Plonks>(options);
  bool ok = app->Run(options.Settings());
  app.reset();
  return ok ? 0 : 1;
}
