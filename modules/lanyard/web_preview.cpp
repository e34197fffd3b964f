/*
 * Runs the picture export on one background thread at a time and forwards its progress to the
 * caller. A start first stops and joins the previous worker, then installs the new caller's table,
 * clears the stop flag and launches the thread. Stopping is cooperative: the flag makes the step
 * callback answer 0, and the join waits until the export has returned.
 */
#include "modules/lanyard/web_preview.h"

#include <atomic>
#include <memory>
#include <thread>

#include "modules/lanyard/web_export.h"

namespace {

std::atomic<bool> cancelFlag{false};
std::atomic<bool> startGuard{false};
const ProgressOps* callerProgress = nullptr;  // set before a worker's thread exists

void ForwardRange(int first, int last) {
  if (callerProgress && callerProgress->SetRange) callerProgress->SetRange(first, last);
}
void ForwardText(const char* text, const char* caption) {
  if (callerProgress && callerProgress->Text) callerProgress->Text(text, caption);
}

class CLanyardSim {
 public:
  CLanyardSim(CPicture* picture, const WebExportOptions& options, void* user, WebPreviewDone done)
      : picture_(picture), options_(options), user_(user), done_(done) {}
  ~CLanyardSim() {
    if (thread_.joinable()) thread_.join();
  }
  CLanyardSim(const CLanyardSim&) = delete;
  CLanyardSim& operator=(const CLanyardSim&) = delete;

  void Start() { thread_ = std::thread([this] { Run(); }); }

 private:
  void Run() {
    const int result = ExportWebPicture(picture_, &options_, &progress_, nullptr);
    // A stop is reported as -1 even if the export still came to its end.
    if (done_) done_(user_, picture_, cancelFlag.load() ? -1 : result);
  }

  CPicture* picture_;
  WebExportOptions options_;
  ProgressOps progress_{ForwardRange, WebPreviewStep, ForwardText};
  void* user_;
  WebPreviewDone done_;
  std::thread thread_;
};

std::unique_ptr<CLanyardSim> currentWorker;

}  // namespace

int WebPreviewStep(int position) {
  if (cancelFlag.load()) return 0;
  return callerProgress && callerProgress->Step ? callerProgress->Step(position) : 1;
}

void StopWebPreview() {
  // The flag must be up before the join, or the wait could last for the whole export.
  cancelFlag.store(true);
  currentWorker.reset();  // joins the thread
}

void StartWebPreview(CPicture* picture, const WebExportOptions& options, const ProgressOps* progress, void* user,
                     WebPreviewDone done) {
  if (startGuard.exchange(true)) return;
  StopWebPreview();
  // The old thread is joined by now, so no worker reads this plain pointer while it changes.
  callerProgress = progress;
  cancelFlag.store(false);
  currentWorker = std::make_unique<CLanyardSim>(picture, options, user, done);
  currentWorker->Start();
  startGuard.store(false);
}
