// Test fixtures: a temporary folder per test and a temporary settings store.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  // Full path of a name inside the folder, as text.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Points an environment variable at a fresh temporary folder for the life of the object and restores its
// previous value afterwards.
class TempFolderVariable {
 public:
  explicit TempFolderVariable(const char* variable);
  ~TempFolderVariable();
  TempFolderVariable(const TempFolderVariable&) = delete;
  TempFolderVariable& operator=(const TempFolderVariable&) = delete;

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  TempFolder folder_;
  std::string variable_;
  std::string previous_;
  bool hadPrevious_ = false;
};

// The registry store in a temporary folder, so tests never touch the user's settings.
class TempSettingsStore : public TempFolderVariable {
 public:
  TempSettingsStore();
};

// The user's data folder ($XDG_DATA_HOME: desktop entries, file types) in a temporary folder.
class TempDataHome : public TempFolderVariable {
 public:
  TempDataHome() : TempFolderVariable("XDG_DATA_HOME") {}
};

// Writes bytes to a file, replacing it.
void WriteFileBytes(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when it cannot be read.
std::string ReadFileBytes(const std::string& path);

}  // namespace testsupport
