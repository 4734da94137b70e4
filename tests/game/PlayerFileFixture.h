#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace Testing {

// The whole content of a file, or nothing when it does not open.
inline std::vector<uint8_t> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline bool FileExists(const std::string& path) { return std::filesystem::exists(path); }

// While the object lives this thread has no effective capabilities that bypass file modes, so
// that a test run as root meets them as any user does (they stay permitted, so the destructor
// takes them back).
class ModesHold {
 public:
  ModesHold() {
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
      dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
      changed_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
  }
  ~ModesHold() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
  }
  ModesHold(const ModesHold&) = delete;
  ModesHold& operator=(const ModesHold&) = delete;

 private:
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

// A folder that this thread cannot write while the object lives: its mode is 0555 and the modes
// hold (ModesHold).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) { ::chmod(path_.c_str(), 0555); }
  ~ReadOnlyFolder() { ::chmod(path_.c_str(), 0755); }
  ReadOnlyFolder(const ReadOnlyFolder&) = delete;
  ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

  // Whether writing in the folder really fails here.
  bool Holds() const {
    std::string probe = path_ + "/.probe";
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd < 0) return true;
    ::close(fd);
    ::unlink(probe.c_str());
    return false;
  }

 private:
  std::string path_;
  ModesHold hold_;
};

// A file that this thread cannot open while the object lives: its mode is 0 and the modes hold.
class LockedFile {
 public:
  explicit LockedFile(const std::string& path) : path_(path) { ::chmod(path_.c_str(), 0); }
  ~LockedFile() { ::chmod(path_.c_str(), 0644); }
  LockedFile(const LockedFile&) = delete;
  LockedFile& operator=(const LockedFile&) = delete;

  bool Holds() const {
    int fd = ::open(path_.c_str(), O_RDONLY);
    if (fd < 0) return true;
    ::close(fd);
    return false;
  }

 private:
  std::string path_;
  ModesHold hold_;
};

// No file can be opened while the object lives: the limit of open files is the lowest free one.
class NoFreeFiles {
 public:
  NoFreeFiles() {
    ::getrlimit(RLIMIT_NOFILE, &saved_);
    int lowest = ::dup(0);
    if (lowest < 0) return;
    ::close(lowest);
    rlimit limit = saved_;
    limit.rlim_cur = static_cast<rlim_t>(lowest);
    changed_ = ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
  }
  ~NoFreeFiles() {
    if (changed_) ::setrlimit(RLIMIT_NOFILE, &saved_);
  }
  NoFreeFiles(const NoFreeFiles&) = delete;
  NoFreeFiles& operator=(const NoFreeFiles&) = delete;

 private:
  rlimit saved_{};
  bool changed_ = false;
};

// An environment variable set to a value, or unset with nullopt, while the object lives.
class EnvVar {
 public:
  EnvVar(const char* name, std::optional<std::string> value) : name_(name) {
    if (const char* old = std::getenv(name)) saved_ = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~EnvVar() {
    if (saved_)
      ::setenv(name_.c_str(), saved_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  EnvVar(const EnvVar&) = delete;
  EnvVar& operator=(const EnvVar&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

}  // namespace Testing
