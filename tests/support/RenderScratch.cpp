/*
 * Builds the throwaway data folder and engine singletons that render tests run on. The constructor
 * switches the resource manager to loose files, the writers below put assets under data/ in the
 * scratch directory, and the destructor deletes the singletons so that the next test starts with
 * new ones.
 */
#include "support/RenderScratch.h"

#include "engine/render/FontCache.h"
#include "engine/render/SpriteManager.h"
#include "engine/render/TextureManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/script/ScriptManager.h"
#include "support/TestAssets.h"

namespace Testing {
namespace {

// The texture manager owns the device, so the counter is shared: RenderScratch can still read it
// whatever becomes of the device. The count doubles as the texture id, so the first upload returns
// 1 and no id is 0.
class CountingDevice : public Ostrel::TextureDevice {
 public:
  explicit CountingDevice(std::shared_ptr<int> uploads) : uploads_(std::move(uploads)) {}
  uint32_t Upload(const Ostrel::PendingUpload&, float) override { return static_cast<uint32_t>(++*uploads_); }
  void SetWrap(uint32_t, bool, bool) override {}
  void Delete(uint32_t) override {}

 private:
  std::shared_ptr<int> uploads_;
};

}  // namespace

RenderScratch::RenderScratch(bool realUploads) : uploads_(std::make_shared<int>(0)) {
  Ostrel::ResourceManager::GetInstance()->useLooseFiles = true;
  if (!realUploads)
    Ostrel::TextureManager::GetInstance()->SetDeviceForTesting(std::make_unique<CountingDevice>(uploads_));
}

// Members are destroyed after this body, so the singletons go while the scratch folder still
// exists and is the working directory.
RenderScratch::~RenderScratch() {
  Ostrel::ScriptManager::DestroyInstance();
  Ostrel::TextureManager::DestroyInstance();
  Ostrel::FontCache::DestroyInstance();
  Ostrel::SpriteManager::DestroyInstance();
  Ostrel::ResourceManager::DestroyInstance();
}

void RenderScratch::Texture(const std::string& name, int width, int height,
                            const std::function<uint32_t(int, int)>& texel) const {
  dir_.Write("data/textures/" + name + ".tga", MakeTga(width, height, texel));
}

void RenderScratch::Texture(const std::string& name, int width, int height, uint32_t rgba) const {
  Texture(name, width, height, [rgba](int, int) { return rgba; });
}

void RenderScratch::Sheet(const std::string& name, const std::string& text) const {
  dir_.Write("data/sprites/" + name + ".sdt", text);
}

void RenderScratch::Font(const std::string& name, const std::vector<uint8_t>& glyphFile) const {
  dir_.Write("data/fonts/" + name + ".dat", glyphFile);
}

void RenderScratch::Particles(const std::string& name, const std::string& body) const {
  dir_.Write("data/particles/" + name + ".prt", name + " = {\n" + body + "\n}\n");
}

}  // namespace Testing
