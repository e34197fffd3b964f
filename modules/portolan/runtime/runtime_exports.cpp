// The runtime's entry points: one instance per process, opened by WDInitInstance and closed by
// FinInstance. Nothing thrown inside crosses these functions.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "include/addon_export.h"
#include "include/windev_runtime.h"
#include "modules/portolan/runtime/wd_runtime.h"

namespace {

// Held for the whole of each call that uses `instance`, so a long command makes the other threads
// wait. It is not recursive: nothing that runs inside such a call may call back into these
// functions on the same thread.
std::mutex instanceLock;
CWdRuntime* instance = nullptr;

// Cuts the text to `size - 1` bytes so the terminator fits: "ERR" with a size of 3 arrives as
// "ER".
void CopyAnswer(const std::string& text, char* answer, uint32_t size) {
  if (answer == nullptr || size == 0) return;
  const size_t length = std::min<size_t>(text.size(), size - 1);
  std::memcpy(answer, text.data(), length);
  answer[length] = '\0';
}

}  // namespace

OVX_EXPORT int WDInitInstance(void) {
  std::lock_guard lock(instanceLock);
  try {
    // Openings are not counted: a repeated call keeps the instance, and a single FinInstance ends
    // it.
    if (instance == nullptr) instance = new CWdRuntime();
    return 1;
  } catch (...) {
    return 0;
  }
}

OVX_EXPORT int WDCALLC(const char* command, char* answer, uint32_t answerSize) {
  std::lock_guard lock(instanceLock);
  try {
    std::string text;
    const bool done = instance != nullptr && command != nullptr && instance->Run(command, &text);
    CopyAnswer(done ? text : "ERR", answer, answerSize);
    return done ? 1 : 0;
  } catch (...) {
    CopyAnswer("ERR", answer, answerSize);
    return 0;
  }
}

OVX_EXPORT void FinInstance(void) {
  std::lock_guard lock(instanceLock);
  delete instance;
  // Null makes later calls fail cleanly and lets WDInitInstance start afresh.
  instance = nullptr;
}

OVX_EXPORT int AffTexteLongC(const char* text) { return text != nullptr ? 1 : 0; }

OVX_EXPORT int WSIPPARTAGE(void) { return 0; }

OVX_EXPORT int WDGetBitmap(intptr_t handle, WDBitmap* bitmap) {
  std::lock_guard lock(instanceLock);
  const CWdRuntime::Decoded* decoded = instance != nullptr ? instance->Bitmap(handle) : nullptr;
  if (decoded == nullptr || bitmap == nullptr) return 0;
  const CPicture* picture = decoded->picture.get();
  bitmap->width = picture->GetWidth();
  bitmap->height = picture->GetHeight();
  bitmap->stride = picture->GetStride();
  // Clamped before the cast, as -1 would become a huge unsigned count.
  bitmap->heldRows = static_cast<uint32_t>(std::clamp(decoded->heldRows, 0, static_cast<int>(picture->GetHeight())));
  bitmap->bits = picture->GetBits();
  // Points into the picture's own plane, so it is valid only while the picture lives.
  bitmap->alpha = picture->HasAlpha() ? picture->GetAlphaPlane() : nullptr;
  return 1;
}

OVX_EXPORT int WDDeleteBitmap(intptr_t handle) {
  std::lock_guard lock(instanceLock);
  return instance != nullptr && instance->DeleteBitmap(handle) ? 1 : 0;
}

OVX_EXPORT uint8_t* WDTakeBitmapPixels(intptr_t handle) {
  std::lock_guard lock(instanceLock);
  // `release` hands the buffer's ownership to the caller.
  return instance != nullptr ? instance->TakePixels(handle).release() : nullptr;
}

OVX_EXPORT void WDSetProgress(ProgressOps* progress) {
  std::lock_guard lock(instanceLock);
  // Before WDInitInstance the table is dropped, not kept for later.
  if (instance != nullptr) instance->SetProgress(progress);
}
