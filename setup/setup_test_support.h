// Fixtures of the setup's tests: an isolated user environment, archives made by the zip tool or by hand.
#pragma once

#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/ui_hooks.h"
#include "setup/stored_entry_test_support.h"
#include "testsupport/outside_tools.h"
#include "testsupport/temp_folder.h"

namespace setuptest {

// Points the settings store and the user's data folder (applications, uninstall folders) at temporary
// folders for the life of the object.
class IsolatedUser {
 public:
  IsolatedUser() {
    if (const char* previous = std::getenv("XDG_DATA_HOME")) previous_ = previous, hadPrevious_ = true;
    setenv("XDG_DATA_HOME", data_.Path().c_str(), 1);
  }
  ~IsolatedUser() {
    if (hadPrevious_)
      setenv("XDG_DATA_HOME", previous_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
  }
  std::string DataFolder() const { return data_.Path().string(); }
  std::string Applications() const { return DataFolder() + "/applications"; }
  std::string SettingsFolder() const { return settings_.Path().string(); }

 private:
  testsupport::TempSettingsStore settings_;
  testsupport::TempFolder data_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// Runs the zip tool in a folder: zip <options> <archive> <names>.
inline void Zip(const std::filesystem::path& folder, const std::string& options, const std::string& archive,
                const std::string& names) {
  ASSERT_EQ(testsupport::RunTool("zip -h > /dev/null"), 0);  // fails loudly when zip is missing
  const std::string command = "cd " + testsupport::ShellQuote(folder.string()) + " && zip -q " + options + " " +
                              testsupport::ShellQuote(archive) + " " + names;
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  testsupport::WriteFileBytes(path.string(), bytes);
}

inline std::string ReadFile(const std::filesystem::path& path) { return testsupport::ReadFileBytes(path.string()); }

// Message boxes answered OK and kept as "<caption>: <text>" while the object is installed.
class CRecordingHooks : public platform::UiHooks {
 public:
  int MessageBox(const std::string& caption, const std::string& text, bool, bool, bool) override {
    shown.push_back(caption + ": " + text);
    return 1;
  }
  std::vector<std::string> shown;
};

// The calling thread's own processor time: timings of work that must grow in proportion to its size, which
// other programs loading the machine slow little.
inline double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

}  // namespace setuptest
