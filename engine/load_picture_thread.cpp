/*
 * Loads a picture on a detached thread and hands the result to a delivery function. The state is
 * process-wide: Start registers the load in gCurrent, the thread unregisters it at its end and
 * wakes WaitUntilIdle. Cancel and StopLoading only raise flags, which Run checks around the loader
 * call and LoaderStep checks at each progress step.
 */
#include "engine/load_picture_thread.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "picture/file_helpers.h"
#include "picture/picture.h"
#include "platform/thread_priority.h"

namespace {

// The process-wide loader state.
std::atomic<bool> gCancel{false};
// Unlike gCancel, not cleared by a new load: it holds until AllowLoading.
std::atomic<bool> gStop{false};
std::atomic<const ProgressOps*> gOwnerProgress{nullptr};
std::mutex gMutex;
std::condition_variable gIdle;
// Guarded by gMutex. Not an owner: the thread's lambda holds the object.
CLoadPictureThread* gCurrent = nullptr;

bool GiveUp() { return gCancel.load() || gStop.load(); }

void OwnerRange(int first, int last) {
  const ProgressOps* owner = gOwnerProgress.load();
  if (owner != nullptr && owner->SetRange != nullptr) owner->SetRange(first, last);
}

// Returns 0 once the load is given up, otherwise the owner's answer, or 1 when the owner has no
// Step.
int LoaderStep(int position) {
  if (GiveUp()) return 0;
  const ProgressOps* owner = gOwnerProgress.load();
  return owner != nullptr && owner->Step != nullptr ? owner->Step(position) : 1;
}

void OwnerText(const char* text, const char* caption) {
  const ProgressOps* owner = gOwnerProgress.load();
  if (owner != nullptr && owner->Text != nullptr) owner->Text(text, caption);
}

const ProgressOps kLoaderProgress = {OwnerRange, LoaderStep, OwnerText};

}  // namespace

CLoadPictureThread::CLoadPictureThread(const std::string& path, LoaderFn loader, DeliveryFn delivery,
                                       const ProgressOps* progress)
    : path_(path), loader_(std::move(loader)), delivery_(std::move(delivery)) {
  gCancel = false;
  gOwnerProgress = progress;
}

void CLoadPictureThread::Start(const std::string& path, LoaderFn loader, DeliveryFn delivery,
                               const ProgressOps* progress) {
  std::unique_ptr<CLoadPictureThread> thread;
  {
    std::lock_guard lock(gMutex);
    thread.reset(new CLoadPictureThread(path, std::move(loader), std::move(delivery), progress));
    // Registered before the thread exists, so a WaitUntilIdle right after Start cannot miss this
    // load.
    gCurrent = thread.get();
  }
  std::thread([owned = std::move(thread)] {
    platform::SetCurrentThreadPriority(platform::kPriorityNormal);
    owned->Run();
    std::lock_guard lock(gMutex);
    // A later Start may have put its own load here, which must stay registered.
    if (gCurrent == owned.get()) gCurrent = nullptr;
    gIdle.notify_all();
  }).detach();
}

void CLoadPictureThread::Cancel() { gCancel = true; }

void CLoadPictureThread::ClearCancel() { gCancel = false; }

void CLoadPictureThread::StopLoading() { gStop = true; }

void CLoadPictureThread::AllowLoading() { gStop = false; }

void CLoadPictureThread::WaitUntilIdle() {
  std::unique_lock lock(gMutex);
  gIdle.wait(lock, [] { return gCurrent == nullptr; });
}

bool CLoadPictureThread::IsLoading() {
  std::lock_guard lock(gMutex);
  return gCurrent != nullptr;
}

// Returns 0 when the loader was never called, 1 once it has run, even if its picture was then
// dropped.
int CLoadPictureThread::Run() {
  if (!FileExists(path_)) return 0;
  if (GiveUp()) return 0;
  std::unique_ptr<CPicture> picture(loader_(path_, &kLoaderProgress, 1));
  if (GiveUp()) return 1;  // cancelled: what was read is freed, nothing is delivered
  // Ownership passes to the delivery function, which also gets a null picture if the loader
  // returned one.
  delivery_(picture.release(), path_);
  return 1;
}
