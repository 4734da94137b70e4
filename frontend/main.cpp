/*
 * Parses the options, enters the data folder and runs the game; the exit code is 0, or 1 when the
 * folder or run fails.
 */
#include <memory>

#include "frontend/DataFolder.h"
#include "frontend/LaunchOptions.h"
#include "frontend/Plonks.h"

int main(int argc, char** argv) {
  LaunchOptions options = LaunchOptions::Parse(JoinArguments(argc, argv));
  if (!EnterDataFolder(DataFolderCandidates(WorkingFolder(), ProgramFolder(), PD_BUILT_DATA_DIR))) return 1;
  auto app = std::make_unique<Plonks>(options);
  bool ok = app->Run(options.Settings());
  app.reset();
  return ok ? 0 : 1;
}
