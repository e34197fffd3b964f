/*
 * Replaces the default action of SIGXFSZ with an empty handler; exec resets handlers, so started
 * programs get the default.
 */
#include "platform/file_size_limit.h"

#include <signal.h>

namespace platform {
namespace {

void IgnoreFileSizeSignal(int) {}

}  // namespace

void SurviveTheFileSizeLimit() {
  struct sigaction action {};
  action.sa_handler = IgnoreFileSizeSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGXFSZ, &action, nullptr);
}

}  // namespace platform
