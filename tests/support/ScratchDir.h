#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Testing {

// A fresh folder that is the working directory while this lives; removed with everything in it
// afterwards, and the old working directory restored.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& Path() const { return path_; }
  // Writes a file by a path relative to the folder, making the folders on the way.
  void Write(const std::string& relative, const std::vector<uint8_t>& bytes) const;
  void Write(const std::string& relative, const std::string& text) const;
  void Remove(const std::string& relative) const;

 private:
  std::string path_;
  std::string previous_;
};

}  // namespace Testing
