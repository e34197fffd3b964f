// Fixtures of the setup's tests: an isolated user environment, archives made by the zip tool or by hand.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>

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

inline void Le16(std::string& out, unsigned v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>((v >> 8) & 0xFF);
}
inline void Le32(std::string& out, unsigned long v) {
  Le16(out, static_cast<unsigned>(v & 0xFFFF));
  Le16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
}

// One stored entry record with any name (names no zip tool would write).
inline std::string StoredEntry(const std::string& name, const std::string& data) {
  std::string out;
  Le32(out, 0x04034B50);
  Le16(out, 10);
  Le16(out, 0);
  Le16(out, 0);  // stored
  Le32(out, 0);  // time and date
  Le32(out, crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
  Le32(out, data.size());
  Le32(out, data.size());
  Le16(out, static_cast<unsigned>(name.size()));
  Le16(out, 0);
  return out + name + data;
}

inline void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::filesystem::create_directories(path.parent_path());
  testsupport::WriteFileBytes(path.string(), bytes);
}

inline std::string ReadFile(const std::filesystem::path& path) { return testsupport::ReadFileBytes(path.string()); }

}  // namespace setuptest
