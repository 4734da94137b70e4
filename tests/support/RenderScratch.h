#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/ScratchDir.h"

namespace Testing {

// A working directory with loose textures, sprite sheets, fonts and particle definitions under
// data/, the resource manager reading loose files, and (unless a real GL context is to upload) a
// texture manager that only counts uploads. Every render singleton, and the script manager that
// reads the particle definitions, is deleted afterwards.
class RenderScratch {
 public:
  explicit RenderScratch(bool realUploads = false);
  ~RenderScratch();
  RenderScratch(const RenderScratch&) = delete;
  RenderScratch& operator=(const RenderScratch&) = delete;

  // data/textures/<name>.tga; texel(x, y) gives 0xRRGGBBAA with y counted from the top.
  void Texture(const std::string& name, int width, int height,
               const std::function<uint32_t(int, int)>& texel) const;
  void Texture(const std::string& name, int width, int height, uint32_t rgba) const;
  void Sheet(const std::string& name, const std::string& text) const;               // data/sprites/<name>.sdt
  void Font(const std::string& name, const std::vector<uint8_t>& glyphFile) const;  // data/fonts/<name>.dat
  // data/particles/<name>.prt defining the global table <name> with the keys of body.
  void Particles(const std::string& name, const std::string& body) const;

  int Uploads() const { return *uploads_; }
  const ScratchDir& Dir() const { return dir_; }

 private:
  ScratchDir dir_;
  std::shared_ptr<int> uploads_;
};

}  // namespace Testing
