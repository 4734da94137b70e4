#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <vector>

#include "engine/render/PendingUpload.h"
#include "engine/render/TextureDevice.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureReceiver.h"
#include "engine/render/TextureRecord.h"

namespace Ostrel {

// Owns every GL texture, shared by name and counted. Any thread requests: the image is decoded
// at once and the record returned with its size; the upload waits for ProcessUploads on the
// main thread, which then tells the receiver of the first request.
class TextureManager {
 public:
  static TextureManager* GetInstance();  // made on first use
  static TextureManager* Existing();     // the manager, or null; never makes one
  // Shutdown: deletes every GL texture and record and drops queued uploads. Main thread.
  static void DestroyInstance();

  // Null when the resource has no image. params.filter 3 falls back to 2 without anisotropic
  // filtering, in the caller's copy too. The receiver (may be null) is told only when this
  // request queued the upload.
  TextureRecord* RequestTexture(const std::wstring& name, TextureParams& params, TextureReceiver* receiver);
  // Main thread, once per frame: uploads what was queued, then applies changed wrap modes.
  void ProcessUploads();

  // The calls below may come from any thread and do nothing once the manager is gone.
  static void ReleaseTexture(TextureRecord* record);  // one reference back; the texture stays
  static void AddReference(TextureRecord* record);   // one more reference to a record already held
  // Records the texture's wrap mode; it reaches GL on the main thread.
  static void SetWrapMode(TextureRecord* record, bool repeatS, bool repeatT);
  static void CancelReceiver(TextureReceiver* receiver);

  // Tests replace the GL side with a recorder.
  void SetDeviceForTesting(std::unique_ptr<TextureDevice> device);

 private:
  TextureManager();
  ~TextureManager();
  TextureManager(const TextureManager&) = delete;
  TextureManager& operator=(const TextureManager&) = delete;

  bool Owns(const TextureRecord* record) const;

  static std::atomic<TextureManager*> instance_;
  static std::shared_mutex lifetime_;  // held shared by the static calls, exclusively to destroy

  mutable std::recursive_mutex lock_;  // receivers are called with it held and may request again
  std::map<std::wstring, std::unique_ptr<TextureRecord>> textures_;
  std::deque<PendingUpload> queue_;
  std::deque<PendingUpload>* uploading_ = nullptr;  // the batch ProcessUploads is working on
  std::vector<TextureRecord*> wrapChanges_;
  std::unique_ptr<TextureDevice> device_;
};

}  // namespace Ostrel
