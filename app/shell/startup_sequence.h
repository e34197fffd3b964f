// The program's start-up as an ordered list of named steps. A step answers 1 to go on or 0 to end
// start-up; the steps after it do not run. Tests replace steps by name.
#pragma once

#include <functional>
#include <string>
#include <vector>

class CStartupSequence {
 public:
  using Step = std::function<int()>;

  void Add(std::string name, Step step);
  // Puts another action in place of the named step; false when there is no such step.
  bool Replace(const std::string& name, Step step);
  // Runs the steps in order; 1 when every step went on, else 0.
  int Run();

  // The names of the steps that ran, the last one included.
  const std::vector<std::string>& Ran() const { return ran_; }
  // The step that ended start-up; empty when none did.
  const std::string& StoppedAt() const { return stoppedAt_; }
  std::vector<std::string> Names() const;

 private:
  struct Entry {
    std::string name;
    Step step;
  };
  std::vector<Entry> steps_;
  std::vector<std::string> ran_;
  std::string stoppedAt_;
};
