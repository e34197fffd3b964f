/*
 * Runs named steps in the order they were added until one answers 0.
 */
#include "app/shell/startup_sequence.h"

void CStartupSequence::Add(std::string name, Step step) { steps_.push_back({std::move(name), std::move(step)}); }

// Names are not checked for duplicates; the first match is replaced.
bool CStartupSequence::Replace(const std::string& name, Step step) {
  for (Entry& entry : steps_) {
    if (entry.name == name) {
      entry.step = std::move(step);
      return true;
    }
  }
  return false;
}

int CStartupSequence::Run() {
  ran_.clear();
  stoppedAt_.clear();
  for (Entry& entry : steps_) {
    ran_.push_back(entry.name);
    // An empty step counts as going on. The name is recorded beforehand, so Ran includes the
    // stopping step.
    if (entry.step && entry.step() == 0) {
      stoppedAt_ = entry.name;
      return 0;
    }
  }
  return 1;
}

std::vector<std::string> CStartupSequence::Names() const {
  std::vector<std::string> names;
  for (const Entry& entry : steps_) names.push_back(entry.name);
  return names;
}
