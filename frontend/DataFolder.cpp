/*
 * Finds the folder whose data/ holds the game's files and makes it the working folder of the
 * process. DataFolderCandidates only builds the ordered list, without touching the disk;
 * EnterDataFolder then walks it and takes the first folder that HoldsGameData accepts.
 * WorkingFolder and ProgramFolder report failure as an empty string, which the list skips.
 */
#include "frontend/DataFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/kernel/ErrorBox.h"
#include "engine/util/Log.h"
#include "engine/util/StringUtil.h"

namespace {

constexpr const char* kMarker = "data/languages/ENGLISH.lang";

}  // namespace

std::vector<std::string> DataFolderCandidates(const std::string& workingFolder,
                                              const std::string& programFolder,
                                              const std::string& buildDataFolder) {
  std::vector<std::string> candidates;
  auto add = [&](const std::string& folder) {
    if (folder.empty()) return;
    if (std::find(candidates.begin(), candidates.end(), folder) == candidates.end())
      candidates.push_back(folder);
  };
  add(workingFolder);
  add(programFolder);
  // Works on the text alone: "/src/build/../data/" becomes "/src/data/", the slash step makes it
  // "/src/data", and "/src" is added.
  std::filesystem::path built = std::filesystem::path(buildDataFolder).lexically_normal();
  if (built.filename().empty()) built = built.parent_path();  // a trailing slash
  if (built.filename() == "data") add(built.parent_path().string());
  return candidates;
}

bool HoldsGameData(const std::string& folder) {
  struct stat info {};
  return ::stat((folder + "/" + kMarker).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool EnterDataFolder(const std::vector<std::string>& candidates) {
  std::string tried;
  for (const std::string& folder : candidates) {
    tried += "\n" + folder + "/data";
    if (!HoldsGameData(folder)) continue;
    // A failed chdir leaves the working folder as it was, so relative candidates later in the list
    // still mean the same folders.
    if (::chdir(folder.c_str()) != 0) {
      Ostrel::Log(1, "Cannot enter %s (%s).", folder.c_str(), std::strerror(errno));
      continue;
    }
    Ostrel::Log(0, "Game data: %s/data", folder.c_str());
    return true;
  }
  Ostrel::ShowErrorBox(
      Ostrel::ToWide("The game's data could not be found. These folders were tried:" + tried));
  return false;
}

std::string WorkingFolder() {
  std::error_code error;
  std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? std::string() : folder.string();
}

std::string ProgramFolder() {
  std::error_code error;
  // On Linux this link names the running executable, whatever folder it was started from.
  std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  return error ? std::string() : program.parent_path().string();
}
