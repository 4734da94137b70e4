/*
 * Shares textures by name and keeps GL work apart from requests: a request decodes the image and
 * queues an upload, and ProcessUploads later drains that queue, tells the receivers, applies wrap
 * changes and deletes what DropUnused marked. The static calls change just records, lists and
 * flags. They go through WithManager, which takes the lifetime lock first and the manager's own
 * lock second. Records stay in the map until the manager is destroyed, so a record pointer
 * outlives the GL texture it describes.
 */
#include "engine/render/TextureManager.h"

#include <malloc.h>

#include <algorithm>
#include <thread>

#include "engine/render/GLTextureDevice.h"
#include "engine/render/RenderCaps.h"
#include "engine/resources/ResourceManager.h"

namespace Ostrel {
namespace {

bool HasAnisotropicFiltering() {
  return g_RenderCaps && g_RenderCaps->Has(RenderCaps::kAnisotropicFiltering);
}

// Frames of the renderer that may still be drawing with deleted textures.
constexpr int kTrimDelayPasses = 4;

// The check also covers a null g_RenderCaps, so it has to come before the read.
float MaxAnisotropy() { return HasAnisotropicFiltering() ? g_RenderCaps->MaxAnisotropy() : 1.0f; }

}  // namespace

TextureManager::TextureManager() : device_(std::make_unique<GLTextureDevice>()) {}

TextureManager::~TextureManager() {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  // A glName of 0 means the upload is still pending or the texture was dropped, so GL has nothing
  // to delete.
  for (const auto& [name, record] : textures_)
    if (record->glName != 0) device_->Delete(record->glName);
}

void TextureManager::SetDeviceForTesting(std::unique_ptr<TextureDevice> device) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  device_ = std::move(device);
}

TextureRecord* TextureManager::RequestTexture(const std::wstring& name, TextureParams& params,
                                              TextureReceiver* receiver) {
  std::lock_guard<std::recursive_mutex> guard(lock_);
  auto found = textures_.find(name);
  if (found != textures_.end()) {
    TextureRecord* record = found->second.get();
    ++record->refCount;
    // The reference is counted before the reload and stays counted if the reload finds no image.
    // For a record that is not dropped, params and receiver go unused.
    if (record->dropped) Reload(name, record, params, receiver);
    return record;
  }
  if (params.filter == 3 && !HasAnisotropicFiltering()) params.filter = 2;

  ImageData image = ResourceManager::GetInstance()->GetTexture(name);
  // Nothing has been stored yet, so a failed name is looked up afresh by the next request.
  if (!image.pixels) return nullptr;

  auto record = std::make_unique<TextureRecord>();
  record->width = image.width;
  record->height = image.height;
  record->refCount = 1;
  // The cells are worked out from the pixels, so this must come before the image is moved into the
  // upload.
  record->alpha = AlphaCells::Of(image);
  record->mipmaps = params.mipmaps;
  TextureRecord* result = record.get();

  PendingUpload upload;
  upload.record = result;
  upload.image = std::move(image);
  upload.params = params;
  upload.receivers.push_back(receiver);
  upload.name = name;
  queue_.push_back(std::move(upload));
  textures_.emplace(name, std::move(record));
  return result;
}

void TextureManager::ProcessUploads() {
  std::unique_lock<std::recursive_mutex> guard(lock_);
  // Requests made by receivers during this pass wait for the next one.
  std::deque<PendingUpload> batch;
  // Taking the whole queue at once leaves queue_ free for new requests while the lock is released
  // below; uploading_ lets CancelReceiver still reach the entries taken here.
  batch.swap(queue_);
  uploading_ = &batch;
  float maxAnisotropy = MaxAnisotropy();
  for (size_t i = 0; i < batch.size(); ++i) {
    PendingUpload& upload = batch[i];
    upload.record->glName = device_->Upload(upload, maxAnisotropy);
    // The decoded pixels are freed as soon as GL has its copy, not at the end of the batch.
    upload.image.pixels.reset();
    // Receivers are told without the lock, which a receiver's destruction takes: a callback may
    // delete another receiver (its entry is null by then), on this thread or another.
    for (size_t r = 0; r < upload.receivers.size(); ++r) {
      TextureReceiver* receiver = upload.receivers[r];
      if (!receiver) continue;
      // Both fields are set before the unlock, so a CancelReceiver that gets the lock during the
      // callback sees whom to wait for and on which thread.
      calling_ = receiver;
      callingThread_ = std::this_thread::get_id();
      guard.unlock();
      receiver->OnTextureLoaded();
      guard.lock();
      calling_ = nullptr;
      callDone_.notify_all();
    }
  }
  uploading_ = nullptr;

  // Wrap changes go before DeleteDropped, which sets GL names to 0. The mode is read from the
  // record here, so several changes since the last pass end as one call with the latest values.
  std::vector<TextureRecord*> changes;
  changes.swap(wrapChanges_);
  for (TextureRecord* record : changes) {
    if (record->glName != 0) device_->SetWrap(record->glName, record->repeatS, record->repeatT);
  }
  DeleteDropped();
  // The renderer frees a deleted texture's pixels only once the frames that drew it are done;
  // then the freed heap pages go back to the system.
  if (trimIn_ > 0 && --trimIn_ == 0) malloc_trim(0);
}

bool TextureManager::Reload(const std::wstring& name, TextureRecord* record, const TextureParams& params,
                            TextureReceiver* receiver) {
  ImageData image = ResourceManager::GetInstance()->GetTexture(name);
  if (!image.pixels) return false;
  // Cleared only once an image is there; after a failure the record stays dropped and the next
  // request tries again.
  record->dropped = false;
  PendingUpload upload;
  upload.record = record;
  upload.image = std::move(image);
  upload.params = params;
  // The record's mipmaps flag wins over the new request's, since sprites read it from the record
  // when they choose how to draw.
  upload.params.mipmaps = record->mipmaps;
  upload.receivers.push_back(receiver);
  upload.name = name;
  queue_.push_back(std::move(upload));
  return true;
}

void TextureManager::DropUnused() {
  // Only raises a flag, because the caller may be on a thread that must not touch GL.
  WithManager([](TextureManager& manager) { manager.dropUnused_ = true; });
}

void TextureManager::DeleteDropped() {
  if (!dropUnused_) return;
  dropUnused_ = false;
  bool any = false;
  for (const auto& [name, record] : textures_) {
    // A record without a GL name is passed over, so an upload still in the queue is not marked as
    // dropped.
    if (record->refCount > 0 || record->glName == 0) continue;
    device_->Delete(record->glName);
    record->glName = 0;
    record->dropped = true;
    any = true;
  }
  // The pass that deletes also counts: 4 becomes 3 in the same ProcessUploads, and the trim runs
  // three passes later. Another deletion before that starts the count again.
  if (any) trimIn_ = kTrimDelayPasses;
}

bool TextureManager::Owns(const TextureRecord* record) const {
  if (!record) return false;
  // Compares addresses without reading the record, so callers can test a pointer before they touch
  // its fields.
  return std::any_of(textures_.begin(), textures_.end(),
                     [record](const auto& entry) { return entry.second.get() == record; });
}

template <typename Action>
void TextureManager::WithManager(Action action) {
  std::shared_lock<std::shared_mutex> alive(lifetime_);
  TextureManager* manager = instance_.load();
  if (!manager) return;
  std::lock_guard<std::recursive_mutex> guard(manager->lock_);
  action(*manager);
}

void TextureManager::ReleaseTexture(TextureRecord* record) {
  WithManager([record](TextureManager& manager) {
    if (manager.Owns(record)) --record->refCount;
  });
}

int TextureManager::GetLiveTextureCount() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  int live = 0;
  for (const auto& entry : textures_)
    if (entry.second->refCount > 0) ++live;
  return live;
}

int TextureManager::GetReferenceCount() const {
  std::lock_guard<std::recursive_mutex> lock(lock_);
  int references = 0;
  for (const auto& entry : textures_) references += entry.second->refCount;
  return references;
}

void TextureManager::AddReference(TextureRecord* record) {
  WithManager([record](TextureManager& manager) {
    if (manager.Owns(record)) ++record->refCount;
  });
}

void TextureManager::SetWrapMode(TextureRecord* record, bool repeatS, bool repeatT) {
  WithManager([=](TextureManager& manager) {
    if (!manager.Owns(record)) return;
    record->repeatS = repeatS;
    record->repeatT = repeatT;
    // A texture not uploaded yet gets the mode with its upload.
    std::vector<TextureRecord*>& changes = manager.wrapChanges_;
    // Each record is listed once at most, however often its mode changes between two passes.
    if (record->glName != 0 && std::find(changes.begin(), changes.end(), record) == changes.end())
      changes.push_back(record);
  });
}

void TextureManager::CancelReceiver(TextureReceiver* receiver) {
  if (!receiver) return;
  std::thread::id self = std::this_thread::get_id();
  WithManager([receiver, self](TextureManager& manager) {
    auto cancel = [receiver](std::deque<PendingUpload>& uploads) {
      // Entries are set to null, not erased, because ProcessUploads may be in the middle of this
      // list by index.
      for (PendingUpload& upload : uploads)
        std::replace(upload.receivers.begin(), upload.receivers.end(), receiver,
                     static_cast<TextureReceiver*>(nullptr));
    };
    cancel(manager.queue_);
    if (manager.uploading_) cancel(*manager.uploading_);
    // A receiver being told on another thread is waited for, so none is called once this
    // returns; one that ends itself inside its own callback is not.
    if (manager.calling_ == receiver && manager.callingThread_ != self) {
      // WithManager's guard already holds the lock, so it is adopted here. Waiting gives it up,
      // which lets ProcessUploads take it back and clear calling_; release() then leaves the
      // unlocking to the guard, which would otherwise unlock a second time.
      std::unique_lock<std::recursive_mutex> wait(manager.lock_, std::adopt_lock);
      manager.callDone_.wait(wait, [&] { return manager.calling_ != receiver; });
      wait.release();
    }
  });
}

}  // namespace Ostrel
