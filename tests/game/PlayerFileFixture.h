#pragma once

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// A folder that this thread cannot write while the object lives: its mode is 0555 and, for a test
// run as root, the thread's effective capabilities that bypass file modes are dropped (they stay
// permitted, so the destructor takes them back).
class ReadOnlyFolder {
 public:
  explicit ReadOnlyFolder(const std::string& path) : path_(path) {
    ::chmod(path_.c_str(), 0555);
    header_.version = _LINUX_CAPABILITY_VERSION_3;
    if (::syscall(SYS_capget, &header_, saved_) == 0) {
      __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
      dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
      changed_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
  }
  ~ReadOnlyFolder() {
    if (changed_) ::syscall(SYS_capset, &header_, saved_);
    ::chmod(path_.c_str(), 0755);
  }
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
  __user_cap_header_struct header_{};
  __user_cap_data_struct saved_[2] = {};
  bool changed_ = false;
};

}  // namespace Testing
