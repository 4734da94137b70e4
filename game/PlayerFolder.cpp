#include "game/PlayerFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/util/Log.h"

namespace {

// Whether a new file can be made in the folder: tried, since neither the mode bits nor the user
// tell (a read-only mount, root, access lists). Only a refusal counts, with its reason in
// problem; an error of the moment (too many open files) leaves the files where they are.
bool CanWriteIn(const std::string& folder, std::string& problem) {
  std::string probe = folder + "/.write-test-" + std::to_string(::getpid());
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) {
    if (errno != EACCES && errno != EPERM && errno != EROFS && errno != ENOENT) return true;
    problem = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

}  // namespace

PlayerFolder PlayerFolder::Choose(const std::string& dataFolder, const std::string& ownFolder) {
  PlayerFolder folder;
  folder.data_ = dataFolder;
  std::string problem;
  if (CanWriteIn(dataFolder, problem)) return folder;
  if (ownFolder.empty()) {
    Ostrel::Log(
        1, "The data folder %s/ cannot be written (%s) and there is no home folder: progress is not saved.",
        dataFolder.c_str(), problem.c_str());
    return folder;
  }
  folder.own_ = ownFolder;
  std::error_code error;
  std::filesystem::create_directories(ownFolder, error);
  if (error)
    Ostrel::Log(
        1, "The data folder %s/ cannot be written (%s), nor can %s/ be made (%s): progress is not saved.",
        dataFolder.c_str(), problem.c_str(), ownFolder.c_str(), error.message().c_str());
  else
    Ostrel::Log(0, "The data folder %s/ cannot be written (%s); the player's files are kept in %s/.",
                dataFolder.c_str(), problem.c_str(), ownFolder.c_str());
  return folder;
}

std::string PlayerFolder::ReadPath(const std::string& name) const {
  if (!own_.empty()) {
    std::string own = own_ + "/" + name;
    struct stat info {};
    if (::lstat(own.c_str(), &info) == 0 || errno != ENOENT) return own;
  }
  return data_ + "/" + name;
}

std::string PlayerFolder::SavePath(const std::string& name) const {
  return (own_.empty() ? data_ : own_) + "/" + name;
}

std::string OwnDataFolder() {
  // The base folder must be absolute; a relative one is ignored.
  const char* data = std::getenv("XDG_DATA_HOME");
  if (data && data[0] == '/') return std::string(data) + "/plonkety-dobs";
  const char* home = std::getenv("HOME");
  if (home && home[0]) return std::string(home) + "/.local/share/plonkety-dobs";
  return {};
}
