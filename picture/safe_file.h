// Writes a file through a temporary file beside it that replaces the target only once every byte has been
// written and the file closed, so a failed write never destroys the previous file.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class CSafeFileWriter {
 public:
  explicit CSafeFileWriter(const std::string& path);
  // Removes the temporary file unless Commit succeeded.
  ~CSafeFileWriter();
  CSafeFileWriter(const CSafeFileWriter&) = delete;
  CSafeFileWriter& operator=(const CSafeFileWriter&) = delete;

  // False when the temporary file could not be created.
  bool IsOpen() const { return file_ != nullptr; }
  // False once any write has failed.
  bool Write(const void* data, size_t size);
  // Flushes and closes the temporary file and renames it onto the target; false when any step failed.
  bool Commit();

 private:
  std::string path_;
  std::string temporaryPath_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
  bool committed_ = false;
};
