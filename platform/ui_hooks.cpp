/*
 * Passes UI requests to the installed hooks when the caller is on the installing thread, and to a
 * silent base object otherwise. The busy counter is shared by all threads, but its changes are
 * reported through the same route, so a level change made off the UI thread is counted without
 * being shown.
 */
#include "platform/ui_hooks.h"

#include <atomic>
#include <thread>

namespace platform {
namespace {

UiHooks gSilentHooks;
std::atomic<UiHooks*> gInstalled{nullptr};
std::thread::id gUiThread;
std::atomic<int> gBusyLevel{0};

}  // namespace

int UiHooks::MessageBox(const std::string&, const std::string&, bool, bool, bool) { return 0; }

std::vector<std::string> UiHooks::ShowOpenDialog(const std::string&, const std::string&, const std::string&,
                                                 const std::string&, const std::string&) {
  return {};
}

std::string UiHooks::ShowSaveDialog(const std::string&, const std::string&, const std::string&,
                                    const std::string&, const std::string&) {
  return {};
}

void InstallUiHooks(UiHooks* hooks) {
  gUiThread = std::this_thread::get_id();
  gInstalled.store(hooks);
}

UiHooks& Ui() {
  UiHooks* hooks = gInstalled.load();
  if (hooks == nullptr || std::this_thread::get_id() != gUiThread) return gSilentHooks;
  return *hooks;
}

int BeginBusy() {
  int level = ++gBusyLevel;
  if (level == 1) Ui().BusyStateChanged(true);
  return level;
}

void EndBusy() {
  int level = --gBusyLevel;
  // An unmatched call gives -1; resetting to 0 lets the next BeginBusy reach level 1 and report
  // again.
  if (level <= 0) {
    gBusyLevel = 0;
    Ui().BusyStateChanged(false);
  }
}

int BusyLevel() { return gBusyLevel.load(); }

}  // namespace platform
