// A temporary folder of sample files that outside tools make for a benchmark, removed when it ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

class CSampleFolder {
 public:
  explicit CSampleFolder(const std::string& prefix) {
    std::random_device random;
    folder_ = std::filesystem::temp_directory_path() / (prefix + std::to_string(random()));
    std::filesystem::create_directories(folder_);
  }
  ~CSampleFolder() {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  CSampleFolder(const CSampleFolder&) = delete;
  CSampleFolder& operator=(const CSampleFolder&) = delete;

  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  // Runs a tool that writes a sample; a failure ends the benchmark, which would measure nothing.
  static void Run(const std::string& command) {
    if (std::system((command + " > /dev/null").c_str()) != 0) throw std::runtime_error("failed: " + command);
  }

 private:
  std::filesystem::path folder_;
};
