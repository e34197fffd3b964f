/*
 * Carries progress reports from a worker to the user-interface thread. The table functions store
 * their values in the channel's shared state and post; Deliver, queued on the application object,
 * later copies that state and forwards it to the target. Reports made before it runs overwrite one
 * another, so the target gets the latest values.
 */
#include "docview/worker_progress_relay.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <atomic>
#include <mutex>
#include <string>
#include <utility>

#include "docview/document_ports.h"
#include "picture/progress_report.h"

namespace {

struct RelayState {
  std::mutex mutex;
  std::string text;
  std::string caption;
  bool textChanged = false;
  int first = 0;
  int last = 0;
  bool rangeChanged = false;
  std::atomic<int> position{-1};
  std::atomic<bool> pending{false};
  std::function<const ProgressOps*()> target;  // user-interface thread only
};

RelayState& State(int channel) {
  static RelayState states[2];
  return states[channel];
}

// Runs on the user-interface thread: shows what the worker reported last.
void Deliver(int channel) {
  RelayState& state = State(channel);
  // Cleared before the values are read, so a report arriving from here on queues another delivery.
  // Cleared at the end, it could swallow one stored in between.
  state.pending = false;
  const ProgressOps* target = nullptr;
  if (state.target)
    target = state.target();
  else if (channel == kProgramRelay && DocPorts().programProgress)
    target = DocPorts().programProgress();
  std::string text, caption;
  bool textChanged, rangeChanged;
  int first, last;
  {
    // Only the copying is done under the lock, so a worker does not wait while the target shows
    // the values.
    std::lock_guard lock(state.mutex);
    text = state.text;
    caption = state.caption;
    textChanged = std::exchange(state.textChanged, false);
    first = state.first;
    last = state.last;
    rangeChanged = std::exchange(state.rangeChanged, false);
  }
  // Both change flags are already reset, so without a target this text and range are dropped; the
  // position stays for a later delivery.
  if (target == nullptr) return;
  if (textChanged) ReportText(target, text.c_str(), caption.c_str());
  if (rangeChanged) ReportRange(target, first, last);
  if (const int position = state.position.load(); position >= 0) ReportStep(target, position);
}

void Post(int channel) {
  QCoreApplication* application = QCoreApplication::instance();
  // Only the caller that finds the flag false queues a call. The application is checked first, or
  // the flag would stay set with no delivery to clear it.
  if (application == nullptr || State(channel).pending.exchange(true)) return;
  QMetaObject::invokeMethod(application, [channel] { Deliver(channel); }, Qt::QueuedConnection);
}

template <int Channel>
void RelayRange(int first, int last) {
  RelayState& state = State(Channel);
  {
    std::lock_guard lock(state.mutex);
    state.first = first;
    state.last = last;
    state.rangeChanged = true;
  }
  Post(Channel);
}

template <int Channel>
int RelayStep(int position) {
  State(Channel).position = position;
  Post(Channel);
  return 1;
}

template <int Channel>
void RelayText(const char* text, const char* caption) {
  RelayState& state = State(Channel);
  {
    std::lock_guard lock(state.mutex);
    state.text = text != nullptr ? text : "";
    state.caption = caption != nullptr ? caption : "";
    state.textChanged = true;
  }
  Post(Channel);
}

const ProgressOps kRelays[2] = {
    {RelayRange<0>, RelayStep<0>, RelayText<0>},
    {RelayRange<1>, RelayStep<1>, RelayText<1>},
};

}  // namespace

const ProgressOps* WorkerProgressRelay(RelayChannel channel) { return &kRelays[channel]; }

void SetRelayTarget(RelayChannel channel, std::function<const ProgressOps*()> target) {
  State(channel).target = std::move(target);
}
