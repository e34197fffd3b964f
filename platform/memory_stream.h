// A stdio stream that writes into memory, for files built whole before they replace their target. The
// stream and its bytes are let go with it however the writing ends, a refused allocation included.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace platform {

class MemoryStream {
 public:
  MemoryStream() : stream_(open_memstream(&data_, &size_)) {}
  ~MemoryStream() {
    if (stream_ != nullptr) std::fclose(stream_);
    std::free(data_);
  }
  MemoryStream(const MemoryStream&) = delete;
  MemoryStream& operator=(const MemoryStream&) = delete;

  // Null when the stream could not be made.
  std::FILE* Get() const { return stream_; }
  // Ends the stream; the bytes written, which live as long as it does, or false when writing failed.
  bool Finish(std::string_view* bytes) {
    const bool ok = stream_ != nullptr && std::fclose(stream_) == 0;
    stream_ = nullptr;
    if (ok) *bytes = std::string_view(data_, size_);
    return ok;
  }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  std::FILE* stream_;
};

}  // namespace platform
