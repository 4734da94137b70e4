/*
 * Loads a whole file into memory up to a limit, and saves one by writing a temporary file that
 * takes the old one's place only after every earlier step has succeeded. Reading reports its
 * errors to the caller, while saving logs them itself. The log is kept short by a set of folders
 * with a failed save, shared by all calls and guarded by a mutex: a failure adds the folder, a
 * success removes it.
 */
#include "game/PlayerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>

#include "engine/util/Log.h"

namespace {

// "data/profile" gives "data", "/profile" gives "/", and a bare "profile" gives ".".
std::string FolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The folders whose last save failed and was logged.
struct FailedFolders {
  std::mutex lock;
  std::set<std::string> folders;
};

FailedFolders& Failures() {
  static FailedFolders failures;
  return failures;
}

// The error comes in as a value because calls made in between could change errno.
void ReportFailure(const std::string& path, const char* step, int error) {
  FailedFolders& failures = Failures();
  std::string folder = FolderOf(path);
  {
    std::lock_guard<std::mutex> guard(failures.lock);
    // The insert fails when the folder is already in the set, which is what silences repeats. For
    // fail, fail, success, fail, the first and the last are logged. The lock is released before
    // logging.
    if (!failures.folders.insert(folder).second) return;
  }
  Ostrel::Log(1,
              "Cannot save %s (%s: %s); the old file is kept and play goes on. Further failed saves in %s/ "
              "are not logged.",
              path.c_str(), step, std::strerror(error), folder.c_str());
}

void ReportSuccess(const std::string& path) {
  FailedFolders& failures = Failures();
  std::lock_guard<std::mutex> guard(failures.lock);
  failures.folders.erase(FolderOf(path));
}

// A write may take only part of the data: if 600 of 1000 bytes go out, the loop goes on with the
// other 400. On false, errno still holds the reason for the caller.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t put = ::write(fd, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// Makes the rename itself last across a power cut; a folder that cannot be synced is no error.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PlayerFileRead ReadPlayerFile(const std::string& path, size_t limit, std::vector<uint8_t>& bytes,
                              std::string& problem) {
  bytes.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return PlayerFileRead::Missing;
    problem = std::string("cannot open it: ") + std::strerror(errno);
    return PlayerFileRead::Unreadable;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    // The message is built before the close, which could change errno.
    problem = std::string("cannot read it: ") + std::strerror(errno);
    ::close(fd);
    return PlayerFileRead::Unreadable;
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    problem = "it is not a regular file";
    return PlayerFileRead::NotAFile;
  }
  // One byte over the limit shows an oversized file without reading it all: with a limit of 100, a
  // file of 250 bytes gives 101.
  bytes.resize(limit + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      problem = std::string("cannot read it: ") + std::strerror(errno);
      ::close(fd);
      bytes.clear();
      return PlayerFileRead::Unreadable;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  bytes.resize(got);
  return PlayerFileRead::Read;
}

bool WritePlayerFile(const std::string& path, std::span<const uint8_t> bytes) {
  std::string temporary = path + ".tmp";
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    ReportFailure(path, "create", errno);
    return false;
  }
  // Names the first step that failed; once it is set, the later steps are skipped, except the
  // close, which must happen either way.
  const char* step = nullptr;
  if (!WriteAll(fd, bytes.data(), bytes.size()))
    step = "write";
  else if (::fsync(fd) != 0)
    step = "flush";
  // Saved before the close and the unlink can overwrite it; it has meaning only when step is set.
  int error = errno;
  if (::close(fd) != 0 && !step) {
    step = "close";
    error = errno;
  }
  // The rename comes after the flush, so the new name never points to data that has not been
  // flushed.
  if (!step && std::rename(temporary.c_str(), path.c_str()) != 0) {
    step = "rename";
    error = errno;
  }
  if (step) {
    ::unlink(temporary.c_str());
    ReportFailure(path, step, error);
    return false;
  }
  SyncFolder(FolderOf(path));
  ReportSuccess(path);
  return true;
}

void KeepDamagedPlayerFile(const std::string& path) {
  std::string kept = path + ".bad";
  if (std::rename(path.c_str(), kept.c_str()) == 0)
    Ostrel::Log(1, "The damaged %s is kept as %s.", path.c_str(), kept.c_str());
  else
    Ostrel::Log(1, "The damaged %s could not be kept as %s (%s).", path.c_str(), kept.c_str(),
                std::strerror(errno));
}

void ForgetPlayerFileFailures() {
  FailedFolders& failures = Failures();
  std::lock_guard<std::mutex> guard(failures.lock);
  failures.folders.clear();
}
