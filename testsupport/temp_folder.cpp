/*
 * Creates uniquely named folders for tests, deletes them on destruction and redirects an
 * environment variable to such a folder. Redirections of one variable must end in reverse order,
 * as each restores the value it found.
 */
#include "testsupport/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#include "platform/registry_store.h"

namespace testsupport {

TempFolder::TempFolder() {
  std::random_device random;
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = std::filesystem::temp_directory_path() / ("orvexky-test-" + std::to_string(random()));
    std::error_code error;
    // An existing name makes this return false without throwing, so a folder left by another run
    // is not reused and the next number is tried.
    if (std::filesystem::create_directory(candidate, error)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary folder");
}

TempFolder::~TempFolder() {
  std::error_code error;
  // The error_code form keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, error);
}

TempFolderVariable::TempFolderVariable(const char* variable) : variable_(variable) {
  // The flag tells a variable set to empty text from one not set at all.
  if (const char* previous = std::getenv(variable)) {
    previous_ = previous;
    hadPrevious_ = true;
  }
  setenv(variable, folder_.Path().c_str(), 1);
}

TempFolderVariable::~TempFolderVariable() {
  if (hadPrevious_)
    setenv(variable_.c_str(), previous_.c_str(), 1);
  else
    unsetenv(variable_.c_str());
}

TempSettingsStore::TempSettingsStore() : TempFolderVariable(platform::kRegistryFolderVariable) {}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace testsupport
