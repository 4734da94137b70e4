#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/render/PendingUpload.h"
#include "engine/render/TextureDevice.h"
#include "engine/render/TextureParams.h"
#include "engine/render/TextureReceiver.h"
#include "engine/render/TextureRecord.h"
#include "engine/util/Singleton.h"

namespace Ostrel {

// Owns every GL texture, shared by name and counted. Any thread requests: the image is decoded
// at once and the record returned with its size; the upload waits for ProcessUploads on the
// main thread, which then tells the receiver of the first request. DestroyInstance (main thread)
// deletes every GL texture and record and drops queued uploads; the static calls below hold the
// lifetime lock shared, so the manager cannot go while they run.
class TextureManager : public Singleton<TextureManager, std::shared_mutex> {
 public:
  // Null when the resource has no image. params.filter 3 falls back to 2 without anisotropic
  // filtering, in the caller's copy too. The receiver (may be null) is told only when this
  // request queued the upload.
  TextureRecord* RequestTexture(const std::wstring& name, TextureParams& params, TextureReceiver* receiver);
  // Main thread, once per frame: uploads what was queued, then applies changed wrap modes, then
  // deletes the GL textures that DropUnused marked.
  void ProcessUploads();
  // After a screen switch or the end of a level's tutorial (any thread): the textures no one
  // holds then are deleted at the next ProcessUploads unless requested before it; their records
  // stay, and a later request of one decodes and uploads it again (its receiver is told).
  static void DropUnused();

  // The calls below may come from any thread and do nothing once the manager is gone.
  static void ReleaseTexture(TextureRecord* record);  // one reference back; the texture stays
  static void AddReference(TextureRecord* record);    // one more reference to a record already held
  // Records the texture's wrap mode; it reaches GL on the main thread.
  static void SetWrapMode(TextureRecord* record, bool repeatS, bool repeatT);
  static void CancelReceiver(TextureReceiver* receiver);

  // Read-only counts for leak checks: records someone still references, and the sum of their
  // references.
  int GetLiveTextureCount() const;
  int GetReferenceCount() const;

  // Tests replace the GL side with a recorder.
  void SetDeviceForTesting(std::unique_ptr<TextureDevice> device);

 private:
  friend class Singleton<TextureManager, std::shared_mutex>;
  TextureManager();
  ~TextureManager();

  bool Owns(const TextureRecord* record) const;
  // Decodes the image of a dropped record again and queues its upload; false without an image.
  bool Reload(const std::wstring& name, TextureRecord* record, const TextureParams& params,
              TextureReceiver* receiver);
  // The GL textures no one holds since the last DropUnused go.
  void DeleteDropped();
  // Runs action(manager) under the manager's lock while it lives; nothing once it is gone.
  template <typename Action>
  static void WithManager(Action action);

  mutable std::recursive_mutex lock_;  // receivers are called without it
  std::map<std::wstring, std::unique_ptr<TextureRecord>> textures_;
  std::deque<PendingUpload> queue_;
  std::deque<PendingUpload>* uploading_ = nullptr;  // the batch ProcessUploads is working on
  TextureReceiver* calling_ = nullptr;              // the receiver being told, if any
  std::thread::id callingThread_;
  std::condition_variable_any callDone_;  // calling_ changed
  std::vector<TextureRecord*> wrapChanges_;
  bool dropUnused_ = false;
  int trimIn_ = 0;  // passes left before freed heap pages are handed back; 0: none pending
  std::unique_ptr<TextureDevice> device_;
};

}  // namespace Ostrel
